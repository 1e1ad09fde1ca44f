// An inventory built by hand for tests: products made on first use, releases appended in the
// order of the calls.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Version.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"

namespace invtest {

// Fills a BuildManager with products and releases in memory, so that a test needs no inventory
// file. add() gets its product from product(), which creates one on the first request for an id
// and returns the same object afterwards, then appends the release to bm.releases. ids() reads
// that list back, so a test can compare the order after it has been changed.
class Inventory {
public:
    std::shared_ptr<Product> product(const std::string& id) {
        // For a new id, operator[] inserts a null pointer; the reference p then fills that same
        // map entry.
        auto& p = products[id];
        if (!p) {
            p = std::make_shared<Product>();
            p->id = id;
            p->name = "Product-" + id;
            p->_keypackages = {{id + "-core"}};
            p->upgradeArticleLink = "https://kb.example/" + id;
        }
        return p;
    }

    std::shared_ptr<Release> add(const std::string& productId, const std::string& id, const std::string& version,
                                 const std::string& minimum = "0") {
        auto release =
            std::make_shared<Release>(product(productId), id, "Release " + id, "", Version(version), Version(minimum));
        bm.releases.push_back(release);
        return release;
    }

    std::vector<std::string> ids() const {
        std::vector<std::string> result;
        for (const auto& r : bm.releases) result.push_back(r->id);
        return result;
    }

    BuildManager bm;
    std::map<std::string, std::shared_ptr<Product>> products;
};

}  // namespace invtest

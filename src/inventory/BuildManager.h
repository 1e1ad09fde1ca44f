// The product inventory of a run: its releases in inventory order, with the lookups the
// options need.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Release;

class BuildManager {
public:
    // The first release of the product whose version equals the text; empty when none. A text
    // that is no version raises the version's error before any release is looked at.
    std::shared_ptr<Release> findReleaseByVersion(const std::string& productId, const std::string& version) const;

    // Every release of every product, in inventory order.
    std::vector<std::shared_ptr<Release>> releases;
};

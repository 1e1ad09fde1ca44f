// Components of a product to hang settings on, in a chosen install state, for the settings tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/Version.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/BuildsTestSupport.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "packages/PackagesTestSupport.h"

namespace paramtest {

class Components {
public:
    // A component of the product whose build exports to exportPath; it is to be installed
    // unless installed is set (then it is installed already, so its settings are read-only).
    QzComponent* make(const std::string& productId, const std::string& exportPath = "", bool installed = false) {
        auto product = std::make_shared<Product>();
        product->id = productId;
        auto release =
            std::make_shared<Release>(product, productId + "-1", productId + " 1", "", Version("1.0"), Version("1.0"));
        releases.push_back(release);
        auto build = std::make_shared<Build>(release, "linux", "CentOS", "7", "x86_64", "", "", "build.inf3", "");
        build->parametersFile = exportPath;
        auto component = std::make_unique<QzComponent>(build, "c" + std::to_string(owned.size()), "part");
        component->installMode = installed ? QzComponent::UPGRADE : QzComponent::INSTALL;
        component->request = QzComponent::REQ_INSTALL;
        owned.push_back(std::move(component));
        return owned.back().get();
    }

    std::vector<std::shared_ptr<Release>> releases;
    std::vector<std::unique_ptr<QzComponent>> owned;
};

}  // namespace paramtest

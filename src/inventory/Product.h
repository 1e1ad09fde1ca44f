// A product of the inventory: one record per product description, shared by all its releases.
#pragma once

#include <string>
#include <vector>

class Product {
public:
    // From the product's reference in the top-level inventory file.
    std::string id;
    std::string name;
    // Releases of such a product are offered only while it is installed.
    bool hiddenToInstall = false;
    // Key-package groups in document order; the first group is never empty once loaded.
    std::vector<std::vector<std::string>> _keypackages;
    std::vector<std::string> upgradeCodes;
    std::vector<std::string> productCodes;
    std::string activeIcon;
    std::string disabledIcon;
    std::string productSite;
    // Where to read how to upgrade from a version too old for the newest release.
    std::string upgradeArticleLink;
    // Products that must not share a server with this one.
    std::vector<std::string> incompatibleProducts;
};

// A product release of the inventory. Releases are held by shared pointers; two pointers to one
// object are one release.
#pragma once

#include <memory>
#include <string>

class Product;

class Release {
public:
    std::shared_ptr<Product> product;
    // The release id; the build loader names a build's actions after it.
    std::string id;
    std::string name;
};

// A product release of the inventory. Releases are held by shared pointers; two pointers to one
// object are one release.
#pragma once

#include <memory>
#include <string>

#include "common/Version.h"

class Product;

class Release {
public:
    std::shared_ptr<Product> product;
    // The release id; the build loader names a build's actions after it.
    std::string id;
    std::string name;
    // The product's version in this release; the loader always sets it from the description.
    Version version{"0"};
};

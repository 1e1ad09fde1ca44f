// A product of the inventory: one record per product description, shared by all its releases.
#pragma once

#include <string>

class Product {
public:
    // The key under which the actions of the product's build are gathered.
    std::string id;
    std::string name;
};

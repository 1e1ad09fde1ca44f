// An add-on of the product inventory that is attached lazily: its repository is activated only
// when a selected component needs it. Held by shared pointers; two pointers to one object are one
// add-on.
#pragma once

#include <string>

class Addon {
public:
    Addon();
    explicit Addon(std::string id);
    virtual ~Addon();

    // The add-on's id in the inventory.
    std::string id;
};

// A product release of the inventory. Releases are held by shared pointers; two pointers to one
// object are one release.
#pragma once

#include <string>

class Release {
public:
    std::string name;
};

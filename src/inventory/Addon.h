// An add-on release of the inventory with its own builds and the product releases it fits.
// Held by shared pointers; two pointers to one object are one add-on.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/Version.h"
#include "inventory/BuildList.h"

class Release;

class Addon : public std::enable_shared_from_this<Addon> {
public:
    // The releases of one product that the add-on admits, both ends inclusive.
    struct compat_t {
        std::string prod_id;
        Version from;
        Version to;
    };

    Addon(std::string id, std::string name, std::string version, bool lazy);
    virtual ~Addon();

    void addCompatible(const std::string& productId, const std::string& from, const std::string& to);
    bool hasCompatibilityInfo() const;
    bool applicableTo(const Release& release) const;

    std::string id;
    std::string name;
    // As written in the description, not parsed.
    std::string version;
    // Its packages come from sources registered only while one of its components is wanted.
    bool lazy = false;
    BuildList builds;
    std::vector<compat_t> compatibility;
};

// The add-on as log lines and messages name it: its id.
std::ostream& operator<<(std::ostream& os, const Addon& addon);

// The installation types of the products being installed: named presets of components ("Full",
// "Custom" and the selections a build description lists), kept per product for the whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Build;

class InstTypes {
public:
    enum { KIND_LIST = 0, KIND_ALL = 1, KIND_CUSTOM = 2 };

    struct insttype_t {
        std::string name;
        std::string description;
        std::int32_t kind = KIND_LIST;
        std::vector<std::string> components;
    };

    struct product_t {
        std::string id;
        std::string name;
        std::vector<insttype_t> types;

        // The first type whose name matches regardless of ASCII case; raises for an empty name
        // or no match.
        const insttype_t& getType(const std::string& tname) const;
    };

    using products_t = std::vector<product_t>;

    // Appends the type to the product of the build's release; the entry is made on first use.
    void addType(const std::shared_ptr<Build>& build, const insttype_t& type);
    // Exact id comparison; end() when there is none.
    products_t::const_iterator findProduct(const std::string& id) const;
    const product_t& getProduct(const std::string& id) const;

    products_t products;
};

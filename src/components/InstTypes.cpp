#include "components/InstTypes.h"

#include <strings.h>

#include <algorithm>

#include "common/error.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"

namespace {

error insttypes_error() { return error(3, 1, 1, 3); }

}  // namespace

const InstTypes::insttype_t& InstTypes::product_t::getType(const std::string& tname) const {
    if (tname.empty()) {
        error e = insttypes_error();
        e << "InstTypes data: tname is empty in request";
        throw e;
    }
    for (const insttype_t& type : types)
        if (strcasecmp(type.name.c_str(), tname.c_str()) == 0) return type;
    error e = insttypes_error();
    e << "InstTypes data: can't get install type from product: " << id << "/" << tname;
    throw e;
}

void InstTypes::addType(const std::shared_ptr<Build>& build, const insttype_t& type) {
    const std::shared_ptr<Release> release = build->getParent();
    if (!release || !release->product) throw INTERNAL_ERROR;
    const Product& product = *release->product;
    auto found =
        std::find_if(products.begin(), products.end(), [&](const product_t& entry) { return entry.id == product.id; });
    if (found == products.end()) {
        products.push_back(product_t{product.id, product.name, {}});
        found = products.end() - 1;
    }
    found->types.push_back(type);
}

InstTypes::products_t::const_iterator InstTypes::findProduct(const std::string& id) const {
    return std::find_if(products.begin(), products.end(), [&](const product_t& entry) { return entry.id == id; });
}

const InstTypes::product_t& InstTypes::getProduct(const std::string& id) const {
    auto found = findProduct(id);
    if (found == products.end()) {
        error e = insttypes_error();
        e << "InstTypes data: can't get product by id='" << id << "'";
        throw e;
    }
    return *found;
}

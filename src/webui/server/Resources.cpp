/*
 * Finds web resources built into the program by comparing the name with each table entry in turn;
 * the first exact match wins. An unknown name gives null from find_resource but an error from
 * get_resource, which therefore suits names that must exist.
 */
#include "webui/server/Resources.h"

#include "common/error.h"

namespace webui {

namespace embedded {
// Made by the build (cmake/interface_resources.cmake).
extern const Resource* const resource_table[];
extern const std::size_t resource_count;
}  // namespace embedded

std::span<const Resource* const> all_resources() { return {embedded::resource_table, embedded::resource_count}; }

const Resource* find_resource(std::string_view name) {
    for (const Resource* r : all_resources())
        if (name == r->name) return r;
    return nullptr;
}

const Resource& get_resource(std::string_view name) {
    const Resource* r = find_resource(name);
    if (r == nullptr) throw INTERNAL_ERROR << "no built-in web resource " << std::string(name);
    return *r;
}

}  // namespace webui

// The files of the web interface built into the program: images, the style sheet, the scripts and
// the page templates, each under its path below src/webui/interface_sources ("images/ok.png",
// "css/style.css", "js/prototype.js", "login.html"). A template dropped there is found by name.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace webui {

struct Resource {
    const char* name;
    const unsigned char* data;  // followed by one NUL that size does not count
    std::size_t size;

    std::string_view text() const { return {reinterpret_cast<const char*>(data), size}; }
};

// The resource of that name, or null when none is built in.
const Resource* find_resource(std::string_view name);
// The resource of that name; a missing one is an internal error.
const Resource& get_resource(std::string_view name);
// Every built-in resource.
std::span<const Resource* const> all_resources();

}  // namespace webui

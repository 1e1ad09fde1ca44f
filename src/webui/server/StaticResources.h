// The images, the style sheet and the two scripts of the web interface, each served from its
// built-in bytes under a fixed URI, to anyone (no session needed) and whatever the query string.
#pragma once

#include <span>

#include "webui/httpd/shttpd.h"

namespace webui {

struct StaticResource {
    const char* uri;           // "/images/ok.png"; the built-in resource is the path without its "/"
    const char* content_type;  // as the writer states it
    shttpd_callback_t callback;
};

// The served resources, in the order they are registered.
std::span<const StaticResource> static_resources();

// Registers every static resource's callback with the server, without user data. A resource that
// is not built in is an internal error.
void register_static_resources(shttpd_ctx* ctx);

}  // namespace webui

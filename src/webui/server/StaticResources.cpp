/*
 * Serves a fixed set of built-in files, each through a callback of its own that the compiler
 * generates from one constant list. The list is the single source: the table of URI, content type
 * and callback is expanded from it by index, so the three agree by position. At start,
 * registration looks up each entry's bytes once and then adds the pages to the server. At a
 * request, the callback for that index looks the bytes up again and hands them to send_built_in.
 */
#include "webui/server/StaticResources.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "common/error.h"
#include "webui/server/Resources.h"
#include "webui/server/Writers.h"

namespace webui {

namespace {

enum class Writer { gif, png, css, javascript };

struct Entry {
    const char* uri;
    Writer writer;
};

// A URI must begin with "/", since resource_of drops the first character unseen. A new row here is
// enough to have a built-in file registered and served.
constexpr Entry kEntries[] = {
    {"/images/collapse.gif", Writer::gif},
    {"/images/dropdown-arrow-active.gif", Writer::gif},
    {"/images/dropdown-arrow.gif", Writer::gif},
    {"/images/expand.gif", Writer::gif},
    {"/images/indicator.gif", Writer::gif},
    {"/images/arr_collapse.png", Writer::png},
    {"/images/arr_expand.png", Writer::png},
    {"/images/att_small.png", Writer::png},
    {"/images/company_logo.png", Writer::png},
    {"/images/error.png", Writer::png},
    {"/images/header_add_remove_components_bg.png", Writer::png},
    {"/images/header_install_upgrade_product_bg.png", Writer::png},
    {"/images/header_login_bg.png", Writer::png},
    {"/images/header_main_bg.png", Writer::png},
    {"/images/header_repair_products_bg.png", Writer::png},
    {"/images/header_uninstall_patch_bg.png", Writer::png},
    {"/images/header_uninstall_product_bg.png", Writer::png},
    {"/images/header_update_components_bg.png", Writer::png},
    {"/images/icon_add_remove_components_bg.png", Writer::png},
    {"/images/icon_add_remove_components_disabled_bg.png", Writer::png},
    {"/images/icon_arrow.png", Writer::png},
    {"/images/icon_arrow_disabled_bg.png", Writer::png},
    {"/images/icon_default_bg.png", Writer::png},
    {"/images/icon_default_product.png", Writer::png},
    {"/images/icon_default_product_disabled.png", Writer::png},
    {"/images/icon_install_upgrade_product_bg.png", Writer::png},
    {"/images/icon_installed_bg.png", Writer::png},
    {"/images/icon_not_installed_bg.png", Writer::png},
    {"/images/icon_partly_installed_bg.png", Writer::png},
    {"/images/icon_tvox.png", Writer::png},
    {"/images/icon_tvik.png", Writer::png},
    {"/images/icon_repair_product_bg.png", Writer::png},
    {"/images/icon_uninstall_patch_bg.png", Writer::png},
    {"/images/icon_uninstall_product_bg.png", Writer::png},
    {"/images/icon_update_components_bg.png", Writer::png},
    {"/images/icon_updates_available_bg.png", Writer::png},
    {"/images/installed.png", Writer::png},
    {"/images/mixed.png", Writer::png},
    {"/images/not-installed.png", Writer::png},
    {"/images/ok.png", Writer::png},
    {"/css/style.css", Writer::css},
    {"/js/gui.js", Writer::javascript},
    {"/js/prototype.js", Writer::javascript},
};
constexpr std::size_t kCount = std::size(kEntries);

// Skips the slash by moving the pointer, without a copy: "/css/style.css" is looked up as
// "css/style.css".
const Resource& resource_of(const Entry& entry) { return get_resource(entry.uri + 1); }

// Constant, so that make_table can fill the table at compile time. A new Writer value needs a case
// here, or its entries fall through to the empty type at the end.
constexpr const char* content_type(Writer writer) {
    switch (writer) {
        case Writer::gif:
            return "image/gif";
        case Writer::png:
            return "image/png";
        case Writer::css:
            return "text/css";
        case Writer::javascript:
            return "text/javascript";
    }
    return "";
}

// One callback of its own per URI; every query gets the same. A resource is only read: the server
// refuses every other method on it. Its bytes are sent from where they are built in.
template <std::size_t I>
void static_resource_callback(shttpd_request* request) {
    // The index is a template argument because registration passes no user data: the function
    // itself has to know its entry.
    const Resource& r = resource_of(kEntries[I]);
    send_built_in(request, content_type(kEntries[I].writer), r.data, r.size);
}

template <std::size_t... I>
constexpr std::array<StaticResource, kCount> make_table(std::index_sequence<I...>) {
    // Expands to one row per index: for I = 0 it is "/images/collapse.gif", "image/gif" and
    // static_resource_callback<0>.
    return {StaticResource{kEntries[I].uri, content_type(kEntries[I].writer), &static_resource_callback<I>}...};
}

constexpr std::array<StaticResource, kCount> kTable = make_table(std::make_index_sequence<kCount>());

}  // namespace

std::span<const StaticResource> static_resources() { return kTable; }

void register_static_resources(shttpd_ctx* ctx) {
    // A pass of its own ahead of the registration, so that a missing resource shows before the
    // first page is added.
    for (const Entry& entry : kEntries) resource_of(entry);  // a resource missing from the build fails here, at start
    for (const StaticResource& s : kTable) shttpd_add_page(ctx, s.uri, s.callback, nullptr, 0);
}

}  // namespace webui

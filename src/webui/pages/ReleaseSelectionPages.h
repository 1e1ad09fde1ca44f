// "/iup.html" and "/installation_types.html": the choice of the products to install or upgrade,
// their releases and, once releases are chosen, their installation types; and the post of that
// form to the back end.
#pragma once

#include <tinyxml.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webui/httpd/shttpd.h"

namespace pages {

// One release that the page offers for a product.
struct ReleaseEntry {
    std::string id;
    std::string version;
    std::string name;
    std::string display_tag;
    bool selected = false;
    std::int32_t type_count = 0;
    std::vector<std::string> type_names;
    std::vector<std::string> type_descriptions;
};

// What the rows of the products add to the page: table rows (HTML) and script pieces (script text
// whose values are JSON strings).
struct SelectionView {
    std::string products_list;
    std::string recheck_calls;
    std::string recheck_submit_code;
    std::string install_type_choose;
    std::string install_type_desc_set;
};

// Appends the offered releases of a releases element: with an installed version only newer ones,
// whose installed codename it notes.
void parse_releases(const TiXmlElement* releases, const char* current_version, std::vector<ReleaseEntry>& list,
                    std::string& codename);
// The release shown as chosen: the first selected one, else the newest (the first of equals).
const ReleaseEntry& preselected_release(const std::vector<ReleaseEntry>& list);
// The option text of a release (plain text).
std::string release_display_text(const ReleaseEntry& entry);
// The option elements of the list.
void release_options(const std::vector<ReleaseEntry>& list, std::string& html);
void installation_type_scripts(const std::vector<ReleaseEntry>& list, SelectionView& view);
// Renders one product element; a product without id, name or an offered release adds nothing.
// Without offer_types the installation types of the answer are left out: the release choice.
void render_selection_row(const TiXmlElement* product, SelectionView& view, bool offer_types = true);
// The "works better with" notice of a bestwith_info element.
std::string render_bestwith_notice(const TiXmlElement* bestwith_info);
// The customer-feedback check box.
std::string customer_feedback_block();

// Longest values the form may post; a longer one is refused with a message.
constexpr std::size_t SELECTED_PRODUCTS_LIMIT = 1023;
constexpr std::size_t RELEASE_ID_LIMIT = 63;
constexpr std::size_t INSTALLATION_TYPE_LIMIT = 63;
constexpr std::size_t FLAG_FIELD_LIMIT = 15;

// The product_selection or installation_type_selection request for a posted form body.
std::string product_selection_request(std::string_view body);

// The frame's POST callback: sends the request of the posted form and gives the answer.
void product_selection_post(shttpd_request* request, std::string& answer);

void release_selection_page(shttpd_request* request, int mode);

}  // namespace pages

void iup_page(shttpd_request* request);
void installation_types_page(shttpd_request* request);

// "/summary.html", the start page of the web wizard: one row per product with its installed
// version and the upgrades and updates on offer, and the three operation tiles.
#pragma once

#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

#include "webui/httpd/shttpd.h"

namespace pages {

// Operations that some product allows; a bit raised by any product stays raised.
enum SummaryOperation : unsigned {
    OP_INSTALL_OR_UPGRADE = 1,
    OP_UPDATE_COMPONENTS = 2,
    OP_ADD_COMPONENTS = 4,
    OP_REMOVE_COMPONENTS = 8,
};

// Appends the row of every "product" child of the products element.
void render_products_summary(const TiXmlElement* products, std::string& html, unsigned& flags);
// Appends the product's row, or nothing when the product lacks what a row needs. Every text of the
// answer is escaped; links are made only to http and https addresses.
void render_product_row(const TiXmlElement* product, std::string& html, unsigned& flags);

// The notice of what the installation owes or gave up, one paragraph an entry of the back end's
// "open_work" element, as text, for a warning box; empty when it names nothing.
std::string render_open_work(const TiXmlElement* open_work);

// The tiles' variables for the flags: each value is HTML by construction.
std::map<std::string, std::string> summary_tile_variables(unsigned flags);

// Notes that the summary page shows once to the session, as text: what a command that sent the
// browser there could not do (a refused clear).
void leave_summary_note(const std::string& session_id, const std::string& text);
std::vector<std::string> take_summary_notes(const std::string& session_id);

// The get_releases_list request of the session.
std::string releases_list_request(const std::string& session_id);

}  // namespace pages

void summary_page(shttpd_request* request);

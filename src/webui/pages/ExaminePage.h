// "/examine.html": the findings of the examination before the installation, and the user's
// confirmation to go on regardless of them.
#pragma once

#include <tinyxml.h>

#include <string>

#include "webui/httpd/shttpd.h"

namespace pages {

// The findings block for the examine element of the answer (none: an empty block). Names and
// texts of the findings are shown as text; web addresses in the texts become links.
std::string render_examine_findings(const TiXmlElement* examine);

// The set_pre_examine request.
std::string pre_examine_request(bool confirmed);

}  // namespace pages

void examine_page(shttpd_request* request);

// The one HTML escaper of the web interface, for text and quoted attribute values alike: the pages,
// the server's error and login pages, its directory listings and its configuration page.
#pragma once

#include <string>
#include <string_view>

// The text with & < > " and ' as character references (the apostrophe as &#39;, which HTML 4 knows
// too): safe as HTML text and inside a double- or single-quoted attribute value.
std::string html_escape(std::string_view text);

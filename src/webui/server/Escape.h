// Escapers for the places a page puts outside text: HTML text and quoted attribute values (the
// web interface's one html_escape) and a string inside a page script.
#pragma once

#include <string>

#include "webui/httpd/html_escape.h"

// A double-quoted JSON string of the text that also cannot end the script it stands in: < > & and
// the apostrophe are \u escapes.
std::string json_quote(const std::string& text);

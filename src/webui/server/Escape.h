// Escapers for the three places a page puts outside text: HTML text, a quoted attribute value and
// a string inside a page script.
#pragma once

#include <string>

// The text with & < > " ' as character references: safe as HTML text.
std::string html_escape(const std::string& text);
// As html_escape, and tab, newline and carriage return as numeric references so that the browser
// keeps them: safe inside a double- or single-quoted attribute value.
std::string attribute_escape(const std::string& text);
// A double-quoted JSON string of the text that also cannot end the script it stands in: < > & and
// the apostrophe are \u escapes.
std::string json_quote(const std::string& text);

/*
 * Quotes text for use in a page script: Boost makes the JSON escapes, then a second pass replaces
 * four characters special to HTML.
 */
#include "webui/server/Escape.h"

#include <boost/property_tree/json_parser.hpp>

std::string json_quote(const std::string& text) {
    const std::string escaped = boost::property_tree::json_parser::create_escapes(text);
    std::string out = "\"";
    out.reserve(escaped.size() + 2);
    for (char c : escaped) {
        // Must follow create_escapes, which would double the backslashes added here.
        switch (c) {
            case '<':
                out += "\\u003C";
                break;
            case '>':
                out += "\\u003E";
                break;
            case '&':
                out += "\\u0026";
                break;
            case '\'':
                out += "\\u0027";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

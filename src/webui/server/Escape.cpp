#include "webui/server/Escape.h"

#include <boost/property_tree/json_parser.hpp>

namespace {
std::string escape(const std::string& text, bool attribute) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (attribute && (c == '\t' || c == '\n' || c == '\r')) {
            out += "&#" + std::to_string(static_cast<int>(c)) + ";";
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}
}  // namespace

std::string html_escape(const std::string& text) { return escape(text, false); }

std::string attribute_escape(const std::string& text) { return escape(text, true); }

std::string json_quote(const std::string& text) {
    const std::string escaped = boost::property_tree::json_parser::create_escapes(text);
    std::string out = "\"";
    out.reserve(escaped.size() + 2);
    for (char c : escaped) {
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

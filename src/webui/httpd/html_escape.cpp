/*
 * Copies text byte by byte and replaces the five markup characters with references; other bytes,
 * those of UTF-8 sequences included, pass through unchanged.
 */
#include "webui/httpd/html_escape.h"

std::string html_escape(std::string_view text) {
    std::string out;
    // An eighth is spare room for references, so text with few of them needs no second allocation.
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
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

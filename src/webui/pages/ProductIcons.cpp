#include "webui/pages/ProductIcons.h"

#include <tinyxml.h>

#include <sstream>

#include "common/error.h"
#include "webui/pages/PageText.h"

namespace pages {

namespace {

int base64_value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

void base64_decode(std::string_view text, std::vector<std::uint8_t>& bytes) {
    unsigned group = 0;
    int count = 0;
    for (unsigned char c : text) {
        if (c == '=') break;
        const int value = base64_value(c);
        if (value < 0) continue;
        group = (group << 6) | static_cast<unsigned>(value);
        if (++count == 4) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    if (count == 3) {
        bytes.push_back(static_cast<std::uint8_t>(group >> 10));
        bytes.push_back(static_cast<std::uint8_t>(group >> 2));
    } else if (count == 2) {
        bytes.push_back(static_cast<std::uint8_t>(group >> 4));
    }
}

std::string product_icon_request(const std::string& product_id, bool enabled) {
    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement request("request");
    TiXmlElement command("command");
    command.SetAttribute("value", "get_product_icon");
    command.SetAttribute("prod_id", product_id);
    command.SetAttribute("enabled", enabled ? "true" : "false");
    request.InsertEndChild(command);
    document.InsertEndChild(request);
    std::ostringstream out;
    out << document;
    return out.str();
}

}  // namespace pages

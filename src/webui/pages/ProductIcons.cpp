/*
 * Answers a browser's request for a product's icon with a PNG. product_icon_page takes the product
 * id from the query, asks the back end for the icon through run_page and decodes the Base64 text
 * in the answer. When the id is missing or the answer holds no usable icon, a built-in default
 * picture goes out instead. The enabled flag runs through the whole path and chooses both the icon
 * asked for and the default.
 */
#include "webui/pages/ProductIcons.h"

#include <tinyxml.h>

#include "common/error.h"
#include "webui/pages/PageText.h"
#include "webui/pages/RequestXml.h"
#include "webui/server/PageFrame.h"
#include "webui/server/Resources.h"
#include "webui/server/Session.h"
#include "webui/server/Writers.h"

namespace pages {

namespace {

// The six-bit value of a character of the standard Base64 alphabet, such as 26 for 'a' and 52 for
// '0', or -1 for any other character, which the decoder skips.
int base64_value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// Appends to bytes without clearing it. Four characters make 24 bits, sent out as three bytes:
// "TWFu" gives 19, 22, 5 and 46, that is 0x4D616E, or "Man". Line breaks and other foreign
// characters are passed over, and the first '=' ends the text.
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
    // A short last group: three characters hold 18 bits, of which the lowest two are padding, so
    // "TWE=" gives "Ma"; two hold 12 bits with four of padding, so "TQ==" gives "M". A single
    // left-over character has too few bits for a byte and is dropped.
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
    return compact_xml(document);
}

}  // namespace pages

// --- page callbacks --------------------------------------------------------------------------------

namespace pages {

void send_default_product_icon(shttpd_request* request, bool enabled) {
    const webui::Resource& icon =
        webui::get_resource(enabled ? "images/icon_default_product.png" : "images/icon_default_product_disabled.png");
    send_png(request, icon.data, icon.size);
}

void product_icon_page(shttpd_request* request, bool enabled) {
    // Icons are fetched through the back end, which downloads them: only for a logged-in browser.
    if (!session_gate(request)) return;
    const char* query = shttpd_env(request, "QUERY_STRING");
    std::string product_id;
    try {
        // form_field throws when the id is longer than the limit. The id is then treated like a
        // missing one and gets the default icon.
        if (query) product_id = form_field(query, "prod_id", PRODUCT_ID_LIMIT);
    } catch (const error&) {
        product_id.clear();
    }
    if (product_id.empty()) {
        send_default_product_icon(request, enabled);
        return;
    }
    PageState page;
    const TiXmlElement* element = nullptr;
    // A failure leaves the element null, and the default icon is sent.
    if (!run_page(request, page, product_icon_request(product_id, enabled), element)) return;
    if (!element || page.status != "ok") {
        send_default_product_icon(request, enabled);
        return;
    }
    // Exactly one text child holds the icon; anything else is no icon.
    const TiXmlText* text = nullptr;
    // The nodes are counted, not just found, because a second text makes the answer unusable. A
    // count of one also guarantees that text is not null when it is read below.
    int texts = 0;
    for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling())
        if (const TiXmlText* t = node->ToText()) {
            text = t;
            ++texts;
        }
    std::vector<std::uint8_t> bytes;
    // Base64 takes four characters for three bytes, and line breaks; a text of twice the limit holds
    // more than any icon within bounds, so nothing longer is decoded.
    if (texts == 1 && text->ValueStr().size() <= 2 * PRODUCT_ICON_LIMIT) base64_decode(text->ValueStr(), bytes);
    // The size is checked again after decoding, since the test above is loose: a text of twice the
    // limit can still decode to one and a half times the limit.
    if (bytes.empty() || bytes.size() > PRODUCT_ICON_LIMIT) {
        send_default_product_icon(request, enabled);
        return;
    }
    send_png(request, bytes.data(), bytes.size());
}

}  // namespace pages

// The two page callbacks differ only in the flag they pass on.
void enabled_product_icon_page(shttpd_request* request) { pages::product_icon_page(request, true); }
void disabled_product_icon_page(shttpd_request* request) { pages::product_icon_page(request, false); }

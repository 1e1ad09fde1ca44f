/*
 * Helpers that prepare text for the places where a page puts it: URLs, links, styles and script
 * strings, along with reading one form field and sending a finished template. The icon functions
 * build on url_encode, and external_link relies on is_web_link to admit an address. None of them
 * keeps state between calls.
 */
#include "webui/pages/PageText.h"

#include <cctype>
#include <vector>

#include "common/error.h"
#include "messages/CatalogText.h"
#include "webui/httpd/shttpd.h"
#include "webui/server/Escape.h"
#include "webui/server/Resources.h"
#include "webui/server/Writers.h"

namespace pages {

const char* attribute_or_null(const TiXmlElement* element, const char* name) {
    return element ? element->Attribute(name) : nullptr;
}

std::string url_encode(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The unsigned type matters for bytes above 127, where a signed char would give a negative
    // index in the shift below. The byte C3 becomes "%C3", and a blank becomes "%20".
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string product_icon_url(bool enabled, std::string_view product_id) {
    return std::string(enabled ? "/get_enabled_product_icon?prod_id=" : "/get_disabled_product_icon?prod_id=") +
           url_encode(product_id);
}

std::string product_icon_style(bool enabled, std::string_view product_id) {
    // The encoding turns an apostrophe in the id into "%27", so the id cannot end the quoted URL.
    return "background-image: url('" + product_icon_url(enabled, product_id) + "');";
}

bool is_web_link(std::string_view url) {
    const auto starts = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

std::string external_link(const std::string& url, const std::string& label_html) {
    if (!is_web_link(url)) return {};
    // The URL is escaped here but label_html goes in as it is, so the caller must pass finished
    // HTML.
    return "<a href=\"" + html_escape(url) + "\" target=\"_blank\" rel=\"noopener noreferrer\">" + label_html + "</a>";
}

std::string form_field(std::string_view body, const std::string& name, std::size_t max_length) {
    // Two bytes more than allowed: a value that fills them is too long, whatever it decodes to.
    std::vector<char> buffer(max_length + 2, '\0');
    const int length = shttpd_get_var(name.c_str(), body.data(), body.size(), buffer.data(), buffer.size());
    // Negative results are handled before the cast below, which would turn them into huge lengths.
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) > max_length) {
        error e(2, 1, 1, 1);
        e << "The value of the field '" << name << "' is longer than " << static_cast<int>(max_length)
          << " characters and was not taken.";
        throw e;
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

void send_template_page(shttpd_request* request, const char* template_name, const TemplateVars& vars) {
    const webui::Resource& page = webui::get_resource(template_name);
    send_html_header(request);
    send_html_chunk(request, reinterpret_cast<const char*>(page.data), page.size, vars);
    // Set after the body has been written, to tell shttpd that the reply is complete.
    request->flags |= SHTTPD_END_OF_OUTPUT;
}

// Undoes the catalog's backslash escapes, so that a caller can apply json_quote without escaping
// them twice. A backslash followed by n gives a line break, by t a tab, and by any other character
// that character itself; a single backslash at the very end is kept.
std::string catalog_script_text(const char* key) {
    const std::string escaped = catalog_text(key);
    std::string text;
    text.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\' || i + 1 == escaped.size()) {
            text += escaped[i];
            continue;
        }
        const char next = escaped[++i];
        text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return text;
}

const TiXmlText* first_text_child(const TiXmlElement* element) {
    if (!element) return nullptr;
    // Only direct children are searched, so text inside a nested element is not found, while a
    // comment before the text is passed over.
    for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling())
        if (const TiXmlText* text = node->ToText()) return text;
    return nullptr;
}

}  // namespace pages

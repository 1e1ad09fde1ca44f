// Small pieces that the wizard's pages share when they turn back-end answers into HTML and read
// their forms: attribute lookup, the product-icon address, the link check and bounded form fields.
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "webui/httpd/shttpd.h"
#include "webui/server/Templates.h"

namespace pages {

// The attribute's value, or null when the element (or the attribute) is absent.
const char* attribute_or_null(const TiXmlElement* element, const char* name);

// Every byte but letters, digits and "-._~" as %XX: the text is then safe as a query value, in an
// attribute and inside a CSS url('...').
std::string url_encode(std::string_view text);

// The address of a product's icon ("/get_enabled_product_icon?prod_id=..." or the disabled one).
std::string product_icon_url(bool enabled, std::string_view product_id);
// The style attribute value that shows the product's icon as the background.
std::string product_icon_style(bool enabled, std::string_view product_id);

// True for an http or https address: the only links the pages make from outside text.
bool is_web_link(std::string_view url);
// An anchor opening the address in a new window, or nothing when it is not a web link. The label
// is HTML by construction (a catalog text).
std::string external_link(const std::string& url, const std::string& label_html);

// A form field of a URL-encoded body, decoded; the empty text when absent. A value of more than
// max_length bytes is refused with an error that names the field, never cut.
std::string form_field(std::string_view body, const std::string& name, std::size_t max_length);

// The HTML header and the named built-in template expanded with the variables; ends the reply.
void send_template_page(shttpd_request* request, const char* template_name, const TemplateVars& vars);

// A catalog text written for a script string (the cancel questions hold "\\n" for a line break and
// "\\'" for an apostrophe) as the plain text it stands for, ready for json_quote.
std::string catalog_script_text(const char* key);

// The first text node among the element's children, or null.
const TiXmlText* first_text_child(const TiXmlElement* element);

}  // namespace pages

// Expansion of the page templates straight into the reply space: catalog texts, variables and
// sections shown by a variable's truth; and the two filters that make text into HTML.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "webui/httpd/shttpd.h"

// What a template's "{@name}" tags expand to. A value is stored as it will stand in the page, so
// each setter says where the text goes: plain text is escaped by default, and only HTML that the
// code itself built (or a catalog text made as HTML) goes in raw through the *_html setters.
class TemplateVars {
public:
    // Plain text shown in the page body.
    void set(const std::string& name, const std::string& text);
    // Plain text inside a quoted attribute value.
    void set_attribute(const std::string& name, const std::string& text);
    // Plain text as a JSON string literal (with its quotes) inside a page script.
    void set_json(const std::string& name, const std::string& text);
    // HTML by construction, written unchanged.
    void set_html(const std::string& name, const std::string& html);
    void append_html(const std::string& name, const std::string& html);

    bool has(const std::string& name) const;
    // The stored value; empty when the name is not set.
    const std::string& get(const std::string& name) const;
    // Null when the name is not set.
    const std::string* find(const std::string& name) const;

private:
    std::map<std::string, std::string> values;
};

// Whether a variable's text counts as true in a section tag: anything but "", "0", "false", "no".
bool template_truth(const std::string& text);

// Expands the template (length bytes, no NUL needed) into the free reply space, adds the bytes
// written to the request's out_written and gives their count. Stops where the space is full; does
// not end the reply.
int send_html_chunk(shttpd_request* request, const char* text, size_t length, const TemplateVars& vars);

// Plain text as HTML: every markup character and control character as a reference, line breaks
// as "<br/>\n".
std::string html_escape_text(const std::string& text);
// HTML in which each http or https address that stands in the text becomes a link.
std::string linkify_urls(const std::string& html);

/*
 * Expands page templates in one pass from left to right, and turns plain text into HTML. Callers
 * first fill a TemplateVars, whose setters bring each value into its page form; send_html_chunk
 * then copies literal text, puts in catalog texts for "{name}" and variables for "{@name}", and
 * keeps a stack of open sections that decides what is shown. Expansion writes values as they are
 * stored, so escaping has to be done by then. The request's count of written bytes moves once, at
 * the end of a chunk, so the next chunk continues behind it.
 */
#include "webui/server/Templates.h"

#include <algorithm>
#include <boost/regex.hpp>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "messages/Messages.h"
#include "webui/server/Escape.h"

void TemplateVars::set(const std::string& name, const std::string& text) { values[name] = html_escape(text); }

// Uses the same escaper as set, so a change to html_escape has to suit quoted attribute values as
// well as body text.
void TemplateVars::set_attribute(const std::string& name, const std::string& text) { values[name] = html_escape(text); }

void TemplateVars::set_json(const std::string& name, const std::string& text) { values[name] = json_quote(text); }

void TemplateVars::set_html(const std::string& name, const std::string& html) { values[name] = html; }

// A name not yet set starts as an empty string, so the first append acts like set_html.
void TemplateVars::append_html(const std::string& name, const std::string& html) { values[name] += html; }

bool TemplateVars::has(const std::string& name) const { return values.count(name) != 0; }

const std::string& TemplateVars::get(const std::string& name) const {
    // Static, so that the returned reference stays valid when the name is not set.
    static const std::string empty;
    const std::string* value = find(name);
    return value ? *value : empty;
}

const std::string* TemplateVars::find(const std::string& name) const {
    const auto it = values.find(name);
    // Points into the map: adding other names leaves it valid, while setting the same name again
    // changes the text behind it.
    return it == values.end() ? nullptr : &it->second;
}

bool template_truth(const std::string& text) {
    // The comparison is exact: "No" and " 0" count as true.
    return !(text.empty() || text == "0" || text == "false" || text == "no");
}

namespace {

// Limits how far a stray brace is followed in search of its end. A name of exactly 128 bytes still
// passes; one of 129 does not.
constexpr size_t kMaxName = 128;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The free reply space and what has gone into it.
class Output {
public:
    explicit Output(shttpd_request* request)
        : at(request->out + request->out_written), space(std::max(0, request->out_len - request->out_written)) {}
    bool full() const { return written >= space; }
    void put(const char* bytes, size_t n) {
        // Cuts what does not fit: with 3 bytes left, "&amp;" is written as "&am".
        const size_t k = std::min(n, static_cast<size_t>(space - written));
        std::memcpy(at + written, bytes, k);
        written += static_cast<int>(k);
    }
    int count() const { return written; }

private:
    char* at;
    int space;
    int written = 0;
};

}  // namespace

int send_html_chunk(shttpd_request* request, const char* text, size_t length, const TemplateVars& vars) {
    const Messages messages;
    Output out(request);
    // The bottom entry stands for the page outside all sections. It is not popped, so back() is
    // valid throughout. Each entry's flag already includes those of the sections around it.
    std::vector<std::pair<std::string, bool>> conditions{{std::string(), true}};
    size_t i = 0;
    while (i < length && !out.full()) {
        const bool shown = conditions.back().second;
        if (text[i] != '{') {
            if (shown) out.put(text + i, 1);
            ++i;
            continue;
        }
        if (i + 1 < length && text[i + 1] == '!') {
            size_t end = i + 2;
            while (end + 1 < length && !(text[end] == '!' && text[end + 1] == '}')) ++end;
            // Skips a "{! ... !}" comment; one without an end swallows the rest of the template.
            i = end + 1 < length ? end + 2 : length;
            continue;
        }
        char kind = 0;
        size_t start = i + 1;
        // strchr also finds the terminating NUL of its list, so a NUL byte in the template has to
        // be ruled out separately.
        if (start < length && std::strchr("@#^/", text[start]) != nullptr && text[start] != '\0') kind = text[start++];

        size_t j = start;
        while (j < length && text[j] != '}' && !is_blank(text[j]) && j - start < kMaxName) ++j;
        const size_t collected = j - start;
        // Not a tag, so the brace is literal text. A brace followed by a blank, as in a style
        // rule, passes without a log line.
        if (j >= length || text[j] != '}' || collected == 0) {
            if (collected > 0) {
                Log::Line(3) << "Warning: send_html_chunk() skipped what looks like a tag, but does not conform to "
                                "constraints: '"
                             << std::string(text + start, collected) << "'";
            }
            if (shown) out.put("{", 1);
            // Moves on by one byte only, so a tag further on is still found: in "{a {@b}" the
            // start is copied and "{@b}" is expanded.
            ++i;
            continue;
        }
        const std::string name(text + start, collected);
        std::string value;
        if (kind == 0) {
            value = messages.getMessage(name.c_str());
        } else if (const std::string* found = vars.find(name)) {
            value = *found;
        } else {
            // The value stays empty and therefore false: an unset name hides its "#" section and
            // shows its "^" section.
            Log::Line(3) << "Notice: send_html_chunk() encountered unresolved tag reference: '" << kind << name << "'";
        }
        switch (kind) {
            case 0:
            case '@':
                // Written as a C string, so a value ends at its first NUL byte.
                if (shown) out.put(value.c_str(), std::strlen(value.c_str()));
                break;
            case '#':
                // Inside a hidden section the flag stays false whatever the variable says, but the
                // section is still pushed so that its closing tag finds its match.
                conditions.emplace_back(name, shown && template_truth(value));
                break;
            case '^':
                conditions.emplace_back(name, shown && !template_truth(value));
                break;
            case '/':
                // Only the innermost section can be closed. Another name is logged and leaves the
                // stack, and so what is shown, as it was.
                if (conditions.size() > 1 && conditions.back().first == name) {
                    conditions.pop_back();
                } else {
                    Log::Line(3) << "Warning: send_html_chunk() encountered invalid bracket sequence: expecting '"
                                 << conditions.back().first << "', got '" << name << "'";
                }
                break;
        }
        i = j + 1;
    }
    // Also logged when the space ran out inside a section, as its closing tag was then not
    // reached. The stack belongs to one call, so a section must open and close in the same chunk.
    if (conditions.size() != 1)
        Log::Line(3) << "Warning: send_html_chunk() has conditions stack in invalid state upon completion";
    request->out_written += out.count();
    return out.count();
}

std::string html_escape_text(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    const std::string_view all(text);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    // Runs of printable characters go through the one escaper; a line break or another control
    // character ends a run.
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because bytes from 0x80 up, as in UTF-8 text, could otherwise be negative and
        // pass for control characters.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 32) continue;
        out += html_escape(all.substr(run, i - run));
        if (c == '\n' || c == '\r') {
            out += "<br/>\n";
            // A newline with a carriage return after it is one line break.
            if (c == '\n' && i + 1 < text.size() && text[i + 1] == '\r') ++i;
        } else {
            out += "&#x";
            // Two digits, high half first: byte 0x1B becomes "&#x1B;".
            out += hex[c >> 4];
            out += hex[c & 15];
            out += ';';
        }
        run = i + 1;
    }
    out += html_escape(all.substr(std::min(run, text.size())));
    return out;
}

std::string linkify_urls(const std::string& html) {
    // An address runs over the characters of the bracket; an ampersand belongs to it as "&amp;"
    // or when it starts no character reference, so an escaped quote or bracket ends it.
    static const boost::regex address(R"((https?://(?:[\w0-9:#@%/$~_?\+\-=\.\\]|&amp;|&(?![A-Za-z0-9#]+;))*))",
                                      boost::regex::perl);
    // Expects text that is already escaped. The pattern knows nothing of tags, so an address
    // inside an attribute is wrapped too; a second pass over the result would break its links.
    return boost::regex_replace(html, address, "(?1<a href=\"$&\" target=\"_blank\">$&</a>)",
                                boost::match_default | boost::format_all);
}

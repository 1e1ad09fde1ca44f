// Depth bounds for documents from outside. TinyXML and Boost's JSON reader descend one stack frame
// per level of nesting, so a hostile document nested deeply enough overflows the stack; these scans
// find such nesting before a parser sees the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nesting {

// Far beyond any real inventory, build description, repository metadata or feed.
constexpr int MAX_DEPTH = 256;

// Where the nesting first went past the bound (line and column counted from 1), and why.
struct Excess {
    int line = 0;
    int column = 0;
    std::string text;
};

// Element nesting of an XML text, walked as TinyXML walks it: brackets inside comments, CDATA
// sections, declarations and quoted attribute values do not count.
std::optional<Excess> xml_excess(std::string_view text, int limit = MAX_DEPTH);

// The text of an Excess found in XML, for readers that meet the nesting as they go.
std::string xml_excess_text(int limit = MAX_DEPTH);

// Array and object nesting of a JSON text; brackets inside strings do not count.
std::optional<Excess> json_excess(std::string_view text, int limit = MAX_DEPTH);

}  // namespace nesting

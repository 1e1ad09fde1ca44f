#include "common/nesting.h"

namespace nesting {

namespace {

Excess excess_at(std::string_view text, std::size_t offset, const std::string& what, int limit) {
    Excess excess;
    excess.line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        // A lone carriage return ends a line too, as TinyXML counts lines.
        const bool lineEnd = text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'));
        if (lineEnd) {
            ++excess.line;
            lineStart = i + 1;
        }
    }
    excess.column = static_cast<int>(offset - lineStart) + 1;
    excess.text = what + " nested deeper than " + std::to_string(limit) + " levels";
    return excess;
}

// TinyXML takes '<' followed by a letter, '_' or any byte from 127 on for the start of an element.
bool starts_element(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_' || byte >= 127;
}

}  // namespace

std::string xml_excess_text(int limit) { return excess_at({}, 0, "Elements", limit).text; }

std::optional<Excess> xml_excess(std::string_view text, int limit) {
    constexpr auto npos = std::string_view::npos;
    int depth = 0;
    std::size_t i = 0;
    // Every skip below ends no later than TinyXML's own, so a level the parser enters is never
    // missed here; where the two differ the parser has already failed.
    while ((i = text.find('<', i)) != npos) {
        const std::string_view rest = text.substr(i);
        std::size_t end;
        if (rest.starts_with("<!--")) {
            end = text.find("-->", i + 4);
            i = end == npos ? npos : end + 3;
        } else if (rest.starts_with("<![CDATA[")) {
            end = text.find("]]>", i + 9);
            i = end == npos ? npos : end + 3;
        } else if (rest.size() > 1 && rest[1] == '/') {
            if (depth > 0) --depth;
            end = text.find('>', i + 2);
            i = end == npos ? npos : end + 1;
        } else if (rest.size() > 1 && starts_element(rest[1])) {
            // Quoted attribute values may hold '>' and '/'.
            char quote = 0;
            end = i + 1;
            for (; end < text.size(); ++end) {
                const char c = text[end];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (end >= text.size()) break;
            if (text[end - 1] != '/' && ++depth > limit) return excess_at(text, i, "Elements", limit);
            i = end + 1;
        } else {
            // Declarations, processing instructions, DOCTYPE and whatever TinyXML keeps as unknown.
            end = text.find('>', i + 1);
            i = end == npos ? npos : end + 1;
        }
        if (i == npos) break;
    }
    return std::nullopt;
}

std::optional<Excess> json_excess(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return excess_at(text, i, "Arrays and objects", limit);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace nesting

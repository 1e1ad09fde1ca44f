/*
 * Cuts a line into values with one index that moves forward only: skip white space, read one
 * quoted or bare value, check what follows it, repeat. An empty or blank line gives an empty list,
 * and "" gives an empty value.
 */
#include "common/QuotedValueList.h"

#include <boost/format.hpp>
#include <cctype>

#include "common/error.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"

namespace {
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

error malformed(const std::string& line) {
    error e(0, 1, 1, 2);
    e << catalog_text("err_spsepval", line);
    return e;
}
}  // namespace

std::vector<std::string> split_quoted_values(const std::string& line) {
    std::vector<std::string> values;
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (true) {
        while (i < n && is_space(line[i])) ++i;
        if (i == n) break;

        std::string value;
        const char open = line[i];
        if (open == '"') {
            for (++i; i < n && line[i] != '"'; ++i) {
                // A backslash takes the next character literally; at the end of the line it adds nothing.
                if (line[i] == '\\' && ++i == n) break;
                value += line[i];
            }
            if (i < n) ++i;
        } else if (open == '\'') {
            // Inside single quotes a backslash is an ordinary character.
            for (++i; i < n && line[i] != '\''; ++i) value += line[i];
            if (i < n) ++i;
        } else {
            // A quote inside a bare value is kept as text: a"b stays a"b.
            for (; i < n && !is_space(line[i]); ++i) value += line[i];
        }
        // Only a quoted value can stop short of white space, so 'a'b raises the error.
        if (i < n && !is_space(line[i])) throw malformed(line);
        values.push_back(std::move(value));
    }
    return values;
}

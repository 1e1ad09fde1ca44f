/*
 * Scans the text once from left to right, taking one quoted or bare item per round together with
 * the comma after it.
 */
#include "inventory/SplitQuotedList.h"

#include <cctype>

#include "common/error.h"
#include "messages/Messages.h"

namespace {

// The cast matters: isspace is undefined for negative char values.
bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::vector<std::string> split_quoted_list(const std::string& text) {
    std::vector<std::string> items;
    const std::string::size_type n = text.size();
    std::string::size_type p = 0;
    while (p < n) {
        if (is_blank(text[p])) {
            ++p;
            continue;
        }
        std::string item;
        if (text[p] == '"') {
            ++p;
            while (p < n && text[p] != '"') {
                // A backslash escapes only a quote; before any other character it stays in the
                // item.
                if (text[p] == '\\' && p + 1 < n && text[p + 1] == '"') ++p;
                item += text[p++];
            }
            // Whatever stands between the closing quote and the next comma is dropped.
            while (p < n && text[p] != ',') ++p;
            if (p < n) ++p;
        } else {
            while (p < n && text[p] != ',' && !is_blank(text[p])) item += text[p++];
            while (p < n && is_blank(text[p])) ++p;
            // So "a ,b" gives two items, while "a b" raises the error. A trailing comma adds no
            // empty item, but a leading one does.
            if (p < n) {
                if (text[p] != ',') {
                    static Messages msgs;
                    throw error() << msgs.getMessage("err_csv_no_quote");
                }
                ++p;
            }
        }
        items.push_back(item);
    }
    return items;
}

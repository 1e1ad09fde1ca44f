// Comma-separated lists with double-quoted items (HOLD_PACKAGES, additional sources): unquoted
// items carry no blank or comma, and the items, written out again quoted, read back the same.
// An item that ends in a backslash cannot be written quoted (the backslash would escape the
// closing quote), so such lists are not written back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/error.h"
#include "inventory/SplitQuotedList.h"

namespace {

std::string quoted(const std::string& item) {
    std::string text = "\"";
    for (char c : item) {
        if (c == '"') text += '\\';
        text += c;
    }
    return text + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz_support::text_of(data, size);
    std::vector<std::string> items;
    try {
        items = split_quoted_list(text);
    } catch (const error&) {
        return 0;
    }
    std::string joined;
    for (const std::string& item : items) {
        if (!item.empty() && item.back() == '\\') return 0;
        if (!joined.empty()) joined += ", ";
        joined += quoted(item);
    }
    if (split_quoted_list(joined) != items) __builtin_trap();
    return 0;
}

// One line of the rc syntax (rc file, options.ini, "--set-option"): a line read into a name and
// a value gives the same pair back when that pair is written out again with the value quoted, and
// the name is a word of letters, digits and underscores.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "common/error.h"
#include "driver/RcLine.h"

namespace {

bool is_name(const std::string& name) {
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line = fuzz_support::text_of(data, size);
    std::string name;
    std::string value;
    try {
        if (!parse_rc_line(line, name, value)) return 0;
    } catch (const error&) {
        return 0;
    }
    if (!is_name(name)) __builtin_trap();

    for (const std::string& rewritten : {name + "=" + fuzz_support::rc_quoted(value),
                                         "  " + name + " = " + fuzz_support::rc_quoted(value) + "  # note"}) {
        std::string againName;
        std::string againValue;
        if (!parse_rc_line(rewritten, againName, againValue)) __builtin_trap();
        if (againName != name || againValue != value) __builtin_trap();
    }
    return 0;
}

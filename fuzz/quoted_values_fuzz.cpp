// Lines of quoted values come from web forms.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/QuotedValueList.h"
#include "common/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& value : split_quoted_values(line)) {
            // Unquoting may drop characters but not add them, so a value longer than its line
            // traps; a thrown error counts as a refusal.
            if (value.size() > line.size()) __builtin_trap();
        }
    } catch (const error&) {
    }
    return 0;
}

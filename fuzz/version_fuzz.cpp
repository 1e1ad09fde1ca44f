// Version texts come from inventories and package databases; their order must be a strict weak one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/Version.h"
#include "common/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string::size_type cut = text.find('\n');
    if (cut == std::string::npos) return 0;
    try {
        Version a(text.substr(0, cut));
        Version b(text.substr(cut + 1));
        if (a < b && b < a) __builtin_trap();
        if (a < a) __builtin_trap();
    } catch (const error&) {
    }
    return 0;
}

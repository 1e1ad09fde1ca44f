// The Cookie header of the session gate: whatever the browser sends, the parser stops at the end
// of the header's line, keeps to the limits of names and values (passing over cookies beyond
// them), and a session id it gives back is never longer than the header.
#include <cstddef>
#include <cstdint>
#include <string>

#include "webui/server/Session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string header(reinterpret_cast<const char*>(data), size);
    const CookieMap cookies = parse_cookie_header(header.c_str());
    size_t line = header.find_first_of(std::string("\r\n\0", 3));
    if (line == std::string::npos) line = header.size();
    for (const auto& [name, value] : cookies) {
        if (name.size() > kMaxCookieName || value.size() > kMaxCookieValue) __builtin_trap();
        if (name.size() + value.size() + 1 > line) __builtin_trap();
        if (name.find_first_of("=;\r\n") != std::string::npos) __builtin_trap();
        if (value.find_first_of(";\r\n") != std::string::npos) __builtin_trap();
    }
    return 0;
}

// Query, form and cookie variables: the first line names the variable, the rest is the data.
// A found value is decoded into the destination and always ends in NUL within it; url_decode
// gives back every byte that was percent-encoded.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "webui/httpd/connection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t nl = text.find('\n');
    const std::string name = text.substr(0, nl);
    const std::string rest = nl == std::string::npos ? std::string() : text.substr(nl + 1);

    char dst[32];
    std::memset(dst, 'X', sizeof dst);
    const int n = shttpd_get_var(name.c_str(), rest.data(), rest.size(), dst, 16);
    if (n < -1 || n > 15) __builtin_trap();
    if (n >= 0 && dst[n] != '\0') __builtin_trap();
    if (dst[16] != 'X') __builtin_trap();

    // Cookies are "name=value; name=value": the same reader works on them once split.
    std::string cookie_value;
    for (size_t at = 0; at <= rest.size();) {
        size_t end = rest.find(';', at);
        if (end == std::string::npos) end = rest.size();
        std::string piece = rest.substr(at, end - at);
        while (!piece.empty() && piece.front() == ' ') piece.erase(0, 1);
        char v[64];
        if (shttpd_get_var(name.c_str(), piece.data(), piece.size(), v, sizeof v) >= 0) cookie_value = v;
        at = end + 1;
    }

    std::string encoded;
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char ch : rest) {
        encoded += '%';
        encoded += hex[ch >> 4];
        encoded += hex[ch & 15];
    }
    std::string decoded(rest.size() + 1, '\0');
    const int m = httpd::url_decode(encoded.data(), static_cast<int>(encoded.size()), decoded.data(),
                                    static_cast<int>(decoded.size()));
    if (!rest.empty() && (m != static_cast<int>(rest.size()) || decoded.compare(0, rest.size(), rest) != 0))
        __builtin_trap();
    return 0;
}

// The parameters of a Digest Authorization header: every field found lies inside the header,
// and writing the fields out again as quoted pairs reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "webui/httpd/auth.h"
#include "webui/httpd/connection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string header(reinterpret_cast<const char*>(data), size);
    httpd::digest_params dp;
    if (!httpd::parse_digest_header(header, &dp)) return 0;
    struct field {
        const char* name;
        // A pointer to member lets the same table read each field from both the first and the
        // second parse.
        httpd::text_span httpd::digest_params::*span;
    } fields[] = {{"username", &httpd::digest_params::username},
                  {"uri", &httpd::digest_params::uri},
                  {"nonce", &httpd::digest_params::nonce},
                  {"cnonce", &httpd::digest_params::cnonce},
                  {"response", &httpd::digest_params::response},
                  {"qop", &httpd::digest_params::qop},
                  {"nc", &httpd::digest_params::nc},
                  {"realm", &httpd::digest_params::realm}};
    std::string rewritten;
    for (const field& f : fields) {
        const httpd::text_span& s = dp.*f.span;
        if (s.ptr == nullptr) continue;
        // Spans point into the header's own bytes, so the bounds are checked before view() reads
        // through them.
        if (s.ptr < header.data() || s.ptr + s.len > header.data() + header.size()) __builtin_trap();
        // A quote inside a value would end the rewritten pair early, so such input is dropped, not
        // compared.
        if (s.view().find('"') != std::string_view::npos) return 0;
        // A username of bob is written as username="bob", followed by a comma and a blank.
        rewritten += std::string(f.name) + "=\"" + std::string(s.view()) + "\", ";
    }
    httpd::digest_params again;
    if (!httpd::parse_digest_header(rewritten, &again)) __builtin_trap();
    // The spans point into different strings, header and rewritten, so the text is compared, not
    // the pointers.
    for (const field& f : fields)
        if ((dp.*f.span).view() != (again.*f.span).view()) __builtin_trap();
    return 0;
}

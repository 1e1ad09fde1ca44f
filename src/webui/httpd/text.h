// The request's text: header spans, the known headers, and the helpers that read and write
// URLs, dates, paths and header lines.
#pragma once

#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "webui/httpd/server_context.h"

namespace httpd {

struct text_span {
    const char* ptr = nullptr;
    size_t len = 0;
    std::string_view view() const { return ptr == nullptr ? std::string_view() : std::string_view(ptr, len); }
    // The header came, even with an empty value.
    bool present() const { return ptr != nullptr; }
};

// The headers the server itself reads; of a name that comes twice, the first line counts, and
// `repeated` tells that a name came twice (a request with one is refused).
struct request_headers {
    uint64_t content_length = 0;
    bool content_length_present = false;
    bool bad_content_length = false;
    bool repeated = false;
    text_span host;
    text_span content_type;
    text_span connection;
    time_t if_modified_since = 0;
    text_span user_agent;
    text_span authorization;
    text_span referer;
    text_span cookie;
    text_span location;
    text_span range;
    unsigned long status = 0;
    text_span transfer_encoding;
    text_span expect;
};

// Text helpers.
int url_decode(const char* src, int src_len, char* dst, int dst_len);
std::string url_encode_path(std::string_view path);
// The length of the head at the start of buf with its empty line, -1 when a byte no head may hold
// comes before its end, 0 when it has no end yet.
long header_block_length(const char* buf, size_t len);
bool equal_nocase(std::string_view a, std::string_view b);
// The one reader of header lines. Lines end in LF or NUL (a CR before the end is dropped); each
// "name: value" gives fn(name, value), the value without the blanks around it. A line without a
// colon or a name, with a blank before its colon or with a CR inside is left out, and the result
// is false then: a proxy in front may read such a line otherwise (a folded line, "Name : value"),
// so a request that has one is refused.
template <class Fn>
bool for_each_header(std::string_view block, Fn fn) {
    bool well_formed = true;
    while (!block.empty()) {
        // A line ends at its LF, or at a NUL before it: two scans of the line's bytes by the
        // library's memchr, not a call of it for each byte.
        const void* lf = std::memchr(block.data(), '\n', block.size());
        size_t eol =
            lf == nullptr ? std::string_view::npos : static_cast<size_t>(static_cast<const char*>(lf) - block.data());
        if (const void* nul = std::memchr(block.data(), '\0', eol == std::string_view::npos ? block.size() : eol))
            eol = static_cast<size_t>(static_cast<const char*>(nul) - block.data());
        std::string_view line = block.substr(0, eol);
        block.remove_prefix(eol == std::string_view::npos ? block.size() : eol + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const size_t colon = line.find(':');
        if (colon == 0 || colon == std::string_view::npos || line.find('\r') != std::string_view::npos ||
            line.substr(0, colon).find_first_of(" \t") != std::string_view::npos) {
            well_formed = false;
            continue;
        }
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        fn(line.substr(0, colon), value);
    }
    return well_formed;
}
// The known headers of a head's lines (through for_each_header); false when a line is malformed.
bool parse_known_headers(const char* s, size_t len, request_headers* parsed);
time_t parse_date(const char* s);
std::string format_http_date(time_t t);
bool has_extension(std::string_view path, const char* list);
std::string mime_type_for(shttpd_ctx* ctx, std::string_view path);
void normalize_path(std::string& path);
// A segment of the (normalised) path names a hidden file: never served from disk.
bool hidden_segment(std::string_view path);
bool uri_pattern_match(std::string_view pattern, std::string_view path);
bool path_inside(const std::string& base, const std::string& path);
std::string masked_request_line(std::string_view line);
const char* status_reason(int status);

// Range header against a file size: 0 none or ignored, 1 a satisfiable range, -1 unsatisfiable.
int parse_range(std::string_view range, uint64_t size, uint64_t* first, uint64_t* last);

}  // namespace httpd

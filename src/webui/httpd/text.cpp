// Text helpers of the server: decoding, header and date parsing, MIME types, paths and ranges.
#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstring>

#include "webui/httpd/connection.h"

namespace httpd {

// Turns raw request text into values the server can act on, and formats values back for replies
// and logs. A byte scan finds where a head ends; for_each_header splits its lines, and the known
// ones land in request_headers as numbers, dates or spans that point into the caller's buffer, so
// they live no longer than it. Except for head_reader, which carries its scan from one piece of
// input to the next, the helpers keep no state between calls. Header names and file extensions are
// compared here without regard to case, lengths first, so a prefix never passes for a match.
bool equal_nocase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || ::strncasecmp(a.data(), b.data(), a.size()) == 0);
}

namespace {

// The -1 for anything but a hex digit lets url_decode test and convert in one step; a real digit
// gives 0 to 15.
int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct known_header {
    const char* name;  // without the colon
    enum { NUMBER, SPAN, DATE } kind;
};

// Fixed English names, since HTTP dates must not follow the process locale. The index is tm_mon
// here and tm_wday in kDays, so the order matters; parse_date also searches this table.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

struct mime_entry {
    const char* ext;
    const char* type;
};

// The first match wins, so a longer extension must stand before its own tail: "x.tar.gz" has to
// meet "tar.gz" before "gz", which would match it too.
const mime_entry kMimeTypes[] = {
    {"html", "text/html"},
    {"htm", "text/html"},
    {"txt", "text/plain"},
    {"css", "text/css"},
    {"ico", "image/x-icon"},
    {"gif", "image/gif"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"torrent", "application/x-bittorrent"},
    {"wav", "audio/x-wav"},
    {"mp3", "audio/x-mp3"},
    {"mid", "audio/mid"},
    {"m3u", "audio/x-mpegurl"},
    {"ram", "audio/x-pn-realaudio"},
    {"ra", "audio/x-pn-realaudio"},
    {"doc", "application/msword"},
    {"exe", "application/octet-stream"},
    {"zip", "application/x-zip-compressed"},
    {"xls", "application/excel"},
    {"tgz", "application/x-tar-gz"},
    {"tar.gz", "application/x-tar-gz"},
    {"tar", "application/x-tar"},
    {"gz", "application/x-gunzip"},
    {"arj", "application/x-arj-compressed"},
    {"rar", "application/x-arj-compressed"},
    {"rtf", "application/rtf"},
    {"pdf", "application/pdf"},
    {"swf", "application/x-shockwave-flash"},
    {"mpg", "video/mpeg"},
    {"mpeg", "video/mpeg"},
    {"asf", "video/x-ms-asf"},
    {"avi", "video/x-msvideo"},
    {"bmp", "image/bmp"},
};

// The extension must follow a dot and leave at least that dot in front of it: "a.gz" ends with
// "gz", while "agz" and a bare "gz" do not. An empty extension matches nothing.
bool ends_with_extension(std::string_view path, std::string_view ext) {
    return !ext.empty() && ext.size() < path.size() && path[path.size() - ext.size() - 1] == '.' &&
           equal_nocase(path.substr(path.size() - ext.size()), ext);
}

// Strict decimal: digits only, no sign, no overflow beyond the limit.
bool parse_decimal(std::string_view text, uint64_t limit, uint64_t* out) {
    // Nineteen digits at most (leading zeros count too) keep the sum below 10^19, which fits in 64
    // bits, so the loop needs no overflow check. On any failure *out keeps its old value.
    if (text.empty() || text.size() > 19) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > limit) return false;
    *out = value;
    return true;
}

std::string_view trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
    return v;
}

}  // namespace

// Decodes at most dst_len - 1 bytes, always ends them with a NUL when dst_len is at least 1, and
// returns the decoded length without that NUL. Output that does not fit is cut off without any
// sign to the caller.
int url_decode(const char* src, int src_len, char* dst, int dst_len) {
    if (dst_len < 1) return 0;
    if (src_len <= 0 || dst_len < 2) {
        dst[0] = '\0';
        return 0;
    }
    int i = 0, j = 0;
    for (; i < src_len && j < dst_len - 1; ++i, ++j) {
        int a, b;
        // An escape counts only when both of its digits lie inside the input and are hex;
        // otherwise the '%' is copied as it stands. "%41" gives 'A' (4 << 4 | 1), while "100%" and
        // "%zz" come out unchanged.
        if (src[i] == '%' && i + 2 < src_len && (a = hex_value(static_cast<unsigned char>(src[i + 1]))) >= 0 &&
            (b = hex_value(static_cast<unsigned char>(src[i + 2]))) >= 0) {
            dst[j] = static_cast<char>((a << 4) | b);
            i += 2;
        } else if (src[i] == '+') {
            dst[j] = ' ';
        } else {
            dst[j] = src[i];
        }
    }
    dst[j] = '\0';
    return j;
}

// Slashes stay, so a whole path can be passed at once. '%', '?' and '#' are not in the list and
// get escaped, which keeps a file name from being read as an escape, a query or a fragment; a
// space becomes "%20". Encoding twice is not harmless: "%20" would turn into "%2520".
std::string url_encode_path(std::string_view path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        // The byte is unsigned here because isalnum is undefined for negative values, and because
        // c >> 4 must stay within 0 to 15 as an index.
        if (std::isalnum(c) || std::strchr("/-._~!$&'()*+,;=:@", c) != nullptr) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

namespace {

// What a byte is to a head: printable ASCII, a tab and any byte of 128 or above are text; other
// control bytes have no place in one.
enum HeadByte : unsigned char { TEXT, LINE_FEED, CARRIAGE_RETURN, NO_HEAD_BYTE };

constexpr std::array<HeadByte, 256> head_bytes() {
    std::array<HeadByte, 256> kinds{};
    for (int c = 0; c < 256; ++c)
        kinds[static_cast<size_t>(c)] = c == '\n'                              ? LINE_FEED
                                        : c == '\r'                            ? CARRIAGE_RETURN
                                        : (c < 0x20 && c != '\t') || c == 0x7f ? NO_HEAD_BYTE
                                                                               : TEXT;
    return kinds;
}

// Built at compile time, so the scan pays one table lookup for each byte.
constexpr std::array<HeadByte, 256> kHeadBytes = head_bytes();

}  // namespace

// Takes the next piece of a head, so bytes already seen are not scanned again. The result is 0
// while the end has not come, -1 on a forbidden byte, or the head's length counted from the first
// piece. Once it is not 0 it sticks, and further calls return it without looking at their data.
long head_reader::more(const char* data, size_t len) {
    if (result_ != 0) return result_;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    // Where the scan stands after a line feed: 0 is inside a line, 1 is right after a line feed, 2
    // is after a line feed and one carriage return. In "GET / HTTP/1.0\r\n\r\n" the line feed at
    // offset 15 sets 1, the next carriage return sets 2, and the line feed at 17 ends the head
    // with length 18.
    unsigned char after = after_feed_;
    for (size_t i = 0; i < len; ++i) {
        switch (kHeadBytes[p[i]]) {
            case TEXT:
                after = 0;
                // A run of text to the next byte that matters.
                while (i + 1 < len && kHeadBytes[p[i + 1]] == TEXT) ++i;
                break;
            case LINE_FEED:
                ++feeds_;
                // The empty line: the head is whole up to this line feed.
                if (after != 0) return result_ = static_cast<long>(scanned_ + i + 1);
                after = 1;
                break;
            case CARRIAGE_RETURN:
                // Only a carriage return directly after a line feed can belong to the empty line.
                // A second one in a row falls back to 0, so "\n\r\r\n" does not end a head.
                after = after == 1 ? 2 : 0;
                break;
            case NO_HEAD_BYTE:
                return result_ = -1;
        }
    }
    // Saved only when the piece ran out without a result, so that an empty line split between two
    // pieces is still recognised and offsets keep counting from the start.
    scanned_ += len;
    after_feed_ = after;
    return 0;
}

long header_block_length(const char* buf, size_t len) { return head_reader().read(buf, len); }

// Fills only fields that are still unset, so *parsed should come in freshly initialised. The spans
// point into s: that buffer must stay in place for as long as they are used. Malformed lines do
// not stop the parse; the well-formed ones are still stored when the result is false.
bool parse_known_headers(const char* s, size_t len, request_headers* parsed) {
    static const struct {
        const char* name;
        int kind;  // 0 number, 1 span, 2 date
        text_span request_headers::*span;
    } table[] = {
        {"Content-Length", 0, nullptr},
        {"Content-Type", 1, &request_headers::content_type},
        {"User-Agent", 1, &request_headers::user_agent},
        {"If-Modified-Since", 2, nullptr},
        {"Authorization", 1, &request_headers::authorization},
        {"Referer", 1, &request_headers::referer},
        {"Cookie", 1, &request_headers::cookie},
        {"Location", 1, &request_headers::location},
        {"Status", 0, nullptr},
        {"Range", 1, &request_headers::range},
        {"Connection", 1, &request_headers::connection},
        {"Transfer-Encoding", 1, &request_headers::transfer_encoding},
        {"Expect", 1, &request_headers::expect},
        {"Host", 1, &request_headers::host},
    };
    std::vector<std::string_view> names;
    const bool well_formed =
        for_each_header(std::string_view(s, len), [&](std::string_view name, std::string_view value) {
            // Each name is collected, known to the table or not, so the check for repeats below
            // covers unknown headers as well.
            names.push_back(name);
            for (const auto& h : table) {
                // The whole name must match: "Content-Lengthy" is not "Content-Length".
                if (!equal_nocase(name, h.name)) continue;
                if (h.kind == 1) {
                    // present() tests the pointer and not the length, so a first line with an
                    // empty value still keeps a later one from replacing it.
                    if (!(parsed->*h.span).present()) parsed->*h.span = text_span{value.data(), value.size()};
                } else if (h.kind == 2) {
                    // Zero means both "no header" and "a date that did not parse", so a later line
                    // can still fill the field after an unreadable one.
                    if (parsed->if_modified_since == 0)
                        parsed->if_modified_since = parse_date(std::string(value).c_str());
                } else if (std::strcmp(h.name, "Status") == 0) {
                    uint64_t n = 0;
                    // Only the leading digits count: "404 Not Found" gives 404. A value without
                    // leading digits leaves the status at 0.
                    const size_t digits = value.find_first_not_of("0123456789");
                    if (parsed->status == 0)
                        parsed->status =
                            parse_decimal(value.substr(0, digits), 100000, &n) ? static_cast<unsigned long>(n) : 0;
                } else if (!parsed->content_length_present && !parsed->bad_content_length) {
                    uint64_t n = 0;
                    // The whole value must be digits, so "12 3", "+5" and an empty value set
                    // bad_content_length. Half the 64-bit range is the limit, which also lets the
                    // length fit a signed 64-bit type. Whichever flag the first line sets shuts
                    // out later ones.
                    if (!parse_decimal(value, UINT64_MAX / 2, &n)) {
                        parsed->bad_content_length = true;
                    } else {
                        parsed->content_length = n;
                        parsed->content_length_present = true;
                    }
                }
                break;
            }
        });
    // A name twice, in any letter case: sorted without regard to case, two neighbours are equal.
    const auto less_nocase = [](std::string_view a, std::string_view b) {
        const int order = ::strncasecmp(a.data(), b.data(), std::min(a.size(), b.size()));
        return order < 0 || (order == 0 && a.size() < b.size());
    };
    std::sort(names.begin(), names.end(), less_nocase);
    for (size_t i = 1; i < names.size(); ++i)
        if (equal_nocase(names[i - 1], names[i])) parsed->repeated = true;
    return well_formed;
}

// Tries four layouts, such as "06/Nov/1994 08:49:37", "06 Nov 1994 08:49:37", "Sun, 06 Nov 1994
// 08:49:37" and "06-Nov-1994 08:49:37". Text after the seconds is not read and the time is taken
// as UTC. Returns 0 when nothing fits; month names must match in letter case.
time_t parse_date(const char* s) {
    // Three letters for %3s and the NUL that sscanf adds.
    char month[4] = {};
    int day, year, hour, minute, second;
    const bool matched = std::sscanf(s, "%d/%3s/%d %d:%d:%d", &day, month, &year, &hour, &minute, &second) == 6 ||
                         std::sscanf(s, "%d %3s %d %d:%d:%d", &day, month, &year, &hour, &minute, &second) == 6 ||
                         std::sscanf(s, "%*3s, %d %3s %d %d:%d:%d", &day, month, &year, &hour, &minute, &second) == 6 ||
                         std::sscanf(s, "%d-%3s-%d %d:%d:%d", &day, month, &year, &hour, &minute, &second) == 6;
    if (!matched) return 0;
    int mon = -1;
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(month, kMonths[i]) == 0) mon = i;
    // Second 60 lets a leap second through. The day is not checked against its month: timegm
    // carries 31 Feb over into March.
    if (mon < 0 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 60 || year < 0 || year > 9999)
        return 0;
    // tm_year counts from 1900: 1994 becomes 94, 2024 becomes 124, and a two-digit 24 is taken as
    // 2024 by the step below.
    if (year > 1900) year -= 1900;
    if (year <= 69) year += 100;
    tm t{};
    t.tm_mday = day;
    t.tm_mon = mon;
    t.tm_year = year;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return ::timegm(&t);
}

std::string format_http_date(time_t t) {
    tm g{};
    ::gmtime_r(&t, &g);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[g.tm_wday], g.tm_mday,
                  kMonths[g.tm_mon], g.tm_year + 1900, g.tm_hour, g.tm_min, g.tm_sec);
    return buf;
}

// A null list means the option is not set, and then no path matches.
bool has_extension(std::string_view path, const char* list) {
    if (list == nullptr) return false;
    for (std::string_view ext : list_entries(list))
        if (ends_with_extension(path, ext)) return true;
    return false;
}

std::string mime_type_for(shttpd_ctx* ctx, std::string_view path) {
    // Configured "ext=type" entries are tried before the built-in table, so they can override it.
    // An entry without '=' is skipped; the type is everything after the first '='.
    if (const char* extra = opt(ctx, OPT_MIME_TYPES)) {
        for (std::string_view entry : list_entries(extra)) {
            const size_t eq = entry.find('=');
            if (eq == std::string_view::npos) continue;
            if (ends_with_extension(path, entry.substr(0, eq))) return std::string(entry.substr(eq + 1));
        }
    }
    for (const mime_entry& m : kMimeTypes)
        if (ends_with_extension(path, m.ext)) return m.type;
    return "text/plain";
}

// The result starts with a slash and has no empty or dot segments: "/a/./b/../c" becomes "/a/c",
// and an empty path becomes "/".
void normalize_path(std::string& path) {
    // Dot segments are resolved, not dropped: "/.x" stays a name of its own and never becomes
    // "/x". A backslash separates as a slash does, and nothing climbs above the root.
    std::vector<std::string_view> segments;
    bool trailing = false;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && (path[i] == '/' || path[i] == '\\')) ++i;
        size_t end = i;
        while (end < path.size() && path[end] != '/' && path[end] != '\\') ++end;
        const std::string_view segment(path.data() + i, end - i);
        // Remembers whether the path named a directory, so the slash at its end survives: "/a/b/"
        // keeps it, and "/a/b/.." becomes "/a/". Only the last round's value counts.
        trailing = segment.empty() || end < path.size() || segment == "." || segment == "..";
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        i = end;
    }
    // Built in a string of its own because the segments are views into path; writing to path any
    // earlier would change the text they refer to.
    std::string out;
    out.reserve(path.size() + 1);
    for (std::string_view segment : segments) {
        out += '/';
        out += segment;
    }
    if (out.empty() || trailing) out += '/';
    path = out;
}

bool hidden_segment(std::string_view path) {
    // Written as i + 1 < size because size() - 1 would wrap around for an empty path. A dot counts
    // only after a slash, so "/a.b" is not hidden, and a path without its leading slash would not
    // have its first segment checked.
    for (size_t i = 0; i + 1 < path.size(); ++i)
        if (path[i] == '/' && path[i + 1] == '.') return true;
    return false;
}

bool uri_pattern_match(std::string_view pattern, std::string_view path) {
    if (pattern.empty()) return path.empty();
    if (pattern[0] == '*') {
        for (size_t i = 0; i <= path.size(); ++i)
            if (uri_pattern_match(pattern.substr(1), path.substr(i))) return true;
        return false;
    }
    return !path.empty() && pattern[0] == path[0] && uri_pattern_match(pattern.substr(1), path.substr(1));
}

// Compares text only, so both paths must already be resolved. The prefix has to end at a segment
// border: "/srv/www" contains "/srv/www/a" but not "/srv/www2". An empty base contains nothing.
bool path_inside(const std::string& base, const std::string& path) {
    if (base.empty() || path.size() < base.size() || path.compare(0, base.size(), base) != 0) return false;
    return path.size() == base.size() || base.back() == '/' || path[base.size()] == '/';
}

std::string masked_request_line(std::string_view line) {
    // Query values may carry one-time secrets or session ids: the log shows only the names.
    const size_t q = line.find('?');
    if (q == std::string_view::npos) return std::string(line);
    // The query ends at the blank before the protocol version, which is then copied unchanged:
    // "GET /x?a=1&b HTTP/1.1" is logged as "GET /x?a=***&b HTTP/1.1".
    size_t end = line.find(' ', q);
    if (end == std::string_view::npos) end = line.size();
    std::string out(line.substr(0, q + 1));
    bool in_value = false;
    for (size_t i = q + 1; i < end; ++i) {
        const char c = line[i];
        if (c == '&') {
            in_value = false;
            out += c;
        } else if (c == '=' && !in_value) {
            in_value = true;
            out += "=***";
        } else if (!in_value) {
            out += c;
        }
    }
    out += line.substr(end);
    return out;
}

const char* status_reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 416:
            return "Range Not Satisfiable";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return status >= 200 && status < 300 ? "OK" : "Unknown";
    }
}

// *first and *last are inclusive offsets, written only when the result is 1. A malformed header
// gives 0, so it is ignored and not treated as an error. For a file of 1000 bytes, "bytes=-200"
// gives 800 to 999, "bytes=200-5000" gives 200 to 999, and "bytes=1000-" gives -1.
int parse_range(std::string_view range, uint64_t size, uint64_t* first, uint64_t* last) {
    range = trim(range);
    if (range.empty()) return 0;
    if (range.substr(0, 6) != "bytes=") return 0;
    range.remove_prefix(6);
    if (range.find(',') != std::string_view::npos) return 0;  // several ranges: the whole file
    const size_t dash = range.find('-');
    if (dash == std::string_view::npos) return 0;
    const std::string_view a = trim(range.substr(0, dash));
    const std::string_view b = trim(range.substr(dash + 1));
    uint64_t from = 0, to = 0;
    if (a.empty()) {
        // A suffix range: the last n bytes.
        if (!parse_decimal(b, UINT64_MAX, &to)) return 0;
        // The last 0 bytes, or any suffix of an empty file, cannot be served. The test also keeps
        // size - 1 below from wrapping around.
        if (to == 0 || size == 0) return -1;
        *first = to >= size ? 0 : size - to;
        *last = size - 1;
        return 1;
    }
    if (!parse_decimal(a, UINT64_MAX, &from)) return 0;
    if (b.empty()) {
        to = size == 0 ? 0 : size - 1;
    } else {
        // The order is checked before the end is cut to the file size. The other way round,
        // "bytes=1500-1600" on 1000 bytes would look reversed and be ignored, when it is in fact
        // unsatisfiable.
        if (!parse_decimal(b, UINT64_MAX, &to) || to < from) return 0;
        if (to >= size) to = size == 0 ? 0 : size - 1;
    }
    if (from >= size) return -1;
    *first = from;
    *last = to;
    return 1;
}

}  // namespace httpd

// Finds the first "name=value" pair in form or query data and decodes its value into dst. Returns
// the decoded length, or -1 when the name is empty or not found, so an empty value (0) differs
// from a missing one. The name is compared with the raw text, without regard to case and without
// decoding it.
int shttpd_get_var(const char* name, const char* data, size_t data_len, char* dst, size_t dst_len) {
    if (name == nullptr || data == nullptr) return -1;
    const size_t name_len = std::strlen(name);
    if (name_len == 0) return -1;
    const char* end = data + data_len;
    // Stopping at p + name_len < end guarantees that the byte where '=' is expected lies inside
    // the data, which need not end in a NUL.
    for (const char* p = data; p + name_len < end; ++p) {
        // A name counts only at the start or after '&': looking for "id" in "xid=1&id=a%20b"
        // passes over the "id" inside "xid" and yields "a b", length 3.
        if ((p == data || p[-1] == '&') && p[name_len] == '=' && ::strncasecmp(name, p, name_len) == 0) {
            const char* value = p + name_len + 1;
            const char* value_end = static_cast<const char*>(std::memchr(value, '&', static_cast<size_t>(end - value)));
            if (value_end == nullptr) value_end = end;
            // url_decode takes its sizes as int, so a larger buffer size is capped; otherwise the
            // cast could turn it negative and nothing would be written.
            const size_t capped = dst_len > static_cast<size_t>(INT_MAX) ? static_cast<size_t>(INT_MAX) : dst_len;
            return httpd::url_decode(value, static_cast<int>(value_end - value), dst, static_cast<int>(capped));
        }
    }
    return -1;
}

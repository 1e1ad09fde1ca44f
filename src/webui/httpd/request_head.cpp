// Request heads: each byte read once as it comes, the head's limits, and a whole head parsed strictly.

#include <strings.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "webui/httpd/connection.h"

namespace httpd {

namespace {

// Strict "HTTP/" digit "." digit with nothing after it: "HTTP/01.1" is no version.
bool parse_version(std::string_view text, unsigned long* major, unsigned long* minor) {
    const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    if (text.size() != 8 || text.substr(0, 5) != "HTTP/" || !digit(text[5]) || text[6] != '.' || !digit(text[7]))
        return false;
    *major = static_cast<unsigned long>(text[5] - '0');
    *minor = static_cast<unsigned long>(text[7] - '0');
    return true;
}

// The path and query of a request target; empty when the target has none.
std::string origin_form(std::string_view target) {
    if (!target.empty() && target[0] == '/') return std::string(target);
    for (std::string_view scheme : {"http://", "https://"}) {
        if (target.size() <= scheme.size() || ::strncasecmp(target.data(), scheme.data(), scheme.size()) != 0) continue;
        const std::string_view rest = target.substr(scheme.size());
        const size_t path = rest.find_first_of("/?#");
        if (path == 0) return {};  // no authority
        if (path == std::string_view::npos || rest[path] == '#') return "/";
        return rest[path] == '/' ? std::string(rest.substr(path)) : "/" + std::string(rest.substr(path));
    }
    return {};
}

// Every header line ends in NUL, and so does every value, without the blanks after it: pages get
// values as C texts.
void end_header_values(connection* c) {
    std::string& r = c->request;
    for (size_t i = c->headers_offset; i < r.size(); ++i) {
        if (r[i] != '\n' && r[i] != '\r') continue;
        r[i] = '\0';
        for (size_t j = i; j > c->headers_offset && (r[j - 1] == ' ' || r[j - 1] == '\t'); --j) r[j - 1] = '\0';
    }
}

// Reads the request head of head_len bytes into the connection: true when the request may go on
// to its dispatch, false when it has been answered with an error.
bool parse_http_request(connection* c, size_t head_len) {
    io_buffer& rem = c->rem.io;
    const char* data = rem.data();
    // A whole head has come: the request shows progress, whatever it asks.
    ++c->requests;
    milestone(c);
    c->request.assign(data, head_len);
    rem.inc_tail(head_len);
    rem.total -= std::min<uint64_t>(rem.total, head_len);
    // The head moves from the buffer to its copy, charged once: the buffer keeps only the room the
    // bytes after the head take, and the copy takes over the buffer's charge for it (false: the
    // request gave way, and ended).
    if (!settle_head_charge(c)) return false;
    c->rem.flags |= FLAG_HEADERS_PARSED;
    c->birth = current_time;

    // The whole method word: "GETX" is no GET.
    int method = -1;
    for (int i = 0; i < 5; ++i) {
        const size_t len = std::strlen(kMethods[i]);
        if (c->request.compare(0, len, kMethods[i]) == 0 && c->request.size() > len && c->request[len] == ' ') {
            method = i;
            break;
        }
    }
    const size_t eol = c->request.find('\n');
    size_t line_end = eol;
    if (line_end > 0 && c->request[line_end - 1] == '\r') --line_end;
    c->headers_offset = eol + 1;
    const std::string line = c->request.substr(0, line_end);
    c->request[line_end] = '\0';
    c->must_close = true;  // until the version and the headers have been read
    // White space of the request line is one space each: a tab is no separator there.
    if (line.find('\t') != std::string::npos) {
        send_error_reply(c, 400, "Bad request");
        return false;
    }
    if (method < 0) {
        send_error_reply(c, 501, "Method Not Implemented");
        return false;
    }
    c->method = method;
    c->head_only = method == METHOD_HEAD;

    // Method, target and version, each two separated by exactly one space: a server that reads
    // a line otherwise than a proxy in front of it does can be handed a request the proxy never saw.
    size_t p = line.find(' ');
    if (p == std::string::npos || p + 1 >= line.size() || line[p + 1] == ' ') {
        send_error_reply(c, 400, "Bad request");
        return false;
    }
    ++p;
    size_t uri_end = p;
    while (uri_end < line.size() && !std::isspace(static_cast<unsigned char>(line[uri_end]))) ++uri_end;
    c->raw_target = line.substr(p, uri_end - p);
    if (uri_end >= line.size() || line[uri_end] != ' ' || uri_end + 1 >= line.size() || line[uri_end + 1] == ' ') {
        send_error_reply(c, 400, "Bad request");
        return false;
    }
    const size_t v = uri_end + 1;
    if (!parse_version(std::string_view(line).substr(v), &c->major, &c->minor)) {
        send_error_reply(c, 400, "Bad HTTP version");
        return false;
    }
    if (c->major > 1 || (c->major == 1 && c->minor > 1)) {
        send_error_reply(c, 505, "HTTP version not supported");
        return false;
    }
    // An origin-form target, or an absolute-form one (which a server must take too) whose path
    // follows its authority; "*" and bare names are refused.
    c->uri = origin_form(c->raw_target);
    if (c->uri.empty()) {
        send_error_reply(c, 400, "Bad URI");
        return false;
    }

    // A head that a proxy in front could read otherwise is refused: a malformed line, a name that
    // comes twice (which of the two counts is where readers differ), a host missing or a
    // Transfer-Encoding of any kind (even empty), which would frame the body otherwise than its
    // Content-Length does.
    const bool well_formed =
        parse_known_headers(c->request.data() + c->headers_offset, head_len - c->headers_offset, &c->ch);
    end_header_values(c);
    if (!well_formed || c->ch.repeated || (!c->ch.host.present() && c->major == 1 && c->minor >= 1)) {
        send_error_reply(c, 400, "Bad request");
        return false;
    }
    if (c->ch.bad_content_length) {
        send_error_reply(c, 400, "Bad Content-Length");
        return false;
    }
    if (c->ch.transfer_encoding.present()) {
        send_error_reply(c, 501, "Transfer-Encoding Not Implemented");
        return false;
    }
    if (c->ch.content_length > c->ctx->limits.max_request_body) {
        send_error_reply(c, 413, "Payload Too Large");
        return false;
    }
    c->must_close = false;
    c->rem.content_len = c->ch.content_length;
    if (c->rem.content_len > 0) {
        // Bytes read past the body belong to the next request: kept aside until this one ends.
        const uint64_t have = rem.data_len();
        if (have > c->rem.content_len) {
            const size_t extra = static_cast<size_t>(have - c->rem.content_len);
            c->pipelined.assign(rem.buf + rem.head - extra, extra);
            rem.head -= extra;
        }
        rem.total = std::min<uint64_t>(have, c->rem.content_len);
    }
    return true;
}

// A refused head goes at once, and its buffer and charge with it: the refusal costs the budget
// nothing while its reply waits for the client.
void drop_refused_head(connection* c) {
    c->rem.io.clear();
    c->rem.io.release();
    release_body_charge(c);
    c->must_close = true;
}

}  // namespace

// A head that the bytes already waiting in the socket show to be beyond the limit is refused
// before its buffer grows for it, as it could never be served: only a plain socket can be looked
// into (TLS's bytes are sealed until read). The bytes buffered have been read by the head's
// reader: only those the limit lets in beyond them are looked at, once.
bool head_beyond_limit(connection* c) {
    const io_buffer& io = c->rem.io;
    const size_t limit = c->ctx->limits.max_request_head;
    // Asked only once a first buffer is full: most heads never get there.
    int queued = 0;
    if (c->rem.cls != &io_socket || io.data_len() == 0 || io.data_len() >= limit ||
        ::ioctl(c->rem.chan.sock, FIONREAD, &queued) != 0 || queued <= 0 ||
        io.data_len() + static_cast<size_t>(queued) <= limit)
        return false;
    head_reader reader = c->head_read;
    if (reader.read(io.buf + io.tail, io.data_len()) != 0) return false;
    // Its end may still come within the limit: the bytes the limit lets in are looked at.
    thread_local std::string ahead;
    const size_t want = limit - io.data_len();
    ahead.resize(want);
    const ssize_t n = ::recv(c->rem.chan.sock, ahead.data(), want, MSG_PEEK | MSG_DONTWAIT);
    return n == static_cast<ssize_t>(want) && reader.more(ahead.data(), want) == 0;
}

bool read_request_head(connection* c) {
    stream& rem = c->rem;
    // Each byte of the head is read once, as it comes.
    const long len = c->head_read.read(rem.io.data(), rem.io.data_len());
    if ((len == 0 && (c->head_over_limit || rem.io.data_len() >= c->ctx->limits.max_request_head)) ||
        c->head_read.header_lines() > c->ctx->limits.max_header_lines) {
        drop_refused_head(c);
        send_error_reply(c, 431, "Request Header Fields Too Large");
    } else if (len < 0 || (len > 0 && len < 16)) {
        drop_refused_head(c);
        send_error_reply(c, 400, "Bad request");
    } else if (len >= 16) {
        if (parse_http_request(c, static_cast<size_t>(len))) start_request(c);
        return c->loc.cls == &io_embedded && (c->loc.flags & FLAG_ALWAYS_READY) != 0;
    } else if (len == 0) {
        c->head_scanned = true;  // looked at again only when more bytes come
    }
    return false;
}

}  // namespace httpd

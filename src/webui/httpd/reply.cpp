// Replies and the page interface: a page's call and its framed reply, error replies, every reply's headers.

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <new>

#include "webui/httpd/connection.h"

namespace httpd {

namespace {

constexpr size_t kReplyBuffer = 64 * 1024;
// Kept back from a page's output space for the headers the server adds to its reply.
constexpr size_t kHeaderRoom = 512;

// Keeps only the head of a page's reply to HEAD.
size_t strip_head_body(connection* c, const char* out, size_t n) {
    if (c->head_end_seen) return 0;
    static const char kEnd[] = "\r\n\r\n";
    for (size_t i = 0; i < n; ++i) {
        if (out[i] == kEnd[c->head_end_match]) {
            if (++c->head_end_match == 4) {
                c->head_end_seen = true;
                return i + 1;
            }
        } else {
            c->head_end_match = out[i] == '\r' ? 1 : 0;
        }
    }
    return n;
}

// Puts the server's security headers after the status line of a page's reply (the room for
// them was kept back from the page); gives the new length.
size_t add_security_headers(connection* c, char* out, size_t written) {
    const char* eol = static_cast<const char*>(std::memchr(out, '\n', written));
    if (eol == nullptr) return written;
    const size_t at = static_cast<size_t>(eol - out) + 1;
    const std::string_view rest(out + at, written - at);
    const size_t end = rest.find("\r\n\r\n");
    const std::string extra =
        security_headers(c, true, rest.substr(0, end == std::string_view::npos ? rest.size() : end));
    if (extra.size() > kHeaderRoom) return written;
    std::memmove(out + at + extra.size(), out + at, written - at);
    std::memcpy(out + at, extra.data(), extra.size());
    return written + extra.size();
}

// A status whose reply has no body, whatever its head says.
bool bodiless_status(const char* reply, size_t len) {
    const std::string_view line(reply, std::min<size_t>(len, 12));
    if (line.size() < 12 || line.compare(0, 5, "HTTP/") != 0 || line[8] != ' ') return false;
    const std::string_view code = line.substr(9, 3);
    return code[0] == '1' || code == "204" || code == "304";
}

// The page has ended its reply. A reply whose head and body are all still here is sent with its
// length, so that the connection is kept for the browser's next request, as after a file: the
// length the page stated, or one the server adds after the status line, as it adds its security
// headers (the page's bytes stay as they are, its headers and body together). A stated length that
// is not the body's, or a reply already on its way, ends the connection.
void frame_page_reply(connection* c) {
    io_buffer& io = c->loc.io;
    if (c->head_only || io.tail != 0 || io.total != io.head) return;
    const long head = header_block_length(io.buf, io.head);
    if (head <= 0) return;
    const auto head_len = static_cast<size_t>(head);
    const char* eol = static_cast<const char*>(std::memchr(io.buf, '\n', head_len));
    const auto lines_at = static_cast<size_t>(eol + 1 - io.buf);
    request_headers parsed;
    parse_known_headers(eol + 1, head_len - lines_at, &parsed);
    const uint64_t body = io.head - head_len + c->constant_left;
    if (parsed.content_length_present || parsed.bad_content_length) {
        c->length_known = !parsed.bad_content_length && parsed.content_length == body;
        return;
    }
    if (parsed.transfer_encoding.present() || bodiless_status(io.buf, io.head)) return;
    char length[48];
    const auto n = static_cast<size_t>(
        std::snprintf(length, sizeof length, "Content-Length: %llu\r\n", static_cast<unsigned long long>(body)));
    if (io.space_len() < n) return;
    std::memmove(io.buf + lines_at + n, io.buf + lines_at, io.head - lines_at);
    std::memcpy(io.buf + lines_at, length, n);
    io.inc_head(n);
    c->length_known = true;
}

void call_page_callback(stream* s, bool final) {
    connection* c = s->conn;
    if (s->chan.callback == nullptr) return;
    // Out of memory the connection ends, and the page gets its last call then.
    if (!final && s->io.size == 0 && !take_page_room(c)) throw std::bad_alloc();
    shttpd_request arg{};
    arg.conn = c;
    arg.user_data = s->chan.user_data;
    io_buffer& rem = c->rem.io;
    if (c->rem.content_len > 0) {
        arg.in = rem.data();
        arg.in_len = static_cast<int>(std::min<size_t>(rem.data_len(), INT_MAX));
        if (rem.data_len() > 0 && rem.data_len() == rem.size && rem.size >= kBodyBuffer)
            arg.flags |= SHTTPD_POST_BUFFER_FULL;
        if (rem.total < c->rem.content_len) arg.flags |= SHTTPD_MORE_POST_DATA;
    }
    arg.out = s->io.space();
    const size_t space = s->io.space_len() > kHeaderRoom ? s->io.space_len() - kHeaderRoom : 0;
    arg.out_len = static_cast<int>(std::min<size_t>(space, INT_MAX));
    if (final) arg.flags |= SHTTPD_CONNECTION_ERROR;
    if (c->pending_wait_over) arg.flags |= SHTTPD_WAIT_OVER;

    shttpd_callback_t callback = s->chan.callback;
    bool failed = false;
    try {
        callback(&arg);
    } catch (const std::bad_alloc&) {
        // No reply can be made without memory either: the connection ends (end_out_of_memory),
        // the server goes on. The page is not called again, not even for its last call.
        s->chan.callback = nullptr;
        if (final) return;
        throw;
    } catch (const std::exception& e) {
        log_error(2, c, "page %s failed: %s", c->uri.c_str(), e.what());
        failed = true;
    } catch (...) {
        log_error(2, c, "page %s failed", c->uri.c_str());
        failed = true;
    }
    if (failed) {
        s->chan.callback = nullptr;  // never called again, not even for the last call
        if (final) return;
        if (s->io.total == 0) {
            send_server_error(c, 500, "Internal Server Error", nullptr);
        } else {
            c->must_close = true;
            stream_close(s);
        }
        return;
    }

    size_t written = arg.out_written < 0 ? 0 : std::min<size_t>(static_cast<size_t>(arg.out_written), arg.out_len);
    if (s->io.total == 0 && written > 0) written = add_security_headers(c, arg.out, written);
    if (c->head_only) written = strip_head_body(c, arg.out, written);
    s->io.inc_head(written);
    if (arg.in_consumed > 0) rem.inc_tail(std::min<size_t>(static_cast<size_t>(arg.in_consumed), arg.in_len));
    if (final) return;
    if ((arg.flags & SHTTPD_END_OF_OUTPUT) != 0) {
        s->flags &= ~FLAG_DONT_CLOSE;
        s->chan.callback = nullptr;
        frame_page_reply(c);
        if (s == &c->loc)
            give_back_page_room(c);
        else
            s->io.shrink();
    } else {
        s->flags |= FLAG_DONT_CLOSE;
    }
    if ((arg.flags & SHTTPD_SUSPEND) != 0) s->flags |= FLAG_SUSPEND;
    // A page that waits for request-body bytes is called again only when some arrive.
    if ((arg.flags & SHTTPD_MORE_POST_DATA) != 0 && written == 0 && arg.in_consumed == 0 &&
        (arg.flags & SHTTPD_END_OF_OUTPUT) == 0)
        s->flags |= FLAG_WAIT_INPUT;
    else
        s->flags &= ~FLAG_WAIT_INPUT;
}

long embedded_read(stream* s, void*, size_t) {
    call_page_callback(s, false);
    return 0;
}

long embedded_write(stream* s, const void*, size_t) {
    call_page_callback(s, false);
    return 0;
}

void embedded_close(stream* s) {
    if (s->chan.callback != nullptr) call_page_callback(s, true);
    s->chan.callback = nullptr;
    release_pending(s->conn);
}

}  // namespace

// The pending work of the page goes with its request.
void release_pending(connection* c) {
    if (c->pending == nullptr) return;
    void* pending = c->pending;
    const shttpd_free_t free_pending = c->free_pending;
    c->pending = nullptr;
    c->free_pending = nullptr;
    c->pending_deadline_ms = INT64_MAX;
    c->pending_wait_over = false;
    if (free_pending != nullptr) free_pending(pending);
}

// A suspended page whose wait has run out is called to answer by itself, once.
bool end_pending_wait(connection* c) {
    if (c->pending == nullptr || c->pending_wait_over || (c->loc.flags & FLAG_SUSPEND) == 0 ||
        c->loc.cls != &io_embedded)
        return false;
    c->pending_wait_over = true;
    c->loc.flags &= ~FLAG_SUSPEND;
    call_page_callback(&c->loc, false);
    return true;
}

const channel_class io_embedded = {"embedded", embedded_read, embedded_write, embedded_close};

void setup_embedded_stream(connection* c, shttpd_callback_t cb, void* user_data) {
    c->loc.chan.callback = cb;
    c->loc.chan.user_data = user_data;
    c->loc.cls = &io_embedded;
    c->loc.flags |= FLAG_R | FLAG_W | FLAG_ALWAYS_READY;
}

void send_server_error(connection* c, int status, const char* reason, const char* extra_headers) {
    for (const error_page& e : c->ctx->error_pages) {
        if (e.status == status) {
            if (c->loc.cls != nullptr) stream_close(&c->loc);
            c->loc.io.clear();
            c->loc.flags = 0;
            c->status = status;
            setup_embedded_stream(c, e.callback, e.user_data);
            return;
        }
    }
    if (c->loc.cls != nullptr) stream_close(&c->loc);
    if (!ensure_local_space(c, kReplyBuffer)) {
        c->must_close = true;
        stream_close(&c->rem);
        return;
    }
    c->loc.io.clear();
    // 304 carries no body at all.
    const bool no_body = status == 304;
    const std::string security = security_headers(c, true);
    const int n = std::snprintf(c->loc.io.buf, c->loc.io.size, "HTTP/1.1 %d %s\r\n%s%s%s\r\n", status, reason,
                                no_body ? "" : "Content-Type: text/plain\r\nContent-Length: 12\r\n",
                                extra_headers == nullptr ? "" : extra_headers, security.c_str());
    size_t len = static_cast<size_t>(std::max(0, std::min(n, static_cast<int>(c->loc.io.size) - 1)));
    if (!c->head_only && !no_body && len + 12 < c->loc.io.size) {
        std::snprintf(c->loc.io.buf + len, c->loc.io.size - len, "Error: %03d\r\n", status);
        len += 12;
    }
    c->loc.io.head = len;
    c->loc.io.total = len;
    c->length_known = true;
    c->status = status;
    c->loc.flags &= ~FLAG_SUSPEND;
    stream_close(&c->loc);
}

void send_error_reply(connection* c, int status, const char* reason) { send_server_error(c, status, reason, nullptr); }

bool asked_to_close(const connection* c) {
    const std::string_view conn_header = c->ch.connection.view();
    return c->major == 0 || c->minor == 0 ||
           (conn_header.size() > 4 && ::strncasecmp(conn_header.data(), "close", 5) == 0);
}

std::string security_headers(const connection* c, bool dynamic, std::string_view head) {
    // A header the reply sets itself is left as it is.
    const auto has = [head](std::string_view name) {
        for (size_t at = 0; at < head.size();) {
            const size_t eol = head.find('\n', at);
            const std::string_view line = head.substr(at, eol == std::string_view::npos ? head.npos : eol - at);
            if (line.size() > name.size() && line[name.size()] == ':' &&
                ::strncasecmp(line.data(), name.data(), name.size()) == 0)
                return true;
            if (eol == std::string_view::npos) break;
            at = eol + 1;
        }
        return false;
    };
    std::string out;
    if (!has("X-Frame-Options")) out += "X-Frame-Options: DENY\r\n";
    // Policies add up, so this one holds beside any policy of the reply's own.
    out += "Content-Security-Policy: frame-ancestors 'none'\r\n";
    if (!has("X-Content-Type-Options")) out += "X-Content-Type-Options: nosniff\r\n";
    // The first address carries the one-time login secret: no link may pass it on to another site;
    // this site's own pages still name the page they come from.
    if (!has("Referrer-Policy")) out += "Referrer-Policy: same-origin\r\n";
    if (dynamic && !has("Cache-Control")) out += "Cache-Control: no-store\r\n";
    if (c->tls && c->ctx->hsts && !has("Strict-Transport-Security"))
        out += "Strict-Transport-Security: max-age=31536000\r\n";
    // A client told that the connection ends does not send its next request on it in vain.
    if ((c->must_close || asked_to_close(c)) && !has("Connection")) out += "Connection: close\r\n";
    return out;
}

}  // namespace httpd

using namespace httpd;

void shttpd_add_page(shttpd_ctx* ctx, const char* uri, shttpd_callback_t callback, void* user_data, size_t max_body) {
    if (ctx == nullptr || uri == nullptr) return;
    ctx->pages.push_back({uri, callback, user_data, false, max_body});
}

void shttpd_set_error_page(shttpd_ctx* ctx, int status, shttpd_callback_t callback, void* user_data) {
    ctx->error_pages.push_back({status, callback, user_data});
}

void shttpd_add_ssi_function(shttpd_ctx* ctx, const char* name, shttpd_callback_t callback, void* user_data) {
    if (ctx == nullptr || name == nullptr) return;
    ctx->ssi_functions.push_back({name, callback, user_data});
}

const char* shttpd_env(shttpd_request* arg, const char* name) {
    auto* c = static_cast<connection*>(arg->conn);
    const std::string_view n(name);
    if (n == "REQUEST_METHOD") return kMethods[c->method];
    if (n == "REQUEST_URI") return c->uri.c_str();
    if (n == "QUERY_STRING") return c->has_query ? c->query.c_str() : nullptr;
    if (n == "REMOTE_USER") return c->authorized ? c->user.c_str() : nullptr;
    if (n == "REMOTE_ADDR") return client_address(c).c_str();
    if (n == "HTTPS") return c->ctx->ssl_ctx != nullptr ? "1" : nullptr;
    return nullptr;
}

const char* shttpd_header(shttpd_request* arg, const char* name) {
    auto* c = static_cast<connection*>(arg->conn);
    const char* found = nullptr;
    // The whole name: "Cookie" does not find "Cookie2". A request with a name twice is refused,
    // so the first is the only one.
    for_each_header(request_header_lines(c), [&](std::string_view n, std::string_view value) {
        if (found == nullptr && equal_nocase(n, name)) found = value.data();
    });
    return found;
}

int shttpd_out_printf(shttpd_request* arg, const char* format, ...) {
    const int space = arg->out_len - arg->out_written;
    if (space <= 0) return 0;
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(arg->out + arg->out_written, static_cast<size_t>(space), format, ap);
    va_end(ap);
    if (n < 0) return 0;
    if (n >= space) {
        arg->out_written = arg->out_len;
        return space;
    }
    arg->out_written += n;
    return n;
}

void shttpd_out_constant(shttpd_request* arg, const void* data, size_t length) {
    auto* c = static_cast<connection*>(arg->conn);
    if (c->head_only) return;
    c->constant = static_cast<const char*>(data);
    c->constant_left = length;
}

void shttpd_set_pending(shttpd_request* arg, void* pending, shttpd_free_t free_pending, int wait_ms) {
    auto* c = static_cast<connection*>(arg->conn);
    release_pending(c);
    c->pending = pending;
    c->free_pending = free_pending;
    c->pending_wait_over = false;
    // The wait covers the work: the request's time limit is the wait's, whatever it was before
    // (the connection takes its place by it once the page has run).
    c->pending_deadline_ms = c->owner->now_ms + wait_ms;
}

void* shttpd_get_pending(const shttpd_request* arg, shttpd_free_t free_pending) {
    const auto* c = static_cast<const connection*>(arg->conn);
    return c->free_pending == free_pending ? c->pending : nullptr;
}

void shttpd_drop_pending(shttpd_request* arg) { release_pending(static_cast<connection*>(arg->conn)); }

void shttpd_http_version(shttpd_request* arg, unsigned long* major, unsigned long* minor) {
    auto* c = static_cast<connection*>(arg->conn);
    *major = c->major;
    *minor = c->minor;
}

// Connections: moving bytes between the client and the producer of the reply, parsing the
// request, the first steps of the dispatch, the page interface, error replies and keep-alive.
#include <arpa/inet.h>
#include <linux/sockios.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <new>

#include "webui/httpd/defs.h"

namespace httpd {

namespace {

constexpr size_t kReplyBuffer = 64 * 1024;
// A page writes its whole reply in one call.
constexpr size_t kPageBuffer = 1024 * 1024;
constexpr size_t kFirstReadBuffer = 4096;
// A page gets the whole request body at once: a form body must fit.
constexpr size_t kBodyBuffer = 1024 * 1024;
// Kept back from a page's output space for the headers the server adds to its reply.
constexpr size_t kHeaderRoom = 512;
// What TLS adds to the bytes a connection writes, at most: its handshake flights (a certificate
// chain) and record headers.
constexpr uint64_t kTlsAllowance = 32 * 1024;

const char* const kMethods[] = {"GET", "POST", "PUT", "DELETE", "HEAD"};

bool would_block() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

bool reply_started(const connection* c) {
    return c->loc.cls != nullptr || (c->loc.flags & FLAG_CLOSED) != 0 || unsent_reply(c) > 0;
}

// The bytes of a next request head may be parsed: nothing of the request before is left to read
// or to answer, and no earlier reply waits for the client beyond the low-water mark.
bool may_parse_next(const connection* c) {
    return (c->rem.flags & FLAG_HEADERS_PARSED) == 0 && c->discard == 0 && c->rem.io.data_len() > 0 &&
           !reply_started(c) && !replies_backed_up(c);
}

// A body may fill a page's buffer; besides a request without body only as many bytes of further
// pipelined requests are held as one head may take.
size_t remote_capacity(const connection* c) {
    return (c->rem.flags & FLAG_HEADERS_PARSED) != 0 && c->rem.content_len > 0 ? kBodyBuffer
                                                                               : c->ctx->limits.max_request_head;
}

// Charges the bytes when the budget has room for them (the arbiter learns what the request holds).
bool charge_within_budget(connection* c, size_t bytes) {
    shttpd_ctx* ctx = c->ctx;
    size_t held = ctx->held_bodies.load();
    while (held + bytes <= ctx->limits.max_held_bodies)
        if (ctx->held_bodies.compare_exchange_weak(held, held + bytes)) {
            c->body_charge += bytes;
            c->owner->arb.hold(&c->place, c->body_charge);
            return true;
        }
    return false;
}

// Request memory (a body, or a head beyond its first buffer) comes from the one budget of all
// connections: when it is spent, a request gives way by the arbiter's policy, this one included
// (false then: it has ended).
bool charge_request_memory(connection* c, size_t bytes) {
    for (;;) {
        if (charge_within_budget(c, bytes)) return true;
        connection* victim = memory_victim(c);
        free_connection(victim);
        if (victim == c) return false;
    }
}

void release_charge(connection* c, size_t bytes) {
    bytes = std::min(bytes, c->body_charge);
    if (bytes == 0) return;
    c->ctx->held_bodies -= bytes;
    c->body_charge -= bytes;
    c->owner->arb.hold(&c->place, c->body_charge);
}

void release_body_charge(connection* c) { release_charge(c, c->body_charge); }

size_t beyond_first_buffer(size_t bytes) { return bytes > kFirstReadBuffer ? bytes - kFirstReadBuffer : 0; }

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

void wait_for_memory(connection* c, size_t need) {
    c->memory_need = need;
    if (c->memory_wait) return;
    std::list<connection*>& waiters = c->owner->memory_waiters;
    c->memory_pos = waiters.insert(waiters.end(), c);
    c->memory_wait = true;
}

// Room for reading from the client, growing the buffer while the head needs it.
bool ensure_remote_space(connection* c) {
    io_buffer& io = c->rem.io;
    if (io.space_len() > 0) return true;
    if (io.tail > 0) {
        io.compact();
        if (io.space_len() > 0) return true;
    }
    const size_t cap = remote_capacity(c);
    if (io.size >= cap) return false;
    const size_t size = io.size == 0 ? std::min(kFirstReadBuffer, cap) : std::min(io.size * 2, cap);
    // The first buffer of every connection is its own; a head or body that grows it takes from
    // the budget.
    const bool body = (c->rem.flags & FLAG_HEADERS_PARSED) != 0 && c->rem.content_len > 0;
    if (!body && (c->rem.flags & FLAG_HEADERS_PARSED) == 0 && head_beyond_limit(c)) {
        c->head_over_limit = true;
        return false;
    }
    const size_t own = body ? 0 : kFirstReadBuffer;
    const size_t charged = std::max(size, own) - std::max(io.size, own);
    if (charged > 0 && !body && !c->place.owner) {
        // A head not yet whole that proved nothing takes only the budget's free room: what other
        // clients have begun keeps its memory, as it keeps its place. Without room the head waits,
        // unread, while its time limit runs.
        if (!charge_within_budget(c, charged)) {
            wait_for_memory(c, charged);
            return false;
        }
    } else if (charged > 0 && !charge_request_memory(c, charged)) {
        return false;
    }
    // Only what was obtained stays charged; without it the connection cannot go on, and ends.
    if (!io.reserve(size)) {
        release_charge(c, charged);
        throw std::bad_alloc();
    }
    return true;
}

// A connection kept for its next request keeps only the room that request's bytes take, and its
// first buffer's at least: a buffer grown for a head or a body goes back. What it keeps beyond its
// first buffer stays charged; false when the budget has no room for that.
bool fit_kept_buffer(connection* c) {
    io_buffer& io = c->rem.io;
    if (io.data_len() == 0) {
        io.release();
        return true;
    }
    io.fit(kFirstReadBuffer);
    const size_t beyond = io.size > kFirstReadBuffer ? io.size - kFirstReadBuffer : 0;
    return beyond == 0 || charge_within_budget(c, beyond);
}

bool ensure_local_space(connection* c, size_t size) { return c->loc.io.reserve(size); }

// A page not yet called has room to come.
bool local_has_room(const connection* c) {
    return c->loc.io.space_len() > 0 || (c->loc.cls == &io_embedded && c->loc.io.size == 0);
}

// Room for a page's whole reply, taken only when the page is called: the worker's spare room
// when it has one, so that the pages of a pass, each ending its reply in its call, share one.
bool take_page_room(connection* c) {
    io_buffer& io = c->loc.io;
    io_buffer& spare = c->owner->spare_page;
    if (io.size < kPageBuffer && io.data_len() == 0 && spare.size >= kPageBuffer) {
        const uint64_t total = io.total;
        io.swap(spare);
        io.total = total;
        spare.release();
    }
    return ensure_local_space(c, kPageBuffer);
}

// The page has written its reply: the reply keeps only the room it takes while it waits for the
// client, and the page's room goes back to the worker for the next page.
void give_back_page_room(connection* c) {
    io_buffer& io = c->loc.io;
    io_buffer& spare = c->owner->spare_page;
    if (io.size < kPageBuffer || spare.size > 0 || io.tail != 0) {
        io.shrink();
        return;
    }
    io_buffer reply;
    if (io.data_len() > 0) {
        if (!reply.reserve(io.data_len())) {
            io.shrink();
            return;
        }
        std::memcpy(reply.buf, io.data(), io.data_len());
        reply.head = io.data_len();
    }
    reply.total = io.total;
    io.swap(reply);
    reply.clear();
    spare.swap(reply);
}

void release_local(connection* c) {
    c->loc.io.clear();
    c->loc.io.release();
}

// Bytes moved: the request is getting on (what that renews is for deadline_of to say).
void touch(connection* c) { c->progress_ms = c->owner->now_ms; }

void read_stream(stream* s) {
    connection* c = s->conn;
    if (s->cls == &io_embedded && s->io.size == 0 && !take_page_room(c)) throw std::bad_alloc();
    size_t len = s->io.space_len();
    if (s->content_len > 0) {
        const uint64_t left = s->content_len > s->io.total ? s->content_len - s->io.total : 0;
        if (left < len) len = static_cast<size_t>(left);
    }
    if (len > 0 && s->cls != nullptr && s->cls->read != nullptr) {
        const long n = s->cls->read(s, s->io.space(), len);
        if (n > 0) {
            s->io.inc_head(static_cast<size_t>(n));
            touch(c);
            if (s == &c->rem) {
                c->loc.flags &= ~FLAG_WAIT_INPUT;
                c->head_scanned = false;
                c->heard_ms = c->owner->now_ms;
            }
        } else if (n < 0 && would_block()) {
        } else if ((s->flags & FLAG_DONT_CLOSE) == 0) {
            stream_close(s);
        }
    }
    if (s == &c->loc && s->content_len > 0 && s->io.total >= s->content_len) stream_close(s);
}

// The client has taken n more bytes of the reply.
void reply_bytes_taken(connection* c, long n) {
    c->sent += static_cast<uint64_t>(n);
    c->sent_in_all += static_cast<uint64_t>(n);
    touch(c);
}

void write_stream(io_buffer* from, stream* to) {
    const long n = to->cls->write(to, from->data(), from->data_len());
    if (n > 0) {
        from->inc_tail(static_cast<size_t>(n));
        if (to == &to->conn->rem)
            reply_bytes_taken(to->conn, n);
        else
            touch(to->conn);
    } else if (n < 0 && would_block()) {
    } else if ((to->flags & FLAG_DONT_CLOSE) == 0) {
        stream_close(to);
    }
}

void write_constant(connection* c) {
    const long n = c->rem.cls->write(&c->rem, c->constant, c->constant_left);
    if (n > 0) {
        c->constant += n;
        c->constant_left -= static_cast<size_t>(n);
        c->loc.io.total += static_cast<uint64_t>(n);
        reply_bytes_taken(c, n);
    } else if (!(n < 0 && would_block())) {
        stream_close(&c->rem);
    }
}

// A head and a constant body that fit one TLS record go out in one write: the client then reads
// the reply at once, and the server makes one write and one encryption instead of two. A write
// that would block is tried again with the same bytes (TLS asks for that), as nothing else
// changes the head or the body once the page is done.
constexpr size_t kJoinedReplyMax = 16384;

bool write_joined_reply(connection* c) {
    io_buffer& head = c->loc.io;
    const size_t head_len = head.data_len();
    const size_t len = head_len + c->constant_left;
    if (head_len == 0 || c->constant_left == 0 || (c->loc.flags & FLAG_DONT_CLOSE) != 0 || len > kJoinedReplyMax)
        return false;
    thread_local char joined[kJoinedReplyMax];
    std::memcpy(joined, head.data(), head_len);
    std::memcpy(joined + head_len, c->constant, c->constant_left);
    const long n = c->rem.cls->write(&c->rem, joined, len);
    if (n > 0) {
        const size_t from_head = std::min(static_cast<size_t>(n), head_len);
        const size_t from_body = static_cast<size_t>(n) - from_head;
        head.inc_tail(from_head);
        c->constant += from_body;
        c->constant_left -= from_body;
        c->loc.io.total += from_body;
        reply_bytes_taken(c, n);
    } else if (!(n < 0 && would_block())) {
        stream_close(&c->rem);
    }
    return true;
}

void write_interim(connection* c) {
    const long n = c->rem.cls->write(&c->rem, c->interim.data(), c->interim.size());
    if (n > 0) {
        c->interim.erase(0, static_cast<size_t>(n));
        touch(c);
    } else if (!(n < 0 && would_block())) {
        stream_close(&c->rem);
    }
}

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

void embedded_close(stream* s) {
    if (s->chan.callback != nullptr) call_page_callback(s, true);
    s->chan.callback = nullptr;
    release_pending(s->conn);
}

void write_access_line(connection* c, FILE* log);

void log_access(connection* c) noexcept {
    FILE* log = c->ctx->access_log;
    if (log == nullptr || c->request.empty()) return;
    try {
        write_access_line(c, log);
    } catch (const std::bad_alloc&) {
        // Out of memory the line is lost; the connection still ends as it should.
    }
}

void write_access_line(connection* c, FILE* log) {
    char date[64];
    tm g{};
    ::gmtime_r(&c->birth, &g);
    std::strftime(date, sizeof date, "%d/%b/%Y:%H:%M:%S", &g);
    const std::string_view agent = c->ch.user_agent.view();
    const std::string request = masked_request_line(c->request.c_str());
    // The page that linked here may have had a secret in its query, as the request line may.
    const std::string_view sent_referer = c->ch.referer.view();
    const std::string masked_referer =
        sent_referer.data() == nullptr ? std::string() : masked_request_line(sent_referer);
    const std::string_view referer =
        sent_referer.data() == nullptr ? std::string_view() : std::string_view(masked_referer);
    char line[16384];
    std::snprintf(line, sizeof line, "%s - %.*s [%s %+05d] \"%s\" %d %llu %s%.*s%s %s%.*s%s", client_address(c).c_str(),
                  c->user.empty() ? 1 : static_cast<int>(c->user.size()), c->user.empty() ? "-" : c->user.c_str(), date,
                  0, request.c_str(), c->status, static_cast<unsigned long long>(c->loc.io.total),
                  referer.data() == nullptr ? "" : "\"",
                  referer.data() == nullptr ? 1 : static_cast<int>(referer.size()),
                  referer.data() == nullptr ? "-" : referer.data(), referer.data() == nullptr ? "" : "\"",
                  agent.data() == nullptr ? "" : "\"", agent.data() == nullptr ? 1 : static_cast<int>(agent.size()),
                  agent.data() == nullptr ? "-" : agent.data(), agent.data() == nullptr ? "" : "\"");
    std::fprintf(log, "%s\n", line);
    std::fflush(log);
}

// Strict "HTTP/" digit "." digit with nothing after it: "HTTP/01.1" is no version.
bool parse_version(std::string_view text, unsigned long* major, unsigned long* minor) {
    const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    if (text.size() != 8 || text.substr(0, 5) != "HTTP/" || !digit(text[5]) || text[6] != '.' || !digit(text[7]))
        return false;
    *major = static_cast<unsigned long>(text[5] - '0');
    *minor = static_cast<unsigned long>(text[7] - '0');
    return true;
}

// The one rule of methods: a page is read and takes form posts (one that takes no body only GET
// and HEAD); a file is read, and stored or removed only where a password file is set for it.
bool method_allowed(connection* c, const page_entry* page) {
    const bool writes = c->method == METHOD_PUT || c->method == METHOD_DELETE;
    const bool posts = page == nullptr || page->max_body > 0;
    const bool refused = page != nullptr ? writes || (c->method == METHOD_POST && !posts)
                                         : writes && opt(c->ctx, OPT_AUTH_PUT) == nullptr;
    if (!refused) return true;
    send_server_error(c, 405, "Method Not Allowed", posts ? "Allow: GET, HEAD, POST\r\n" : "Allow: GET, HEAD\r\n");
    return false;
}

void dispatch_request(connection* c) {
    shttpd_ctx* ctx = c->ctx;
    const size_t q = c->uri.find('?');
    if (q != std::string::npos) {
        c->has_query = true;
        c->query = c->uri.substr(q + 1);
        c->uri.resize(q);
    }
    std::string decoded(c->uri.size() + 1, '\0');
    const int n =
        url_decode(c->uri.data(), static_cast<int>(c->uri.size()), decoded.data(), static_cast<int>(decoded.size()));
    decoded.resize(static_cast<size_t>(n));
    if (decoded.find('\0') != std::string::npos) {
        send_error_reply(c, 400, "Bad URI");
        return;
    }
    normalize_path(decoded);
    c->uri = decoded;

    const char* root = opt(ctx, OPT_ROOT);
    if (c->uri.size() + (root == nullptr ? 0 : std::strlen(root)) > 16383) {
        send_error_reply(c, 400, "URI is too long");
        return;
    }
    // No root configured: nothing below it is served, only aliases and pages.
    std::string path = root == nullptr ? std::string() : std::string(root) + c->uri;
    std::string base = root == nullptr ? std::string() : std::string(root);
    if (const char* aliases = opt(ctx, OPT_ALIASES)) {
        for (std::string_view entry : list_entries(aliases)) {
            const size_t eq = entry.find('=');
            if (eq == std::string_view::npos || eq == 0) continue;
            const std::string_view prefix = entry.substr(0, eq);
            if (c->uri.compare(0, prefix.size(), prefix) == 0) {
                base = std::string(entry.substr(eq + 1));
                path = base + c->uri.substr(prefix.size());
                break;
            }
        }
    }

    if (!check_auth(c, path)) {
        request_digest_auth(c);
        return;
    }
    const page_entry* page = nullptr;
    for (const page_entry& p : ctx->pages)
        if (uri_pattern_match(p.uri, c->uri)) {
            page = &p;
            break;
        }
    if (!method_allowed(c, page)) return;
    if (page != nullptr) {
        // A page takes only what it registered, and is handed the body whole: one beyond is
        // refused before it is read.
        if (c->rem.content_len > std::min(page->max_body, kBodyBuffer)) {
            c->must_close = true;
            send_error_reply(c, 413, "Payload Too Large");
            return;
        }
        setup_embedded_stream(c, page->callback, page->user_data);
        return;
    }
    // Hidden names (".htpasswd", ".git", ...) are never served from disk.
    if (hidden_segment(c->uri)) {
        send_error_reply(c, 403, "Forbidden");
        return;
    }
    handle_file_request(c, path, base);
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

bool settle_head_charge(connection* c) {
    io_buffer& io = c->rem.io;
    io.fit(kFirstReadBuffer);
    c->head_charge = beyond_first_buffer(c->request.size());
    const size_t owed = c->head_charge + beyond_first_buffer(io.size);
    if (owed <= c->body_charge) {
        release_charge(c, c->body_charge - owed);
        return true;
    }
    return charge_request_memory(c, owed - c->body_charge);
}

// Once its reply is made, a head is needed only for the access log and the keep-alive: a large
// one keeps its request line and those headers, and gives the rest back with its charge, so that
// a client slow to take its reply holds no more than a small head's.
void keep_head_summary(connection* c) {
    if (c->head_charge == 0) return;
    request_headers& h = c->ch;
    text_span* kept[] = {&h.connection, &h.referer, &h.user_agent};
    const std::string_view line(c->request.c_str());
    size_t size = line.size() + 1;
    for (const text_span* span : kept) size += span->present() ? span->len + 1 : 0;
    std::string summary;
    summary.reserve(size);
    summary.append(line);
    summary.push_back('\0');
    size_t offsets[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        if (!kept[i]->present()) continue;
        offsets[i] = summary.size();
        summary.append(kept[i]->ptr, kept[i]->len);
        summary.push_back('\0');
    }
    const size_t charge = c->head_charge;
    for (text_span* gone : {&h.host, &h.content_type, &h.authorization, &h.cookie, &h.location, &h.range,
                            &h.transfer_encoding, &h.expect})
        *gone = text_span{};
    c->request.swap(summary);
    for (size_t i = 0; i < 3; ++i)
        if (kept[i]->present()) kept[i]->ptr = c->request.data() + offsets[i];
    c->headers_offset = c->request.size();
    c->head_charge = 0;
    release_charge(c, charge);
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

// A parsed request goes to whatever produces its reply.
void start_request(connection* c) {
    begin_request(c);
    dispatch_request(c);
    // A client that waits to be asked for its body is asked where the body will be read.
    const std::string_view expect = c->ch.expect.view();
    if (c->minor >= 1 && expect.size() == 12 && ::strncasecmp(expect.data(), "100-continue", 12) == 0 &&
        c->rem.io.total < c->rem.content_len && c->loc.cls != nullptr && (c->loc.flags & FLAG_CLOSED) == 0)
        c->interim = "HTTP/1.1 100 Continue\r\n\r\n";
}

// The client is too slow: a request under way gets 408, an idle kept-alive connection just ends.
void handle_timeout(connection* c) {
    if (end_pending_wait(c)) return;
    const bool request_under_way =
        (c->rem.flags & FLAG_HEADERS_PARSED) != 0 || c->rem.io.data_len() > 0 || c->discard > 0;
    if (c->timed_out || !request_under_way || (c->rem.flags & FLAG_CLOSED) != 0) {
        c->must_close = true;
        free_connection(c);
        return;
    }
    c->timed_out = true;
    c->must_close = true;
    // A reply already begun is not followed by another: the connection just ends.
    if (c->loc.io.total > 0 || c->sent > 0) {
        free_connection(c);
        return;
    }
    if (c->loc.cls != nullptr) stream_close(&c->loc);
    c->loc.flags &= ~FLAG_SUSPEND;
    send_error_reply(c, 408, "Request Timeout");
}

}  // namespace

const channel_class io_embedded = {"embedded", embedded_read, embedded_write, embedded_close};

std::string remote_address_text(const sockaddr_storage& sa) {
    char text[INET6_ADDRSTRLEN] = "";
    if (sa.ss_family == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(sa).sin_addr, text, sizeof text);
    } else if (sa.ss_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(sa).sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&a))
            ::inet_ntop(AF_INET, &a.s6_addr[12], text, sizeof text);
        else
            ::inet_ntop(AF_INET6, &a, text, sizeof text);
    }
    return text;
}

const std::string& client_address(connection* c) {
    if (c->remote_addr.empty()) c->remote_addr = remote_address_text(c->sa);
    return c->remote_addr;
}

void stream_close(stream* s) {
    if (s->cls != nullptr && s->cls->close != nullptr) {
        const channel_class* cls = s->cls;
        s->cls = nullptr;
        cls->close(s);
    }
    s->cls = nullptr;
    s->flags &= ~(FLAG_R | FLAG_W | FLAG_ALWAYS_READY | FLAG_WAIT_INPUT);
    s->flags |= FLAG_CLOSED;
}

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

namespace {

// A refused head goes at once, and its buffer and charge with it: the refusal costs the budget
// nothing while its reply waits for the client.
void drop_refused_head(connection* c) {
    c->rem.io.clear();
    c->rem.io.release();
    release_body_charge(c);
    c->must_close = true;
}

}  // namespace

void process_connection(connection* c, bool remote_ready, bool local_ready) {
    stream& rem = c->rem;
    stream& loc = c->loc;
    if (remote_ready && (rem.flags & FLAG_CLOSED) == 0 && remote_wants_read(c) && ensure_remote_space(c))
        read_stream(&rem);
    if (c->dead) return;  // its body gave way to the budget

    // Request-body bytes of an earlier request that nobody read.
    if (c->discard > 0 && (rem.flags & FLAG_HEADERS_PARSED) == 0) {
        const size_t drop = static_cast<size_t>(std::min<uint64_t>(c->discard, rem.io.data_len()));
        rem.io.inc_tail(drop);
        c->discard -= drop;
    }

    if (may_parse_next(c)) {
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
            // A page that the request has just been given runs at once, without waiting a turn.
            if (loc.cls == &io_embedded && (loc.flags & FLAG_ALWAYS_READY) != 0) local_ready = true;
        } else if (len == 0) {
            c->head_scanned = true;  // looked at again only when more bytes come
        }
        if (c->dead) return;  // its head gave way to the budget
    }

    if (local_ready && (loc.flags & FLAG_R) != 0 && local_has_room(c)) read_stream(&loc);
    if (rem.content_len > 0 && (rem.flags & FLAG_HEADERS_PARSED) != 0 && rem.io.data_len() > 0 &&
        (loc.flags & (FLAG_W | FLAG_WAIT_INPUT | FLAG_SUSPEND)) == FLAG_W && loc.cls != nullptr &&
        loc.cls->write != nullptr)
        write_stream(&rem.io, &loc);
    if (!c->interim.empty() && rem.cls != nullptr) write_interim(c);
    if (loc.io.data_len() > 0 && rem.cls != nullptr && (loc.flags & FLAG_SUSPEND) == 0 && c->interim.empty() &&
        !write_joined_reply(c))
        write_stream(&loc.io, &rem);
    // A constant body follows its head in the same turn once the head has gone out whole.
    if (loc.io.data_len() == 0 && c->constant_left > 0 && rem.cls != nullptr && (loc.flags & FLAG_SUSPEND) == 0 &&
        c->interim.empty())
        write_constant(c);

    if ((rem.flags & FLAG_CLOSED) != 0) {
        c->must_close = true;
        free_connection(c);
        return;
    }
    if ((loc.flags & FLAG_CLOSED) != 0) keep_head_summary(c);
    note_progress(c);
    if (c->owner->now_ms >= deadline_of(c)) {
        handle_timeout(c);
    } else if ((loc.flags & FLAG_CLOSED) != 0 && unsent_reply(c) == 0 && c->interim.empty()) {
        connection_destructor(c);
    }
}

void begin_request(connection* c) {
    const int64_t now = c->owner->now_ms;
    c->progress_ms = c->body_ms = c->reply_ms = now;
    c->body_mark = 0;
    c->body_renewed = c->reply_renewed = false;
    c->sent = c->reply_mark = 0;
    c->reply_waiting = false;
}

void note_progress(connection* c) {
    const int64_t now = c->owner->now_ms;
    const limits& l = c->ctx->limits;
    // A body renews its window only once it has brought its minimum (or its rest) since the last
    // renewal, so a byte now and then does not.
    if (receiving_body(c)) {
        const uint64_t got = c->rem.io.total - std::min(c->rem.io.total, c->body_mark);
        const uint64_t rest =
            c->discard > 0 ? got + c->discard : c->rem.content_len - std::min(c->rem.content_len, c->body_mark);
        if (got >= std::min(l.body_min_bytes, rest)) {
            c->body_mark = c->rem.io.total;
            c->body_ms = now;
            c->body_renewed = true;
            milestone(c);
        }
    }
    // A reply's window starts when its bytes begin to wait for the client, and renews with every
    // minimum the client takes; all taken, nothing waits.
    const bool waiting = !c->interim.empty() || (unsent_reply(c) > 0 && (c->loc.flags & FLAG_SUSPEND) == 0);
    if (!waiting) {
        c->reply_waiting = false;
        c->reply_renewed = false;
    } else if (!c->reply_waiting || c->sent - c->reply_mark >= l.reply_min_bytes) {
        // A reply that begins to wait, or whose client has taken its minimum in the window.
        if (c->reply_waiting) {
            c->reply_renewed = true;
            milestone(c);
        }
        c->reply_waiting = true;
        c->reply_mark = c->sent;
        c->reply_ms = now;
    }
}

int64_t deadline_of(const connection* c) {
    const limits& l = c->ctx->limits;
    const connection::Phase phase = connection_phase(c);
    // A phase that began on this turn is not yet filed: its limit runs from now.
    const int64_t since = phase == c->phase ? c->phase_ms : c->owner->now_ms;
    // A page's pending work has a wait of its own, which covers that work.
    if (c->pending != nullptr && !c->pending_wait_over && (c->loc.flags & FLAG_SUSPEND) != 0)
        return c->pending_deadline_ms;
    switch (phase) {
        case connection::PHASE_HANDSHAKE:
            // Beyond the cap, only for as long as a resumed session takes to show its proof.
            if (c->probation) return c->born_ms + l.probation_ms;
            // A whole ClientHello is signed once and kept: ended, it would come again and cost
            // another signature.
            if (c->hello_in) return since + l.held_hello_timeout_ms;
            return since + std::min(l.handshake_timeout_ms, l.head_timeout_ms);
        case connection::PHASE_IDLE:
            return since + l.idle_timeout_ms;
        case connection::PHASE_HEAD:
            return since + l.head_timeout_ms;
        case connection::PHASE_BUSY:
            if (receiving_body(c) && !c->timed_out) return c->body_ms + l.body_window_ms;
            if (c->reply_waiting) return c->reply_ms + l.reply_window_ms;
            return c->progress_ms + l.idle_timeout_ms;
        default:
            return INT64_MAX;
    }
}

void free_connection(connection* c) {
    c->must_close = true;
    connection_destructor(c);
}

void end_out_of_memory(connection* c) noexcept {
    log_error(2, nullptr, "out of memory: connection %llu ends", static_cast<unsigned long long>(c->id));
    if (c->dead) return;
    c->must_close = true;
    try {
        connection_destructor(c);
    } catch (const std::bad_alloc&) {
        // The end itself needs none: whatever did not end above ends here.
        if (c->dead) return;
        c->loc.chan.callback = nullptr;
        if (c->loc.cls != nullptr) stream_close(&c->loc);
        if (c->rem.cls != nullptr) stream_close(&c->rem);
        retire_connection(c);
    }
}

void connection_destructor(connection* c) {
    release_body_charge(c);
    log_access(c);
    if (option_is_true(c->ctx->options[OPT_INETD])) std::exit(0);
    if (c->loc.cls != nullptr) stream_close(&c->loc);
    if (c->ssi != nullptr) ssi_close(&c->loc);
    release_pending(c);

    const bool close_for_good = c->must_close || asked_to_close(c) || (c->rem.flags & FLAG_CLOSED) != 0;
    if (close_for_good || !c->length_known) {
        if (c->rem.cls != nullptr) stream_close(&c->rem);
        release_local(c);
        retire_connection(c);
        return;
    }

    // Keep alive: the wait for the next request starts now, also when this one came and went
    // within one turn.
    c->phase_ms = c->owner->now_ms;
    // Whatever is left of this request's body is dropped before the next request.
    if (c->rem.content_len > 0) {
        c->discard = c->rem.content_len > c->rem.io.total ? c->rem.content_len - c->rem.io.total : 0;
        c->rem.io.clear();
        if (!c->pipelined.empty() && c->rem.io.reserve(c->pipelined.size())) {
            std::memcpy(c->rem.io.buf, c->pipelined.data(), c->pipelined.size());
            c->rem.io.head = c->pipelined.size();
        }
        c->pipelined = std::string();
    }
    if (!fit_kept_buffer(c)) {
        if (c->rem.cls != nullptr) stream_close(&c->rem);
        release_local(c);
        retire_connection(c);
        return;
    }
    c->rem.io.total = 0;
    c->rem.content_len = 0;
    c->rem.flags = FLAG_SSL_ACCEPTED & c->rem.flags;
    c->rem.flags |= FLAG_R | FLAG_W;
    c->loc.cls = nullptr;
    c->loc.flags = 0;
    c->loc.content_len = 0;
    c->loc.headers_len = 0;
    c->loc.chan = {};
    release_local(c);
    static_cast<request_state&>(*c) = request_state{};
    c->birth = current_time;
    // The rest of a body is dropped at the same minimum rate as a body that is read.
    begin_request(c);
}

size_t unsent_reply(const connection* c) { return c->loc.io.data_len() + c->constant_left; }

bool connection_has_pending_work(const connection* c) {
    // A pipelined request already in the buffer, or a page that can run without waiting.
    if (may_parse_next(c) && !c->head_scanned) return true;
    const stream& loc = c->loc;
    // A suspended page waits for its wake-up.
    if ((loc.flags & FLAG_ALWAYS_READY) == 0 || (loc.flags & (FLAG_WAIT_INPUT | FLAG_SUSPEND)) != 0) return false;
    if ((loc.flags & FLAG_R) != 0 && local_has_room(c)) return true;
    return (loc.flags & FLAG_W) != 0 && c->rem.content_len > 0 && c->rem.io.data_len() > 0;
}

connection::Phase connection_phase(const connection* c) {
    if (c->handshaking) return connection::PHASE_HANDSHAKE;
    if ((c->rem.flags & FLAG_HEADERS_PARSED) != 0 || reply_started(c) || c->discard > 0) return connection::PHASE_BUSY;
    return c->rem.io.data_len() > 0 ? connection::PHASE_HEAD : connection::PHASE_IDLE;
}

bool replies_backed_up(const connection* c) {
    // Only a pipelined request waiting behind earlier replies asks the system.
    if (c->rem.chan.sock == -1 || c->rem.io.data_len() == 0 || (c->rem.flags & FLAG_HEADERS_PARSED) != 0) return false;
    // The system holds no more than was written (with TLS's handshake and record headers): a
    // connection that has not written the mark yet, as most have not, is not asked.
    if (c->sent_in_all + kTlsAllowance < kUnsentLowWater) return false;
    int unsent = 0;
    return ::ioctl(c->rem.chan.sock, SIOCOUTQNSD, &unsent) == 0 && unsent >= static_cast<int>(kUnsentLowWater);
}

bool receiving_body(const connection* c) {
    if ((c->rem.flags & FLAG_CLOSED) != 0) return false;
    if (c->discard > 0 && (c->rem.flags & FLAG_HEADERS_PARSED) == 0) return true;
    return (c->rem.flags & FLAG_HEADERS_PARSED) != 0 && c->rem.content_len > 0 && c->rem.io.total < c->rem.content_len;
}

bool remote_wants_read(const connection* c) {
    const io_buffer& io = c->rem.io;
    if (c->memory_wait) return false;
    // The whole body is in: the next request waits until this one is answered.
    if ((c->rem.flags & FLAG_HEADERS_PARSED) != 0 && c->rem.content_len > 0 && io.total >= c->rem.content_len)
        return false;
    // A reply the client does not take: nothing more is read until it does, so a client that
    // pipelines requests and never reads cannot make the server read, parse and answer them.
    if (unsent_reply(c) > 0 && (c->loc.flags & FLAG_SUSPEND) == 0 && !receiving_body(c)) return false;
    return (c->rem.flags & FLAG_CLOSED) == 0 && (io.space_len() > 0 || io.tail > 0 || io.size < remote_capacity(c));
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

// A connection's turn: bytes moved between client and reply, the end of a request, keep-alive, the access log.

#include "webui/httpd/connection.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "webui/httpd/ssi.h"

namespace httpd {

namespace {

// What TLS adds to the bytes a connection writes, at most: its handshake flights (a certificate
// chain) and record headers.
constexpr uint64_t kTlsAllowance = 32 * 1024;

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

// A page not yet called has room to come.
bool local_has_room(const connection* c) {
    return c->loc.io.space_len() > 0 || (c->loc.cls == &io_embedded && c->loc.io.size == 0);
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

}  // namespace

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
        // A page that the request has just been given runs at once, without waiting a turn.
        if (read_request_head(c)) local_ready = true;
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

void end_connection(connection* c) noexcept {
    try {
        free_connection(c);
    } catch (const std::bad_alloc&) {
        end_out_of_memory(c);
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

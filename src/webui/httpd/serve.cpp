// The serve loop: accepting and checking clients, handing them to workers, and each worker's
// pass over the connections that have events, work to go on with or a time limit that ran out
// (an idle crowd costs nothing); and the client-side channels (plain socket and TLS).
#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "webui/httpd/defs.h"

namespace httpd {

namespace {

long socket_read(stream* s, void* buf, size_t len) { return ::recv(s->chan.sock, buf, len, 0); }

long socket_write(stream* s, const void* buf, size_t len) { return ::send(s->chan.sock, buf, len, MSG_NOSIGNAL); }

void socket_close(stream* s) {
    unwatch_stream(s);
    if (s->chan.sock != -1) ::close(s->chan.sock);
    s->chan.sock = -1;
}

// Gives back what admission counted for a connection: its TLS handshake, and its place.
void uncount(shttpd_ctx* ctx, bool handshake, bool place) {
    if (place) --ctx->total_connections;
    if (handshake) --ctx->handshakes;
}

void handshake_over(connection* c) {
    if (c == nullptr || !c->handshaking) return;
    c->handshaking = false;
    uncount(c->ctx, true, false);
}

// The connection's TLS state, made when its first bytes come; false when it cannot be.
bool start_tls(stream* s) {
    connection* c = s->conn;
    SSL* ssl = SSL_new(c->ctx->ssl_ctx);
    if (ssl == nullptr || SSL_set_fd(ssl, s->chan.sock) != 1) {
        log_error(2, nullptr, "connection %llu: no TLS state: %s", static_cast<unsigned long long>(c->id),
                  std::strerror(errno));
        if (ssl != nullptr) SSL_free(ssl);
        ERR_clear_error();
        return false;
    }
    SSL_set_ex_data(ssl, 0, c);
    s->chan.ssl = ssl;
    return true;
}

// A resumed TLS session brings the owner's proof bound to its lineage, while that stands; beyond
// the cap it takes a place now or is refused. False when it ends.
bool resumed(connection* c) {
    const std::optional<std::string> proof = standing_proof(c->ctx, lineage_of(c));
    if (c->probation && !settle_probation(c, proof.has_value())) return false;
    if (proof) owner_proven(c, *proof);
    return true;
}

void ssl_handshake(stream* s) {
    connection* c = s->conn;
    if (s->chan.ssl == nullptr && !start_tls(s)) {
        s->flags |= FLAG_CLOSED;
        return;
    }
    ERR_clear_error();
    SSL* ssl = s->chan.ssl;
    const int n = SSL_accept(ssl);
    const int err = n == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl, n);
    // A resumed session counts once the client has shown it holds the session's secret: by the
    // binder of its ClientHello under TLS 1.3, by its finish under TLS 1.2 (a ticket seen on the
    // wire and sent again proves nothing). It cost no signature, and waited for no turn.
    const bool going_on = err == SSL_ERROR_NONE || err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE;
    if (going_on && !c->resumption_checked && SSL_session_reused(ssl) == 1 &&
        (n == 1 || SSL_version(ssl) >= TLS1_3_VERSION)) {
        c->resumption_checked = true;
        if (!resumed(c)) {
            s->flags |= FLAG_CLOSED;
            return;
        }
    }
    if (n == 1) {
        s->flags |= FLAG_SSL_ACCEPTED;
        // The client's flight after the server's.
        milestone(c);
        handshake_over(c);
        return;
    }
    if (err == SSL_ERROR_WANT_X509_LOOKUP) return;  // its costly step waits for its turn
    if (err == SSL_ERROR_WANT_READ)
        c->tls_starved = true;
    else if (err != SSL_ERROR_WANT_WRITE)
        s->flags |= FLAG_CLOSED;
}

long ssl_result(stream* s, int n) {
    if (n > 0) return n;
    const int err = SSL_get_error(s->chan.ssl, n);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        // What SSL holds is part of a record: no work until the socket brings the rest.
        if (err == SSL_ERROR_WANT_READ) s->conn->tls_starved = true;
        errno = EAGAIN;
        return -1;
    }
    if (err == SSL_ERROR_ZERO_RETURN) return 0;
    errno = EIO;
    return -1;
}

long ssl_read(stream* s, void* buf, size_t len) {
    if ((s->flags & FLAG_SSL_ACCEPTED) == 0) {
        ssl_handshake(s);
        if ((s->flags & FLAG_SSL_ACCEPTED) == 0) {
            errno = (s->flags & FLAG_CLOSED) != 0 ? EIO : EAGAIN;
            return -1;
        }
    }
    ERR_clear_error();
    const long first = ssl_result(s, SSL_read(s->chan.ssl, buf, static_cast<int>(std::min<size_t>(len, INT32_MAX))));
    if (first <= 0) return first;
    // The whole records read ahead with it are taken in the same turn: a client that sends its
    // request in many small records costs one turn for them, not one each. What stops the run
    // (part of a record, an alert) is met again by the next read.
    size_t got = static_cast<size_t>(first);
    while (got < len && SSL_has_pending(s->chan.ssl) == 1) {
        ERR_clear_error();
        const long more = ssl_result(s, SSL_read(s->chan.ssl, static_cast<char*>(buf) + got,
                                                 static_cast<int>(std::min<size_t>(len - got, INT32_MAX))));
        if (more <= 0) break;
        got += static_cast<size_t>(more);
    }
    return static_cast<long>(got);
}

long ssl_write(stream* s, const void* buf, size_t len) {
    if ((s->flags & FLAG_SSL_ACCEPTED) == 0) {
        errno = EAGAIN;
        return -1;
    }
    ERR_clear_error();
    return ssl_result(s, SSL_write(s->chan.ssl, buf, static_cast<int>(std::min<size_t>(len, INT32_MAX))));
}

void ssl_close(stream* s) {
    unwatch_stream(s);
    // The client is told that nothing more comes (a close without it reads as a cut reply, and
    // its session could not be resumed); the socket does not wait for its answer.
    if (s->chan.ssl != nullptr && (s->flags & FLAG_SSL_ACCEPTED) != 0) {
        ERR_clear_error();
        SSL_shutdown(s->chan.ssl);
        ERR_clear_error();
    }
    if (s->chan.sock != -1) ::close(s->chan.sock);
    s->chan.sock = -1;
    if (s->chan.ssl != nullptr) SSL_free(s->chan.ssl);
    s->chan.ssl = nullptr;
}

bool ssl_pending(const connection* c) {
    // Read ahead, whole records not yet opened wait in the library too: the socket no longer
    // reports them. Once SSL has asked for more, what it holds is short of a record.
    return c->rem.cls == &io_ssl && c->rem.chan.ssl != nullptr && !c->tls_starved &&
           SSL_has_pending(c->rem.chan.ssl) == 1;
}

// The descriptor's events as the connection now needs them; none means it is not watched at
// all, so that a hung-up peer cannot wake the loop while nothing can be done about it.
void set_watch(worker* w, connection::watch& wt, int fd, uint32_t events) {
    if (wt.fd != -1 && wt.fd != fd) {
        ::epoll_ctl(w->epfd, EPOLL_CTL_DEL, wt.fd, nullptr);
        wt.fd = -1;
        wt.events = 0;
    }
    if (fd == -1) return;
    if (events == 0) {
        if (wt.fd != -1) ::epoll_ctl(w->epfd, EPOLL_CTL_DEL, fd, nullptr);
        wt.fd = -1;
        wt.events = 0;
        return;
    }
    if (wt.fd == fd && wt.events == events) return;
    epoll_event ev{};
    ev.events = events;
    ev.data.ptr = &wt;
    if (::epoll_ctl(w->epfd, wt.fd == -1 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &ev) == 0) {
        wt.fd = fd;
        wt.events = events;
    }
}

void sync_watches(worker* w, connection* c) {
    uint32_t remote = 0;
    if (c->turn.waiting) {
        // Nothing is read before its turn; only a client that leaves is heard of.
        set_watch(w, c->rem_watch, c->rem.chan.sock, EPOLLRDHUP);
        return;
    }
    if (remote_wants_read(c)) remote |= EPOLLIN;
    if ((unsent_reply(c) > 0 && (c->loc.flags & FLAG_SUSPEND) == 0) || !c->interim.empty() || replies_backed_up(c))
        remote |= EPOLLOUT;
    // A client that hangs up while its suspended request waits ends the request and its pending work.
    if (remote == 0 && c->pending != nullptr && (c->loc.flags & FLAG_SUSPEND) != 0) remote = EPOLLRDHUP;
    set_watch(w, c->rem_watch, c->rem.chan.sock, remote);
    uint32_t local = 0;
    int local_fd = -1;
    if (c->loc.cls == &io_cgi && c->loc.chan.sock != -1) {
        local_fd = c->loc.chan.sock;
        if ((c->loc.flags & FLAG_R) != 0 && c->loc.io.space_len() > 0) local |= EPOLLIN;
        if ((c->loc.flags & FLAG_W) != 0 && c->rem.content_len > 0 && c->rem.io.data_len() > 0) local |= EPOLLOUT;
    }
    set_watch(w, c->loc_watch, local_fd, local);
}

std::list<connection*>* phase_list(worker* w, connection::Phase phase) {
    switch (phase) {
        case connection::PHASE_HANDSHAKE:
            return &w->handshakes;
        case connection::PHASE_IDLE:
            return &w->idle;
        case connection::PHASE_HEAD:
            return &w->heads;
        case connection::PHASE_BUSY:
            return &w->busy;
        default:
            return nullptr;
    }
}

// The connection's place in its list, which is kept by time limit.
void place_by_deadline(connection* c) {
    auto* list = phase_list(c->owner, c->phase);
    if (list == nullptr) return;
    // Most limits are the latest of their list, some the earliest (a newcomer's beside a crowd
    // held for long): the walk goes from both ends at once and stops at the nearer. Before `front`
    // every other limit is at most this one, from `back` on every other is later.
    const int64_t deadline = c->deadline_ms;
    auto front = list->begin();
    auto back = list->end();
    auto at = back;
    while (front != back) {
        const auto before = std::prev(back);
        if (*before != c && (*before)->deadline_ms <= deadline) break;
        back = at = before;
        if (front == back) break;
        if (*front != c && (*front)->deadline_ms > deadline) {
            at = front;
            break;
        }
        ++front;
    }
    if (at != c->phase_pos) list->splice(at, *list, c->phase_pos);
}

// The connection as the arbiter sees it now: kept alive between requests, silent (a TLS handshake
// short of its ClientHello too), holding a head not yet whole (by its last byte, over TLS as over a
// plain socket, on a new connection as on a kept-alive one), a handshake begun, or shown something,
// each since its last byte or milestone; shielded while its reply is in flight, its body comes at
// its rate or it is being worked on.
void sync_claim(worker* w, connection* c) {
    const limits& l = c->ctx->limits;
    claim::Standing standing = claim::SHOWN;
    int64_t since = c->milestone_ms;
    if (c->phase == connection::PHASE_IDLE && c->requests > 0) {
        standing = claim::IDLE;
        since = c->phase_ms;
    } else if (c->phase == connection::PHASE_HEAD) {
        // What came of a head proves nothing until it is whole: it has done nothing since its
        // last byte.
        standing = claim::SILENT;
        since = c->heard_ms;
    } else if (!c->shown) {
        standing = claim::SILENT;
        since = c->born_ms;
    } else if (c->handshaking) {
        // Its whole ClientHello is in: what it has begun keeps its place, by the time it came.
        standing = claim::BEGUN;
    } else if (c->phase == connection::PHASE_IDLE) {
        // Done with the handshake and nothing asked yet: silent since its last milestone.
        standing = claim::SILENT;
    }
    int64_t shielded_until = 0;
    if (c->phase == connection::PHASE_BUSY) {
        if (receiving_body(c))
            shielded_until = c->body_renewed ? c->body_ms + l.body_window_ms : 0;
        else if (c->reply_waiting)
            shielded_until = c->reply_renewed ? c->reply_ms + l.reply_window_ms : 0;
        else
            shielded_until = claim::kWorkedOn;
    }
    w->arb.update(&c->place, standing, since, shielded_until);
}

// Moves the connection to the list of the phase it is in now (a new phase starts its time
// limit) and to its place there by its time limit.
void refile(worker* w, connection* c) {
    const connection::Phase phase = connection_phase(c);
    if (phase != c->phase) {
        auto* to = phase_list(w, phase);
        // Moved from list to list, the connection's entry needs no memory: only a connection
        // joining the worker allocates one (and nothing changes when it cannot).
        if (auto* from = phase_list(w, c->phase))
            to->splice(to->end(), *from, c->phase_pos);
        else
            c->phase_pos = to->insert(to->end(), c);
        c->phase = phase;
        c->phase_ms = w->now_ms;
        c->deadline_ms = INT64_MAX;
    }
    note_progress(c);
    sync_claim(w, c);
    const int64_t deadline = deadline_of(c);
    if (deadline == c->deadline_ms) return;
    c->deadline_ms = deadline;
    place_by_deadline(c);
}

// Decrypted bytes waiting inside TLS count only while the connection reads: otherwise a blocked
// reply would have the loop come back to it without end.
bool has_pending_work(const connection* c) {
    return connection_has_pending_work(c) || (ssl_pending(c) && remote_wants_read(c));
}

// Milliseconds until the worker has something to do without any event. Handshakes waiting for
// their turn are work: every pass runs one at least.
int64_t worker_wait_ms(const worker* w, int64_t now) {
    int64_t wait = INT64_MAX;
    if (!w->pending.empty() || w->arb.turns_waiting()) return 0;
    for (const auto* list : {&w->handshakes, &w->idle, &w->heads, &w->busy})
        if (!list->empty()) wait = std::min(wait, std::max<int64_t>(0, list->front()->deadline_ms - now));
    return wait;
}

void read_control(worker* w) {
    int32_t cmd = 0;
    while (::read(w->ctl[0], &cmd, sizeof cmd) == sizeof cmd) {
        if (cmd == 0) {
            int32_t msg[2];
            peer_info peer;
            if (::read(w->ctl[0], msg, sizeof msg) != sizeof msg ||
                ::read(w->ctl[0], &peer, sizeof peer) != sizeof peer)
                break;
            add_socket(w, msg[0], (msg[1] & 1) != 0, (msg[1] & 2) != 0, &peer);
        } else if (cmd == 1) {
            uint64_t id = 0;
            if (::read(w->ctl[0], &id, sizeof id) != sizeof id) break;
            const auto found = w->by_id.find(id);
            if (found != w->by_id.end()) {
                // Out of memory the wake-up is lost, and the request waits for its time limit.
                w->pending.push_back(found->second);
                found->second->loc.flags &= ~FLAG_SUSPEND;
            }
        } else {
            log_error(1, nullptr, "ctx %p: ctl cmd %d", static_cast<void*>(w->ctx), cmd);
        }
    }
}

void flush_graveyard(worker* w) {
    while (connection* c = w->graveyard) {
        w->graveyard = c->next_dead;
        delete c;
    }
}

// The client's IPv4 address for the access list; false for a native IPv6 peer.
bool ipv4_of(const sockaddr_storage& sa, uint32_t* address) {
    if (sa.ss_family == AF_INET) {
        *address = ntohl(reinterpret_cast<const sockaddr_in&>(sa).sin_addr.s_addr);
        return true;
    }
    if (sa.ss_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(sa).sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&a)) {
            std::memcpy(address, &a.s6_addr[12], 4);
            *address = ntohl(*address);
            return true;
        }
        if (IN6_IS_ADDR_LOOPBACK(&a)) {
            *address = INADDR_LOOPBACK;
            return true;
        }
    }
    return false;
}

void set_listeners_watched(shttpd_ctx* ctx, bool on) {
    if (ctx->listeners_watched == on) return;
    ctx->listeners_watched = on;
    for (const listener& l : ctx->listeners) {
        if (on)
            watch_listener(ctx, l.sock);
        else
            unwatch_listener(ctx, l.sock);
    }
}

// Out of descriptors (or memory): the pending client stays in the backlog, and the listener is
// not watched for a while, instead of waking the loop at once again and again.
void pause_accepting(shttpd_ctx* ctx, int error) {
    if (ctx->accept_backoff_ms == 0)
        log_error(2, nullptr, "ctx %p: cannot accept: %s", static_cast<void*>(ctx), std::strerror(error));
    ctx->accept_backoff_ms = ctx->accept_backoff_ms == 0 ? 50 : std::min(ctx->accept_backoff_ms * 2, 500);
    ctx->accept_paused_until = monotonic_ms() + ctx->accept_backoff_ms;
    set_listeners_watched(ctx, false);
}

// Out of descriptors: the limit may have been lowered under the running server, and the cap
// follows it from now on, keeping its reserve (files, a password check) free again.
void refresh_descriptor_limit(shttpd_ctx* ctx) {
    rlimit rl{};
    if (::getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
        ctx->fd_limit = static_cast<size_t>(rl.rlim_cur);
}

// Connections that give way at once when descriptors run out.
constexpr size_t kDropsOnExhaustion = 8;

// As nginx does when descriptors run out, the connections that have waited longest for a request
// give theirs up to newcomers, rather than every newcomer waiting in the backlog: the arbiter's
// stillest anonymous ones (idle, silent or holding an unfinished head, by their last byte); the
// owner's never. False when none could.
bool drop_oldest_idle(worker* w) {
    size_t dropped = 0;
    for (; dropped < kDropsOnExhaustion; ++dropped) {
        claim* still = w->arb.descriptor_for();
        if (still == nullptr) break;
        connection* c = connection_of(still);
        try {
            free_connection(c);
        } catch (const std::bad_alloc&) {
            end_out_of_memory(c);
        }
    }
    return dropped > 0;
}

// Hand-overs to worker threads that may be on their way beyond the cap.
constexpr size_t kHandOverSlack = 32;
// Clients taken from a listener's backlog in one pass at most: a quarter of the backlog.
constexpr size_t kAcceptsPerPass = 256;
// Events a worker's pass takes at most.
constexpr int kEventsPerPass = 4 * static_cast<int>(kAcceptsPerPass);

void accept_clients(shttpd_ctx* ctx, listener& l) {
    worker* inloop = nullptr;
    for (worker* w : ctx->workers)
        if (!w->threaded) {
            inloop = w;
            break;
        }
    bool threads = false;
    for (worker* w : ctx->workers) threads = threads || w->threaded;
    size_t cap = connection_cap(ctx);
    size_t drops = 0;
    // The backlog is taken until it is empty, so that a newcomer never waits behind a full one
    // while the loop could take it; a flood is taken a pass's share at a time, so that the work of
    // the connections held runs between the shares (the listener is reported again at once).
    for (size_t taken = 0; taken < kAcceptsPerPass;) {
        // The client's address and port come with the accept, and the socket options from the
        // listener: a new connection costs no further calls.
        peer_info peer;
        peer.len = sizeof peer.sa;
        peer.local_port = l.port;
        sockaddr_storage& sa = peer.sa;
        const int sock = ::accept4(l.sock, reinterpret_cast<sockaddr*>(&sa), &peer.len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (sock == -1) {
            const int error = errno;
            if ((error == EMFILE || error == ENFILE) && inloop != nullptr && drops < kAcceptsPerPass) {
                refresh_descriptor_limit(ctx);
                cap = connection_cap(ctx);
                if (drop_oldest_idle(inloop)) {
                    drops += kDropsOnExhaustion;
                    continue;
                }
            }
            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) pause_accepting(ctx, error);
            // A client gone before it was taken, or a signal: the next may be there.
            if (error == ECONNABORTED || error == EINTR) continue;
            return;
        }
        ++taken;
        ctx->accept_backoff_ms = 0;
        if (!ctx->acl.empty()) {
            uint32_t address = 0;
            // The rules speak IPv4 only: a native IPv6 peer cannot be vouched for.
            if (!ipv4_of(sa, &address) || !acl_allows(ctx, address)) {
                log_error(2, nullptr, "%s is not allowed to connect", remote_address_text(sa).c_str());
                ::close(sock);
                continue;
            }
        }
        // Those beyond the cap hold no place.
        const bool full = ctx->total_connections - ctx->probationers >= cap;
        if (!threads) {
            if (inloop == nullptr) {
                log_error(2, nullptr, "ctx %p: discarding socket %d, too busy", static_cast<void*>(ctx), sock);
                ::close(sock);
                continue;
            }
            add_socket(inloop, sock, l.ssl, full, &peer);
            continue;
        }
        if (ctx->total_connections >= cap + kHandOverSlack + ctx->limits.probation_places) {
            log_error(2, nullptr, "ctx %p: discarding socket %d, too busy", static_cast<void*>(ctx), sock);
            ::close(sock);
            continue;
        }
        worker* target = nullptr;
        for (worker* w : ctx->workers)
            if (w->threaded && (target == nullptr || w->num_conns < target->num_conns)) target = w;
        ++ctx->total_connections;  // counted at once so that the cap holds across threads
        // At the cap, the worker makes room among its own connections before it takes this one.
        const int32_t msg[3] = {0, sock, (l.ssl ? 1 : 0) | (full ? 2 : 0)};
        char packed[sizeof msg + sizeof peer];
        std::memcpy(packed, msg, sizeof msg);
        std::memcpy(packed + sizeof msg, &peer, sizeof peer);
        if (::write(target->ctl[1], packed, sizeof packed) != sizeof packed) {
            --ctx->total_connections;
            ::close(sock);
        }
    }
}

}  // namespace

const channel_class io_socket = {"socket", socket_read, socket_write, socket_close};
const channel_class io_ssl = {"ssl", ssl_read, ssl_write, ssl_close};

// The client hello callback: a whole ClientHello is a milestone, and from now on what the client
// has begun keeps its place. Whether its handshake needs the costly step is known only after the
// hello is read (a resumed session needs none): the turn is asked for by certificate_wanted.
int client_hello_arrived(SSL* ssl, int*, void*) {
    auto* c = static_cast<connection*>(SSL_get_ex_data(ssl, 0));
    if (c != nullptr && !c->hello_in) {
        c->hello_in = true;
        milestone(c);
    }
    return SSL_CLIENT_HELLO_SUCCESS;
}

int certificate_wanted(SSL* ssl, void*) {
    auto* c = static_cast<connection*>(SSL_get_ex_data(ssl, 0));
    if (c == nullptr || c->hello_granted) return 1;
    // Nothing may be thrown through the library: out of memory this handshake fails, and its
    // connection ends.
    try {
        // Beyond the cap and not the owner's: a place, or refused before any signature.
        if (c->probation && !settle_probation(c, false)) return 0;
        if (!c->turn.waiting) {
            c->turn.arrival = c->id;
            c->owner->arb.wait_turn(&c->turn, c->network_key);
        }
    } catch (const std::bad_alloc&) {
        log_error(2, nullptr, "out of memory: connection %llu ends", static_cast<unsigned long long>(c->id));
        return 0;
    }
    return -1;
}

int ticket_made(SSL* ssl, void*) {
    auto* c = static_cast<connection*>(SSL_get_ex_data(ssl, 0));
    if (c == nullptr) return 1;
    const uint64_t lineage = lineage_of(c);
    // A ticket without its lineage only proves nothing later: it is issued all the same.
    SSL_SESSION_set1_ticket_appdata(SSL_get_session(ssl), &lineage, sizeof lineage);
    return 1;
}

namespace {

void run_connection(worker* w, connection* c);

// The connections taken in but not yet looked at are asked whether their first bytes are in: a
// request waiting unread ranks as one just shown, anything else (a TLS handshake too) as silent.
// False when there were none.
bool settle_fresh(worker* w) {
    bool any = false;
    for (connection* c : w->fresh) {
        if (!c->place.fresh) continue;
        any = true;
        c->place.fresh = false;
        char byte;
        if (!c->tls && ::recv(c->rem.chan.sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0)
            w->arb.update(&c->place, claim::SHOWN, w->now_ms, 0);
    }
    return any;
}

}  // namespace

void add_socket(worker* w, int sock, bool is_ssl, bool make_room_first, const peer_info* accepted) {
    shttpd_ctx* ctx = w->ctx;
    const int level = option_is_true(ctx->options[OPT_INETD]) ? 1 : 2;
    const bool counted = w->threaded;  // the accepting thread counted it already
    const auto lose = [&](int s) {
        if (counted) --ctx->total_connections;
        ::close(s);
    };
    // A socket that was not accepted here (inetd's) is asked what accept would have told.
    peer_info asked;
    if (accepted == nullptr) {
        asked.len = sizeof asked.sa;
        sockaddr_storage local{};
        socklen_t local_len = sizeof local;
        if (::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK) != 0 ||
            ::getpeername(sock, reinterpret_cast<sockaddr*>(&asked.sa), &asked.len) != 0) {
            log_error(level, nullptr, "add_socket: %s", std::strerror(errno));
            lose(sock);
            return;
        }
        if (::getsockname(sock, reinterpret_cast<sockaddr*>(&local), &local_len) == 0)
            asked.local_port = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(local).sin6_port
                                                                 : reinterpret_cast<sockaddr_in&>(local).sin_port);
        ::fcntl(sock, F_SETFD, FD_CLOEXEC);
        set_client_options(sock);
        accepted = &asked;
    }
    const sockaddr_storage& sa = accepted->sa;
    // Out of memory while the newcomer is decided on, it is refused and the server goes on; what
    // was not counted yet needs no undoing.
    std::string key, network;
    bool heard_first = false;
    bool probation = false;
    try {
        key = address_key_of(sa);
        network = arbiter::network_of(key);
        w->now_ms = monotonic_ms();
        // An address the owner proved from: its newcomer is read first in a pass, and ranks as any
        // other until it proves the owner itself (a NAT or a LAN shares an address).
        heard_first = w->arb.owner_address(key, w->now_ms);
        // At the cap the arbiter names who gives way to the newcomer, or refuses it. Whether its
        // first bytes are in is asked only then.
        if (make_room_first) {
            char byte;
            const bool spoke = ::recv(sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
            // A TLS newcomer whose ClientHello is in is decided on once that is read, beyond the
            // cap: a resumed session of the owner's takes a place as the owner's, before any other
            // rule and before any signature.
            probation = is_ssl && spoke && ctx->probationers < ctx->limits.probation_places;
            while (!probation &&
                   ctx->total_connections - ctx->probationers - (counted ? 1 : 0) >= connection_cap(ctx)) {
                claim* victim = w->arb.place_for(network, spoke, w->now_ms);
                // The owner's go last: not while any taken in and not yet looked at may be silent.
                if ((victim == nullptr || victim->owner) && settle_fresh(w)) continue;
                if (victim == nullptr) {
                    log_error(2, nullptr, "ctx %p: discarding socket %d, too busy %s", static_cast<void*>(ctx), sock,
                              remote_address_text(sa).c_str());
                    lose(sock);
                    return;
                }
                connection* gone = connection_of(victim);
                try {
                    free_connection(gone);
                } catch (const std::bad_alloc&) {
                    end_out_of_memory(gone);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        log_error(2, nullptr, "out of memory: socket %d refused", sock);
        lose(sock);
        return;
    }
    if (!counted) ++ctx->total_connections;
    if (is_ssl) ++ctx->handshakes;
    if (probation) ++ctx->probationers;
    // Counted from here on: a failure below gives the counts back as an ended connection does.
    const auto give_up = [&] {
        uncount(ctx, is_ssl, true);
        if (probation) --ctx->probationers;
        ::close(sock);
    };
    auto* c = new (std::nothrow) connection;
    if (c == nullptr) {
        log_error(level, nullptr, "add_socket: calloc: %s", std::strerror(ENOMEM));
        give_up();
        return;
    }
    c->rem.conn = c;
    c->loc.conn = c;
    c->ctx = ctx;
    c->owner = w;
    c->sa = sa;
    c->salen = accepted->len;
    c->birth = current_time;
    c->tls = is_ssl;
    c->address_key = std::move(key);  // moved: nothing to allocate
    c->network_key = std::move(network);
    c->place.who = c;
    c->turn.who = c;
    c->heard_first = heard_first;
    c->handshaking = is_ssl;
    c->probation = probation;
    c->loc_port = accepted->local_port;
    c->rem.cls = &io_socket;
    c->rem.chan.sock = sock;
    c->rem.flags = FLAG_R | FLAG_W;
    // The handshake's first step waits for the client's first message and its turn in a pass; its
    // state is made only then (start_tls), so a client gone before costs none.
    if (is_ssl) c->rem.cls = &io_ssl;
    // The clock was read as the newcomer was decided on; its worker reads it again as it joins.
    c->born_ms = w->now_ms;
    // Silent from its birth: its place is found at the young end of its list, not after a walk
    // over all of it.
    c->place.since_ms = c->born_ms;
    // Not silent until looked at: a request may wait in its socket already.
    c->place.fresh = true;
    // Its place with the arbiter and in its worker take memory: without it, the newcomer is
    // refused and its counts given back.
    try {
        record_allocation();
        // Beyond the cap it holds no place until it takes one.
        if (!probation) w->arb.join(&c->place, c->network_key);
        try {
            attach_connection(w, c);
        } catch (...) {
            w->arb.leave(&c->place);
            throw;
        }
    } catch (const std::bad_alloc&) {
        log_error(2, nullptr, "out of memory: socket %d refused", sock);
        delete c;
        give_up();
        return;
    }
    // Beyond the cap it is decided on at once, its ClientHello being in: a flood of such newcomers
    // never piles up there, and a resumed session of the owner's takes its place in this turn.
    if (probation) {
        // Whatever ends in its turn is freed once the turn is over, as in a pass.
        const bool in_pass = w->in_pass;
        w->in_pass = true;
        c->revents |= READY_REMOTE;
        run_connection(w, c);
        w->in_pass = in_pass;
        if (!in_pass) flush_graveyard(w);
        return;
    }
    // Fresh until the first pass that has polled it is over; out of memory, silent at once.
    try {
        w->fresh.push_back(c);
        c->fresh_mark = w->pass_mark;
    } catch (const std::bad_alloc&) {
        c->place.fresh = false;
    }
}

bool set_client_options(int sock) {
    // A reply goes out in several writes; the last one must not wait for the client's delayed
    // acknowledgement.
    int on = 1;
    // Writable is reported only once the unsent bytes fall below the mark, so that waiting for a
    // client to take its replies costs no turns of the loop.
    int low_water = static_cast<int>(kUnsentLowWater);
    return ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 &&
           ::setsockopt(sock, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &low_water, sizeof low_water) == 0;
}

void attach_connection(worker* w, connection* c) {
    w->now_ms = monotonic_ms();
    c->id = ++w->next_id;
    c->born_ms = c->progress_ms = c->heard_ms = w->now_ms;
    // What takes memory comes first, each step undone when a later one finds none: the caller then
    // drops the connection as if it had never come.
    c->conn_pos = w->connections.insert(w->connections.end(), c);
    try {
        record_allocation();
        w->by_id.emplace(c->id, c);
        try {
            refile(w, c);
        } catch (...) {
            w->by_id.erase(c->id);
            throw;
        }
    } catch (...) {
        w->connections.erase(c->conn_pos);
        throw;
    }
    ++w->num_conns;
    c->rem_watch.conn = c;
    c->loc_watch.conn = c;
    c->loc_watch.local = true;
    sync_watches(w, c);
}

void retire_connection(connection* c) {
    worker* w = c->owner;
    set_watch(w, c->rem_watch, -1, 0);
    set_watch(w, c->loc_watch, -1, 0);
    if (auto* list = phase_list(w, c->phase)) list->erase(c->phase_pos);
    w->arb.leave(&c->place);
    w->arb.leave_turn(&c->turn);
    c->phase = connection::PHASE_NONE;
    w->connections.erase(c->conn_pos);
    w->by_id.erase(c->id);
    --w->num_conns;
    uncount(c->ctx, c->handshaking, true);
    if (c->probation) --c->ctx->probationers;
    c->probation = false;
    c->handshaking = false;
    c->dead = true;
    std::erase(w->pending, c);
    std::erase(w->fresh, c);
    if (c->memory_wait) w->memory_waiters.erase(c->memory_pos);
    c->memory_wait = false;
    // Events of this pass may still name it.
    if (w->in_pass) {
        c->next_dead = w->graveyard;
        w->graveyard = c;
    } else {
        delete c;
    }
}

void unwatch_stream(stream* s) {
    connection* c = s->conn;
    if (c == nullptr || c->owner == nullptr) return;
    set_watch(c->owner, s == &c->rem ? c->rem_watch : c->loc_watch, -1, 0);
}

void watch_listener(shttpd_ctx* ctx, int sock) {
    if (ctx->epfd == -1 || !ctx->listeners_watched) return;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = sock;
    ::epoll_ctl(ctx->epfd, EPOLL_CTL_ADD, sock, &ev);
}

void unwatch_listener(shttpd_ctx* ctx, int sock) {
    if (ctx->epfd != -1) ::epoll_ctl(ctx->epfd, EPOLL_CTL_DEL, sock, nullptr);
}

size_t connection_cap(const shttpd_ctx* ctx) {
    if (ctx->fd_limit == 0) return ctx->limits.max_connections;
    // The server's own descriptors: listeners, each worker's control pair and poll set, the
    // context's poll set, standard streams and logs.
    const size_t own = ctx->listeners.size() + 3 * ctx->workers.size() + 8;
    const size_t kept = own + ctx->limits.fd_reserve;
    const size_t room = ctx->fd_limit > kept ? ctx->fd_limit - kept : 1;
    return std::min(ctx->limits.max_connections, room);
}

void wake_memory_waiters(worker* w) {
    if (w->memory_waiters.empty()) return;
    const shttpd_ctx* ctx = w->ctx;
    const size_t held = ctx->held_bodies.load();
    size_t room = ctx->limits.max_held_bodies - std::min(held, ctx->limits.max_held_bodies);
    while (!w->memory_waiters.empty()) {
        connection* c = w->memory_waiters.front();
        if (c->memory_need > room) break;
        room -= c->memory_need;
        w->memory_waiters.pop_front();
        c->memory_wait = false;
        // Watched again: out of memory below, its socket's next event brings it back.
        sync_watches(w, c);
        c->revents |= READY_REMOTE;
        try {
            w->pending.push_back(c);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
}

connection* memory_victim(connection* asking) {
    claim* victim = asking->owner->arb.memory_for(&asking->place, asking->owner->now_ms);
    return victim == nullptr ? asking : connection_of(victim);
}

void owner_proven(connection* c, std::string_view proof) {
    worker* w = c->owner;
    // Only this connection proved the owner: others of its address prove nothing by it.
    try {
        w->arb.owner_proven(c->address_key, w->now_ms);
    } catch (const std::bad_alloc&) {
        // The address is not remembered: its next connections are only not read first.
    }
    w->arb.make_owner(&c->place);
    // Its TLS session lineage carries the proof to the browser's next handshakes.
    if (!proof.empty() && c->rem.cls == &io_ssl && c->rem.chan.ssl != nullptr) bind_proof(c->ctx, lineage_of(c), proof);
}

bool settle_probation(connection* c, bool owner) {
    worker* w = c->owner;
    shttpd_ctx* ctx = c->ctx;
    try {
        // Itself among those beyond the cap: a place is free when the others hold fewer than the cap.
        while (ctx->total_connections - ctx->probationers >= connection_cap(ctx)) {
            claim* victim =
                owner ? w->arb.place_for_owner(w->now_ms) : w->arb.place_for(c->network_key, true, w->now_ms);
            if ((victim == nullptr || (victim->owner && !owner)) && settle_fresh(w)) continue;
            if (victim == nullptr) return false;
            connection* gone = connection_of(victim);
            try {
                free_connection(gone);
            } catch (const std::bad_alloc&) {
                end_out_of_memory(gone);
            }
        }
        w->arb.join(&c->place, c->network_key);
    } catch (const std::bad_alloc&) {
        return false;
    }
    c->probation = false;
    --ctx->probationers;
    return true;
}

std::string address_key_of(const sockaddr_storage& sa) {
    if (sa.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(sa).sin_addr;
        return std::string(reinterpret_cast<const char*>(&a), 4);
    }
    if (sa.ss_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(sa).sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&a)) return std::string(reinterpret_cast<const char*>(&a.s6_addr[12]), 4);
        // One host is given a /64 of its own: the whole of it counts as one client.
        return std::string(reinterpret_cast<const char*>(&a.s6_addr[0]), 8);
    }
    return {};
}

namespace {

// One connection's turn in a pass, with the events it had.
void run_connection(worker* w, connection* c) {
    const uint32_t ready = c->revents;
    c->revents = 0;
    w->visits.fetch_add(1, std::memory_order_relaxed);
    // A client gone while nothing is read from it (its replies wait): nothing more can be sent
    // either, and the report would come again on every turn.
    if ((ready & READY_HANGUP) != 0 && !remote_wants_read(c)) stream_close(&c->rem);
    // A client gone (or reset) before its handshake began ends without one: nothing it sent can
    // be answered, and a flood of such connections costs no TLS state.
    if ((ready & READY_HANGUP) != 0 && c->handshaking && c->rem.chan.ssl == nullptr) stream_close(&c->rem);
    const bool remote_ready = (ready & READY_REMOTE) != 0 || (ssl_pending(c) && remote_wants_read(c));
    const bool local_ready =
        ((c->loc.flags & FLAG_ALWAYS_READY) != 0 && (c->loc.flags & (FLAG_WAIT_INPUT | FLAG_SUSPEND)) == 0) ||
        (c->loc.cls == &io_cgi && (ready & READY_LOCAL) != 0);
    try {
        process_connection(c, remote_ready, local_ready);
    } catch (const std::bad_alloc&) {
        end_out_of_memory(c);
    }
    if (c->dead) return;
    c->place.fresh = false;
    refile(w, c);
    sync_watches(w, c);
    if (!has_pending_work(c)) return;
    // Out of memory where it is kept for the next pass, it ends as one that ran out.
    try {
        w->pending.push_back(c);
    } catch (const std::bad_alloc&) {
        end_out_of_memory(c);
    }
}

// The costly steps of the handshakes waiting for their turn, in the arbiter's order, for as long
// as the pass's slice lasts (one at least).
void run_turns(worker* w, int64_t established_us) {
    const int64_t slice = arbiter::handshake_slice_us(established_us);
    int64_t spent = 0;
    while (spent < slice) {
        turn_ticket* t = w->arb.next_turn();
        if (t == nullptr) break;
        auto* next = static_cast<connection*>(const_cast<void*>(t->who));
        next->hello_granted = true;
        ++w->ctx->handshake_turns;
        const int64_t start = monotonic_us();
        next->revents |= READY_REMOTE;
        run_connection(w, next);
        spent += monotonic_us() - start;
    }
}

}  // namespace

void worker_pass(worker* w, int milliseconds) {
    w->now_ms = monotonic_ms();
    const int64_t wait = std::min<int64_t>(milliseconds, worker_wait_ms(w, w->now_ms));
    // Room for the events of all a pass may accept, several each (its first bytes, its hang-up):
    // else newcomers pile up faster than their events are heard.
    epoll_event events[kEventsPerPass];
    const int n = ::epoll_wait(w->epfd, events, kEventsPerPass, static_cast<int>(wait));
    if (n < 0 && errno != EINTR) return;
    w->now_ms = monotonic_ms();
    w->in_pass = true;
    const uint64_t mark = ++w->pass_mark;
    w->run.clear();
    const auto add = [w, mark](connection* c, uint32_t ready) {
        if (c->dead) return;
        c->revents |= ready;
        // The socket brought something: what SSL holds may make a record now.
        if ((ready & READY_REMOTE) != 0) c->tls_starved = false;
        if (c->mark == mark) return;
        c->mark = mark;
        record_allocation();
        w->run.push_back(c);
    };
    std::vector<connection*> pending;
    try {
        // New clients first: making room for them may end connections that have events here.
        for (int i = 0; i < n; ++i)
            if (events[i].data.ptr == nullptr) read_control(w);
        for (int i = 0; i < n; ++i) {
            auto* wt = static_cast<connection::watch*>(events[i].data.ptr);
            if (wt == nullptr) continue;
            uint32_t ready = 0;
            if (wt->local)
                ready = READY_LOCAL;
            else if ((events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP)) != 0)
                ready =
                    READY_REMOTE | ((events[i].events & (EPOLLHUP | EPOLLERR | EPOLLRDHUP)) != 0 ? READY_HANGUP : 0);
            add(wt->conn, ready);
        }
        pending.swap(w->pending);
        for (connection* c : pending) add(c, 0);
        // Connections whose time limit has run out; each list is ordered by its limit.
        for (auto* list : {&w->handshakes, &w->idle, &w->heads, &w->busy})
            for (connection* c : *list) {
                if (c->deadline_ms > w->now_ms) break;
                add(c, 0);
            }
    } catch (const std::bad_alloc&) {
        // The pass goes on with the connections it has: the others' events are reported again,
        // their time limits are still over, and what could go on without waiting still can.
        log_error(2, nullptr, "out of memory: connections wait for the next pass");
        if (w->pending.empty()) w->pending.swap(pending);
    }
    // New connections of an address the owner proved from are read first; they rank as any other.
    std::stable_partition(w->run.begin(), w->run.end(), [](const connection* c) { return c->heard_first && !c->shown; });
    // Everything but the costly handshake steps, which cost far more: the work of established
    // connections is timed, and handshakes get as much of the pass after it.
    int64_t established_us = 0;
    for (size_t i = 0; i < w->run.size(); ++i) {
        connection* c = w->run[i];
        if (c->dead) continue;
        // A handshake out of time ends without another costly step.
        if (c->handshaking && c->deadline_ms <= w->now_ms) {
            try {
                free_connection(c);
            } catch (const std::bad_alloc&) {
                end_out_of_memory(c);
            }
            continue;
        }
        if (c->turn.waiting) {
            // A client gone before its turn costs nothing more.
            if ((c->revents & READY_HANGUP) != 0) {
                try {
                    free_connection(c);
                } catch (const std::bad_alloc&) {
                    end_out_of_memory(c);
                }
            }
            c->revents = 0;
            continue;
        }
        const bool timed = !c->handshaking;
        const int64_t start = timed ? monotonic_us() : 0;
        run_connection(w, c);
        if (timed) established_us += monotonic_us() - start;
    }
    try {
        run_turns(w, established_us);
    } catch (const std::bad_alloc&) {
        // The handshakes not yet granted keep their turns.
        log_error(2, nullptr, "out of memory: connections wait for the next pass");
    }
    // What this pass's connections gave back of the request memory goes to the heads waiting for it.
    wake_memory_waiters(w);
    // Those polled by this pass without an event have not spoken: silent from now on.
    std::erase_if(w->fresh, [mark](connection* c) {
        if (c->fresh_mark < mark) c->place.fresh = false;
        return !c->place.fresh;
    });
    w->in_pass = false;
    flush_graveyard(w);
}

int64_t monotonic_us() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t monotonic_ms() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

namespace {

// What a crowd leaves when it falls this far below its peak goes back to the system.
constexpr size_t kGiveBackBytes = 8 << 20;
constexpr size_t kGiveBackConnections = 256;
constexpr int64_t kKeptBeyondUseMs = 5000;

}  // namespace

void give_back_memory(shttpd_ctx* ctx) {
    const size_t bytes = buffer_bytes.load(std::memory_order_relaxed);
    const size_t conns = ctx->total_connections.load(std::memory_order_relaxed);
    ctx->buffers_peak = std::max(ctx->buffers_peak, bytes);
    ctx->connections_peak = std::max(ctx->connections_peak, conns);
    const int64_t now = monotonic_ms();
    // More mappings kept for buffers than buffers in use for a while: those that used them have
    // gone too.
    if (buffer_memory::kept_bytes.load() <= bytes)
        ctx->kept_beyond_use_ms = 0;
    else if (ctx->kept_beyond_use_ms == 0)
        ctx->kept_beyond_use_ms = now;
    if (now - ctx->memory_given_back_ms < 1000) return;
    const bool crowd_gone =
        ctx->buffers_peak - bytes >= kGiveBackBytes || ctx->connections_peak - conns >= kGiveBackConnections;
    if (!crowd_gone && (ctx->kept_beyond_use_ms == 0 || now - ctx->kept_beyond_use_ms < kKeptBeyondUseMs)) return;
    ctx->kept_beyond_use_ms = 0;
    buffer_memory::give_back_kept();
    // The pages of the small buffers, of the connections' records and of their TLS states, which
    // the allocator would otherwise keep.
    if (crowd_gone) ::malloc_trim(0);
    ctx->memory_given_back_ms = now;
    ctx->buffers_peak = bytes;
    ctx->connections_peak = conns;
}

}  // namespace httpd

using namespace httpd;

void shttpd_serve(shttpd_ctx* ctx, int milliseconds) {
    refresh_clock();
    int64_t now = monotonic_ms();
    if (!ctx->listeners_watched && now >= ctx->accept_paused_until) set_listeners_watched(ctx, true);
    int64_t wait = milliseconds;
    if (!ctx->listeners_watched) wait = std::min(wait, ctx->accept_paused_until - now);
    for (worker* w : ctx->workers)
        if (!w->threaded) wait = std::min(wait, worker_wait_ms(w, now));
    epoll_event events[64];
    const int n = ::epoll_wait(ctx->epfd, events, 64, static_cast<int>(std::max<int64_t>(wait, 0)));
    // What the wait brought is answered with the time it arrived, not the time the wait began.
    refresh_clock();
    for (listener& l : ctx->listeners) {
        bool reported = false;
        for (int i = 0; i < n && !reported; ++i) reported = events[i].data.fd == l.sock;
        if (reported && ctx->listeners_watched) accept_clients(ctx, l);
    }
    // set_threads may change the list while pages run; it keeps one worker in the loop at most.
    worker* inloop = nullptr;
    for (worker* w : ctx->workers)
        if (!w->threaded && inloop == nullptr) inloop = w;
    if (inloop != nullptr) worker_pass(inloop, 0);
    give_back_memory(ctx);
}

namespace {

// Command 1 with the connection's id, to the worker that reads the other end of fd.
bool send_wakeup(int fd, uint64_t id) {
    const int32_t cmd = 1;
    char msg[sizeof cmd + sizeof id];
    std::memcpy(msg, &cmd, sizeof cmd);
    std::memcpy(msg + sizeof cmd, &id, sizeof id);
    return ::send(fd, msg, sizeof msg, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof msg);
}

}  // namespace

void shttpd_owner_proven(shttpd_request* arg, std::string_view proof) {
    if (arg == nullptr || arg->conn == nullptr) return;
    try {
        owner_proven(static_cast<connection*>(arg->conn), proof);
    } catch (const std::bad_alloc&) {
        // The proof is not carried to the browser's next handshakes; this connection ranks as the owner's.
    }
}

void shttpd_set_proof_check(shttpd_ctx* ctx, shttpd_proof_check_t check, void* data) {
    std::lock_guard<std::mutex> lock(ctx->proofs.lock);
    ctx->proofs.check = check;
    ctx->proofs.check_data = data;
}

shttpd_waker::shttpd_waker(const shttpd_request* arg) {
    const auto* c = static_cast<const connection*>(arg->conn);
    id_ = c->id;
    fd_ = ::fcntl(c->owner->ctl[1], F_DUPFD_CLOEXEC, 0);
}

shttpd_waker::~shttpd_waker() {
    if (fd_ != -1) ::close(fd_);
}

void shttpd_waker::wake() const {
    // The worker takes the connection only while it still holds it; a lost wake-up (no descriptor,
    // a full channel) leaves the request to its time limit.
    if (fd_ == -1 || !send_wakeup(fd_, id_)) log_error(2, nullptr, "shttpd_waker: %s", std::strerror(errno));
}

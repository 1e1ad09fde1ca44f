// Accepting clients and their places: listeners, the access list, the cap, descriptors, the arbiter's claims.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "webui/httpd/connection.h"

namespace httpd {

namespace {

// Hand-overs to worker threads that may be on their way beyond the cap.
constexpr size_t kHandOverSlack = 32;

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

// When descriptors run out, the connections that have waited longest for a request give theirs up
// to newcomers, rather than every newcomer waiting in the backlog: the arbiter's stillest anonymous
// ones (silent or holding an unfinished head by their last byte, kept alive once idle for their
// minimum); the owner's never. False when none could: newcomers wait in the backlog.
bool drop_oldest_idle(worker* w) {
    const int64_t now = monotonic_ms();
    size_t dropped = 0;
    for (; dropped < kDropsOnExhaustion; ++dropped) {
        claim* still = w->arb.descriptor_for(now, w->ctx->limits.kept_alive_yield_ms);
        if (still == nullptr) break;
        end_connection(connection_of(still));
    }
    return dropped > 0;
}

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

// Gives back what admission counted for a connection: its TLS handshake, and its place.
void uncount(shttpd_ctx* ctx, bool handshake, bool place) {
    if (place) --ctx->total_connections;
    if (handshake) --ctx->handshakes;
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
    if (inloop != nullptr) admit_line(inloop);
    // The backlog is taken until it is empty, so that a newcomer never waits behind a full one
    // while the loop could take it; a flood is taken a pass's share at a time, so that the work of
    // the connections held runs between the shares (the listener is reported again at once).
    for (size_t taken = 0; taken < kAcceptsPerPass;) {
        // At the cap with the line full, newcomers wait in the backlog in the order they came, as
        // at any server's cap: the listeners are not polled until there is room.
        if (!accepting_at_cap(ctx)) {
            ctx->held_at_cap = true;
            set_listeners_watched(ctx, false);
            return;
        }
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
        // Those beyond the cap hold no place; a newcomer never passes those waiting in line.
        const bool full =
            ctx->total_connections - ctx->probationers >= cap || (inloop != nullptr && line_waiting(inloop));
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
    bool spoke_at_cap = false;
    try {
        key = address_key_of(sa);
        network = arbiter::network_of(key);
        w->now_ms = monotonic_ms();
        // An address the owner proved from: its newcomer is read first in a pass, and ranks as any
        // other until it proves the owner itself (a NAT or a LAN shares an address).
        heard_first = w->arb.owner_address(key, w->now_ms);
        // At the cap the arbiter names who gives way to the newcomer; with none, it waits in line
        // behind those there before it. Whether its first bytes are in is asked only then.
        if (make_room_first) {
            char byte;
            const bool spoke = ::recv(sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
            // A TLS newcomer that has spoken is decided on once its ClientHello is read, in line:
            // a resumed session of the owner's takes a place as the owner's once it has finished,
            // before any other rule and before any signature; any other waits its turn for a place.
            probation = (is_ssl && spoke) || line_waiting(w);
            while (!probation &&
                   ctx->total_connections - ctx->probationers - (counted ? 1 : 0) >= connection_cap(ctx)) {
                claim* victim = w->arb.place_for(network, spoke, w->now_ms, ctx->limits.kept_alive_yield_ms);
                // The owner's go last: not while any taken in and not yet looked at may be silent.
                if ((victim == nullptr || victim->owner) && settle_fresh(w)) continue;
                if (victim == nullptr) {
                    probation = true;
                    break;
                }
                end_connection(connection_of(victim));
            }
            // Only a worker handed more than its line holds (threads share the cap) refuses.
            if (probation && ctx->probationers >= line_capacity(ctx)) {
                log_error(2, nullptr, "ctx %p: discarding socket %d, too busy %s", static_cast<void*>(ctx), sock,
                          remote_address_text(sa).c_str());
                lose(sock);
                return;
            }
            spoke_at_cap = spoke;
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
    if (probation) {
        try {
            // A network whose handshakes ended begun of late waits behind the others.
            c->behind = w->arb.abandoned_lately(c->network_key, w->now_ms);
            auto& line = c->behind ? w->line_behind : w->line;
            c->line_pos = line.insert(line.end(), c);
        } catch (const std::bad_alloc&) {
            end_connection(c);
            return;
        }
        // Not read until it has a place: a plain request waits as in a backlog, its head looked at
        // only for the owner's session cookie.
        if (!is_ssl) {
            sync_watches(w, c);
            if (!spoke_at_cap) return;
        }
    }
    // In line, a newcomer that has spoken is looked at at once: an owner's resumed TLS session or
    // plain head with its session's cookie goes on in this turn, and any other TLS one has its
    // hello parsed once, where it waits.
    if (probation && spoke_at_cap) {
        // Whatever ends in its turn is freed once the turn is over, as in a pass.
        const bool in_pass = w->in_pass;
        w->in_pass = true;
        if (is_ssl) {
            c->revents |= READY_REMOTE;
            run_connection(w, c);
        } else {
            look_at_line_head(w, c);
        }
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

size_t connection_cap(const shttpd_ctx* ctx) {
    if (ctx->fd_limit == 0) return ctx->limits.max_connections;
    // The server's own descriptors: listeners, each worker's control pair and poll set, the
    // context's poll set, standard streams and logs.
    const size_t own = ctx->listeners.size() + 3 * ctx->workers.size() + 8;
    const size_t kept = own + ctx->limits.fd_reserve;
    const size_t room = ctx->fd_limit > kept ? ctx->fd_limit - kept : 1;
    return std::min(ctx->limits.max_connections, room);
}

size_t line_capacity(const shttpd_ctx* ctx) {
    if (ctx->fd_limit == 0) return ctx->limits.probation_places;
    // The line holds descriptors too: beyond the places, half the reserve at most.
    const size_t own = ctx->listeners.size() + 3 * ctx->workers.size() + 8;
    const size_t kept = own + ctx->limits.fd_reserve / 2;
    const size_t room = ctx->fd_limit > kept ? ctx->fd_limit - kept : 0;
    const size_t cap = connection_cap(ctx);
    return std::min(ctx->limits.probation_places, room > cap ? room - cap : 0);
}

bool accepting_at_cap(const shttpd_ctx* ctx) {
    // Worker threads decide on a newcomer after it is handed over (counted, not yet in a line):
    // places and lines are counted together, so that none is handed more than its line holds.
    if (std::ranges::any_of(ctx->workers, [](const worker* w) { return w->threaded; }))
        return ctx->total_connections < connection_cap(ctx) + line_capacity(ctx);
    return ctx->probationers < line_capacity(ctx) || ctx->total_connections - ctx->probationers < connection_cap(ctx);
}

bool line_waiting(const worker* w) { return !w->line.empty() || !w->line_behind.empty(); }

void leave_line(connection* c) {
    if (!c->probation) return;
    (c->behind ? c->owner->line_behind : c->owner->line).erase(c->line_pos);
    c->probation = false;
    c->waiting_place = false;
    --c->ctx->probationers;
}

// The one in line takes a place: a handshake whose hello is whole goes on to its turn, and a plain
// request is read from now on.
void take_place(worker* w, connection* c) {
    w->arb.join(&c->place, c->network_key);
    const bool waited = c->waiting_place;
    leave_line(c);
    if (waited && !c->turn.waiting) {
        c->turn.arrival = c->id;
        w->arb.wait_turn(&c->turn, c->network_key);
    }
    refile(w, c);
    sync_watches(w, c);
}

namespace {

// One in line whose hello (or plain request) is in may take the place of an anonymous handshake
// held past its bound, at a bounded rate (one waiting behind at a share of it): the place turns
// over to the line rather than waiting out the held one's time limit. nullptr when none may give
// way.
claim* yielding_handshake(worker* w, const connection* c) {
    const limits& l = w->ctx->limits;
    if (!c->waiting_place) {
        char byte;
        if (c->tls || ::recv(c->rem.chan.sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) return nullptr;
    }
    // One holding a place, taken in and not yet looked at, may have sent nothing: once the pass has
    // looked at it, it goes before any handshake begun. One beyond the cap has no place to give.
    if (std::ranges::any_of(w->fresh, [](const connection* f) { return f->place.fresh && !f->probation; }))
        return nullptr;
    claim* held = w->arb.held_begun_before(w->now_ms - l.held_hello_yield_ms);
    // One still waiting for its turn has had no answer yet: it is not held.
    if (held == nullptr || !connection_of(held)->flight_sent) return nullptr;
    return w->arb.turnover_allowed(w->now_ms, l.turnovers_per_second, c->behind) ? held : nullptr;
}

// What the one that would give way is doing counts from a moment since `c` came. One silent since
// it was taken in came before `c` when it was taken in before it, within the same tick of the
// clock too: it has nothing on the way.
bool since_it_came(const claim* victim, const connection* c) {
    if (victim->standing == claim::IDLE) return false;
    const connection* v = connection_of(victim);
    if (!v->shown && v->phase != connection::PHASE_HEAD) return v->id > c->id;
    return victim->since_ms >= c->born_ms;
}

}  // namespace

void admit_line(worker* w) {
    shttpd_ctx* ctx = w->ctx;
    try {
        for (std::list<connection*>* line : {&w->line, &w->line_behind}) {
            for (auto it = line->begin(); it != line->end();) {
                connection* c = *it++;
                if (ctx->total_connections - ctx->probationers < connection_cap(ctx)) {
                    take_place(w, c);
                    continue;
                }
                // At the cap, only one whose request or hello is in may take the place of a still one.
                if (!c->waiting_place && c->tls) continue;
                // Those taken in and not yet looked at are passed over (their hellos may be in), and
                // the owner's still ones and kept-alive browsers that asked of late stay: the line
                // waits for them instead, as it would in a backlog (a browser's next request would
                // wait behind the line). So does one silent only since this one came (a handshake
                // just finished, its request on the way); one kept alive past its minimum idle time
                // has no request on the way, however long this one waited.
                claim* victim = w->arb.place_for(c->network_key, c->waiting_place, w->now_ms,
                                                 ctx->limits.kept_alive_yield_ms, c->born_ms);
                if (victim == nullptr || victim->owner || since_it_came(victim, c)) victim = yielding_handshake(w, c);
                if (victim == nullptr) return;
                end_connection(connection_of(victim));
                // Whatever ended may have taken the next one of the line with it.
                it = line->begin();
            }
        }
    } catch (const std::bad_alloc&) {
        // Those left wait on: the next pass tries again.
    }
}

namespace {

// What of a head in line is looked at for the owner's cookie: a browser's head with its cookies.
constexpr size_t kLineHeadBytes = 8192;

}  // namespace

void look_at_line_head(worker* w, connection* c) {
    if (!c->probation || c->tls || c->line_head_looked_at) return;
    // Past what is looked at without an end, only how much has come is asked; whether it is whole
    // is asked once its bytes stop (settle_long_line_head).
    if (c->line_head_seen >= kLineHeadBytes) {
        int queued = 0;
        if (::ioctl(c->rem.chan.sock, FIONREAD, &queued) == 0 && static_cast<size_t>(queued) > c->line_head_seen) {
            c->line_head_seen = static_cast<size_t>(queued);
            c->heard_ms = w->now_ms;
            refile(w, c);
        }
        return;
    }
    // Peeked, not read: the request stays in the socket, as in a backlog, until it has a place.
    char head[kLineHeadBytes];
    const ssize_t got = ::recv(c->rem.chan.sock, head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
    if (got <= 0) return;
    const auto len = static_cast<size_t>(got);
    // New bytes keep its place in line, for a while (timers: deadline_of).
    if (len > c->line_head_seen) c->heard_ms = w->now_ms;
    // A head ends with a line: until one comes among the new bytes it is not read again, so that a
    // head dripping in costs a copy for each piece, not a parse.
    const size_t seen = std::min(c->line_head_seen, len);
    c->line_head_seen = len;
    const long block =
        len < sizeof head && std::memchr(head + seen, '\n', len - seen) == nullptr ? 0 : header_block_length(head, len);
    // A head not yet whole proves nothing: it waits for the rest as anyone's. Nor is one known to
    // be whole that fills what is looked at: a crowd's would keep their places as whole ones.
    if (block == 0) {
        refile(w, c);
        return;
    }
    c->line_head_looked_at = true;
    refile(w, c);
    sync_watches(w, c);
    if (block <= 0) return;
    const auto* eol = static_cast<const char*>(std::memchr(head, '\n', static_cast<size_t>(block)));
    const size_t lines_at = static_cast<size_t>(eol + 1 - head);
    request_headers parsed;
    // A head the server would refuse when read (a line malformed, a name twice) ranks as nothing.
    if (!parse_known_headers(eol + 1, static_cast<size_t>(block) - lines_at, &parsed) || parsed.repeated ||
        !parsed.cookie.present())
        return;
    // A cookie is a bearer proof over plain HTTP: it ranks as far as a resumed TLS session of the
    // same web session does, and only while that session lives. Without a place it waits in line.
    try {
        const std::optional<std::string> proof = proof_in_cookies(c->ctx, parsed.cookie.view());
        if (!proof || !settle_probation(c, true)) return;
        owner_proven(c, *proof);
    } catch (const std::bad_alloc&) {
        return;
    }
    c->revents |= READY_REMOTE;
    run_connection(w, c);
}

void settle_long_line_head(worker* w, connection* c) {
    if (!c->probation || c->tls || c->line_head_looked_at || c->line_head_seen < kLineHeadBytes) return;
    // Once, when its bytes have stopped: the whole of what came, up to the longest head taken, into
    // room kept for it (a crowd of such heads would otherwise take and give back as much each time).
    const size_t limit = c->ctx->limits.max_request_head;
    static thread_local std::vector<char> room;
    try {
        if (room.size() < limit) room.resize(limit);
    } catch (const std::bad_alloc&) {
        return;
    }
    const ssize_t got = ::recv(c->rem.chan.sock, room.data(), limit, MSG_PEEK | MSG_DONTWAIT);
    // Not whole: it ends at its limit, as a short one does (one with no end within the longest head
    // taken would be refused when read).
    if (got <= 0 || header_block_length(room.data(), static_cast<size_t>(got)) == 0) return;
    c->line_head_looked_at = true;
    refile(w, c);
    sync_watches(w, c);
}

bool settle_probation(connection* c, bool owner) {
    worker* w = c->owner;
    shttpd_ctx* ctx = c->ctx;
    try {
        // Itself among those beyond the cap: a place is free when the others hold fewer than the cap.
        while (ctx->total_connections - ctx->probationers >= connection_cap(ctx)) {
            claim* victim =
                owner ? w->arb.place_for_owner(w->now_ms)
                      : w->arb.place_for(c->network_key, true, w->now_ms, ctx->limits.kept_alive_yield_ms, c->born_ms);
            if ((victim == nullptr || (victim->owner && !owner)) && settle_fresh(w)) continue;
            if (victim == nullptr) return false;
            end_connection(connection_of(victim));
        }
        w->arb.join(&c->place, c->network_key);
    } catch (const std::bad_alloc&) {
        return false;
    }
    leave_line(c);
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

}  // namespace httpd

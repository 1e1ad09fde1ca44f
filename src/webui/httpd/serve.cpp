// The serve pass: the event loop over listeners and workers, each worker's pass, its watches and wake-ups.

#include <fcntl.h>
#include <malloc.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "webui/httpd/connection.h"

namespace httpd {

namespace {

// Events a worker's pass takes at most: room for the events of all a pass may accept, several
// each (its first bytes, its hang-up).
constexpr int kEventsPerPass = 4 * static_cast<int>(kAcceptsPerPass);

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

// Decrypted bytes waiting inside TLS count only while the connection reads: otherwise a blocked
// reply would have the loop come back to it without end.
bool has_pending_work(const connection* c) {
    return connection_has_pending_work(c) || (ssl_pending(c) && remote_wants_read(c));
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
        // Its flight goes out now: from here it waits for the client (and is held, past its bound,
        // counting from this).
        milestone(next);
        ++w->ctx->handshake_turns;
        const int64_t start = monotonic_us();
        next->revents |= READY_REMOTE;
        run_connection(w, next);
        spent += monotonic_us() - start;
    }
}

// How often the listeners' hold at the cap is looked at again.
constexpr int64_t kHeldAtCapRecheckMs = 50;

// What a crowd leaves when it falls this far below its peak goes back to the system.
constexpr size_t kGiveBackBytes = 8 << 20;
constexpr size_t kGiveBackConnections = 256;
constexpr int64_t kKeptBeyondUseMs = 5000;

// Command 1 with the connection's id, to the worker that reads the other end of fd.
bool send_wakeup(int fd, uint64_t id) {
    const int32_t cmd = 1;
    char msg[sizeof cmd + sizeof id];
    std::memcpy(msg, &cmd, sizeof cmd);
    std::memcpy(msg + sizeof cmd, &id, sizeof id);
    return ::send(fd, msg, sizeof msg, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof msg);
}

}  // namespace

void sync_watches(worker* w, connection* c) {
    uint32_t remote = 0;
    if (c->turn.waiting || c->waiting_place || (c->probation && !c->tls)) {
        // Nothing is read before its turn or its place; only a client that leaves is heard of, and
        // a plain one's new bytes until its head has been looked at for the owner's cookie: by
        // their edge, as what it sent stays in the socket.
        uint32_t events = EPOLLRDHUP;
        if (c->probation && !c->tls && !c->line_head_looked_at) events |= EPOLLIN | EPOLLET;
        set_watch(w, c->rem_watch, c->rem.chan.sock, events);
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

void flush_graveyard(worker* w) {
    while (connection* c = w->graveyard) {
        w->graveyard = c->next_dead;
        delete c;
    }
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
    // Answered and never finished: its network's next newcomers wait behind others' (out of memory,
    // unmarked). One that gave up waiting for an answer is not marked.
    if (c->handshaking && c->flight_sent && !c->place.owner) {
        try {
            w->arb.handshake_abandoned(c->network_key, w->now_ms);
        } catch (const std::bad_alloc&) {
        }
    }
    leave_line(c);
    uncount(c->ctx, c->handshaking, true);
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
    std::stable_partition(w->run.begin(), w->run.end(),
                          [](const connection* c) { return c->heard_first && !c->shown; });
    // Everything but the costly handshake steps, which cost far more: the work of established
    // connections is timed, and handshakes get as much of the pass after it.
    int64_t established_us = 0;
    for (size_t i = 0; i < w->run.size(); ++i) {
        connection* c = w->run[i];
        if (c->dead) continue;
        // A handshake out of time ends without another costly step. One in line is read first:
        // its hello may have come while the server was busy, and what counts is when it came.
        if (c->handshaking && c->deadline_ms <= w->now_ms) {
            if (c->probation && !c->waiting_place && (c->revents & READY_REMOTE) != 0) {
                run_connection(w, c);
                if (c->dead || c->deadline_ms > w->now_ms) continue;
            }
            end_connection(c);
            continue;
        }
        if (c->turn.waiting || c->waiting_place) {
            // A client gone before its turn (or its place) costs nothing more.
            if ((c->revents & READY_HANGUP) != 0) end_connection(c);
            c->revents = 0;
            continue;
        }
        // Plain, in line: its new bytes are only looked at, for the owner's cookie.
        if (c->probation && !c->tls && (c->revents & READY_HANGUP) == 0) {
            const bool heard = (c->revents & READY_REMOTE) != 0;
            c->revents = 0;
            if (heard) look_at_line_head(w, c);
            if (!c->dead && c->deadline_ms <= w->now_ms) settle_long_line_head(w, c);
            if (c->dead || !c->probation || c->deadline_ms > w->now_ms) continue;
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
    // What this pass's connections gave back of the request memory goes to the heads waiting for it,
    // and the places they gave back to those waiting in line.
    wake_memory_waiters(w);
    if (line_waiting(w)) admit_line(w);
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
    // Held at the cap, the listeners are polled again once the line has room.
    if (!ctx->listeners_watched && now >= ctx->accept_paused_until && (!ctx->held_at_cap || accepting_at_cap(ctx))) {
        ctx->held_at_cap = false;
        set_listeners_watched(ctx, true);
    }
    int64_t wait = milliseconds;
    if (!ctx->listeners_watched && !ctx->held_at_cap) wait = std::min(wait, ctx->accept_paused_until - now);
    // Worker threads free places without waking this loop: held at the cap, it looks again soon.
    if (ctx->held_at_cap) wait = std::min<int64_t>(wait, kHeldAtCapRecheckMs);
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

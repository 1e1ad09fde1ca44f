// Request memory: a connection's buffers and the one budget of heads and bodies, taken back by the arbiter.

#include <algorithm>
#include <cstring>
#include <new>

#include "webui/httpd/connection.h"

namespace httpd {

namespace {

// A page writes its whole reply in one call.
constexpr size_t kPageBuffer = 1024 * 1024;
constexpr size_t kFirstReadBuffer = 4096;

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

size_t beyond_first_buffer(size_t bytes) { return bytes > kFirstReadBuffer ? bytes - kFirstReadBuffer : 0; }

void wait_for_memory(connection* c, size_t need) {
    c->memory_need = need;
    if (c->memory_wait) return;
    std::list<connection*>& waiters = c->owner->memory_waiters;
    c->memory_pos = waiters.insert(waiters.end(), c);
    c->memory_wait = true;
}

}  // namespace

// A body may fill a page's buffer; besides a request without body only as many bytes of further
// pipelined requests are held as one head may take.
size_t remote_capacity(const connection* c) {
    return (c->rem.flags & FLAG_HEADERS_PARSED) != 0 && c->rem.content_len > 0 ? kBodyBuffer
                                                                               : c->ctx->limits.max_request_head;
}

void release_body_charge(connection* c) { release_charge(c, c->body_charge); }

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

}  // namespace httpd

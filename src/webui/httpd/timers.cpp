// Time limits: each phase's limit, the windows of bodies and replies, lists kept by limit, limits run out.

#include <algorithm>

#include "webui/httpd/connection.h"

namespace httpd {

namespace {

// How often the line is looked at again while a held handshake is past its bound.
constexpr int64_t kTurnoverRecheckMs = 50;

// One in line not yet whole (its hello, a plain head): it must keep coming, and be whole soon, or
// it loses its place.
int64_t line_deadline(const connection* c, const limits& l) {
    return std::min(c->born_ms + l.probation_ms, c->heard_ms + l.probation_gap_ms);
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

}  // namespace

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

// Milliseconds until the worker has something to do without any event. Handshakes waiting for
// their turn are work: every pass runs one at least.
int64_t worker_wait_ms(const worker* w, int64_t now) {
    int64_t wait = INT64_MAX;
    if (!w->pending.empty() || w->arb.turns_waiting()) return 0;
    for (const auto* list : {&w->handshakes, &w->idle, &w->heads, &w->busy})
        if (!list->empty()) wait = std::min(wait, std::max<int64_t>(0, list->front()->deadline_ms - now));
    if (!line_waiting(w)) return wait;
    const limits& l = w->ctx->limits;
    const auto by = [&](int64_t due) {
        if (due > now) wait = std::min(wait, due - now);
    };
    // With newcomers in line, the oldest held handshake's bound is work too (it may give its place);
    // past it, the line is looked at again a few times a second.
    if (const claim* held = w->arb.held_begun_before(INT64_MAX))
        wait = std::min(wait, std::max<int64_t>(kTurnoverRecheckMs, held->since_ms + l.held_hello_yield_ms - now));
    // So is the first moment the longest idle kept-alive connection may give its place to the line.
    if (const int64_t kept = w->arb.oldest_kept_ms(); kept != INT64_MAX) by(kept + l.kept_alive_yield_ms + 1);
    // And the moment the line's first has waited that long: it then no longer waits for it.
    for (const auto* line : {&w->line, &w->line_behind})
        if (!line->empty()) by(line->front()->born_ms + l.kept_alive_yield_ms + 1);
    return wait;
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
    // Plain, in line: a head not yet looked at is not whole; one looked at (whole, or longer than
    // what is looked at) waits as a request does.
    if (c->probation && !c->tls && !c->line_head_looked_at) return line_deadline(c, l);
    switch (phase) {
        case connection::PHASE_HANDSHAKE:
            // In line: one whose hello is whole waits as long as a held hello; before that, its hello
            // (and a resumed session's Finished) must keep coming, or it loses its place.
            if (c->probation && c->waiting_place) return c->heard_ms + l.held_hello_timeout_ms;
            // Resuming, its flight out: its Finished has the rest of the probation (a replayed hello
            // that never answers is held no longer, but does not come back for another flight at once).
            if (c->probation && c->flight_sent)
                return std::max(c->born_ms + l.probation_ms, c->heard_ms + l.probation_gap_ms);
            if (c->probation) return line_deadline(c, l);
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

}  // namespace httpd

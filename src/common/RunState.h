// The run state: a process-wide record that somebody (a signal or the web cancel) asked the
// running installation to stop, turned into one error by the next interruption check.
#pragma once

#include <atomic>
#include <cstdint>

// Records a stop request; the first request of a run wins. Safe inside a signal handler.
void request_interruption(int signal_number);
// Claims a pending request for a loop that aborts an outside resource; true once per request.
bool take_interruption_request();
// Raises the interruption error once when a request is pending or claimed; else returns at once.
inline void check_interruption();
// True once the interruption error has been raised.
bool is_interrupted();
// Back to running with no signal; a further request is accepted again.
void reset_interruption();
// Whether a request waits to be raised (requested or taken): a package tool call that must not be
// cut short looks without claiming it.
bool interruption_pending();
// Every request of the run so far, also those the run state ignores (a repeated Ctrl-C).
int interruption_request_count();

namespace run_state {
// State in the low 32 bits, signal number in the high 32 bits: one lock-free word, so every
// test-and-store is a single compare-and-set, also in the signal handler.
enum : std::uint32_t { RUNNING = 0, REQUESTED = 1, TAKEN = 2, RAISED = 3 };
extern std::atomic<std::uint64_t> word;
extern std::atomic<int> requests;
static_assert(std::atomic<int>::is_always_lock_free, "the request count is kept in a signal handler");
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the run state must be usable in a signal handler");

// Slow path of check_interruption: claims the raise and throws, or returns when another
// thread raised first.
void raise_pending_interruption();
}  // namespace run_state

// The polling loops call this per character or per package: a load and two comparisons.
inline void check_interruption() {
    const auto state = static_cast<std::uint32_t>(run_state::word.load(std::memory_order_acquire));
    if (state == run_state::REQUESTED || state == run_state::TAKEN) run_state::raise_pending_interruption();
}

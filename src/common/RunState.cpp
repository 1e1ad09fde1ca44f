#include "common/RunState.h"

#include "common/Log.h"
#include "common/error.h"
#include "messages/Messages.h"

namespace run_state {

std::atomic<std::uint64_t> word{0};
std::atomic<int> requests{0};

namespace {
std::uint32_t state_of(std::uint64_t w) { return static_cast<std::uint32_t>(w); }
int signal_of(std::uint64_t w) { return static_cast<int>(static_cast<std::uint32_t>(w >> 32)); }
std::uint64_t make_word(std::uint32_t state, int signal_number) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(signal_number)) << 32) | state;
}
}  // namespace

void raise_pending_interruption() {
    std::uint64_t current = word.load();
    for (;;) {
        const std::uint32_t state = state_of(current);
        if (state != REQUESTED && state != TAKEN) return;
        // The state becomes "raised" before anything is logged, so a nested check returns quietly.
        if (word.compare_exchange_weak(current, make_word(RAISED, signal_of(current)))) break;
    }
    const int signal_number = signal_of(current);

    static Messages msgs;
    {
        Log::Line line(2);
        line << "\n" << msgs.getMessage("Setwright");
        if (signal_number != 0)
            line << " process has received termination signal and stopped working (signal number " << signal_number
                 << ").";
        else
            line << " process has received termination signal and stopped working.";
    }
    throw error(2, 2, 2, 1) << msgs.getMessage("user_canceled");
}

}  // namespace run_state

void request_interruption(int signal_number) {
    // No lock, no allocation, no call that is unsafe in a signal handler.
    run_state::requests.fetch_add(1);
    std::uint64_t expected = run_state::word.load();
    while (run_state::state_of(expected) == run_state::RUNNING) {
        if (run_state::word.compare_exchange_weak(expected, run_state::make_word(run_state::REQUESTED, signal_number)))
            return;
    }
}

bool take_interruption_request() {
    std::uint64_t current = run_state::word.load();
    while (run_state::state_of(current) == run_state::REQUESTED) {
        if (run_state::word.compare_exchange_weak(
                current, run_state::make_word(run_state::TAKEN, run_state::signal_of(current))))
            return true;
    }
    return false;
}

bool is_interrupted() { return run_state::state_of(run_state::word.load()) == run_state::RAISED; }

void reset_interruption() {
    run_state::word.store(0);
    run_state::requests.store(0);
}

bool interruption_pending() {
    const std::uint32_t state = run_state::state_of(run_state::word.load());
    return state == run_state::REQUESTED || state == run_state::TAKEN;
}

int interruption_request_count() { return run_state::requests.load(); }

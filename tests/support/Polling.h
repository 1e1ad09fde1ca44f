// Waits for a state that another thread or process reaches and that gives no event to wake on:
// the state is looked at again every few milliseconds. The bound is only how long a fault may take
// to show; it is counted in work time, so a loaded machine makes the wait longer, not a failure.
#pragma once

#include <chrono>
#include <thread>

#include "WorkClock.h"

namespace polling {

// Polls the condition until it holds; false when the bound runs out first.
template <class Pred>
bool wait_until(Pred pred, std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    work_clock::Bound left(bound);
    while (!pred()) {
        if (left.spent()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace polling

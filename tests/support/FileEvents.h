// Tests that wait for another process to leave a file behind wake on the directory's changes,
// not on a clock, so that a slow machine only makes them slower.
#pragma once

#include <poll.h>
#include <sys/inotify.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

#include "WorkClock.h"
#include "common/UniqueFd.h"

namespace file_events {

// Waits until `done()` holds, asking again whenever a file in `dir` is written and closed,
// made, changed or moved in. False when it still does not hold at the bound.
inline bool wait_in(const std::string& dir, const std::function<bool()>& done,
                    std::chrono::milliseconds bound = std::chrono::seconds(60)) {
    const UniqueFd watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    // Watched before the first look, so that no change falls between the look and the wait.
    if (watch.get() < 0 ||
        ::inotify_add_watch(watch.get(), dir.c_str(), IN_CLOSE_WRITE | IN_CREATE | IN_ATTRIB | IN_MOVED_TO) < 0)
        throw std::runtime_error("cannot watch " + dir);
    // Counted in work time: a loaded machine makes the wait longer, not a failure.
    work_clock::Bound left(bound);
    while (!done()) {
        if (left.spent()) return false;
        pollfd ready{watch.get(), POLLIN, 0};
        ::poll(&ready, 1, static_cast<int>(left.slice(std::chrono::milliseconds(250)).count()));
        char events[4096];
        while (::read(watch.get(), events, sizeof events) > 0) {
        }
    }
    return true;
}

}  // namespace file_events

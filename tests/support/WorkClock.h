// A bound on a wait that follows the work, not the clock: a second counts in full while the machine
// has a core for each task that wants one, and only its share of a core when the load is above the
// cores this process may use. A bounded wait then fails on a fault, not on a busy machine.
#pragma once

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace work_clock {

// The share of a core that a runnable task gets now: 1 with room to spare, cores / load beyond.
inline double share() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int cores = 1;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) cores = std::max(1, CPU_COUNT(&set));
    double load = 0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = 0;
        std::fclose(file);
    }
    return load <= cores ? 1.0 : cores / load;
}

// Work time that a wait may spend: wall time counted at the machine's share of a core.
class Bound {
public:
    explicit Bound(std::chrono::milliseconds work) : left(work), last(std::chrono::steady_clock::now()) {}

    // Counts the time since the last call; true once the bound is spent.
    bool spent() {
        const auto now = std::chrono::steady_clock::now();
        // The load is read at most every 100 ms: the polls between cost a clock read only.
        if (now - sampled >= std::chrono::milliseconds(100)) {
            rate = share();
            sampled = now;
        }
        left -= std::chrono::duration_cast<std::chrono::microseconds>((now - last) * rate);
        last = now;
        return left.count() <= 0;
    }

    // How long a sleep between looks may last: no more than what is left of the bound at full speed.
    std::chrono::milliseconds slice(std::chrono::milliseconds most) const {
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(left) + std::chrono::milliseconds(1);
        return std::max(std::chrono::milliseconds(1), std::min(most, remaining));
    }

private:
    std::chrono::microseconds left;
    std::chrono::steady_clock::time_point last;
    std::chrono::steady_clock::time_point sampled{};
    double rate = 1.0;
};

}  // namespace work_clock

// The release of a lock that a fork without exec held across the fork, so that no other thread was
// inside it when the process was copied.
#pragma once

#include <new>

// The parent unlocks; the child cannot (a recursive lock knows the thread that took it, and the
// child's thread is another), so it gets a fresh, unlocked one in the same place.
template <class Mutex>
void release_after_fork(Mutex& mutex, bool inChild) {
    if (inChild)
        new (&mutex) Mutex();
    else
        mutex.unlock();
}

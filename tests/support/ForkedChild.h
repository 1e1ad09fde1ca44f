// A child forked from a test process that runs threads holds copies of those threads' objects but
// not the threads: the static destructors that exit() runs would join a thread that is not there
// and wait for ever (a server that cannot open its port ends with exit()). Such a child ends at its
// exit() with the status it gave, before any destructor runs.
#pragma once

#include <stdlib.h>
#include <unistd.h>

namespace forked_child {

// Called in the child before anything that may call exit(); handlers run in reverse order of
// registration, so this one comes before those of the objects made before the fork.
inline void end_at_exit_without_destructors() {
    ::on_exit([](int status, void*) { ::_exit(status); }, nullptr);
}

}  // namespace forked_child

// Whether a descriptor has something to read at once, without waiting: how the web tests look at
// the signal handler's wake descriptor.
#pragma once

#include <poll.h>

inline bool readable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1;
}

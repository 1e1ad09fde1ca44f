// A gate for a child that waits in "read _ < fifo": the test lets it go by opening the FIFO for
// writing once the child's end is open.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "Polling.h"

namespace fifo_gate {

// Opens the FIFO for writing, writes the text and closes it, which lets its reader go on. The open
// does not wait, so it fails until the reader has reached its open: a writer that came first and
// closed at once would leave a later reader blocked for ever. A reader that never comes leaves no
// writer blocked: false after a minute.
inline bool let_reader_go(const std::string& fifo, const std::string& text = std::string()) {
    int fd = -1;
    const bool opened = polling::wait_until(
        [&] { return (fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0 || errno != ENXIO; },
        std::chrono::seconds(60));
    if (!opened || fd < 0) return false;
    const bool written = text.empty() || ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

}  // namespace fifo_gate

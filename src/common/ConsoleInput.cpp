/*
 * Refills the buffer behind std::cin by polling the input together with the run's wake descriptor
 * and reading only once the input is ready, so the wait can end without input.
 */
#include "common/ConsoleInput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "common/RunState.h"

ConsoleInputBuffer::ConsoleInputBuffer(int fd) : fd(fd) {}

ConsoleInputBuffer::int_type ConsoleInputBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const int wake = interruption_wake_fd();
    for (;;) {
        // Emptied before the request is looked at: a request after this look leaves a byte that
        // ends the wait below.
        drain_interruption_wake();
        if (interruption_pending()) return traits_type::eof();
        pollfd waits[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        if (::poll(waits, wake == -1 ? 1 : 2, -1) < 0) {
            if (errno == EINTR) continue;
            return traits_type::eof();
        }
        // Only the wake descriptor fired, so the loop drains it and checks for a request again. A
        // hangup on the input sets revents too and goes on to the read, which then reports the
        // end.
        if (waits[0].revents == 0) continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return traits_type::eof();
        setg(buffer, buffer, buffer + got);
        return traits_type::to_int_type(*gptr());
    }
}

void use_console_input() {
    // Static because std::cin keeps only a pointer to the buffer after this returns.
    static ConsoleInputBuffer console(STDIN_FILENO);
    std::cin.rdbuf(&console);
}

// The installer's standard input as the console's prompts read it: through a buffer of this
// process's own, whose wait for more input also ends at a stop request. A read blocked in the
// system would not end for a Ctrl+C that came after the prompt showed but before the read began,
// nor for one that another thread caught.
#pragma once

#include <streambuf>

class ConsoleInputBuffer : public std::streambuf {
public:
    explicit ConsoleInputBuffer(int fd);

protected:
    // The end of the input, or a pending stop request: the reader then looks at which it was.
    int_type underflow() override;

private:
    int fd;
    char buffer[4096];
};

// Makes std::cin read standard input through such a buffer, for the rest of the process. Called
// before the first read; what the C library's stdin has buffered by then is not seen.
void use_console_input();

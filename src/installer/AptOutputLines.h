// apt-get's output on its way to the log, a line at a time: what an installer run has no use for on
// the console (apt's advice to autoremove what it no longer needs, its word that a download-only call
// ended) goes to the log file only; every other line, and every error, shows as apt wrote it.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

class AptOutputLines : public std::streambuf {
public:
    // Every byte also goes to copy when it is not null.
    explicit AptOutputLines(std::ostream* copy);
    // Logs a last line that has no line end.
    ~AptOutputLines() override;
    AptOutputLines(const AptOutputLines&) = delete;
    AptOutputLines& operator=(const AptOutputLines&) = delete;

    // Whether a line of apt's output (without its line end) is for the console; a block that apt
    // began on an earlier line (the packages no longer required) continues, so lines go in order.
    bool forConsole(const std::string& line);

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;

private:
    void put(const char* bytes, std::size_t count);
    void emit(const std::string& line, bool ended);

    std::ostream* copy;
    std::string partial;
    bool inAutoremoveBlock = false;
};

// Helpers of the web-server tests: a request record with a reply space of its own (for code that
// only touches the reply fields) and the log lines written meanwhile.
#pragma once

#include <string>
#include <vector>

#include "common/Log.h"
#include "webui/httpd/shttpd.h"

namespace server_test {

// Every line from the debug level up, kept in memory (the log file is never opened).
class LogCapture {
public:
    LogCapture() {
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
    }
    ~LogCapture() { Log::resetForTests(); }
    std::string text() const { return Log::pending.str(); }
    bool has(const std::string& piece) const { return text().find(piece) != std::string::npos; }
};

class ReplyBuffer {
public:
    explicit ReplyBuffer(int size = 1 << 20) : space(static_cast<size_t>(size) + 1, '\0') {
        request.out = space.data();
        request.out_len = size;
    }
    std::string written() const { return std::string(request.out, static_cast<size_t>(request.out_written)); }
    bool ended() const { return (request.flags & SHTTPD_END_OF_OUTPUT) != 0; }

    shttpd_request request{};

private:
    std::vector<char> space;
};

}  // namespace server_test

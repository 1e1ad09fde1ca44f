#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "run/StatusServer.h"

namespace {

// The client side writes `payload` (ignoring a reader that went away), then ends its sending side
// unless it stays idle; the server side reads one request.
std::string serve_one(const std::string& payload, bool endStream, int limitMs) {
    int fds[2];
    EXPECT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds));
    std::thread client([&] {
        std::size_t sent = 0;
        while (sent < payload.size()) {
            ssize_t n = ::send(fds[1], payload.data() + sent, payload.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        if (endStream) ::shutdown(fds[1], SHUT_WR);
    });
    std::string request = read_status_request(fds[0], limitMs);
    ::close(fds[0]);
    client.join();
    ::close(fds[1]);
    return request;
}

TEST(StatusServerTest, RequestIsReadToItsEndOrTheTimeLimit) {
    struct Case {
        std::string what, payload;
        bool endStream;
        std::string expected;
    } cases[] = {
        {"whole request", "<status cookie=\"c0\"/>", true, "<status cookie=\"c0\"/>"},
        {"request longer than one read", std::string(100, 'x') + "<a/>", true, std::string(100, 'x') + "<a/>"},
        {"idle client after a partial request", "<status", false, "<status"},
        {"idle client that sends nothing", "", false, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, serve_one(c.payload, c.endStream, 200)) << c.what;
}

TEST(StatusServerTest, OversizedRequestIsCutShortInsteadOfFillingMemory) {
    const std::string flood(4 * STATUS_REQUEST_LIMIT, 'x');
    const std::string request = serve_one(flood, true, 5000);
    EXPECT_GT(request.size(), STATUS_REQUEST_LIMIT);
    EXPECT_LE(request.size(), STATUS_REQUEST_LIMIT + 32);
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "common/ShmStatus.h"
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

// The server keeps the cookie it started with: a later run that rewrites (or clears) the record's
// cookie does not change who may read.
TEST(StatusServerTest, ServerCookieWinsOverTheRecordsCookie) {
    struct Case {
        std::string what, recordCookie, serverCookie, request, expected;
    } cases[] = {
        {"record cleared, server keeps its cookie", "", "start", "<status/>",
         "<error text=\"not specified secure cookie in request\" />"},
        {"record rewritten, its new cookie refused", "later", "start", "<status cookie=\"later\"/>",
         "<error text=\"secure cookie don't match\" />"},
        {"record rewritten, start-time cookie answered", "later", "start", "<status cookie=\"start\"/>", "<progress"},
        {"server without a cookie checks the record's", "later", "", "<status/>",
         "<error text=\"not specified secure cookie in request\" />"},
        {"neither has a cookie", "", "", "<status/>", "<progress"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = std::make_unique<StatusRecord>();
        std::memset(record.get(), 0, sizeof *record);
        std::strncpy(record->cookie, c.recordCookie.c_str(), sizeof record->cookie - 1);
        TiXmlDocument request;
        request.Parse(c.request.c_str());
        EXPECT_EQ(0u, answer_for_record(request, *record, true, c.serverCookie).find(c.expected));
    }
}

}  // namespace

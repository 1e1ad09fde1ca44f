// Clients that are slow, idle, many or never finish, against a real clock and real clients: the
// time limits of a request head and of idle connections, room for new clients at the cap and
// within one address's share, a loop that does not spin (nor for held-back TLS handshakes), and
// the descriptor limit of the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include "ForkedChild.h"
#include "TestServer.h"

using namespace httpd_test;
using Clock = std::chrono::steady_clock;

namespace {

void add_hello(shttpd_ctx* ctx) {
    shttpd_add_page(ctx, "/hello", hello_page, nullptr);
    shttpd_add_page(ctx, "/owner", owner_page, nullptr);
}

// Real time for these tests: the limits are short instead of the clock being moved.
TestServer* real_clock_server(std::unique_ptr<TestServer>& holder) {
    holder = std::make_unique<TestServer>(std::vector<std::string>{"-ports", "0"}, add_hello, false);
    return holder.get();
}

std::string hello(int port) {
    RawClient client(port);
    client.send("GET /hello HTTP/1.1\r\nHost: t\r\n\r\n");
    return client.read_reply(false, 5000);
}

long ms_since(Clock::time_point t) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// What the server has sent once it closed, or nullopt while the connection is open.
std::optional<std::string> closed_with(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return std::nullopt;
    std::string got;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            got.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n == 0 || errno != EAGAIN) return got;
        if (::poll(&p, 1, 1000) <= 0) return std::nullopt;
    }
}

TEST(ShttpdConnectionLimits, ARequestHeadMustCompleteInTimeHoweverOftenBytesCome) {
    std::unique_ptr<TestServer> holder;
    TestServer* server = real_clock_server(holder);
    server->ctx()->limits.head_timeout_ms = 300;
    server->ctx()->limits.idle_timeout_ms = 5000;

    RawClient slow(server->port(), "127.0.0.1");
    slow.try_send("GET /hello HTTP/1.1\r\nHost: t\r\n");
    // One byte every 50 ms would hold the connection forever if each byte renewed its time.
    std::optional<std::string> ended;
    const auto start = Clock::now();
    while (!ended && Clock::now() - start < std::chrono::seconds(10)) {
        slow.try_send("X");
        pollfd p{slow.fd(), POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) ended = closed_with(slow.fd());
    }
    ASSERT_TRUE(ended) << "the dripping client still holds its connection";
    EXPECT_EQ(status_line(*ended), "HTTP/1.1 408 Request Timeout");
    // Another client is served all along.
    EXPECT_EQ(body_of(hello(server->port())), "hello");
}

// Over TLS as over a plain socket: a head that does not end within its time limit ends with 408,
// however often its bytes come; its mirror, one that ends in time, is answered.
TEST(ShttpdConnectionLimits, ARequestHeadOverTlsMustCompleteInTimeToo) {
    TempDir dir;
    TestServer server({"-ports", "0s", "-ssl_cert", make_certificate(dir)}, add_hello, false);
    server.ctx()->limits.head_timeout_ms = 300;
    server.ctx()->limits.idle_timeout_ms = 5000;
    TlsClient slow(server.ssl_port(), "127.0.0.2");
    ASSERT_TRUE(slow.handshaken());
    ASSERT_TRUE(slow.send("GET /hello HTTP/1.1\r\nHost: t\r\n"));
    std::string reply;
    for (const auto start = Clock::now(); reply.empty() && Clock::now() - start < std::chrono::seconds(10);) {
        const bool sent = slow.send("X");
        reply = slow.read_for(sent ? 20 : 2000);
        if (!sent) break;
    }
    ASSERT_FALSE(reply.empty()) << "the dripping client still holds its connection";
    EXPECT_EQ(status_line(reply + slow.read_until("\r\n\r\n")), "HTTP/1.1 408 Request Timeout");
    TlsClient quick(server.ssl_port(), "127.0.0.3");
    ASSERT_TRUE(quick.send("GET /hello HTTP/1.1\r\n"));
    ASSERT_TRUE(quick.send("Host: t\r\n\r\n"));
    EXPECT_EQ(body_of(quick.read_until("hello")), "hello");
}

TEST(ShttpdConnectionLimits, IdleConnectionsEndAfterTheIdleLimitAndRequestsRenewIt) {
    std::unique_ptr<TestServer> holder;
    TestServer* server = real_clock_server(holder);
    const long limit = 300;
    server->ctx()->limits.idle_timeout_ms = limit;

    RawClient never(server->port(), "127.0.0.1");
    // Requests on one connection until it has lived twice the limit. The server may end it only
    // once the limit has passed since the request before: however slow this machine is, an
    // earlier end is a fault, and a later one with the connection still open shows the renewal.
    bool renewed = false;
    for (int attempt = 0; attempt < 5 && !renewed; ++attempt) {
        RawClient kept(server->port());
        const auto born = Clock::now();
        auto last_sent = born;
        bool first = true;
        while (!renewed) {
            if (!first && kept.closed_by_server(50)) {
                EXPECT_GE(ms_since(last_sent), limit - 5);  // the server counts whole milliseconds
                break;
            }
            first = false;
            const auto previous = last_sent;
            last_sent = Clock::now();
            if (!kept.try_send("GET /hello HTTP/1.1\r\nHost: t\r\n\r\n")) {
                EXPECT_GE(ms_since(previous), limit - 5);
                break;
            }
            const std::string reply = kept.read_reply(false, 5000);
            if (reply.empty()) {
                EXPECT_GE(ms_since(previous), limit - 5);
                break;
            }
            EXPECT_EQ(body_of(reply), "hello");
            renewed = ms_since(born) > 2 * limit;
        }
        if (renewed) {
            // Left alone, it ends, and not before the limit.
            EXPECT_TRUE(kept.closed_by_server(10000));
            EXPECT_GE(ms_since(last_sent), limit - 5);  // the server counts whole milliseconds
        }
    }
    EXPECT_TRUE(renewed) << "no connection outlived its limit by making requests";
    // A connection without any request just ends, without a reply.
    ASSERT_TRUE(RawClient::wait_readable(never.fd(), 10000));
    EXPECT_EQ(closed_with(never.fd()).value_or("open"), "");
}

TEST(ShttpdConnectionLimits, AtTheCapTheOldestIdleThenTheSlowestMakeRoom) {
    std::unique_ptr<TestServer> holder;
    TestServer* server = real_clock_server(holder);
    server->ctx()->limits.max_connections = 3;

    RawClient idle(server->port(), "127.0.0.1");
    ASSERT_TRUE(wait_for_connections(server->ctx(), 1));
    RawClient slow_first(server->port(), "127.0.0.1");
    slow_first.try_send("GET /hel");
    ASSERT_TRUE(wait_for_connections(server->ctx(), 2));
    RawClient slow_second(server->port(), "127.0.0.1");
    slow_second.try_send("GET /hel");
    ASSERT_TRUE(wait_for_connections(server->ctx(), 3));
    // The loop has read the slow clients' first bytes.
    ASSERT_TRUE(wait_for_turns(server, 2));

    EXPECT_EQ(body_of(hello(server->port())), "hello");
    EXPECT_EQ(closed_with(idle.fd()).value_or("open"), "");
    EXPECT_FALSE(closed_with(slow_first.fd()));
    ASSERT_TRUE(wait_for_connections(server->ctx(), 2));

    // With no idle connection left, the head that has taken longest goes.
    RawClient slow_third(server->port(), "127.0.0.1");
    slow_third.try_send("GET /hel");
    ASSERT_TRUE(wait_for_connections(server->ctx(), 3));
    // The loop has read the slow clients' first bytes.
    ASSERT_TRUE(wait_for_turns(server, 2));
    EXPECT_EQ(body_of(hello(server->port())), "hello");
    EXPECT_EQ(closed_with(slow_first.fd()).value_or("open"), "");
    EXPECT_FALSE(closed_with(slow_second.fd()));
    EXPECT_FALSE(closed_with(slow_third.fd()));
}

TEST(ShttpdConnectionLimits, ACrowdOfSlowClientsDoesNotKeepRealClientsOut) {
    std::unique_ptr<TestServer> holder;
    TestServer* server = real_clock_server(holder);
    server->ctx()->limits.max_connections = 8;
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 24; ++i) {
        crowd.push_back(std::make_unique<RawClient>(server->port(), "127.0.0.1"));
        crowd.back()->try_send("G");
    }
    for (int i = 0; i < 6; ++i) {
        for (auto& s : crowd) s->try_send("E");
        EXPECT_EQ(body_of(hello(server->port())), "hello") << i;
    }
    EXPECT_LE(server->ctx()->total_connections, 8u);
}

TEST(ShttpdConnectionLimits, AnUnfinishedHeadDoesNotSpinTheLoop) {
    std::unique_ptr<TestServer> holder;
    TestServer* server = real_clock_server(holder);
    RawClient unfinished(server->port());
    unfinished.send("G");
    ASSERT_TRUE(wait_for_connections(server->ctx(), 1));
    ASSERT_TRUE(wait_for_turns(server, 2));
    // Each turn waits up to 20 ms when nothing can be done; a spinning loop makes thousands of
    // turns in the same time. Counted over however long the (bounded) wait for a reply that
    // must not come took.
    const long before = server->passes();
    const auto start = Clock::now();
    EXPECT_FALSE(RawClient::wait_readable(unfinished.fd(), 300));
    EXPECT_LE(server->passes() - before, ms_since(start) / 10 + 10);
    unfinished.send("ET /hello HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(body_of(unfinished.read_reply()), "hello");
}

TEST(ShttpdConnectionLimits, IdleConnectionsAreNotVisitedOnEveryTurn) {
    std::unique_ptr<TestServer> holder;
    TestServer* server = real_clock_server(holder);
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 200; ++i) crowd.push_back(std::make_unique<RawClient>(server->port(), "127.0.0.1"));
    ASSERT_TRUE(wait_for_connections(server->ctx(), 200));
    httpd::worker* w = server->ctx()->workers.front();
    const uint64_t before = w->visits.load();
    RawClient active(server->port());
    for (int i = 0; i < 20; ++i) {
        active.send("GET /hello HTTP/1.1\r\nHost: t\r\n\r\n");
        EXPECT_EQ(body_of(active.read_reply()), "hello");
    }
    // A few turns per request for the active client; the 200 idle ones are not looked at.
    EXPECT_LT(w->visits.load() - before, 200u);
}

// A server in a child process of its own, with a descriptor limit of its own.
class ChildServer {
public:
    // soft and hard descriptor limits of the child; hog: the child then takes every free
    // descriptor for itself and gives them back after release_ms; lowered: the soft limit the
    // child lowers its own to, under the running server, once it holds that many connections.
    ChildServer(rlim_t soft, rlim_t hard, bool hog, int release_ms, rlim_t lowered = 0) {
        int report[2];
        EXPECT_EQ(::pipe(report), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(report[0]);
            child(report[1], soft, hard, hog, release_ms, lowered);
        }
        ::close(report[1]);
        FILE* in = ::fdopen(report[0], "r");
        long limit = 0;
        if (std::fscanf(in, "%d %ld", &port_, &limit) != 2) port_ = 0;
        soft_after_start_ = limit;
        std::fclose(in);
    }
    ~ChildServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }
    long soft_limit_after_start() const { return soft_after_start_; }
    // CPU time the child has used, in milliseconds.
    long cpu_ms() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string skip;
        for (int i = 0; i < 11; ++i) fields >> skip;
        long utime = 0, stime = 0;
        fields >> utime >> stime;
        return (utime + stime) * 1000 / ::sysconf(_SC_CLK_TCK);
    }

private:
    [[noreturn]] static void child(int report, rlim_t soft, rlim_t hard, bool hog, int release_ms, rlim_t lowered) {
        rlimit rl{soft, hard};
        if (::setrlimit(RLIMIT_NOFILE, &rl) != 0) ::_exit(2);
        // A server that cannot start ends through exit(), which must not wait on the parent's threads.
        forked_child::end_at_exit_without_destructors();
        char name[] = "child", ports[] = "-ports", zero[] = "0";
        char* argv[] = {name, ports, zero, nullptr};
        shttpd_ctx* ctx = shttpd_start(3, argv);
        add_hello(ctx);
        // The tests' kept-alive crowds are made a moment before their newcomer: they may give way
        // soon after their last request.
        ctx->limits.kept_alive_yield_ms = 300;
        sockaddr_in6 sa{};
        socklen_t len = sizeof sa;
        ::getsockname(ctx->listeners.front().sock, reinterpret_cast<sockaddr*>(&sa), &len);
        ::getrlimit(RLIMIT_NOFILE, &rl);
        const std::string line = std::to_string(ntohs(sa.sin6_port)) + " " + std::to_string(rl.rlim_cur) + "\n";
        if (::write(report, line.data(), line.size()) < 0) ::_exit(2);
        ::close(report);
        std::vector<int> held;
        if (hog)
            for (int fd; (fd = ::open("/dev/null", O_RDONLY)) != -1;) held.push_back(fd);
        const auto start = Clock::now();
        while (Clock::now() - start < std::chrono::seconds(20)) {
            if (!held.empty() && Clock::now() - start > std::chrono::milliseconds(release_ms)) {
                for (int fd : held) ::close(fd);
                held.clear();
            }
            if (lowered > 0 && ctx->total_connections >= lowered) {
                rl.rlim_cur = lowered;
                if (::setrlimit(RLIMIT_NOFILE, &rl) != 0) ::_exit(2);
                lowered = 0;
            }
            shttpd_serve(ctx, 20);
        }
        ::_exit(0);
    }

    pid_t pid_ = -1;
    int port_ = 0;
    long soft_after_start_ = 0;
};

TEST(ShttpdConnectionLimits, OutOfDescriptorsTheLoopWaitsInsteadOfSpinning) {
    ChildServer server(256, 256, true, 1500);
    ASSERT_NE(server.port(), 0);
    const long before = server.cpu_ms();
    const auto start = Clock::now();
    RawClient client(server.port());
    client.send("GET /hello HTTP/1.1\r\nHost: t\r\n\r\n");
    // Once descriptors are free again the waiting client is served.
    EXPECT_EQ(body_of(client.read_reply(false, 10000)), "hello");
    // A loop that retried the pending client at once would have used the whole wait.
    EXPECT_LT(server.cpu_ms() - before, ms_since(start) / 4);
}

TEST(ShttpdConnectionLimits, TheCapStaysBelowTheDescriptorLimitWhichIsRaisedToTheHardOne) {
    ChildServer server(128, 320, false, 0);
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(server.soft_limit_after_start(), 320);
    // More clients than the process could hold descriptors for: the oldest idle ones make room,
    // and no accept fails.
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 400; ++i) crowd.push_back(std::make_unique<RawClient>(server.port(), "127.0.0.1"));
    EXPECT_EQ(body_of(hello(server.port())), "hello");
    // Every client has been taken on or closed once a client after them is served; from then on
    // the loop rests (counted over a bounded wait for the last client, which must not be answered).
    const long before = server.cpu_ms();
    const auto start = Clock::now();
    EXPECT_FALSE(RawClient::wait_readable(crowd.back()->fd(), 500) && !closed_with(crowd.back()->fd()));
    EXPECT_LT(server.cpu_ms() - before, ms_since(start) / 4 + 20);
}

// The limit lowered under the running server below what its kept-alive connections hold: a new
// client is served, as the connections that have done nothing for the longest give way to it (a
// kept-alive one once idle for its minimum), an unfinished head by its last byte as an idle one;
// the newest stay, and the owner's, oldest of all, too.
TEST(ShttpdConnectionLimits, OutOfDescriptorsTheOldestIdleConnectionsGiveWayToANewClient) {
    ChildServer server(1024, 1024, false, 0, 302);
    ASSERT_NE(server.port(), 0);
    RawClient owner(server.port(), "127.0.0.1");
    ASSERT_TRUE(owner.try_send("GET /owner HTTP/1.1\r\nHost: t\r\n\r\n"));
    ASSERT_EQ(body_of(owner.read_reply()), "hello");
    RawClient head(server.port(), "127.0.0.1");
    ASSERT_TRUE(head.try_send("GET /hel"));
    std::vector<std::unique_ptr<RawClient>> kept;
    for (int i = 0; i < 300; ++i) {
        kept.push_back(std::make_unique<RawClient>(server.port(), "127.0.0.1"));
        ASSERT_TRUE(kept.back()->try_send("GET /hello HTTP/1.1\r\nHost: t\r\n\r\n")) << i;
        ASSERT_EQ(body_of(kept.back()->read_reply()), "hello") << i;
    }
    // Without room for its descriptor, the client would wait in the backlog until an idle
    // connection's time ran out (half a minute), far beyond the bound of its reply.
    EXPECT_EQ(body_of(hello(server.port())), "hello");
    ASSERT_TRUE(RawClient::wait_readable(head.fd(), 10000));
    EXPECT_EQ(closed_with(head.fd()).value_or("open"), "");
    EXPECT_EQ(closed_with(kept.front()->fd()).value_or("open"), "");
    EXPECT_EQ(closed_with(kept.back()->fd()).value_or("open"), "open");
    ASSERT_TRUE(kept.back()->try_send("GET /hello HTTP/1.1\r\nHost: t\r\n\r\n"));
    EXPECT_EQ(body_of(kept.back()->read_reply()), "hello");
    EXPECT_EQ(closed_with(owner.fd()).value_or("open"), "open");
    ASSERT_TRUE(owner.try_send("GET /hello HTTP/1.1\r\nHost: t\r\n\r\n"));
    EXPECT_EQ(body_of(owner.read_reply()), "hello");
}

}  // namespace

namespace {

std::atomic<int> big_calls{0};

// A static resource's size, with its length stated so that the connection is kept alive.
void big_page(shttpd_request* arg) {
    ++big_calls;
    static const std::string body(160 * 1024, 'p');
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n", body.size());
    std::memcpy(arg->out + arg->out_written, body.data(), body.size());
    arg->out_written += static_cast<int>(body.size());
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

// A client that takes in at most 1 KiB at a time and never reads.
int tiny_window_socket(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int size = 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    EXPECT_TRUE(connect_loopback(fd, port));
    return fd;
}

TEST(ShttpdConnectionLimits, PipelinedRequestsBehindRepliesTheClientDoesNotTakeAreNotAnswered) {
    std::unique_ptr<TestServer> holder;
    holder = std::make_unique<TestServer>(
        std::vector<std::string>{"-ports", "0"},
        [](shttpd_ctx* ctx) {
            add_hello(ctx);
            shttpd_add_page(ctx, "/big", big_page, nullptr);
        },
        false);
    TestServer* server = holder.get();
    big_calls = 0;
    std::string pipeline;
    for (int i = 0; i < 50; ++i) pipeline += "GET /big HTTP/1.1\r\nHost: t\r\n\r\n";
    std::vector<int> crowd;
    for (int i = 0; i < 10; ++i) {
        crowd.push_back(tiny_window_socket(server->port()));
        ASSERT_EQ(::send(crowd.back(), pipeline.data(), pipeline.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(pipeline.size()));
    }
    // Every crowd connection has had its first request answered: its reply is now blocked.
    ASSERT_TRUE(wait_for_connections(server->ctx(), 10));
    for (int fd : crowd) ASSERT_TRUE(RawClient::wait_readable(fd, 10000));

    // Another client is served, and what the crowd pipelined behind replies it does not take is
    // not answered: each has at most the replies the system holds for it below the low-water mark.
    RawClient active(server->port());
    for (int i = 0; i < 20; ++i) {
        active.send("GET /hello HTTP/1.1\r\nHost: t\r\n\r\n");
        EXPECT_EQ(body_of(active.read_reply()), "hello");
    }
    ASSERT_TRUE(wait_for_turns(server, 2));
    EXPECT_LE(big_calls.load(), 30);
    for (int fd : crowd) ::close(fd);
}

}  // namespace

namespace {

// Answers once the whole body is in, as a form page does.
void form_page(shttpd_request* arg) {
    if ((arg->flags & SHTTPD_MORE_POST_DATA) != 0) return;
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nform");
    arg->in_consumed = arg->in_len;
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

void add_form(shttpd_ctx* ctx) {
    add_hello(ctx);
    shttpd_add_page(ctx, "/big", big_page, nullptr);
    shttpd_add_page(ctx, "/form", form_page, nullptr, 1 << 20);
}

TEST(ShttpdConnectionLimits, ABodyThatDripsBelowTheMinimumRateEndsHoweverOftenBytesCome) {
    auto server = std::make_unique<TestServer>(std::vector<std::string>{"-ports", "0"}, add_form, false);
    httpd::limits& l = server->ctx()->limits;
    l.body_window_ms = 300;
    l.body_min_bytes = 100;
    l.idle_timeout_ms = 60000;

    // A page that waits for the body, and one that answers at once (the body is then dropped).
    for (const char* target : {"/form", "/hello"}) {
        SCOPED_TRACE(target);
        RawClient slow(server->port(), "127.0.0.1");
        slow.try_send(std::string("POST ") + target + " HTTP/1.1\r\nHost: t\r\nContent-Length: 60000\r\n\r\n");
        // A byte at a time would hold the connection for good if each one renewed its time.
        std::string got;
        bool ended = false;
        const auto start = Clock::now();
        while (!ended && Clock::now() - start < std::chrono::seconds(10)) {
            slow.try_send("x");
            pollfd p{slow.fd(), POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::recv(slow.fd(), buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) got.append(buf, static_cast<size_t>(n));
            ended = n == 0 || (n < 0 && errno != EAGAIN);
        }
        ASSERT_TRUE(ended) << "the dripping body still holds its connection";
        EXPECT_NE(got.find("HTTP/1.1 408 Request Timeout"), std::string::npos) << got;
    }
    EXPECT_EQ(body_of(hello(server->port())), "hello");

    // A body that brings its minimum in every window is taken whole.
    RawClient steady(server->port());
    steady.send("POST /form HTTP/1.1\r\nHost: t\r\nContent-Length: 400\r\n\r\n");
    for (int i = 0; i < 4; ++i) steady.send(std::string(100, 'y'));
    EXPECT_EQ(body_of(steady.read_reply()), "form");
}

TEST(ShttpdConnectionLimits, AtTheCapANetworksOwnStalledRequestsMakeRoomForItsNewcomers) {
    auto server = std::make_unique<TestServer>(std::vector<std::string>{"-ports", "0"}, add_form, false);
    server->ctx()->limits.max_connections = 4;
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 12; ++i) {
        crowd.push_back(std::make_unique<RawClient>(server->port(), "127.0.0.1"));
        crowd.back()->try_send("POST /form HTTP/1.1\r\nHost: t\r\nContent-Length: 1000000\r\n\r\n");
    }
    // The same host's real client still gets in: one of the crowd's bodies gives way.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(body_of(hello(server->port())), "hello") << i;
    EXPECT_LE(server->ctx()->total_connections, 4u);
    size_t ended = 0;
    for (auto& s : crowd) ended += closed_with(s->fd()).has_value() ? 1 : 0;
    EXPECT_GE(ended, 8u);

    // Replies the network's own clients do not take give way too, the longest stuck first.
    std::vector<int> stuck;
    const std::string pipeline = "GET /big HTTP/1.1\r\nHost: t\r\n\r\nGET /big HTTP/1.1\r\nHost: t\r\n\r\n";
    for (int i = 0; i < 6; ++i) {
        stuck.push_back(tiny_window_socket(server->port()));
        ASSERT_EQ(::send(stuck.back(), pipeline.data(), pipeline.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(pipeline.size()));
        ASSERT_TRUE(RawClient::wait_readable(stuck.back(), 10000));
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(body_of(hello(server->port())), "hello") << i;
    EXPECT_LE(server->ctx()->total_connections, 4u);
    for (int fd : stuck) ::close(fd);
}

TEST(ShttpdConnectionLimits, AddressesAreCountedByHostAndIpv6ByItsSlash64) {
    const auto key = [](const char* text) {
        sockaddr_storage sa{};
        if (std::strchr(text, ':') == nullptr) {
            auto& in = reinterpret_cast<sockaddr_in&>(sa);
            in.sin_family = AF_INET;
            ::inet_pton(AF_INET, text, &in.sin_addr);
        } else {
            auto& in6 = reinterpret_cast<sockaddr_in6&>(sa);
            in6.sin6_family = AF_INET6;
            ::inet_pton(AF_INET6, text, &in6.sin6_addr);
        }
        return httpd::address_key_of(sa);
    };
    EXPECT_EQ(key("2001:db8:1:2::1"), key("2001:db8:1:2:ffff:ffff:ffff:ffff"));
    EXPECT_NE(key("2001:db8:1:2::1"), key("2001:db8:1:3::1"));
    EXPECT_EQ(key("::ffff:192.0.2.7"), key("192.0.2.7"));
    EXPECT_NE(key("192.0.2.7"), key("192.0.2.8"));
}

// A TLS client connected at once that makes its handshake, when told, in a thread of its own,
// and then holds the connection.
class TlsClient {
public:
    explicit TlsClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // A server that never answers fails the handshake instead of holding the test.
        timeval bound{30, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        EXPECT_TRUE(connect_loopback(fd_, port));
    }
    ~TlsClient() {
        if (thread_.joinable()) thread_.join();
        if (ssl_ != nullptr) SSL_free(ssl_);
        if (ctx_ != nullptr) SSL_CTX_free(ctx_);
        ::close(fd_);
    }
    void begin() {
        thread_ = std::thread([this] {
            ctx_ = SSL_CTX_new(TLS_client_method());
            ssl_ = SSL_new(ctx_);
            connected_ = SSL_set_fd(ssl_, fd_) == 1 && SSL_connect(ssl_) == 1;
            finished_ = true;
        });
    }
    bool finished() const { return finished_; }
    bool connected() const { return connected_; }

private:
    int fd_ = -1;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    std::atomic<bool> finished_{false};
    std::atomic<bool> connected_{false};
    std::thread thread_;
};

TEST(ShttpdConnectionLimits, HandshakesHeldBackForEstablishedClientsDoNotSpinTheLoop) {
    TempDir dir;
    const std::string cert = make_certificate(dir);
    // A client whose connection the server ends gets an error, not the end of the test.
    ::signal(SIGPIPE, SIG_IGN);
    TestServer server({"-ports", "0,0s", "-ssl_cert", cert}, add_hello, false);
    // More handshakes at once than their share of the loop's time covers: most are held back.
    constexpr int kClients = 24;
    // The clients connect long before they begin: their handshakes must not run out of time.
    server.ctx()->limits.handshake_timeout_ms = server.ctx()->limits.head_timeout_ms = 600000;
    RawClient established(server.port());
    std::vector<std::unique_ptr<TlsClient>> clients;
    for (int i = 0; i < kClients; ++i) clients.push_back(std::make_unique<TlsClient>(server.ssl_port()));
    ASSERT_TRUE(wait_for_connections(server.ctx(), kClients + 1));
    const long before = server.passes();
    const auto start = Clock::now();
    // Served just before the handshakes begin: they get only a share of the loop's time.
    established.send("GET /hello HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(body_of(established.read_reply()), "hello");
    for (auto& c : clients) c->begin();
    ASSERT_TRUE(wait_until([&clients] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->finished(); });
    }));
    for (const auto& c : clients) EXPECT_TRUE(c->connected());
    // A held handshake waits a millisecond or more; a turn goes to each of a client's two
    // messages. A loop that retried the held ones at once turns many times more in the same time.
    EXPECT_LE(server.passes() - before, ms_since(start) + 2 * kClients + 10);
}

TEST(ShttpdConnectionLimits, AnotherNetworksNewcomersNeverEndTheOwnersConnectionWhenTheServerIsFull) {
    TempDir dir;
    const std::string cert = make_certificate(dir);
    struct Case {
        const char* name;
        bool tls;  // silent TLS connections, else plain ones
    } cases[] = {{"plain", false}, {"TLS", true}};
    for (const Case& c : cases) {
        std::unique_ptr<TestServer> server = std::make_unique<TestServer>(
            std::vector<std::string>{"-ports", "0,0s", "-ssl_cert", cert}, add_hello, false);
        server->ctx()->limits.max_connections = 2;
        const int port = c.tls ? server->ssl_port() : server->port();
        RawClient innocent(server->port());
        innocent.send("GET /owner HTTP/1.1\r\nHost: t\r\n\r\n");
        EXPECT_EQ(body_of(innocent.read_reply()), "hello") << c.name;
        // Another network's connections that send nothing: the owner's kept connection is never
        // theirs to take, so its newcomers take only its own places.
        auto held = std::make_unique<RawClient>(port, "127.0.1.2");
        ASSERT_TRUE(wait_for_connections(server->ctx(), 2)) << c.name;
        for (int i = 0; i < 3; ++i) {
            auto next = std::make_unique<RawClient>(port, "127.0.1.2");
            ASSERT_TRUE(wait_until([&held] { return closed_with(held->fd()).has_value(); })) << c.name;
            held = std::move(next);
        }
        EXPECT_FALSE(closed_with(innocent.fd())) << c.name;
        innocent.send("GET /hello HTTP/1.1\r\nHost: t\r\n\r\n");
        EXPECT_EQ(body_of(innocent.read_reply(false, 5000)), "hello") << c.name;
    }
}

TEST(ShttpdConnectionLimits, AcceptedSocketsTakeTheirOptionsFromTheListener) {
    std::unique_ptr<TestServer> holder;
    TestServer* server = real_clock_server(holder);
    // Set once on the listener instead of on each new connection.
    const int sock = server->ctx()->listeners.at(0).sock;
    int value = 0;
    socklen_t len = sizeof value;
    ASSERT_EQ(::getsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &value, &len), 0);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(::getsockopt(sock, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &value, &len), 0);
    EXPECT_EQ(value, static_cast<int>(httpd::kUnsentLowWater));
    // What the connection learnt at its accept still serves it.
    EXPECT_EQ(body_of(hello(server->port())), "hello");
}

}  // namespace

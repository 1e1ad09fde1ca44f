// The listener's backlog under a flood of connections that send a ClientHello and reset at once,
// from several processes on the owner's own /24, with a real clock: the owner's new HTTPS
// connections are taken and served while the flood goes on, about as often at once as without
// it, and the backlog is emptied. Judged by shares of the same run, never by a time.
#include <gtest/gtest.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Repeating.h"
#include "TestServer.h"

using namespace httpd_test;

namespace {

// Clients taken into the listener's backlog and not yet accepted.
long backlog_of(int listening) {
    tcp_info info{};
    socklen_t len = sizeof info;
    if (::getsockopt(listening, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return -1;
    return info.tcpi_unacked;
}

long backlog_room(int listening) {
    tcp_info info{};
    socklen_t len = sizeof info;
    if (::getsockopt(listening, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return -1;
    return info.tcpi_sacked;
}

// Processes that connect from the addresses 127.0.0.<first>.. of the owner's /24, send the
// ClientHello and reset the connection, again and again until told to stop (or a minute has
// passed, so that a failed test leaves none behind). They count their connections in memory they
// share with the test.
class ResetFlood {
public:
    ResetFlood(int port, int processes, int first) {
        shared_ = static_cast<Shared*>(
            ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        if (shared_ == MAP_FAILED) {
            shared_ = nullptr;
            ADD_FAILURE() << "mmap";
            return;
        }
        new (shared_) Shared;
        const std::string hello = client_hello_bytes();  // made once: the flood sends it as it is
        EXPECT_FALSE(hello.empty());
        for (int p = 0; p < processes; ++p) {
            const pid_t pid = ::fork();
            if (pid == 0) run(port, hello, first + p);  // never returns
            if (pid > 0) children_.push_back(pid);
        }
    }
    ~ResetFlood() { stop(); }
    long sent() const { return shared_ == nullptr ? 0 : shared_->sent.load(); }
    void stop() {
        if (shared_ != nullptr) shared_->stop = true;
        for (pid_t pid : children_) ::waitpid(pid, nullptr, 0);
        children_.clear();
    }

private:
    struct Shared {
        std::atomic<bool> stop{false};
        std::atomic<long> sent{0};
    };
    // Only calls that are safe after a fork of a process with threads.
    [[noreturn]] void run(int port, const std::string& hello, int host) {
        // An attacker's processes run on machines of their own: here they yield the cores to the
        // server, so that what is judged is the server's way with the backlog, not who gets the CPU.
        [[maybe_unused]] const int niced = ::nice(19);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl((127u << 24) | static_cast<uint32_t>(host));
        timespec start{}, now{};
        ::clock_gettime(CLOCK_MONOTONIC, &start);
        const linger reset{1, 0};
        const timeval bound{2, 0};
        while (!shared_->stop) {
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            if (now.tv_sec - start.tv_sec > 60) break;
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            if (fd == -1) continue;
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 && connect_loopback(fd, port) &&
                ::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(hello.size()))
                ++shared_->sent;
            ::close(fd);
        }
        ::_exit(0);
    }
    Shared* shared_ = nullptr;
    std::vector<pid_t> children_;
};

// A fresh HTTPS client from the address: connection, handshake and one request for /hello,
// each step bounded (a bound only against a hang: nothing is judged by it). Tells whether its
// connection had to be asked for again, as when the backlog was full and the server's system
// dropped its first request to connect.
struct FreshHello {
    std::string result;
    bool connect_retried = false;
};

FreshHello fresh_https_hello(int port, const std::string& from, int bound_s) {
    FreshHello hello;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const timeval bound{bound_s, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);  // the connect's bound too
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 || !connect_loopback(fd, port)) {
        ::close(fd);
        hello.result = "no connection";
        return hello;
    }
    tcp_info info{};
    socklen_t len = sizeof info;
    hello.connect_retried = ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 && info.tcpi_total_retrans > 0;
    hello.result = tls_hello_over(fd, bound_s);
    ::close(fd);
    return hello;
}

TEST(ShttpdAcceptQueue, AResetFloodFromTheOwnersNetworkLeavesTheOwnersNewConnectionsTakenAndServed) {
    ::signal(SIGPIPE, SIG_IGN);
    TempDir dir;
    const std::string certificate = make_certificate(dir);
    TestServer server(
        {"-ports", "0s", "-ssl_cert", certificate},
        [](shttpd_ctx* ctx) { shttpd_add_page(ctx, "/hello", hello_page, nullptr); }, false);
    const int listening = server.ctx()->listeners.front().sock;
    const long room = backlog_room(listening);
    ASSERT_GT(room, 0);
    constexpr int kHellos = 10;
    // A sample of the backlog a millisecond, not a core's worth of them; "full": within a sixteenth
    // of its room.
    struct Watch {
        std::atomic<long> samples{0}, full{0}, deepest{0};
    };
    const auto watching = [&](Watch& w) {
        return [&w, listening, room] {
            const long depth = backlog_of(listening);
            w.deepest = std::max(w.deepest.load(), depth);
            ++w.samples;
            if (depth >= room - room / 16) ++w.full;
        };
    };
    // Each hello samples the backlog as it starts too: on a busy machine the watching thread may
    // get no turn at all while the few hellos run.
    const auto hellos = [&](Watch& w, int* served, int* retried) {
        const auto sample = watching(w);
        for (int i = 0; i < kHellos; ++i) {
            sample();
            const FreshHello h = fresh_https_hello(server.ssl_port(), "127.0.0.2", 60);
            EXPECT_EQ(h.result, "hello") << i;
            *served += h.result == "hello" ? 1 : 0;
            *retried += h.connect_retried ? 1 : 0;
        }
    };

    // The baseline of this run: the owner's fresh connections without the flood.
    Watch calm;
    int calm_served = 0, calm_retried = 0;
    {
        const Repeating watch(watching(calm), std::chrono::milliseconds(1));
        hellos(calm, &calm_served, &calm_retried);
    }

    ResetFlood flood(server.ssl_port(), 4, 10);
    // The flood is under way: the server has taken a good part of it.
    ASSERT_TRUE(wait_until([&] { return flood.sent() >= 400; }, std::chrono::seconds(60)));
    // The same beside it. Held in a full backlog, the owner's request to connect would be dropped
    // and asked for again by its system, and its handshake would wait behind the whole flood.
    Watch flooded;
    int served = 0, retried = 0;
    {
        const Repeating watch(watching(flooded), std::chrono::milliseconds(1));
        hellos(flooded, &served, &retried);
    }
    // Served while the flood went on, not after it: it was under way before and still goes on (its
    // processes run at the lowest priority, so on a busy machine they may send nothing while the
    // owner's few connections are made). As often as without it; its connections were taken at once
    // in most cases, and the backlog was taken as it came, not left (nearly) full.
    const long after = flood.sent();
    EXPECT_TRUE(wait_until([&] { return flood.sent() > after; }, std::chrono::seconds(60)))
        << "the flood had ended before the owner's connections were made";
    EXPECT_EQ(served, calm_served);
    EXPECT_LE(retried - calm_retried, kHellos / 2);
    EXPECT_LT(flooded.full * 2, flooded.samples);
    flood.stop();
    // What the flood left in the backlog is taken.
    EXPECT_TRUE(wait_until([&] { return backlog_of(listening) == 0; }, std::chrono::seconds(30)));
    std::printf(
        "flood: %ld connections; the owner's connections asked for again: %d of %d (%d without the flood); "
        "backlog of %ld: deepest %ld, nearly full in %ld of %ld samples\n",
        flood.sent(), retried, kHellos, calm_retried, room, flooded.deepest.load(), flooded.full.load(),
        flooded.samples.load());
}

}  // namespace

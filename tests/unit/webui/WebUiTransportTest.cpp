#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "common/Log.h"
#include "common/RunState.h"
#include "common/error.h"
#include "webui/WebUiTransport.h"

namespace {

TEST(WebUiTransportFrame, CompletenessFollowsTheAnnouncedLength) {
    struct Case {
        std::string bytes;
        WebUiTransport::FrameState state;
    } cases[] = {
        {"5\nhello", WebUiTransport::FRAME_COMPLETE},
        {"5\nhell", WebUiTransport::FRAME_INCOMPLETE},
        {"5\nhello!", WebUiTransport::FRAME_INVALID},
        // The separator is exactly one byte: the line feed is the first payload byte here.
        {"5\r\nhello", WebUiTransport::FRAME_INVALID},
        {"5\r\nhell", WebUiTransport::FRAME_COMPLETE},
        {" 5\nhello", WebUiTransport::FRAME_COMPLETE},
        {"0\n", WebUiTransport::FRAME_COMPLETE},
        {"12", WebUiTransport::FRAME_INCOMPLETE},
        {"", WebUiTransport::FRAME_INCOMPLETE},
        {"x\n", WebUiTransport::FRAME_INVALID},
        {"16777216\n", WebUiTransport::FRAME_INCOMPLETE},
        {"16777217\n", WebUiTransport::FRAME_INVALID},
        {"99999999999999999999999\n", WebUiTransport::FRAME_INVALID},
    };
    for (const auto& c : cases) EXPECT_EQ(c.state, WebUiTransport::frameState(c.bytes)) << c.bytes;
    EXPECT_EQ("hello", WebUiTransport::payload(" 5\nhello"));
    EXPECT_EQ("\nhell", WebUiTransport::payload("5\r\nhell"));
    EXPECT_EQ("3\nabc", WebUiTransport::frame("abc"));
}

// A back end on a private socket path with short limits; every test gets its own.
class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() / ("webui-transport-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        path = (dir / "sock").string();
        saved = WebUiTransport::limits;
        WebUiTransport::limits.idleMs = 400;
        WebUiTransport::limits.clientMs = 200;
    }
    void TearDown() override {
        WebUiTransport::limits = saved;
        std::filesystem::remove_all(dir);
    }

    // A raw client: connects, writes the bytes, and optionally keeps the connection open.
    int rawClient(const std::string& bytes) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        EXPECT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()), ::write(fd, bytes.data(), bytes.size()));
        return fd;
    }
    static std::string readAll(int fd) {
        std::string text;
        char buf[256];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
        return text;
    }

    std::filesystem::path dir;
    std::string path;
    WebUiTransport::Limits saved;
};

TEST_F(TransportTest, OneRequestAndItsAnswerTravelFramed) {
    WebUiTransport backend(1, path);
    struct stat st {};
    ASSERT_EQ(0, ::lstat(path.c_str(), &st));
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(0600u, st.st_mode & 0777) << "the socket is for its owner only";

    std::string received;
    std::thread client([&] {
        WebUiTransport handle(0);  // shares the process-wide representation, as the forked server does
        received = handle.request("<request/>");
    });
    backend.waitCommand();
    EXPECT_EQ("<request/>", backend.getCommand());
    backend.sendAnswer(std::string("<setwright status=\"ok\"/>"));
    client.join();
    EXPECT_EQ("<setwright status=\"ok\"/>", received);
    // A second answer for the same request sends nothing.
    backend.sendAnswer(std::string("<again/>"));
}

// What stands at the socket's path: a stale socket of ours is replaced; anything else, which in
// /tmp anybody may have planted, is moved aside and kept, and web mode starts all the same.
TEST_F(TransportTest, WhatStandsAtTheSocketPathNeverKeepsTheBackEndFromStarting) {
    { WebUiTransport first(1, path); }
    EXPECT_FALSE(std::filesystem::exists(path)) << "the socket file goes with its back end";
    const auto bindSocket = [this] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
        ::close(fd);
    };
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool keptAside;
    } cases[] = {
        {"stale socket of ours", bindSocket, false},
        {"socket of another user",
         [&] {
             bindSocket();
             ASSERT_EQ(0, ::lchown(path.c_str(), 65534, 65534));
         },
         true},
        {"empty file (touch)", [&] { std::ofstream(path).flush(); }, true},
        {"directory with content", [&] { std::filesystem::create_directories(path + "/inside"); }, true},
        {"symbolic link", [&] { std::filesystem::create_symlink(dir / "elsewhere", path); }, true},
        {"FIFO", [&] { ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600)); }, true},
    };
    for (const auto& c : cases) {
        c.plant();
        {
            WebUiTransport backend(1, path);
            struct stat st {};
            ASSERT_EQ(0, ::lstat(path.c_str(), &st)) << c.what;
            EXPECT_TRUE(S_ISSOCK(st.st_mode)) << c.what;
            EXPECT_EQ(::geteuid(), st.st_uid) << c.what;
            EXPECT_EQ(0600u, st.st_mode & 0777) << c.what;
            std::string received;
            std::thread client([&] { received = WebUiTransport(0, path).request("<request/>"); });
            backend.waitCommand();
            backend.sendAnswer(std::string("<ok/>"));
            client.join();
            EXPECT_EQ("<ok/>", received) << c.what;
        }
        int aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().filename().string().rfind("sock.aside-", 0) != 0) continue;
            ++aside;
            std::filesystem::remove_all(entry.path());
        }
        EXPECT_EQ(c.keptAside ? 1 : 0, aside) << c.what << ": what was not ours is kept beside the path";
    }
}

TEST_F(TransportTest, IdleWaitEndsInTheTimeOut) {
    WebUiTransport backend(1, path);
    EXPECT_THROW(backend.waitCommand(), WebUiTransport::timeout);
}

TEST_F(TransportTest, BrokenClientsAreDroppedAndTheNextOneServed) {
    WebUiTransport backend(1, path);
    struct Case {
        const char* what;
        std::string bytes;
        bool close;
    } cases[] = {
        {"stops mid-frame", "10\nabc", false},
        {"sends surplus bytes", "3\nabcdef", false},
        {"announces too much", "20000000\n", false},
        {"ends its stream early", "10\nabc", true},
    };
    for (const auto& c : cases) {
        const int bad = rawClient(c.bytes);
        if (c.close) ::shutdown(bad, SHUT_WR);
        const int good = rawClient("4\nping");
        const auto started = std::chrono::steady_clock::now();
        backend.waitCommand();
        EXPECT_EQ("ping", backend.getCommand()) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.what;
        backend.sendAnswer(std::string("ok"));
        EXPECT_EQ("2\nok", readAll(good)) << c.what;
        EXPECT_EQ("", readAll(bad)) << c.what << ": a dropped client gets no answer";
        ::close(bad);
        ::close(good);
    }
}

TEST_F(TransportTest, ClientOfAnotherUserIsRefused) {
    WebUiTransport backend(1, path);
    ASSERT_EQ(0, ::chmod(path.c_str(), 0777));
    ASSERT_EQ(0, ::chmod(dir.c_str(), 0777));
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setuid(65534) != 0) ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(4);
        // The back end may close the connection before the request is written.
        ::signal(SIGPIPE, SIG_IGN);
        if (::write(fd, "4\nping", 6) != 6) ::_exit(errno == EPIPE || errno == ECONNRESET ? 0 : 5);
        char c;
        // Closed unanswered: the end of the stream, or a reset for the request it never read.
        ::_exit(::read(fd, &c, 1) <= 0 ? 0 : 6);
    }
    int status = 0;
    // The back end keeps refusing while it waits; a loaded machine may start the client late.
    pid_t ended = 0;
    for (int waits = 0; waits < 30 && ended == 0; ++waits) {
        EXPECT_THROW(backend.waitCommand(), WebUiTransport::timeout) << "nobody else may reach the back end";
        ended = ::waitpid(child, &status, WNOHANG);
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the refused client was never closed";
    }
    ASSERT_EQ(child, ended);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the refused client sees its connection closed unanswered";
}

TEST_F(TransportTest, ClientReportsABackEndThatIsNotThere) {
    WebUiTransport client(0, path);
    try {
        client.request("<request/>");
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(0u, e.getText().rfind("Can't connect to backend: ", 0)) << e.getText();
    }
}

// A client that sends its request and goes away before the answer (a browser that gave up, a
// web-server child that crashed) costs the back end nothing: no SIGPIPE, and the next client is
// served. The test process keeps the default action of SIGPIPE, as the back end's would.
TEST_F(TransportTest, ClientThatLeavesBeforeItsAnswerIsDroppedQuietly) {
    ::signal(SIGPIPE, SIG_DFL);
    WebUiTransport backend(1, path);
    struct Case {
        const char* what;
        std::size_t answerSize;
    } cases[] = {
        {"small answer", 20},
        // More than the socket takes at once: the client is gone in the middle of the answer.
        {"answer larger than the socket buffer", 4u * 1024u * 1024u},
    };
    for (const auto& c : cases) {
        const int gone = rawClient("4\nping");
        backend.waitCommand();
        EXPECT_EQ("ping", backend.getCommand()) << c.what;
        ::close(gone);
        backend.sendAnswer(std::string(c.answerSize, 'x'));

        const int next = rawClient("4\nnext");
        backend.waitCommand();
        EXPECT_EQ("next", backend.getCommand()) << c.what;
        backend.sendAnswer(std::string("ok"));
        EXPECT_EQ("2\nok", readAll(next)) << c.what;
        ::close(next);
    }
}

// The peer refuses frames beyond the limit: such an answer is refused before a byte is sent, and
// the connection stays for the error answer that replaces it.
TEST_F(TransportTest, AnswerBeyondTheFrameLimitIsRefusedAndTheConnectionKept) {
    WebUiTransport backend(1, path);
    const int fd = rawClient("4\nping");
    backend.waitCommand();
    EXPECT_THROW(backend.sendAnswer(std::string(WebUiTransport::MAX_FRAME + 1, 'x')), error);
    backend.sendAnswer(std::string("<error/>"));
    EXPECT_EQ("8\n<error/>", readAll(fd));
    ::close(fd);
}

// The clock of the idle time, moved by the test instead of waited for. It counts its reads, so that
// the test moves it only once the waiting thread has read it where it stands: a thread that read
// it later would count its limit from the moved clock. It also holds how the wait ended.
class MovedIdleClock {
public:
    enum State { WAITING, TIMED_OUT, RECEIVED };

    WebUiTransport::Clock::time_point read() {
        std::lock_guard<std::mutex> guard(mutex);
        ++reads;
        changed.notify_all();
        return WebUiTransport::Clock::now() + offset;
    }
    void moveTo(double minutes) {
        std::lock_guard<std::mutex> guard(mutex);
        offset = std::chrono::milliseconds(static_cast<long long>(minutes * 60 * 1000));
    }
    long readsSoFar() {
        std::lock_guard<std::mutex> guard(mutex);
        return reads;
    }
    // Until the clock has been read `count` times after `mark` or the wait has ended; false when
    // neither happens within ten seconds.
    bool awaitReads(long mark, long count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10),
                                [&] { return reads >= mark + count || state != WAITING; });
    }
    // The waiting thread's body.
    void wait(WebUiTransport& backend) {
        State end = RECEIVED;
        try {
            backend.waitCommand();
        } catch (const WebUiTransport::timeout&) {
            end = TIMED_OUT;
        }
        std::lock_guard<std::mutex> guard(mutex);
        state = end;
        changed.notify_all();
    }
    bool awaitEnd() {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return state != WAITING; });
    }
    State current() {
        std::lock_guard<std::mutex> guard(mutex);
        return state;
    }
    void restart() {
        std::lock_guard<std::mutex> guard(mutex);
        state = WAITING;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    long reads = 0;
    std::chrono::milliseconds offset{0};
    State state = WAITING;
};

// The idle limit stays at its 30 minutes; the clock of the idle time is moved instead of waited.
TEST_F(TransportTest, IdleTimeOutComesAfterThirtyMinutesWithoutActivity) {
    WebUiTransport::limits = WebUiTransport::Limits();
    WebUiTransport::limits.sliceMs = 5;
    ASSERT_EQ(30 * 60 * 1000, WebUiTransport::limits.idleMs);
    auto clock = std::make_shared<MovedIdleClock>();
    WebUiTransport::Waiting waiting;
    waiting.idleClock = [clock] { return clock->read(); };
    WebUiTransport backend(1, path, waiting);
    // The waiter reads the clock when it starts to wait, after each activity, and once a slice to
    // compare. Three reads after a piece reaches a connected client's socket: whatever the waiter was
    // doing then, it has read the piece in at the clock as it stands. Two reads after a move: it has
    // compared.
    const auto settled = [&](long mark, long count) { return clock->awaitReads(mark, count); };
    // A wait that missed its end still ends, for the join: the clock jumps a day.
    const auto finish = [&](std::thread& thread) {
        if (!clock->awaitEnd()) clock->moveTo(24 * 60);
        thread.join();
    };

    // A request that arrives in pieces: every piece is activity, and the limit counts from the last.
    WebUiTransport::limits.clientMs = 60 * 1000;
    std::thread waiter([&] { clock->wait(backend); });
    const int fd = rawClient("10\nabc");
    // The connection and its first piece wait in the socket: from wherever the waiter stands, it has
    // read the piece in by the sixth read (its start, a look, the accept, a look, the piece, a look).
    long mark = clock->readsSoFar();
    EXPECT_TRUE(settled(mark, 6));
    clock->moveTo(20);
    EXPECT_EQ(3, ::write(fd, "def", 3));
    mark = clock->readsSoFar();
    EXPECT_TRUE(settled(mark, 3));
    clock->moveTo(49.9);
    mark = clock->readsSoFar();
    EXPECT_TRUE(settled(mark, 2));
    EXPECT_EQ(MovedIdleClock::WAITING, clock->current()) << "29.9 minutes after the last piece";
    EXPECT_EQ(4, ::write(fd, "ghij", 4));
    finish(waiter);
    EXPECT_EQ(MovedIdleClock::RECEIVED, clock->current());
    EXPECT_EQ("abcdefghij", backend.getCommand());
    backend.sendAnswer(std::string("ok"));
    ::close(fd);

    clock->restart();
    mark = clock->readsSoFar();
    std::thread idle([&] { clock->wait(backend); });
    EXPECT_TRUE(settled(mark, 1)) << "the wait did not start";
    clock->moveTo(49.9 + 29.9);
    mark = clock->readsSoFar();
    EXPECT_TRUE(settled(mark, 2));
    EXPECT_EQ(MovedIdleClock::WAITING, clock->current()) << "29.9 minutes idle";
    clock->moveTo(49.9 + 30);
    EXPECT_TRUE(clock->awaitEnd()) << "no time-out 30 minutes idle";
    finish(idle);
    EXPECT_EQ(MovedIdleClock::TIMED_OUT, clock->current());
}

// A signal handler that writes to the wake descriptor ends the wait through the interruption
// check, wherever the signal was delivered; so does a wait that the signal interrupts.
TEST_F(TransportTest, WakeDescriptorAndSignalsEndTheWaitThroughTheInterruptionCheck) {
    struct stopped {};
    WebUiTransport::limits.idleMs = 20000;
    int wake[2];
    ASSERT_EQ(0, ::pipe2(wake, O_CLOEXEC | O_NONBLOCK));
    std::mutex mutex;
    std::condition_variable changed;
    int checks = 0;
    bool stop = false;
    WebUiTransport::Waiting waiting;
    waiting.wakeFd = wake[0];
    waiting.onInterruption = [&] {
        std::lock_guard<std::mutex> guard(mutex);
        ++checks;
        changed.notify_all();
        if (stop) throw stopped();
    };
    const auto checked = [&](int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return checks >= count; });
    };
    {
        WebUiTransport backend(1, path, waiting);
        const auto started = std::chrono::steady_clock::now();
        std::thread writer([&] {
            // A wake without a stop is checked and the wait goes on.
            ASSERT_EQ(1, ::write(wake[1], "x", 1));
            ASSERT_TRUE(checked(1)) << "the wake was not checked";
            {
                std::lock_guard<std::mutex> guard(mutex);
                stop = true;
            }
            ASSERT_EQ(1, ::write(wake[1], "x", 1));
        });
        EXPECT_THROW(backend.waitCommand(), stopped);
        writer.join();
        // One check per wake that the wait saw: the first did not stop it, the one after the stop did.
        EXPECT_EQ(2, checks);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    }

    // A signal that interrupts the wait: its handler does nothing else here. Until the wait ends
    // the signal is sent again, as one sent before the wait began interrupts nothing.
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(0, ::sigaction(SIGUSR1, &action, &previous));
    waiting.wakeFd = -1;
    checks = 0;
    {
        WebUiTransport backend(1, path, waiting);
        const pthread_t waitingThread = ::pthread_self();
        std::atomic<bool> ended{false};
        std::thread signaller([&] {
            while (!ended) {
                ::pthread_kill(waitingThread, SIGUSR1);
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return checks > 0; });
            }
        });
        EXPECT_THROW(backend.waitCommand(), stopped);
        ended = true;
        signaller.join();
        // The stop was already asked for: the first check ends the wait.
        EXPECT_EQ(1, checks);
    }
    ::sigaction(SIGUSR1, &previous, nullptr);
    ::close(wake[0]);
    ::close(wake[1]);
}

// A descriptor watched beside the socket (the web-server child's end) ends the wait as soon as it
// is readable, with no request and no time-out; a request is served first.
TEST_F(TransportTest, AWatchedDescriptorEndsTheWaitWhenItBecomesReadable) {
    WebUiTransport::limits.idleMs = 20000;
    WebUiTransport backend(1, path);
    int watched[2];
    ASSERT_EQ(0, ::pipe2(watched, O_CLOEXEC | O_NONBLOCK));

    const int client = rawClient("4\nping");
    backend.waitCommand(watched[0]);
    EXPECT_EQ("ping", backend.getCommand());
    backend.sendAnswer(std::string("pong"));
    EXPECT_EQ("4\npong", readAll(client));
    ::close(client);

    const auto started = std::chrono::steady_clock::now();
    std::thread writer([&] { ASSERT_EQ(1, ::write(watched[1], "x", 1)); });
    EXPECT_THROW(backend.waitCommand(watched[0]), WebUiTransport::watched_ready);
    writer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "not the idle limit";

    // A request that is there as well is not lost: it comes first, and the next wait ends.
    const int next = rawClient("4\nping");
    backend.waitCommand(watched[0]);
    EXPECT_EQ("ping", backend.getCommand());
    backend.sendAnswer(std::string("pong"));
    EXPECT_EQ("4\npong", readAll(next));
    ::close(next);
    EXPECT_THROW(backend.waitCommand(watched[0]), WebUiTransport::watched_ready);
    ::close(watched[0]);
    ::close(watched[1]);
}

// A client taken on just before the watched descriptor ended the wait, its request not sent yet,
// is kept: the next wait reads its request instead of closing it under the client's write.
TEST_F(TransportTest, AClientTakenOnWhenTheWaitEndsKeepsItsPlace) {
    WebUiTransport::limits.clientMs = 20000;
    WebUiTransport backend(1, path);
    int watched[2];
    ASSERT_EQ(0, ::pipe2(watched, O_CLOEXEC | O_NONBLOCK));
    const int client = rawClient("");
    ASSERT_EQ(1, ::write(watched[1], "x", 1));
    EXPECT_THROW(backend.waitCommand(watched[0]), WebUiTransport::watched_ready);
    char drained;
    ASSERT_EQ(1, ::read(watched[0], &drained, 1));

    const std::string request = "4\nping";
    EXPECT_EQ(static_cast<ssize_t>(request.size()), ::send(client, request.data(), request.size(), MSG_NOSIGNAL))
        << "the client was closed: " << std::strerror(errno);
    backend.waitCommand(watched[0]);
    EXPECT_EQ("ping", backend.getCommand());
    backend.sendAnswer(std::string("pong"));
    EXPECT_EQ("4\npong", readAll(client));
    ::close(client);
    ::close(watched[0]);
    ::close(watched[1]);
}

// Accept failing for want of descriptors while a connection is pending: the wait pauses instead of
// turning at full speed, and logs the failure once, not on every turn.
TEST_F(TransportTest, PersistentAcceptFailureIsLoggedOnceAndBacksOff) {
    const std::string logFile = (dir / "log").string();
    const pid_t child = ::fork();
    if (child == 0) {
        Log::resetForTests();
        Log::open(logFile, true);
        Log::consoleLevel = -1;
        WebUiTransport::limits.idleMs = 600;
        int status = 1;
        try {
            WebUiTransport backend(1, path);
            const int pending = rawClient("4\nping");
            // No descriptor is left for the accepted connection.
            const int lowest = ::dup(0);
            ::close(lowest);
            rlimit limit{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
            ::setrlimit(RLIMIT_NOFILE, &limit);
            try {
                backend.waitCommand();
            } catch (const WebUiTransport::timeout&) {
                status = 0;
            }
            ::close(pending);
        } catch (...) {
            status = 2;
        }
        ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the wait ends in its time-out";
    std::ifstream in(logFile);
    std::string line;
    int failures = 0;
    while (std::getline(in, line))
        if (line.find("ERROR: in accept webui client: ") != std::string::npos) ++failures;
    EXPECT_EQ(1, failures);
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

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

TEST_F(TransportTest, StaleSocketIsReplacedButOtherFilesAreNot) {
    { WebUiTransport first(1, path); }
    EXPECT_FALSE(std::filesystem::exists(path)) << "the socket file goes with its back end";
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
        ::close(fd);
    }
    { WebUiTransport stale(1, path); }
    std::filesystem::create_directories(path);
    EXPECT_THROW(WebUiTransport(1, path), error);
    EXPECT_TRUE(std::filesystem::is_directory(path)) << "what is not a socket stays";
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

}  // namespace

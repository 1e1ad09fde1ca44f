#include <gtest/gtest.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "Polling.h"
#include "common/Lock.h"
#include "common/NamespaceSandbox.h"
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

// The run asks at its end whether the server still runs, to say so in its last line: the start
// returns only once the server serves, however slow its start, and leaves no child behind.
TEST(StatusServerTest, StartReturnsOnceTheServerServesAndLeavesNoChild) {
    auto result = sandbox::run([]() -> std::string {
        // The status record of this test alone.
        if (::unshare(CLONE_NEWIPC) != 0) sandbox::fail("unshare IPC");
        start_status_server();
        const int server = status_server_left_running();
        int status = 0;
        const pid_t left = ::waitpid(-1, &status, WNOHANG);
        const int waitErrno = errno;
        if (server > 0) ::kill(server, SIGTERM);
        polling::wait_until([] { return Lock::holder(Lock::SLOT_STATUS_SERVER) == 0; });
        if (left != -1 || waitErrno != ECHILD) return "a child is left: " + std::to_string(left);
        if (server <= 0) return "the start returned before the server served";
        return "ok";
    });
    if (!result) GTEST_SKIP() << "namespaces are not available";
    EXPECT_EQ(*result, "ok");
}

// A run that changed nothing stops the server it started before it ends (no line tells of it),
// and leaves its record, a failed run's here, to the status query; a run that changed the system
// keeps the server.
TEST(StatusServerTest, FinishStopsAnUnneededServerAndLeavesTheRecord) {
    auto result = sandbox::run([]() -> std::string {
        if (::unshare(CLONE_NEWIPC) != 0) sandbox::fail("unshare IPC");
        start_status_server();
        if (status_server_left_running() <= 0) return "the server did not start";
        {
            ShmStatus status;
            status.record().finished = 1;
            status.record().failed = 1;
            std::strcpy(status.record().error_text, "no source");
        }
        if (finish_status_server() != 0) return "a server that goes is told as staying";
        if (Lock::holder(Lock::SLOT_STATUS_SERVER) != 0) return "the server still runs";
        {
            ShmStatus status;
            if (record_field_text(status.record().error_text) != "no source") return "the record is gone";
        }
        start_status_server();
        keep_status_server();
        const int kept = finish_status_server();
        if (kept <= 0) return "the server of a run that changed the system is gone";
        ::kill(kept, SIGTERM);
        polling::wait_until([] { return Lock::holder(Lock::SLOT_STATUS_SERVER) == 0; });
        return "ok";
    });
    if (!result) GTEST_SKIP() << "namespaces are not available";
    EXPECT_EQ(*result, "ok");
}

// A run killed with SIGKILL leaves its record unfinished: the server tells it as at work while its
// process lives and as ended once the process is gone. A finished run, and a record no run wrote,
// are told as they are whether or not a process holds the lock.
TEST(StatusServerTest, ARunWhoseProcessIsGoneIsToldAsEndedNotAtWork) {
    auto result = sandbox::run([]() -> std::string {
        if (::unshare(CLONE_NEWIPC) != 0) sandbox::fail("unshare IPC");
        int ready[2];
        if (::pipe(ready) != 0) sandbox::fail("pipe");
        const pid_t run = ::fork();
        if (run < 0) sandbox::fail("fork");
        if (run == 0) {
            // The installing run: holds the installer lock and publishes a stage, then works on.
            ::close(ready[0]);
            Lock lock(Lock::SLOT_INSTALLER, false);
            {
                ShmStatus status;
                status.record().stage = 3;
                status.record().stage_n = 7;
                std::strcpy(status.record().step_title, "Installing packages");
            }
            if (::write(ready[1], "1", 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char mark = 0;
        if (::read(ready[0], &mark, 1) != 1) return "the run did not reach its work";
        const std::string atWork = answer_status_request("<status/>", true);
        ::kill(run, SIGKILL);
        int status = 0;
        ::waitpid(run, &status, 0);
        const std::string afterKill = answer_status_request("<status/>", true);
        if (atWork.find("finished=") != std::string::npos) return "a running run is told as ended: " + atWork;
        if (atWork.find("Installing packages") == std::string::npos) return "the step is not told: " + atWork;
        if (afterKill.find("finished=\"true\" failed=\"true\"") == std::string::npos ||
            afterKill.find("killed, or the machine went down") == std::string::npos)
            return "a killed run is told as at work: " + afterKill;
        if (afterKill.find("stage=\"3\"") == std::string::npos) return "where it stopped is lost: " + afterKill;
        // A finished run stays a success; a record that no run wrote tells of no failure.
        {
            ShmStatus shm;
            shm.record().finished = 1;
        }
        const std::string finished = answer_status_request("<status/>", true);
        if (finished.find("failed=") != std::string::npos) return "a finished run is told as failed: " + finished;
        {
            ShmStatus shm;
            std::memset(&shm.record(), 0, sizeof(StatusRecord));
        }
        const std::string blank = answer_status_request("<status/>", true);
        if (blank.find("finished=") != std::string::npos) return "a blank record is told as ended: " + blank;
        return "ok";
    });
    if (!result) GTEST_SKIP() << "namespaces are not available";
    EXPECT_EQ(*result, "ok");
}

}  // namespace

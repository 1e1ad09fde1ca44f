// The web-server child that web mode starts: what it gets of the back end's secrets and how, what
// the back end keeps for itself, and how its start and its end are reported. The child is this
// test executable run anew as the installer's is; it then runs the stand-in that the case names.
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ChildModes.h"
#include "SavedEnv.h"
#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/SecretArguments.h"
#include "common/error.h"
#include "common/utils.h"
#include "driver/Options.h"
#include "messages/CatalogText.h"
#include "webui/WebInterface.h"
#include "webui/server/OneTimeLogin.h"
#include "webui/server/WebServer.h"

namespace {

// The stand-in that the child runs, and the test's pipes it writes to and reads from.
constexpr char STAND_IN[] = "WEB_INTERFACE_TEST_STAND_IN";
constexpr char REPORT_FD[] = "WEB_INTERFACE_TEST_REPORT_FD";
constexpr char GO_FD[] = "WEB_INTERFACE_TEST_GO_FD";

int report_fd = -1;
int go_fd = -1;

[[noreturn]] void serve_until_ended() {
    for (;;) ::pause();
}

void report(const std::string& text) { (void)!::write(report_fd, text.data(), text.size()); }

// Stands in for the web server: reports the variables it got, the secret and the mode handed to
// the server, listens, serves until it is ended.
void reporting_entry(int, const std::string&, const std::string&, const std::string&) {
    std::string seen;
    for (const char* name : {"QZ_WEB_UI_SESSION_ID", "WEB_SECRET"}) {
        const char* value = std::getenv(name);
        seen += std::string(name) + "=" + (value ? value : "<unset>") + "\n";
    }
    seen += "secret=" + (web_secret.empty() ? std::string("<none>") : web_secret) + "\n";
    seen += std::string("mode=") + (one_time_login_service_mode() ? "service" : "plain") +
            (one_time_login_xml_output() ? ", xml" : "") + "\n";
    report(seen);
    WebInterface::childListening();
    serve_until_ended();
}

// A server that starts only when the test lets it, after the start has stopped waiting for it: it
// writes a line on its standard error, reports that it listens, then says that it serves.
void held_entry(int, const std::string&, const std::string&, const std::string&) {
    char go;
    while (::read(go_fd, &go, 1) < 0 && errno == EINTR) {
    }
    Log::Line(0) << "web server: a late line before listening";
    std::fputs("a late line of the server\n", stderr);
    WebInterface::childListening();
    report("served\n");
    serve_until_ended();
}

// The server's first steps: a log line, a catalog text, a variable; then it listens.
void logging_entry(int, const std::string&, const std::string&, const std::string&) {
    Log::Line(1) << "web server starting";
    const std::string text = catalog_text("goto_webinterface_url", "x");
    report("served, secret " + web_secret + (text.empty() ? ", no text\n" : "\n"));
    WebInterface::childListening();
    serve_until_ended();
}

// A server that cannot listen: says why on its standard error and ends.
void failing_entry(int port, const std::string&, const std::string&, const std::string&) {
    std::fprintf(stderr, "\ncannot open port %d \n\n", port);
    std::exit(1);
}

// This executable run as the web-server child.
void stand_in_child(int argc, char** argv) {
    if (!WebInterface::isChild(argc, argv)) return;
    // Ended by a signal as the real server would be, not by a handler of the test's runtime: from
    // its start, as the test may send the signal as soon as the child reports.
    ::signal(SIGSEGV, SIG_DFL);
    const std::string name = get_env(STAND_IN);
    report_fd = std::atoi(get_env(REPORT_FD).c_str());
    go_fd = name == "held" ? std::atoi(get_env(GO_FD).c_str()) : -1;
    const WebInterface::ServerEntry entry = name == "held"      ? held_entry
                                            : name == "logging" ? logging_entry
                                            : name == "failing" ? failing_entry
                                                                : reporting_entry;
    WebInterface::runChild(argc, argv, entry);
}
const ChildModeRegistration stand_in_registration(&stand_in_child);

std::string read_report(int fd) {
    std::string text;
    char buffer[256];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

// One report of one child: up to its fourth line end.
std::string read_one_report(int fd) {
    std::string text;
    char c;
    while (std::count(text.begin(), text.end(), '\n') < 4) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0 || ::read(fd, &c, 1) != 1) break;
        text += c;
    }
    return text;
}

// One line of one child, within a bound.
std::string read_one_line(int fd) {
    std::string text;
    char c;
    while (text.empty() || text.back() != '\n') {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0 || ::read(fd, &c, 1) != 1) break;
        text += c;
    }
    return text;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The test's settings and the stand-in's pipe, restored at its end. A start ends when the stand-in
// reports that it listens; the start's wait is only the bound for a child that never does.
struct QuickStart {
    explicit QuickStart(const char* standIn = "reporting") {
        Options::instance().openBrowser = false;
        WebInterface::startupWaitMs = 60 * 1000;
        EXPECT_EQ(::pipe(reports), 0);
        ::setenv(STAND_IN, standIn, 1);
        ::setenv(REPORT_FD, std::to_string(reports[1]).c_str(), 1);
    }
    ~QuickStart() {
        WebInterface::startupWaitMs = savedWait;
        Log::consoleLevel = savedConsole;
        for (const int fd : reports)
            if (fd >= 0) ::close(fd);
    }
    void closeWriteEnd() {
        ::close(reports[1]);
        reports[1] = -1;
    }
    int reports[2] = {-1, -1};
    const int savedWait = WebInterface::startupWaitMs;
    const int savedConsole = Log::consoleLevel;
    SavedEnv saved[7] = {SavedEnv(STAND_IN),
                         SavedEnv(REPORT_FD),
                         SavedEnv(GO_FD),
                         SavedEnv("WEB_SECRET"),
                         SavedEnv("QZ_WEB_UI_SESSION_ID"),
                         SavedEnv(SERVICE_COPY),
                         SavedEnv(HANDED_SECRET)};
};

TEST(WebInterface, TheBrowserSessionAndTheSecretGoToTheServerChildOnly) {
    QuickStart quick;
    ::setenv("QZ_WEB_UI_SESSION_ID", "browsersession", 1);
    ::setenv("WEB_SECRET", "onetimesecret", 1);
    {
        WebInterface web;
        quick.closeWriteEnd();
        // Package tools and scripts that the back end runs inherit its environment.
        EXPECT_EQ(std::getenv("QZ_WEB_UI_SESSION_ID"), nullptr);
        EXPECT_EQ(std::getenv("WEB_SECRET"), nullptr);
        EXPECT_EQ(web.sessionId, "browsersession");

        // The child is the installer's program run anew; other processes read its command line and
        // its environment, which carry neither value; the descriptor that did is closed.
        const std::string proc = "/proc/" + std::to_string(web.pid);
        EXPECT_EQ(std::filesystem::read_symlink(proc + "/exe"), std::filesystem::read_symlink("/proc/self/exe"));
        const std::string visible = file_text(proc + "/cmdline") + file_text(proc + "/environ");
        EXPECT_NE(visible.find("--web-server-child"), std::string::npos) << "not read";
        for (const char* value : {"onetimesecret", "browsersession"})
            EXPECT_EQ(visible.find(value), std::string::npos) << value;
        for (const auto& fd : std::filesystem::directory_iterator(proc + "/fd")) {
            std::error_code ignored;
            EXPECT_EQ(std::filesystem::read_symlink(fd.path(), ignored).string().find("web-server-inputs"),
                      std::string::npos)
                << fd.path();
        }
        // Its output stays where the back end's goes (a login address is printed there); its
        // standard error is the back end's again once it listens.
        for (const char* fd : {"/fd/1", "/fd/2"})
            EXPECT_EQ(std::filesystem::read_symlink(proc + fd),
                      std::filesystem::read_symlink(std::string("/proc/self") + fd))
                << fd;
        web.stop();
    }
    // The server has the secret; its environment, which the programs it starts inherit, has not.
    EXPECT_EQ(read_report(quick.reports[0]),
              "QZ_WEB_UI_SESSION_ID=browsersession\nWEB_SECRET=<unset>\nsecret=onetimesecret\nmode=service\n");
}

// The mode goes to the child as such: a run started by hand is plain web mode whatever it holds,
// service mode's copy is service mode with or without a secret, and XML output on standard output
// is said too (nothing else may be written there).
TEST(WebInterface, TheChildIsToldItsModeAndWhetherXmlOutputOwnsStandardOutput) {
    struct Case {
        const char* what;
        const char* variable;  // set at start, null for none
        bool xml;
        const char* report;
    };
    const Case cases[] = {
        {"started by hand", nullptr, false, "secret=<none>\nmode=plain\n"},
        {"started by hand, XML output", nullptr, true, "secret=<none>\nmode=plain, xml\n"},
        {"service mode's copy after its secret was used", SERVICE_COPY, false, "secret=<none>\nmode=service\n"},
        {"service mode's copy with its secret", HANDED_SECRET, false, "secret=handedsecret\nmode=service\n"},
    };
    const bool savedXml = xmlOutput;
    for (const Case& c : cases) {
        QuickStart quick;
        int handed = -1;
        if (c.variable == HANDED_SECRET) {
            handed = hand_over_secret("handedsecret");
            ASSERT_GE(handed, 0);
            ::setenv(HANDED_SECRET, std::to_string(handed).c_str(), 1);
        } else if (c.variable) {
            ::setenv(c.variable, "1", 1);
        }
        xmlOutput = c.xml;
        {
            // The "ok" document of the start goes to the test's output; nothing else is checked here.
            testing::internal::CaptureStdout();
            WebInterface web;
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(std::getenv(HANDED_SECRET), nullptr) << c.what;
            EXPECT_EQ(read_one_report(quick.reports[0]),
                      std::string("QZ_WEB_UI_SESSION_ID=<unset>\nWEB_SECRET=<unset>\n") + c.report)
                << c.what;
            // A child started again (after a crash) is told the same mode.
            web.secretUsed();
            ASSERT_EQ(::kill(web.pid, SIGKILL), 0);
            pollfd p{web.endedFd(), POLLIN, 0};
            ASSERT_EQ(::poll(&p, 1, 10000), 1) << c.what;
            web.collect();
            web.start();
            const std::string mode = std::string(c.report).substr(std::string(c.report).find("mode="));
            EXPECT_EQ(read_one_report(quick.reports[0]),
                      "QZ_WEB_UI_SESSION_ID=<unset>\nWEB_SECRET=<unset>\nsecret=<none>\n" + mode)
                << c.what;
            web.stop();
        }
        xmlOutput = savedXml;
        if (handed >= 0) ::close(handed);
    }
}

// The start stops waiting before the child listens (a busy machine): what the child then writes on
// its standard error, and its report that it listens, find no reader and must not end it.
TEST(WebInterface, AChildStillStartingWhenTheStartStopsWaitingServesOn) {
    QuickStart quick("held");
    // Shorter than the child's start by construction: the child waits for the test's word.
    WebInterface::startupWaitMs = 10;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    ::setenv(GO_FD, std::to_string(go[0]).c_str(), 1);
    WebInterface web;
    ASSERT_GT(web.pid, 0);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    EXPECT_EQ(read_one_line(quick.reports[0]), "served\n");
    EXPECT_EQ(web.collect(), "") << "the child ended";
    web.stop();
    ::close(go[0]);
    ::close(go[1]);
}

// A child that ends before it listens fails the start with what it wrote on its standard error.
TEST(WebInterface, AChildThatEndsBeforeListeningFailsTheStartWithItsReason) {
    QuickStart quick("failing");
    try {
        WebInterface web;
        ADD_FAILURE() << "started";
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), "Can't start build-in web-server: cannot open port 8447\n");
    }
}

// However the child ends, the descriptor that the request loop watches reports it at once; the
// child is collected, and a new one gets the secret only while it is unused.
TEST(WebInterface, TheEndOfTheChildIsReportedAndANewChildGetsOnlyAnUnusedSecret) {
    QuickStart quick;
    ::setenv("WEB_SECRET", "onetimesecret", 1);
    const std::pair<int, const char*> ends[] = {
        {SIGKILL, "killed by signal 9"}, {SIGSEGV, "killed by signal 11"}, {SIGTERM, "killed by signal 15"}};
    WebInterface web;
    EXPECT_EQ(read_one_report(quick.reports[0]),
              "QZ_WEB_UI_SESSION_ID=<unset>\nWEB_SECRET=<unset>\nsecret=onetimesecret\nmode=service\n");
    for (const auto& [number, how] : ends) {
        ASSERT_GE(web.endedFd(), 0);
        EXPECT_EQ(web.collect(), "") << "still running";
        pollfd p{web.endedFd(), POLLIN, 0};
        EXPECT_EQ(::poll(&p, 1, 0), 0) << how;
        ASSERT_EQ(::kill(web.pid, number), 0);
        ASSERT_EQ(::poll(&p, 1, 10000), 1) << how;
        EXPECT_EQ(web.collect(), how);
        EXPECT_EQ(web.pid, 0);
        EXPECT_EQ(web.endedFd(), -1);
        if (number == SIGSEGV) web.secretUsed();
        web.start();
        EXPECT_EQ(read_one_report(quick.reports[0]),
                  std::string("QZ_WEB_UI_SESSION_ID=<unset>\nWEB_SECRET=<unset>\nsecret=") +
                      (number == SIGKILL ? "onetimesecret" : "<none>") + "\nmode=service\n")
            << how;
    }
    web.stop();
    EXPECT_EQ(web.endedFd(), -1);
}

// What a self-upgrade hands to the restarted program: the secret only while unused (through a
// descriptor, never in the environment), else the mark that keeps a copy of service mode one; and
// the recorded browser session.
TEST(WebInterface, ARestartedProgramGetsTheSecretOnlyWhileItIsUnused) {
    using Environment = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        const char* secret;  // WEB_SECRET at start, null for none
        bool marked;         // SERVICE_COPY at start
        bool used;
        Environment handed;
    };
    const Case cases[] = {
        {"started by hand", nullptr, false, false, {{"QZ_WEB_UI_SESSION_ID", "browsersession"}}},
        {"service mode, secret unused",
         "onetimesecret",
         false,
         false,
         {{HANDED_SECRET, "onetimesecret"}, {"QZ_WEB_UI_SESSION_ID", "browsersession"}}},
        {"service mode, secret used",
         "onetimesecret",
         false,
         true,
         {{SERVICE_COPY, "1"}, {"QZ_WEB_UI_SESSION_ID", "browsersession"}}},
        {"restarted after the use",
         nullptr,
         true,
         false,
         {{SERVICE_COPY, "1"}, {"QZ_WEB_UI_SESSION_ID", "browsersession"}}},
    };
    for (const Case& c : cases) {
        QuickStart quick;
        if (c.secret) ::setenv("WEB_SECRET", c.secret, 1);
        if (c.marked) ::setenv(SERVICE_COPY, "1", 1);
        ::setenv("QZ_WEB_UI_SESSION_ID", "browsersession", 1);
        WebInterface web;
        EXPECT_EQ(std::getenv(SERVICE_COPY), nullptr) << c.what;
        if (c.used) web.secretUsed();
        Environment handed = web.restartEnvironment();
        // The descriptor's number stands in the environment; the restarted program reads the secret.
        for (auto& [name, value] : handed) {
            if (name != HANDED_SECRET) continue;
            ::setenv(HANDED_SECRET, value.c_str(), 1);
            value = take_handed_secret();
        }
        EXPECT_EQ(handed, c.handed) << c.what;
        web.stop();
    }
}

// Another thread of the back end (the job, a download) that opens a log line just as the process
// forks: asked from the fork's prepare handler, it keeps the line open until the fork is done.
class LineAtFork {
public:
    LineAtFork() : thread([this] { run(); }) {
        static const bool registered = ::pthread_atfork(&LineAtFork::prepare, &LineAtFork::parent, nullptr) == 0;
        EXPECT_TRUE(registered);
        std::lock_guard<std::mutex> guard(lock);
        armed = this;
    }
    ~LineAtFork() {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (armed == this) armed = nullptr;
            ending = true;
        }
        changed.notify_all();
        thread.join();
    }
    LineAtFork(const LineAtFork&) = delete;
    LineAtFork& operator=(const LineAtFork&) = delete;

private:
    enum class State { idle, asked, holding, refused, forked };

    void run() {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return state == State::asked || ending; });
        if (ending) return;
        // A start that holds the log lock across the fork keeps this thread out of it.
        if (!Log::mutex.try_lock()) {
            state = State::refused;
            changed.notify_all();
            return;
        }
        Log::Line line(1);
        Log::mutex.unlock();
        line << "a job's line, open across the fork";
        state = State::holding;
        changed.notify_all();
        changed.wait(guard, [this] { return state == State::forked || ending; });
    }

    static void prepare() {
        std::unique_lock<std::mutex> guard(lock);
        LineAtFork* self = armed;
        if (!self) return;
        self->state = State::asked;
        self->changed.notify_all();
        self->changed.wait_for(guard, std::chrono::seconds(10),
                               [self] { return self->state == State::holding || self->state == State::refused; });
    }
    static void parent() {
        std::lock_guard<std::mutex> guard(lock);
        LineAtFork* self = armed;
        if (!self) return;
        armed = nullptr;
        self->state = State::forked;
        self->changed.notify_all();
    }

    static inline std::mutex lock;
    static inline LineAtFork* armed = nullptr;
    State state = State::idle;
    bool ending = false;
    std::condition_variable changed;
    std::thread thread;
};

// A restart while another thread is inside a log line: the child must not inherit that line's
// lock, or it never serves while the start takes its silence for serving.
TEST(WebInterface, ARestartedChildServesThoughAnotherThreadLogsAtTheFork) {
    QuickStart quick("logging");
    ::setenv("WEB_SECRET", "onetimesecret", 1);
    WebInterface web;
    EXPECT_EQ(read_one_line(quick.reports[0]), "served, secret onetimesecret\n") << "first start";
    ASSERT_EQ(::kill(web.pid, SIGKILL), 0);
    pollfd p{web.endedFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10000), 1);
    EXPECT_EQ(web.collect(), "killed by signal 9");
    {
        LineAtFork other;
        web.start();
    }
    EXPECT_EQ(read_one_line(quick.reports[0]), "served, secret onetimesecret\n") << "restart";
    web.stop();
}

}  // namespace

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/format.hpp>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FifoGate.h"
#include "FileEvents.h"
#include "Polling.h"
#include "SavedEnv.h"
#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/NamespaceSandbox.h"
#include "common/PackageToolCall.h"
#include "common/RunState.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "messages/Messages.h"

namespace fs = std::filesystem;

namespace {

Messages msgs;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

void write_file(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Waits (bounded) until the file holds the text; for work of a detached command.
bool file_becomes(const std::string& path, const std::string& text) {
    return polling::wait_until([&] { return read_file(path) == text; }, std::chrono::seconds(20));
}

// A catalog text filled like the installer fills it, for texts that take the program name.
std::string catalog_with(const char* key, const std::string& argument) {
    boost::format f(msgs.getMessage(key));
    f.exceptions(boost::io::no_error_bits);
    return (f % argument).str();
}

struct Expected {
    int c, r, s, p;
    std::string text;
};

void expect_error(const error& e, const Expected& x) {
    EXPECT_EQ(e.getText(), x.text + "\n");
    EXPECT_EQ(e.e_class, x.c);
    EXPECT_EQ(e.e_rep, x.r);
    EXPECT_EQ(e.e_sys, x.s);
    EXPECT_EQ(e.e_supp, x.p);
}

// Inside a sandbox: an empty tmpfs over /sys/fs/cgroup, so nothing written below it reaches a
// real control group. Returns a failure text, or empty.
std::string private_cgroup_tree() {
    if (::mount("tmpfs", "/sys/fs/cgroup", "tmpfs", 0, "mode=755") != 0) sandbox::fail("mount /sys/fs/cgroup");
    struct statfs st {};
    if (::statfs("/sys/fs/cgroup", &st) != 0 || st.f_type != TMPFS_MAGIC) return "/sys/fs/cgroup is no tmpfs";
    if (fs::exists("/sys/fs/cgroup/systemd")) return "/sys/fs/cgroup is not empty";
    return "";
}

// Inside a sandbox: hides /bin/sh (and the rest of /usr/bin) so that no shell can start.
std::string hide_shell() {
    if (::mount("tmpfs", "/usr/bin", "tmpfs", 0, nullptr) != 0) sandbox::fail("mount /usr/bin");
    return ::access("/bin/sh", F_OK) == 0 ? "shell still there" : "";
}

class ChildProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_interruption();
        Log::resetForTests();
        Log::consoleLevel = -1;
        char pattern[] = "/tmp/childprocess-test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        reset_interruption();
        Log::resetForTests();
        fs::remove_all(dir);
    }

    static std::string logged() { return Log::pending.str(); }

    std::string dir;
};

TEST_F(ChildProcessTest, ExitStatusBecomesCodeOrError) {
    const Expected notFound{4, 1, 0, 3, catalog_with("err_exec_cmd_not_found", "no-such-command-xq7")};
    const Expected execFailed{4, 1, 0, 3, msgs.getMessage("err_exec_execfail")};
    const Expected signalled{4, 2, 0, 2, msgs.getMessage("err_exec_signal")};
    struct Case {
        const char* command;
        bool throwOnError;
        int code;  // when no error is expected
        const Expected* failure;
    } cases[] = {
        {"exit 0", true, 0, nullptr},
        {"exit 0", false, 0, nullptr},
        {"exit 3", false, 3, nullptr},
        {"no-such-command-xq7 -a", false, 127, nullptr},
        {"no-such-command-xq7 -a", true, 0, &notFound},
        {"exit 255", false, 0, &execFailed},
        {"exit 255", true, 0, &execFailed},
        {"kill -9 $$", false, 0, &signalled},
        {"kill -9 $$", true, 0, &signalled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.throwOnError ? " (throwing)" : ""));
        try {
            int code = check_exit_status(c.command, false, c.throwOnError);
            EXPECT_EQ(c.failure, nullptr) << "no error";
            EXPECT_EQ(code, c.code);
        } catch (const error& e) {
            if (!c.failure) {
                ADD_FAILURE() << e.getText();
                continue;
            }
            expect_error(e, *c.failure);
        }
    }
    EXPECT_NE(logged().find(msgs.getMessage("err_exec_signal") + " (9)\n"), std::string::npos) << logged();
}

TEST_F(ChildProcessTest, OtherNonZeroCodeGivesAnUnclassifiedError) {
    try {
        check_exit_status("exit 3", false, true);
        FAIL() << "no error";
    } catch (const error& e) {
        expect_error(e, {0, 0, 0, 0, "Command (exit) exited with non-zero status (3)."});
    }
}

TEST_F(ChildProcessTest, OutputAndErrorsGoToTheirStreamsAndToTheLogOnlyWithEcho) {
    for (bool echo : {false, true}) {
        Log::resetForTests();
        Log::consoleLevel = -1;
        std::ostringstream out, err;
        EXPECT_EQ(check_exit_status("echo to-out; echo to-err >&2", echo, true, &out, &err), 0);
        EXPECT_EQ(out.str(), "to-out\n");
        EXPECT_EQ(err.str(), "to-err\n");
        const bool inLog =
            logged().find("] to-out\n") != std::string::npos && logged().find("] to-err\n") != std::string::npos;
        EXPECT_EQ(inLog, echo) << logged();
    }
    // A missing stream is replaced by a private one: the given stream gets its own output only.
    std::ostringstream only;
    check_exit_status("echo a; echo b >&2", false, true, &only);
    EXPECT_EQ(only.str(), "a\n");
}

TEST_F(ChildProcessTest, InputOfSeveralPipeBuffersReachesTheChild) {
    std::string data;
    for (int i = 0; data.size() < 300000; ++i) data += "row " + std::to_string(i) + "\n";
    struct Case {
        const char* command;
        std::string expected;
    } cases[] = {{"cat", data}, {"wc -c", std::to_string(data.size()) + "\n"}, {"true", ""}};
    for (const auto& c : cases) {
        std::istringstream in(data);
        std::ostringstream out, err;
        ChildProcess child(c.command, &in, &out, &err);
        int status = child.run(false);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.command;
        EXPECT_EQ(out.str().size(), c.expected.size()) << c.command;
        EXPECT_TRUE(out.str() == c.expected) << c.command;
    }
}

TEST_F(ChildProcessTest, EmptyInputMeansEndOfFile) {
    std::istringstream in;
    std::ostringstream out, err;
    ChildProcess child("cat; echo read-done", &in, &out, &err);
    EXPECT_EQ(child.run(false), 0);
    EXPECT_EQ(out.str(), "read-done\n");
}

TEST_F(ChildProcessTest, OutputLeftInThePipesWhenTheChildEndsIsCollected) {
    std::istringstream in;
    std::ostringstream out, err;
    ChildProcess child("head -c 200000 /dev/zero | tr '\\0' a; printf tail >&2", &in, &out, &err);
    EXPECT_EQ(child.run(false), 0);
    EXPECT_EQ(out.str(), std::string(200000, 'a'));
    EXPECT_EQ(err.str(), "tail");
}

TEST_F(ChildProcessTest, ProcessLeftRunningWithThePipesDoesNotHoldTheRun) {
    const std::string marker = dir + "/marker";
    const std::string gate = dir + "/gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    std::istringstream in;
    std::ostringstream out, err;
    // The background process goes on only when the test lets it, however long the run takes; a run
    // that waits for it is let go after a bound, and then finds the marker.
    ChildProcess child("(cat " + gate + " >/dev/null; touch " + marker + ") & echo started", &in, &out, &err);
    std::promise<void> returned;
    bool released = false;
    std::thread bound([&, done = returned.get_future()] {
        if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready) return;
        released = fifo_gate::let_reader_go(gate);
    });
    EXPECT_EQ(child.run(false), 0);
    returned.set_value();
    bound.join();
    EXPECT_EQ(out.str(), "started\n");
    EXPECT_FALSE(fs::exists(marker)) << "run() waited for the background process";
    if (!released) fifo_gate::let_reader_go(gate);
    // The background process writes into the test's directory: let it finish before that goes.
    EXPECT_TRUE(file_events::wait_in(dir, [&] { return fs::exists(marker); }))
        << "the background process never went on";
}

TEST_F(ChildProcessTest, ChildRunsInTheCLocaleAndTheGivenDirectory) {
    std::istringstream in;
    std::ostringstream out, err;
    {
        SavedEnv all("LC_ALL");
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        ChildProcess child("echo \"$LC_ALL $LANG\"; pwd", &in, &out, &err, dir);
        child.run(false);
    }
    EXPECT_EQ(out.str(), "C C\n" + fs::canonical(dir).string() + "\n");

    // A directory that cannot be entered leaves the child where the installer is.
    std::ostringstream here;
    std::istringstream none;
    ChildProcess elsewhere("pwd", &none, &here, &err, dir + "/missing");
    elsewhere.run(false);
    EXPECT_EQ(here.str(), fs::current_path().string() + "\n");
}

void record_signal(int number) { request_interruption(number); }

// Installs the driver's kind of handler for SIGINT for the life of the object.
class CancelHandler {
public:
    CancelHandler() {
        struct sigaction action {};
        action.sa_handler = record_signal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &old);
    }
    ~CancelHandler() { sigaction(SIGINT, &old, nullptr); }

private:
    struct sigaction old {};
};

TEST_F(ChildProcessTest, CancelSendsTheChildOneSigtermAndEndsInTheUserCancelError) {
    CancelHandler handler;
    const std::string terms = dir + "/terms";
    // The child cancels the run (SIGINT to the installer), waits for its SIGTERM however loaded the
    // machine is, cancels again and then exits with 0.
    const std::string command = "trap 'echo TERM >> " + terms + "' TERM; kill -INT $PPID; i=0; while [ ! -s " + terms +
                                " ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; kill -INT $PPID; " +
                                "sleep 0.3; exit 0";
    try {
        check_exit_status(command, false, true);
        FAIL() << "no interruption error";
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), "Interrupted by signal INT\n");
        EXPECT_EQ(e.e_class, 2);
    }
    EXPECT_TRUE(is_interrupted());
    EXPECT_EQ(read_file(terms), "TERM\n");
    EXPECT_NE(logged().find("stopped working (signal number 2)."), std::string::npos) << logged();
}

// A process ended or waiting to be reaped by its new parent.
bool process_gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && line.compare(close + 1, 3, " Z ") == 0;
}

TEST_F(ChildProcessTest, CancelAlsoStopsTheCommandTheShellWaitsFor) {
    CancelHandler handler;
    std::istringstream in;
    std::ostringstream out, err;
    // The shell stays the parent of the long command: a signal to the shell alone would leave it.
    ChildProcess child("sleep 30 & echo $!; kill -INT $PPID; wait", &in, &out, &err);
    child.setTerminateOnCancel(true);
    child.run(false);
    const pid_t sleeper = static_cast<pid_t>(std::stol(out.str()));
    bool gone = false;
    for (int i = 0; i < 300 && !gone; ++i) {
        gone = process_gone(sleeper);
        if (!gone) ::usleep(10000);
    }
    if (!gone) ::kill(sleeper, SIGKILL);
    EXPECT_TRUE(gone) << "the command below the shell kept running";
}

// A command of the caller's own is an ordinary command: out of the installer's process group the
// terminal's Ctrl-C no longer reaches it, so a stop sends it SIGTERM, unless a step that must end
// whole holds the stop back, or the caller keeps it from a stop.
TEST_F(ChildProcessTest, DirectRunGetsSigtermOnCancelUnlessTheStopIsHeldBack) {
    const struct {
        const char* name;
        bool deferred;
        bool keptFromStop;
        bool signalled;
    } cases[] = {
        {"an ordinary step", false, false, true},
        {"a step held whole", true, false, false},
        {"kept from a stop by its caller", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_interruption();
        CancelHandler handler;
        const std::string terms = dir + "/terms";
        fs::remove(terms);
        // Waits for its SIGTERM however loaded the machine is, where one is due.
        const std::string wait =
            c.signalled ? "i=0; while [ ! -s " + terms + " ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; "
                        : "sleep 0.3; ";
        std::istringstream in;
        std::ostringstream out, err;
        std::optional<InterruptionDeferral> held;
        if (c.deferred) held.emplace();
        ChildProcess child("trap 'echo TERM >> " + terms + "' TERM; kill -INT $PPID; " + wait + "echo finished", &in,
                           &out, &err);
        if (c.keptFromStop) child.setTerminateOnCancel(false);
        EXPECT_EQ(child.run(false), 0);
        EXPECT_EQ(out.str(), "finished\n");
        EXPECT_EQ(fs::exists(terms), c.signalled);
        held.reset();
        // Without the SIGTERM the request is still pending for the next loop that polls it.
        EXPECT_EQ(take_interruption_request(), !c.signalled);
    }
}

// ---- package tool calls: never cut short by a stop

// The log so far, read under the log's lock while another thread may write it.
std::string logged_now() {
    std::lock_guard<std::recursive_mutex> lock(Log::mutex);
    return Log::pending.str();
}

// Waits (bounded) until the log holds the text.
bool log_gets(const std::string& text) {
    return polling::wait_until([&] { return logged_now().find(text) != std::string::npos; }, std::chrono::seconds(60));
}

// The process group of a process, from its stat line.
pid_t group_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    long parent = 0, group = 0;
    rest >> state >> parent >> group;
    return static_cast<pid_t>(group);
}

TEST_F(ChildProcessTest, PackageToolCallOutlivesRepeatedStopsAndTheRunStopsAfterIt) {
    CancelHandler handler;
    // A stand-in of a package tool: notes any signal it gets, says where it runs, and waits for
    // the test's gate before it finishes its work.
    const std::string tool = dir + "/fake-pkgtool";
    const std::string gate = dir + "/gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    write_file(tool, "#!/bin/sh\ntrap 'echo signalled >> " + dir + "/signals' INT TERM HUP\necho $$ > " + dir +
                         "/pid.tmp; mv " + dir + "/pid.tmp " + dir + "/pid\nread _ < " + gate +
                         "\necho unpacked; echo configured\nexit 0\n");
    ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
    Log::consoleLevel = -1;

    std::ostringstream output;
    auto call = std::async(std::launch::async, [&] { return check_package_tool_status(tool, true, true, &output); });
    // However the test ends, the tool is let go: the call's future waits for it when destroyed.
    struct LetGo {
        const std::string& gate;
        bool done = false;
        ~LetGo() {
            if (!done) fifo_gate::let_reader_go(gate);
        }
    } letGo{gate};
    ASSERT_TRUE(file_events::wait_in(dir, [&] { return fs::exists(dir + "/pid"); })) << "the tool never started";
    const pid_t toolPid = static_cast<pid_t>(std::stol(read_file(dir + "/pid")));

    // Out of the installer's process group, so that a terminal's Ctrl-C reaches only the installer.
    EXPECT_NE(group_of(toolPid), ::getpgrp());
    // The installer notes the call once the tool is started, which on a loaded core may come after
    // the tool's first lines.
    std::optional<PackageToolCall> running;
    ASSERT_TRUE(polling::wait_until([&] { return (running = running_package_tool()).has_value(); }));
    EXPECT_EQ(running->tool, tool);
    EXPECT_EQ(running->pid, toolPid);
    EXPECT_EQ(running->group, group_of(toolPid));
    EXPECT_TRUE(package_tool_running());

    // The first stop is deferred and said so; a further one names the tool and its pid.
    ::kill(::getpid(), SIGINT);
    ASSERT_TRUE(log_gets(package_tool_deferral_text())) << logged_now();
    ::kill(::getpid(), SIGINT);
    const std::string named = package_tool_still_running_text(*running);
    EXPECT_NE(named.find(std::to_string(toolPid)), std::string::npos) << named;
    ASSERT_TRUE(log_gets(named)) << logged_now();
    EXPECT_EQ(call.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "the stop cut the call";

    letGo.done = true;
    ASSERT_TRUE(fifo_gate::let_reader_go(gate));
    try {
        call.get();
        FAIL() << "the stop was lost after the call";
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), "Interrupted by signal INT\n");
    }
    EXPECT_TRUE(is_interrupted());
    EXPECT_FALSE(fs::exists(dir + "/signals")) << read_file(dir + "/signals");
    EXPECT_EQ(output.str(), "unpacked\nconfigured\n");
    EXPECT_FALSE(package_tool_running());
    // The first text once, the naming one for the second signal only.
    const std::string log = logged_now();
    EXPECT_EQ(log.find(package_tool_deferral_text()), log.rfind(package_tool_deferral_text()));
    EXPECT_EQ(log.find(named), log.rfind(named));
}

TEST_F(ChildProcessTest, NoPackageToolCallStartsAfterAStop) {
    request_interruption(SIGINT);
    const std::string started = dir + "/started";
    try {
        check_package_tool_status("touch " + started, false, false);
        FAIL() << "no interruption error";
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), "Interrupted by signal INT\n");
    }
    EXPECT_FALSE(fs::exists(started));
    EXPECT_FALSE(package_tool_running());
}

TEST_F(ChildProcessTest, PackageToolCallRunsUnattendedInASessionOfItsOwn) {
    std::ostringstream out, err;
    // Field 6 of the stat line is the session.
    EXPECT_EQ(check_package_tool_status("echo \"$DEBIAN_FRONTEND\" $$ $(cut -d' ' -f6 /proc/$$/stat); echo err >&2",
                                        false, true, &out, &err),
              0);
    std::istringstream words(out.str());
    std::string frontend;
    long shell = 0, session = 0;
    words >> frontend >> shell >> session;
    EXPECT_EQ(frontend, "noninteractive");
    EXPECT_EQ(session, shell) << "the tool does not lead a session of its own";
    EXPECT_NE(session, ::getsid(0));
    EXPECT_EQ(err.str(), "err\n");
}

TEST_F(ChildProcessTest, PackageToolOutputReachesItsStreamsWhole) {
    const std::string big = "head -c 300000 /dev/zero | tr '\\0' a; ";
    const struct {
        const char* name;
        bool oneStream;
        std::string command;
        std::string output;
        std::string errors;
    } cases[] = {
        {"streams apart", false, "echo 1; echo 2 >&2; echo 3", "1\n3\n", "2\n"},
        {"one stream keeps the order", true, "echo 1; echo 2 >&2; echo 3", "1\n2\n3\n", ""},
        {"more than a pipe holds, and a last part without a line end", false, big + "printf tail >&2",
         std::string(300000, 'a'), "tail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in;
        std::ostringstream out, err;
        ChildProcess child(package_tool_policy(), c.command, &in, &out, c.oneStream ? &out : &err);
        EXPECT_EQ(child.run(false), 0);
        EXPECT_EQ(out.str(), c.output);
        EXPECT_EQ(err.str(), c.errors);
    }
}

// A package tool's output is no pipe to the installer: when the installer is killed, the tool's next
// write does not kill the tool, which finishes its work.
TEST_F(ChildProcessTest, PackageToolFinishesWhenTheInstallerIsKilled) {
    const std::string gate = dir + "/gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    const std::string tool = "f=$(readlink /proc/$$/fd/1); echo \"$f\" > " + dir + "/out.tmp; mv " + dir + "/out.tmp " +
                             dir + "/out; read _ < " + gate + "; echo 'Setting up velmo-core'; touch " + dir + "/done";
    const pid_t installer = ::fork();
    ASSERT_GE(installer, 0);
    if (installer == 0) {
        try {
            check_package_tool_status(tool, false, false);
        } catch (...) {
        }
        ::_exit(0);
    }
    const bool started = polling::wait_until([&] { return fs::exists(dir + "/out"); }, std::chrono::seconds(60));
    ::kill(installer, SIGKILL);
    int status = 0;
    ::waitpid(installer, &status, 0);
    ASSERT_TRUE(started) << "the tool never started";
    ASSERT_TRUE(fifo_gate::let_reader_go(gate));
    EXPECT_TRUE(file_events::wait_in(dir, [&] { return fs::exists(dir + "/done"); }))
        << "the tool died with the installer";
    // The killed installer could not take its output files away.
    const std::string output = read_file(dir + "/out");
    EXPECT_EQ(output.rfind("/tmp/setwright-tool.", 0), 0u) << output;
    fs::remove_all(fs::path(output.substr(0, output.find('\n'))).parent_path());
}

// A tool or maintainer script that opens the terminal finds none, instead of being stopped for
// ever as a background job of the installer's terminal.
TEST_F(ChildProcessTest, PackageToolThatReadsTheTerminalDoesNotStopForEver) {
    const std::string toolPid = dir + "/tool-pid";
    const pid_t installer = ::fork();
    ASSERT_GE(installer, 0);
    if (installer == 0) {
        // An installer with a terminal of its own, in its foreground.
        ::setsid();
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) ::_exit(2);
        const int terminal = ::open(::ptsname(master), O_RDWR);
        if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0) ::_exit(2);
        try {
            std::ostringstream out;
            check_package_tool_status("echo $$ > " + toolPid + "; read x < /dev/tty; echo ended", false, false, &out);
            ::_exit(out.str() == "ended\n" ? 0 : 3);
        } catch (...) {
            ::_exit(4);
        }
    }
    int status = 0;
    const bool ended = polling::wait_until([&] { return ::waitpid(installer, &status, WNOHANG) == installer; },
                                           std::chrono::seconds(60));
    if (!ended) {
        const std::string pid = read_file(toolPid);
        if (!pid.empty()) ::kill(static_cast<pid_t>(std::stol(pid)), SIGKILL);
        ::kill(installer, SIGKILL);
        ::waitpid(installer, &status, 0);
    }
    ASSERT_TRUE(ended) << "the tool stopped on the terminal";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The voluntary switches of one thread of this process so far: each sleep in poll() is one.
long voluntary_switches(pid_t thread) {
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// The pump sleeps until the child writes or ends: a quiet child costs it no wake-ups. The child
// stays quiet until it is let go: at once when the pump has woken too often, else after a second.
TEST_F(ChildProcessTest, PumpSleepsWhileTheChildIsQuiet) {
    int round = 0;
    for (const bool packageTool : {false, true}) {
        SCOPED_TRACE(packageTool ? "package tool" : "command");
        const std::string gate = dir + "/quiet-gate-" + std::to_string(round++);
        ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
        // A pump that wakes every millisecond makes hundreds of switches in a second; one that waits
        // for events a few. A package tool's pump also looks for a stop request now and then.
        const long limit = packageTool ? 200 : 10;
        const pid_t pump = ::gettid();
        const long before = voluntary_switches(pump);
        std::thread releaser([&] {
            polling::wait_until([&] { return voluntary_switches(pump) - before >= limit; }, std::chrono::seconds(1));
            EXPECT_TRUE(fifo_gate::let_reader_go(gate, "go\n"));
        });
        std::istringstream in;
        std::ostringstream out, err;
        CommandPolicy policy = packageTool ? package_tool_policy() : CommandPolicy{};
        ChildProcess child(policy, "read -r _ < " + gate + "; echo done", &in, &out, &err);
        EXPECT_EQ(child.run(false), 0);
        const long after = voluntary_switches(pump);
        releaser.join();
        EXPECT_EQ(out.str(), "done\n");
        EXPECT_LT(after - before, limit);
    }
}

// A command's silence is told once it has lasted, and counted from its last word: the child says
// a word after the first notice, and ends after the notice of its silence since that word.
TEST_F(ChildProcessTest, SilenceIsToldOnceItLastsCountedFromTheLastWord) {
    const std::string first = dir + "/silence-1", second = dir + "/silence-2";
    ASSERT_EQ(::mkfifo(first.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(second.c_str(), 0600), 0);
    using Clock = std::chrono::steady_clock;
    std::ostringstream out;
    int notices = 0, firstSilence = -1, afterWord = -1, sinceWord = -1;
    Clock::time_point spoke;
    const SilenceNotice silence{
        std::chrono::milliseconds(1000), std::chrono::milliseconds(300), [&](int seconds) {
            ++notices;
            if (firstSilence < 0) {
                firstSilence = seconds;
                spoke = Clock::now();
                EXPECT_TRUE(fifo_gate::let_reader_go(first, "go\n"));
            } else if (afterWord < 0 && out.str().find("two") != std::string::npos) {
                afterWord = seconds;
                sinceWord =
                    static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - spoke).count());
                EXPECT_TRUE(fifo_gate::let_reader_go(second, "go\n"));
            }
        }};
    EXPECT_EQ(check_exit_status("echo one; read -r _ < " + first + "; echo two; read -r _ < " + second + "; echo three",
                                false, true, &out, nullptr, silence),
              0);
    EXPECT_EQ(out.str(), "one\ntwo\nthree\n");
    EXPECT_GE(firstSilence, 1);
    // Counted from "two", which came after the first notice: never from "one".
    EXPECT_GE(afterWord, 1);
    EXPECT_LE(afterWord, sinceWord);

    // The mirror: a command that ends before its silence has lasted is never told about.
    notices = 0;
    EXPECT_EQ(check_exit_status("echo quick", false, true, &out, nullptr, silence), 0);
    EXPECT_EQ(notices, 0);
}

TEST_F(ChildProcessTest, ABoundedCommandEndsWithinItsTime) {
    struct Case {
        const char* name;
        std::string command;
        int expected;
    } cases[] = {
        {"done in time", "echo early; exit 3", 3},
        // The commands under test that hang (they wait for nothing): the bound of one second ends them.
        // Waits for a lock for ever, deaf to SIGTERM (ignored across the exec): SIGKILL follows.
        {"hung", "trap '' TERM; echo early; echo $$ > " + dir + "/hung; exec sleep 600", -1},
        {"hung in a command below the shell", "echo early; sleep 600; echo late", -1},
        // Its outputs sent elsewhere: the pump still watches the process, not only its pipes.
        {"hung with its outputs closed", "echo early; exec sleep 600 >/dev/null 2>&1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream output;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run_bounded(c.command, 1, output), c.expected);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        EXPECT_EQ(output.str(), "early\n");
    }
    EXPECT_TRUE(process_gone(static_cast<pid_t>(std::stol(read_file(dir + "/hung")))));
}

// ---- every start: in a process group of its own, with the policy of what it executes

// The shell's pid, process group and session (fields 5 and 6 of its stat line).
const std::string WHERE = "echo $$ $(cut -d' ' -f5,6 /proc/$$/stat)";

struct Where {
    long pid = 0, group = 0, session = 0;
};

Where where_in(const std::string& text) {
    Where w;
    std::istringstream(text) >> w.pid >> w.group >> w.session;
    return w;
}

// A terminal's Ctrl-C goes to its foreground process group: the installer's alone, whichever way
// it started a command, so that the installer decides what a stop does to it.
TEST_F(ChildProcessTest, EveryChildRunsOutsideTheInstallersProcessGroup) {
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> run;
    } starts[] = {
        {"check_exit_status",
         [](const std::string& command) {
             std::ostringstream out;
             check_exit_status(command, false, true, &out);
             return out.str();
         }},
        {"a ChildProcess of the caller's",
         [](const std::string& command) {
             std::istringstream in;
             std::ostringstream out, err;
             ChildProcess child(command, &in, &out, &err);
             child.run(false);
             return out.str();
         }},
        {"run_bounded",
         [](const std::string& command) {
             std::ostringstream out;
             run_bounded(command, 60, out);
             return out.str();
         }},
        {"get_command_output", [](const std::string& command) { return get_command_output(command, "").at(0); }},
        {"SystemCmd",
         [](const std::string& command) {
             SystemCmd cmd(command, SystemCmd::READ, true);
             char line[256] = "";
             if (!std::fgets(line, sizeof line, cmd.file)) line[0] = '\0';
             cmd.finish();
             return std::string(line);
         }},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        const Where w = where_in(start.run(WHERE));
        ASSERT_NE(w.pid, 0);
        EXPECT_EQ(w.group, w.pid) << "the command does not lead a process group of its own";
        EXPECT_NE(w.group, ::getpgrp());
    }
}

// Whatever start its caller chose, a command that runs a package tool starts as one: unattended,
// in a session of its own, and not at all once a stop was asked for, except as a restore (a
// bounded command), which runs after a stop too.
TEST_F(ChildProcessTest, ACommandThatRunsAPackageToolStartsAsOneWhateverItsCaller) {
    // The installer's yum helper counts as a package tool; it is not there, and the rest of the line
    // says how the shell runs.
    const std::string command = "yum_install -p 2>/dev/null; echo \"$DEBIAN_FRONTEND\"; " + WHERE;
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> run;
    } starts[] = {
        {"check_exit_status",
         [](const std::string& line) {
             std::ostringstream out;
             check_exit_status(line, false, true, &out);
             return out.str();
         }},
        {"a ChildProcess of the caller's",
         [](const std::string& line) {
             std::istringstream in;
             std::ostringstream out, err;
             ChildProcess child(line, &in, &out, &err);
             child.run(false);
             return out.str();
         }},
        {"an ordinary policy",
         [](const std::string& line) {
             std::istringstream in;
             std::ostringstream out, err;
             ChildProcess child(ordinary_command_policy(), line, &in, &out, &err);
             child.run(false);
             return out.str();
         }},
        {"run_bounded",
         [](const std::string& line) {
             std::ostringstream out;
             run_bounded(line, 60, out);
             return out.str();
         }},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        const std::string said = start.run(command);
        SCOPED_TRACE("the command said: " + said);
        std::istringstream words(said);
        std::string frontend;
        words >> frontend;
        Where w;
        ASSERT_TRUE(words >> w.pid >> w.group >> w.session) << "no process ids in what it said";
        EXPECT_EQ(frontend, "noninteractive");
        EXPECT_EQ(w.session, w.pid) << "the tool does not lead a session of its own";
        EXPECT_NE(w.session, ::getsid(0));
    }

    request_interruption(SIGINT);
    const std::string started = dir + "/started";
    const std::string stopped = "yum_install -p 2>/dev/null; touch " + started;
    std::istringstream in;
    std::ostringstream out;
    EXPECT_THROW(ChildProcess(stopped, &in, &out, &out), interruption);
    EXPECT_FALSE(fs::exists(started));
    EXPECT_TRUE(is_interrupted());
    EXPECT_EQ(run_bounded(stopped, 60, out), 0);
    EXPECT_TRUE(fs::exists(started)) << "the restore did not run after the stop";
}

TEST_F(ChildProcessTest, ShellThatCannotStartIsTheExecFailure) {
    auto result = sandbox::run([]() -> std::string {
        std::string problem = hide_shell();
        if (!problem.empty()) return problem;
        std::ostringstream out, err;
        try {
            check_exit_status("true", false, false, &out, &err);
            return "no error";
        } catch (const error& e) {
            if (e.getText() != msgs.getMessage("err_exec_execfail") + "\n") return "error: " + e.getText();
        }
        if (err.str() != "execl: No such file or directory\n") return "errors: " + err.str();
        return "ok";
    });
    if (!result) GTEST_SKIP() << "namespaces are not available";
    EXPECT_EQ(*result, "ok");
}

TEST_F(ChildProcessTest, CommandOutputLinesAreTrimmed) {
    EXPECT_EQ(get_command_output("printf", "'  a \\t\\n\\n b\\n'"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(get_command_output("echo", ""), (std::vector<std::string>{""}));
    // A line longer than the buffer arrives in pieces.
    auto pieces = get_command_output("head", "-c 5000 /dev/zero | tr '\\0' x");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], std::string(4095, 'x'));
    EXPECT_EQ(pieces[1], std::string(905, 'x'));
    EXPECT_EQ(get_command_output_line("printf", "'first\\nsecond\\n'"), "first");
}

TEST_F(ChildProcessTest, CommandOutputFailures) {
    Log::fileLevel = 3;
    struct Case {
        const char* program;
        const char* arguments;
        Expected failure;
    } cases[] = {
        {"sh", "-c 'echo partial; exit 2'", {4, 2, 2, 2, "Error in execution of 'sh'"}},
        {"no-such-command-xq7", "", {4, 2, 2, 2, "Error in execution of 'no-such-command-xq7'"}},
    };
    for (const auto& c : cases) {
        try {
            get_command_output(c.program, c.arguments);
            ADD_FAILURE() << "no error for " << c.program;
        } catch (const error& e) {
            expect_error(e, c.failure);
        }
    }
    EXPECT_NE(logged().find("pclose() returned"), std::string::npos) << logged();
    try {
        get_command_output_line("true", "");
        FAIL() << "no error";
    } catch (const error& e) {
        expect_error(e, {0, 0, 0, 0, catalog_with("err_empty_output", "true")});
    }
}

TEST_F(ChildProcessTest, DetachedCommandGetsItsInputAndIsNobodysChild) {
    auto result = sandbox::run([&]() -> std::string {
        std::string problem = private_cgroup_tree();
        if (!problem.empty()) return problem;
        char pattern[] = "/tmp/detached.XXXXXX";
        if (!::mkdtemp(pattern)) sandbox::fail("mkdtemp");
        const std::string out = std::string(pattern) + "/out";
        const std::string locale = std::string(pattern) + "/locale";
        for (const char* f : {"/sys/fs/cgroup/systemd/user/root/tasks", "/sys/fs/cgroup/systemd/system.slice/tasks",
                              "/sys/fs/cgroup/cpu/tasks"})
            write_file(f, "1234\n");
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);

        const std::string input(100000, 'i');
        run_detached("echo \"$LC_ALL\" > " + locale + "; cat > " + out + ".part && mv " + out + ".part " + out, &input);
        int status;
        if (::waitpid(-1, &status, WNOHANG) != -1 || errno != ECHILD) return "a child is left to the caller";
        if (!file_becomes(out, input)) return "input not received";
        if (read_file(locale) != "de_DE.UTF-8\n") return "environment changed: " + read_file(locale);
        for (const char* f : {"/sys/fs/cgroup/systemd/user/root/tasks", "/sys/fs/cgroup/systemd/system.slice/tasks",
                              "/sys/fs/cgroup/cpu/tasks"})
            if (read_file(f) != "0\n") return std::string("not detached: ") + f;
        const std::string log = Log::pending.str();
        if (log.find("Execute command echo") == std::string::npos) return "log: " + log;
        if (log.find("DEBUG: detaching from current cgroups (systemd, cpu, cpuacct)") == std::string::npos)
            return "log: " + log;
        if (log.find("Warning: Failed to attach to cgroup /sys/fs/cgroup/cpuacct/tasks, installer might be "
                     "unexpectedly killed later by the system") == std::string::npos)
            return "log: " + log;
        return "ok";
    });
    if (!result) GTEST_SKIP() << "namespaces are not available";
    EXPECT_EQ(*result, "ok");
}

// A detached command leaves the installer's terminal; the installer's own copy (service mode) stays
// in the caller's process group, where the terminal's Ctrl-C reaches it.
TEST_F(ChildProcessTest, DetachedCommandLeadsASessionAndTheInstallersCopyStaysInTheGroup) {
    for (const ShellExec::Start start : {ShellExec::Start::NewSession, ShellExec::Start::SameGroup}) {
        const bool ownSession = start == ShellExec::Start::NewSession;
        auto result = sandbox::run([&]() -> std::string {
            std::string problem = private_cgroup_tree();
            if (!problem.empty()) return problem;
            char pattern[] = "/tmp/detached.XXXXXX";
            if (!::mkdtemp(pattern)) sandbox::fail("mkdtemp");
            const std::string out = std::string(pattern) + "/where";
            Log::resetForTests();
            Log::consoleLevel = -1;
            run_detached(WHERE + " > " + out + ".part && mv " + out + ".part " + out, nullptr, start);
            if (!polling::wait_until([&] { return fs::exists(out); }, std::chrono::seconds(20)))
                return "the command did not run";
            const Where w = where_in(read_file(out));
            if (w.pid <= 0) return "no place read: " + read_file(out);
            if (ownSession) {
                if (w.session != w.pid || w.group != w.pid) return "not the leader of a session of its own";
            } else if (w.group != ::getpgrp() || w.session != ::getsid(0)) {
                return "not in the caller's process group";
            }
            return "ok";
        });
        if (!result) GTEST_SKIP() << "namespaces are not available";
        EXPECT_EQ(*result, "ok") << (ownSession ? "own session" : "caller's group");
    }
}

TEST_F(ChildProcessTest, DetachedCommandWhoseShellCannotStartIsReported) {
    auto result = sandbox::run([]() -> std::string {
        std::string problem = private_cgroup_tree();
        if (problem.empty()) problem = hide_shell();
        if (!problem.empty()) return problem;
        Log::resetForTests();
        Log::consoleLevel = -1;
        const std::string input = "data";
        run_detached("true", &input);
        const std::string expected = msgs.getMessage("err_exec_systemfail") + " (No such file or directory).";
        if (Log::pending.str().find(expected) == std::string::npos) return "log: " + Log::pending.str();
        int status;
        if (::waitpid(-1, &status, WNOHANG) != -1 || errno != ECHILD) return "a child is left to the caller";
        return "ok";
    });
    if (!result) GTEST_SKIP() << "namespaces are not available";
    EXPECT_EQ(*result, "ok");
}

TEST_F(ChildProcessTest, DetachFromCgroupsWritesEachTaskFileOrWarns) {
    auto result = sandbox::run([]() -> std::string {
        std::string problem = private_cgroup_tree();
        if (!problem.empty()) return problem;
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;

        // Without the systemd hierarchy nothing happens at all.
        write_file("/sys/fs/cgroup/cpu/tasks", "1234\n");
        detach_from_cgroups();
        if (!Log::pending.str().empty()) return "logged without hierarchy: " + Log::pending.str();
        if (read_file("/sys/fs/cgroup/cpu/tasks") != "1234\n") return "written without hierarchy";

        const char* files[] = {"/sys/fs/cgroup/systemd/user/root/tasks", "/sys/fs/cgroup/systemd/system.slice/tasks",
                               "/sys/fs/cgroup/cpu/tasks", "/sys/fs/cgroup/cpuacct/tasks"};
        for (int missing = 0; missing < 4; ++missing) {
            Log::resetForTests();
            Log::consoleLevel = -1;
            Log::fileLevel = 3;
            for (int i = 0; i < 4; ++i) {
                fs::remove(files[i]);
                if (i != missing) write_file(files[i], "1234\n");
            }
            fs::create_directories("/sys/fs/cgroup/systemd");
            detach_from_cgroups();
            const std::string log = Log::pending.str();
            if (log.find("DEBUG: detaching from current cgroups (systemd, cpu, cpuacct)") == std::string::npos)
                return "log: " + log;
            for (int i = 0; i < 4; ++i) {
                const std::string warning = std::string("Warning: Failed to attach to cgroup ") + files[i] + ",";
                const bool warned = log.find(warning) != std::string::npos;
                if (warned != (i == missing)) return "warnings: " + log;
                if (i != missing && read_file(files[i]) != "0\n") return std::string("not written: ") + files[i];
            }
        }
        return "ok";
    });
    if (!result) GTEST_SKIP() << "namespaces are not available";
    EXPECT_EQ(*result, "ok");
}

// On a host with the second cgroup version (alone, or beside the first as "unified") the service's
// group is left through the root's process file.
TEST_F(ChildProcessTest, DetachFromCgroupsLeavesTheServiceOnTheSecondVersion) {
    auto result = sandbox::run([]() -> std::string {
        std::string problem = private_cgroup_tree();
        if (!problem.empty()) return problem;
        const struct {
            const char* name;
            std::vector<std::string> present;
            std::string written;
        } cases[] = {
            {"second version alone", {"/sys/fs/cgroup/cgroup.procs"}, "/sys/fs/cgroup/cgroup.procs"},
            {"both versions",
             {"/sys/fs/cgroup/systemd/tasks", "/sys/fs/cgroup/unified/cgroup.procs"},
             "/sys/fs/cgroup/unified/cgroup.procs"},
        };
        for (const auto& c : cases) {
            fs::remove_all("/sys/fs/cgroup/systemd");
            fs::remove_all("/sys/fs/cgroup/unified");
            fs::remove("/sys/fs/cgroup/cgroup.procs");
            for (const std::string& f : c.present) write_file(f, "1234\n");
            Log::resetForTests();
            Log::consoleLevel = -1;
            Log::fileLevel = 3;
            detach_from_cgroups();
            if (read_file(c.written) != "0\n") return std::string(c.name) + ": not written: " + c.written;
            const std::string log = Log::pending.str();
            if (log.find("DEBUG: detaching from the current cgroup through " + c.written) == std::string::npos)
                return std::string(c.name) + ": log: " + log;
            // A process file that cannot be written is warned about like a task file.
            fs::remove(c.written);
            fs::create_directories(c.written);
            Log::resetForTests();
            Log::consoleLevel = -1;
            detach_from_cgroups();
            if (Log::pending.str().find("Warning: Failed to attach to cgroup " + c.written + ",") == std::string::npos)
                return std::string(c.name) + ": no warning: " + Log::pending.str();
            fs::remove_all(c.written);
        }
        return "ok";
    });
    if (!result) GTEST_SKIP() << "namespaces are not available";
    EXPECT_EQ(*result, "ok");
}

}  // namespace

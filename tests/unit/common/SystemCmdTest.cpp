/*
 * Real shell commands are run through SystemCmd, ShellExec and Pipe, and their exit codes,
 * captured output, log text, descriptors and process handling are checked. The usual path is to
 * start a command, drain or fill its file, then call finish or wait for the exit code. The log is
 * shared by the whole process, so the fixture resets it around every test and keeps the console
 * quiet, and tests read the pending log text instead. Tests that redirect standard descriptors,
 * replace a signal handler or raise a stop put that state back before they end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Polling.h"
#include "SavedEnv.h"
#include "common/Log.h"
#include "common/NamespaceSandbox.h"
#include "common/RunState.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "messages/Messages.h"

namespace {

// Stops when fread returns 0, which means end of file or an error alike. For a command's output it
// therefore returns only once no process holds the write end of the pipe.
std::string read_all(FILE* file) {
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

// A file that cannot be opened gives an empty string, not an error, so a missing file shows up as
// a failed comparison in the test.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

class SystemCmdTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::resetForTests();
        // Set after the reset, so that the level holds whatever the reset leaves behind.
        Log::consoleLevel = -1;
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/systemcmd-test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        Log::resetForTests();
        std::filesystem::remove_all(dir);
    }

    static std::string logged() { return Log::pending.str(); }

    std::string dir;
};

TEST_F(SystemCmdTest, ReadModeGivesTheCommandsStandardOutput) {
    // The doubled backslash hands \n to the shell's printf, which turns it into the line break.
    SystemCmd cmd("printf 'first\\nsecond\\n'", SystemCmd::READ, true);
    char line[64];
    ASSERT_NE(std::fgets(line, sizeof line, cmd.file), nullptr);
    EXPECT_STREQ(line, "first\n");
    ASSERT_NE(std::fgets(line, sizeof line, cmd.file), nullptr);
    EXPECT_STREQ(line, "second\n");
    // End of file right after the second line shows that nothing but the command's standard output
    // went into the pipe.
    EXPECT_EQ(std::fgets(line, sizeof line, cmd.file), nullptr);
    EXPECT_EQ(cmd.finish(), 0);
    EXPECT_NE(logged().find("setwright: read output of printf"), std::string::npos);
}

TEST_F(SystemCmdTest, ExitCodesAndTheFailureError) {
    struct Case {
        const char* command;
        // Death by a signal is reported as 127, the same code as for an unknown command, so kill
        // -9 $$ does not give the 137 that a shell would show.
        int code;
        // The word that the error text is expected to name: arguments such as --flag are dropped.
        const char* program;
    } cases[] = {
        {"exit 0", 0, "exit"},
        {"exit 3", 3, "exit"},
        {"no-such-command-xq7 --flag", 127, "no-such-command-xq7"},
        {"exit 255", 255, "exit"},
        {"kill -9 $$", 127, "kill"},  // ended by a signal
    };
    for (const auto& c : cases) {
        for (bool throwOnError : {false, true}) {
            SCOPED_TRACE(std::string(c.command) + (throwOnError ? " (throwing)" : ""));
            SystemCmd cmd(c.command, SystemCmd::READ, throwOnError);
            read_all(cmd.file);
            // A zero code does not throw even when throwing is asked for, so "exit 0" takes the
            // other branch in both rounds.
            if (c.code != 0 && throwOnError) {
                try {
                    cmd.finish();
                    ADD_FAILURE() << "no error";
                } catch (const error& e) {
                    EXPECT_EQ(e.getText(), std::string("setwright: Error in execution of ") + c.program + "\n");
                    EXPECT_EQ(e.e_class, 4);
                    EXPECT_EQ(e.e_rep, 2);
                    EXPECT_EQ(e.e_sys, 2);
                    EXPECT_EQ(e.e_supp, 2);
                }
            } else {
                EXPECT_EQ(cmd.finish(), c.code);
            }
            // The code stays available after finish has reaped the child, also when finish left by
            // an exception.
            EXPECT_EQ(cmd.wait(), c.code);
        }
    }
}

TEST_F(SystemCmdTest, WaitReapsOnceAndRepeatsTheCode) {
    SystemCmd cmd("exit 4", SystemCmd::READ, false);
    read_all(cmd.file);
    EXPECT_EQ(cmd.wait(), 4);
    // The pid is cleared once the child is reaped, because the system may give the number to
    // another process. Later calls answer from the stored code.
    EXPECT_EQ(cmd.pid, 0);
    EXPECT_EQ(cmd.wait(), 4);
    EXPECT_EQ(cmd.finish(), 4);
    EXPECT_EQ(cmd.finish(), 4);
}

TEST_F(SystemCmdTest, StandardErrorIsLoggedLineByLine) {
    {
        // Covers a plain line end, a carriage return before the line end, and a last line without
        // any line end, which has to be logged when the stream closes.
        SystemCmd cmd("printf 'one\\ntwo\\n' >&2; printf 'x\\r\\n' >&2; printf 'tail' >&2", SystemCmd::READ, true);
        EXPECT_EQ(read_all(cmd.file), "");
        EXPECT_EQ(cmd.finish(), 0);
    }
    // Requires a date and a time with six fractional digits on each line. The dot does not match a
    // carriage return, so one left in the log would fail the match as well.
    const std::regex stamped(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] (.*)$)");
    std::vector<std::string> texts;
    std::istringstream in(logged());
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, stamped)) << "line without its own time stamp: " << line;
        texts.push_back(m[1]);
    }
    // An absent text gets the index texts.size(), so "one" is first asserted to lie below that
    // before the others are measured from it.
    auto at = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) - texts.begin(); };
    ASSERT_LT(at("one"), static_cast<long>(texts.size())) << logged();
    EXPECT_EQ(at("two"), at("one") + 1);
    EXPECT_EQ(at("x"), at("one") + 2);  // the carriage return stays out of the log file
    EXPECT_EQ(at("tail"), at("one") + 3);
}

TEST_F(SystemCmdTest, StandardErrorReachesTheConsoleUnchanged) {
    // The console is standard error: catch it in a file for the duration of the command.
    std::string path = dir + "/console";
    // Keeps the real standard error, which has to be back in place before the check at the end can
    // report anything there.
    int saved = ::dup(2);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ::dup2(fd, 2);
    ::close(fd);
    Log::consoleLevel = 0;
    {
        // The command is finished while descriptor 2 still points at the file; output passed on
        // later would miss it.
        SystemCmd cmd("printf 'a\\rb\\n' >&2; printf 'c' >&2", SystemCmd::READ, false);
        cmd.finish();
    }
    ::dup2(saved, 2);
    ::close(saved);
    Log::consoleLevel = -1;
    // The carriage return is kept here, unlike in the log file, and "c" follows the line break
    // directly, with no time stamp in between.
    EXPECT_NE(read_file(path).find("a\rb\nc"), std::string::npos) << read_file(path);
}

TEST_F(SystemCmdTest, WriteModeFeedsSeveralPipeBuffersToTheCommand) {
    std::string target = dir + "/out";
    std::string data;
    // 300000 bytes are more than the 65536 a Linux pipe holds by default, so fwrite has to block
    // until cat drains it. The numbered lines make a lost or repeated piece visible.
    for (int i = 0; data.size() < 300000; ++i) data += "line " + std::to_string(i) + "\n";
    {
        SystemCmd cmd("cat > " + target, SystemCmd::WRITE, true);
        ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), cmd.file), data.size());
        // cat ends only at end of file, so finish has to close the write end before it waits, or
        // both sides would wait for ever.
        EXPECT_EQ(cmd.finish(), 0);
    }
    EXPECT_EQ(read_file(target), data);
}

TEST_F(SystemCmdTest, ChildRunsInTheCLocale) {
    SavedEnv lcAll("LC_ALL"), lang("LANG");
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    // The count of 2 shows that each variable occurs once in the child's environment: the C values
    // replace the inherited ones and are not added beside them.
    SystemCmd cmd("echo \"$LC_ALL $LANG\"; env | grep -c -e '^LC_ALL=' -e '^LANG='", SystemCmd::READ, true);
    EXPECT_EQ(read_all(cmd.file), "C C\n2\n");
    cmd.finish();
}

TEST_F(SystemCmdTest, FinishWaitsForABackgroundProcessHoldingStandardError) {
    // The shell exits at once, but its background child still holds standard error. Finish
    // therefore has to read up to end of file and not stop at the shell's exit, or the line
    // written 0.3 seconds later would be lost.
    SystemCmd cmd("(sleep 0.3; echo late-line >&2) &", SystemCmd::READ, true);
    EXPECT_EQ(cmd.finish(), 0);
    EXPECT_NE(logged().find("late-line"), std::string::npos) << logged();
}

TEST_F(SystemCmdTest, DestructorNeverThrowsAndLogsTheFailure) {
    // The destructor has to swallow the error that finish would throw for this command, since an
    // exception leaving a destructor normally ends the program.
    EXPECT_NO_THROW({ SystemCmd cmd("exit 1", SystemCmd::READ, true); });
    EXPECT_NE(logged().find("setwright: Error in execution of exit"), std::string::npos) << logged();

    // A reader that fails keeps its own error; the failing command does not replace it.
    try {
        SystemCmd cmd("exit 2", SystemCmd::READ, true);
        // Unwinding destroys cmd while this exception is in flight; a second one escaping then
        // would call std::terminate.
        throw std::runtime_error("reader failed");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "reader failed");
    }
}

// A command runs in a process group of its own, out of reach of the terminal's Ctrl-C: a reader
// that a stop ends early must end the command itself, or its wait lasts as long as the command. A
// step that must end whole holds that back, and the command runs to its end.
TEST_F(SystemCmdTest, AReaderLeftByAStopEndsItsCommandUnlessTheStopIsHeldBack) {
    const struct {
        const char* name;
        bool held;
        bool signalled;
    } cases[] = {
        {"left by a stop", false, true},
        {"held back", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string at = dir + "/" + std::to_string(&c - cases);
        // The gate is a FIFO on which cat blocks, the second file is written by the trap on TERM,
        // and the third only after cat has returned. Which of the last two exists tells how the
        // command ended.
        const std::string gate = at + "-gate", terms = at + "-terms", mark = at + "-ended";
        ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
        // Clears what the previous round left, then raises the stop before the command starts, so
        // that it is already pending when the reader lets go.
        reset_interruption();
        request_interruption(SIGINT);
        std::optional<InterruptionDeferral> hold;
        if (c.held) hold.emplace();
        // The command waits on the gate, which only the test opens: it ends early only when told.
        auto cmd = std::make_unique<SystemCmd>(
            "trap 'echo TERM >" + terms + "; exit 143' TERM; cat '" + gate + "' >/dev/null; touch '" + mark + "'",
            SystemCmd::READ, false);
        // Read before the thread starts, because cmd is empty after the reset. The negated value
        // addresses the command's whole process group.
        const int group = cmd->pid;
        std::atomic<long> reader{0};
        auto ended = std::async(std::launch::async, [&] {
            // The /proc path below needs the kernel's thread id; 0 means that the thread has not
            // got this far.
            reader = ::syscall(SYS_gettid);
            cmd.reset();
        });
        if (c.held) {
            // Waiting for its command, the reader has decided not to end it: then the command goes on.
            const auto waiting = [&] {
                std::ifstream wchan("/proc/self/task/" + std::to_string(reader.load()) + "/wchan");
                std::string state;
                return reader.load() != 0 && std::getline(wchan, state) && state == "do_wait";
            };
            int fd = -1;
            // Opening a FIFO for writing without blocking fails until someone has it open for
            // reading, so a valid descriptor proves that cat is at the gate. Closing it gives cat
            // its end of file and lets the command go on to touch the mark.
            polling::wait_until(
                [&] { return waiting() && (fd = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; },
                std::chrono::seconds(60));
            EXPECT_GE(fd, 0) << "the reader never waited for a command still at its gate";
            if (fd >= 0) ::close(fd);
        }
        const bool inTime = ended.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        // Without this kill a command still at its gate would keep the wait below from returning.
        if (!inTime) ::kill(-group, SIGKILL);
        ended.wait();
        EXPECT_TRUE(inTime) << "the command outlived its reader";
        EXPECT_EQ(std::filesystem::exists(terms), c.signalled);
        EXPECT_EQ(std::filesystem::exists(mark), !c.signalled);
        hold.reset();
    }
    // The stop is process-wide and would otherwise reach later tests.
    reset_interruption();
}

TEST_F(SystemCmdTest, OtherChildrenDoNotInheritItsPipes) {
    SystemCmd first("cat", SystemCmd::WRITE, false);
    struct stat st {};
    ASSERT_EQ(::fstat(::fileno(first.file), &st), 0);
    // Linux shows a pipe under /proc as its inode number, which identifies the first command's
    // pipe whatever descriptor number it might have in another process.
    const std::string pipeName = "pipe:[" + std::to_string(st.st_ino) + "]";

    SystemCmd second("ls -l /proc/$$/fd", SystemCmd::READ, true);
    std::string listing = read_all(second.file);
    second.finish();
    EXPECT_NE(listing.find("pipe:["), std::string::npos) << listing;  // its own pipes are listed
    EXPECT_EQ(listing.find(pipeName), std::string::npos) << listing;
    first.finish();
}

// An empty handler is enough to interrupt a system call, whereas SIG_IGN would discard the signal
// without any EINTR.
void ignore_signal(int) {}

TEST_F(SystemCmdTest, WaitResumesAfterASignalInterruptsIt) {
    struct sigaction action {};
    struct sigaction old {};
    action.sa_handler = ignore_signal;  // no SA_RESTART: a blocked waitpid fails with EINTR
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);

    // Standard output ends at once, so the time goes by in waitpid, not in reading.
    SystemCmd cmd("exec >&-; sleep 0.4; exit 6", SystemCmd::READ, false);
    read_all(cmd.file);
    std::atomic<bool> done{false};
    // The signal is aimed at this thread, since one sent to the process could be delivered to the
    // sender instead.
    pthread_t waiter = ::pthread_self();
    std::thread sender([&] {
        while (!done) {
            ::pthread_kill(waiter, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    int code = cmd.wait();
    // The sender has to be stopped and joined before the old action returns, because the default
    // action of SIGUSR1 ends the process.
    done = true;
    sender.join();
    sigaction(SIGUSR1, &old, nullptr);
    EXPECT_EQ(code, 6);
}

TEST_F(SystemCmdTest, MissingShellIsReportedThroughTheErrorPipe) {
    static Messages msgs;
    const std::string expected = msgs.getMessage("err_exec_systemfail") + " (No such file or directory).";
    auto result = sandbox::run([&]() -> std::string {
        if (::mount("tmpfs", "/usr/bin", "tmpfs", 0, nullptr) != 0) sandbox::fail("mount /usr/bin");
        // The empty mount hides the shell only where /bin leads to /usr/bin; with a separate /bin
        // the test reports that instead of running a working shell.
        if (::access("/bin/sh", F_OK) == 0) return "shell still there";
        Log::resetForTests();
        Log::consoleLevel = -1;
        SystemCmd cmd("true", SystemCmd::READ, false);
        int code = cmd.finish();
        if (code != 127) return "exit code " + std::to_string(code);
        // Code 127 alone also stands for an unknown command, so the log text has to prove that
        // starting the shell itself failed.
        if (Log::pending.str().find(expected) == std::string::npos) return "log: " + Log::pending.str();
        return "ok";
    });
    if (!result) GTEST_SKIP() << "namespaces are not available";
    EXPECT_EQ(*result, "ok");
}

TEST_F(SystemCmdTest, SpawnedShellGetsItsDescriptorsDirectoryAndLocale) {
    SavedEnv all("LC_ALL");
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    Pipe out;
    ShellExec image("sh", "echo \"$LC_ALL $LANG\"; pwd; echo err >&2", true);
    // Both standard output and standard error go to the one write end, which keeps the lines in
    // the order they were written.
    const pid_t pid = image.spawn({{out.in(), 1}, {out.in(), 2}}, dir.c_str());
    ASSERT_GT(pid, 0);
    // As long as the parent holds its own write end, read_all below would never see end of file.
    out.closeIn();
    int status = 0;
    ASSERT_EQ(wait_for_process(pid, &status, 0), pid);
    EXPECT_EQ(status, 0);
    FILE* file = ::fdopen(out.out(), "r");
    ASSERT_NE(file, nullptr);
    // The stream now owns the descriptor and fclose closes it, so the pipe has to give it up
    // first.
    out.releaseOut();
    // The path is resolved because pwd may print the real directory where the temporary one is
    // reached through a link.
    EXPECT_EQ(read_all(file), "C C\n" + std::filesystem::canonical(dir).string() + "\nerr\n");
    std::fclose(file);
}

TEST_F(SystemCmdTest, SpawnIntoADirectoryThatCannotBeEnteredFailsWithoutAChild) {
    ShellExec image("sh", "true", true);
    // Cleared so that the ENOENT checked below has to come from the spawn.
    errno = 0;
    EXPECT_EQ(image.spawn({}, (dir + "/missing").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(CommandName, PicksTheProgramWord) {
    // Leading assignments and the words env and sh are passed over and the first word left is the
    // name, so "env FOO=1 rpm -qa" gives rpm. When no word is left, as in "env sh", the whole line
    // is returned.
    struct Case {
        const char* line;
        const char* name;
    } cases[] = {
        {"LC_ALL=C dpkg-query --show", "dpkg-query"},
        {"env FOO=1 rpm -qa", "rpm"},
        {"gunzip  --stdout x.hdr.gz", "gunzip"},
        {"sh -c ls", "-c"},
        {"env sh", "env sh"},
        {"env ", "env "},
        {"rpm  ", "rpm"},
        {"", ""},
        {"a\tb c", "a\tb"},  // only blanks separate words
    };
    for (const auto& c : cases) EXPECT_EQ(get_command_name(c.line), c.name) << "'" << c.line << "'";
}

TEST(PipeEnds, UseAfterCloseIsAnInternalFailure) {
    Pipe pipe;
    EXPECT_GT(pipe.in(), 2);
    EXPECT_GT(pipe.out(), 2);
    pipe.closeIn();
    pipe.closeOut();
    pipe.closeIn();  // closing twice is harmless
    struct Case {
        const char* text;
        // Wrapped in a function so that the throwing call happens inside the try block, not while
        // the table is built.
        std::function<int()> use;
    } cases[] = {{"Pipe: in() end is already closed\n", [&] { return pipe.in(); }},
                 {"Pipe: out() end is already closed\n", [&] { return pipe.out(); }}};
    for (const auto& c : cases) {
        try {
            c.use();
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const error& e) {
            EXPECT_EQ(e.getText(), c.text);
            EXPECT_EQ(e.e_class, 3);
            EXPECT_EQ(e.e_rep, 2);
            EXPECT_EQ(e.e_sys, 1);
            EXPECT_EQ(e.e_supp, 3);
        }
    }
}

TEST(PipeEnds, StayAboveTheStandardDescriptorsWhenOneIsClosed) {
    // With descriptor 0 free, a new pipe would get it, as the system hands out the lowest free
    // number. An end in the range 0 to 2 would clash with the standard descriptors set up for a
    // child.
    int saved = ::dup(0);
    ::close(0);
    {
        // The inner block closes the pipe before descriptor 0 is restored.
        Pipe pipe;
        EXPECT_GT(pipe.out(), 2);
        EXPECT_GT(pipe.in(), 2);
    }
    ::dup2(saved, 0);
    ::close(saved);
}

}  // namespace

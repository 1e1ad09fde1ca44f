// The two ways a run ends (exit code, notification mail, wait for Enter), the start banner and
// the routing of SIGINT, SIGHUP and SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "OptionsTestSupport.h"
#include "common/Log.h"
#include "common/RunState.h"
#include "common/utils.h"
#include "driver/Driver.h"

namespace {

using options_test::Args;
using options_test::msg;

// A file that can't be opened yields an empty string instead of an exception, so a mail that was
// never recorded shows up as a failed comparison. NUL bytes are kept, which the argument checks
// below need.
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ExitTest : public options_test::OptionsTest {
protected:
    // The base set-up has to run first, because dir, used for every path below, comes from it.
    // Streams are swapped last, once nothing else here can fail.
    void SetUp() override {
        OptionsTest::SetUp();
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
        // The exit code reads the command line through these globals. They point into the args
        // member, so TearDown clears them before the fixture is destroyed.
        saved_argc = args.argc();
        saved_argv = args.argv();
        // The mail command is the stand-in, which records what it gets.
        const std::string bin = dir + "/bin";
        // copy_file doesn't create missing parent directories, so bin must exist before the copy.
        std::filesystem::create_directories(bin);
        std::filesystem::copy_file(std::string(SETWRIGHT_TEST_FIXTURES) + "/../stand-ins/mail", bin + "/mail");
        savedEnv.emplace_back("PATH");
        ::setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
        ::setenv("MAIL_STANDIN_DIR", (dir + "/mail").c_str(), 1);
        // Only the buffers are exchanged, so code that writes to std::cout or reads std::cin works
        // on the two string streams without knowing it.
        savedOut = std::cout.rdbuf(out.rdbuf());
        savedIn = std::cin.rdbuf(in.rdbuf());
    }
    // The original buffers go back before the members out and in are destroyed; otherwise
    // std::cout and std::cin would point at freed buffers in the next test.
    void TearDown() override {
        std::cout.rdbuf(savedOut);
        std::cin.rdbuf(savedIn);
        ::unsetenv("MAIL_STANDIN_DIR");
        ::unsetenv("MAIL_STANDIN_EXIT");
        saved_argc = 0;
        saved_argv = nullptr;
        Log::resetForTests();
        OptionsTest::TearDown();
    }

    // The exit code that the call ends with; fails the test when it ends otherwise.
    static int exit_code(void (*call)()) {
        // An end of the run is an exception here, so the test process survives it. Any other
        // exception passes through and fails the test in GoogleTest. The parameter is a plain
        // function pointer, so the lambdas handed in can't capture anything.
        try {
            call();
        } catch (const driver::SystemExit& e) {
            return e.code;
        }
        ADD_FAILURE() << "the run did not end";
        return -1;
    }

    bool mailSent() const { return std::filesystem::exists(dir + "/mail/args"); }
    std::string logged() const { return Log::pending.str(); }

    Args args{};
    std::ostringstream out;
    std::istringstream in;
    std::streambuf* savedOut = nullptr;
    std::streambuf* savedIn = nullptr;
};

// With XML output an error ends with 0 instead of 1 and writes no exit line, while success is the
// same either way. A null logLine stands for "no exit line of either kind".
TEST_F(ExitTest, ExitCodeFollowsTheOutcomeAndTheXmlFlag) {
    struct Case {
        bool xml;
        void (*call)();
        int code;
        const char* logLine;
    } cases[] = {
        {false, [] { exit_with_success(); }, 0, "Exit with success"},
        {true, [] { exit_with_success(); }, 0, "Exit with success"},
        {false, [] { exit_with_error(); }, 1, "Exit with error"},
        {true, [] { exit_with_error(); }, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Without the reset, the line of an earlier case would satisfy the search of a later one.
        // The levels are set again after it.
        Log::resetForTests();
        Log::fileLevel = 3;
        Log::consoleLevel = -1;
        xmlOutput = c.xml;
        EXPECT_EQ(c.code, exit_code(c.call)) << "xml " << c.xml;
        if (c.logLine != nullptr) {
            EXPECT_NE(std::string::npos, logged().find(c.logLine)) << logged();
        } else {
            EXPECT_EQ(std::string::npos, logged().find("Exit with")) << logged();
        }
    }
    EXPECT_FALSE(mailSent()) << "no notification address, no mail";
    EXPECT_EQ(std::string::npos, logged().find("A message was sent to "));
}

// Only the level 0 line may reach the mail, not the level 2 line. The mail goes out although XML
// output turns the exit code into 0.
TEST_F(ExitTest, FailureMailCarriesTheCollectedWarningsAndTheDisplayName) {
    Options::instance().notifyEmail = "ops@example.com";
    Log::Line(0) << "ERROR: the disk is full";
    Log::Line(2) << "an information line stays out of the mail";
    xmlOutput = true;
    EXPECT_EQ(0, exit_code([] { exit_with_error(); })) << "XML output still exits with 0";

    std::string mailArgs = read_file(dir + "/mail/args");
    std::string subject = "Failed to update the Panel at " + get_host_name();
    // Each recorded argument ends with a NUL. The explicit length 3 keeps the one after "-s",
    // where a plain C string would stop. Comparing the whole text proves that there are exactly
    // three arguments: the option, the subject and the address.
    EXPECT_EQ(std::string("-s\0", 3) + subject + std::string("\0", 1) + "ops@example.com" + std::string("\0", 1),
              mailArgs);
    std::string body = read_file(dir + "/mail/body");
    EXPECT_NE(std::string::npos, body.find("ERROR: the disk is full\n"));
    EXPECT_EQ(std::string::npos, body.find("information line"));
    const std::string tail = "\n\n---\n" + msg("Setwright") + ".";
    // If the body were shorter than the tail, the subtraction below would wrap around and substr
    // would throw, so the test stops here first.
    ASSERT_GE(body.size(), tail.size());
    EXPECT_EQ(tail, body.substr(body.size() - tail.size()));
    EXPECT_NE(std::string::npos, logged().find("A message was sent to ops@example.com"));
}

TEST_F(ExitTest, SuccessMailHasTheSuccessSubjectAndAFailingMailCommandDoesNotStopTheExit) {
    Options::instance().notifyEmail = "ops@example.com";
    ::setenv("MAIL_STANDIN_EXIT", "3", 1);
    EXPECT_EQ(0, exit_code([] { exit_with_success(); }));
    std::string mailArgs = read_file(dir + "/mail/args");
    EXPECT_NE(std::string::npos, mailArgs.find("The Panel was successfully updated at " + get_host_name()));
    EXPECT_NE(std::string::npos, logged().find(msg("err_send_mail")));
    EXPECT_NE(std::string::npos, logged().find("A message was sent to ops@example.com"));
}

// In a shell the semicolon would end the mail command and touch would create the file. Finding the
// whole text among the recorded arguments, and no such file, shows that no shell split it.
TEST_F(ExitTest, NotificationAddressReachesTheMailCommandAsOneArgument) {
    Options::instance().notifyEmail = "ops@example.com; touch " + dir + "/injected";
    EXPECT_EQ(1, exit_code([] { exit_with_error(); }));
    EXPECT_NE(std::string::npos, read_file(dir + "/mail/args").find("ops@example.com; touch "));
    EXPECT_FALSE(std::filesystem::exists(dir + "/injected"));
}

// What is left in the input tells how much was read: "next" after one line, "enter" after none.
// Waiting needs both removal options, and an error with XML output skips it. Empty input counts as
// waiting too: the prompt appears and end of input ends the wait.
TEST_F(ExitTest, InteractiveRemovalWaitsForOneLineAtExit) {
    struct Case {
        bool removeEverything;
        bool interactive;
        bool xml;
        void (*call)();
        const char* input;
        bool waits;
    } cases[] = {
        {true, true, false, [] { exit_with_success(); }, "enter\nnext\n", true},
        {true, true, false, [] { exit_with_success(); }, "", true},
        {true, true, false, [] { exit_with_error(); }, "enter\nnext\n", true},
        {true, true, true, [] { exit_with_success(); }, "enter\nnext\n", true},
        // The status document already printed carries the error: the run ends at once.
        {true, true, true, [] { exit_with_error(); }, "enter\nnext\n", false},
        {true, false, false, [] { exit_with_success(); }, "enter\nnext\n", false},
        {false, true, false, [] { exit_with_success(); }, "enter\nnext\n", false},
    };
    for (const Case& c : cases) {
        // The loop variable is a reference into the array, so the pointer difference is the row's
        // index.
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        Options::instance().removeEverything = c.removeEverything;
        Options::instance().interactiveUninstall = c.interactive;
        xmlOutput = c.xml;
        out.str("");
        // Replacing the text leaves the stream's flags alone. The getline of a case with empty
        // input sets the end and fail flags, and they would block the next read.
        in.clear();
        in.str(c.input);
        std::cin.clear();  // an earlier case may have read to the end
        exit_code(c.call);
        // std::cin and in share one buffer, so this read starts where the code under test stopped.
        std::string rest;
        std::getline(in, rest);
        if (c.waits) {
            EXPECT_EQ(msg("press_enter_to_exit") + "\n", out.str());
            // For the empty input the first character is the terminating NUL, so nothing is
            // expected to remain.
            EXPECT_EQ(c.input[0] ? "next" : "", rest) << "one line is read";
        } else {
            EXPECT_EQ("", out.str());
            EXPECT_EQ("enter", rest) << "nothing is read";
        }
    }
    xmlOutput = false;
}

// Two forms of masking are covered: the value that follows --proxy-password is replaced entirely,
// while --set-option keeps the name up to the equals sign. Other values, such as the proxy host,
// stay readable.
TEST_F(ExitTest, BannerNamesTheBuildTheStartAndTheMaskedCommandLine) {
    Args line{"--proxy-password", "hunter2", "--set-option", "db_password=x1", "--proxy-host", "proxy.local"};
    const std::time_t start = 1700000000;
    std::string banner = start_banner(start, line.argc(), line.argv());
    std::tm local{};
    ::localtime_r(&start, &local);
    // asctime_r needs room for at least 26 bytes. Its text ends with a newline, which is why the
    // command line follows it directly in the expected string.
    char when[64];
    ::asctime_r(&local, when);
    EXPECT_EQ(0u, banner.find("\n\n" + msg("Setwright") + " 3.18.12 (built on ")) << banner;
    EXPECT_NE(std::string::npos,
              banner.find(" revision " + std::string(program_revision()) + ") started at (timezone "));
    EXPECT_NE(std::string::npos, banner.find(std::string(") ") + when + "Command line arguments: "));
    EXPECT_NE(std::string::npos,
              banner.find("Command line arguments: setwright --proxy-password ****** --set-option db_password=****** "
                          "--proxy-host proxy.local \n"))
        << banner;
    EXPECT_EQ(std::string::npos, banner.find("hunter2"));
    EXPECT_EQ(std::string::npos, banner.find("x1"));
}

// The request word and the signal dispositions belong to the whole process, so both are put back
// after each test and the word is also reset before it.
class SignalTest : public ::testing::Test {
protected:
    void SetUp() override { reset_interruption(); }
    void TearDown() override {
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        reset_interruption();
    }
    // One 64-bit word holds both facts: the signal number in the upper 32 bits and the state in
    // the lower 32. A recorded SIGHUP, number 1, therefore reads as 1 after the shift.
    static int recordedSignal() { return static_cast<int>(run_state::word.load() >> 32); }
    static std::uint32_t state() { return static_cast<std::uint32_t>(run_state::word.load()); }
};

// raise returns only after the handler has run, so the word can be checked at once. The handler
// merely records; the exception comes later from check_interruption, and the request stays visible
// after the throw.
TEST_F(SignalTest, RoutedSignalsOnlyRecordTheFirstRequest) {
    install_termination_handlers();
    ASSERT_EQ(0, ::raise(SIGHUP));
    EXPECT_EQ(run_state::REQUESTED, state());
    EXPECT_EQ(SIGHUP, recordedSignal());
    ASSERT_EQ(0, ::raise(SIGINT));
    EXPECT_EQ(SIGHUP, recordedSignal()) << "a second signal changes nothing";
    EXPECT_THROW(check_interruption(), error);
    EXPECT_TRUE(is_interrupted());
}

// What timeout(1) and service managers send stops the run as Ctrl-C does, so the restore runs.
TEST_F(SignalTest, SigtermIsRoutedLikeSigintAndSighup) {
    install_termination_handlers();
    ASSERT_EQ(0, ::raise(SIGTERM));
    EXPECT_EQ(run_state::REQUESTED, state());
    EXPECT_EQ(SIGTERM, recordedSignal());
    EXPECT_THROW(check_interruption(), error);
}

// No handler is installed and no signal is sent, so this checks the recording alone: the first
// number, SIGINT, stays.
TEST_F(SignalTest, HandlerCalledDirectlyRecordsTheSignalNumber) {
    handle_termination_signal(SIGINT);
    handle_termination_signal(SIGHUP);
    EXPECT_EQ(run_state::REQUESTED, state());
    EXPECT_EQ(SIGINT, recordedSignal());
}

}  // namespace

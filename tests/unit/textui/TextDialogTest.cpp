#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>

#include "common/ConsoleInput.h"
#include "common/RunState.h"
#include "common/error.h"
#include "textui/ConsoleTestSupport.h"
#include "textui/TextDialog.h"

using wiztest::USER_LOST;

class TextDialogTest : public wiztest::Console {};

TEST_F(TextDialogTest, ActionAnswersAreReadAsLettersNumbersOrWords) {
    struct Case {
        const char* line;
        bool isNumber;
        int number;
        char letter;
    };
    const Case cases[] = {
        {"f", false, 0, 'F'},
        {"F", false, 0, 'F'},
        {"fw", false, 0, ACTION_WORD},
        {"", false, 0, 'B'},
        {"7", true, 7, 0},
        {"   7", true, 7, 0},
        {"-2", true, -2, 0},
        {"12abc", true, 12, 0},
        {"x1", false, 0, ACTION_WORD},
        {"#", true, 0, 0},
        {"2147483647", true, INT_MAX, 0},
        // Beyond the range of the answer's integer: refused, not cut down to a row number.
        {"2147483648", true, -1, 0},
        {"4294967298", true, -1, 0},
        {"-2147483649", true, -1, 0},
        {"99999999999999999999999", true, -1, 0},
    };
    for (const Case& c : cases) {
        const TextDialog::Action a = TextDialog::parseAction(c.line, 'B');
        EXPECT_EQ(c.isNumber, a.isNumber) << c.line;
        EXPECT_EQ(c.number, a.number) << c.line;
        EXPECT_EQ(c.letter, a.letter) << c.line;
    }
}

TEST_F(TextDialogTest, ActionHintNamesTheNumberRange) {
    EXPECT_EQ("b/q", TextDialog::actionHint("F/b/q/s", 0));
    EXPECT_EQ("F/b/q/s/1", TextDialog::actionHint("F/b/q/s", 1));
    EXPECT_EQ("F/b/q/s/1-3", TextDialog::actionHint("F/b/q/s", 3));
    EXPECT_EQ("F/b/q/1-12", TextDialog::actionHint("F/b/q", 12));
}

TEST_F(TextDialogTest, ActionPromptShowsTheHintInBrackets) {
    type("f\n");
    EXPECT_EQ('F', TextDialog::readAction("F/q", 'F').letter);
    EXPECT_EQ(" [F/q]: ", output());
    type("3\n");
    EXPECT_EQ(3, TextDialog::readAction("", 'F').number);
    EXPECT_EQ("", output());
}

TEST_F(TextDialogTest, EndOfInputAtAnyPromptIsTheLostUserError) {
    type("");
    EXPECT_EQ(USER_LOST, raised([] { TextDialog::readAction("F/q", 'F'); }));
    type("");
    EXPECT_EQ(USER_LOST, raised([] { TextDialog::readString("Name", "x"); }));
    type("");
    EXPECT_EQ(USER_LOST, raised([] { TextDialog::readPassword("Password", "x"); }));
    type("");
    EXPECT_EQ(USER_LOST, raised([] { TextDialog::showMessage("Note"); }));
    // An answer cut off by the end of the input is not taken.
    type("partial");
    EXPECT_EQ(USER_LOST, raised([] { TextDialog::showMessage("Note"); }));
    type("q");
    EXPECT_EQ(USER_LOST, raised([] { TextDialog::readAction("F/q", 'F'); }));
    type("root");
    EXPECT_EQ(USER_LOST, raised([] { TextDialog::readString("Name", "x"); }));
    type("secret");
    EXPECT_EQ(USER_LOST, raised([] { TextDialog::readPassword("Password", "x"); }));
}

// Ctrl+C ends the read it interrupts: every console read turns the pending request into the
// interruption, never into the lost-user error of a closed input.
TEST_F(TextDialogTest, InterruptedReadAtAnyPromptIsTheInterruption) {
    struct Case {
        const char* prompt;
        void (*read)();
    } cases[] = {
        {"action", [] { TextDialog::readAction("F/q", 'F'); }},
        {"text", [] { TextDialog::readString("Name", "x"); }},
        {"password", [] { TextDialog::readPassword("Password", "x"); }},
        {"press Enter", [] { TextDialog::showMessage("Note"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        reset_interruption();
        type("");  // the interrupted read ends like a closed input
        request_interruption(SIGINT);
        EXPECT_EQ("Interrupted by signal INT\n", raised(c.read));
        EXPECT_TRUE(is_interrupted());
        EXPECT_TRUE(std::cin.good()) << "the input's error state is cleared";
    }
    reset_interruption();
}

// The console's own input over a pipe whose writer stays open, as a terminal's does: a stop request
// ends a prompt's wait whether it came between the prompt and the wait or during the wait, from
// another thread; what is typed is still read line by line.
TEST_F(TextDialogTest, AStopRequestEndsThePromptsWaitWhenEverItComes) {
    int ends[2];
    ASSERT_EQ(0, ::pipe(ends));
    ConsoleInputBuffer console(ends[0]);
    std::streambuf* const saved = std::cin.rdbuf(&console);
    const std::string typed = "first\nsecond\n";
    ASSERT_EQ(static_cast<ssize_t>(typed.size()), ::write(ends[1], typed.data(), typed.size()));
    EXPECT_EQ("first", TextDialog::readString("Name", "x"));
    EXPECT_EQ("second", TextDialog::readString("Name", "x"));
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "before the wait" : "during the wait");
        reset_interruption();
        if (before) request_interruption(SIGINT);
        std::future<std::string> read =
            std::async(std::launch::async, [] { return raised([] { TextDialog::readString("Name", "x"); }); });
        // Whether the reader waits yet or not: the outcome must not depend on it.
        if (!before) request_interruption(SIGINT);
        if (read.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the prompt still waits for its answer";
            ASSERT_EQ(1, ::write(ends[1], "\n", 1));  // lets the reader end
        }
        EXPECT_EQ("Interrupted by signal INT\n", read.get());
        EXPECT_TRUE(std::cin.good());
    }
    reset_interruption();
    ASSERT_EQ(6, ::write(ends[1], "third\n", 6));
    EXPECT_EQ("third", TextDialog::readString("Name", "x"));
    std::cin.rdbuf(saved);
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST_F(TextDialogTest, StringPromptOffersTheDefault) {
    type("\n");
    EXPECT_EQ("root", TextDialog::readString("User", "root"));
    EXPECT_EQ("User [root]: ", output());
    type("  admin x\n");
    EXPECT_EQ("  admin x", TextDialog::readString("User", ""));
    EXPECT_EQ("User: ", output());
}

TEST_F(TextDialogTest, PasswordIsAskedTwiceAndAMaskHidesTheDefault) {
    // The mask is the same whatever the length of the default, so it tells nothing about it.
    for (const char* old : {"abc", "a much longer secret"}) {
        type("\n");
        EXPECT_EQ(old, TextDialog::readPassword("Password", old));
        EXPECT_EQ("Password [******]: ", output()) << old;
    }

    type("one\ntwo\nabc\nabc\n");
    EXPECT_EQ("abc", TextDialog::readPassword("Password", ""));
    EXPECT_EQ(
        "Password: Retype password: The specified passwords do not match\n"
        "Password: Retype password: ",
        output());

    // Without a default an empty password is asked again, with the reason: the caller's, or the
    // general one.
    type("\nz\nz\n");
    EXPECT_EQ("z", TextDialog::readPassword("Password", ""));
    EXPECT_EQ("Password: The password cannot be empty.\nPassword: Retype password: ", output());
    type("\nz\nz\n");
    EXPECT_EQ("z", TextDialog::readPassword("Password", "", "Too short."));
    EXPECT_EQ("Password: Too short.\nPassword: Retype password: ", output());
}

// An entry that the caller refuses is asked again at once: it is never typed a second time.
TEST_F(TextDialogTest, RefusedPasswordIsToldBeforeTheRetype) {
    const TextDialog::Refusal atLeastFour = [](const std::string& entry) {
        return entry.size() < 4 ? std::string("Too short.") : std::string();
    };
    type("abc\nabcd\nabcd\n");
    EXPECT_EQ("abcd", TextDialog::readPassword("Password", "", "", atLeastFour));
    EXPECT_EQ("Password: Too short.\nPassword: Retype password: ", output());
    // A kept default is not the caller's to refuse.
    type("\n");
    EXPECT_EQ("ab", TextDialog::readPassword("Password", "ab", "", atLeastFour));
}

TEST_F(TextDialogTest, HeaderAndMessageLayout) {
    type("anything\n");
    TextDialog::showHeader("Title");
    TextDialog::showMessage("Look");
    EXPECT_EQ(header("Title") + "\n\nLook\n(press Enter to continue) ", output());
}

// On a terminal, an answer typed as soon as the prompt showed (or typed ahead) is read, not
// thrown away by the switch to hidden input, and the terminal echoes again afterwards.
TEST(TextDialogTerminalTest, HiddenInputKeepsWhatWasTypedAhead) {
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminal";
    const std::string typed = "first\nsecond\n";
    ASSERT_EQ(static_cast<ssize_t>(typed.size()), ::write(master, typed.data(), typed.size()));
    const int savedIn = ::dup(STDIN_FILENO);
    ASSERT_GE(savedIn, 0);
    ASSERT_EQ(STDIN_FILENO, ::dup2(slave, STDIN_FILENO));
    // Should the answers have been thrown away, a late line ends the read instead of the test.
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(30), [&] { return done; })) {
            const std::string late = "thrown away\nthrown away\n";
            (void)!::write(master, late.data(), late.size());
        }
    });
    std::string first, second;
    {
        // The console's real input, read through the C library as the installer reads it.
        std::cin.clear();
        first = TextDialog::readHidden();
        second = TextDialog::readHidden();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    changed.notify_all();
    watchdog.join();
    termios after{};
    ASSERT_EQ(0, ::tcgetattr(STDIN_FILENO, &after));
    ::dup2(savedIn, STDIN_FILENO);
    ::close(savedIn);
    ::close(slave);
    ::close(master);
    std::clearerr(stdin);
    std::cin.clear();
    EXPECT_EQ("first", first);
    EXPECT_EQ("second", second);
    EXPECT_NE(0u, after.c_lflag & ECHO) << "the echo is not back on";
}

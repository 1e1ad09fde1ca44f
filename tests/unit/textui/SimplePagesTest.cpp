/*
 * Runs the wizard's short pages on prepared answers and compares the returned code and the printed
 * text. The pages are the welcome page, the advanced settings, the yes/no question, the message
 * and the prompt. type() must come before each run, because it queues the answers and empties the
 * collected output, so later checks see that run alone. Pages come from the maker, or are built
 * directly where a test sets or reads their fields.
 */
#include <memory>

#include "driver/Options.h"
#include "textui/ConsoleTestSupport.h"
#include "textui/SimplePages.h"

namespace {

// Ends before the bracketed hint, which the tests add themselves because it depends on the page.
const std::string WELCOME_BODY_END = "Available actions:\n(F) Go forward\n(Q) Cancel installation\n\nSelect an action";
const std::string RETRY = "Type one of the characters from the legend above";

}  // namespace

class SimplePagesTest : public wiztest::Console {
protected:
    TextDlgMaker maker;

    // Takes ownership of the page and destroys it after one run, so nothing can be read from the
    // page afterwards.
    int run(Dialog* page) { return std::unique_ptr<Dialog>(page)->run(); }
};

TEST_F(SimplePagesTest, WelcomePageGoesForwardOrQuits) {
    struct Case {
        const char* answers;
        int result;
        int retries;
    };
    // An empty line goes forward by default, and n does the same. In the last case b, 1 and quit
    // are refused in turn, which gives 3 retries before F is taken: this page has no way back, no
    // numbered rows, and wants a letter instead of a word.
    const Case cases[] = {
        {"\n", Dialog::DLG_FORWARD, 0},
        {"n\n", Dialog::DLG_FORWARD, 0},
        {"q\n", Dialog::DLG_QUIT, 0},
        {"b\n1\nquit\nF\n", Dialog::DLG_FORWARD, 3},
    };
    for (const Case& c : cases) {
        type(c.answers);
        EXPECT_EQ(c.result, run(maker.makeHello())) << c.answers;
        const std::string text = output();
        int retries = 0;
        for (auto at = text.find(RETRY); at != std::string::npos; at = text.find(RETRY, at + 1)) ++retries;
        EXPECT_EQ(c.retries, retries) << c.answers;
    }
    // A fresh run with one accepted answer gives a screen without retry texts.
    type("\n");
    run(maker.makeHello());
    const std::string screen = output();
    // Position 0 means that nothing is printed ahead of the header.
    EXPECT_EQ(0u, screen.find(header("The Velmo Installation and Upgrade Wizard will guide you through\n"
                                     "the installation or upgrade process.")));
    EXPECT_NE(std::string::npos, screen.find(WELCOME_BODY_END + " [F/q]: "));
}

TEST_F(SimplePagesTest, AdvancedSettingsWithoutBackOnlyQuits) {
    ProxySettings proxy;
    auto page = std::make_unique<TextDlgAdvSettings>("http://mirror.example/inv.inf3", "/var/cache/t", proxy);
    page->noBack = true;
    // Without the way back b is refused, and the empty line then takes the default Q. Had b been
    // accepted, the result would be DLG_BACK.
    type("b\n\n");
    EXPECT_EQ(Dialog::DLG_QUIT, page->run());
    const std::string screen = output();
    EXPECT_EQ(std::string::npos, screen.find("(B) Go back"));
    EXPECT_NE(std::string::npos, screen.find("(Q) Cancel installation\n\nSelect an action [Q]: " + RETRY + " [Q]: "));

    // The same page runs again with the way back allowed. The empty line now means B, the capital
    // letter in [B/q].
    page->noBack = false;
    type("\n");
    EXPECT_EQ(Dialog::DLG_BACK, page->run());
    EXPECT_NE(std::string::npos, output().find("(B) Go back\n(Q) Cancel installation\n\nSelect an action [B/q]: "));
}

TEST_F(SimplePagesTest, AdvancedSettingsDescribeTheSourceAndProxy) {
    ProxySettings proxy;
    proxy.host = "proxy.example";
    proxy.port = 8080;
    type("q\n");
    run(maker.makeAdvSettings("http://mirror.example/inv.inf3", "/var/cache/t", proxy));
    // The expected text stops before the number of retries, so that setting may change without
    // breaking this check.
    EXPECT_NE(std::string::npos,
              output().find("Current settings:\n"
                            " Install products from: other network site http://mirror.example/inv.inf3\n"
                            " Store downloaded files in: /var/cache/t\n"
                            " Use proxy at (host:port) proxy.example:8080\n"
                            " Do not use proxy authentication\n"
                            " The maximum number of retries during downloading: "))
        << output();

    proxy.user = "alice";
    proxy.password = "s3cret";
    type("q\n");
    run(maker.makeAdvSettings("http://mirror.example/inv.inf3", "/t", proxy));
    EXPECT_NE(std::string::npos, output().find(" Authenticate at proxy as user alice\n"));
    // The user name is shown, but the password must not reach the screen.
    EXPECT_EQ(std::string::npos, output().find("s3cret"));

    // The proxy is still set here, yet a local source drops the lines on storing, proxy and
    // retries, as they concern downloads.
    type("q\n");
    run(maker.makeAdvSettings("/mnt/media/inv.inf3", "/t", proxy));
    EXPECT_NE(std::string::npos, output().find(" Install products from: local media /mnt/media/inv.inf3\n\n"));
    EXPECT_EQ(std::string::npos, output().find("Store downloaded"));
    EXPECT_EQ(std::string::npos, output().find("Use proxy at"));
    EXPECT_EQ(std::string::npos, output().find("retries during downloading"));
}

TEST_F(SimplePagesTest, YesNoAnswers) {
    struct Case {
        bool yesDefault;
        const char* answers;
        int result;
        const char* shown;
    };
    // Whole words count in either case, but "ye" and "nope" are refused, so the third case shows
    // the question once and the retry text twice. Without a default both letters in the hint are
    // small and an empty line is refused.
    const Case cases[] = {
        {true, "\n", Dialog::DLG_YES, "\nContinue? [Y/n]: "},
        {true, "YES\n", Dialog::DLG_YES, "\nContinue? [Y/n]: "},
        {true, "Yes\n", Dialog::DLG_YES, "\nContinue? [Y/n]: "},
        {true, "ye\nnope\nno\n", Dialog::DLG_NO,
         "\nContinue? [Y/n]: Type Y for yes or N for no [Y/n]: Type Y for yes or N for no [Y/n]: "},
        {false, "\nN\n", Dialog::DLG_NO, "\nContinue? [y/n]: Type Y for yes or N for no [y/n]: "},
        {false, "y\n", Dialog::DLG_YES, "\nContinue? [y/n]: "},
    };
    for (const Case& c : cases) {
        type(c.answers);
        EXPECT_EQ(c.result, run(c.yesDefault ? maker.makeYesNo("Continue?") : maker.makeYesNoNoDefault("Continue?")))
            << c.answers;
        EXPECT_EQ(c.shown, output()) << c.answers;
    }
    // The empty line is refused, and the retry then meets the end of the input, which raises the
    // lost-user error.
    type("\n");
    EXPECT_EQ(wiztest::USER_LOST, raised([&] { run(maker.makeYesNoNoDefault("Continue?")); }));
}

TEST_F(SimplePagesTest, MessageAndPromptPagesAreAcknowledged) {
    type("\n");
    EXPECT_EQ(Dialog::DLG_DONE, run(maker.makeMessage("Hello")));
    EXPECT_EQ("\n\nHello\n(press Enter to continue) ", output());

    // Built directly because the answer is read from the page after the run.
    auto prompt = std::make_unique<TextDlgPrompt>("Name", "guest");
    type("\n");
    EXPECT_EQ(Dialog::DLG_DONE, prompt->run());
    EXPECT_EQ("guest", prompt->answer);
    type("bob\n");
    prompt->run();
    EXPECT_EQ("bob", prompt->answer);
}

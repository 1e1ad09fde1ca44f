// Help output: the usage page, the command list, the help page of a command and its completion
// listing, and which runs count as completion runs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "OptionsTestSupport.h"
#include "SavedEnv.h"
#include "driver/Usage.h"
#include "messages/Messages.h"

namespace {

using options_test::Args;
using options_test::msg;

class UsageTest : public options_test::OptionsTest {
protected:
    // Parses the arguments the way a real run would and returns the printed page, or the
    // completion listing if --completion is among them. The Args are taken by value, so the argv
    // they hand out stays valid for the whole call.
    std::string help(Args args) {
        Options options(args.argc(), args.argv());
        // The layout below is that of an 80-column terminal, wherever the test runs.
        options.terminalWidth = 80;
        std::ostringstream out;
        print_command_help(options, out);
        return out.str();
    }
};

TEST_F(UsageTest, UsagePageIsTheCatalogTextsInOrder) {
    std::string expected;
    for (const char* key :
         {"usage_header", "usage_install", "usage_remove", "usage_upgrade", "usage_selectors", "usage_list",
          "usage_feedback", "usage_download", "usage_proxy", "usage_override", "usage_no_warn", "usage_automation",
          "usage_web", "usage_console", "usage_obsolete", "usage_logging", "usage_help", "usage_end"}) {
        // Both sides of the final comparison use the same catalog, so a text with this marker
        // would appear in both and go unnoticed without this check.
        ASSERT_EQ(std::string::npos, msg(key).find("_(non_localized)")) << key;
        expected += msg(key);
    }
    std::ostringstream out;
    print_usage(out);
    EXPECT_EQ(expected, out.str());
}

TEST_F(UsageTest, CommandListIsItsCatalogTextThenTheWaysOutOfUnfinishedWork) {
    std::ostringstream out;
    print_command_list(out);
    const std::string printed = out.str();
    const std::string list =
        "Usage: installer COMMAND [OPTIONS]\n\n"
        "Install, update or upgrade Velmo.\n"
        "If no command is specified, Velmo Installer will start in interactive mode.\n\n"
        "Commands:\n"
        "    list      Show available products, releases, components, or presets\n"
        "    list-all  Show all products and releases\n"
        "    install   Install a product\n"
        "    update    Update an installed product\n"
        "    add       Add components to an installed product\n"
        "    remove    Remove components from an installed product\n"
        "    upgrade   Upgrade an installed product\n"
        "    version   Show Velmo Installer version information\n"
        "    help      Show help for a given command or list all commands\n\n"
        "See 'installer help COMMAND' for more information on a specific command.\n"
        "See 'installer --help-options' for extended option-based interface.\n";
    // The list is compared exactly, up to its own length. The check is fatal because substr()
    // below would throw if the output were shorter than the list.
    ASSERT_EQ(list, printed.substr(0, list.size()));
    // The rest names both ways of handling given-up work and warns that an owed post action may run
    // twice; words wrapped at the terminal's width are read as one line.
    std::string rest = printed.substr(list.size());
    // Together with the loop below, this undoes the wrapping: line ends become blanks, then each
    // run of blanks shrinks to one. "Give up\n      the owed" turns into "Give up the owed", so
    // the phrases are found wherever the lines broke.
    for (char& c : rest)
        if (c == '\n') c = ' ';
    std::string words;
    for (char c : rest)
        if (c != ' ' || words.empty() || words.back() != ' ') words += c;
    for (const char* expected : {"--abandon-unfinished Give up the owed steps", "--clear-abandoned Stop naming",
                                 "may run again", "post actions must be safe to repeat"})
        EXPECT_NE(std::string::npos, words.find(expected)) << expected << " in: " << rest;
}

TEST_F(UsageTest, HelpPageIsSyntaxDescriptionOptionGroupsAndHint) {
    // A command with no options of its own: the whole page.
    EXPECT_EQ(msg("usage_cmd_prefix") + "version \n\n" + msg("usage_cmd_version") + "\n\n" +
                  msg("usage_hdr_general_opts") + ":\n" + "  --help                 " + msg("usage_opt_help") + "\n\n" +
                  msg("usage_verbose") + "\n",
              help({"help", "version"}));

    // The help command shows the page of the command it names; each option's description is
    // wrapped beside the column of the option names.
    std::string page = help({"help", "install"});
    // The syntax line, description and component note are built from the catalog, so only their
    // order and spacing and the syntax itself are fixed here.
    const std::string head = msg("usage_cmd_prefix") +
                             "install [SELECTOR ...] [(--preset PRESET [--with COMPONENTS] [--without COMPONENTS] | "
                             "--components COMPONENTS)]\n\n" +
                             msg("usage_cmd_install") + "\n\n" + msg("usage_components") + "\n";
    EXPECT_EQ(0u, page.find(head)) << page;
    // The descriptions start at column 28: the longest left sides, "  --options name=value ..."
    // and "  --abandon-unfinished P:R", take 26 characters and two blanks follow. Many lines keep
    // the blank at which they were broken, so trailing blanks in these strings belong to the
    // expected output and must not be trimmed.
    const std::string tail =
        "\n\nCommand options:\n"
        "  --preset arg              Install a predefined set of components. Use the \n"
        "                            'list' command with '--presets' option to check \n"
        "                            available presets\n"
        "  --with name ...           Add components to the selected preset\n"
        "  --without name ...        Subtract components from the selected preset\n"
        "  --components name ...     Install specified components\n"
        "  --options name=value ...  Change settings for product components. Use the \n"
        "                            'list' command with '--options' option to check \n"
        "                            available settings\n"
        "  --dry-run                 Do not actually perform the operation. Instead show\n"
        "                            packages that will be installed, updated, or \n"
        "                            removed, marked with [I], [U], and [R] respectively\n"
        "\n"
        "Options for the work that an earlier run left unfinished:\n"
        "  --abandon-unfinished P:R  Give up the steps that an earlier run left \n"
        "                            unfinished (package step, post actions, extensions,\n"
        "                            record of the release, patches): they are never \n"
        "                            taken, and the installation stays as that run left \n"
        "                            it. With =P:R, a product and its release (for \n"
        "                            example --abandon-unfinished=velmo:18.5.0), only \n"
        "                            the steps owed for that release\n"
        "  --clear-abandoned         Stop naming the steps that an earlier \n"
        "                            --abandon-unfinished gave up, once you have taken \n"
        "                            them by hand or know that they are not needed\n"
        "\n"
        "To see the full list of available options, add '--verbose' or '-v' to the command line.\n";
    // Guards the unsigned subtraction below, which would wrap around if the page were shorter than
    // the tail.
    ASSERT_GE(page.size(), tail.size());
    EXPECT_EQ(tail, page.substr(page.size() - tail.size()));
    EXPECT_EQ(page, help({"install", "--help"})) << "the same page through the command's own option";
}

TEST_F(UsageTest, VerbosePageEndsWithoutTheHint) {
    std::string page = help({"install", "--help", "--verbose"});
    EXPECT_EQ(0u, page.find(msg("usage_cmd_prefix") + "install "));
    // The hint advises adding --verbose, so it is left out once that option is given, and the page
    // ends with an empty line instead.
    EXPECT_EQ(std::string::npos, page.find(msg("usage_verbose")));
    EXPECT_NE(std::string::npos, page.find("--proxy-host")) << "the verbose page has the other groups";
    ASSERT_GE(page.size(), 2u);
    EXPECT_EQ("\n\n", page.substr(page.size() - 2));
}

// The option library wraps at a byte count; a Japanese description must still reach the page with
// every character whole, only its lines broken.
TEST_F(UsageTest, WrappedDescriptionsKeepMultiByteCharactersWhole) {
    // The locale is reset first, then the variables are put back.
    struct Restore {
        SavedEnv all{"LC_ALL"}, lang{"LANG"};
        // A destructor's body runs before the members are destroyed, which is what puts the locale
        // reset ahead of the two restored variables.
        ~Restore() { Messages::setLocale("en_US"); }
    } restore;
    Messages::setLocale("ja_JP.UTF-8");
    // Lets a wrapped description be compared with its catalog text. Removing single bytes cannot
    // damage a character, because the bytes of a multi-byte UTF-8 character all have the top bit
    // set and never equal a blank or a line end.
    auto without_blanks = [](std::string text) {
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
        return text;
    };
    for (const char* command : {"list", "list-all", "install", "upgrade", "update", "add", "remove"}) {
        SCOPED_TRACE(command);
        const std::string page = help({"help", command, "--verbose"});
        const auto* bytes = reinterpret_cast<const unsigned char*>(page.data());
        for (size_t i = 0; i < page.size();) {
            // The first byte of a UTF-8 character tells its length: below 0x80 one byte, from 0xF0
            // four, from 0xE0 three, otherwise two. A character that starts with 0xE3 therefore
            // moves i on by three.
            const size_t length = bytes[i] < 0x80 ? 1 : bytes[i] >= 0xF0 ? 4 : bytes[i] >= 0xE0 ? 3 : 2;
            // A byte from 0x80 to 0xBF can only continue a character, so finding one at the start
            // means that the first part was cut off.
            ASSERT_GE(bytes[i], bytes[i] < 0x80 ? 0 : 0xC0) << "a character cut at byte " << i;
            // Continuation bytes have the form 10xxxxxx. A line end inside a character fails here,
            // since 0x0A & 0xC0 is 0. A character cut at the very end of the page meets the
            // string's closing zero, which fails too and stops the loop before it reads further.
            for (size_t k = 1; k < length; ++k) ASSERT_EQ(bytes[i + k] & 0xC0, 0x80) << "a character cut at byte " << i;
            i += length;
        }
        const std::string joined = without_blanks(page);
        for (const char* key : {"usage_opt_source", "usage_opt_target", "usage_opt_xml", "usage_opt_debug"})
            EXPECT_NE(std::string::npos, joined.find(without_blanks(msg(key)))) << key;
    }
}

TEST_F(UsageTest, CompletionListsEachOptionWithItsFlag) {
    // An option is a flag if it can stand without a value. That is why --abandon-unfinished is
    // listed as true although the help page shows P:R beside it: the value is optional.
    EXPECT_EQ(
        "{\n"
        "  \"--preset\": {\"flag\": false},\n"
        "  \"--with\": {\"flag\": false},\n"
        "  \"--without\": {\"flag\": false},\n"
        "  \"--components\": {\"flag\": false},\n"
        "  \"--options\": {\"flag\": false},\n"
        "  \"--dry-run\": {\"flag\": true},\n"
        "  \"--abandon-unfinished\": {\"flag\": true},\n"
        "  \"--clear-abandoned\": {\"flag\": true}\n"
        "}\n",
        help({"help", "install", "--completion"}));
    // The version command has no options of its own and falls back to the general --help, whereas
    // list-all gives an object with nothing but an empty line in it.
    EXPECT_EQ("{\n  \"--help\": {\"flag\": true}\n}\n", help({"version", "--help", "--completion"}));
    EXPECT_EQ("{\n\n}\n", help({"list-all", "--help", "--completion"}));
}

TEST_F(UsageTest, VerboseCompletionWidensTheListLikeThePage) {
    std::string one = help({"install", "--help", "--completion", "--verbose"});
    EXPECT_NE(std::string::npos, one.find("  \"--proxy-host\": {\"flag\": false}"));
    EXPECT_NE(std::string::npos, one.find("  \"--xml\": {\"flag\": true}"));
    // Plain --verbose adds the other groups but still holds back --completion; it takes level 2 to
    // list that option and --verbose itself.
    EXPECT_EQ(std::string::npos, one.find("\"--completion\""));
    std::string two = help({"install", "--help", "--completion", "--verbose=2"});
    EXPECT_NE(std::string::npos, two.find("  \"--completion\": {\"flag\": true}"));
    EXPECT_NE(std::string::npos, two.find("  \"--verbose\": {\"flag\": true}"));
}

TEST_F(UsageTest, UnknownCommandNamedByHelpIsAnErrorBeforeAnyOutput) {
    Args args{"help", "instal"};
    Options options(args.argc(), args.argv());
    std::ostringstream out;
    // The Options are built outside the guarded call, so a wrong command name after "help" passes
    // the parsing and is refused only when its page is asked for.
    error e = options_test::raised_error([&] { print_command_help(options, out); });
    EXPECT_EQ(2, e.e_class);
    EXPECT_EQ(options_test::fmt("err_opt_unknown_command", "instal") + "\n", e.getText());
    EXPECT_EQ("", out.str());
}

TEST_F(UsageTest, OnlyAHelpRunWithCompletionAndWithoutDebugIsACompletionRun) {
    // The rows cover both ways to ask for help and the short form -c. --completion alone is not
    // enough, and --debug cancels it even in a help run.
    struct Case {
        Args args;
        bool completion;
    } cases[] = {
        {{"help", "install", "--completion"}, true},
        {{"install", "--help", "-c"}, true},
        {{"help", "install", "--completion", "--debug"}, false},
        {{"help", "install"}, false},
        {{"install", "--completion"}, false},
        {{"--query-status"}, false},
    };
    for (Case& c : cases) {
        Options::resetForTests();
        Options options(c.args.argc(), c.args.argv());
        // The distance from the start of the table gives the index of the row, which names the
        // failing case.
        EXPECT_EQ(c.completion, is_completion_run(options)) << "case " << (&c - cases);
    }
}

}  // namespace

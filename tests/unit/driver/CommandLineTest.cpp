/*
 * Follows a command line from its words to the finished Options record: which options each
 * command's help lists, which handler a command word reaches, and how values land in fields.
 * Failures come in two kinds, parser errors from Boost.Program_options and the program's own
 * classed errors, and the fixture has a helper for each. Some results live outside the record, in
 * statusPrefix, xmlOutput and osOverrides. Tests in which an earlier build could colour a later
 * one therefore call Options::resetForTests() between builds.
 */
#include <gtest/gtest.h>

#include <boost/program_options/errors.hpp>

#include "OptionsTestSupport.h"
#include "common/Opsys.h"

using namespace options_test;
namespace po = boost::program_options;

namespace {

using Names = std::vector<std::string>;

// Keeps the order in which the options were added, including those that came in with a nested
// group. Comparing the result thus checks the order of the help as well as its content.
Names option_names(const po::options_description& description) {
    Names names;
    for (const auto& option : description.options()) names.push_back(option->long_name());
    return names;
}

// build() is for command lines that must be accepted, syntaxError() for those the parser rejects,
// and userError() for those that parse but are refused with the program's own error type.
class CommandLineTest : public OptionsTest {
protected:
    // The record after the command line, built as the program builds it.
    Options build(std::initializer_list<std::string> args) {
        Args a(args);
        return Options(a.argc(), a.argv());
    }

    // Returns the parser's message. An exception of another type is not caught and fails the test.
    // If nothing is thrown, a failure is recorded and the empty string returned, so the caller's
    // comparison fails too.
    std::string syntaxError(std::initializer_list<std::string> args) {
        Args a(args);
        try {
            Options o(a.argc(), a.argv());
        } catch (const po::error& e) {
            return e.what();
        }
        ADD_FAILURE() << "no option syntax error";
        return std::string();
    }

    error userError(std::initializer_list<std::string> args) {
        Args a(args);
        return raised_error([&] { Options o(a.argc(), a.argv()); });
    }
};

const Names INSTALL_OWN = {"preset", "with", "without", "components", "options", "dry-run"};
// Lists without FULL are what verbosity 1 shows; their FULL versions add the options that appear
// from verbosity 2 on. Here that is the catalogue address alone.
const Names DOWNLOAD = {"source", "target", "tries"};
const Names DOWNLOAD_FULL = {"source", "target", "tries", "ext-catalog-url"};
const Names PROXY = {"proxy-host", "proxy-port", "proxy-user", "proxy-password"};
const Names ENV = {"override-os-name", "override-os-vendor", "override-os-version", "override-os-arch",
                   "override-environment"};
// At verbosity 1 only update and add list this option among those tested; install gets it with the
// full set at verbosity 2.
const Names PATCH = {"repatch"};
const Names PATCH_FULL = {"repatch", "skip-patch"};
// The two ways out of owed work stand alone in the short help, and open the longer SKIP lists from
// verbosity 1 on.
const Names UNFINISHED = {"abandon-unfinished", "clear-abandoned"};
const Names SKIP = {"abandon-unfinished", "clear-abandoned", "skip-components-check"};
const Names SKIP_FULL = {"abandon-unfinished", "clear-abandoned", "skip-components-check",
                         "skip-gpg-check",     "skip-cleanup",    "disable-self-upgrade"};
const Names GENERAL = {"help", "xml", "debug", "truncate-log", "separate-logs", "email"};
const Names GENERAL_FULL = {"help", "xml", "debug", "truncate-log", "separate-logs", "email", "verbose", "completion"};

// Joins the lists in the order given, without sorting or dropping duplicates, as the expected
// order is part of the check.
Names concat(std::initializer_list<Names> parts) {
    Names all;
    for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Verbosity picks the groups in steps: 0 gives the command's own options, 1 adds the common
// groups, 2 to 99 their full versions, and 100 the names behind the positional arguments too. For
// list-all that means nothing at 0, no skip options at 1, and the extra "command" only at 100.
TEST_F(CommandLineTest, GroupsShownPerCommandAndVerbosity) {
    struct Case {
        const char* command;
        unsigned int verbosity;
        Names options;
    };
    const Names LIST_OWN = {"presets", "components", "options"};
    // update lists repatch with its own options at verbosity 0, but from 1 on it moves to the
    // patch group behind the environment options. It must not appear in both places.
    const Case cases[] = {
        // The short help of a changing command names the ways out of owed work; a listing's does not.
        {"install", 0, concat({INSTALL_OWN, UNFINISHED})},
        {"update", 0, concat({{"panel-only", "dry-run", "repatch"}, UNFINISHED})},
        {"remove", 0, concat({{"components", "dry-run"}, UNFINISHED})},
        {"upgrade", 0, concat({{"dry-run"}, UNFINISHED})},
        {"list", 0, {"presets", "components", "options"}},
        {"list-all", 0, {}},
        {"version", 0, {"help"}},
        {"help", 1, {"help"}},
        {"install", 1, concat({INSTALL_OWN, DOWNLOAD, PROXY, ENV, SKIP, GENERAL})},
        {"upgrade", 1, concat({{"dry-run"}, DOWNLOAD, PROXY, ENV, SKIP, GENERAL})},
        {"update", 1, concat({{"panel-only", "dry-run"}, DOWNLOAD, PROXY, ENV, PATCH, SKIP, GENERAL})},
        {"add", 1, concat({{"components", "dry-run"}, DOWNLOAD, PROXY, ENV, PATCH, SKIP, GENERAL})},
        {"list", 1, concat({LIST_OWN, DOWNLOAD, PROXY, ENV, GENERAL})},
        {"list-all", 1, concat({DOWNLOAD, PROXY, ENV, GENERAL})},
        {"install", 2, concat({INSTALL_OWN, DOWNLOAD_FULL, PROXY, ENV, PATCH_FULL, SKIP_FULL, GENERAL_FULL})},
        {"update", 2,
         concat({{"panel-only", "dry-run"}, DOWNLOAD_FULL, PROXY, ENV, PATCH_FULL, SKIP_FULL, GENERAL_FULL})},
        {"list", 2, concat({LIST_OWN, DOWNLOAD_FULL, PROXY, ENV, SKIP_FULL, GENERAL_FULL})},
        {"list-all", 99, concat({DOWNLOAD_FULL, PROXY, ENV, SKIP_FULL, GENERAL_FULL})},
        {"version", 2, {"help", "debug", "verbose", "completion", "disable-self-upgrade"}},
        {"version", 100, {"help", "debug", "verbose", "completion", "disable-self-upgrade", "command"}},
        {"help", 100, {"help", "debug", "verbose", "completion", "disable-self-upgrade", "command", "selector"}},
        {"list-all", 100, concat({DOWNLOAD_FULL, PROXY, ENV, SKIP_FULL, GENERAL_FULL, {"command"}})},
        {"remove", 100,
         concat({{"components", "dry-run"},
                 DOWNLOAD_FULL,
                 PROXY,
                 ENV,
                 PATCH_FULL,
                 SKIP_FULL,
                 GENERAL_FULL,
                 {"command", "selector"}})},
    };
    for (const Case& c : cases) {
        Options o;
        Options::CommandDescription d = o.getCommandDescription(c.command, c.verbosity);
        EXPECT_EQ(option_names(d.options), c.options) << c.command << " at " << c.verbosity;
        // The pointer to the longer help makes sense only in the shortest one, so from verbosity 1
        // on the hint is empty.
        EXPECT_EQ(d.hint, c.verbosity == 0 ? msg("usage_verbose") : "") << c.command << " at " << c.verbosity;
        // An empty positional description allows 0 arguments, so a count above 0 shows that it was
        // filled.
        EXPECT_EQ(d.positional.max_total_count() > 0, c.verbosity > 99) << c.command << " at " << c.verbosity;
    }
}

// The texts come from the message catalogue with placeholders for the examples, which must be
// replaced before they are shown.
TEST_F(CommandLineTest, DescriptionsAreFilledWithTheExamples) {
    Options o;
    Options::CommandDescription install = o.getCommandDescription("install", 0);
    EXPECT_EQ(
        install.syntax,
        "[SELECTOR ...] [(--preset PRESET [--with COMPONENTS] [--without COMPONENTS] | --components COMPONENTS)]");
    // Position 0 means that the description begins with the command's summary, followed by a blank
    // line and then the examples.
    EXPECT_EQ(install.description.find(msg("usage_cmd_install") + "\n\n"), 0u);
    EXPECT_NE(install.description.find("install velmo 12.5.30"), std::string::npos) << install.description;
    EXPECT_NE(install.description.find("VELMO_12_5_30"), std::string::npos);
    // A placeholder still in the text would mean that the examples were not filled in.
    EXPECT_EQ(install.description.find("%1%"), std::string::npos);

    Options::CommandDescription version = o.getCommandDescription("version", 0);
    EXPECT_EQ(version.syntax, "");
    // version has no examples, so its description is the bare summary without the blank line.
    EXPECT_EQ(version.description, msg("usage_cmd_version"));
    EXPECT_EQ(o.getCommandDescription("help", 0).syntax, "[COMMAND] [--verbose | -v]");
}

TEST_F(CommandLineTest, HelpShowsTheDetectedHostAsOverrideDefault) {
    Options o;
    Options::CommandDescription d = o.getCommandDescription("install", 1);
    // The second argument turns off matching by prefix, so only the exact name is found. The
    // detected value appears in the parameter text as a default, in the form "(=name)".
    const po::option_description& name = d.options.find("override-os-name", false);
    EXPECT_NE(name.format_parameter().find("(=" + Opsys().name() + ")"), std::string::npos) << name.format_parameter();
}

// Command words are case-sensitive, so "Install" is unknown. Asking for its help and running it
// must give the same text, and class 2 marks a mistake of the user.
TEST_F(CommandLineTest, UnknownCommandWordsAreUserErrors) {
    Options o;
    error e = raised_error([&] { o.getCommandDescription("Install", 0); });
    EXPECT_EQ(e.getText(), fmt("err_opt_unknown_command", "Install") + "\n");
    EXPECT_EQ(e.e_class, 2);

    error dispatched = userError({"Install"});
    EXPECT_EQ(dispatched.getText(), fmt("err_opt_unknown_command", "Install") + "\n");
}

// Each row gives the words and the state that the handler must leave behind. --dry-run turns
// CMD_CHANGE into CMD_PACKAGES and leaves the status prefix empty, while the verb stays that of
// the command. help explains a command only when given exactly one word; with none or two it falls
// back to the list. "add --help" works although add without --components is otherwise a syntax
// error.
TEST_F(CommandLineTest, HandlersFixModeCommandVerbAndPrefix) {
    struct Case {
        std::vector<std::string> args;
        int mode;
        int command;
        int verb;
        const char* prefix;
    };
    const Case cases[] = {
        {{"install"}, Options::WM_COMMAND_LINE, Options::CMD_CHANGE, 1, "install_"},
        {{"install", "--dry-run"}, Options::WM_COMMAND_LINE, Options::CMD_PACKAGES, 1, ""},
        {{"update"}, Options::WM_COMMAND_LINE, Options::CMD_CHANGE, 2, ""},
        {{"update", "--dry-run"}, Options::WM_COMMAND_LINE, Options::CMD_PACKAGES, 2, ""},
        {{"add", "--components", "a"}, Options::WM_COMMAND_LINE, Options::CMD_CHANGE, 4, "install_"},
        {{"remove", "--components", "a", "--dry-run"}, Options::WM_COMMAND_LINE, Options::CMD_PACKAGES, 4, ""},
        {{"upgrade", "velmo"}, Options::WM_COMMAND_LINE, Options::CMD_NONE, 3, ""},
        {{"list"}, Options::WM_COMMAND_LINE, Options::CMD_NONE, 0, ""},
        {{"list-all"}, Options::WM_COMMAND_LINE, Options::CMD_ALL_RELEASES, 0, ""},
        {{"version"}, Options::WM_VERSION, Options::CMD_NONE, 0, ""},
        {{"help"}, Options::WM_COMMAND_LIST, Options::CMD_NONE, 0, ""},
        {{"help", "install"}, Options::WM_COMMAND_HELP, Options::CMD_NONE, 0, ""},
        {{"help", "install", "list"}, Options::WM_COMMAND_LIST, Options::CMD_NONE, 0, ""},
        {{"install", "--help"}, Options::WM_COMMAND_HELP, Options::CMD_NONE, 0, ""},
        {{"add", "--help"}, Options::WM_COMMAND_HELP, Options::CMD_NONE, 0, ""},
    };
    for (const Case& c : cases) {
        // The prefix is not part of the record. Without the reset, "install_" from the first row
        // could still be there when the second expects it empty.
        Options::resetForTests();
        Args a(c.args);
        Options o(a.argc(), a.argv());
        EXPECT_EQ(o.commandName, c.args[0]);
        EXPECT_EQ(o.workMode, c.mode) << c.args[0];
        EXPECT_EQ(o.command, c.command) << c.args[0];
        EXPECT_EQ(o.commandVerb, c.verb) << c.args[0];
        EXPECT_EQ(statusPrefix, c.prefix) << c.args[0];
    }
}

// Free words may stand on either side of an option. --preset takes one value, "Full", so "testing"
// after it is a free argument again.
TEST_F(CommandLineTest, FreeArgumentsFollowTheCommandWord) {
    Options o = build({"install", "velmo", "--preset", "Full", "testing"});
    EXPECT_EQ(o.commandArgs, (Names{"velmo", "testing"}));
    EXPECT_EQ(o.commandOptions["preset"].as<std::string>(), "Full");
}

// Sets many options at once and checks where each one ends up, since several do not share a name
// with their field: --repatch sets reinstallPatch, --tries sets downloadRetryCount and --email
// sets notifyEmail.
TEST_F(CommandLineTest, BoundOptionsReachTheRecord) {
    Options o = build({"install",
                       "--target",
                       "/dl",
                       "--tries",
                       "5",
                       "--proxy-host",
                       "p",
                       "--proxy-port",
                       "8080",
                       "--proxy-user",
                       "u",
                       "--proxy-password",
                       "pw",
                       "--xml",
                       "--debug",
                       "--email",
                       "ops@x",
                       "--repatch",
                       "--skip-cleanup",
                       "--override-os-vendor",
                       "Ubuntu",
                       "--source",
                       "http://mirror.example.net/",
                       "--ext-catalog-url",
                       "https://ext"});
    EXPECT_EQ(o.target, "/dl");
    EXPECT_EQ(o.downloadRetryCount, 5);
    EXPECT_EQ(o.proxy.host, "p");
    EXPECT_EQ(o.proxy.port, 8080);
    EXPECT_EQ(o.proxy.user, "u");
    EXPECT_EQ(o.proxy.password, "pw");
    // This flag and the host overrides are held outside the record, so they are checked without
    // going through it.
    EXPECT_TRUE(xmlOutput);
    EXPECT_TRUE(o.debug);
    EXPECT_EQ(o.notifyEmail, "ops@x");
    EXPECT_TRUE(o.reinstallPatch);
    EXPECT_TRUE(o.skipCleanup);
    EXPECT_EQ(osOverrides.vendor, "Ubuntu");
    EXPECT_EQ(o.source.url, "http://mirror.example.net/");
    EXPECT_EQ(o.extCatalogUrl, "https://ext");
}

// The two flags are independent: either may be given alone, and both together set both fields. The
// last row checks that neither is on by default.
TEST_F(CommandLineTest, GivingUpAndClearingWhatWasGivenUpAreParsedApart) {
    struct Case {
        std::initializer_list<std::string> args;
        bool abandon;
        bool clear;
    };
    const Case cases[] = {
        {{"update", "--abandon-unfinished"}, true, false},
        {{"update", "--clear-abandoned"}, false, true},
        {{"remove", "--components", "mail", "--clear-abandoned"}, false, true},
        {{"install", "--clear-abandoned", "--abandon-unfinished"}, true, true},
        {{"update"}, false, false},
    };
    for (const Case& c : cases) {
        // The last row expects both flags off right after a row that set both, so no value may
        // survive from one build to the next.
        Options::resetForTests();
        const Options o = build(c.args);
        EXPECT_EQ(c.abandon, o.abandonUnfinished) << *c.args.begin();
        EXPECT_EQ(c.clear, o.clearAbandoned) << *c.args.begin();
    }
}

// A bare host name gets the http scheme in front and a slash at the end.
TEST_F(CommandLineTest, SourceIsNormalised) {
    EXPECT_EQ(build({"list", "--source", "mirror.example.net"}).source.url, "http://mirror.example.net/");
}

// The settings file is read before the command line. An option that was not given must not write
// its default over a value from the file, so 8 tries stay 8.
TEST_F(CommandLineTest, OptionsNotGivenKeepTheEarlierSourcesValues) {
    writeRcFile("SKIP_EXAMINE=yes\nDOWNLOAD_RETRY_COUNT=8\nOVERRIDE_OS_NAME=Linux\nTARGET=/rc\n");
    Options o = build({"update"});
    EXPECT_TRUE(o.skipExamine);
    EXPECT_EQ(o.downloadRetryCount, 8);
    EXPECT_EQ(osOverrides.name, "Linux");
    EXPECT_EQ(o.target, "/rc");

    // The file is still in place for the second build, so /cli has to win over the file's /rc and
    // not merely over a default.
    Options::resetForTests();
    Options overridden = build({"update", "--target", "/cli"});
    EXPECT_EQ(overridden.target, "/cli");
}

// A prefix is enough as long as it fits only one option of the command, as --dry does for
// --dry-run. --verbose may stand without a value and then counts as 1; "-v 2" sets it to 2.
TEST_F(CommandLineTest, AbbreviationsAndShortFormsAreAccepted) {
    Options o = build({"install", "--dry", "--skip-comp"});
    EXPECT_EQ(o.command, Options::CMD_PACKAGES);
    EXPECT_TRUE(o.skipExamine);
    Options help = build({"install", "-v", "2", "--help"});
    EXPECT_EQ(help.verboseHelp, 2u);
    Options implicit = build({"help", "--verbose", "--help"});
    EXPECT_EQ(implicit.verboseHelp, 1u);
}

// With --help the parsed values are not passed on to the fields, so a help request leaves the
// target as it was.
TEST_F(CommandLineTest, HelpRequestWritesNoBoundField) {
    Options o = build({"install", "--target", "/never", "--help"});
    EXPECT_EQ(o.workMode, Options::WM_COMMAND_HELP);
    EXPECT_NE(o.target, "/never");
}

// In order: an unknown option, a free word for a command that takes none, two commands without the
// components they require, a value that is not a number, and a number too large for 32 bits.
TEST_F(CommandLineTest, SyntaxErrorsOfTheParser) {
    EXPECT_NE(syntaxError({"install", "--no-such-option"}), "");
    EXPECT_NE(syntaxError({"version", "extra"}), "");
    EXPECT_NE(syntaxError({"add"}), "");
    EXPECT_NE(syntaxError({"remove", "velmo"}), "");
    EXPECT_NE(syntaxError({"install", "--tries", "many"}), "");
    EXPECT_NE(syntaxError({"install", "--proxy-port", "99999999999"}), "");
}

// A flag is never the value of the option before it: taken as one, "--dry-run" would vanish and the
// run would change the system, or "--source" would be ignored.
TEST_F(CommandLineTest, FlagAfterAnOptionWithoutValueIsNotItsValue) {
    // Each row leaves out a value, mostly with a flag in its place. The abbreviated --compon must
    // be caught like the full name, and the last row has nothing at all after the option.
    const std::vector<std::vector<std::string>> missing = {
        {"remove", "velmo", "--components", "--dry-run", "stats"},
        {"install", "--components", "--dry-run", "base"},
        {"add", "--components", "--source", "http://example.net/products.inf3"},
        {"install", "--preset", "--dry-run"},
        {"install", "--preset", "Full", "--with", "--dry-run"},
        {"install", "--options", "--xml"},
        {"install", "--target", "--debug"},
        {"install", "--compon", "--dry-run", "base"},
        {"install", "--components"},
    };
    for (const std::vector<std::string>& args : missing) {
        Args a(args);
        std::string text;
        try {
            Options o(a.argc(), a.argv());
        } catch (const po::error& e) {
            text = e.what();
        }
        // text stays empty when nothing is thrown, so a command line that was wrongly accepted
        // fails here as well. The second word is printed because it tells the rows apart better
        // than the command.
        EXPECT_NE(text.find("is missing"), std::string::npos) << args[1] << ": " << text;
    }
    // Values and flags in their places, and a value joined by '=' that begins with "--", stay as they are.
    Options o = build({"remove", "velmo", "--components", "stats", "--dry-run"});
    // The same two options as in the first row above, with the value in place: the flag takes
    // effect and the list holds only "stats".
    EXPECT_EQ(o.command, Options::CMD_PACKAGES);
    EXPECT_EQ(Options::getListOption(o.commandOptions, "components"), (Names{"stats"}));
    Options joined = build({"install", "--target=--odd", "--dry-run"});
    EXPECT_EQ(joined.target, "--odd");
    EXPECT_EQ(joined.command, Options::CMD_PACKAGES);
    // An option whose value may be left out takes no flag either.
    Options implicit = build({"install", "--tries", "3", "--verbose", "--help"});
    EXPECT_EQ(implicit.verboseHelp, 1u);
}

// Some options exclude each other, and others need a partner. --presets excludes both other
// listings, whereas --components and --options may be combined. --with and --without adjust a
// preset, so they are refused without one.
TEST_F(CommandLineTest, ConflictingAndIncompleteOptionCombinations) {
    EXPECT_EQ(syntaxError({"list", "--presets", "--components"}), fmt("err_opt_conflict", "presets", "components"));
    EXPECT_EQ(syntaxError({"list", "--presets", "--options"}), fmt("err_opt_conflict", "presets", "options"));
    EXPECT_EQ(syntaxError({"install", "--preset", "Full", "--components", "a"}),
              fmt("err_opt_conflict", "preset", "components"));
    EXPECT_EQ(syntaxError({"install", "--with", "a"}), fmt("err_opt_requires", "with", "preset"));
    EXPECT_EQ(syntaxError({"install", "--without", "a"}), fmt("err_opt_requires", "without", "preset"));

    Options fine = build({"list", "--components", "--options"});
    EXPECT_TRUE(fine.showOptions);
    EXPECT_NO_THROW(build({"install", "--preset", "Full", "--with", "a", "--without", "b"}));
}

// 0 is a valid number, so the parser accepts it and the range check refuses it afterwards. That
// makes it an error of the program's own type and not a parser error.
TEST_F(CommandLineTest, TriesBelowOneIsRefused) {
    error e = userError({"install", "--tries", "0"});
    EXPECT_EQ(e.getText(), fmt("err_retry_arg", "--tries") + "\n");
    EXPECT_EQ(e.e_class, 2);
}

// Three ways of giving several items are gathered into one list in their order: separated by
// commas, by repeating the option, and as further words after it. "d" is therefore an item and not
// a free argument.
TEST_F(CommandLineTest, ListOptionsCollectEveryItem) {
    Options o = build({"add", "--components", "a,b", "--components", "c", "d", "--dry-run"});
    EXPECT_EQ(Options::getListOption(o.commandOptions, "components"), (Names{"a", "b", "c", "d"}));
    Options quoted = build({"install", "--preset", "Full", "--with", "\"x,y\",z"});
    // A comma inside quotes belongs to the item, and the quotes themselves are dropped. An option
    // that was not given yields an empty list and no error.
    EXPECT_EQ(Options::getListOption(quoted.commandOptions, "with"), (Names{"x,y", "z"}));
    EXPECT_TRUE(Options::getListOption(quoted.commandOptions, "without").empty());
}

TEST_F(CommandLineTest, CommandSyntaxLeavesConsistencyToTheSelectorStage) {
    setenv("WEB_SECRET", "s", 1);
    Options o = build({"list", "--options"});
    EXPECT_TRUE(o.showOptions);
    // No tier was named, so the record holds the three default ones and notes that they were not
    // chosen by the user.
    EXPECT_TRUE(o.tiersDefaulted);
    EXPECT_EQ(o.tiers.size(), 3u);
}

// Calls the dispatcher directly with an option where the command word should be. Class 3, unlike
// the 2 of user errors, marks a wrong call within the program.
TEST_F(CommandLineTest, DispatchWithoutCommandWordIsAnInternalError) {
    Options o;
    Args a({"--debug"});
    error e = raised_error([&] { o.dispatchCommand(a.argc(), a.argv()); });
    EXPECT_EQ(e.e_class, 3);
    EXPECT_NE(e.getText().find("Options, line 1761."), std::string::npos);
}

// The record can take its work mode from only one source. The mode is set first and the handler
// called by hand; commandName has to be filled in beforehand, because the message names the
// command and then the earlier mode.
TEST_F(CommandLineTest, CommandOptionsAfterAnotherWorkModeClash) {
    Options o;
    o.setWorkMode("web-interface", Options::WM_WEB_UI);
    o.commandName = "upgrade";
    error e = raised_error([&] { o.onUpgradeCommand(); });
    EXPECT_EQ(e.getText(), fmt("err_cmd_override", "upgrade", "web-interface") + "\n");
}

}  // namespace

// The command word of the command syntax: its work mode, command code, verb and status prefix,
// and the setters whose clash rules both syntaxes share.
#include <gtest/gtest.h>

#include <boost/program_options/errors.hpp>
#include <string>

#include "OptionsTestSupport.h"

namespace {

using options_test::Args;
using options_test::fmt;

class DispatchTest : public options_test::OptionsTest {};

TEST_F(DispatchTest, EachCommandFixesWorkModeCommandVerbAndPrefix) {
    struct Case {
        Args args;
        int workMode;
        int command;
        int verb;
        const char* prefix;
    } cases[] = {
        {{"install"}, Options::WM_COMMAND_LINE, Options::CMD_CHANGE, 1, "install_"},
        {{"install", "--dry-run"}, Options::WM_COMMAND_LINE, Options::CMD_PACKAGES, 1, ""},
        {{"update"}, Options::WM_COMMAND_LINE, Options::CMD_CHANGE, 2, ""},
        {{"update", "--dry-run"}, Options::WM_COMMAND_LINE, Options::CMD_PACKAGES, 2, ""},
        {{"upgrade", "velmo"}, Options::WM_COMMAND_LINE, Options::CMD_NONE, 3, ""},
        {{"add", "--components", "a"}, Options::WM_COMMAND_LINE, Options::CMD_CHANGE, 4, "install_"},
        {{"remove", "--components", "a", "--dry-run"}, Options::WM_COMMAND_LINE, Options::CMD_PACKAGES, 4, ""},
        {{"list-all"}, Options::WM_COMMAND_LINE, Options::CMD_ALL_RELEASES, 0, ""},
        {{"list"}, Options::WM_COMMAND_LINE, Options::CMD_NONE, 0, ""},
        {{"version"}, Options::WM_VERSION, Options::CMD_NONE, 0, ""},
        {{"help"}, Options::WM_COMMAND_LIST, Options::CMD_NONE, 0, ""},
        {{"help", "install"}, Options::WM_COMMAND_HELP, Options::CMD_NONE, 0, ""},
        {{"install", "--help"}, Options::WM_COMMAND_HELP, Options::CMD_NONE, 0, ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        Options::resetForTests();
        Options options(c.args.argc(), c.args.argv());
        EXPECT_EQ(c.workMode, options.workMode);
        EXPECT_EQ(c.command, options.command);
        EXPECT_EQ(c.verb, options.commandVerb);
        EXPECT_EQ(c.prefix, statusPrefix);
    }
}

TEST_F(DispatchTest, HelpOptionRunsNoHandlerAndKeepsTheCommandName) {
    Args args{"install", "--help", "--preset", "p", "--components", "c"};
    Options options(args.argc(), args.argv());
    EXPECT_EQ(Options::WM_COMMAND_HELP, options.workMode);
    EXPECT_EQ("install", options.commandName);
    EXPECT_EQ(0, options.commandVerb) << "the conflict check and the handler did not run";
}

TEST_F(DispatchTest, UnknownOrMiscasedCommandWordIsAUserError) {
    for (const char* word : {"Install", "instal", "INSTALL"}) {
        Options::resetForTests();
        Args args{word};
        error e = options_test::raised_error([&] { Options options(args.argc(), args.argv()); });
        EXPECT_EQ(2, e.e_class);
        EXPECT_EQ(fmt("err_opt_unknown_command", word) + "\n", e.getText());
    }
}

TEST_F(DispatchTest, InstallCompanionOptionsAreCheckedAsSyntaxErrors) {
    struct Case {
        Args args;
        std::string message;
    } cases[] = {
        {{"install", "--preset", "p", "--components", "c"}, fmt("err_opt_conflict", "preset", "components")},
        {{"install", "--with", "c"}, fmt("err_opt_requires", "with", "preset")},
        {{"install", "--without", "c"}, fmt("err_opt_requires", "without", "preset")},
    };
    for (Case& c : cases) {
        Options::resetForTests();
        try {
            Options options(c.args.argc(), c.args.argv());
            ADD_FAILURE() << "no syntax error for " << c.message;
        } catch (const boost::program_options::error& e) {
            EXPECT_EQ(c.message, e.what());
        }
    }
}

TEST_F(DispatchTest, DryRunAndChangeCombineIntoThePackagesListingInEitherOrder) {
    Options options;
    options.setCommand("install-component", Options::CMD_CHANGE);
    options.setCommand("show-packages", Options::CMD_PACKAGES);
    EXPECT_EQ(Options::CMD_PACKAGES, options.command);
    options.setCommand("install-component", Options::CMD_CHANGE);
    EXPECT_EQ(Options::CMD_PACKAGES, options.command);
    // The remembered setter is still the first one.
    error e = options_test::raised_error([&] { options.setCommand("show-releases", Options::CMD_RELEASES); });
    EXPECT_EQ(fmt("err_cmd_override", "show-releases", "install-component") + "\n", e.getText());
}

TEST_F(DispatchTest, CommandClashNamesTheNewSetterFirstAndChangesOnlyTheWorkMode) {
    Options options;
    options.setCommand("show-releases", Options::CMD_RELEASES);
    options.workMode = Options::WM_WEB_UI;
    error e = options_test::raised_error([&] { options.setCommand("install-component", Options::CMD_CHANGE); });
    EXPECT_EQ(2, e.e_class);
    EXPECT_EQ(fmt("err_cmd_override", "install-component", "show-releases") + "\n", e.getText());
    EXPECT_EQ(Options::CMD_RELEASES, options.command);
    EXPECT_EQ(Options::WM_COMMAND_LINE, options.workMode);
}

TEST_F(DispatchTest, WorkModeOrderDecidesBetweenOverwriteAndClash) {
    Options first;
    first.setWorkMode("web-interface", Options::WM_WEB_UI);
    first.setCommand("show-releases", Options::CMD_RELEASES);
    EXPECT_EQ(Options::WM_COMMAND_LINE, first.workMode);

    Options::resetForTests();
    Options second;
    second.setCommand("show-releases", Options::CMD_RELEASES);
    error e = options_test::raised_error([&] { second.setWorkMode("web-interface", Options::WM_WEB_UI); });
    EXPECT_EQ(fmt("err_cmd_override", "web-interface", "show-releases") + "\n", e.getText());
}

TEST_F(DispatchTest, ProductActionsClashOnlyWhenTheyDiffer) {
    Options options;
    options.setProductAction("velmo", "remove-component", Options::ProductRequest::EXPLICIT);
    options.setProductAction("velmo", "install-component", Options::ProductRequest::EXPLICIT);
    options.setProductAction("other", "install-everything", Options::ProductRequest::INSTALL_ALL);
    error e = options_test::raised_error(
        [&] { options.setProductAction("velmo", "install-everything", Options::ProductRequest::INSTALL_ALL); });
    EXPECT_EQ(fmt("err_cmd_override", "install-everything", "install-everything") + "\n", e.getText());
    EXPECT_EQ(Options::ProductRequest::EXPLICIT, options.productRequests["velmo"].action);
}

TEST_F(DispatchTest, DispatchWithoutACommandWordIsAnInternalError) {
    Options options;
    Args args{"--query-status"};
    error e = options_test::raised_error([&] { options.dispatchCommand(args.argc(), args.argv()); });
    EXPECT_EQ(3, e.e_class);
    EXPECT_NE(std::string::npos, e.getText().find("Options, line 1761."));
}

}  // namespace

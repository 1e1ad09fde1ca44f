/*
 * Checks how the option-based command line becomes an Options object: work mode, command, release
 * selectors, requests for each product and plain settings. A test packs its arguments into Args,
 * runs parseExtendedOptions() on a new Options and then reads the fields, or catches the error
 * that was raised. Order on the command line matters, since a product or release id chosen by one
 * option applies to those after it, and some pairs clash in one order only. Some results land
 * outside the object, in process-wide variables, the environment or the log, so many tests that
 * parse more than once call Options::resetForTests() in between.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "OptionsTestSupport.h"
#include "common/Log.h"

using namespace options_test;

namespace {

class ExtendedOptionsTest : public OptionsTest {
protected:
    // For command lines that must be accepted: an error raised by the parser is not caught here
    // and fails the test. The Args end with this call, and the tests read the fields of the
    // returned object afterwards.
    Options parse(std::initializer_list<std::string> args) {
        Options options;
        Args a(args);
        options.parseExtendedOptions(a.argc(), a.argv());
        return options;
    }

    // For command lines that must be refused. The Options are built outside the lambda, so the
    // error handed back comes from the parsing alone.
    error parseError(std::initializer_list<std::string> args) {
        Options options;
        Args a(args);
        return raised_error([&] { options.parseExtendedOptions(a.argc(), a.argv()); });
    }
};

TEST_F(ExtendedOptionsTest, WithoutArgumentsTheTextWizardRuns) {
    Options options;
    Args a({});
    options.parseExtendedOptions(a.argc(), a.argv());
    // This is also the starting state that later tests count on when they check that an option
    // left the work mode or the command untouched.
    EXPECT_EQ(options.workMode, Options::WM_TEXT_UI);
    EXPECT_EQ(options.command, Options::CMD_NONE);
}

TEST_F(ExtendedOptionsTest, OptionsSelectTheirWorkMode) {
    struct Case {
        std::vector<std::string> args;
        int mode;
    };
    // The short -v means version in this interface, while the help pages of the command interface
    // offer it for --verbose. An option that asks for information, such as --show-components,
    // selects the command-line mode.
    const Case cases[] = {
        {{"--web-interface"}, Options::WM_WEB_UI},
        {{"--console-interface"}, Options::WM_TEXT_UI},
        {{"--service-mode"}, Options::WM_SERVICE},
        {{"--version"}, Options::WM_VERSION},
        {{"-v"}, Options::WM_VERSION},
        {{"--print-version-of-this-binary"}, Options::WM_BINARY_VERSION},
        {{"--usage"}, Options::WM_USAGE},
        {{"--help"}, Options::WM_USAGE},
        {{"-h"}, Options::WM_USAGE},
        {{"--help-options"}, Options::WM_USAGE},
        {{"--show-additional-source-types"}, Options::WM_ADD_SOURCE_TYPES},
        {{"--show-additional-sources"}, Options::WM_ADD_SOURCES},
        {{"--query-status"}, Options::WM_QUERY_STATUS},
        {{"--show-components"}, Options::WM_COMMAND_LINE},
        {{"--set-user-interaction-mode", "webUI"}, Options::WM_WEB_UI},
        {{"--set-user-interaction-mode=textUI"}, Options::WM_TEXT_UI},
        // A unique abbreviation stands for the whole name.
        {{"--web-inter"}, Options::WM_WEB_UI},
    };
    for (const Case& c : cases) {
        Options::resetForTests();
        Options options;
        Args a(c.args);
        options.parseExtendedOptions(a.argc(), a.argv());
        EXPECT_EQ(options.workMode, c.mode) << c.args[0];
    }
}

TEST_F(ExtendedOptionsTest, OptionsSetTheirCommandAndSelectors) {
    struct Case {
        std::vector<std::string> args;
        int command;
        size_t selectors;  // each of kind 1 (the installed release) for "velmo"
    };
    // No row names a release, so the selectors counted here are ones the parser adds on its own.
    // Removing something or asking for updates works on the installed release and gets one; the
    // options that install or upgrade components get none.
    const Case cases[] = {
        {{"--check-updates"}, Options::CMD_CHECK_UPDATES, 1},
        {{"--show-all-releases"}, Options::CMD_ALL_RELEASES, 1},
        {{"--show-os-list"}, Options::CMD_OS_LIST, 0},
        {{"--show-releases"}, Options::CMD_RELEASES, 1},
        {{"--show-installation-types"}, Options::CMD_INSTALL_TYPES, 0},
        {{"--show-components"}, Options::CMD_COMPONENTS, 0},
        {{"--show-packages"}, Options::CMD_PACKAGES, 0},
        {{"--installation-type", "Typical"}, Options::CMD_CHANGE, 0},
        {{"--install-everything"}, Options::CMD_CHANGE, 0},
        {{"--upgrade-installed-components"}, Options::CMD_CHANGE, 0},
        {{"--include-components-from-class", "mail"}, Options::CMD_CHANGE, 0},
        {{"--remove-component", "x"}, Options::CMD_CHANGE, 1},
        {{"--remove-package", "p"}, Options::CMD_CHANGE, 1},
        {{"--remove-everything"}, Options::CMD_CHANGE, 1},
        {{"--enable-feedback"}, Options::CMD_ENABLE_FEEDBACK, 0},
        {{"--disable-feedback"}, Options::CMD_DISABLE_FEEDBACK, 0},
        {{"--set-feedback-product", "velmo"}, Options::CMD_FEEDBACK_PRODUCT, 0},
        {{"--set-feedback-group-id", "g1"}, Options::CMD_FEEDBACK_GROUP_ID, 0},
    };
    for (const Case& c : cases) {
        Options::resetForTests();
        Options options;
        Args a(c.args);
        options.parseExtendedOptions(a.argc(), a.argv());
        EXPECT_EQ(options.command, c.command) << c.args[0];
        EXPECT_EQ(options.workMode, Options::WM_COMMAND_LINE) << c.args[0];
        // The count is checked first because the loop below passes without a single check when the
        // list is empty.
        ASSERT_EQ(options.selectors.size(), c.selectors) << c.args[0];
        for (const Options::Selector& s : options.selectors) {
            EXPECT_EQ(s.kind, Options::Selector::INSTALLED);
            EXPECT_EQ(s.productId, "velmo");
        }
    }
}

TEST_F(ExtendedOptionsTest, OptionsWithValuesFillTheirFields) {
    // Values are given both as a separate argument and attached with '='. --source-type takes its
    // value like the others, but the test expects no field to change for it, only that the parsing
    // succeeds.
    Options o = parse({"--source",
                       "http://mirror.example.net/inv/products.inf3",
                       "--target=/var/dl",
                       "--proxy-host",
                       "proxy.local",
                       "--proxy-port",
                       "8080",
                       "--proxy-user",
                       "bob",
                       "--proxy-password",
                       "s3cret",
                       "--notify-email",
                       "ops@example.net",
                       "--cvsup-host",
                       "cvs.example.net",
                       "--ssl-cert",
                       "/etc/cert.pem",
                       "--ext-catalog-url",
                       "https://ext.example.net/feed",
                       "--download-retry-count",
                       "7",
                       "--source-type",
                       "ignored"});
    EXPECT_EQ(o.source.url, "http://mirror.example.net/inv/products.inf3");
    EXPECT_EQ(o.target, "/var/dl");
    EXPECT_EQ(o.proxy.host, "proxy.local");
    EXPECT_EQ(o.proxy.port, 8080);
    EXPECT_EQ(o.proxy.user, "bob");
    EXPECT_EQ(o.proxy.password, "s3cret");
    EXPECT_EQ(o.notifyEmail, "ops@example.net");
    EXPECT_EQ(o.cvsupHost, "cvs.example.net");
    EXPECT_EQ(o.sslCertFile, "/etc/cert.pem");
    EXPECT_EQ(o.extCatalogUrl, "https://ext.example.net/feed");
    EXPECT_EQ(o.downloadRetryCount, 7);
    // Settings alone choose no work mode, so the default text wizard remains.
    EXPECT_EQ(o.workMode, Options::WM_TEXT_UI);
}

TEST_F(ExtendedOptionsTest, SwitchesSetTheirFlags) {
    struct Case {
        const char* option;
        // A function and not a member pointer, because the results differ in kind: some options
        // clear a flag, such as --disable-browser with openBrowser, and --no-clear and
        // --enable-xml-output set process-wide variables instead of a field.
        std::function<bool(const Options&)> check;
    };
    const Case cases[] = {
        {"--disable-velmo-sys-updates", [](const Options& o) { return !o.useVelmoUpdates; }},
        {"--show-options", [](const Options& o) { return o.showOptions; }},
        {"--force-remove-packages-tree", [](const Options& o) { return o.forceRemovePackagesTree; }},
        {"--interactive-uninstall", [](const Options& o) { return o.interactiveUninstall; }},
        {"--install-system-only", [](const Options& o) { return o.installSystemOnly; }},
        {"--allow-kernel-install", [](const Options& o) { return o.allowKernelInstall; }},
        {"--disable-major-updates", [](const Options& o) { return o.disableMajorUpdates; }},
        {"--upgrade-system-packages", [](const Options& o) { return o.upgradeSystemPackages; }},
        {"--use-existing-ports", [](const Options& o) { return o.useExistingPorts; }},
        {"--without-ssl", [](const Options& o) { return o.withoutSsl; }},
        {"--disable-browser", [](const Options& o) { return !o.openBrowser; }},
        {"--reinstall-patch", [](const Options& o) { return o.reinstallPatch; }},
        {"--skip-patch", [](const Options& o) { return o.skipPatch; }},
        // Giving up and clearing what was given up are opposite ways: neither sets the other.
        {"--abandon-unfinished", [](const Options& o) { return o.abandonUnfinished && !o.clearAbandoned; }},
        {"--clear-abandoned", [](const Options& o) { return o.clearAbandoned && !o.abandonUnfinished; }},
        {"--skip-gpg-check", [](const Options& o) { return o.skipGpgCheck; }},
        {"--no-clear", [](const Options&) { return noClearScreen; }},
        {"--enable-xml-output", [](const Options&) { return xmlOutput; }},
        {"--truncate-log", [](const Options& o) { return o.truncateLog; }},
        {"--separate-logs", [](const Options& o) { return o.separateLogs; }},
        {"--no-daemon", [](const Options& o) { return o.noDaemon; }},
        {"--skip-components-check", [](const Options& o) { return o.skipExamine; }},
        {"--skip-cleanup", [](const Options& o) { return o.skipCleanup; }},
        {"--disable-self-upgrade", [](const Options& o) { return o.disableSelfUpgrade; }},
        {"--debug", [](const Options& o) { return o.debug; }},
        {"--no-space-check", [](const Options& o) { return !o.checkDiskSpace; }},
        {"--show-hidden-components", [](const Options& o) { return o.showHiddenComponents; }},
    };
    for (const Case& c : cases) {
        Options::resetForTests();
        Options options;
        Args a({c.option});
        options.parseExtendedOptions(a.argc(), a.argv());
        EXPECT_TRUE(c.check(options)) << c.option;
    }
}

TEST_F(ExtendedOptionsTest, DeprecatedOptionsOnlyWarn) {
    // The --target after each deprecated option shows that the parser skips exactly the right
    // arguments. If --supfile-or-url did not take its value, "cvsup.example.com" would be left
    // over and raise an error.
    struct Case {
        std::vector<std::string> args;
        const char* name;
    } cases[] = {
        {{"--no-cvsup", "--target", "/after"}, "no-cvsup"},
        {{"--supfile-or-url", "cvsup.example.com", "--target", "/after"}, "supfile-or-url"},
        {{"--supfile-or-url=cvsup.example.com", "--target", "/after"}, "supfile-or-url"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // Composed first: the first message lookup of the process logs the locale it chose.
        const std::string warning = "] " + fmt("warn_deprecated_option", c.name) + "\n";
        Options::resetForTests();
        // Emptied after the message was composed and before the parsing, so the pending log holds
        // only what this row caused.
        Log::resetForTests();
        Options options;
        Args a(c.args);
        options.parseExtendedOptions(a.argc(), a.argv());
        EXPECT_EQ("/after", options.target) << "parsing goes on";
        EXPECT_EQ(Options::WM_TEXT_UI, options.workMode);
        EXPECT_EQ(Options::CMD_NONE, options.command);
        const std::string logged = Log::pending.str();
        EXPECT_NE(std::string::npos, logged.find(warning)) << logged;
        // The first and the last match are at the same place only if the warning occurs once.
        EXPECT_EQ(logged.find(warning), logged.rfind(warning)) << "warned once";
    }
    // The warning of the last row would otherwise stay pending for the tests that follow.
    Log::resetForTests();
}

TEST_F(ExtendedOptionsTest, WithSslUndoesAnEarlierWithoutSsl) {
    // The two options write the same flag, so the later one wins.
    EXPECT_FALSE(parse({"--without-ssl", "--with-ssl"}).withoutSsl);
}

TEST_F(ExtendedOptionsTest, OsOverridesAreStoredProcessWide) {
    // The returned Options are dropped on purpose: the values are looked for in the global
    // osOverrides.
    parse({"--override-os-name=Linux", "--override-os-vendor", "Debian", "--override-os-version", "12",
           "--override-os-arch", "x86_64", "--override-environment", "kx"});
    EXPECT_EQ(osOverrides.name, "Linux");
    EXPECT_EQ(osOverrides.vendor, "Debian");
    EXPECT_EQ(osOverrides.version, "12");
    EXPECT_EQ(osOverrides.arch, "x86_64");
    EXPECT_EQ(osOverrides.environment, "kx");
}

TEST_F(ExtendedOptionsTest, ProductActionsFollowTheCurrentProduct) {
    // --select-product-id sets the product for the actions after it until the next one: A gets
    // everything installed, and B gets only the removal of x.
    Options o = parse(
        {"--select-product-id", "A", "--install-everything", "--select-product-id", "B", "--remove-component", "x"});
    EXPECT_EQ(o.command, Options::CMD_CHANGE);
    ASSERT_EQ(o.productRequests.size(), 2u);
    EXPECT_EQ(o.productRequests["A"].action, Options::ProductRequest::INSTALL_ALL);
    EXPECT_EQ(o.productRequests["B"].action, Options::ProductRequest::EXPLICIT);
    EXPECT_EQ(o.productRequests["B"].componentsToRemove, std::vector<std::string>{"x"});
    // A change also sets the prefix of the status document, so that an error of this run would be
    // reported as "install_error".
    EXPECT_EQ(statusPrefix, "install_");
}

TEST_F(ExtendedOptionsTest, ComponentListsAndClassesAccumulate) {
    Options o = parse({"--install-component", "a", "--install-component", "b", "--remove-component", "c"});
    // Without --select-product-id the request is filed under the empty product id. Settings and
    // implied selectors use "velmo" in the same situation, so the keys differ.
    const Options::ProductRequest& r = o.productRequests[""];
    EXPECT_EQ(r.componentsToInstall, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.componentsToRemove, std::vector<std::string>{"c"});

    Options::resetForTests();
    Options u = parse({"--include-components-from-class", "mail", "--include-components-from-class", "web",
                       "--upgrade-installed-components"});
    EXPECT_EQ(u.productRequests[""].componentClasses, (std::vector<std::string>{"mail", "web"}));
    // Choosing the upgrade keeps the classes collected before it; the action and the lists are
    // separate parts of one request.
    EXPECT_EQ(u.productRequests[""].action, Options::ProductRequest::UPGRADE_INSTALLED);

    Options::resetForTests();
    Options t = parse({"--select-product-id", "velmo", "--installation-type", "Full"});
    EXPECT_EQ(t.productRequests["velmo"].installationType, "Full");
    EXPECT_EQ(t.productRequests["velmo"].action, Options::ProductRequest::INSTALL_TYPE);
}

TEST_F(ExtendedOptionsTest, InstallEverythingAndRemoveEverythingForOneProductClash) {
    error e = parseError({"--install-everything", "--remove-everything"});
    // The option that came second is named first in the message, followed by the one it clashes
    // with.
    EXPECT_EQ(e.getText(), fmt("err_cmd_override", "remove-everything", "install-everything") + "\n");
    EXPECT_EQ(e.e_class, 2);
}

TEST_F(ExtendedOptionsTest, SelectorsKeepTheirOrderAndProduct) {
    Options o = parse({"--select-release-id", "R1", "--select-release-latest", "--select-product-id", "P",
                       "--select-release-current", "--select-release-id", "R2"});
    // R1 comes before any product and keeps an empty product id, but the "latest" selector at the
    // same point gets "velmo". Once P is selected, both later selectors belong to P.
    ASSERT_EQ(o.selectors.size(), 4u);
    EXPECT_EQ(o.selectors[0].productId, "");
    EXPECT_EQ(o.selectors[0].kind, Options::Selector::BY_ID);
    EXPECT_EQ(o.selectors[0].releaseId, "R1");
    EXPECT_EQ(o.selectors[1].productId, "velmo");
    EXPECT_EQ(o.selectors[1].kind, Options::Selector::LATEST);
    EXPECT_EQ(o.selectors[2].productId, "P");
    EXPECT_EQ(o.selectors[2].kind, Options::Selector::INSTALLED);
    EXPECT_EQ(o.selectors[3].productId, "P");
    EXPECT_EQ(o.selectors[3].releaseId, "R2");
    // Only selectors that give an id add to this list; "latest" and "current" leave no entry.
    EXPECT_EQ(o.releaseIds, (std::vector<std::string>{"R1", "R2"}));
}

TEST_F(ExtendedOptionsTest, MirrorPairsFollowTheirReleaseIds) {
    Options o = parse(
        {"--select-release-id", "R1", "--mirror-os", "debian", "--select-release-id", "R2", "--mirror-os", "centos"});
    EXPECT_EQ(o.workMode, Options::WM_MIRROR);
    using Pair = std::pair<std::string, std::string>;
    // Each --mirror-os is joined to the release id given last before it, so "debian" goes with R1
    // and "centos" with R2.
    EXPECT_EQ(o.mirrorBuilds, (std::vector<Pair>{{"R1", "debian"}, {"R2", "centos"}}));
}

TEST_F(ExtendedOptionsTest, MirrorBeforeAnyReleaseIdIsRefused) {
    // There is no release id yet to pair the system with, so the order itself is reported as the
    // error.
    EXPECT_EQ(parseError({"--mirror-os", "debian"}).getText(), msg("err_mirror_order") + "\n");
}

TEST_F(ExtendedOptionsTest, ServiceModeArgumentChoosesTheFirstPage) {
    Options o = parse({"--service-mode=update"});
    EXPECT_EQ(o.workMode, Options::WM_SERVICE);
    EXPECT_EQ(o.webDefaultPage, "update_components");
    // The page is also put into the environment, where a process started from this one inherits
    // it. "update" is translated to "update_components" in both places, whereas "components" is
    // used as it is.
    EXPECT_STREQ(getenv("QZ_WEB_UI_DEFAULT_PAGE_OVERRIDE"), "update_components");

    Options::resetForTests();
    EXPECT_EQ(parse({"--service-mode=components"}).webDefaultPage, "components");

    Options::resetForTests();
    // The first parse left the variable set. It has to be removed here, or the null check below
    // could not show that an unknown page sets nothing.
    unsetenv("QZ_WEB_UI_DEFAULT_PAGE_OVERRIDE");
    EXPECT_EQ(parse({"--service-mode=other"}).webDefaultPage, "");
    EXPECT_EQ(getenv("QZ_WEB_UI_DEFAULT_PAGE_OVERRIDE"), nullptr);
}

TEST_F(ExtendedOptionsTest, ServiceModeStartedCopyKeepsItsWorkMode) {
    // With this variable present, --service-mode does not hold on to the work mode, and the web
    // interface asked for beside it is what counts.
    setenv("WEB_SECRET", "abc", 1);
    Options o = parse({"--service-mode", "--web-interface"});
    EXPECT_EQ(o.workMode, Options::WM_WEB_UI);
}

TEST_F(ExtendedOptionsTest, ServiceModeArgumentMustBeAttached) {
    // The argument is optional, so only the form with '=' is read as a value. The separate word
    // "update" is treated as a leftover, and its error has class 0, unlike the class 2 of a
    // malformed option.
    error e = parseError({"--service-mode", "update"});
    EXPECT_EQ(e.getText(), msg("err_unkn_arg") + "update \n");
    EXPECT_EQ(e.e_class, 0);
}

TEST_F(ExtendedOptionsTest, LeftoverArgumentsAreListed) {
    EXPECT_EQ(parseError({"--debug", "stray"}).getText(), msg("err_unkn_arg") + "stray \n");
    // Leftovers are collected from the whole line, each followed by a blank. After "--" nothing is
    // read as an option any more, so "--b" is listed as a plain word.
    EXPECT_EQ(parseError({"a", "--debug", "--", "--b"}).getText(), msg("err_unkn_arg") + "a --b \n");
}

// One report names what was wrong with the option and where the options are listed; nothing
// goes to standard error besides it.
TEST_F(ExtendedOptionsTest, MalformedOptionsAreUnknown) {
    // The second part of each pair is the first line of the error text; the general hint from the
    // catalog follows on a line of its own. "--show" is refused because several options begin with
    // it, while "--web-inter" fits only one and is accepted.
    const std::pair<std::string, std::string> cases[] = {
        {"--no-such-option", "unrecognised option '--no-such-option'"},
        {"--show", "option '--show' is ambiguous"},
        {"--target", "the required argument for option '--target' is missing"},
        {"--debug=yes", "option '--debug' does not take any arguments"},
        {"-x", "unrecognised option '-x'"},
    };
    for (const auto& [arg, why] : cases) {
        Options::resetForTests();
        Options options;
        Args a({arg});
        // Only one capture can be active at a time, so each pass must fetch its text before the
        // next pass starts another.
        testing::internal::CaptureStderr();
        error e = raised_error([&] { options.parseExtendedOptions(a.argc(), a.argv()); });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << arg;
        EXPECT_EQ(e.getText(), why + "\n" + msg("err_unkn_option") + "\n") << arg;
        EXPECT_EQ(e.e_class, 2);
    }
}

TEST_F(ExtendedOptionsTest, ProxyPortTakesTheLeadingNumber) {
    // Digits are read up to the first other character, and a text with none gives 0 without an
    // error. The retry count is stricter and refuses such a value.
    EXPECT_EQ(parse({"--proxy-port", "3129abc"}).proxy.port, 3129);
    EXPECT_EQ(parse({"--proxy-port", "abc"}).proxy.port, 0);
}

TEST_F(ExtendedOptionsTest, RetryCountMustBePositive) {
    // Zero and negative numbers are refused, and so are a word and an empty value, neither of
    // which holds a number.
    for (const char* bad : {"0", "-2", "many", ""}) {
        error e = parseError({"--download-retry-count", bad});
        EXPECT_EQ(e.getText(), fmt("err_retry_arg", "--download-retry-count") + "\n") << bad;
        EXPECT_EQ(e.e_class, 2);
    }
}

TEST_F(ExtendedOptionsTest, TierOptionsSplitAtCommas) {
    Options o = parse({"--branch", "stable,,x"});
    // The empty part between the two commas is kept as a tier of its own, so three entries come
    // out.
    EXPECT_EQ(o.tiers, (std::vector<std::string>{"stable", "", "x"}));
    // Naming tiers on the command line marks the list as chosen and no longer as the default.
    EXPECT_FALSE(o.tiersDefaulted);
    // An empty value gives an empty list and not a list with one empty tier. The other two options
    // lead to the same empty list.
    EXPECT_TRUE(parse({"--tier="}).tiers.empty());
    EXPECT_TRUE(parse({"--all-versions"}).tiers.empty());
    EXPECT_TRUE(parse({"--skip-branch-filter"}).tiers.empty());
}

TEST_F(ExtendedOptionsTest, WorkModeClashesNameBothOptions) {
    // The message names the newer option before the earlier one. Both appear in their long form,
    // so a typed -v is reported as "version".
    struct Case {
        std::vector<std::string> args;
        const char* newer;
        const char* earlier;
    };
    const Case cases[] = {
        {{"--web-interface", "-v"}, "version", "web-interface"},
        {{"--web-interface", "--console-interface"}, "console-interface", "web-interface"},
        {{"--set-user-interaction-mode", "webUI", "--version"}, "version", "set-user-interaction-mode"},
        {{"--show-releases", "--web-interface"}, "web-interface", "show-releases"},
        {{"--show-releases", "--install-component", "x"}, "install-component", "show-releases"},
    };
    for (const Case& c : cases) {
        Options::resetForTests();
        Options options;
        Args a(c.args);
        error e = raised_error([&] { options.parseExtendedOptions(a.argc(), a.argv()); });
        EXPECT_EQ(e.getText(), fmt("err_cmd_override", c.newer, c.earlier) + "\n") << c.args[0];
    }
}

TEST_F(ExtendedOptionsTest, CombinationsThatDoNotClash) {
    // The order decides here: --web-interface may replace --console-interface or --version, but
    // the same pairs turned round are refused as clashes.
    EXPECT_EQ(parse({"--console-interface", "--web-interface"}).workMode, Options::WM_WEB_UI);
    EXPECT_EQ(parse({"--version", "--set-user-interaction-mode=webUI"}).workMode, Options::WM_WEB_UI);
    Options o = parse({"--web-interface", "--show-components"});
    EXPECT_EQ(o.workMode, Options::WM_COMMAND_LINE);
    // --show-packages goes together with a component change in either order and remains the
    // command, so the packages are shown. --show-releases followed by the same option is a clash.
    EXPECT_EQ(parse({"--install-component", "x", "--show-packages"}).command, Options::CMD_PACKAGES);
    EXPECT_EQ(parse({"--show-packages", "--install-component", "x"}).command, Options::CMD_PACKAGES);
}

TEST_F(ExtendedOptionsTest, UnknownInteractionModeIsAnInternalError) {
    // The value is compared with its case: "webUI" is accepted elsewhere, "webui" is not. The
    // error has class 3, where the malformed options have class 2.
    error e = parseError({"--set-user-interaction-mode", "webui"});
    EXPECT_EQ(e.getText(), "Invalid argument for option --set-user-interaction-mode=webui\n");
    EXPECT_EQ(e.e_class, 3);
}

TEST_F(ExtendedOptionsTest, SetOptionStoresUnderTheCurrentProduct) {
    // Settings given before any product go to "velmo", later ones to the product selected last.
    // Blanks around the '=' and the quotes around the value are removed, so quota = "5 GB" is
    // stored under "quota" as 5 GB.
    Options o = parse({"--set-option", "admin_email=root@example.net", "--select-product-id", "mail",
                       "--set-option=quota = \"5 GB\""});
    EXPECT_EQ(o.componentSettings["velmo"]["admin_email"], "root@example.net");
    EXPECT_EQ(o.componentSettings["mail"]["quota"], "5 GB");
}

TEST_F(ExtendedOptionsTest, SavedArgumentsKeepTheirOrder) {
    Options options;
    Args a({"stray", "--debug"});
    // Keeps the pointer and not the text, so any move of the entries shows. A parser that put
    // --debug ahead of the stray word would change what argv[1] points to.
    char* first = a.argv()[1];
    // The stray word makes the parsing fail, and the arguments must be in their old order even
    // then.
    EXPECT_THROW(options.parseExtendedOptions(a.argc(), a.argv()), error);
    EXPECT_EQ(a.argv()[1], first);
}

}  // namespace

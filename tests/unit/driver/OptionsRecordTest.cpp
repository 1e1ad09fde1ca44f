#include <gtest/gtest.h>

#include <cstdlib>

#include "OptionsTestSupport.h"
#include "common/SecretArguments.h"
#include "common/fileops.h"
#include "common/utils.h"

using namespace options_test;

namespace {

class OptionsRecordTest : public OptionsTest {};

TEST_F(OptionsRecordTest, DefaultsOfTheRecord) {
    Options o;
    EXPECT_EQ(o.workMode, Options::WM_TEXT_UI);
    EXPECT_EQ(o.command, Options::CMD_NONE);
    EXPECT_EQ(o.source.url, DEFAULT_SOURCE_URL);
    EXPECT_EQ(o.source.url.back(), '/');
    EXPECT_EQ(o.target, get_home_dir() + "/quorvatel");
    EXPECT_EQ(o.tiers, (std::vector<std::string>{"stable", "release", "current"}));
    EXPECT_TRUE(o.tiersDefaulted);
    EXPECT_EQ(o.proxy.port, 3128);
    EXPECT_EQ(o.useYum, 2);
    EXPECT_EQ(o.downloadRetryCount, 3);
    EXPECT_TRUE(o.useVelmoUpdates && o.checkDiskSpace && o.allowUp2date && o.openBrowser);
    EXPECT_FALSE(o.debug || o.skipCleanup || o.withoutSsl || o.interactionModeGiven);
    EXPECT_GE(o.terminalWidth, 1);
}

TEST_F(OptionsRecordTest, TierTextSplitsAtEveryComma) {
    struct Case {
        const char* text;
        std::vector<std::string> tiers;
    };
    const Case cases[] = {
        {"", {}},        {"stable", {"stable"}},    {"stable,,x", {"stable", "", "x"}},
        {",", {"", ""}}, {" a , b", {" a ", " b"}},
    };
    for (const Case& c : cases) {
        Options o;
        o.setTiers(c.text);
        EXPECT_EQ(o.tiers, c.tiers) << c.text;
        EXPECT_FALSE(o.tiersDefaulted);
    }
}

TEST_F(OptionsRecordTest, ServiceCopyNarrowsOnlyTheDefaultTiers) {
    Options plain;
    plain.applyServiceTiers();
    EXPECT_EQ(plain.tiers.size(), 3u);

    setenv("WEB_SECRET", "s", 1);
    Options service;
    service.applyServiceTiers();
    EXPECT_EQ(service.tiers, (std::vector<std::string>{"stable", "release"}));

    Options chosen;
    chosen.setTiers("current");
    chosen.applyServiceTiers();
    EXPECT_EQ(chosen.tiers, std::vector<std::string>{"current"});

    setenv("WEB_SECRET", "", 1);
    Options emptySecret;
    emptySecret.applyServiceTiers();
    EXPECT_EQ(emptySecret.tiers.size(), 3u);

    // Restarted after its secret was used: still the copy, without the secret.
    setenv(SERVICE_COPY, "1", 1);
    Options restarted;
    restarted.applyServiceTiers();
    EXPECT_EQ(restarted.tiers, (std::vector<std::string>{"stable", "release"}));
    unsetenv(SERVICE_COPY);
}

TEST_F(OptionsRecordTest, ConsistencyChecksInTheirOrder) {
    struct Case {
        std::function<void(Options&)> setup;
        std::string text;
    };
    const Case cases[] = {
        {[](Options& o) { o.showOptions = true; }, msg("err_opt_show_options_wo_components")},
        {[](Options& o) {
             o.showOptions = true;
             o.reinstallPatch = o.skipPatch = true;
         },
         msg("err_opt_show_options_wo_components")},
        {[](Options& o) { o.reinstallPatch = o.skipPatch = true; }, msg("err_opt_repatch_skip_patch_conflict")},
        {[](Options& o) { o.interactiveUninstall = true; }, msg("err_opt_int_uninst_wo_rm_everything")},
    };
    for (const Case& c : cases) {
        Options o;
        c.setup(o);
        error e = raised_error([&] { o.checkConsistency(); });
        EXPECT_EQ(e.getText(), c.text + "\n");
        EXPECT_EQ(e.e_class, 2);
    }

    Options fine;
    fine.showOptions = true;
    fine.command = Options::CMD_COMPONENTS;
    fine.interactiveUninstall = fine.removeEverything = true;
    EXPECT_NO_THROW(fine.checkConsistency());
}

TEST_F(OptionsRecordTest, WebModeNeedsAnExistingCertificate) {
    Options o;
    o.workMode = Options::WM_WEB_UI;
    o.sslCertFile = dir + "/missing.pem";
    error e = raised_error([&] { o.checkConsistency(); });
    EXPECT_EQ(e.getText(), fmt("err_misfile", o.sslCertFile) + "\n");
    EXPECT_EQ(e.e_class, 2);
    EXPECT_EQ(e.e_rep, 2);

    o.sslCertFile = writeFile("cert.pem", "x");
    EXPECT_NO_THROW(o.checkConsistency());

    Options plain;
    plain.workMode = Options::WM_WEB_UI;
    plain.withoutSsl = true;
    EXPECT_NO_THROW(plain.checkConsistency());
    EXPECT_EQ(plain.sslCertFile, "");
}

TEST_F(OptionsRecordTest, BackgroundOnlyForXmlInstallationsWithoutNoDaemon) {
    Options o;
    o.command = Options::CMD_CHANGE;
    EXPECT_FALSE(o.runInBackground());
    xmlOutput = true;
    EXPECT_TRUE(o.runInBackground());
    o.noDaemon = true;
    EXPECT_FALSE(o.runInBackground());
    o.noDaemon = false;
    o.command = Options::CMD_PACKAGES;
    EXPECT_FALSE(o.runInBackground());
}

TEST_F(OptionsRecordTest, ConstructionAppliesSourcesInOrder) {
    writeRcFile("TARGET=/from/rc\nNOTIFY_EMAIL=rc@example.net\nDEBUG=no\n");
    setenv("VELMO_INSTALLER_DEBUG", "1", 1);
    Args a({"--target", "/from/command/line"});
    Options o(a.argc(), a.argv());
    EXPECT_EQ(o.target, "/from/command/line");
    EXPECT_EQ(o.notifyEmail, "rc@example.net");
    EXPECT_TRUE(o.debug);
}

TEST_F(OptionsRecordTest, ConstructionChecksConsistencyForTheExtendedSyntax) {
    Args a({"--show-options"});
    error e = raised_error([&] { Options o(a.argc(), a.argv()); });
    EXPECT_EQ(e.getText(), msg("err_opt_show_options_wo_components") + "\n");

    setenv("WEB_SECRET", "s", 1);
    Args web({"--web-interface", "--without-ssl"});
    Options o(web.argc(), web.argv());
    EXPECT_EQ(o.tiers, (std::vector<std::string>{"stable", "release"}));
}

TEST_F(OptionsRecordTest, RcFileFaultsCarryTheSyntaxLine) {
    writeRcFile("DEBUG=maybe\n");
    Args a({});
    error e = raised_error([&] { Options o(a.argc(), a.argv()); });
    EXPECT_EQ(e.getText(), msg("err_rc_syntax") + "\n" + fmt("err_bool_val", "maybe", "DEBUG") + "\n");
    EXPECT_EQ(e.e_class, 2);

    writeRcFile("TARGET=\"open\n");
    error open = raised_error([&] { Options o(a.argc(), a.argv()); });
    EXPECT_EQ(open.lines.back(), msg("err_rc_syntax"));
    EXPECT_EQ(open.e_class, 2);
    EXPECT_EQ(open.e_supp, 2);
}

TEST_F(OptionsRecordTest, FailedBuildLeavesTheDefaultRecord) {
    writeRcFile("DEBUG=maybe\n");
    Args a({"--web-interface"});
    saved_argc = a.argc();
    saved_argv = a.argv();
    EXPECT_THROW(Options::instance(), error);
    Options& first = Options::instance();
    EXPECT_EQ(first.workMode, Options::WM_TEXT_UI);
    EXPECT_EQ(first.command, Options::CMD_NONE);
    EXPECT_FALSE(first.debug);
    EXPECT_EQ(&Options::instance(), &first);
    saved_argc = 0;
    saved_argv = nullptr;
}

TEST_F(OptionsRecordTest, InstanceIsBuiltOnceFromTheSavedArguments) {
    Args a({"--debug"});
    saved_argc = a.argc();
    saved_argv = a.argv();
    Options& options = Options::instance();
    EXPECT_TRUE(options.debug);
    options.target = "/changed";
    EXPECT_EQ(Options::instance().target, "/changed");
    saved_argc = 0;
    saved_argv = nullptr;
}

TEST_F(OptionsRecordTest, CommandLinesAreQuotedForTheShell) {
    Args a({"--target", "/tmp/a b", "--notify-email=$(reboot)'x"});
    saved_argc = a.argc();
    saved_argv = a.argv();
    std::string expected = "'setwright' '--target' '/tmp/a b' '--notify-email=$(reboot)'\\''x' ";
    EXPECT_EQ(get_command_line(), expected);
    saved_argc = 0;
    saved_argv = nullptr;
}

TEST_F(OptionsRecordTest, TheServiceCopyGetsItsArgumentsThroughItsEnvironment) {
    using List = std::vector<std::string>;
    // Each may carry a secret: a URL password, a setting's value, the proxy password.
    Args a({"--service-mode", "--add-source=repodata,1,http://u:p/w@h/", "--set-option", "db_login=L0gin",
            "--proxy-password", "S3cret", "", "a:b", "7:x"});
    saved_argc = a.argc();
    saved_argv = a.argv();
    const std::string line = get_service_command_line();
    saved_argc = 0;
    saved_argv = nullptr;
    EXPECT_EQ(line, "'setwright'  --web-interface --with-ssl --disable-browser");
    ASSERT_NE(std::getenv(HANDED_ARGUMENTS), nullptr);

    // The copy puts them before its own options and passes them on to nobody it starts.
    Args copy({"--web-interface", "--with-ssl"});
    EXPECT_EQ(
        take_handed_arguments(copy.argc(), copy.argv()),
        (List{"setwright", "--service-mode", "--add-source=repodata,1,http://u:p/w@h/", "--set-option",
              "db_login=L0gin", "--proxy-password", "S3cret", "", "a:b", "7:x", "--web-interface", "--with-ssl"}));
    EXPECT_EQ(std::getenv(HANDED_ARGUMENTS), nullptr);
    EXPECT_EQ(take_handed_arguments(copy.argc(), copy.argv()), (List{"setwright", "--web-interface", "--with-ssl"}));

    // Handed arguments that do not decode are left out.
    for (const char* broken : {"5:abc", "x:abc", ":abc", "3", "3:abc4:de", "-1:a", "99999999999:a"}) {
        set_env(HANDED_ARGUMENTS, broken);
        EXPECT_EQ(take_handed_arguments(copy.argc(), copy.argv()), (List{"setwright", "--web-interface", "--with-ssl"}))
            << broken;
        EXPECT_EQ(std::getenv(HANDED_ARGUMENTS), nullptr);
    }
}

TEST_F(OptionsRecordTest, ARestartedInstallerGetsTheProxyPasswordThroughItsEnvironment) {
    using List = std::vector<std::string>;
    struct Case {
        List args;
        List kept;
        const char* handed;  // null: none
    };
    const Case cases[] = {
        {{"--proxy-user", "bob", "--proxy-password", "S3cret", "--debug"},
         {"--proxy-user", "bob", "--debug"},
         "S3cret"},
        {{"--proxy-pa", "S3cret", "--proxy-passw=0ther"}, {}, "0ther"},
        {{"install", "--proxy-password", "-x", "velmo"}, {"install", "velmo"}, "-x"},
        {{"--proxy-password="}, {}, ""},
        {{"--proxy-host", "h", "--debug"}, {"--proxy-host", "h", "--debug"}, nullptr},
    };
    set_env(HANDED_PROXY_PASSWORD, "stale");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        Args a(c.args);
        saved_argc = a.argc();
        saved_argv = a.argv();
        List expected = c.kept;
        expected.insert(expected.begin(), "setwright");
        std::string line;
        for (const std::string& argument : expected) line += shell_quote(argument) + " ";
        EXPECT_EQ(get_command_line(), line);
        const char* handed = std::getenv(HANDED_PROXY_PASSWORD);
        if (c.handed == nullptr) {
            EXPECT_EQ(handed, nullptr);
        } else {
            ASSERT_NE(handed, nullptr);
            EXPECT_STREQ(handed, c.handed);
        }
    }
    saved_argc = 0;
    saved_argv = nullptr;

    // The copy takes it and passes it on to nobody it starts.
    set_env(HANDED_PROXY_PASSWORD, "S3cret");
    Args copy({"--proxy-host", "proxy.local", "--proxy-user", "bob"});
    Options options(copy.argc(), copy.argv());
    EXPECT_EQ(options.proxy.password, "S3cret");
    EXPECT_EQ(options.proxy.user, "bob");
    EXPECT_EQ(std::getenv(HANDED_PROXY_PASSWORD), nullptr);
}

TEST(SecretMaskingTest, SecretsInArgumentsAreMasked) {
    using List = std::vector<std::string>;
    forget_defined_settings();
    // Settings that are no secret show their values; until any is defined, none does.
    note_defined_setting("quota", false);
    note_defined_setting("a", false);
    const std::string m = MASKED_SECRET;
    struct Case {
        List args;
        List shown;
    };
    const Case cases[] = {
        {{"--proxy-password", "pw1"}, {"--proxy-password", m}},
        {{"--proxy-password=pw1"}, {"--proxy-password=" + m}},
        {{"--proxy-pass", "pw1", "--debug"}, {"--proxy-pass", m, "--debug"}},
        {{"--proxy-pa", "pw1", "--proxy-passw=pw1"}, {"--proxy-pa", m, "--proxy-passw=" + m}},
        {{"--source", "http://bob:pw1@mirror/", "--add-source=repodata,1,ftp://u:pw1@h/"},
         {"--source", "http://bob:***@mirror/", "--add-source=repodata,1,ftp://u:***@h/"}},
        {{"install", "--proxy-password", "pw1"}, {"install", "--proxy-password", m}},
        {{"--set-option", "db_password=pw1"}, {"--set-option", "db_password=" + m}},
        {{"--set-option=admin_passwd = pw1"}, {"--set-option=admin_passwd =" + m}},
        {{"--set-option", "quota=5"}, {"--set-option", "quota=5"}},
        {{"install", "--options", "a=1", "api_token=pw1", "--debug"},
         {"install", "--options", "a=1", "api_token=" + m, "--debug"}},
        {{"--proxy-host", "pw1", "--proxy-user", "bob"}, {"--proxy-host", "pw1", "--proxy-user", "bob"}},
        {{"--add-source", "repodata,1,http://r/,bob,PWVAR"}, {"--add-source", "repodata,1,http://r/,bob,PWVAR"}},
        {{"--source", "http://bob:p/w d@mirror/"}, {"--source", "http://bob:***@mirror/"}},
        // an option that the parser refuses still shows in the banner and the report
        {{"--web-secret=pw1", "--db-token", "t"}, {"--web-secret=" + m, "--db-token", "t"}},
    };
    for (const Case& c : cases) {
        Args a(c.args);
        List shown = mask_secret_arguments(a.argc(), a.argv());
        List expected = c.shown;
        expected.insert(expected.begin(), "setwright");
        EXPECT_EQ(shown, expected) << c.args[0];
    }
    forget_defined_settings();
}

TEST(SecretMaskingTest, SettingValuesAreMaskedByWhatTheDefinedSettingsAre) {
    using List = std::vector<std::string>;
    const std::string m = MASKED_SECRET;
    forget_defined_settings();
    Args a({"--set-option", "db_login=L0gin", "--set-option=quota=5", "--options", "api_key=K3y", "mode=fast"});
    auto shown = [&] { return mask_secret_arguments(a.argc(), a.argv()); };
    // None defined yet: every value may be a secret.
    EXPECT_EQ(shown(), (List{"setwright", "--set-option", "db_login=" + m, "--set-option=quota=" + m, "--options",
                             "api_key=" + m, "mode=" + m}));
    // A secure setting of a plain-looking id stays masked; an id defined nowhere too; a setting
    // that is secret for one product is for every product.
    note_defined_setting("db_login", true);
    note_defined_setting("quota", false);
    note_defined_setting("mode", false);
    note_defined_setting("mode", true);
    note_defined_setting("mode", false);
    EXPECT_EQ(shown(), (List{"setwright", "--set-option", "db_login=" + m, "--set-option=quota=5", "--options",
                             "api_key=" + m, "mode=" + m}));
    EXPECT_TRUE(may_show_setting_value("quota"));
    EXPECT_FALSE(may_show_setting_value("api_key"));
    forget_defined_settings();
}

TEST(SecretMaskingTest, SecretSettingNames) {
    for (const char* name : {"PROXY_PASSWORD", "admin_passwd", "db_pwd", "web_secret", "api_token"}) {
        EXPECT_TRUE(is_secret_setting_name(name)) << name;
    }
    for (const char* name : {"TARGET", "admin_email", "quota"}) EXPECT_FALSE(is_secret_setting_name(name)) << name;
}

TEST(OptionLineLengthTest, NarrowTerminalsStillLeaveRoomForDescriptions) {
    EXPECT_EQ(option_line_length(120), 120u);
    EXPECT_EQ(option_line_length(80), 80u);
    EXPECT_EQ(option_line_length(20), 42u);
    boost::program_options::options_description narrow("caption", option_line_length(10), 40);
    narrow.add_options()("x", "description");
    std::ostringstream os;
    os << narrow;
    EXPECT_NE(os.str().find("description"), std::string::npos);
}

}  // namespace

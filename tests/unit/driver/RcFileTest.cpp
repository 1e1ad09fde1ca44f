/*
 * Checks how a line of the rc file becomes a name and a value, and how these pairs then change
 * Options. The early tests call the line parser, the stream reader and the yes/no parser directly;
 * the later ones mostly write a real file and read it back through readRcFile. Settings are
 * applied in the order of the lines, and the environment, read afterwards, has the last word. Some
 * values land outside the Options object, and tests that inspect the log share one buffer, which
 * they reset before the reading they check.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "OptionsTestSupport.h"
#include "common/Log.h"
#include "common/SecretArguments.h"
#include "common/fileops.h"
#include "driver/RcLine.h"

using namespace options_test;

namespace {

class RcFileTest : public OptionsTest {
protected:
    // Starts from fresh Options each time, so the result holds defaults plus what this content
    // sets. Values kept elsewhere, such as noClearScreen, are not part of what is returned.
    Options readRc(const std::string& content) {
        Options options;
        options.readRcFile(writeRcFile(content));
        return options;
    }

    // The file is written outside the guarded call, so a failure to write it cannot pass for the
    // error under test.
    error readRcError(const std::string& content) {
        Options options;
        std::string path = writeRcFile(content);
        return raised_error([&] { options.readRcFile(path); });
    }
};

TEST(RcLineTest, ValuesFollowTheTokenRules) {
    struct Case {
        const char* line;
        const char* name;
        const char* value;
    };
    // Without a leading quote, # ends the value even in mid-word, blanks are trimmed at both ends
    // only, and backslashes and later quotes are plain text. Between quotes, # and blanks are kept
    // and a backslash just yields the next character, so \x41 becomes x41. Text after a closing
    // quote is joined on: "ab"cd ef gives abcd ef.
    const Case cases[] = {
        {"TARGET=/opt/dl", "TARGET", "/opt/dl"},
        {"  TARGET \t=  /opt/dl   ", "TARGET", "/opt/dl"},
        {"TARGET=\"/opt/my dl#1\"", "TARGET", "/opt/my dl#1"},
        {"TARGET=/opt/my dl#1", "TARGET", "/opt/my dl"},
        {"TARGET=/opt/dl# trailing comment", "TARGET", "/opt/dl"},
        {"NOTE=two  words   # comment", "NOTE", "two  words"},
        {"EMPTY=\"\"", "EMPTY", ""},
        {"PATH_1=a\\b\"c", "PATH_1", "a\\b\"c"},
        {"Q=\"say \\\"hi\\\" \\\\ now\"", "Q", "say \"hi\" \\ now"},
        {"J=\"ab\"cd ef", "J", "abcd ef"},
        {"J=\"ab\"\"cd\"", "J", "abcd"},
        {"HEX=\"\\x41\"", "HEX", "x41"},
        {"lower_Case9=v", "lower_Case9", "v"},
    };
    for (const Case& c : cases) {
        std::string name, value;
        ASSERT_TRUE(parse_rc_line(c.line, name, value)) << c.line;
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST(RcLineTest, BlankAndCommentLinesHoldNoSetting) {
    for (const char* line : {"", "   \t", "# comment", "   # indented comment"}) {
        // Filled beforehand to show that a line without a setting clears both outputs and does not
        // leave the old ones.
        std::string name = "x", value = "y";
        EXPECT_FALSE(parse_rc_line(line, name, value)) << line;
        EXPECT_EQ(name, "");
        EXPECT_EQ(value, "");
    }
}

TEST(RcLineTest, FaultyLinesNameTheirFault) {
    struct Case {
        const char* line;
        std::string text;
        int eClass;
    };
    // The checks go from left to right: the name may not start with a digit or underscore,
    // something must follow it, that must be an equals sign, and a value must come after. A
    // comment does not count as a value, though the message quotes the whole line. In the last
    // case the final quote is escaped, so the string is still open; open quotes carry class 0, the
    // other faults 2.
    const Case cases[] = {
        {"1ABC=x", msg("err_rc_param"), 2},
        {"_ABC=x", msg("err_rc_param"), 2},
        {"DEBUG", fmt("err_rc_line", "DEBUG"), 2},
        {"DEBUG  # no value", fmt("err_rc_line", "DEBUG  # no value"), 2},
        {"DEBUG yes", fmt("err_rc_eqsign", "DEBUG yes"), 2},
        {"DEBUG=   ", fmt("err_rc_value", "DEBUG=   "), 2},
        {"DEBUG= # nothing", fmt("err_rc_value", "DEBUG= # nothing"), 2},
        {"TARGET=\"/opt/dl", msg("err_noquote_closed"), 0},
        {"TARGET=\"/opt/dl\\\"", msg("err_noquote_closed"), 0},
    };
    for (const Case& c : cases) {
        std::string name, value;
        error e = raised_error([&] { parse_rc_line(c.line, name, value); });
        EXPECT_EQ(e.getText(), c.text + "\n") << c.line;
        EXPECT_EQ(e.e_class, c.eClass) << c.line;
    }
}

TEST(RcLineTest, ReadingAStreamSkipsToTheNextSetting) {
    std::istringstream in("# header\n\nA=1\n   \nB = 2\n# end\n");
    std::string name, value;
    ASSERT_TRUE(Options::readRcLine(in, name, value));
    EXPECT_EQ(name + "=" + value, "A=1");
    ASSERT_TRUE(Options::readRcLine(in, name, value));
    EXPECT_EQ(name + "=" + value, "B=2");
    EXPECT_FALSE(Options::readRcLine(in, name, value));
    EXPECT_EQ(name, "");
    EXPECT_EQ(value, "");
    // Asking again at the end of the stream still gives false.
    EXPECT_FALSE(Options::readRcLine(in, name, value));
}

TEST(RcBoolTest, OnlyFourSpellingsAreAccepted) {
    EXPECT_TRUE(Options::parseRcBool("DEBUG", "yes"));
    EXPECT_TRUE(Options::parseRcBool("DEBUG", "YES"));
    EXPECT_FALSE(Options::parseRcBool("DEBUG", "no"));
    EXPECT_FALSE(Options::parseRcBool("DEBUG", "NO"));
    for (const char* bad : {"Yes", "true", "1", "y"}) {
        error e = raised_error([&] { Options::parseRcBool("DEBUG", bad); });
        EXPECT_EQ(e.getText(), fmt("err_bool_val", bad, "DEBUG") + "\n");
        EXPECT_EQ(e.e_class, 2);
    }
}

TEST_F(RcFileTest, SettingsFillTheirFields) {
    // SOURCE_TYPE takes whatever text it is given, and the retry count may carry a plus sign: +9
    // is read as 9.
    Options o = readRc(
        "SOURCE_TYPE=anything\n"
        "SOURCE=http://mirror.example.net/\n"
        "USE_VELMO_UPDATES=no\n"
        "FREEBSD_PORTS_URL=a\nFREEBSD_PORTS_INDEX_URL=b\nFREEBSD_MASTER_SITE=c\nFREEBSD_PKG_SITES=d\n"
        "PORTUPGRADE_ARGS=-f\n"
        "TARGET=/var/dl\n"
        "PROXY_HOST=proxy.local\nPROXY_PORT=8080\nPROXY_USER=bob\nPROXY_PASSWORD=s3cret\n"
        "ALLOW_KERNEL_INSTALL=yes\nUPGRADE_SYSTEM_PACKAGES=yes\nREMOVE_PACKAGES_TREE=yes\nSKIP_EXAMINE=yes\n"
        "CVSUP_HOST=cvs\nNOTIFY_EMAIL=ops@example.net\n"
        "TRUNCATE_LOG=yes\nSEPARATE_LOGS=yes\nALLOW_TO_USE_UP2DATE=no\nUSE_EXISTING_PORTS=yes\nDEBUG=yes\n"
        "USE_YUM=no\nCHECK_DISK_SPACE=no\n"
        "SHOW_HIDDEN_COMPONENTS=yes\nDOWNLOAD_RETRY_COUNT=+9\nSKIP_GPG_CHECK=yes\n"
        "EXT_CATALOG_URL=https://ext\nSSL_PROTOCOLS=TLSv1.2\nSSL_CIPHERS=HIGH\n"
        "OVERRIDE_OS_NAME=Linux\nOVERRIDE_OS_VENDOR=Ubuntu\nOVERRIDE_OS_VERSION=22.04\n"
        "OVERRIDE_OS_ARCH=x86_64\nOVERRIDE_ENVIRONMENT=kx\n");
    EXPECT_EQ(o.source.url, "http://mirror.example.net/");
    EXPECT_FALSE(o.useVelmoUpdates);
    EXPECT_EQ(o.freebsdPortsUrl + o.freebsdPortsIndexUrl + o.freebsdMasterSite + o.freebsdPkgSites, "abcd");
    EXPECT_EQ(o.portupgradeArgs, "-f");
    EXPECT_EQ(o.target, "/var/dl");
    EXPECT_EQ(o.proxy.host, "proxy.local");
    EXPECT_EQ(o.proxy.port, 8080);
    EXPECT_EQ(o.proxy.user, "bob");
    EXPECT_EQ(o.proxy.password, "s3cret");
    EXPECT_TRUE(o.allowKernelInstall && o.upgradeSystemPackages && o.forceRemovePackagesTree && o.skipExamine);
    EXPECT_EQ(o.cvsupHost, "cvs");
    EXPECT_EQ(o.notifyEmail, "ops@example.net");
    EXPECT_TRUE(o.truncateLog && o.separateLogs && o.useExistingPorts && o.debug);
    EXPECT_FALSE(o.allowUp2date);
    EXPECT_EQ(o.useYum, 0);
    EXPECT_FALSE(o.checkDiskSpace);
    EXPECT_TRUE(o.showHiddenComponents);
    EXPECT_EQ(o.downloadRetryCount, 9);
    EXPECT_TRUE(o.skipGpgCheck);
    EXPECT_EQ(o.extCatalogUrl, "https://ext");
    EXPECT_EQ(o.sslProtocols, "TLSv1.2");
    EXPECT_EQ(o.sslCiphers, "HIGH");
    // The operating system overrides are kept outside the Options object that readRc returns.
    EXPECT_EQ(osOverrides.name, "Linux");
    EXPECT_EQ(osOverrides.vendor, "Ubuntu");
    EXPECT_EQ(osOverrides.version, "22.04");
    EXPECT_EQ(osOverrides.arch, "x86_64");
    EXPECT_EQ(osOverrides.environment, "kx");
}

TEST_F(RcFileTest, SourceIsNormalised) {
    // A bare host gets the http scheme in front and a slash at the end; a file URL is reduced to
    // its path, also ending in a slash.
    EXPECT_EQ(readRc("SOURCE=mirror.example.net\n").source.url, "http://mirror.example.net/");
    EXPECT_EQ(readRc("SOURCE=file://" + dir + "\n").source.url, dir + "/");
}

TEST_F(RcFileTest, ValuesWithSpecialMeanings) {
    EXPECT_TRUE(readRc("SEND_EXECUTION_SUMMARY=no\n").sendExecutionSummary);
    // This flag has the opposite sense of its setting and lives outside Options, so it is checked
    // before the reading as well as after.
    EXPECT_FALSE(noClearScreen);
    readRc("CLEAR_SCREEN=no\n");
    EXPECT_TRUE(noClearScreen);
    EXPECT_EQ(readRc("USE_YUM=yes\n").useYum, 1);
    // useYum has three states: 0 for no, 1 for yes and 2 when the file does not mention it.
    EXPECT_EQ(readRc("TARGET=/x\n").useYum, 2);
    // The three names act alike: yes empties the tier list, while no keeps the three default tiers
    // and their mark as defaults.
    for (const char* key : {"SHOW_ALL_RELEASES", "SHOW_ALL_VERSIONS", "DISABLE_RELEASE_TIERS_FILTER"}) {
        EXPECT_TRUE(readRc(std::string(key) + "=yes\n").tiers.empty()) << key;
        Options kept = readRc(std::string(key) + "=no\n");
        EXPECT_EQ(kept.tiers.size(), 3u) << key;
        EXPECT_TRUE(kept.tiersDefaulted) << key;
    }
    Options tiers = readRc("RELEASE_TIERS_FILTER=stable,testing\n");
    EXPECT_EQ(tiers.tiers, (std::vector<std::string>{"stable", "testing"}));
    EXPECT_FALSE(tiers.tiersDefaulted);
}

TEST_F(RcFileTest, ListKeysAccumulateAndOthersTakeTheLaterValue) {
    // The first HOLD_PACKAGES value is unquoted twice. The line parser turns it into a, "b c" and
    // the list parser then splits that into a and b c; the second line appends d. For TARGET the
    // later line replaces the earlier.
    Options o = readRc(
        "HOLD_PACKAGES=\"a, \\\"b c\\\"\"\n"
        "HOLD_PACKAGES=d\n"
        "TARGET=/first\n"
        "TARGET=/second\n"
        "ADDITIONAL_SOURCE=repodata,10,http://one/\n"
        "ADDITIONAL_SOURCE=directory,20,/srv/two,user,pw\n");
    EXPECT_EQ(o.holdPackages, (std::vector<std::string>{"a", "b c", "d"}));
    EXPECT_EQ(o.target, "/second");
    ASSERT_EQ(o.additionalSources.size(), 2u);
    EXPECT_EQ(o.additionalSources[1].password, "pw");
}

TEST_F(RcFileTest, CommentsAndBlankLinesSetNothing) {
    Options o = readRc("# only comments\n\n   \n\t# another\n");
    Options defaults;
    EXPECT_EQ(o.target, defaults.target);
    EXPECT_EQ(o.tiers, defaults.tiers);
}

TEST_F(RcFileTest, UnknownNamesAreLoggedAndReadingGoesOn) {
    Log::resetForTests();
    // A well-formed but unknown name is only logged, with the same message that a malformed name
    // raises as an error.
    Options o = readRc("NO_SUCH_KEY=value\nTARGET=/after\n");
    EXPECT_EQ(o.target, "/after");
    std::string logged = Log::pending.str();
    EXPECT_NE(logged.find(msg("err_rc_param") + "'NO_SUCH_KEY' = 'value'"), std::string::npos) << logged;
    Log::resetForTests();
}

TEST_F(RcFileTest, PasswordsAreMaskedInTheLog) {
    Log::resetForTests();
    // Three values must stay out of the log: two whole settings and, in ADDITIONAL_SOURCE, the
    // last field alone, so that the fields before it, the user name included, stay readable.
    readRc("PROXY_PASSWORD=topsecret\nADDITIONAL_SOURCE=repodata,5,http://r/,alice,hunter2\nMY_PASSWORD=x9x9x9\n");
    std::string logged = Log::pending.str();
    EXPECT_EQ(logged.find("topsecret"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("hunter2"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("x9x9x9"), std::string::npos) << logged;
    EXPECT_NE(logged.find("'PROXY_PASSWORD' = '" + std::string(MASKED_SECRET) + "'"), std::string::npos) << logged;
    EXPECT_NE(logged.find("repodata,5,http://r/,alice,"), std::string::npos) << logged;
    Log::resetForTests();
}

TEST_F(RcFileTest, FaultsStopTheReading) {
    struct Case {
        const char* content;
        std::string text;
    };
    const Case cases[] = {
        {"DEBUG=Yes\n", fmt("err_bool_val", "Yes", "DEBUG")},
        {"DOWNLOAD_RETRY_COUNT=0\n", fmt("err_retry_arg", "DOWNLOAD_RETRY_COUNT")},
        {"ADDITIONAL_SOURCE=repodata,0,http://x/\n", msg("err_src_priority")},
        {"1TARGET=/x\n", msg("err_rc_param")},
    };
    for (const Case& c : cases) {
        // The faulty line comes first and a good one follows, yet the error still leaves
        // readRcFile: it neither skips the fault nor settles for a log entry.
        error e = readRcError(std::string(c.content) + "TARGET=/never\n");
        EXPECT_EQ(e.getText(), c.text + "\n") << c.content;
        EXPECT_EQ(e.e_class, 2) << c.content;
    }
}

TEST_F(RcFileTest, ProxyPortOutOfRangeIsASyntaxError) {
    EXPECT_EQ(readRc("PROXY_PORT=3128 # default\n").proxy.port, 3128);
    EXPECT_EQ(readRc("PROXY_PORT=none\n").proxy.port, 0);
    // 65536 is one above the largest port, the twenty digits do not fit in 64 bits, and -1 is
    // negative. None may be wrapped or cut to a valid port.
    for (const char* bad : {"65536", "99999999999999999999", "-1"}) {
        error e = readRcError(std::string("PROXY_PORT=") + bad + "\n");
        EXPECT_EQ(e.e_class, 2) << bad;
        EXPECT_NE(e.getText().find("PROXY_PORT"), std::string::npos) << bad;
    }
}

TEST_F(RcFileTest, MissingFileAtAGivenPathIsASystemError) {
    Options options;
    // The directory does not exist either. A file named by the caller that cannot be opened is an
    // error of class 4.
    std::string path = dir + "/gone/.setwrightrc";
    error e = raised_error([&] { options.readRcFile(path); });
    EXPECT_EQ(e.getText(), fmt("err_rcfile_open", path) + "\n");
    EXPECT_EQ(e.e_class, 4);
}

TEST_F(RcFileTest, CandidatesFollowTheConfigDirectory) {
    std::string home = get_home_dir();
    EXPECT_EQ(Options::getRcFileCandidates(),
              (std::vector<std::string>{dir + "/.setwrightrc", home + "/.setwrightrc"}));
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    EXPECT_EQ(Options::getRcFileCandidates()[0], home + "/relative/cfg/.setwrightrc");
    // Set but empty is not the same as unset: the empty name is still joined on, hence the double
    // slash, and .config is used just when the variable is absent.
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(Options::getRcFileCandidates()[0], home + "//.setwrightrc");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Options::getRcFileCandidates()[0], home + "/.config/.setwrightrc");
}

TEST_F(RcFileTest, TheFirstExistingCandidateIsRead) {
    // The second candidate lies in the real home directory, which the test does not control; a
    // file there would be found where none is expected.
    if (fileops::exists(get_home_dir() + "/.setwrightrc")) GTEST_SKIP() << "the user has an rc file";
    EXPECT_EQ(Options::findRcFile(), "");
    std::filesystem::create_directory(dir + "/.setwrightrc");  // a directory does not count
    EXPECT_EQ(Options::findRcFile(), "");
    std::filesystem::remove(dir + "/.setwrightrc");
    writeRcFile("TARGET=/from/config/dir\n");
    EXPECT_EQ(Options::findRcFile(), dir + "/.setwrightrc");
    Options options;
    options.readRcFile();
    EXPECT_EQ(options.target, "/from/config/dir");
}

TEST_F(RcFileTest, FileThatOthersCouldHaveWrittenIsSkippedWithAWarning) {
    if (fileops::exists(get_home_dir() + "/.setwrightrc")) GTEST_SKIP() << "the user has an rc file";
    const uid_t self = ::geteuid();
    // A write bit for group or others rules the file out, as in 0664, 0646 and 0620. The last case
    // has a good mode and differs by its owner alone.
    struct Case {
        mode_t mode;
        uid_t owner;
        bool read;
    } cases[] = {
        {0644, self, true},  {0600, self, true},  {0664, self, false},
        {0646, self, false}, {0620, self, false}, {0644, 65534, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " owner " + std::to_string(c.owner));
        if (c.owner != self && self != 0) continue;  // only root can give a file away
        std::string path = writeRcFile("TARGET=/from/rc\n");
        // Set outright, since the mode of a new file depends on the umask.
        ASSERT_EQ(0, ::chmod(path.c_str(), c.mode));
        ASSERT_EQ(0, ::chown(path.c_str(), c.owner, static_cast<gid_t>(-1)));
        const std::string warning = "Warning: The rc file " + path + " is skipped: it must belong to root or to the " +
                                    "user running the installer and must not be writable by group or others.";

        // Found among the candidates, and read from a path given directly.
        Log::resetForTests();
        EXPECT_EQ(c.read ? path : "", Options::findRcFile());
        Options found;
        found.readRcFile();
        Options given;
        given.readRcFile(path);
        const std::string logged = Log::pending.str();
        for (const Options* options : {&found, &given}) {
            // A refused file raises no error; both objects keep the default target.
            EXPECT_EQ(c.read ? "/from/rc" : Options().target, options->target);
        }
        if (c.read) {
            EXPECT_EQ(std::string::npos, logged.find("Warning: The rc file")) << logged;
        } else {
            EXPECT_NE(std::string::npos, logged.find(warning)) << logged;
            // Both reads log to the same buffer, and no setting of a refused file may appear in
            // it.
            EXPECT_EQ(std::string::npos, logged.find("Option from rc file::")) << logged;
        }
        std::filesystem::remove(path);
    }
    Log::resetForTests();
}

TEST_F(RcFileTest, DeprecatedKeysOnlyWarn) {
    for (const char* name : {"DO_CVSUP", "SUPFILE_OR_URL"}) {
        SCOPED_TRACE(name);
        // Composed first: the first message lookup of the process logs the locale it chose.
        const std::string warning = "] " + fmt("warn_deprecated_option", name) + "\n";
        Log::resetForTests();
        Options o = readRc(std::string(name) + "=yes\nTARGET=/after\n");
        EXPECT_EQ("/after", o.target) << "reading goes on";
        const std::string logged = Log::pending.str();
        EXPECT_NE(std::string::npos, logged.find(warning)) << logged;
        // Equal first and last positions mean a single occurrence.
        EXPECT_EQ(logged.find(warning), logged.rfind(warning)) << "warned once";
    }
    Log::resetForTests();
}

TEST_F(RcFileTest, EnvironmentOverridesTheRcFile) {
    Options o = readRc("DEBUG=no\n");
    // An empty value still switches debug on: it is the presence of the variable that counts. It
    // also overrides the no read from the file.
    setenv("VELMO_INSTALLER_DEBUG", "", 1);
    setenv("QZ_WEB_UI_DEFAULT_PAGE_OVERRIDE", "components", 1);
    setenv("SETWRIGHT_STATUS_COOKIE", "c00k1e", 1);
    o.readEnvironment();
    EXPECT_TRUE(o.debug);
    EXPECT_EQ(o.webDefaultPage, "components");
    EXPECT_EQ(o.statusCookie, "c00k1e");

    Options untouched;
    unsetenv("VELMO_INSTALLER_DEBUG");
    unsetenv("QZ_WEB_UI_DEFAULT_PAGE_OVERRIDE");
    unsetenv("SETWRIGHT_STATUS_COOKIE");
    untouched.readEnvironment();
    EXPECT_FALSE(untouched.debug);
    EXPECT_EQ(untouched.webDefaultPage, "");
    EXPECT_EQ(untouched.statusCookie, "");
}

}  // namespace

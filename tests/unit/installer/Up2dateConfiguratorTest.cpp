/*
 * Tests the pieces from which Up2dateConfigurator builds its setup: which systems need it, the
 * text of a source line, the lines still to be added to a list, and the arguments for its script.
 * These are static functions checked by their results alone. The last test writes the embedded
 * Python script to a temporary directory and runs it under python3 with a separate test driver.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/Opsys.h"
#include "common/error.h"
#include "installer/Up2dateConfigurator.h"

namespace {

TEST(RHNChecker, OnlyOldRedHatReleasesNeedUp2date) {
    struct Case {
        const char* vendor;
        const char* version;
        bool needed;
    };
    // Vendor and version both have to fit: el4 counts for RedHat but not for CentOS, and neither a
    // bare "el" nor "4.8" is taken for an old release.
    const Case cases[] = {
        {"RedHat", "el3", true}, {"RedHat", "el4", true},  {"RedHat", "el5", false},
        {"RedHat", "el", false}, {"RedHat", "4.8", false}, {"CentOS", "el4", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RHNChecker::needs_up2date(Opsys("", c.vendor, c.version, "i686", "")), c.needed)
            << c.vendor << " " << c.version;
    }
}

TEST(Up2dateConfigurator, SourceLineTellsLocalFromNetworkSources) {
    struct Case {
        bool local;
        const char* name;
        // Selects the middle of the source's name: 'b' gives dist, 't' gives thirdparty, and a
        // letter such as 'x' gives unkn instead of an error. The 'x' row also shows that a
        // trailing space is dropped from the URL.
        char kind;
        const char* url;
        const char* line;
    };
    const Case cases[] = {
        {true, "velmo", 'b', "/srv/src/velmo/18.0/dist", "dir velmo-dist-rpms /srv/src/velmo/18.0/dist"},
        {false, "velmo", 't', "http://mirror.test/velmo/18.0/thirdparty",
         "yum velmo-thirdparty-rpms http://mirror.test/velmo/18.0/thirdparty"},
        {false, "velmo", 'x', "http://mirror.test/x ", "yum velmo-unkn-rpms http://mirror.test/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Up2dateConfigurator::source_line(c.local, c.name, c.kind, c.url), c.line) << c.line;
    }
    // Each source is one line of text, so a line break inside the name or the URL would add a
    // second source. Such input is refused with an error.
    EXPECT_THROW(Up2dateConfigurator::source_line(false, "velmo\nyum evil-rpms http://evil", 'b', "http://x"), error);
    EXPECT_THROW(Up2dateConfigurator::source_line(false, "velmo", 'b', "http://x\r\nyum evil"), error);
}

TEST(Up2dateConfigurator, AppendsOnlyLinesTheListLacks) {
    // The padding is deliberate: leading spaces and a trailing tab are ignored in the comparison,
    // so the dist line counts as present and nothing is added.
    const std::vector<std::string> existing = {"up2date default", "  dir velmo-dist-rpms /srv/dist\t"};
    EXPECT_EQ(Up2dateConfigurator::new_lines(existing, {"dir velmo-dist-rpms /srv/dist"}), std::vector<std::string>{});
    // Two sources giving the same line both get it.
    EXPECT_EQ(Up2dateConfigurator::new_lines(existing, {"dir a-dist-rpms /a", "dir a-dist-rpms /a"}),
              (std::vector<std::string>{"dir a-dist-rpms /a", "dir a-dist-rpms /a"}));
}

TEST(Up2dateConfigurator, ScriptArgumentsByEnvironmentAndDebug) {
    // Each argument brings its own leading space, and the result is empty when there is none.
    EXPECT_EQ(Up2dateConfigurator::script_arguments("", false), " skip-dummy-selinux");
    EXPECT_EQ(Up2dateConfigurator::script_arguments("kx", false), "");
    EXPECT_EQ(Up2dateConfigurator::script_arguments("kx", true), " debug");
    EXPECT_EQ(Up2dateConfigurator::script_arguments("openvz", true), " skip-dummy-selinux debug");
}

TEST(Up2dateConfigurator, ConfigureScriptDoesItsJobUnderPython3) {
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    // This has to be a writable array, because mkdtemp() replaces the X characters in place with
    // the name it chose.
    char dir[] = "/tmp/up2date-script-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string script = std::string(dir) + "/setwright_up2date_configure.py";
    {
        // The inner block closes the stream, so the whole script is on disk before python3 reads
        // it.
        std::ofstream out(script);
        out << Up2dateConfigurator::CONFIGURE_SCRIPT;
        ASSERT_TRUE(out.good());
    }
    const std::string command = "python3 -m py_compile '" + script +
                                "' && python3 '" SETWRIGHT_TEST_FIXTURES
                                "/../unit/installer/up2date_configure_test.py' '" +
                                script + "' '" SETWRIGHT_TEST_FIXTURES "/../stand-ins/rhn' 2>&1";
    // The status is kept first, so the directory is removed whether or not the script passed.
    const int status = std::system(command.c_str());
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    EXPECT_EQ(status, 0);
}

}  // namespace

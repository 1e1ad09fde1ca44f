#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SavedEnv.h"
#include "common/Opsys.h"
#include "common/UniqueFd.h"
#include "common/error.h"
#include "common/utils.h"
#include "installer/YumConfigurator.h"
#include "messages/CatalogText.h"
#include "packages/PackagesTestSupport.h"
#include "packages/RPMPackage.h"

namespace {

// Expected start of a repository file, written even when no repository follows.
const std::string HEAD =
    "\n## This is a temporary yum configuration file added by Velmo Installer.\n"
    "## It specifies sources of products' packages for yum.\n";

TEST(YumConfigurator, RepositoryFileHasOneDisabledSectionPerProductRepository) {
    // The letter picks the section's suffix: b gives velmo-dist, t gives velmo-thirdparty, and the
    // u source gets no section. Paths are written as file URLs and the http address stays as it
    // is.
    const std::vector<YumConfigurator::RepoSource> sources = {
        {'b', "velmo", true, "/srv/src/velmo/18.0/dist"},
        {'u', "velmo", true, "/srv/src/velmo/18.0/updates"},
        {'t', "velmo", false, "http://mirror.test/velmo/18.0/thirdparty"},
        {'b', "velmo", true, "/elsewhere"},  // same id: skipped
    };
    std::set<std::string> ids;
    EXPECT_EQ(YumConfigurator::repo_file_text(sources, true, ids),
              HEAD +
                  "[velmo-dist]\nname=velmo dist\nbaseurl=file:///srv/src/velmo/18.0/dist\nenabled=0\ngpgcheck=1\n\n"
                  "[velmo-thirdparty]\nname=velmo thirdparty\nbaseurl=http://mirror.test/velmo/18.0/thirdparty\n"
                  "enabled=0\ngpgcheck=0\n\n");
    EXPECT_EQ(ids, (std::set<std::string>{"velmo-dist", "velmo-thirdparty"}));

    // Without a key (or with the check skipped) no repository is checked.
    const std::string unchecked = YumConfigurator::repo_file_text(sources, false, ids);
    EXPECT_EQ(unchecked.find("gpgcheck=1"), std::string::npos);
    EXPECT_EQ(YumConfigurator::repo_file_text({}, true, ids), HEAD);
    // The set held two ids before the last call, so the function empties it first instead of
    // adding to it.
    EXPECT_TRUE(ids.empty());
}

// A line break inside a name or address would start a new line in the file and could switch off
// the key check, so an error is raised and no text is returned.
TEST(YumConfigurator, RepositoryFileRefusesValuesWithLineBreaks) {
    std::set<std::string> ids;
    EXPECT_THROW(YumConfigurator::repo_file_text({{'b', "velmo]\ngpgcheck=0\n[x", true, "/srv"}}, true, ids), error);
    EXPECT_THROW(YumConfigurator::repo_file_text({{'b', "velmo", true, "/srv\nenabled=1"}}, true, ids), error);
}

// The epoch goes in front with a colon and the release behind with a dash; an empty one takes its
// separator away too.
TEST(YumConfigurator, VersionTextOfAYumInfoRecord) {
    EXPECT_EQ(YumConfigurator::yum_version_text("2.0", "3.el6", "1"), "1:2.0-3.el6");
    EXPECT_EQ(YumConfigurator::yum_version_text("2.0", "3.el6", ""), "2.0-3.el6");
    EXPECT_EQ(YumConfigurator::yum_version_text("2.0", "", ""), "2.0");
}

// Sample listing with a record starting at each Name line, with or without a blank line before it.
// One summary holds a second colon, velmo-truncated lacks a version, and velmo-core comes twice.
const std::vector<std::string> INFO = {
    "Available Packages",
    "Name        : velmo-core",
    "Arch        : x86_64",
    "Epoch       : 1",
    "Version     : 18.0.1",
    "Release     : 3.el7",
    "Summary     : core: of the panel",
    "",
    "Name        : velmo-web",
    "Version     : 2.0",
    "Name        : velmo-truncated",
    "Release     : 1",
    "Name        : velmo-core",
    "Version     : 18.0.2",
    "Release     : 1.el7",
};

TEST(YumConfigurator, BatchListingFillsTheCacheRecordByRecord) {
    std::map<std::string, const RPMPackage*> cache = {{"velmo-missing", nullptr}};
    // The cache holds plain pointers, so the packages must stay in this list for as long as the
    // cache is read.
    std::vector<std::unique_ptr<RPMPackage>> owned;
    YumConfigurator::read_info_records(INFO, cache, owned);
    ASSERT_NE(cache["velmo-core"], nullptr);
    EXPECT_EQ(cache["velmo-core"]->getVersion()->asString(), "18.0.2-1.el7");  // the later record wins
    EXPECT_EQ(cache["velmo-core"]->getFileName(), "package_from_yum_info");
    ASSERT_NE(cache["velmo-web"], nullptr);
    EXPECT_EQ(cache["velmo-web"]->getVersion()->asString(), "2.0");
    EXPECT_EQ(cache["velmo-missing"], nullptr);
    // Asked with count because the index operator would insert the name.
    EXPECT_EQ(cache.count("velmo-truncated"), 0u);  // no version: no package, and the others stay
}

TEST(YumConfigurator, SingleQuestionReadsOnlyRecordsOfThatName) {
    // the later record replaces the earlier one whole: its missing epoch does not come from it
    EXPECT_EQ(YumConfigurator::info_version_of(INFO, "velmo-core"), "18.0.2-1.el7");
    EXPECT_EQ(YumConfigurator::info_version_of(INFO, "velmo-web"), "2.0");
    // The start of a longer name is no match, and no match gives an empty text.
    EXPECT_EQ(YumConfigurator::info_version_of(INFO, "velmo"), "");
}

TEST(YumConfigurator, ConfigurationCheckTextByExitStatus) {
    struct Case {
        int status;
        const char* text;
    };
    // Raw wait statuses: an exit code sits in the second byte, so 2 << 8 is exit code 2, while a
    // plain 9 is an end by signal 9. In 0x137f the low byte 0x7f marks a stopped child, which is
    // neither. Code 2 has a text of its own that leaves the output out.
    const Case cases[] = {
        {0 << 8, "a warning"},
        {2 << 8, "There are no enabled Yum repositories. Installation is not possible."},
        {1 << 8,
         "Failed to check system configuration - Yum utility finished with errors. Installation may fail.\n"
         "a warning"},
        {9, "Failed to check system configuration - Yum utility was terminated by signal 9.\na warning"},
        {0x137f,
         "Failed to check system configuration - Yum utility didn't exit cleanly. Installation may fail.\n"
         "a warning"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YumConfigurator::check_result_text(c.status, "a warning"), c.text) << c.status;
}

// Success gives no line, an exit code puts the output below the line, and an end by signal leaves
// the output out.
TEST(YumConfigurator, ChildExitLineByWaitStatus) {
    EXPECT_EQ(YumConfigurator::child_exit_line(0, "tag", "cmd", "out"), "");
    EXPECT_EQ(YumConfigurator::child_exit_line(3 << 8, "tag", "cmd", "out"),
              "tag: 'cmd' finished with errors (rc = 3)\nout");
    EXPECT_EQ(YumConfigurator::child_exit_line(15, "tag", "cmd", "out"), "tag: 'cmd' was terminated by signal 15");
}

// Vendor and major version must both match, so neither CentOS 6.10 nor RedHat 5.11 qualifies.
TEST(YumConfigurator, OnlyCentOS5NeedsItsYumChecked) {
    EXPECT_TRUE(YumConfigurator::old_centos(Opsys("", "CentOS", "5.11", "x86_64", "")));
    EXPECT_TRUE(YumConfigurator::old_centos(Opsys("", "CentOS", "5.0", "x86_64", "")));
    EXPECT_FALSE(YumConfigurator::old_centos(Opsys("", "CentOS", "6.10", "x86_64", "")));
    EXPECT_FALSE(YumConfigurator::old_centos(Opsys("", "CentOS", "4.9", "x86_64", "")));
    EXPECT_FALSE(YumConfigurator::old_centos(Opsys("", "RedHat", "5.11", "x86_64", "")));
}

// The restore's time limit for one test, put back however the test ends.
class RestoreSeconds {
public:
    // The limit is a static shared by the whole process. The initialiser saves the old value
    // before the body overwrites it.
    explicit RestoreSeconds(int seconds) : old(SystemSpecificConfigurator::restoreCommandSeconds) {
        SystemSpecificConfigurator::restoreCommandSeconds = seconds;
    }
    ~RestoreSeconds() { SystemSpecificConfigurator::restoreCommandSeconds = old; }
    // A copy would put the old value back a second time, at a moment nobody expects.
    RestoreSeconds(const RestoreSeconds&) = delete;
    RestoreSeconds& operator=(const RestoreSeconds&) = delete;

private:
    const int old;
};

// rpm stand-ins found through PATH: one that ends at once, one that waits for rpm's transaction
// lock, which a hung step of the run still holds, for as long as the test lets it.
TEST(YumConfigurator, EachKeyRemovalOfTheRestoreEndsAndWhatWasLeftUndoneIsSaid) {
    pkgtest::ScratchDir dir;
    const std::string lock = dir.path + "/lock";
    // A named pipe plays the lock: reading from it blocks as long as a writer is open and writes
    // nothing.
    ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
    // Held open for writing and never written: the stand-in's read waits until it is ended.
    const UniqueFd held(::open(lock.c_str(), O_RDWR | O_CLOEXEC));
    const SavedEnv path("PATH");
    set_env("PATH", dir.path + ":" + get_env("PATH"));
    const RestoreSeconds seconds(1);
    struct Case {
        const char* name;
        const char* rpm;
        bool done;
    } cases[] = {
        {"rpm ends", "#!/bin/sh\necho \"$*\" >>\"$(dirname \"$0\")/calls\"\nexit 0\n", true},
        {"rpm waits for its lock",
         "#!/bin/sh\necho \"$*\" >>\"$(dirname \"$0\")/calls\"\nread _ <\"$(dirname \"$0\")/lock\"\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pkgtest::LogCapture log;
        ::chmod(dir.file("rpm", c.rpm).c_str(), 0755);
        ::unlink((dir.path + "/calls").c_str());
        // Runs on a thread of its own so that the wait can have a limit: 120 seconds against the
        // one second that the command gets.
        auto removal = std::async(
            std::launch::async, [] { return YumConfigurator::remove_keys_bounded({"gpg-pubkey-1a2b3c4d-5e6f7081"}); });
        ASSERT_EQ(removal.wait_for(std::chrono::seconds(120)), std::future_status::ready)
            << "the restore waits for ever";
        EXPECT_EQ(removal.get(), c.done);
        std::ifstream calls(dir.path + "/calls");
        std::string call;
        std::getline(calls, call);
        EXPECT_EQ(call, "-e --allmatches gpg-pubkey-1a2b3c4d-5e6f7081");
        const std::string undone =
            catalog_text("restore_left_undone", std::string("rpm -e --allmatches 'gpg-pubkey-1a2b3c4d-5e6f7081'"), 1);
        EXPECT_EQ(log.has(undone), !c.done) << log.text();
        // The command on a line of its own, quoted once: pasted as it is, it runs.
        EXPECT_EQ(log.has(":\nrpm -e --allmatches 'gpg-pubkey-1a2b3c4d-5e6f7081'\n"), !c.done) << log.text();
    }
    // No keys leave nothing undone, which counts as success.
    EXPECT_TRUE(YumConfigurator::remove_keys_bounded({}));
}

}  // namespace

namespace {

TEST(YumInstallProgram, SolvesAndPerformsUnderPython3AgainstAStandInOfYum) {
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char dir[] = "/tmp/yum-install-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string program = std::string(dir) + "/yum_install";
    {
        // The block closes the stream, so the whole program is on disk before python3 reads it.
        std::ofstream out(program);
        out << YUM_INSTALL_PROGRAM;
        ASSERT_TRUE(out.good());
    }
    const std::string command = "python3 -m py_compile '" + program +
                                "' && python3 '" SETWRIGHT_TEST_FIXTURES "/../unit/installer/yum_install_test.py' '" +
                                program + "' '" SETWRIGHT_TEST_FIXTURES "/../stand-ins/yum' 2>&1";
    const int status = std::system(command.c_str());
    // Removed before the status is checked, so a failure leaves no directory behind.
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    EXPECT_EQ(status, 0);
}

}  // namespace

// Self-upgrade: the version requirement of descriptions, the executable cache and its names,
// the start-up switch to a newer cached executable, the fetch of a required version and the
// arguments of a restart.
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tinyxml.h>
#include <unistd.h>

#include <boost/format.hpp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "OptionsTestSupport.h"
#include "common/IsolatedRun.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/SecretArguments.h"
#include "common/error.h"
#include "common/md5.h"
#include "driver/Driver.h"
#include "driver/Options.h"
#include "driver/SelfUpgrade.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/Messages.h"
#include "packages/PackagesTestSupport.h"
#include "sources/SourceUrl.h"
#include "sources/TestServer.h"

namespace fs = std::filesystem;

namespace {

using options_test::Args;
using pkgtest::LogCapture;

// The trailing slash is part of the value: the tests append file names directly, and they compare
// the whole text with what get_cache_directory returns.
const std::string CACHE = "/var/cache/quorvatel_installer/";

// The expected texts come from the message catalogue by key, so a reworded message needs no change
// here. The catalogue is built on the first call and kept for the life of the process.
std::string msg(const char* key) {
    static Messages msgs;
    return msgs.getMessage(key);
}

// The message must hold exactly one placeholder, because boost::format throws when the number of
// arguments does not match.
std::string fmt(const char* key, const std::string& arg) { return (boost::format(msg(key)) % arg).str(); }

// A file that cannot be opened gives an empty text and no error. A comparison with an expected
// checksum then fails and shows up in the printed result of the test.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// The mode value unknown means that the permissions are left alone: a new file gets them from the
// umask, an existing one keeps its own.
void write_file(const std::string& path, const std::string& content, fs::perms mode = fs::perms::unknown) {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary and is closed at the end of this statement. The content is
    // therefore complete before the mode is set, and no descriptor open for writing remains that
    // would make the kernel refuse to execute the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    if (mode != fs::perms::unknown) fs::permissions(path, mode);
}

// An executable that answers the version query with the given text and otherwise reports how it
// was started and exits with 42.
std::string stand_in(const std::string& version_output) {
    // The version text is placed between single quotes of the shell, so it must not contain one
    // itself. Line ends in it are printed as they are, and none is added. The password part
    // appears when the variable is set, even if it is empty. Exit code 42 differs from the codes
    // 0, 3 and 77 of run_child, so it shows that the process was really replaced.
    return "#!/bin/sh\n"
           "if [ \"$1\" = --print-version-of-this-binary ]; then printf '%s' '" +
           version_output +
           "'; exit 0; fi\n"
           "echo \"ran as $0 with: $*; SELFUP_MARK=$SELFUP_MARK${SETWRIGHT_PROXY_PASSWORD+; proxy password: "
           "$SETWRIGHT_PROXY_PASSWORD}\"\n"
           "exit 42\n";
}

// Places a stand-in for the version in the cache with its checksum file.
std::string cache_stand_in(const std::string& version, const std::string& reported) {
    // The version in the file name and the version the script reports are separate arguments, so
    // that a test can make them disagree. The checksum is taken from the finished file and written
    // bare, without a line end or a file name. The returned path is that of the executable; the
    // checksum file is this path plus ".md5sum".
    const std::string path = CACHE + SelfUpgrade::get_platform_name() + "_" + version;
    write_file(path, stand_in(reported + "\n"), fs::perms::owner_all);
    write_file(path + ".md5sum", get_file_md5(path));
    return path;
}

// The requirement lives in static fields of SelfUpgrade, so what one case leaves would be seen by
// the next one in the same process.
void reset_requirement() {
    SelfUpgrade::required_version.clear();
    SelfUpgrade::binary_directory.clear();
    SelfUpgrade::binary_name.clear();
    SelfUpgrade::binary_md5.clear();
}

// An empty cache area for the body: /var/cache and /tmp are private file systems of a child.
void fresh_cache() {
    // This must run in a process with its own mount namespace, or the empty file system would
    // cover the cache of the whole machine. The exit with _exit keeps the child from running the
    // exit handlers it inherited from the test program.
    if (::mount("tmpfs", "/var/cache", "tmpfs", 0, "mode=0755") != 0) ::_exit(77);
    reset_requirement();
}

// What a forked child left: its standard output and error and its exit code.
struct ChildResult {
    std::string out;
    std::string err;
    // The value stays at -1 when the pipes cannot be made. A child ended by a signal gives 128
    // plus the signal number, for example 139 for signal 11.
    int code = -1;
};

// Runs the body in a child with private /tmp and /var/cache, its output captured. A body that
// returns exits with 0; one that throws prints the error to standard output and exits with 3.
// Exit code 77: no namespaces here.
ChildResult run_child(const std::function<void()>& body) {
    // The child does the work because the body may replace its process, end it or mount file
    // systems, none of which may happen to the test program. Changes to static fields and to
    // saved_argv stay in the child as well, so results come back as printed text and an exit code.
    // A failed EXPECT inside the body would not reach the parent.
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    // Text still buffered at the fork would exist in both processes and be printed twice.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // Descriptors 1 and 2 now hold the write ends, so the four originals can go. A leftover
        // write end in the parent or in the child would delay the end of file that the reading
        // loop waits for.
        for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
        // The order matters: first a mount namespace of its own, then private propagation for the
        // whole tree, and only then the new file systems. Without the second step a mount made
        // here could spread back to the namespace of the parent. These calls need privileges, and
        // a refusal ends the child with 77, which the tests turn into a skip.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0)
            ::_exit(77);
        fresh_cache();
        Log::resetForTests();
        // The tests look for DEBUG lines in the captured standard error, so the console has to
        // show this level of detail.
        Log::consoleLevel = 3;
        int code = 0;
        try {
            body();
        } catch (const error& e) {
            // No line end is added here, since the text of the error brings its own.
            std::printf("error: %s", e.getText().c_str());
            code = 3;
        }
        // The exit with _exit does not flush the stdio buffers. With standard output going to a
        // pipe, the printed result would otherwise be lost.
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(out[1]);
    ::close(err[1]);
    ChildResult result;
    // Both pipes are read together. Reading one to its end first could block for good: the child
    // would stop on the other pipe once that is full, and then never close the first.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_fds = 2;
    while (open_fds > 0 && ::poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            // A finished pipe has descriptor -1, which poll ignores. POLLHUP counts as readable,
            // because data may still be waiting after the child has closed its end; the reading
            // goes on until read returns 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            // A read error is treated like the end of the stream, so the loop still comes to an
            // end.
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open_fds;
            }
        }
    }
    // The child is waited for after both pipes are drained. Waiting earlier could hang on a child
    // that is blocked by a full pipe.
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// GTEST_SKIP returns from the function it stands in, so the macro belongs directly in a test body.
// Inside a loop over cases it ends the whole test and not just the current case.
#define SKIP_WITHOUT_NAMESPACES(result) \
    if ((result).code == 77) GTEST_SKIP() << "needs root for a private mount namespace"

// An argument vector with texts of its own, for saved_argv and restart.
struct Argv {
    // The pointers refer to the characters of the strings held in the same object. Adding or
    // lengthening a text, or copying the object, would leave pointers that no longer belong to it.
    // The closing null entry is what execv needs to find the end of the list; count leaves it out,
    // as argc does.
    explicit Argv(std::vector<std::string> args) : texts(std::move(args)) {
        for (std::string& t : texts) pointers.push_back(t.data());
        pointers.push_back(nullptr);
    }
    char** get() { return pointers.data(); }
    int count() const { return static_cast<int>(texts.size()); }
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

// ---------------------------------------------------------------------------------------------
// The requirement of a description

class SelfUpgradeRequirement : public options_test::OptionsTest {
protected:
    // The base class sets up first, and TearDown goes the other way round. saved_argv points into
    // the args member of this fixture, so it is cleared again before that member is destroyed.
    void SetUp() override {
        OptionsTest::SetUp();
        saved_argc = args.argc();
        saved_argv = args.argv();
        reset_requirement();
    }
    void TearDown() override {
        reset_requirement();
        saved_argc = 0;
        saved_argv = nullptr;
        OptionsTest::TearDown();
    }

    // Checks the root element of the document text.
    void check(const std::string& xml) {
        // The document is local and is gone when this helper returns. The tests read the recorded
        // fields afterwards, so the checked function has to keep copies and no pointers into the
        // XML. A parse failure leaves this helper but not the test that called it.
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        ASSERT_FALSE(doc.Error()) << xml;
        SelfUpgrade::check_required_QZ_version(doc.RootElement());
    }

    Args args{};
};

TEST_F(SelfUpgradeRequirement, AnotherVersionOlderOrNewerAsksForTheUpgrade) {
    struct Case {
        const char* version;
        bool needed;
    } cases[] = {
        {"3.18.12", false}, {"3.18.11", true}, {"3.19.0", true}, {"3.18.12.1", true}, {"2.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        reset_requirement();
        const std::string xml =
            std::string("<vendors><exact_required_setwright version=\"") + c.version + "\"/></vendors>";
        if (c.needed) {
            EXPECT_THROW(check(xml), SelfUpgrade::NeedSelfUpgrade);
        } else {
            EXPECT_NO_THROW(check(xml));
        }
        // The version is recorded in both outcomes: when the exception is thrown and when the
        // running version already fits.
        EXPECT_EQ(c.version, SelfUpgrade::required_version);
    }
}

// The second document has the element inside a release and not directly below the root, so it does
// not count as a requirement. Values recorded from an earlier description must survive both
// documents.
TEST_F(SelfUpgradeRequirement, DescriptionWithoutRequirementLeavesEverythingAsItWas) {
    SelfUpgrade::required_version = "3.19.0";
    SelfUpgrade::binary_directory = "dir";
    for (const char* xml : {"<product id=\"velmo\"/>",
                            "<product><release><exact_required_setwright version=\"1.0.0\"/></release></product>"}) {
        SCOPED_TRACE(xml);
        EXPECT_NO_THROW(check(xml));
        EXPECT_EQ("3.19.0", SelfUpgrade::required_version);
        EXPECT_EQ("dir", SelfUpgrade::binary_directory);
    }
}

TEST_F(SelfUpgradeRequirement, AttributesAndTheirDefaultsAreRecorded) {
    // An attribute that is present but empty is treated like a missing one: the directory and the
    // name fall back to their defaults, and the checksum becomes empty.
    struct Case {
        const char* attributes;
        std::string directory, name, md5;
    } cases[] = {
        {"binary_directory=\"bin\" binary_name=\"qi-el7\" md5=\"0123abcd\"", "bin", "qi-el7", "0123abcd"},
        {"", "Quorvatel_Installer", SelfUpgrade::get_platform_name(), ""},
        {"binary_directory=\"\" binary_name=\"\" md5=\"\"", "Quorvatel_Installer", SelfUpgrade::get_platform_name(),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The old checksum is planted to show that a requirement without one overwrites it. If it
        // stayed, the checksum of one executable would be used to judge another.
        SelfUpgrade::binary_md5 = "stale";
        EXPECT_THROW(check(std::string("<vendors><exact_required_setwright version=\"3.20.0\" ") + c.attributes +
                           "/></vendors>"),
                     SelfUpgrade::NeedSelfUpgrade);
        EXPECT_EQ("3.20.0", SelfUpgrade::required_version);
        EXPECT_EQ(c.directory, SelfUpgrade::binary_directory);
        EXPECT_EQ(c.name, SelfUpgrade::binary_name);
        EXPECT_EQ(c.md5, SelfUpgrade::binary_md5);
    }
}

// The first check fills all four fields. The second names other values for the directory, the name
// and the checksum next to an empty version, and none of these three may be taken over.
TEST_F(SelfUpgradeRequirement, EmptyVersionClearsOnlyTheRequiredVersion) {
    EXPECT_THROW(check("<vendors><exact_required_setwright version=\"3.20.0\" binary_directory=\"bin\" "
                       "binary_name=\"qi\" md5=\"abc\"/></vendors>"),
                 SelfUpgrade::NeedSelfUpgrade);
    EXPECT_NO_THROW(
        check("<product><exact_required_setwright version=\"\" binary_directory=\"other\" "
              "binary_name=\"other\" md5=\"other\"/></product>"));
    EXPECT_EQ("", SelfUpgrade::required_version);
    EXPECT_EQ("bin", SelfUpgrade::binary_directory);
    EXPECT_EQ("qi", SelfUpgrade::binary_name);
    EXPECT_EQ("abc", SelfUpgrade::binary_md5);
}

TEST_F(SelfUpgradeRequirement, DisabledSelfUpgradeOnlyWarnsAndGoesOn) {
    // With the option set, a version that would throw NeedSelfUpgrade gives a log line instead.
    // The version is still recorded, which the last check of this test confirms.
    Options::instance().disableSelfUpgrade = true;
    LogCapture log;
    EXPECT_NO_THROW(check("<vendors><exact_required_setwright version=\"3.19.0\"/></vendors>"));
    EXPECT_TRUE(
        log.has("Current setwright version '3.18.12', required = '3.19.0', but won't upgrade self due "
                "--disable-self-upgrade"))
        << log.text();
    EXPECT_EQ("3.19.0", SelfUpgrade::required_version);
}

TEST_F(SelfUpgradeRequirement, FaultyVersionIsAnErrorWithTheUpgradeFailureLine) {
    // The lines of an error are ordered from the cause to the outermost message, so the specific
    // reason comes first and the general upgrade failure second. The two cases also differ in what
    // they leave behind: "-1" has been stored when the error comes, while the version with path
    // parts is refused before it replaces the earlier value.
    struct Case {
        const char* version;
        std::string first_line;
        const char* recorded;
    } cases[] = {
        {"-1", msg("err_empty_version"), "-1"},
        // The version names a file of the cache: it must not lead out of it.
        {"../../../usr/sbin/x", fmt("err_unsafe_file_name", SelfUpgrade::get_platform_name() + "_../../../usr/sbin/x"),
         "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SelfUpgrade::required_version = "kept";
        try {
            check(std::string("<vendors><exact_required_setwright version=\"") + c.version + "\"/></vendors>");
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            ASSERT_EQ(2u, e.lines.size()) << e.getText();
            EXPECT_EQ(c.first_line, e.lines[0]);
            EXPECT_EQ(msg("err_self_upgrade_failed"), e.lines[1]);
        }
        EXPECT_EQ(c.recorded, SelfUpgrade::required_version);
    }
}

// ---------------------------------------------------------------------------------------------
// Platform and cache names

TEST(SelfUpgradePlatformName, VersionIsShortenedByVendorFamilyOnLinuxOnly) {
    // On Linux the vendor decides the form. CentOS, RedHat, CloudLinux and KXLinux keep the first
    // number, so 7.4.1708 becomes 7. Debian gets the first number and ".0", so 10.13.2 becomes
    // 10.0. Ubuntu keeps two numbers and fills a missing second one with 0, so 20.04.3 becomes
    // 20.04 and 18 becomes 18.0. SuSE stays as it is. The processors i486, i586 and i686 are
    // written as i386. On other systems the version is left unchanged.
    struct Case {
        const char *name, *vendor, *version, *arch, *expected;
    } cases[] = {
        {"Linux", "CentOS", "7.4.1708", "x86_64", "quorvatel_installer_CentOS_7_x86_64"},
        {"Linux", "RedHat", "6", "x86_64", "quorvatel_installer_RedHat_6_x86_64"},
        {"Linux", "CloudLinux", "7.9", "i686", "quorvatel_installer_CloudLinux_7_i386"},
        {"Linux", "KXLinux", "8.1.2", "x86_64", "quorvatel_installer_KXLinux_8_x86_64"},
        {"Linux", "Debian", "8.9", "x86_64", "quorvatel_installer_Debian_8.0_x86_64"},
        {"Linux", "Debian", "9", "i586", "quorvatel_installer_Debian_9.0_i386"},
        {"Linux", "Debian", "10.13.2", "x86_64", "quorvatel_installer_Debian_10.0_x86_64"},
        {"Linux", "Ubuntu", "16.04", "i486", "quorvatel_installer_Ubuntu_16.04_i386"},
        {"Linux", "Ubuntu", "18", "x86_64", "quorvatel_installer_Ubuntu_18.0_x86_64"},
        {"Linux", "Ubuntu", "20.04.3", "aarch64", "quorvatel_installer_Ubuntu_20.04_aarch64"},
        {"Linux", "SuSE", "12.3.1", "x86_64", "quorvatel_installer_SuSE_12.3.1_x86_64"},
        {"Darwin", "Debian", "8.9", "i386", "quorvatel_installer_Debian_8.9_i386"},
        {"FreeBSD", "CentOS", "7.4", "amd64", "quorvatel_installer_CentOS_7.4_amd64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, SelfUpgrade::get_platform_name(Opsys(c.name, c.vendor, c.version, c.arch, "")));
    }
}

TEST(SelfUpgradeCache, MissingDirectoryIsCreatedPrivateAndTheUmaskRestored) {
    RUN_ISOLATED(
        [] {
            ::umask(022);
            // The mask of 022 set before would still let the group and others read a directory.
            // The mode of 0700 checked below therefore has to come from the function itself.
            EXPECT_EQ(CACHE, SelfUpgrade::get_cache_directory());
            struct stat st;
            ASSERT_EQ(0, ::stat(CACHE.c_str(), &st));
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(0700u, st.st_mode & 07777);
            // umask can be read only by setting it. Passing the expected value returns the current
            // one and leaves it as it was.
            EXPECT_EQ(022u, ::umask(022)) << "the umask of the process is back";
            // An existing directory is used as it is.
            ::chmod(CACHE.c_str(), 0755);
            // The wider mode must survive the second call: this function does not tighten an
            // existing directory. The judgement on group or world write permission is tested with
            // run_cached_version.
            EXPECT_EQ(CACHE, SelfUpgrade::get_cache_directory());
            ASSERT_EQ(0, ::stat(CACHE.c_str(), &st));
            EXPECT_EQ(0755u, st.st_mode & 07777);
        },
        fresh_cache);
}

TEST(SelfUpgradeCache, FileNameIsTheRequiredOrTheNewestCachedVersion) {
    RUN_ISOLATED(
        [] {
            const std::string platform = SelfUpgrade::get_platform_name();
            // The call is made for its side effect. The loops below list the directory, and
            // listing one that does not exist would throw.
            SelfUpgrade::get_cache_directory();
            // A required version wins even if it is not in the cache, as 3.1 beside 3.20.0 shows.
            // Without one, the newest cached version is taken, but no lower one than the running
            // 3.18.12. The last case needs a comparison by numbers: as text 3.9.0 would be the
            // greatest and 3.18.12 would stand above 3.18.100.
            struct Case {
                std::vector<std::string> files;
                std::string required;
                std::string expected_version;
            } cases[] = {
                {{}, "", "3.18.12"},
                {{"3.18.9", "3.19.1", "3.20.0", "3.20"}, "", "3.20.0"},
                {{"3.18.9", "3.19.1", "3.20.0"}, "3.19.1", "3.19.1"},
                {{"3.20.0"}, "3.1", "3.1"},
                {{"3.18.9", "3.17.0"}, "", "3.18.12"},
                // Only whole names of three numbers count.
                {{"3.21", "3.21.0.md5sum", "3.21.0.1", "x3.21.0", "3.21.a"}, "", "3.18.12"},
                // Ordered as versions, not as texts.
                {{"3.9.0", "3.10.0", "3.18.100"}, "", "3.18.100"},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(c.expected_version);
                // Files of the previous case would otherwise take part in the search for the
                // newest version.
                for (const auto& entry : fs::directory_iterator(CACHE)) fs::remove_all(entry.path());
                for (const std::string& v : c.files) write_file(CACHE + platform + "_" + v, "x");
                SelfUpgrade::required_version = c.required;
                EXPECT_EQ(platform + "_" + c.expected_version, SelfUpgrade::get_cache_file_name());
            }
            SelfUpgrade::required_version.clear();

            // Directories and files of other platforms are no candidates.
            for (const auto& entry : fs::directory_iterator(CACHE)) fs::remove_all(entry.path());
            // Each of these entries has a higher version than the running one, so a single one
            // accepted by mistake would change the result. The last two differ from a valid name
            // by one letter before or after the platform name, which shows that the name has to
            // match from its very beginning up to the underscore.
            fs::create_directory(CACHE + platform + "_4.0.0");
            write_file(CACHE + "quorvatel_installer_Other_1_x86_64_5.0.0", "x");
            write_file(CACHE + "a" + platform + "_5.0.0", "x");
            write_file(CACHE + platform + "x_5.0.0", "x");
            EXPECT_EQ(platform + "_3.18.12", SelfUpgrade::get_cache_file_name());

            // The platform name is taken literally, its full stops included.
            if (platform.find('.') != std::string::npos) {
                // Used as an unescaped search pattern, a full stop would match any character, and
                // a name such as Debian_12x0 would pass for Debian_12.0. The check takes place
                // when the platform name of the machine contains a full stop.
                std::string lookalike = platform;
                for (char& ch : lookalike)
                    if (ch == '.') ch = 'x';
                write_file(CACHE + lookalike + "_5.0.0", "x");
                EXPECT_EQ(platform + "_3.18.12", SelfUpgrade::get_cache_file_name());
            }
        },
        fresh_cache);
}

// ---------------------------------------------------------------------------------------------
// Checksum files and executable versions

TEST(SelfUpgradeFiles, ChecksumFileGivesItsFirstWord) {
    pkgtest::ScratchDir dir;
    // The word ends at the first white space, and white space before it is skipped, line ends
    // included. Both a bare checksum and the usual output of md5sum, with the file name behind it,
    // are therefore accepted.
    struct Case {
        const char* content;
        const char* expected;
    } cases[] = {
        {"d41d8cd98f00b204e9800998ecf8427e", "d41d8cd98f00b204e9800998ecf8427e"},
        {"d41d8cd98f00b204e9800998ecf8427e  quorvatel_installer_CentOS_7_x86_64\n", "d41d8cd98f00b204e9800998ecf8427e"},
        {"\n\t  abc def\nghi\n", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(c.expected, SelfUpgrade::read_md5sum_file(dir.file("sum", c.content)));
    }
}

TEST(SelfUpgradeFiles, ChecksumFileWithoutAWordIsARepositoryError) {
    pkgtest::ScratchDir dir;
    // A missing file, an empty one and one with nothing but white space all lead to the same
    // error, so a caller cannot tell them apart by the message.
    for (const std::string& path : {dir.file("empty", ""), dir.file("blank", " \n\t\n"), dir.path + "/missing"}) {
        SCOPED_TRACE(path);
        try {
            SelfUpgrade::read_md5sum_file(path);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(msg("err_self_upgrade_no_md5sum") + "\n", e.getText());
            EXPECT_EQ(1, e.e_class);
            EXPECT_EQ(1, e.e_rep);
            EXPECT_EQ(1, e.e_sys);
            EXPECT_EQ(3, e.e_supp);
        }
    }
}

TEST(SelfUpgradeFiles, ExecutableVersionIsItsFirstOutputLineTrimmed) {
    pkgtest::ScratchDir scratch;
    // A directory name that the shell would split and unquote.
    const std::string dir = scratch.path + "/it's a $dir;";
    fs::create_directories(dir);
    // The result is empty whenever the program fails: the failing case prints 3.20.4 but ends with
    // status 1, and its output is dropped. The file without execute permission fails for root too,
    // since the kernel wants at least one execute bit.
    struct Case {
        const char* name;
        std::string script;
        fs::perms mode;
        const char* expected;
    } cases[] = {
        {"plain", stand_in("3.20.0\n"), fs::perms::owner_all, "3.20.0"},
        {"padded", stand_in(" \t3.20.1  \n"), fs::perms::owner_all, "3.20.1"},
        {"first line", stand_in("3.20.2\nsecond\n"), fs::perms::owner_all, "3.20.2"},
        {"no line end", stand_in("3.20.3"), fs::perms::owner_all, "3.20.3"},
        {"silent", stand_in(""), fs::perms::owner_all, ""},
        {"failing", "#!/bin/sh\necho 3.20.4\nexit 1\n", fs::perms::owner_all, ""},
        {"not executable", stand_in("3.20.5\n"), fs::perms::owner_read, ""},
        // Asked without the version argument it would print something else.
        {"needs the argument",
         "#!/bin/sh\n[ \"$#\" = 1 ] && [ \"$1\" = --print-version-of-this-binary ] && echo 3.20.6\n",
         fs::perms::owner_all, "3.20.6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        write_file(path, c.script, c.mode);
        EXPECT_EQ(c.expected, SelfUpgrade::get_executable_version(path));
    }
    // The capture starts after the loop, so the warning found below comes from the absent file and
    // not from one of the failing cases.
    LogCapture log;
    EXPECT_EQ("", SelfUpgrade::get_executable_version(dir + "/absent"));
    EXPECT_TRUE(log.has("Warning: unable to get version from QZ executable " + dir + "/absent")) << log.text();
}

// ---------------------------------------------------------------------------------------------
// Start-up: the switch to a newer cached executable

TEST(SelfUpgradeStartup, NewestVerifiedCachedExecutableReplacesTheProcess) {
    ChildResult r = run_child([] {
        SelfUpgrade::get_cache_directory();
        cache_stand_in("3.18.9", "3.18.9");
        cache_stand_in("3.19.1", "3.19.1");
        cache_stand_in("3.20.0", "3.20.0");
        // This file reports the highest version of all, but its name has two numbers where three
        // are needed. It must not be chosen, nor even be asked.
        write_file(CACHE + SelfUpgrade::get_platform_name() + "_3.20", stand_in("3.99.0\n"), fs::perms::owner_all);
        ::setenv("SELFUP_MARK", "kept", 1);
        // The object is static because saved_argv keeps pointers into it after the body has
        // returned.
        static Argv argv({"/usr/sbin/setwright", "--source", "/srv/a b", "--debug"});
        saved_argc = argv.count();
        saved_argv = argv.get();
        SelfUpgrade::run_cached_version();
        std::printf("returned\n");
    });
    SKIP_WITHOUT_NAMESPACES(r);
    EXPECT_EQ(42, r.code) << r.out << r.err;
    // The kernel hands the script its own path as $0, so this shows which cached file was started.
    // The start arguments follow without the old program name. The script joins them with blanks,
    // so the text alone does not show that "/srv/a b" is still one argument. The mark shows that
    // the environment is passed on.
    EXPECT_EQ("ran as " + CACHE + SelfUpgrade::get_platform_name() +
                  "_3.20.0 with: --source /srv/a b --debug; SELFUP_MARK=kept\n",
              r.out);
    EXPECT_NE(std::string::npos, r.err.find("DEBUG: SelfUpgrade: in cache is more recent, switch to it"));
    EXPECT_NE(std::string::npos, r.err.find("Doing restart of Velmo Installer..."));
}

TEST(SelfUpgradeStartup, UnusableCacheLeavesTheRunningExecutable) {
    // Each case starts from a cache that would cause a switch to 3.20.0 and spoils one thing. None
    // of them may raise an error: the function returns, and the running program goes on. Of the
    // rejected files just the one that reports an older version is deleted, and its checksum file
    // stays.
    struct Case {
        const char* name;
        std::function<void(const std::string& candidate)> spoil;
        const char* log_line;
        bool candidate_kept;
        bool checksum_kept = true;
    } cases[] = {
        {"group-writable cache", [](const std::string&) { ::chmod(CACHE.c_str(), 0720); },
         "DEBUG: SelfUpgrade: cache directory is unsecure, avoid to using it.", true},
        {"world-writable cache", [](const std::string&) { ::chmod(CACHE.c_str(), 0777); },
         "DEBUG: SelfUpgrade: cache directory is unsecure, avoid to using it.", true},
        {"no checksum file", [](const std::string& c) { fs::remove(c + ".md5sum"); },
         "DEBUG: SelfUpgrade: md5sum file is not exists, return ", true, false},
        {"checksum mismatch",
         [](const std::string& c) { write_file(c + ".md5sum", "0123456789abcdef0123456789abcdef"); },
         "SelfUpgrade: md5 missmatch, do not execute this file.", true},
        {"upper-case checksum",
         [](const std::string& c) {
             // The checksum is the same number written with capital letters. It is refused,
             // because the comparison goes by the exact characters.
             std::string sum = read_file(c + ".md5sum");
             for (char& ch : sum) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
             write_file(c + ".md5sum", sum);
         },
         "SelfUpgrade: md5 missmatch, do not execute this file.", true},
        {"no version reported",
         [](const std::string& c) {
             // The checksum is renewed with the content. Otherwise the mismatch would be found
             // first, and the version query would not be reached.
             write_file(c, stand_in(""), fs::perms::owner_all);
             write_file(c + ".md5sum", get_file_md5(c));
         },
         "DEBUG: SelfUpgrade: version QZ in cache is ~empty\n", true},
        {"reports an older version",
         [](const std::string& c) {
             write_file(c, stand_in("3.18.0\n"), fs::perms::owner_all);
             write_file(c + ".md5sum", get_file_md5(c));
         },
         "DEBUG: SelfUpgrade: not execute from cache, clean it.", false},
        {"already running from the cache",
         [](const std::string& c) { saved_argv[0] = ::strdup((c + "-tail").c_str()); },
         "DEBUG: SelfUpgrade: already runing from cache.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult r = run_child([&c] {
            SelfUpgrade::get_cache_directory();
            const std::string candidate = cache_stand_in("3.20.0", "3.20.0");
            static Argv argv({"/usr/sbin/setwright"});
            saved_argc = argv.count();
            saved_argv = argv.get();
            // The spoiling comes after saved_argv is set, because the last case changes the first
            // entry through that pointer.
            c.spoil(candidate);
            SelfUpgrade::run_cached_version();
            std::printf("returned; candidate %s; checksum %s\n", fs::exists(candidate) ? "kept" : "removed",
                        fs::exists(candidate + ".md5sum") ? "kept" : "removed");
        });
        SKIP_WITHOUT_NAMESPACES(r);
        EXPECT_EQ(0, r.code) << r.out << r.err;
        EXPECT_EQ(std::string("returned; candidate ") + (c.candidate_kept ? "kept" : "removed") + "; checksum " +
                      (c.checksum_kept ? "kept" : "removed") + "\n",
                  r.out);
        EXPECT_NE(std::string::npos, r.err.find(c.log_line)) << r.err;
    }
}

TEST(SelfUpgradeStartup, CachedRunningVersionIsRemoved) {
    ChildResult r = run_child([] {
        SelfUpgrade::get_cache_directory();
        // A cached copy of the running version offers nothing to switch to, so it is deleted at
        // start-up. Its checksum file stays behind, as in the case of an older version.
        const std::string candidate = cache_stand_in(PROGRAM_VERSION, PROGRAM_VERSION);
        static Argv argv({"/usr/sbin/setwright"});
        saved_argc = argv.count();
        saved_argv = argv.get();
        SelfUpgrade::run_cached_version();
        std::printf("returned; candidate %s; checksum %s\n", fs::exists(candidate) ? "kept" : "removed",
                    fs::exists(candidate + ".md5sum") ? "kept" : "removed");
    });
    SKIP_WITHOUT_NAMESPACES(r);
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ("returned; candidate removed; checksum kept\n", r.out);
}

TEST(SelfUpgradeStartup, EmptyCacheOrMissingDirectoryGoesOn) {
    ChildResult r = run_child([] {
        static Argv argv({"/usr/sbin/setwright"});
        saved_argc = argv.count();
        saved_argv = argv.get();
        SelfUpgrade::run_cached_version();
        struct stat st;
        // With nothing cached, the name looked up is that of the running version, and no such file
        // exists. The printed mode shows that the start-up has created the directory on the way,
        // private to its owner.
        std::printf("returned; cache mode %o\n", ::stat(CACHE.c_str(), &st) == 0 ? st.st_mode & 07777 : 0);
    });
    SKIP_WITHOUT_NAMESPACES(r);
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ("returned; cache mode 700\n", r.out);
    EXPECT_NE(std::string::npos, r.err.find("DEBUG: SelfUpgrade: not exists, return ")) << r.err;
}

TEST(SelfUpgradeStartup, CacheThatCannotBeMadeIsPassedOver) {
    ChildResult r = run_child([] {
        // A second, read-only file system is laid over the writable one of fresh_cache, so the
        // directory cannot be created. The start-up must treat this as a cache that is not there
        // and must not fail.
        if (::mount("tmpfs", "/var/cache", "tmpfs", MS_RDONLY, "mode=0755") != 0) ::_exit(77);
        static Argv argv({"/usr/sbin/setwright"});
        saved_argc = argv.count();
        saved_argv = argv.get();
        SelfUpgrade::run_cached_version();
        std::printf("returned; cache %s\n", fs::exists(CACHE) ? "made" : "absent");
    });
    SKIP_WITHOUT_NAMESPACES(r);
    EXPECT_EQ(0, r.code) << r.out << r.err;
    EXPECT_EQ("returned; cache absent\n", r.out);
    EXPECT_NE(std::string::npos, r.err.find("DEBUG: SelfUpgrade: unable to get status of cache directory.")) << r.err;
}

// An empty checksum file is not handled like a missing one. Without the file the start-up goes on
// with the running program; with an empty file the error of read_md5sum_file leaves
// run_cached_version, and run_child reports it with code 3.
TEST(SelfUpgradeStartup, EmptyChecksumFileStopsTheStartUp) {
    ChildResult r = run_child([] {
        SelfUpgrade::get_cache_directory();
        const std::string candidate = cache_stand_in("3.20.0", "3.20.0");
        write_file(candidate + ".md5sum", "");
        static Argv argv({"/usr/sbin/setwright"});
        saved_argc = argv.count();
        saved_argv = argv.get();
        SelfUpgrade::run_cached_version();
        std::printf("returned\n");
    });
    SKIP_WITHOUT_NAMESPACES(r);
    EXPECT_EQ(3, r.code) << r.out << r.err;
    EXPECT_EQ("error: " + msg("err_self_upgrade_no_md5sum") + "\n", r.out);
}

// ---------------------------------------------------------------------------------------------
// Restart

TEST(SelfUpgradeRestart, RequiredVersionReplacesTheProcessWithTheStartArguments) {
    ChildResult r = run_child([] {
        SelfUpgrade::get_cache_directory();
        cache_stand_in("3.19.0", "3.19.0");
        cache_stand_in("3.20.0", "3.20.0");
        // The required version is older than the other cached one, so the result shows that the
        // requirement decides and not the age.
        SelfUpgrade::required_version = "3.19.0";
        ::setenv("SELFUP_MARK", "passed on", 1);
        // The password is given in both notations, as two arguments and as one with an equals
        // sign. The later one counts, so "other" is what has to reach the new process.
        static Argv argv({"/usr/sbin/setwright", "--proxy-password", "s3cret", "--proxy-password=other", "x y"});
        SelfUpgrade::restart(argv.get());
    });
    SKIP_WITHOUT_NAMESPACES(r);
    const std::string path = CACHE + SelfUpgrade::get_platform_name() + "_3.19.0";
    EXPECT_EQ(42, r.code) << r.out << r.err;
    // The password goes through the environment, never on the new command line.
    EXPECT_EQ("ran as " + path + " with: x y; SELFUP_MARK=passed on; proxy password: other\n", r.out);
    EXPECT_NE(std::string::npos,
              r.err.find("DEBUG: try to do execv with following args: '" + path + "' '--proxy-password' '" +
                         MASKED_SECRET + "' '--proxy-password=" + MASKED_SECRET + "' 'x y'"))
        << r.err;
    // These two checks cover the whole log output of the child. The second one would also fail if
    // an unrelated log line contained the word "other".
    EXPECT_EQ(std::string::npos, r.err.find("s3cret")) << "the password is never logged";
    EXPECT_EQ(std::string::npos, r.err.find("other")) << "the password is never logged";
}

TEST(SelfUpgradeRestart, FailedExecEndsTheProcessWithStatusOne) {
    // The cache is empty, so execv finds no file. The process ends with 1 right there; a return
    // would have given code 0 and an exception code 3.
    ChildResult r = run_child([] {
        SelfUpgrade::required_version = "3.19.0";
        static Argv argv({"/usr/sbin/setwright"});
        SelfUpgrade::restart(argv.get());
    });
    SKIP_WITHOUT_NAMESPACES(r);
    EXPECT_EQ(1, r.code) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.err.find("Can't re-run Setwright: No such file or directory\n")) << r.err;
    EXPECT_EQ("", r.out);
}

// ---------------------------------------------------------------------------------------------
// Fetching the required version

// A local installation source with the executable of a version in its binary directory.
struct LocalSource {
    // The object is made inside the body of run_child, where /tmp is private, so the directory
    // disappears with the child and needs no clean-up. The name is an array because mkdtemp writes
    // the final characters into it.
    LocalSource() {
        char name[] = "/tmp/selfup-source-XXXXXX";
        if (::mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp");
        root = name;
        write_file(root + "/products.inf3", "<vendors/>");
    }
    // The directory is the same one that require records as the binary directory, so a file put
    // here is found by its name alone. The returned path lets a case compute the checksum to ask
    // for.
    std::string put(const std::string& name, const std::string& content) {
        const std::string path = root + "/Quorvatel_Installer/" + name;
        write_file(path, content, fs::perms::owner_all);
        return path;
    }
    SourceUrl url() const { return SourceUrl(root + "/products.inf3"); }
    std::string root;
};

// The permission bits are given as octal text, for example 500 for a file that its owner may read
// and execute. A failed stat gives "absent", so one printed word covers both the existence and the
// mode.
std::string mode_of(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return "absent";
    char text[8];
    std::snprintf(text, sizeof text, "%o", st.st_mode & 07777);
    return text;
}

// Places, without a checksum file, the cached executable of the required version 3.20.0 that
// reports the given version.
std::string cache_target(const std::string& reported) {
    SelfUpgrade::get_cache_directory();
    const std::string target = CACHE + SelfUpgrade::get_platform_name() + "_3.20.0";
    write_file(target, stand_in(reported + "\n"), fs::perms::owner_all);
    return target;
}

// The four fields are set directly, as a description with this requirement would set them, but
// without the exception that a check of the description throws.
void require(const std::string& version, const std::string& name, const std::string& md5) {
    SelfUpgrade::required_version = version;
    SelfUpgrade::binary_directory = "Quorvatel_Installer";
    SelfUpgrade::binary_name = name;
    SelfUpgrade::binary_md5 = md5;
}

TEST(SelfUpgradeFetch, VerifiedExecutableAndItsChecksumLandInTheCache) {
    struct Case {
        const char* name;
        bool md5_in_requirement;
        const char* remote_md5sum;  // beside the executable on the source; null for none
    } cases[] = {
        {"checksum from the requirement, none on the source", true, nullptr},
        {"checksum file fetched first", false, "%s  qi\n"},
        {"checksum file without line end", false, "%s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult r = run_child([&c] {
            LocalSource source;
            const std::string remote = source.put("qi", stand_in("3.20.0\n"));
            const std::string md5 = get_file_md5(remote);
            if (c.remote_md5sum) source.put("qi.md5sum", (boost::format(c.remote_md5sum) % md5).str());
            // An empty checksum in the requirement makes the fetch read the checksum file from the
            // source first. With one given, that file is not needed, as the first case shows by
            // not having it.
            require("3.20.0", "qi", c.md5_in_requirement ? md5 : "");
            SelfUpgrade::get_new_version(source.url());

            const std::string target = CACHE + SelfUpgrade::get_platform_name() + "_3.20.0";
            // The fetch also fills in binary_md5 when the checksum came from the source. The
            // stored file holds the bare checksum even if the one on the source has a file name
            // and a line end. The mode changes from 700 on the source to 500 in the cache, and a
            // local source keeps its file.
            std::printf("md5 %s; target %s %s; checksum file %s; source %s\n",
                        SelfUpgrade::binary_md5 == md5 ? "known" : "wrong", mode_of(target).c_str(),
                        get_file_md5(target) == md5 ? "verified" : "differs",
                        read_file(target + ".md5sum") == md5 ? "bare" : read_file(target + ".md5sum").c_str(),
                        fs::exists(remote) ? "kept" : "gone");
        });
        SKIP_WITHOUT_NAMESPACES(r);
        EXPECT_EQ(0, r.code) << r.out << r.err;
        EXPECT_EQ("md5 known; target 500 verified; checksum file bare; source kept\n", r.out);
        EXPECT_NE(std::string::npos, r.err.find("Getting done, Velmo Installer is ready to restart.")) << r.err;
    }
}

TEST(SelfUpgradeFetch, CacheFilesReplaceWhatStandsThereWithoutWritingThroughLinks) {
    ChildResult r = run_child([] {
        LocalSource source;
        const std::string remote = source.put("qi", stand_in("3.20.0\n"));
        const std::string md5 = get_file_md5(remote);
        require("3.20.0", "qi", md5);
        SelfUpgrade::get_cache_directory();
        const std::string target = CACHE + SelfUpgrade::get_platform_name() + "_3.20.0";
        write_file("/tmp/victim", "kept");
        // The link stands where the checksum file belongs. Opening that path for writing would
        // change the file it points to, so the victim keeps its text only if the new file takes
        // the place of the link itself.
        fs::create_symlink("/tmp/victim", target + ".md5sum");
        write_file(target, "an old partial executable");
        SelfUpgrade::get_new_version(source.url());
        std::printf("victim %s; checksum %s %s; target %s\n", read_file("/tmp/victim").c_str(),
                    fs::is_symlink(fs::symlink_status(target + ".md5sum")) ? "link" : "file",
                    read_file(target + ".md5sum") == md5 ? "bare" : "wrong",
                    get_file_md5(target) == md5 ? "verified" : "differs");
    });
    SKIP_WITHOUT_NAMESPACES(r);
    EXPECT_EQ(0, r.code) << r.out << r.err;
    EXPECT_EQ("victim kept; checksum file bare; target verified\n", r.out);
}

TEST(SelfUpgradeFetch, MatchingCachedExecutableIsNotFetchedAgain) {
    ChildResult r = run_child([] {
        // A fetch from this source would fail, so a run without an error proves that the cached
        // file was used. The mode is still reduced to 500, but no checksum file is written on this
        // path.
        LocalSource source;  // holds no executable at all
        SelfUpgrade::get_cache_directory();
        const std::string target = CACHE + SelfUpgrade::get_platform_name() + "_3.20.0";
        write_file(target, stand_in("3.20.0\n"), fs::perms::owner_all);
        require("3.20.0", "qi", get_file_md5(target));
        SelfUpgrade::get_new_version(source.url());
        std::printf("target %s; checksum file %s\n", mode_of(target).c_str(), mode_of(target + ".md5sum").c_str());
    });
    SKIP_WITHOUT_NAMESPACES(r);
    EXPECT_EQ(0, r.code) << r.out << r.err;
    EXPECT_EQ("target 500; checksum file absent\n", r.out);
}

TEST(SelfUpgradeFetch, FailuresCarryTheUnsatisfiedVersionLine) {
    const std::string unsatisfied = fmt("err_unable_to_satisfy_version", "3.20.0");
    struct Case {
        const char* name;
        std::function<void(LocalSource&)> prepare;
        // An empty text means that the line is not compared. The newest line has to be the
        // unsatisfied version in every case.
        std::string first_line;  // the error's oldest line
        int e_class;
        // What remains depends on how far the fetch got. A file that fails the checksum does not
        // reach the cache, while one that passes it and then reports the wrong version stays
        // there.
        bool target_left;
    } cases[] = {
        {"empty checksum file on the source",
         [](LocalSource& s) {
             s.put("qi", stand_in("3.20.0\n"));
             s.put("qi.md5sum", "\n");
             require("3.20.0", "qi", "");
         },
         msg("err_self_upgrade_no_md5sum"), 1, false},
        {"executable differs from its checksum",
         [](LocalSource& s) {
             s.put("qi", stand_in("3.20.0\n"));
             require("3.20.0", "qi", "0123456789abcdef0123456789abcdef");
         },
         "", 4, false},
        {"no executable on the source",
         [](LocalSource&) { require("3.20.0", "qi", "0123456789abcdef0123456789abcdef"); }, "", 4, false},
        {"executable of another version",
         [](LocalSource& s) { require("3.20.0", "qi", get_file_md5(s.put("qi", stand_in("3.19.9\n")))); },
         fmt("err_selfupg_avail_ver_too_low", "3.19.9"), 1, true},
        // A cached copy that matches its checksum is not fetched, yet its version is still asked.
        {"cached executable of another version",
         [](LocalSource&) { require("3.20.0", "qi", get_file_md5(cache_target("3.19.9"))); },
         fmt("err_selfupg_avail_ver_too_low", "3.19.9"), 1, true},
        {"mode of the executable cannot be set",
         [](LocalSource&) {
             // The cached file matches its checksum, so nothing is fetched, and setting the mode
             // is the first step that has to write. The read-only remount must come after the file
             // is placed. The source lies in /tmp and is not affected.
             require("3.20.0", "qi", get_file_md5(cache_target("3.20.0")));
             if (::mount(nullptr, "/var/cache", nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) ::_exit(77);
         },
         "Unable to change permissions on fresh Velmo Installer file.", 4, true},
        {"checksum file cannot be written",
         [](LocalSource& s) {
             require("3.20.0", "qi", get_file_md5(s.put("qi", stand_in("3.20.0\n"))));
             SelfUpgrade::get_cache_directory();
             // A directory with content stands where the checksum file belongs, so no file can be
             // put in its place. The executable is already in the cache by then, which is why it
             // is left.
             fs::create_directories(CACHE + SelfUpgrade::get_platform_name() + "_3.20.0.md5sum/taken");
         },
         "Unable to write " + CACHE + SelfUpgrade::get_platform_name() + "_3.20.0.md5sum: Is a directory", 4, true},
        {"executable that reports no version",
         [](LocalSource& s) { require("3.20.0", "qi", get_file_md5(s.put("qi", stand_in("")))); },
         fmt("err_selfupg_avail_ver_too_low", ""), 1, true},
        {"executable that reports no readable version",
         [](LocalSource& s) { require("3.20.0", "qi", get_file_md5(s.put("qi", stand_in("usage: qi\n")))); },
         fmt("err_selfupg_avail_ver_too_low", "usage: qi"), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult r = run_child([&c, &unsatisfied] {
            LocalSource source;
            c.prepare(source);
            try {
                SelfUpgrade::get_new_version(source.url());
                std::printf("no error; ");
            } catch (const error& e) {
                const bool first_ok = c.first_line.empty() || e.lines.front() == c.first_line;
                std::printf("class %d; lines %zu; oldest %s; newest %s; ", e.e_class, e.lines.size(),
                            first_ok ? "ok" : e.lines.front().c_str(),
                            e.lines.back() == unsatisfied ? "ok" : e.lines.back().c_str());
            }
            const std::string target = CACHE + SelfUpgrade::get_platform_name() + "_3.20.0";
            // Files made beside the target to be renamed into place are gone after a failure.
            int stray = 0;
            // The error code keeps a missing cache directory from throwing: the loop then has no
            // entries, and the count stays 0.
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(CACHE, ec)) {
                const std::string path = entry.path().string();
                if (path != target && path != target + ".md5sum") ++stray;
            }
            std::printf("target %s; stray %d\n", fs::exists(target) ? "left" : "absent", stray);
        });
        SKIP_WITHOUT_NAMESPACES(r);
        EXPECT_EQ(0, r.code) << r.out << r.err;
        EXPECT_EQ("class " + std::to_string(c.e_class) + "; lines 2; oldest ok; newest ok; target " +
                      (c.target_left ? "left" : "absent") + "; stray 0\n",
                  r.out);
    }
}

TEST(SelfUpgradeFetch, NetworkSourceServesTheExecutableFromItsBinaryDirectory) {
    // The server is started before the fork, and its list of requests is read in the parent
    // afterwards. The child separates only its mounts, so it still reaches the server through the
    // network.
    sources_test::TestServer server;
    server.put("dist/bin-dir/remote-qi", stand_in("3.20.0\n"));
    const std::string md5 = get_file_md5(server.root + "/dist/bin-dir/remote-qi");
    server.put("dist/bin-dir/remote-qi.md5sum", md5 + "  remote-qi\n");
    ChildResult r = run_child([&server, &md5] {
        // The checksum is not set here and is empty after fresh_cache, so the fetch has to ask the
        // server for the checksum file. The binary directory is taken relative to the directory of
        // products.inf3, which gives files/dist/bin-dir/remote-qi.
        SelfUpgrade::required_version = "3.20.0";
        SelfUpgrade::binary_directory = "bin-dir";
        SelfUpgrade::binary_name = "remote-qi";
        SelfUpgrade::get_new_version(SourceUrl(server.url("files/dist/products.inf3")));
        const std::string target = CACHE + SelfUpgrade::get_platform_name() + "_3.20.0";
        std::printf("target %s %s; checksum file %s; leftovers %d\n", mode_of(target).c_str(),
                    get_file_md5(target) == md5 ? "verified" : "differs",
                    read_file(target + ".md5sum") == md5 ? "bare" : "wrong",
                    static_cast<int>(std::distance(fs::directory_iterator(CACHE), fs::directory_iterator())) - 2);
    });
    SKIP_WITHOUT_NAMESPACES(r);
    EXPECT_EQ(0, r.code) << r.out << r.err;
    EXPECT_EQ("target 500 verified; checksum file bare; leftovers 0\n", r.out);
    std::vector<std::string> paths;
    for (const std::string& line : server.requests())
        if (line.find("/files/dist/") != std::string::npos) paths.push_back(line);
    // Exactly two requests are expected, the checksum before the executable. The blank at the end
    // of the second pattern keeps it from matching the name with ".md5sum".
    ASSERT_EQ(2u, paths.size());
    EXPECT_NE(std::string::npos, paths[0].find("GET /files/dist/bin-dir/remote-qi.md5sum ")) << paths[0];
    EXPECT_NE(std::string::npos, paths[1].find("GET /files/dist/bin-dir/remote-qi ")) << paths[1];
}

// ---------------------------------------------------------------------------------------------
// Arguments of an interactive restart

std::shared_ptr<Release> release_of(const std::string& product_id, const std::string& id, bool selected) {
    // Each release gets a product object of its own, even if the ids are equal. The selectors
    // therefore have to group by the id and not by the object.
    auto product = std::make_shared<Product>();
    product->id = product_id;
    auto release = std::make_shared<Release>();
    release->product = product;
    release->id = id;
    release->selected = selected;
    return release;
}

std::vector<std::string> texts_of(char** argv) {
    std::vector<std::string> texts;
    // The loop stops at the null entry alone, so the list must have one.
    for (; *argv != nullptr; ++argv) texts.emplace_back(*argv);
    return texts;
}

// saved_argv points into the start member, so TearDown clears it before the fixture is destroyed.
class SelfUpgradeArguments : public ::testing::Test {
protected:
    void SetUp() override {
        saved_argc = start.count();
        saved_argv = start.get();
    }
    void TearDown() override {
        saved_argc = 0;
        saved_argv = nullptr;
    }

    // The arguments that every restart starts with: the start arguments, source and target.
    std::vector<std::string> head() const {
        return {"/usr/sbin/setwright",          "--web-interface", "--source",
                "http://src/dir/products.inf3", "--target",        "/var/tmp/target"};
    }
    std::vector<std::string> tail(const char* mode) const {
        return {"--disable-browser", "--set-user-interaction-mode", mode};
    }
    // An empty inventory pointer is passed on as null and gives no selectors. The texts are copied
    // out at once, because the next call replaces the list.
    std::vector<std::string> arguments(const char* mode, const Downloader::Proxy& proxy,
                                       const checked_autoclean_pointer<BuildManager>& inventory) {
        char** argv = SelfUpgrade::get_arguments_with_state(mode, SourceUrl("http://src/dir/products.inf3"),
                                                            "/var/tmp/target", proxy, inventory.get());
        return texts_of(argv);
    }

    Argv start{{"/usr/sbin/setwright", "--web-interface"}};
};

TEST_F(SelfUpgradeArguments, ProxyOptionsFollowTheProxySettings) {
    // Each setting depends on the one before it. Without a host the port, the user and the
    // password are dropped, and without a user the password is. The password "p w" has to stay a
    // single argument.
    struct Case {
        const char* name;
        Downloader::Proxy proxy;
        std::vector<std::string> options;
    } cases[] = {
        {"no proxy", {"", 3128, "user", "pw"}, {}},
        {"host without user", {"proxy.lan", 8080, "", "pw"}, {"--proxy-host", "proxy.lan", "--proxy-port", "8080"}},
        {"host and user",
         {"proxy.lan", 3128, "me", "p w"},
         {"--proxy-host", "proxy.lan", "--proxy-port", "3128", "--proxy-user", "me", "--proxy-password", "p w"}},
    };
    checked_autoclean_pointer<BuildManager> none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected = head();
        expected.insert(expected.end(), c.options.begin(), c.options.end());
        for (const std::string& t : tail("textUI")) expected.push_back(t);
        EXPECT_EQ(expected, arguments("textUI", c.proxy, none));
    }
}

TEST_F(SelfUpgradeArguments, SelectedReleasesBecomeSelectorsInInventoryOrder) {
    // A product option is written when the id differs from that of the selected release before it,
    // and the comparison starts with "velmo". So velmo, velmo, webmolder needs one product option,
    // while webmolder, velmo, velmo needs two. Releases that are not selected do not count as the
    // one before: after the skipped velmo and addon entries, a2 still needs its option.
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<Release>> releases;
        std::vector<std::string> selectors;
    } cases[] = {
        {"the default product first needs no product option",
         {release_of("velmo", "v1", true), release_of("velmo", "v2", true), release_of("webmolder", "w1", true)},
         {"--select-release-id", "v1", "--select-release-id", "v2", "--select-product-id", "webmolder",
          "--select-release-id", "w1"}},
        {"the default product after another is named",
         {release_of("webmolder", "w1", true), release_of("velmo", "v1", true), release_of("velmo", "v2", true)},
         {"--select-product-id", "webmolder", "--select-release-id", "w1", "--select-product-id", "velmo",
          "--select-release-id", "v1", "--select-release-id", "v2"}},
        {"unselected releases are skipped",
         {release_of("velmo", "v1", false), release_of("addon", "a1", false), release_of("addon", "a2", true),
          release_of("velmo", "v2", true)},
         {"--select-product-id", "addon", "--select-release-id", "a2", "--select-product-id", "velmo",
          "--select-release-id", "v2"}},
        {"a product repeated later is named again",
         {release_of("a", "a1", true), release_of("b", "b1", true), release_of("a", "a2", true)},
         {"--select-product-id", "a", "--select-release-id", "a1", "--select-product-id", "b", "--select-release-id",
          "b1", "--select-product-id", "a", "--select-release-id", "a2"}},
        {"nothing selected", {release_of("velmo", "v1", false)}, {}},
        {"empty inventory", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checked_autoclean_pointer<BuildManager> inventory(new BuildManager());
        inventory->releases = c.releases;
        std::vector<std::string> expected = head();
        expected.insert(expected.end(), c.selectors.begin(), c.selectors.end());
        for (const std::string& t : tail("webUI")) expected.push_back(t);
        EXPECT_EQ(expected, arguments("webUI", Downloader::Proxy{}, inventory));
    }
}

TEST_F(SelfUpgradeArguments, EachCallReplacesTheListAndEndsItWithANullEntry) {
    checked_autoclean_pointer<BuildManager> inventory(new BuildManager());
    inventory->releases = {release_of("webmolder", "w1", true)};
    char** first = SelfUpgrade::get_arguments_with_state("webUI", SourceUrl("http://src/dir/products.inf3"),
                                                         "/var/tmp/target", Downloader::Proxy{}, inventory.get());
    // The four extra entries are the product option and the release option, each with its value.
    // The first list has to be read here, before the second call replaces it.
    ASSERT_EQ(head().size() + 4 + tail("webUI").size(), texts_of(first).size());

    checked_autoclean_pointer<BuildManager> none;
    std::vector<std::string> expected = head();
    for (const std::string& t : tail("textUI")) expected.push_back(t);
    char** second = SelfUpgrade::get_arguments_with_state("textUI", SourceUrl("http://src/dir/products.inf3"),
                                                          "/var/tmp/target", Downloader::Proxy{}, none.get());
    EXPECT_EQ(expected, texts_of(second));
    // The entry right after the last text must be null. The list is shorter than the first one, so
    // nothing of that may remain behind it.
    EXPECT_EQ(nullptr, second[expected.size()]);
    // The texts are copies: the start arguments may change afterwards.
    start.texts[1][2] = 'X';
    EXPECT_EQ("--web-interface", std::string(second[1]));
}

TEST_F(SelfUpgradeArguments, EmptyProductIdAfterAnotherProductIsAnInternalError) {
    checked_autoclean_pointer<BuildManager> inventory(new BuildManager());
    // The empty id comes second, so it differs from the product before it and would need a product
    // option without a value. This is reported as an error of class 3 instead of being written
    // into the arguments.
    inventory->releases = {release_of("webmolder", "w1", true), release_of("", "x1", true)};
    try {
        arguments("webUI", Downloader::Proxy{}, inventory);
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(3, e.e_class);
        EXPECT_NE(std::string::npos, e.getText().find("SelfUpgrade, line 238.")) << e.getText();
    }
}

}  // namespace

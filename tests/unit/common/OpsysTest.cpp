/*
 * Tests host detection, system matching and printing of Opsys. The detection tests describe a
 * made-up host in a HostFiles value, which detect() builds from files inside a sandbox child. The
 * child sends its findings back as one text, and detect() splits that into a Detected for the
 * expectations. These tests first ask namespaces_available() or look at the sandbox result, and
 * skip when there is none. The matching, family, printing and handle tests need no sandbox,
 * because they work on Opsys values built in place or on the real host. The overrides and the log
 * are global state, so tests that touch them in the parent process put them back or reset them.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "common/NamespaceSandbox.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"

namespace {

// What the detection can see of a host: its release files, the container markers and the overrides.
struct HostFiles {
    // Chooses what /dev/hdv1 is in the built host: missing, an empty file, a file with content or
    // a character device. The cases below expect an environment from the empty regular file alone.
    enum Partner { NO_MARKER, EMPTY_MARKER, NON_EMPTY_MARKER, DEVICE_MARKER };

    // Names are appended to "/etc/" and written in list order. A repeated name truncates the
    // earlier file, so the last content stays.
    std::vector<std::pair<std::string, std::string>> etc;  // file name under /etc, content
    std::vector<std::string> etcDirs;                      // directories under /etc
    // kxDir and kxFile create the same path, /proc/kx, as a directory or as a file. Set at most
    // one of them: with both, opening the directory for writing fails and the sandbox run is given
    // up.
    bool kxDir = false;
    bool kxFile = false;
    // The default has no envID line, so a host that sets nothing here does not look like a
    // container.
    std::string procStatus = "Name:\tsetwright\nPid:\t42\n";
    Partner partner = NO_MARKER;
    // build_host() does not apply these. detect() copies them to the global osOverrides, so a test
    // that calls build_host() directly runs without them.
    OsOverrides overrides;
};

// An ofstream that could not be opened is already in a failed state, so the one check after the
// write catches a missing directory as well as a failed write.
void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) sandbox::fail("write " + path);
}

// The new tmpfs covers whatever the path held before, so nothing of the real machine's directory
// shows through. The path itself must already exist as a mount point.
void mount_empty(const char* path) {
    if (::mount("tmpfs", path, "tmpfs", 0, "size=1m") != 0) sandbox::fail(std::string("tmpfs on ") + path);
}

// Puts the host's files in place (fresh /etc, /proc and /dev of this namespace only).
void build_host(const HostFiles& host) {
    // The directories come before the files, so a directory and a file of the same name would make
    // write_file() fail rather than silently replace one with the other.
    mount_empty("/etc");
    for (const auto& dir : host.etcDirs) ::mkdir(("/etc/" + dir).c_str(), 0755);
    for (const auto& [name, content] : host.etc) write_file("/etc/" + name, content);

    // With the real /proc covered, /proc/self is an ordinary directory here and its status file
    // holds exactly the text the test chose. Code that needs other /proc entries would not find
    // them after this point.
    mount_empty("/proc");
    ::mkdir("/proc/self", 0755);
    write_file("/proc/self/status", host.procStatus);
    if (host.kxDir) ::mkdir("/proc/kx", 0755);
    if (host.kxFile) write_file("/proc/kx", "");

    mount_empty("/dev");
    switch (host.partner) {
        case HostFiles::NO_MARKER:
            break;
        case HostFiles::EMPTY_MARKER:
            write_file("/dev/hdv1", "");
            break;
        case HostFiles::NON_EMPTY_MARKER:
            write_file("/dev/hdv1", "x");
            break;
        case HostFiles::DEVICE_MARKER:
            if (::mknod("/dev/hdv1", S_IFCHR | 0600, makedev(1, 3)) != 0) sandbox::fail("mknod");
            break;
    }
}

// Joins the five values in the order in which detect() reads them back. A '|' inside one of the
// first four values, or a newline in any of them, would shift what the parser sees, so test values
// must avoid both.
std::string fields(const Opsys::opsys_rep& r) {
    return r.name + "|" + r.vendor + "|" + r.version + "|" + r.arch + "|" + r.environment;
}

// The strings are all empty when detect() fails, so the comparisons in a test may then fail too,
// after the failure that names the real cause.
struct Detected {
    std::string name, vendor, version, arch, environment, log;
};

// Detects a host made of the given files in a child process; skips when namespaces are not
// available (not root).
Detected detect(const HostFiles& host) {
    // The result is a single string, so the fields and the log have to travel together: five
    // fields on the first line, then the pending log text. For a Debian 8.9 host the first line
    // would look like "Linux|Debian|8.9|x86_64|", with nothing after the last bar because the
    // environment is empty.
    auto result = sandbox::run([&host] {
        Log::resetForTests();
        Log::consoleLevel = -1;
        build_host(host);
        // Must be set before the detection object is constructed on the next line, since the
        // overrides take part in the detection itself, for example in the container test.
        osOverrides = host.overrides;
        Opsys::opsys_detect detected;
        return fields(detected) + "\n" + Log::pending.str();
    });
    // Tests call namespaces_available() before they come here, so a missing result at this point
    // is counted as a failure and not as a skip.
    if (!result) {
        ADD_FAILURE() << "namespaces are not available";
        return {};
    }
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test. A failure inside the child arrives as such text and must not be parsed as
    // fields.
    if (result->rfind("EXCEPTION: ", 0) == 0) {
        ADD_FAILURE() << *result;
        return {};
    }
    Detected d;
    std::istringstream in(*result);
    std::getline(in, d.name, '|');
    std::getline(in, d.vendor, '|');
    std::getline(in, d.version, '|');
    std::getline(in, d.arch, '|');
    // The environment is the last field and ends at the newline, not at a bar. What follows that
    // newline is the log, which may span several lines and is therefore taken whole.
    std::getline(in, d.environment);
    d.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return d;
}

// The static is initialised on the first call, so the trial sandbox runs once per test process and
// later calls reuse the answer.
bool namespaces_available() {
    static const bool available = sandbox::run([] { return std::string("ok"); }).has_value();
    return available;
}

// Gives the expected values from the running kernel, so the tests do not depend on one machine
// type. The struct is zeroed first, so a failed uname() yields an empty string instead of garbage.
std::string uname_field(bool machine) {
    struct utsname u {};
    ::uname(&u);
    return machine ? u.machine : u.sysname;
}

// Shared sample line. Detection is expected to take vendor "CentOS" and version "7.4.1708" from
// it, leaving out the "(Core)" part.
const char* const centos7 = "CentOS Linux release 7.4.1708 (Core)\n";

// ---------------------------------------------------------------------------------------------
// Distribution

struct DistributionCase {
    // Describes the case for the reader. The test names use the index instead, because these
    // sentences contain characters that are not allowed in test names.
    const char* what;
    std::vector<std::pair<std::string, std::string>> etc;
    std::string vendor;
    std::string version;
};

class OpsysDistributionTest : public ::testing::TestWithParam<DistributionCase> {};

TEST_P(OpsysDistributionTest, VendorAndVersionComeFromTheReleaseFiles) {
    if (!namespaces_available()) GTEST_SKIP() << "needs root for namespaces";
    HostFiles host;
    host.etc = GetParam().etc;
    Detected d = detect(host);
    EXPECT_EQ(d.vendor, GetParam().vendor);
    EXPECT_EQ(d.version, GetParam().version);
}

// The cases fix both the reading order and the parsing. In the '=' case, "DISTRIB_ID=Mint=Other"
// has the key "DISTRIB_ID=Mint", so it does not replace the vendor, while the second
// DISTRIB_RELEASE turns 14.04 into 16.04. With only DISTRIB_RELEASE=9 given, the vendor is still
// missing, so debian_version is read too: it supplies "Debian", and "stretch/sid" has no digits,
// so 9 stays. Red Hat versions carry a prefix, "el7.4" or "es4". Test names are positions, so
// inserting a case renames those after it.
INSTANTIATE_TEST_SUITE_P(
    ReleaseFiles, OpsysDistributionTest,
    ::testing::Values(
        DistributionCase{"lsb-release alone decides when it names vendor and version; release files are not read",
                         {{"lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=16.04\nDISTRIB_CODENAME=xenial\n"},
                          {"debian_version", "stretch/sid\n"}},
                         "Ubuntu",
                         "16.04"},
        DistributionCase{"lsb-release without a release falls through to debian_version",
                         {{"lsb-release", "DISTRIB_ID=Debian\n"}, {"debian_version", "8.9\n"}},
                         "Debian",
                         "8.9"},
        DistributionCase{
            "the key runs to the last '=', values keep their quotes, later lines win",
            {{"lsb-release",
              "DISTRIB_ID=\"Ubuntu\"\nDISTRIB_RELEASE=14.04\nDISTRIB_RELEASE=16.04\nDISTRIB_ID=Mint=Other\n"}},
            "\"Ubuntu\"",
            "16.04"},
        DistributionCase{"lines without a value are ignored",
                         {{"lsb-release", "DISTRIB_ID=\nDISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=\nDISTRIB_RELEASE=18.04\n"}},
                         "Ubuntu",
                         "18.04"},
        DistributionCase{"debian_version", {{"debian_version", "8.9\n"}}, "Debian", "8.9"},
        DistributionCase{
            "only the first line of the release file counts", {{"debian_version", "jessie\n8.9\n"}}, "Debian", ""},
        DistributionCase{"a codename without digits leaves the version lsb-release gave",
                         {{"lsb-release", "DISTRIB_RELEASE=9\n"}, {"debian_version", "stretch/sid\n"}},
                         "Debian",
                         "9"},
        DistributionCase{"CentOS from redhat-release", {{"redhat-release", centos7}}, "CentOS", "7.4.1708"},
        DistributionCase{"Red Hat Enterprise Linux",
                         {{"redhat-release", "Red Hat Enterprise Linux Server release 7.4 (Maipo)\n"}},
                         "RedHat",
                         "el7.4"},
        DistributionCase{"Red Hat Enterprise Linux ES",
                         {{"redhat-release", "Red Hat Enterprise Linux ES release 4 (Nahant)\n"}},
                         "RedHat",
                         "el4"},
        DistributionCase{
            "Enterprise Server", {{"redhat-release", "Red Hat Enterprise Server release 4\n"}}, "RedHat", "es4"},
        DistributionCase{"CloudLinux from redhat-release",
                         {{"redhat-release", "CloudLinux Server release 6.9 (Oleg Makarov)\n"}},
                         "CloudLinux",
                         "6.9"},
        DistributionCase{
            "Calderine is KXLinux", {{"redhat-release", "Calderine Linux release 3.1\n"}}, "KXLinux", "3.1"},
        DistributionCase{
            "CloudLinux-release is read before redhat-release",
            {{"CloudLinux-release", "CloudLinux release 7.4 (Georgy Grechko)\n"}, {"redhat-release", centos7}},
            "CloudLinux",
            "7.4"},
        DistributionCase{"debian_version is read before the RedHat files",
                         {{"debian_version", "9.4\n"}, {"redhat-release", centos7}},
                         "Debian",
                         "9.4"},
        DistributionCase{"no release file at all", {}, "", ""}),
    [](const ::testing::TestParamInfo<DistributionCase>& info) { return "case" + std::to_string(info.index); });

// A directory can be found under the expected name but yields no lines. Vendor and version are
// then still unset, and detection has to go on to redhat-release instead of stopping.
TEST(OpsysDetectionTest, LsbReleaseDirectoryCountsAsPresentButGivesNothing) {
    if (!namespaces_available()) GTEST_SKIP() << "needs root for namespaces";
    HostFiles host;
    host.etcDirs = {"lsb-release"};
    host.etc = {{"redhat-release", centos7}};
    Detected d = detect(host);
    EXPECT_EQ(d.vendor, "CentOS");
    EXPECT_EQ(d.version, "7.4.1708");
}

// Calls the sandbox directly because the link must be added after build_host() has mounted the new
// /etc, and because the exception has to be caught inside the child to be told apart from other
// failures.
TEST(OpsysDetectionTest, StatusFailureOtherThanAbsencePropagates) {
    auto result = sandbox::run([] {
        build_host(HostFiles{});
        // A symbolic link to itself: the status query fails with a loop, not with absence.
        if (::symlink("/etc/lsb-release", "/etc/lsb-release") != 0) sandbox::fail("symlink");
        try {
            Opsys::opsys_detect detected;
        } catch (const std::filesystem::filesystem_error&) {
            return std::string("raised");
        }
        return std::string("not raised");
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    EXPECT_EQ(*result, "raised");
}

// A host without any release files is enough, since name and arch do not depend on them. The last
// check matters because two empty strings would also compare equal if uname() failed on both
// sides.
TEST(OpsysDetectionTest, NameAndArchComeFromUname) {
    if (!namespaces_available()) GTEST_SKIP() << "needs root for namespaces";
    Detected d = detect(HostFiles{});
    EXPECT_EQ(d.name, uname_field(false));
    EXPECT_EQ(d.arch, uname_field(true));
    EXPECT_FALSE(d.name.empty());
}

// ---------------------------------------------------------------------------------------------
// Environment

struct EnvironmentCase {
    const char* what;
    bool kxDir;
    bool kxFile;
    std::string procStatus;
    // Independent of the two container flags, so a case can combine a container and a partner
    // marker to test which one wins.
    HostFiles::Partner partner;
    std::string release;  // first line of redhat-release
    std::string environment;
};

class OpsysEnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(OpsysEnvironmentTest, EnvironmentComesFromTheContainerMarkers) {
    if (!namespaces_available()) GTEST_SKIP() << "needs root for namespaces";
    const EnvironmentCase& c = GetParam();
    HostFiles host;
    host.kxDir = c.kxDir;
    host.kxFile = c.kxFile;
    host.procStatus = c.procStatus;
    host.partner = c.partner;
    host.etc = {{"redhat-release", c.release}};
    EXPECT_EQ(detect(host).environment, c.environment) << c.what;
}

// The envID of 101 is what makes this a container. The lines around it show that the id is found
// wherever it stands in the file.
const char* const inContainer = "Name:\tx\nenvID:\t101\nVPid:\t1\n";

// A container needs both the /proc/kx directory and a positive envID. "envID:\t0" gives nothing,
// and a later "envID:\t5" does not change that, since the first matching line decides. The long id
// is 12 behind many zeros, so its length must not matter. "envID:\t5 x" is no match because of the
// trailing text. The partner cases keep the container status but drop the directory, so the result
// "havik" can come from the marker alone. CloudLinux stays without an environment even when both
// container signs are present.
INSTANTIATE_TEST_SUITE_P(
    Markers, OpsysEnvironmentTest,
    ::testing::Values(
        EnvironmentCase{"container directory and a positive id", true, false, inContainer, HostFiles::NO_MARKER,
                        centos7, "kx"},
        EnvironmentCase{"blanks after the colon", true, false, "envID:   7\n", HostFiles::NO_MARKER, centos7, "kx"},
        EnvironmentCase{"a long id", true, false, "envID:\t000000000000000000000000000012\n", HostFiles::NO_MARKER,
                        centos7, "kx"},
        EnvironmentCase{"id 0 is the host itself", true, false, "envID:\t0\n", HostFiles::NO_MARKER, centos7, ""},
        EnvironmentCase{"the first matching line decides", true, false, "envID:\t0\nenvID:\t5\n", HostFiles::NO_MARKER,
                        centos7, ""},
        EnvironmentCase{"a line with more after the id does not count", true, false, "envID:\t5 x\n",
                        HostFiles::NO_MARKER, centos7, ""},
        EnvironmentCase{"no id line", true, false, "Name:\tx\n", HostFiles::NO_MARKER, centos7, ""},
        EnvironmentCase{"no container directory", false, false, inContainer, HostFiles::NO_MARKER, centos7, ""},
        EnvironmentCase{"a file in place of the container directory", false, true, inContainer, HostFiles::NO_MARKER,
                        centos7, ""},
        EnvironmentCase{"CloudLinux is never a container", true, false, inContainer, HostFiles::NO_MARKER,
                        "CloudLinux Server release 7.4\n", ""},
        EnvironmentCase{"an empty partner marker", false, false, inContainer, HostFiles::EMPTY_MARKER, centos7,
                        "havik"},
        EnvironmentCase{"a partner marker with content", false, false, inContainer, HostFiles::NON_EMPTY_MARKER,
                        centos7, ""},
        EnvironmentCase{"a device node as partner marker", false, false, inContainer, HostFiles::DEVICE_MARKER, centos7,
                        ""},
        EnvironmentCase{"the container wins over the partner marker", true, false, inContainer, HostFiles::EMPTY_MARKER,
                        centos7, "kx"}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& info) { return "case" + std::to_string(info.index); });

// ---------------------------------------------------------------------------------------------
// Overrides and the log line

TEST(OpsysDetectionTest, NonEmptyOverridesReplaceEveryDetectedField) {
    if (!namespaces_available()) GTEST_SKIP() << "needs root for namespaces";
    HostFiles host;
    host.etc = {{"redhat-release", centos7}};
    // The values are given in the order name, vendor, version, arch, environment. None of them can
    // come from the built host, so a field that ignored its override would show up.
    host.overrides = {"Plan9", "Ubuntu", "20.04", "i386", "havik"};
    Detected d = detect(host);
    EXPECT_EQ(d.name, "Plan9");
    EXPECT_EQ(d.vendor, "Ubuntu");
    EXPECT_EQ(d.version, "20.04");
    EXPECT_EQ(d.arch, "i386");
    EXPECT_EQ(d.environment, "havik");

    // An empty override means "keep what was detected". The release file is still read, so the
    // vendor is the overridden Ubuntu while the version remains 7.4.1708 from the CentOS line.
    host.overrides = {"", "Ubuntu", "", "", ""};
    d = detect(host);
    EXPECT_EQ(d.name, uname_field(false));
    EXPECT_EQ(d.vendor, "Ubuntu");
    EXPECT_EQ(d.version, "7.4.1708");
    EXPECT_EQ(d.arch, uname_field(true));
}

// The vendor override has to be applied before the container markers are judged. The first
// detection proves that these markers give "kx", so the empty environment of the second one is due
// to the vendor and not to a missing marker.
TEST(OpsysDetectionTest, VendorOverrideIsSeenByTheContainerTest) {
    if (!namespaces_available()) GTEST_SKIP() << "needs root for namespaces";
    HostFiles host;
    host.kxDir = true;
    host.procStatus = inContainer;
    host.etc = {{"redhat-release", centos7}};
    EXPECT_EQ(detect(host).environment, "kx");
    host.overrides.vendor = "CloudLinux";
    Detected d = detect(host);
    EXPECT_EQ(d.vendor, "CloudLinux");
    EXPECT_EQ(d.environment, "");
}

// "buster/sid" contains no digits, so the file supplies the vendor but no version, and the
// override fills the gap.
TEST(OpsysDetectionTest, VersionOverrideStandsInForAnUnreadableReleaseLine) {
    if (!namespaces_available()) GTEST_SKIP() << "needs root for namespaces";
    HostFiles host;
    host.etc = {{"debian_version", "buster/sid\n"}};
    host.overrides.version = "10";
    Detected d = detect(host);
    EXPECT_EQ(d.vendor, "Debian");
    EXPECT_EQ(d.version, "10");
}

TEST(OpsysDetectionTest, DetectionIsLoggedOnceAsInformation) {
    if (!namespaces_available()) GTEST_SKIP() << "needs root for namespaces";
    HostFiles host;
    host.etc = {{"debian_version", "8.9\n"}};
    // Arch and name are fixed here so that the expected log line is the same on machines of other
    // types. An empty environment is logged as "~empty".
    host.overrides.arch = "x86_64";
    host.overrides.name = "Linux";
    Detected d = detect(host);
    EXPECT_NE(d.log.find("Got OS name Linux, vendor Debian, version 8.9, arch x86_64, environment ~empty\n"),
              std::string::npos)
        << d.log;
    // Looks for a second copy starting one character after the first. If there were no first copy,
    // npos + 1 wraps to 0 and this check would pass, so it relies on the expectation above to
    // prove that the line is there.
    EXPECT_EQ(d.log.find("Got OS name", d.log.find("Got OS name") + 1), std::string::npos) << d.log;
}

// ---------------------------------------------------------------------------------------------
// The host handle

TEST(OpsysHostTest, EveryDefaultHandleSharesTheOneDetectedHost) {
    // A default-constructed Opsys stands for the host the test runs on. This one makes sure that
    // the host has been detected before the overrides are changed.
    Opsys first;
    const std::string vendor = first.vendor();
    // The overrides are global, so they are saved here and put back right after the second handle
    // is built. Otherwise later tests in this process would see them.
    OsOverrides saved = osOverrides;
    osOverrides.vendor = "SomethingElse";
    osOverrides.environment = "kx";
    Opsys second;
    osOverrides = saved;

    // Overrides set after the first detection change nothing.
    EXPECT_EQ(&first.vendor(), &second.vendor());
    EXPECT_EQ(second.vendor(), vendor);
    EXPECT_EQ(second.environment(), first.environment());
    // These two checks hold as long as no name or arch override was in force when this process
    // first detected its host.
    EXPECT_EQ(second.name(), uname_field(false));
    EXPECT_EQ(second.arch(), uname_field(true));
}

// ---------------------------------------------------------------------------------------------
// Matching

struct MatchCase {
    const char* what;
    // Both systems must be given in each case: a left-out Opsys would be default-constructed and
    // stand for the real host. matches() is called on self, and the result can change when the two
    // are swapped.
    Opsys self;
    Opsys other;
    // When true, an empty field on either side matches anything. Two non-empty fields must still
    // agree.
    bool wildcard;
    bool expected;
};

// Takes vendor and version first, because the cases vary these most, whereas the Opsys constructor
// starts with the name. Mind the order when changing a call from one to the other.
Opsys os(const std::string& vendor, const std::string& version, const std::string& arch = "x86_64",
         const std::string& name = "Linux", const std::string& environment = "") {
    return Opsys(name, vendor, version, arch, environment);
}

class OpsysMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(OpsysMatchTest, DescribedSystemMatchesOther) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(c.self.matches(c.other, c.wildcard), c.expected) << c.what;
}

// The version rule depends on the vendor of self. RedHat "el5" accepts "el5.11" but not "el6.1",
// Debian "8" accepts "8.9", Microsoft compares the part before the dash, "5.2", and Ubuntu "16.04"
// rejects "16.04.3". The architecture rule is one-way: an i386 build fits an i686 host, but an
// i686 build does not fit an i386 host, and x86_64 mixes with none of them. Swapping self and
// other in these cases would therefore test something else.
INSTANTIATE_TEST_SUITE_P(
    Builds, OpsysMatchTest,
    ::testing::Values(
        MatchCase{"equal systems", os("Debian", "8.9"), os("Debian", "8.9"), false, true},
        MatchCase{"RedHat within a major release", os("RedHat", "el5"), os("RedHat", "el5.11"), false, true},
        MatchCase{"RedHat across major releases", os("RedHat", "el5"), os("RedHat", "el6.1"), false, false},
        MatchCase{"CentOS within a major release", os("CentOS", "7"), os("CentOS", "7.4.1708"), false, true},
        MatchCase{"CloudLinux within a major release", os("CloudLinux", "7.4"), os("CloudLinux", "7.9"), false, true},
        MatchCase{"KXLinux within a major release", os("KXLinux", "3"), os("KXLinux", "3.1"), false, true},
        MatchCase{"Debian within a major release", os("Debian", "8"), os("Debian", "8.9"), false, true},
        MatchCase{"Debian across major releases", os("Debian", "8"), os("Debian", "9.1"), false, false},
        MatchCase{"Ubuntu needs the exact release", os("Ubuntu", "16.04"), os("Ubuntu", "16.04.3"), false, false},
        MatchCase{"Microsoft before the first dash", os("Microsoft", "5.2-sp1"), os("Microsoft", "5.2-sp2"), false,
                  true},
        MatchCase{"Microsoft with another version", os("Microsoft", "5.2-sp1"), os("Microsoft", "5.3-sp1"), false,
                  false},
        MatchCase{"another vendor", os("Debian", "8.9"), os("Ubuntu", "8.9"), false, false},
        MatchCase{"another kernel", os("Debian", "8.9"), os("Debian", "8.9", "x86_64", "FreeBSD"), false, false},
        MatchCase{"the vendor of the described system decides the version rule", os("Ubuntu", "8"), os("Debian", "8.9"),
                  true, false},
        MatchCase{"the environment is not compared", os("Debian", "8.9", "x86_64", "Linux", "kx"),
                  os("Debian", "8.9", "x86_64", "Linux", "havik"), false, true},
        MatchCase{"an i386 build on an i686 host", os("Debian", "8", "i386"), os("Debian", "8.9", "i686"), false, true},
        MatchCase{"an i686 build on an i386 host", os("Debian", "8", "i686"), os("Debian", "8.9", "i386"), false,
                  false},
        MatchCase{"an i486 build on an i586 host", os("Debian", "8", "i486"), os("Debian", "8", "i586"), false, true},
        MatchCase{"an i586 build on an i586 host", os("Debian", "8", "i586"), os("Debian", "8", "i686"), false, true},
        MatchCase{"an i686 build on an i586 host", os("Debian", "8", "i686"), os("Debian", "8", "i586"), false, false},
        MatchCase{"an i386 build on an x86_64 host", os("Debian", "8", "i386"), os("Debian", "8", "x86_64"), false,
                  false},
        MatchCase{"an x86_64 build on an i686 host", os("Debian", "8", "x86_64"), os("Debian", "8", "i686"), false,
                  false},
        MatchCase{"empty fields need the wildcard", Opsys("", "", "8", "", ""), os("Debian", "8.9"), false, false},
        MatchCase{"with the wildcard a version alone matches the host", os("Debian", "8.9"), Opsys("", "", "8", "", ""),
                  true, true},
        MatchCase{"with the wildcard an empty field on this side matches", Opsys("", "", "", "", ""),
                  os("Ubuntu", "16.04"), true, true},
        MatchCase{"the wildcard does not loosen non-empty fields", Opsys("", "Ubuntu", "", "", ""), os("Debian", "8.9"),
                  true, false}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return "case" + std::to_string(info.index); });

// Vendor names are compared exactly. Lower-case "debian" belongs to neither family, and neither
// does "Ubuntu" with its quotes, a form that detection can return because lsb-release values keep
// them.
TEST(OpsysFamilyTest, VendorChoosesThePackageFamily) {
    const std::vector<std::tuple<std::string, bool, bool>> cases = {
        {"Debian", true, false},     {"Ubuntu", true, false},      {"CentOS", false, true},
        {"RedHat", false, true},     {"CloudLinux", false, true},  {"KXLinux", false, true},
        {"debian", false, false},    {"\"Ubuntu\"", false, false}, {"", false, false},
        {"Microsoft", false, false},
    };
    for (const auto& [vendor, debian, redhat] : cases) {
        Opsys o = os(vendor, "1");
        EXPECT_EQ(o.isDebianLike(), debian) << vendor;
        EXPECT_EQ(o.isRedHatLike(), redhat) << vendor;
    }
}

// ---------------------------------------------------------------------------------------------
// Printing

TEST(OpsysPrintTest, PrintShowsVendorNameVersionArchAndAnEnvironment) {
    // The "under" part appears only with a non-empty environment. The other four fields keep their
    // quotes even when empty, so their positions stay readable.
    const std::vector<std::pair<Opsys, std::string>> cases = {
        {os("CentOS", "7.4.1708", "x86_64", "Linux", "kx"), "'CentOS' 'Linux' '7.4.1708' 'x86_64' under kx"},
        {os("Debian", "8.9", "i686"), "'Debian' 'Linux' '8.9' 'i686'"},
        {Opsys("", "", "", "", ""), "'' '' '' ''"},
    };
    for (const auto& [opsys, expected] : cases) {
        // This variable hides the os() helper inside the loop, which is why the cases are built
        // before it.
        std::ostringstream os;
        os << opsys;
        EXPECT_EQ(os.str(), expected);
    }
}

TEST(OpsysPrintTest, LogLineShowsTheDescription) {
    Log::resetForTests();
    Log::consoleLevel = -1;
    // The temporary line ends with this statement, so the complete text with its newline is
    // expected in the pending log by the next one.
    Log::Line(2) << "host " << os("Ubuntu", "16.04");
    EXPECT_NE(Log::pending.str().find("host 'Ubuntu' 'Linux' '16.04' 'x86_64'\n"), std::string::npos)
        << Log::pending.str();
    Log::resetForTests();
}

TEST(OpsysHandleTest, CopiesShareTheDescription) {
    Opsys original = os("Debian", "8.9");
    Opsys copy = original;
    // Comparing addresses and not texts proves that both handles refer to one description. Equal
    // strings alone would also pass with separate copies.
    EXPECT_EQ(&original.version(), &copy.version());
    EXPECT_EQ(copy.vendor(), "Debian");
}

}  // namespace

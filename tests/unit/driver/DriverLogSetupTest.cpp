// Where the log file goes: the log directory, the compatibility link in /tmp, and the move of a
// log that an older version left in /tmp, without trusting what other users put there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/regex.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "driver/LogSetup.h"

namespace {

namespace fs = std::filesystem;

// Follows symbolic links, so reading a link gives its target's text. A missing file reads as
// empty.
std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the next step looks at it.
void write_file(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Both directories lie beneath one fresh temporary root, so the real log directory and the real
// /tmp names are never involved.
class LogSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/log-setup-test-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        root = pattern;
        logDir = root / "var/log/velmo/install";
        compatDir = root / "tmp";
        fs::create_directories(compatDir);
        Log::resetForTests();
        Log::consoleLevel = -1;
    }
    void TearDown() override {
        Log::resetForTests();
        fs::remove_all(root);
    }

    // One run's set-up with a line logged before and after, then the log closed as at exit.
    void run(const std::string& line, bool truncate = false, bool separate = false, std::time_t at = start) {
        // Logged while no file is open, so the line has to be kept back and written once the
        // set-up opens the log.
        Log::Line(1) << "before " << line;
        setup_log_file_in(logDir.string(), compatDir.string(), at, truncate, separate);
        Log::Line(1) << "after " << line;
        // Closing the log lets the next call act as a new run; an open log would make the set-up
        // return without doing anything.
        Log::resetForTests();
        Log::consoleLevel = -1;
    }

    fs::path logPath() const { return logDir / "setwright3.log"; }
    fs::path compatPath() const { return compatDir / "setwright3.log"; }

    // Usable as the default argument of run above, because default arguments see the whole class.
    static constexpr std::time_t start = 1700000000;  // 2023-11-14 22:13:20 UTC
    fs::path root;
    fs::path logDir;
    fs::path compatDir;
};

TEST_F(LogSetupTest, FirstRunCreatesThePrivateDirectoryTheLogAndTheLink) {
    run("first");
    struct stat dir {};
    ASSERT_EQ(0, ::stat(logDir.c_str(), &dir));
    // The mask drops the file type and keeps the permission bits together with set-user-ID,
    // set-group-ID and sticky, so none of those may be set either.
    EXPECT_EQ(0700u, dir.st_mode & 07777);
    std::string log = read_file(logPath());
    EXPECT_NE(std::string::npos, log.find("before first")) << "lines logged before the set-up land in the file";
    EXPECT_NE(std::string::npos, log.find("after first"));
    // read_symlink throws on anything that isn't a link, so the test must not go on without one.
    ASSERT_TRUE(fs::is_symlink(compatPath()));
    EXPECT_EQ(logPath(), fs::read_symlink(compatPath()));
}

TEST_F(LogSetupTest, LaterRunsAppendUnlessTruncatedAndKeepTheLink) {
    run("one");
    run("two");
    std::string log = read_file(logPath());
    EXPECT_NE(std::string::npos, log.find("after one"));
    EXPECT_NE(std::string::npos, log.find("after two"));
    run("three", true);
    log = read_file(logPath());
    EXPECT_EQ(std::string::npos, log.find("after two"));
    EXPECT_NE(std::string::npos, log.find("after three"));
    EXPECT_EQ(logPath(), fs::read_symlink(compatPath()));
    // The link left by the first run points to the log itself. A single entry shows that later
    // runs didn't take it for an old log and move it in as a backup.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(logDir), fs::directory_iterator()));
}

TEST_F(LogSetupTest, ExistingDirectoryIsMadePrivate) {
    fs::create_directories(logDir);
    ::chmod(logDir.c_str(), 0755);
    run("x");
    struct stat dir {};
    ASSERT_EQ(0, ::stat(logDir.c_str(), &dir));
    EXPECT_EQ(0700u, dir.st_mode & 07777);
}

// The old text must come first, with the new run's lines appended, and the freed name in the
// compatibility directory becomes the link.
TEST_F(LogSetupTest, OldLogInTmpMovesIntoTheLogDirectory) {
    write_file(compatPath(), "old log line\n");
    ::chmod(compatPath().c_str(), 0600);
    run("new");
    std::string log = read_file(logPath());
    EXPECT_EQ(0u, log.find("old log line\n")) << log;
    EXPECT_NE(std::string::npos, log.find("after new"));
    EXPECT_TRUE(fs::is_symlink(compatPath()));
}

// The current log keeps its name and the old one is set aside. The time zone is fixed because the
// backup name holds the start time in local time: 1700000000 gives 2023-11-14_221320.
TEST_F(LogSetupTest, OldLogBesideAnExistingOneBecomesADatedBackup) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    fs::create_directories(logDir);
    write_file(logPath(), "current log\n");
    write_file(compatPath(), "old log line\n");
    run("new");
    EXPECT_EQ(0u, read_file(logPath()).find("current log\n"));
    int backups = 0;
    // regex_match compares the whole name, so the eight hexadecimal digits must be its end.
    const boost::regex name("setwright3\\.log\\.backup_2023-11-14_221320\\.[0-9a-f]{8}");
    for (const auto& entry : fs::directory_iterator(logDir)) {
        if (entry.path().filename() == "setwright3.log") continue;
        EXPECT_TRUE(boost::regex_match(entry.path().filename().string(), name)) << entry.path();
        EXPECT_EQ("old log line\n", read_file(entry.path()));
        ++backups;
    }
    EXPECT_EQ(1, backups);
    EXPECT_TRUE(fs::is_symlink(compatPath()));
}

TEST_F(LogSetupTest, FilesThatOthersPlantedInTmpAreNeitherCopiedNorRemoved) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& compat, const fs::path& elsewhere)> plant;
    } cases[] = {
        {"another user's file",
         [](const fs::path& compat, const fs::path&) {
             write_file(compat, "planted\n");
             // Giving a file away needs root. ASSERT_EQ returns from the lambda alone, so the
             // remaining rows still run after a failure.
             ASSERT_EQ(0, ::chown(compat.c_str(), 65534, 65534));
         }},
        {"a second name of another file",
         [](const fs::path& compat, const fs::path& elsewhere) {
             write_file(elsewhere, "planted\n");
             // The owner is the running user here, so ownership can't give it away; what differs
             // is the link count of two.
             fs::create_hard_link(elsewhere, compat);
         }},
        {"a link to another file",
         [](const fs::path& compat, const fs::path& elsewhere) {
             write_file(elsewhere, "planted\n");
             fs::create_symlink(elsewhere, compat);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(logDir);
        fs::remove(compatPath());
        const fs::path elsewhere = root / "secret";
        fs::remove(elsewhere);
        c.plant(compatPath(), elsewhere);
        // symlink_status looks at the name itself, where status would follow the link in the third
        // case.
        const fs::file_status before = fs::symlink_status(compatPath());
        run("mine");
        EXPECT_EQ(std::string::npos, read_file(logPath()).find("planted")) << "the planted text reached the log";
        EXPECT_EQ(before.type(), fs::symlink_status(compatPath()).type()) << "the planted name was replaced";
        // This settles the third case, where the type is a link before and after: a link replaced
        // by the log's own would read as log text.
        EXPECT_EQ("planted\n", read_file(compatPath()));
        EXPECT_EQ(1, std::distance(fs::directory_iterator(logDir), fs::directory_iterator()));
    }
}

// The dangling link keeps its name and target. Only the compatibility link fails, which is logged;
// the log itself must open all the same.
TEST_F(LogSetupTest, DanglingLinkInTmpIsReportedAndTheLogStillOpens) {
    fs::create_symlink(root / "nowhere", compatPath());
    run("x");
    std::string log = read_file(logPath());
    EXPECT_NE(std::string::npos,
              log.find("Unable to create compatibility symlink in /tmp for : " + logPath().string()));
    EXPECT_NE(std::string::npos, log.find("after x"));
    EXPECT_EQ(root / "nowhere", fs::read_symlink(compatPath()));
}

TEST_F(LogSetupTest, SeparateLogsAreNamedAfterTheStartMinute) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ("setwright3.log", log_file_name(start, false));
    EXPECT_EQ("setwright3_2023-11-14_2213.log", log_file_name(start, true));
    // The start is 22:13:20, so 39 seconds later is 22:13:59, still the same minute and the same
    // name. The second run below starts 60 seconds later and gets 2214.
    EXPECT_EQ("setwright3_2023-11-14_2213.log", log_file_name(start + 39, true));
    run("a", false, true, start);
    run("b", false, true, start + 60);
    EXPECT_TRUE(fs::exists(logDir / "setwright3_2023-11-14_2213.log"));
    EXPECT_TRUE(fs::exists(logDir / "setwright3_2023-11-14_2214.log"));
    EXPECT_EQ(logDir / "setwright3_2023-11-14_2214.log",
              fs::read_symlink(compatDir / "setwright3_2023-11-14_2214.log"));
}

TEST_F(LogSetupTest, UncreatableDirectoryIsAnErrorNamingIt) {
    // With a plain file at var, the directories beneath it can't be created, even by root.
    write_file(root / "var", "a file where a directory belongs");
    try {
        setup_log_file_in(logDir.string(), compatDir.string(), start, false, false);
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(2, e.e_class);
        EXPECT_EQ(3, e.e_supp);
        EXPECT_EQ("Unable to create directory: " + logDir.string() + "\n", e.getText());
    }
    // The error comes before a log is opened, so no file name may be left behind.
    EXPECT_EQ("", Log::getFileName());
}

// The missing directory proves that the set-up returns before its first step when a log is already
// open.
TEST_F(LogSetupTest, OpenLogIsLeftAsItIs) {
    const fs::path other = root / "other.log";
    Log::open(other.string(), false);
    setup_log_file_in(logDir.string(), compatDir.string(), start, false, false);
    EXPECT_EQ(other.string(), Log::getFileName());
    EXPECT_FALSE(fs::exists(logDir));
}

}  // namespace

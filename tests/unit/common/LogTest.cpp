#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/format.hpp>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Polling.h"
#include "SavedEnv.h"
#include "common/Log.h"
#include "common/RunState.h"
#include "common/SystemCmd.h"
#include "messages/Messages.h"

namespace {

const std::regex stampAtStart(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] )");

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// The file's text with the time stamp at the start of each line removed; fails on a line without one.
std::string withoutStamps(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(line, m, stampAtStart)) << "no time stamp: " << line;
        out += m.empty() ? line : line.substr(m.length(0));
        if (!in.eof()) out += "\n";
    }
    if (!text.empty() && text.back() == '\n' && (out.empty() || out.back() != '\n')) out += "\n";
    return out;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::resetForTests();
        char dirTemplate[] = "/tmp/logtest.XXXXXX";
        ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
        dir = dirTemplate;
    }
    void TearDown() override {
        // Later tests of this process expect English texts.
        if (localeChanged) Messages::setLocale("en_US");
        Log::resetForTests();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A fresh file in the private directory, made by mkstemp.
    std::string tempFile(const std::string& content = "") {
        std::string pattern = dir + "/log.XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        int fd = ::mkstemp(buf.data());
        EXPECT_GE(fd, 0);
        if (!content.empty()) {
            EXPECT_EQ(::write(fd, content.data(), content.size()), ssize_t(content.size()));
        }
        ::close(fd);
        return buf.data();
    }

    std::string openLog(bool truncate = true) {
        std::string path = tempFile();
        Log::open(path, truncate);
        return path;
    }

    // Progress lines are drawn only in text mode on a single-width locale.
    void enableProgressLines(const char* locale = "de_DE") {
        switchLocale(locale);
        Log::resetForTests();
        Log::textMode = true;
    }

    void switchLocale(const char* locale) {
        localeChanged = true;
        Messages::setLocale(locale);
    }

    std::string dir;
    SavedEnv savedLcAll{"LC_ALL"}, savedLang{"LANG"};
    bool localeChanged = false;
};

TEST_F(LogTest, EachDestinationTakesTheLevelsUpToItsThreshold) {
    struct Case {
        int level;
        bool console, file, collected, buffer;
    } cases[] = {
        {0, true, true, true, true},
        {1, false, true, true, false},
        {2, false, true, false, false},
        {3, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Log::resetForTests();
        std::string path = openLog();
        Log::ConsoleMessages console;
        testing::internal::CaptureStderr();
        Log::Line(c.level) << "msg";
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.console ? "msg\n" : "");
        EXPECT_EQ(withoutStamps(readFile(path)), c.file ? "msg\n" : "");
        EXPECT_EQ(Log::collected.str(), c.collected ? "msg\n" : "");
        EXPECT_EQ(console.getAll(), c.buffer ? "msg\n" : "");
    }
}

// A value that counts how often it is turned into text.
struct CountedValue {
    int* formatted;
};
std::ostream& operator<<(std::ostream& os, const CountedValue& v) {
    ++*v.formatted;
    return os << "value";
}

TEST_F(LogTest, LineThatReachesNoDestinationFormatsNothing) {
    struct Case {
        const char* raised;
        std::function<void()> raise;
        bool buffer;
        bool formatted;
    } cases[] = {
        {"none", [] {}, false, false},
        {"console", [] { Log::consoleLevel = 3; }, false, true},
        {"file", [] { Log::fileLevel = 3; }, false, true},
        {"collection", [] { Log::collectLevel = 3; }, false, true},
        {"message buffer", [] { Log::messageBufferLevel = 3; }, true, true},
        // The buffer's level counts only while a buffer exists.
        {"message buffer level without buffer", [] { Log::messageBufferLevel = 3; }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raised);
        Log::resetForTests();
        std::string path = openLog();
        std::unique_ptr<Log::ConsoleMessages> console;
        if (c.buffer) console = std::make_unique<Log::ConsoleMessages>();
        c.raise();
        int formatted = 0;
        testing::internal::CaptureStderr();
        Log::Line(3) << "a " << CountedValue{&formatted} << std::string("http://u:secret@host/") << true << 7;
        Log::Line(3, 0) << CountedValue{&formatted};
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Log::writes(3), c.formatted);
        EXPECT_EQ(formatted, c.formatted ? 2 : 0);
        if (!c.formatted) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(readFile(path), "");
            EXPECT_EQ(Log::collected.str(), "");
        }
    }
}

TEST_F(LogTest, HiddenProgressLineStillCountsForTheNextOne) {
    enableProgressLines();
    testing::internal::CaptureStderr();
    Log::Line(3, 2) << "0123456789";
    Log::Line(0, 2) << "abcdef";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "abcdef" + std::string(4, ' ') + std::string(10, '\b'));
}

TEST_F(LogTest, RaisedThresholdsLetMoreThrough) {
    std::string path = openLog();
    Log::consoleLevel = 3;
    Log::fileLevel = 3;
    testing::internal::CaptureStderr();
    Log::Line(3) << "debug";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "debug\n");
    EXPECT_EQ(withoutStamps(readFile(path)), "debug\n");
    EXPECT_EQ(Log::collected.str(), "");
}

TEST_F(LogTest, ConsoleLevelMinusOneSilencesStandardError) {
    std::string path = openLog();
    Log::consoleLevel = -1;
    testing::internal::CaptureStderr();
    Log::Line(0) << "hidden";
    Log::Line(0, 3) << "progress";
    Log::Line(0, 0).writeRaw("raw\n", 4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(withoutStamps(readFile(path)), "hidden\nprogress\nraw\n");
}

// A terminal echoes Ctrl-C as "^C" where the cursor stands: the console's next text begins a line
// of its own, once per signal. A console that is no terminal, and text that begins with its own line
// end, get no extra one.
TEST_F(LogTest, ConsoleTextAfterATerminationSignalBeginsALine) {
    openLog();
    const struct {
        const char* what;
        bool terminal;
        const char* text;
        const char* expected;
    } cases[] = {
        {"terminal", true, "next", "\nnext\nafter\n"},
        {"terminal, text with its own line end", true, "\nnext", "\nnext\nafter\n"},
        {"no terminal", false, "next", "next\nafter\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log::terminalMode = c.terminal;
        request_interruption(SIGINT);
        reset_interruption();
        testing::internal::CaptureStderr();
        Log::Line(0) << c.text;
        Log::Line(0) << "after";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    }
    // Without a new signal nothing is added.
    Log::terminalMode = true;
    testing::internal::CaptureStderr();
    Log::Line(0) << "plain";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "plain\n");
}

TEST_F(LogTest, InsertedValuesAreFormattedAsText) {
    int object = 0;
    std::vector<std::string> emptyList;
    struct Case {
        const char* name;
        std::function<void(Log::Line&)> insert;
        std::string text;
    } cases[] = {
        {"empty literal", [](Log::Line& l) { l << ""; }, "~empty"},
        {"empty string", [](Log::Line& l) { l << std::string(); }, "~empty"},
        {"null C string", [](Log::Line& l) { l << static_cast<const char*>(nullptr); }, "~empty"},
        {"null char pointer", [](Log::Line& l) { l << static_cast<char*>(nullptr); }, "~empty"},
        {"C string", [](Log::Line& l) { l << static_cast<const char*>("abc"); }, "abc"},
        {"bool", [](Log::Line& l) { l << true << " " << false; }, "true false"},
        {"integers", [](Log::Line& l) { l << -3 << "," << 7u << "," << 123456789012L; }, "-3,7,123456789012"},
        {"character", [](Log::Line& l) { l << 'x'; }, "x"},
        {"double", [](Log::Line& l) { l << 3.14159265 << " " << 1e20 << " " << 0.5; }, "3.14159 1e+20 0.5"},
        {"endl", [](Log::Line& l) { l << "a" << std::endl
                                      << "b"; }, "a\nb"},
        {"format", [](Log::Line& l) { l << (boost::format("%1% of %2%") % 3 % "x"); }, "3 of x"},
        {"list",
         [](Log::Line& l) {
             l << std::vector<std::string>{"a", "", "b"};
         },
         " 'a' '~empty' 'b'"},
        {"empty list", [&](Log::Line& l) { l << "<" << emptyList << ">"; }, "<>"},
        {"set",
         [](Log::Line& l) {
             l << std::set<std::string>{"b", "a"};
         },
         " 'a' 'b'"},
        {"null object pointer", [](Log::Line& l) { l << static_cast<int*>(nullptr); }, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::resetForTests();
        {
            Log::Line line(1);
            c.insert(line);
        }
        EXPECT_EQ(Log::collected.str(), c.text + "\n");
    }

    Log::resetForTests();
    Log::Line(1) << &object;
    std::ostringstream expected;
    expected << static_cast<const void*>(&object) << "\n";
    EXPECT_EQ(Log::collected.str(), expected.str());
    EXPECT_EQ(Log::collected.str().rfind("0x", 0), 0u);
}

TEST_F(LogTest, ListOfStringsOnAnOrdinaryStreamIsCommaSeparated) {
    EXPECT_EQ((boost::format("%1%") % std::vector<std::string>{"a", "b", "c"}).str(), "a, b, c");
    EXPECT_EQ((boost::format("[%1%]") % std::vector<std::string>{}).str(), "[]");
    EXPECT_EQ((boost::format("%1%") % std::vector<std::string>{"a", "", "b"}).str(), "a, , b");
}

TEST_F(LogTest, FileLinesStartWithTimeStampAndNestingMarks) {
    std::string path = openLog();
    Log::nesting = 2;
    Log::Line(2) << "nested";
    Log::Line(3) << "too detailed";
    Log::nesting = 0;
    Log::Line(2) << "flat";
    std::string text = readFile(path);
    std::istringstream in(text);
    std::string first, second, rest;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_TRUE(std::regex_match(first, std::regex(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] ##nested)")))
        << first;
    EXPECT_TRUE(std::regex_match(second, std::regex(R"(\[[^\]]*\] flat)"))) << second;
    EXPECT_FALSE(std::getline(in, rest));
    EXPECT_EQ(Log::collected.str(), "");
}

TEST_F(LogTest, TimeStampIsBracketedLocalTimeWithMicroseconds) {
    std::string stamp = Log::timestamp();
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] )"))) << stamp;
}

// The stamp lies between the clock read before and after it, both written as the date-time library
// writes them under the stamp's pattern; the fixed widths make the texts compare as the times do.
// Taken until the second has changed, so that a date and second kept from an earlier stamp shows.
TEST_F(LogTest, TimeStampFollowsTheClockAcrossAChangeOfSecond) {
    const auto stamp_of = [](const boost::posix_time::ptime& time) {
        std::ostringstream os;
        os.imbue(std::locale(os.getloc(), new boost::posix_time::time_facet("%Y-%m-%d %H:%M:%s")));
        os << time;
        return "[" + os.str() + "] ";
    };
    std::set<std::string> seconds;
    const bool changed = polling::wait_until(
        [&] {
            const std::string before = stamp_of(boost::posix_time::microsec_clock::local_time());
            const std::string stamp = Log::timestamp();
            const std::string after = stamp_of(boost::posix_time::microsec_clock::local_time());
            EXPECT_LE(before, stamp);
            EXPECT_LE(stamp, after);
            seconds.insert(stamp.substr(0, stamp.find('.')));
            return seconds.size() > 1 || HasFailure();
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(changed);
}

TEST_F(LogTest, LinesBeforeOpenLandAtTheStartOfTheFile) {
    for (bool truncate : {false, true}) {
        SCOPED_TRACE(truncate);
        Log::resetForTests();
        std::string path = tempFile("earlier run\n");
        Log::nesting = 1;
        Log::Line(2) << "before";
        Log::Line(3) << "debug before";
        EXPECT_EQ(Log::getFileName(), "");
        Log::open(path, truncate);
        EXPECT_EQ(Log::getFileName(), path);
        EXPECT_EQ(Log::pending.str(), "");
        Log::Line(2) << "after";
        std::string text = readFile(path);
        std::string prefix = truncate ? "" : "earlier run\n";
        ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
        // The pending line keeps its own time stamp and has no nesting marks; the later line has them.
        EXPECT_EQ(withoutStamps(text.substr(prefix.size())), "before\n#after\n");
    }
}

TEST_F(LogTest, LongPendingTextLandsWholeInTheFile) {
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string text = "line " + std::to_string(i) + " " + std::string(static_cast<std::size_t>(i % 97), 'p');
        Log::Line(2) << text;
        expected += text + "\n";
    }
    const std::string path = openLog();
    Log::Line(2) << "after";
    EXPECT_EQ(withoutStamps(readFile(path)), expected + "after\n");
}

TEST_F(LogTest, SecondOpenContinuesInTheNewFile) {
    std::string first = openLog();
    Log::Line(2) << "one";
    std::string second = openLog();
    Log::Line(2) << "two";
    EXPECT_EQ(withoutStamps(readFile(first)), "one\n");
    EXPECT_EQ(withoutStamps(readFile(second)), "two\n");
}

TEST_F(LogTest, NewLogFileIsPrivateAndUmaskIsRestored) {
    std::string path = dir + "/created.log";
    mode_t before = ::umask(022);
    Log::open(path, false);
    mode_t after = ::umask(before);
    EXPECT_EQ(after, 022u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogTest, LogFileThatCannotBeOpenedIsReportedOnTheConsole) {
    std::string path = dir + "/missing-dir/install.log";
    Log::Line(2) << "pending text";
    testing::internal::CaptureStderr();
    Log::open(path, true);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Can't open the log file " + path), std::string::npos) << err;
    EXPECT_NE(err.find("No such file or directory"), std::string::npos) << err;
    // Later lines are dropped for the file but still reach the other destinations.
    testing::internal::CaptureStderr();
    Log::Line(0) << "still shown";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "still shown\n");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A log file on a full file system opens but takes no line (/dev/full fails every write with
// ENOSPC): the console says so once, not once per line, and the run's lines still reach it.
TEST_F(LogTest, LogFileThatCannotBeWrittenIsReportedOnTheConsoleOnce) {
    Log::Line(2) << "pending text";
    testing::internal::CaptureStderr();
    Log::open("/dev/full", false);
    Log::Line(2) << "one";
    Log::Line(0) << "still shown";
    Log::Line(2) << "two";
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "Can't write the log file /dev/full: No space left on device. Lines of this run are missing from it.\n"
              "still shown\n");
    // A new file is told about again.
    testing::internal::CaptureStderr();
    Log::open("/dev/full", false);
    Log::Line(2) << "three";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Can't write the log file /dev/full"), std::string::npos);
}

TEST_F(LogTest, OpenLineIsContinuedByTheNextLine) {
    std::string path = openLog();
    Log::nesting = 1;
    testing::internal::CaptureStderr();
    Log::Line(0, 0) << "Downloading ... ";
    // A reader of the file sees the unfinished line as soon as its writer is done with it.
    EXPECT_EQ(withoutStamps(readFile(path)), "#Downloading ... ");
    Log::Line(0) << "done";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Downloading ... done\n");
    EXPECT_EQ(withoutStamps(readFile(path)), "#Downloading ... done\n");
    EXPECT_EQ(Log::collected.str(), "Downloading ... done\n");
}

TEST_F(LogTest, LineOfAnotherLevelContinuesAnOpenFileLineWithoutNewStamp) {
    std::string path = openLog();
    Log::Line(1, 0) << "checking: ";
    Log::Line(3) << "debug detail";
    Log::Line(2) << "ok";
    EXPECT_EQ(withoutStamps(readFile(path)), "checking: ok\n");
}

TEST_F(LogTest, ProgressLinesRewriteThemselvesWithBackspaces) {
    enableProgressLines();
    std::string path = openLog();
    testing::internal::CaptureStderr();
    Log::Line(0, 2) << "0123456789";
    Log::Line(0, 2) << "abcdef";
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "0123456789" + std::string(10, '\b') + "abcdef" + std::string(4, ' ') + std::string(10, '\b'));
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(Log::collected.str(), "");
    EXPECT_EQ(Log::lastProgressLength, 6);
}

TEST_F(LogTest, ProgressLineCountsCharactersNotBytes) {
    enableProgressLines();
    testing::internal::CaptureStderr();
    Log::Line(0, 2) << "\xc3\xa4"
                    << "b";  // "äb": two characters in three bytes
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\xc3\xa4"
              "b\b\b");
}

TEST_F(LogTest, LoggedProgressLineIsANormalLineInTheLogs) {
    enableProgressLines();
    std::string path = openLog();
    Log::ConsoleMessages console;
    testing::internal::CaptureStderr();
    Log::Line(0, 3) << "step 1";
    Log::Line(0, 3) << "step 2";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "step 1\b\b\b\b\b\bstep 2\b\b\b\b\b\b");
    EXPECT_EQ(withoutStamps(readFile(path)), "step 1\nstep 2\n");
    EXPECT_EQ(Log::collected.str(), "step 1\nstep 2\n");
    EXPECT_EQ(console.getAll(), "step 1\nstep 2\n");
}

TEST_F(LogTest, ProgressLinesAreOrdinaryOutsideTextMode) {
    std::string path = openLog();
    ASSERT_FALSE(Log::textMode);
    EXPECT_FALSE(Log::progressLinesEnabled());
    testing::internal::CaptureStderr();
    Log::Line(0, 2) << "invisible";
    Log::Line(0, 3) << "ordinary";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ordinary\n");
    EXPECT_EQ(withoutStamps(readFile(path)), "ordinary\n");
    EXPECT_EQ(Log::collected.str(), "ordinary\n");
}

TEST_F(LogTest, ProgressLinesFollowTheWidthOfTheCatalogLocale) {
    struct Case {
        const char* locale;
        bool enabled;
    } cases[] = {{"de_DE", true}, {"ja_JP", false}, {"ru_RU", true}, {"zh_TW", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // The log remembers the last locale it tested; a switch must be noticed without a reset.
        switchLocale(c.locale);
        Log::textMode = true;
        EXPECT_EQ(Log::progressLinesEnabled(), c.enabled);
        testing::internal::CaptureStderr();
        Log::Line(0, 2) << "p";
        Log::Line(0, 3) << "q";
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.enabled ? "p\bq\b" : "q\n");
    }
}

TEST_F(LogTest, NoDestinationSeesThePasswordOfAUrl) {
    std::string path = openLog();
    Log::ConsoleMessages console;
    testing::internal::CaptureStderr();
    Log::Line(0) << "Source " << std::string("http://bob:S3cret@mirror.example/velmo") << " ready";
    Log::Line(0, 0).writeRaw("curl ftp://u:S3cret@h/x\n", 24);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string expected = "Source http://bob:***@mirror.example/velmo ready\ncurl ftp://u:***@h/x\n";
    EXPECT_EQ(err, expected);
    EXPECT_EQ(withoutStamps(readFile(path)), expected);
    EXPECT_EQ(Log::collected.str(), expected);
    EXPECT_EQ(console.getAll(), expected);
}

TEST_F(LogTest, RawOutputKeepsControlBytesOnlyOnTheConsole) {
    std::string path = openLog();
    testing::internal::CaptureStderr();
    Log::Line(0, 0).writeRaw("a\rb\tc\n", 6);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a\rb\tc\n");
    EXPECT_EQ(withoutStamps(readFile(path)), "abc\n");
    EXPECT_EQ(Log::collected.str(), "abc\n");
}

TEST_F(LogTest, RawOutputKeepsHighBytesAndWritesNoEmptyMarker) {
    std::string path = openLog();
    testing::internal::CaptureStderr();
    {
        Log::Line line(0, 0);
        line.writeRaw("\x1b", 1);
        line.writeRaw("\xc3\xa4\n", 3);
        EXPECT_EQ(line.chars, 2);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\x1b\xc3\xa4\n");
    EXPECT_EQ(withoutStamps(readFile(path)), "\xc3\xa4\n");
}

TEST_F(LogTest, RawOutputAboveTheFileLevelGoesNowhere) {
    std::string path = openLog();
    Log::consoleLevel = 3;
    testing::internal::CaptureStderr();
    Log::Line(3, 0).writeRaw("detail\n", 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readFile(path), "");
}

TEST_F(LogTest, ConsoleMessagesHandOutCompleteLinesOnly) {
    openLog();
    Log::consoleLevel = -1;
    Log::ConsoleMessages console;
    EXPECT_EQ(console.getLine(), "");
    Log::Line(0, 0) << "partial";
    EXPECT_EQ(console.getLine(), "");
    EXPECT_EQ(console.readPos, 0u);
    Log::Line(0) << " line";
    Log::Line(1) << "warning, not for the web console";
    Log::Line(0) << "second";
    Log::Line(0, 0) << "third, unfinished";
    EXPECT_EQ(console.getLine(), "partial line\nsecond\n");
    EXPECT_EQ(console.getLine(), "");
    Log::Line(0) << "";
    EXPECT_EQ(console.getLine(), "third, unfinished~empty\n");
}

TEST_F(LogTest, ConsoleMessagesGetAllIsCappedAtTheOldestPart) {
    openLog();
    Log::consoleLevel = -1;
    Log::fileLevel = -1;
    Log::ConsoleMessages console;
    std::string chunk(1000, 'x');
    chunk.back() = '\n';
    for (int i = 0; i < 300; ++i) Log::Line(0, 0) << chunk;
    std::string all = console.getAll();
    EXPECT_EQ(all.size(), 262144u);
    EXPECT_EQ(all, std::string(Log::messageBuffer->str(), 0, 262144));
    EXPECT_EQ(console.readPos, 262144u);
    // What follows the cap is handed out line by line.
    std::string next = console.getLine();
    EXPECT_EQ(next.size(), 300000u - 262144u);
}

TEST_F(LogTest, ConsoleMessagesBufferLivesWithTheObject) {
    openLog();
    Log::consoleLevel = -1;
    {
        Log::ConsoleMessages first;
        Log::Line(0) << "job one";
        EXPECT_EQ(first.getAll(), "job one\n");
    }
    EXPECT_EQ(Log::messageBuffer, nullptr);
    Log::Line(0) << "between jobs";
    Log::ConsoleMessages second;
    Log::Line(0) << "job two";
    EXPECT_EQ(second.getAll(), "job two\n");
}

TEST_F(LogTest, GetLogReturnsTheFileTextOfTheJob) {
    std::string path = openLog();
    Log::consoleLevel = -1;
    Log::Line(2) << "before the job";
    Log::ConsoleMessages console;
    Log::Line(2) << "first line";
    Log::Line(2) << "second";
    Log::Line(2) << "third";
    std::string text = readFile(path);
    std::string job = text.substr(text.find('\n') + 1);
    EXPECT_EQ(console.get_log(1000000), job);
    EXPECT_EQ(console.get_log(job.size()), job);
    EXPECT_EQ(withoutStamps(console.get_log(job.size())), "first line\nsecond\nthird\n");

    // A cut inside the second line starts the text at the third line.
    std::string third = job.substr(job.rfind('\n', job.size() - 2) + 1);
    EXPECT_EQ(console.get_log(third.size() + 3), third);
}

TEST_F(LogTest, GetLogSkipsAtMost300CharactersToFindALineStart) {
    std::string path = openLog();
    Log::ConsoleMessages console;
    Log::Line(2) << std::string(1000, 'x');
    // From 500 bytes before the end, no newline comes within 300 characters: the last 200 bytes remain.
    EXPECT_EQ(console.get_log(500), std::string(199, 'x') + "\n");
}

// A command or a child given the file's name writes into it too: the lines logged after it come
// after its own, none written over.
TEST_F(LogTest, LinesAfterAChildWroteIntoTheFileComeAfterItsText) {
    struct Case {
        const char* name;
        // What happens between the lines.
        std::function<void(const std::string& path)> middle;
        const char* expected;
    };
    const auto appendTo = [](const std::string& path, const char* text) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        if (fd < 0) return false;
        const bool ok = ::write(fd, text, std::strlen(text)) == static_cast<ssize_t>(std::strlen(text));
        ::close(fd);
        return ok;
    };
    const Case cases[] = {
        {"a spawned command writes into the file",
         [](const std::string& path) {
             SystemCmd command("echo command >>" + path, SystemCmd::READ, true);
             command.finish();
         },
         "~first\n~second\ncommand\n~after\n"},
        {"a forked child writes into the file",
         [&](const std::string& path) {
             const pid_t child = ::fork();
             if (child == 0) ::_exit(appendTo(path, "forked\n") ? 0 : 1);
             int status = -1;
             ASSERT_EQ(::waitpid(child, &status, 0), child);
             ASSERT_EQ(status, 0);
         },
         "~first\n~second\nforked\n~after\n"},
    };
    Log::consoleLevel = -1;
    // The command's own lines stay out.
    Log::fileLevel = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = openLog();
        Log::Line(0) << "first";
        Log::Line(0) << "second";
        c.middle(path);
        Log::Line(0) << "after";
        // The installer's lines carry a stamp, the child's not.
        EXPECT_EQ(std::regex_replace(readFile(path), std::regex(R"((^|\n)\[\d{4}-\d{2}-\d{2} [^\]]*\] )"), "$1~"),
                  c.expected);
    }
}

TEST_F(LogTest, LinesOfConcurrentThreadsDoNotMix) {
    std::string path = openLog();
    auto writer = [](char c) {
        for (int i = 0; i < 200; ++i) {
            Log::Line line(2);
            for (int j = 0; j < 20; ++j) line << std::string(1, c);
        }
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    std::istringstream in(withoutStamps(readFile(path)));
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        EXPECT_TRUE(line == std::string(20, 'a') || line == std::string(20, 'b')) << line;
    }
    EXPECT_EQ(lines, 400);
}

struct LogsWhenPrinted {};
std::ostream& operator<<(std::ostream& os, const LogsWhenPrinted&) {
    Log::Line(1) << "inner";
    return os << "value";
}

TEST_F(LogTest, LineStartedInsideALineOfTheSameThreadLandsInsideIt) {
    Log::Line(1) << "outer " << LogsWhenPrinted() << " end";
    EXPECT_EQ(Log::collected.str(), "outer inner\nvalue end\n");
}

// Writes part of its text, logs a line with a number of its own, then writes the rest.
struct LogsMidway {};
std::ostream& operator<<(std::ostream& os, const LogsMidway&) {
    os << "half";
    Log::Line(1) << "inner " << 42;
    return os << "-whole";
}

// Leaves flags, fill, precision, a width and a failed state on the stream it is printed on.
struct LeavesStateBehind {};
std::ostream& operator<<(std::ostream& os, const LeavesStateBehind&) {
    os << std::hex << std::showbase << std::uppercase << std::setfill('*') << std::setprecision(2) << 255;
    os.width(8);
    os.setstate(std::ios::failbit);
    return os;
}

// The pieces of a line share one formatting stream of the thread: each must come out as from a
// fresh stream, also when printing a value logs a line of its own.
// Writes a text longer than any other piece.
struct LongText {};
std::ostream& operator<<(std::ostream& os, const LongText&) { return os << std::string(5000, 'L'); }

TEST_F(LogTest, EachPieceIsFormattedAsOnAFreshStream) {
    Log::Line(1) << LongText() << " " << 7;
    EXPECT_EQ(Log::collected.str(), std::string(5000, 'L') + " 7\n");
    Log::collected.str("");
    Log::Line(1) << LeavesStateBehind() << " " << 255 << " " << 3.14159265 << " " << 7;
    Log::Line(1) << "outer " << LogsMidway() << " " << 1.5;
    EXPECT_EQ(Log::collected.str(), "0XFF 255 3.14159 7\nouter inner 42\nhalf-whole 1.5\n");
}

// The pieces straddle the stream's blocks in every way: ending at a block's end, one byte
// past it, spanning several blocks, and single characters where a block is full.
TEST(LogTextTest, KeepsEveryPieceInOrderAcrossItsBlocks) {
    const std::size_t block = 64 * 1024;
    struct Case {
        const char* name;
        std::vector<std::size_t> pieces;  // 0: one character put on its own
    } cases[] = {
        {"nothing", {}},
        {"one short piece", {5}},
        {"fills a block exactly", {block}},
        {"one past a block", {block - 1, 0, 0}},
        {"characters at a block's end", {block - 2, 0, 0, 0, 7}},
        {"spans several blocks", {3, 3 * block + 11, 1}},
        {"many pieces", std::vector<std::size_t>(3000, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogText text;
        std::string expected;
        char next = 'a';
        for (std::size_t size : c.pieces) {
            next = next == 'z' ? 'a' : static_cast<char>(next + 1);
            if (size == 0) {
                text.put(next);
                expected += next;
            } else {
                const std::string piece(size, next);
                text.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                expected += piece;
            }
        }
        EXPECT_TRUE(text.good());
        EXPECT_EQ(text.str(), expected);
        // Replaced as a whole, then written on after the new text.
        text.str("new ");
        text << "text";
        EXPECT_EQ(text.str(), "new text");
        text.str("");
        EXPECT_EQ(text.str(), "");
    }
}

}  // namespace

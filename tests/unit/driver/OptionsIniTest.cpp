#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "OptionsTestSupport.h"
#include "common/Log.h"
#include "inventory/SplitQuotedList.h"

using namespace options_test;

namespace {

using Settings = std::map<std::string, std::map<std::string, std::string>>;

class OptionsIniTest : public OptionsTest {
protected:
    Settings readIni(const std::string& content) {
        Options options;
        options.readComponentSettings(writeFile("options.ini", content));
        return options.componentSettings;
    }
};

TEST_F(OptionsIniTest, MissingFileLeavesSettingsEmptyAndLogsNothing) {
    Options options;
    Log::resetForTests();
    options.readComponentSettings(dir + "/options.ini");
    EXPECT_TRUE(options.componentSettings.empty());
    EXPECT_EQ(Log::pending.str(), "");
}

TEST_F(OptionsIniTest, AFileWrittenBySettingsReadsBack) {
    Settings s = readIni(
        "[velmo]\n"
        "admin_email=\"root@example.net\"\n"
        "greeting=\"say \\\"hello\\\" here\"\n"
        "\n"
        "[mail]\n"
        "quota=\"5 GB\"\n"
        "raw=\"\\x41\"\n");
    EXPECT_EQ(s, (Settings{{"velmo", {{"admin_email", "root@example.net"}, {"greeting", "say \"hello\" here"}}},
                           {"mail", {{"quota", "5 GB"}, {"raw", "A"}}}}));
}

TEST_F(OptionsIniTest, HeadersIgnoreBlanksAndTrailingText) {
    Settings s = readIni("[ my prod ] anything here\n a=1\n");
    EXPECT_EQ(s, (Settings{{"myprod", {{"a", "1"}}}}));
}

TEST_F(OptionsIniTest, SectionsOfOneProductMergeAndLaterValuesWin) {
    Settings s = readIni("[p]\na=1\nb=2\n[q]\nc=3\n[p]\na=9\n");
    EXPECT_EQ(s, (Settings{{"p", {{"a", "9"}, {"b", "2"}}}, {"q", {{"c", "3"}}}}));
}

TEST_F(OptionsIniTest, CommentsNeverHideAHeader) {
    Settings s = readIni("[p]\na=1\n# comment\n[q]\nb=2\n# last comment");
    EXPECT_EQ(s, (Settings{{"p", {{"a", "1"}}}, {"q", {{"b", "2"}}}}));
}

TEST_F(OptionsIniTest, HeaderCutOffByTheEndStopsReading) {
    Settings s = readIni("[p]\na=1\n[unfinished");
    EXPECT_EQ(s, (Settings{{"p", {{"a", "1"}}}}));
}

TEST_F(OptionsIniTest, SettingBeforeAnyHeaderIsRefused) {
    Options options;
    std::string path = writeFile("options.ini", "a=1\n[p]\n");
    error e = raised_error([&] { options.readComponentSettings(path); });
    EXPECT_EQ(e.getText(), "broken component options.ini file: [prod_id] must precede any name=val lines\n");
    EXPECT_EQ(e.e_class, 3);
}

// An open quotation mark is a user error here too, as every other fault of these lines is, so
// that its report reads the same wherever the line came from.
TEST_F(OptionsIniTest, FaultyLinesAreUserErrors) {
    Options options;
    std::string path = writeFile("options.ini", "[p]\nquota=\"5 GB\n");
    error fromFile = raised_error([&] { options.readComponentSettings(path); });
    error fromOption = raised_error([&] { options.setComponentOption("p", "quota=\"5 GB"); });
    for (const error& e : {fromFile, fromOption}) {
        EXPECT_EQ(e.getText(), msg("err_noquote_closed") + "\n");
        EXPECT_EQ(e.e_class, 2);
        EXPECT_EQ(e.getReport(), e.getText()) << "a user error's report is its text alone";
    }
}

TEST_F(OptionsIniTest, UnreadableFileIsOnlyLogged) {
    // A socket exists but cannot be opened, whoever runs the test.
    const std::string path = dir + "/options.ini";
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(0, ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address));

    // Composed first: the first message lookup of the process logs the locale it chose.
    const std::string logLine = "] ERROR: " + fmt("err_fileread2", path, std::strerror(ENXIO)) + "\n";
    Log::resetForTests();
    Options options;
    options.readComponentSettings(path);
    ::close(sock);
    EXPECT_TRUE(options.componentSettings.empty());
    const std::string logged = Log::pending.str();
    EXPECT_NE(std::string::npos, logged.find(logLine)) << logged;
    Log::resetForTests();
}

TEST_F(OptionsIniTest, PasswordSettingsAreMaskedInTheLog) {
    Log::resetForTests();
    Settings s = readIni("[p]\nadmin_password=\"Sup3rS3cret\"\nname=visible\n");
    EXPECT_EQ(s["p"]["admin_password"], "Sup3rS3cret");
    std::string logged = Log::pending.str();
    EXPECT_EQ(logged.find("Sup3rS3cret"), std::string::npos) << logged;
    EXPECT_NE(logged.find("read options.ini: 'name' = 'visible'"), std::string::npos) << logged;
    Log::resetForTests();
}

TEST_F(OptionsIniTest, SetOptionStoresOneSetting) {
    Options options;
    options.setComponentOption("", "a = 1");
    options.setComponentOption("mail", "b=\"x y\" # comment");
    options.setComponentOption("mail", "# only a comment");
    options.setComponentOption("mail", "");
    options.setComponentOption("mail", "b=z");
    EXPECT_EQ(options.componentSettings, (Settings{{"velmo", {{"a", "1"}}}, {"mail", {{"b", "z"}}}}));

    error e = raised_error([&] { options.setComponentOption("mail", "novalue"); });
    EXPECT_EQ(e.getText(), fmt("err_rc_line", "novalue") + "\n");
}

TEST_F(OptionsIniTest, SettingIdsAndEscapesAsTheSettingsWriteThem) {
    Options options;
    options.setComponentOption("p", "db-name=\"caf\\xc3\\xa9\"");
    options.setComponentOption("p", "2nd_host = \"a\\\\b\\x4\" # kept apart");
    options.setComponentOption("p", "-lead=\"\\\"q\\\"\"");
    options.setComponentOption("p", "joined=\"a\"b");
    EXPECT_EQ(
        options.componentSettings,
        (Settings{{"p", {{"db-name", "caf\xc3\xa9"}, {"2nd_host", "a\\bx4"}, {"-lead", "\"q\""}, {"joined", "ab"}}}}));
    error e = raised_error([&] { options.setComponentOption("p", "id=\"open"); });
    EXPECT_EQ(e.getText(), msg("err_noquote_closed") + "\n");
}

TEST_F(OptionsIniTest, CommandLineSettingWinsOverTheFile) {
    Options options;
    options.readComponentSettings(writeFile("options.ini", "[velmo]\nport=80\nhost=a\n"));
    Args a({"--select-product-id", "velmo", "--set-option", "port=8080"});
    options.parseExtendedOptions(a.argc(), a.argv());
    EXPECT_EQ(options.componentSettings["velmo"],
              (std::map<std::string, std::string>{{"port", "8080"}, {"host", "a"}}));
}

TEST_F(OptionsIniTest, AdditionalSourceLinesAreParsed) {
    Options options;
    options.addSource("repodata, 10, http://repo.example.net/", false);
    options.addSource("directory,999,\"/srv/my repo\",alice,pw", false);
    ASSERT_EQ(options.additionalSources.size(), 2u);
    const Options::SourceSpec& first = options.additionalSources[0];
    EXPECT_EQ(first.type, "repodata");
    EXPECT_EQ(first.priority, 10);
    EXPECT_EQ(first.url, "http://repo.example.net/");
    EXPECT_EQ(first.user, "");
    EXPECT_EQ(first.password, "");
    const Options::SourceSpec& second = options.additionalSources[1];
    EXPECT_EQ(second.url, "/srv/my repo");
    EXPECT_EQ(second.user, "alice");
    EXPECT_EQ(second.password, "pw");
}

TEST_F(OptionsIniTest, SameUrlReplacesTheEarlierSource) {
    Options options;
    options.addSource("repodata,10,http://r/", false);
    options.addSource("directory,20,/d", false);
    options.addSource("repomd,30,http://r/", false);
    options.addSource("repomd,40,HTTP://R/", false);
    ASSERT_EQ(options.additionalSources.size(), 3u);
    EXPECT_EQ(options.additionalSources[0].type, "repomd");
    EXPECT_EQ(options.additionalSources[0].priority, 30);
    EXPECT_EQ(options.additionalSources[2].url, "HTTP://R/");
}

TEST_F(OptionsIniTest, CommandLinePasswordComesFromTheNamedVariable) {
    Options options;
    setenv("SETWRIGHT_TEST_SOURCE_PW", "from-env", 1);
    options.addSource("repodata,10,http://r/,alice,SETWRIGHT_TEST_SOURCE_PW", true);
    EXPECT_EQ(options.additionalSources[0].password, "from-env");
    unsetenv("SETWRIGHT_TEST_SOURCE_PW");

    options.addSource("repodata,10,http://s/,alice,\"\"", true);
    EXPECT_EQ(options.additionalSources[1].password, "");

    error e = raised_error([&] { options.addSource("repodata,10,http://t/,alice,SETWRIGHT_TEST_SOURCE_PW", true); });
    EXPECT_EQ(e.getText(),
              "Can't get password from environment variable SETWRIGHT_TEST_SOURCE_PW - variable is not defined\n");
    EXPECT_EQ(e.e_class, 0);
}

TEST_F(OptionsIniTest, BadAdditionalSourceLinesAreRefused) {
    struct Case {
        const char* spec;
        std::string text;
        int eClass;
    };
    const Case cases[] = {
        {"repodata,10", msg("err_bad_src_nargs"), 2},
        {"repodata,10,http://r/,alice", msg("err_bad_src_nargs"), 2},
        {"repodata,0,http://r/", msg("err_src_priority"), 2},
        {"repodata,1000,http://r/", msg("err_src_priority"), 2},
        {"repodata,ten,http://r/", msg("err_non_digit"), 0},
        {"repodata,10,http://r/ x", msg("err_csv_no_quote"), 0},
    };
    for (const Case& c : cases) {
        Options options;
        error e = raised_error([&] { options.addSource(c.spec, false); });
        EXPECT_EQ(e.getText(), c.text + "\n") << c.spec;
        EXPECT_EQ(e.e_class, c.eClass) << c.spec;
        EXPECT_TRUE(options.additionalSources.empty());
    }
}

TEST(SplitQuotedListTest, ItemsFollowTheListRules) {
    using List = std::vector<std::string>;
    struct Case {
        const char* text;
        List items;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a, b", {"a", "b"}},
        {"a ,b,", {"a", "b"}},
        {"\"a b\", c", {"a b", "c"}},
        {"\"say \\\"x\\\"\"", {"say \"x\""}},
        {"\"a\\b\"", {"a\\b"}},
        {"\"a\" dropped, b", {"a", "b"}},
        {"\"open", {"open"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_quoted_list(c.text), c.items) << c.text;
}

TEST(SplitQuotedListTest, BlankInsideAnUnquotedItemIsMalformed) {
    error e = raised_error([] { split_quoted_list("a b"); });
    EXPECT_EQ(e.getText(), msg("err_csv_no_quote") + "\n");
}

}  // namespace

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <boost/regex.hpp>
#include <boost/thread/thread.hpp>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/Log.h"
#include "common/NamespaceSandbox.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "packages/PackagesTestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// Whether a text comes from the catalog entry of key: its part before the first argument.
bool from_key(const std::string& text, const char* key) {
    static Messages msgs;
    const std::string& message = msgs.getMessage(key);
    return text.find(message.substr(0, message.find('%'))) != std::string::npos;
}

std::string shell_output(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "popen failed";
    std::string out;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

using pkgtest::LogCapture;

}  // namespace

TEST(UtilsShellQuote, EveryValueReachesTheCommandUnchanged) {
    const std::string values[] = {"",   "plain", "it's",          "'",  "''", "$(touch x)", "`id`", "a b\tc\nd", "\\",
                                  "\"", "$HOME", "'; id; echo '", "-n", "*",  "a'b'c"};
    for (const auto& v : values) {
        EXPECT_EQ(shell_output("printf '%s' " + shell_quote(v)), v) << shell_quote(v);
    }
    EXPECT_EQ(shell_quote("it's"), "'it'\\''s'");
    EXPECT_EQ(shell_quote(""), "''");
}

TEST(UtilsUrlPasswords, ArePassedOverInTextsAndLeftOutOfNames) {
    struct Case {
        const char* text;
        const char* masked;
        const char* stripped;
    };
    const std::vector<Case> cases = {
        {"http://user:secret@host/", "http://user:***@host/", "http://user@host/"},
        {"ftp://u:p@ss:w@host:21/dir", "ftp://u:***@host:21/dir", "ftp://u@host:21/dir"},
        {"fetching https://u:@h?x=1 now", "fetching https://u:***@h?x=1 now", "fetching https://u@h?x=1 now"},
        {"a http://a:1@x b http://b:2@y", "a http://a:***@x b http://b:***@y", "a http://a@x b http://b@y"},
        {"'http://u:pw@h' \"https://v:pw@h\"", "'http://u:***@h' \"https://v:***@h\"", "'http://u@h' \"https://v@h\""},
        // An unencoded '?' or '#' in a typed password does not end the credentials.
        {"http://user:pa?ss@host/", "http://user:***@host/", "http://user@host/"},
        {"http://user:p#w@host", "http://user:***@host", "http://user@host"},
        {"<http://u:a<b\\c@h>", "<http://u:***@h>", "<http://u@h>"},
        // Nor does a '/', a blank, a quote or an '@': the credentials end at the URL's last '@'.
        {"http://user:pa/ss@host/x", "http://user:***@host/x", "http://user@host/x"},
        {"get 'ftp://u:a b\"c'\\''d@e@host/' now", "get 'ftp://u:***@host/' now", "get 'ftp://u@host/' now"},
        {"http://u:1 2@h", "http://u:***@h", "http://u@h"},
        {"x http://u:p/q@h y\nz a@b", "x http://u:***@h y\nz a@b", "x http://u@h y\nz a@b"},
        {"http://[::1]:8080/a@b", "http://[::1]:8080/a@b", "http://[::1]:8080/a@b"},
        // No password: unchanged.
        {"http://user@host/", "http://user@host/", "http://user@host/"},
        {"http://host:8080/a@b", "http://host:8080/a@b", "http://host:8080/a@b"},
        {"http://host:8080/?mail=a:b@c", "http://host:8080/?mail=a:b@c", "http://host:8080/?mail=a:b@c"},
        {"mail bob:x@host", "mail bob:x@host", "mail bob:x@host"},
        {"://u:p@h", "://u:p@h", "://u:p@h"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mask_url_passwords(c.text), c.masked) << c.text;
        EXPECT_EQ(strip_url_password(c.text), c.stripped) << c.text;
    }
}

TEST(UtilsText, TrimmingAndSuffixes) {
    struct Trim {
        const char* in;
        const char* out;
    } trims[] = {{" a b ", "a b"}, {" \t\n\v\f\r", ""}, {"", ""}, {"x", "x"}, {"\r\nline\r\n", "line"}};
    for (const auto& t : trims) {
        EXPECT_EQ(trim_copy(t.in), t.out) << t.in;
        char buffer[64];
        std::strcpy(buffer, t.in);
        trim_in_place(buffer);
        EXPECT_STREQ(buffer, t.out) << t.in;
    }
    trim_in_place(nullptr);

    struct Suffix {
        const char* text;
        const char* suffix;
        bool ends;
    } suffixes[] = {
        {"rpm", ".rpm", false}, {"a.rpm", ".rpm", true}, {"", "", true}, {"abc", "", true}, {"abc", "abd", false}};
    for (const auto& s : suffixes) EXPECT_EQ(ends_with(s.text, s.suffix), s.ends) << s.text << " " << s.suffix;

    struct Dot {
        const char* in;
        const char* out;
    } dots[] = {{"6.5", "6"}, {"abc", "abc"}, {".x", ""}, {"7.1.2", "7"}, {"", ""}};
    for (const auto& d : dots) EXPECT_EQ(before_first_dot(d.in), d.out) << d.in;

    char newline[] = "line\n\n";
    strip_final_newline(newline);
    EXPECT_STREQ(newline, "line\n");
    char empty[] = "";
    strip_final_newline(empty);
    EXPECT_STREQ(empty, "");

    std::string mixed = "AbC-\xC9Z";
    to_lower(mixed);
    EXPECT_EQ(mixed, "abc-\xC9z");
}

TEST(UtilsText, QuotingForSettingsScriptsAndPages) {
    EXPECT_EQ(escape_c_string("\t\\\xE9"), "\"\\x09\\\\\\xe9\"");
    EXPECT_EQ(escape_c_string("say \"hi\"~"), "\"say \\\"hi\\\"~\"");
    EXPECT_EQ(escape_c_string(std::string("\0\x7F", 2)), "\"\\x00\\x7f\"");
    EXPECT_EQ(quote_string("a\nb"), escape_c_string("a\nb"));

    struct Js {
        std::string in;
        const char* out;
    } js[] = {{"\n\r", "\"<br>\\n\""},
              {"\t\f", "\"\\t\\f\""},
              {"<a href='x'>&\"</a>", "\"&lt;a href=&apos;x&apos;&gt;&amp;&quot;&lt;\\/a&gt;\""},
              {"back\\slash", "\"back\\\\slash\""},
              {std::string("\x01\x1f\xC3\xA9", 4), "\"\xC3\xA9\""}};
    for (const auto& c : js) EXPECT_EQ(js_quote(c.in), c.out) << c.in;

    EXPECT_EQ(nl2br("a\r\nb\nc"), "a<br />\nb<br />\nc");
}

TEST(UtilsText, QuotedRegexMatchesItselfOnly) {
    const std::string texts[] = {"php5.6+ (x86_64)", "a.b", "[^$]|{1,2}*?\\", "plain"};
    for (const auto& t : texts) {
        boost::regex re(quote_regex(t));
        EXPECT_TRUE(boost::regex_match(t, re)) << t;
    }
    EXPECT_FALSE(boost::regex_match(std::string("axb"), boost::regex(quote_regex("a.b"))));
    EXPECT_EQ(quote_regex("a.b*"), "a\\.b\\*");
}

TEST(UtilsConvert, BooleanTexts) {
    struct Case {
        const char* text;
        bool value;
        bool logged;
    } cases[] = {{"true", true, false}, {"1", true, false},       {"yes", true, false},  {"on", true, false},
                 {"", false, false},    {"false", false, false},  {"0", false, false},   {"no", false, false},
                 {"off", false, false}, {"enabled", false, true}, {"True", false, true}, {" on", false, true}};
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(string_to_bool(std::string(c.text)), c.value) << c.text;
        EXPECT_EQ(log.has(std::string("Converting to boolean: '") + c.text + "' has been converted to 'false'"),
                  c.logged)
            << c.text;
    }
    EXPECT_FALSE(string_to_bool(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(string_to_bool("yes"));
}

TEST(UtilsConvert, IntegerTexts) {
    struct Good {
        const char* text;
        int value;
    } good[] = {{"42", 42},
                {"-17", -17},
                {"+5", 5},
                {"", 0},
                {"+-3", 0},
                {"1-2", 1},
                {"2147483647", INT_MAX},
                {"-2147483648", INT_MIN},
                {"0000000000042", 42}};
    for (const auto& g : good) EXPECT_EQ(string_to_int(g.text), g.value) << g.text;

    const char* bad[] = {"4 2",        "0x10",        "12a",         " 1",
                         "2147483648", "-2147483649", "12345678901", "99999999999999999999"};
    for (const char* b : bad) {
        try {
            string_to_int(b);
            ADD_FAILURE() << "accepted " << b;
        } catch (const error& e) {
            EXPECT_EQ(e.e_class, 0) << b;
            EXPECT_TRUE(from_key(e.getText(), "err_non_digit")) << b;
        }
    }
}

TEST(UtilsFiles, LineLookupComparesTrimmedLines) {
    char name[] = "/tmp/utils-lines-XXXXXX";
    int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    const std::string content = "  first line  \n\tsecond\r\nthird";
    ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(fd);
    struct Case {
        const char* line;
        bool found;
    } cases[] = {{"first line", true}, {" second ", true}, {"third", true}, {"first", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(file_has_line(name, c.line), c.found) << c.line;
    ::unlink(name);

    try {
        file_has_line(name, "x");
        ADD_FAILURE() << "missing file accepted";
    } catch (const error& e) {
        EXPECT_TRUE(from_key(e.getText(), "err_fileread1"));
        EXPECT_NE(e.getText().find(name), std::string::npos);
    }
}

TEST(UtilsEnvironment, SetGetAndUnset) {
    set_env("SETWRIGHT_UTILS_TEST", "one");
    set_env("SETWRIGHT_UTILS_TEST", "two");
    EXPECT_EQ(get_env("SETWRIGHT_UTILS_TEST"), "two");
    EXPECT_EQ(unset_env("SETWRIGHT_UTILS_TEST"), 0);
    EXPECT_EQ(get_env("SETWRIGHT_UTILS_TEST"), "");
    EXPECT_EQ(::getenv("SETWRIGHT_UTILS_TEST"), nullptr);
}

TEST(UtilsTiming, StopwatchCountsWholeSecondsAndReportsClockFailure) {
    Stopwatch watch;
    watch.start();
    EXPECT_EQ(watch.stop_time, watch.start_time);
    watch.start_time -= 5;
    double elapsed = watch.stop();
    EXPECT_GE(elapsed, 5.0);
    EXPECT_LT(elapsed, 60.0);
    EXPECT_EQ(elapsed, static_cast<double>(watch.stop_time - watch.start_time));

    watch.start_time = -1;
    EXPECT_EQ(watch.stop(), -1.0);
}

TEST(UtilsTiming, SleepsAreInterruptionPoints) {
    std::atomic<int> asked{0};
    std::atomic<int> interrupted{0};
    boost::thread worker([&] {
        while (asked < 1) boost::this_thread::yield();
        try {
            sleep_seconds(60);
        } catch (const boost::thread_interrupted&) {
            ++interrupted;
        }
        while (asked < 2) boost::this_thread::yield();
        try {
            sleep_milliseconds(60000);
        } catch (const boost::thread_interrupted&) {
            ++interrupted;
        }
    });
    worker.interrupt();
    asked = 1;
    while (interrupted == 0) boost::this_thread::yield();
    worker.interrupt();
    asked = 2;
    worker.join();
    EXPECT_EQ(interrupted, 2);
}

TEST(UtilsTerminal, SizeOfTheTerminalOnStandardOutput) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) GTEST_SKIP() << "no pseudo terminals here";
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    struct winsize size = {};
    size.ws_col = 132;
    size.ws_row = 43;
    ASSERT_EQ(::ioctl(slave, TIOCSWINSZ, &size), 0);

    std::fflush(stdout);
    int saved = ::dup(STDOUT_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    int width = get_terminal_width(), rows = get_terminal_rows();
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    int pipe_width = get_terminal_width(), pipe_rows = get_terminal_rows();
    put_char('Q');
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(pipe_fds[1]);
    char got = 0;
    EXPECT_EQ(::read(pipe_fds[0], &got, 1), 1);
    ::close(pipe_fds[0]);
    ::close(slave);
    ::close(master);

    EXPECT_EQ(width, 132);
    EXPECT_EQ(rows, 43);
    EXPECT_EQ(pipe_width, 0);
    EXPECT_EQ(pipe_rows, 0);
    EXPECT_EQ(got, 'Q');
}

namespace {

// The stand-in mail program first on PATH, recording into a private directory.
class UtilsMail : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/utils-mail-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        old_path = get_env("PATH");
        set_env("PATH", std::string(SETWRIGHT_TEST_FIXTURES) + "/../stand-ins:" + old_path);
        set_env("MAIL_STANDIN_DIR", dir);
    }
    void TearDown() override {
        set_env("PATH", old_path);
        for (const char* name : {"MAIL_STANDIN_DIR", "MAIL_STANDIN_EXIT", "MAIL_STANDIN_SKIP_BODY"}) unset_env(name);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::vector<std::string> args() const {
        std::vector<std::string> list;
        std::string all = read_file(dir + "/args");
        size_t start = 0, end;
        while ((end = all.find('\0', start)) != std::string::npos) {
            list.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return list;
    }

    std::string dir, old_path;
    LogCapture log;
};

}  // namespace

TEST_F(UtilsMail, SubjectAndAddressArriveAsSingleArguments) {
    const std::string subjects[] = {"Setwright: installation on host.example.com finished",
                                    "it's $(touch " + dir + "/pwned) `id` ; done"};
    for (const auto& subject : subjects) {
        send_mail("admin@example.com", subject, "line 1\nline 2\n");
        EXPECT_EQ(args(), (std::vector<std::string>{"-s", subject, "admin@example.com"}));
        EXPECT_EQ(read_file(dir + "/body"), "line 1\nline 2\n");
    }
    send_mail("a@b.c; touch " + dir + "/pwned2", "s", "");
    EXPECT_EQ(args(), (std::vector<std::string>{"-s", "s", "a@b.c; touch " + dir + "/pwned2"}));
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
    EXPECT_FALSE(fs::exists(dir + "/pwned2"));
    EXPECT_FALSE(from_key(log.text(), "err_send_mail"));
}

TEST_F(UtilsMail, AnAddressThatMailWouldReadAsAnOptionIsRefused) {
    for (const std::string address : {"-r attacker@example.com", "--help", "-"}) {
        SCOPED_TRACE(address);
        fs::remove(dir + "/args");
        Log::pending.str("");
        send_mail(address, "subject", "body");
        EXPECT_FALSE(fs::exists(dir + "/args")) << "mail ran";
        EXPECT_NE(log.text().find("begins with '-', mail not sent."), std::string::npos) << log.text();
    }
}

TEST_F(UtilsMail, TheBodyKeepsNoPasswordOfAUrl) {
    send_mail("admin@example.com", "subject", "Source: http://bob:S3cret@mirror.example/velmo\n");
    EXPECT_EQ(read_file(dir + "/body"), "Source: http://bob:***@mirror.example/velmo\n");
}

TEST_F(UtilsMail, AFailedMailCommandIsAWarningOnly) {
    set_env("MAIL_STANDIN_EXIT", "3");
    send_mail("admin@example.com", "subject", "body");
    EXPECT_TRUE(from_key(log.text(), "err_send_mail"));
}

TEST_F(UtilsMail, AMailCommandThatReadsNothingDoesNotEndTheProcess) {
    // A body far larger than a pipe holds, and a command that never reads it.
    set_env("MAIL_STANDIN_EXIT", "1");
    set_env("MAIL_STANDIN_SKIP_BODY", "1");
    send_mail("admin@example.com", "subject", std::string(1 << 20, 'x'));
    EXPECT_TRUE(from_key(log.text(), "err_send_mail"));

    // And none at all.
    fs::remove(dir + "/args");
    set_env("PATH", dir);
    unset_env("MAIL_STANDIN_SKIP_BODY");
    Log::pending.str("");
    send_mail("admin@example.com", "subject", std::string(1 << 20, 'x'));
    EXPECT_FALSE(fs::exists(dir + "/args"));
    EXPECT_TRUE(from_key(log.text(), "err_send_mail"));
}

TEST_F(UtilsMail, AMailCommandThatStopsReadingFailsEvenWhenItReportsSuccess) {
    set_env("MAIL_STANDIN_SKIP_BODY", "1");
    send_mail("admin@example.com", "subject", std::string(1 << 20, 'x'));
    EXPECT_TRUE(from_key(log.text(), "err_send_mail"));
}

TEST(UtilsHost, AddressTextsOfResolverResults) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    ::inet_pton(AF_INET, "192.0.2.33", &v4.sin_addr);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    ::inet_pton(AF_INET6, "2001:db8::1", &v6.sin6_addr);

    addrinfo result{};
    result.ai_family = AF_INET;
    result.ai_addr = reinterpret_cast<sockaddr*>(&v4);
    EXPECT_EQ(address_to_string(&result), "192.0.2.33");
    result.ai_family = AF_INET6;
    result.ai_addr = reinterpret_cast<sockaddr*>(&v6);
    EXPECT_EQ(address_to_string(&result), "2001:db8::1");
    result.ai_family = AF_UNIX;
    try {
        address_to_string(&result);
        ADD_FAILURE() << "unknown family accepted";
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), "Unknown protocol family 1\n");
    }
}

namespace {

// The outcome of check_hostname in a sandbox: "ok" or the error text, then the log.
std::string hostname_check_outcome() {
    LogCapture log;
    std::string outcome;
    try {
        check_hostname();
        outcome = "ok";
    } catch (const error& e) {
        outcome = e.getText();
    }
    return outcome + "\n--log--\n" + log.text();
}

}  // namespace

TEST(UtilsHost, HostnameCheckBindsTheFirstResolvedAddress) {
    struct Case {
        const char* name;
        const char* hosts;
        bool occupy_port;
        std::vector<std::string> expected;
    } cases[] = {
        {"own address",
         "127.0.0.1 swtest.example.test swtest\n",
         false,
         {"ok\n", "Checking hostname: 'swtest' is resolved to 127.0.0.1", "Checking hostname is sucessfull."}},
        {"another machine's address",
         "192.0.2.7 swtest\n",
         false,
         {"Can't bind to socket: Cannot assign requested address\n(hostname='swtest', ip=192.0.2.7)\n"}},
        {"port taken",
         "127.0.0.1 swtest\n",
         true,
         {"Can't bind to socket: Address already in use\n(hostname='swtest', ip=127.0.0.1)\n"}},
        {"unresolvable", "127.0.0.1 other\n", false, {"Can't detect host swtest IPv4/IPv6 addresses: "}},
        {"IPv6 own address", "::1 swtest\n", false, {"ok\n", "'swtest' is resolved to ::1"}},
    };
    for (const auto& c : cases) {
        auto result = sandbox::run([&] {
            sandbox::set_host("swtest", c.hosts);
            int blocker = -1;
            if (c.occupy_port) {
                blocker = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in in{};
                in.sin_family = AF_INET;
                in.sin_port = htons(33333);
                in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                if (::bind(blocker, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0) sandbox::fail("blocker");
            }
            std::string outcome = hostname_check_outcome();
            if (blocker >= 0) ::close(blocker);
            return outcome;
        });
        if (!result) GTEST_SKIP() << "needs root for namespaces";
        for (const auto& piece : c.expected)
            EXPECT_NE(result->find(piece), std::string::npos) << c.name << ":\n" << *result;
    }
}

TEST(UtilsHost, HostNameIsTheFqdnOrElseThePrimaryAddress) {
    struct Case {
        const char* name;
        const char* hostname;
        const char* hosts;
        bool alias;
        const char* fqdn;
        const char* host_name;
        const char* logged;
    } cases[] = {
        {"qualified", "swtest", "127.0.0.1 swtest.example.test swtest\n", true, "swtest.example.test",
         "swtest.example.test", ""},
        {"no full stop", "swtest", "127.0.0.1 swtest\n", true, "", "10.20.30.40", "Canonname is not correct fqdn"},
        {"localhost.localdomain", "localhost", "127.0.0.1 localhost.localdomain localhost\n", true,
         "localhost.localdomain", "10.20.30.40", ""},
        {"unresolvable", "swtest", "127.0.0.1 other\n", true, "", "10.20.30.40", "Unable to resolve fqdn: "},
        {"loopback only", "swtest", "127.0.0.1 swtest\n", false, "", "localhost", ""},
    };
    for (const auto& c : cases) {
        auto result = sandbox::run([&] {
            sandbox::set_host(c.hostname, c.hosts);
            if (c.alias) sandbox::add_address("lo:7", "10.20.30.40", "255.255.255.0");
            LogCapture log;
            std::string fqdn = get_fqdn();
            std::string host = get_host_name();
            return fqdn + "|" + host + "|" + log.text();
        });
        if (!result) GTEST_SKIP() << "needs root for namespaces";
        std::string expected = std::string(c.fqdn) + "|" + c.host_name + "|";
        EXPECT_EQ(result->substr(0, expected.size()), expected) << c.name << ":\n" << *result;
        EXPECT_NE(result->find(c.logged), std::string::npos) << c.name << ":\n" << *result;
    }
}

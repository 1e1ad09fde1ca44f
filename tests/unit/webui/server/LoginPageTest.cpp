// The gate and the login page behind a real server: the form, the password login under a new id,
// wrong names and passwords, the language switch, the throttle (per client address and over all
// clients, refusing instead of waiting, each refusal saying what it is), the password check off the
// serve loop with its bounded wait and its end when the client hangs up, the one-time secret and
// the one-time address that a pause of password logins shows on the terminal, the token check of
// posts, posts without a cookie, and a failing password check answered with an error page. The
// password check is the test's; the throttle's clock is the test's except where one client must
// not hold up another.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "SavedEnv.h"
#include "common/error.h"
#include "messages/Messages.h"
#include "webui/httpd/TestServer.h"
#include "webui/server/FakeBackend.h"
#include "webui/server/LoginPage.h"
#include "webui/server/OneTimeLogin.h"
#include "webui/server/PasswordCheck.h"
#include "webui/server/PasswordCheckQueue.h"
#include "webui/server/ServerTestSupport.h"
#include "webui/server/Session.h"
#include "webui/server/StaticResources.h"
#include "webui/server/WebServer.h"

using namespace httpd_test;
using server_test::FakeBackend;

namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

const char kPassword[] = "Right pw";
// Clients come from loopback addresses of their own.
const char kBrowser[] = "127.0.0.1";
const char kGuesser[] = "127.0.0.2";
const char kOther[] = "127.0.0.3";
const LoginThrottle::Limits kLimits;
bool check_fails = false;

// What the password check (run on the check queue's thread) was asked, and a switch that makes it
// block until the test lets it go.
struct Checks {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> logins;
    bool blocking = false;
    bool released = false;
    int waiting = 0;
    // LC_ALL as a blocked check found it when it began and when it was let go.
    std::string env_before, env_after;
} checks;

std::vector<std::string> checked_logins() {
    const std::lock_guard<std::mutex> guard(checks.lock);
    return checks.logins;
}

void clear_checked() {
    const std::lock_guard<std::mutex> guard(checks.lock);
    checks.logins.clear();
}

void release_checks() {
    {
        const std::lock_guard<std::mutex> guard(checks.lock);
        checks.released = true;
    }
    checks.changed.notify_all();
}

// Until one password check has started and waits for the test to let it go (bounded).
bool one_check_waits() {
    std::unique_lock<std::mutex> guard(checks.lock);
    return checks.changed.wait_for(guard, 30s, [] { return checks.waiting == 1; });
}

bool fake_check(const std::string& login, const std::string& password) {
    {
        std::unique_lock<std::mutex> guard(checks.lock);
        checks.logins.push_back(login);
        if (checks.blocking) {
            const char* before = std::getenv("LC_ALL");
            checks.env_before = before != nullptr ? before : "";
            ++checks.waiting;
            checks.changed.notify_all();
            checks.changed.wait_for(guard, 10s, [] { return checks.released; });
            --checks.waiting;
            const char* after = std::getenv("LC_ALL");
            checks.env_after = after != nullptr ? after : "";
        }
    }
    if (check_fails) {
        error e(4, 1, 1, 3);
        e << "unable to start PAM facility other: 4 - System error";
        throw e;
    }
    return password == kPassword;
}

// A gated page that says when the gate admitted the request.
void gated_page(shttpd_request* request) {
    if (!session_gate(request)) return;
    shttpd_out_printf(request, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nADMITTED");
    request->flags |= SHTTPD_END_OF_OUTPUT;
}

// One request from the given loopback address; the whole reply (by its length, or until the
// server closes).
std::string exchange(int port, const std::string& from, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[65536];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<size_t>(n));
            if (httpd_test::whole_reply(reply)) break;
        }
    }
    ::close(fd);
    return reply;
}

// The run's standard output, where a one-time login address is shown: a terminal (the end of a
// pseudo-terminal that the server writes to) or, when the run has none, a pipe. The test reads
// the other end.
class Terminal {
public:
    explicit Terminal(bool tty = true) {
        if (tty) {
            const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
                fds[0] = master;
                fds[1] = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
                termios raw{};
                if (fds[1] >= 0 && ::tcgetattr(fds[1], &raw) == 0) {
                    ::cfmakeraw(&raw);
                    ::tcsetattr(fds[1], TCSANOW, &raw);
                }
                ::fcntl(master, F_SETFL, O_NONBLOCK);
            } else if (master >= 0) {
                ::close(master);
            }
        } else if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            fds[0] = fds[1] = -1;
        }
        EXPECT_GE(fds[1], 0);
        EXPECT_EQ(::isatty(fds[1]) == 1, tty);
        one_time_login_fd = fds[1];
    }
    ~Terminal() {
        one_time_login_fd = 1;
        for (int fd : fds)
            if (fd != -1) ::close(fd);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    // What has been written since the last call (the server writes it before it answers).
    std::string take() {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        return text;
    }
    // The one-time address in the text, empty when there is none.
    static std::string address_in(const std::string& text) {
        std::smatch m;
        static const std::regex address("https?://[^ \n/]+:[0-9]+/\\?secret=[a-z]{20}");
        return std::regex_search(text, m, address) ? m[0].str() : std::string();
    }

private:
    int fds[2] = {-1, -1};
};

// Where the one-time address goes when no terminal takes it: a file in a directory of the test's.
class AddressFile {
public:
    AddressFile() {
        char pattern[] = "/tmp/one-time-login-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) dir = pattern;
        EXPECT_FALSE(dir.empty());
        one_time_login_file = dir + "/web/one-time-login";
    }
    ~AddressFile() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        one_time_login_file.clear();
    }
    AddressFile(const AddressFile&) = delete;
    AddressFile& operator=(const AddressFile&) = delete;
    const std::string& path() const { return one_time_login_file; }
    std::string text() const {
        std::ifstream in(path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The file's permission bits; -1 when it is not there.
    int mode() const {
        struct stat st {};
        return ::stat(path().c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
    }

private:
    std::string dir;
};

class LoginPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        clear_checked();
        checks.blocking = false;
        checks.released = false;
        checks.env_before.clear();
        checks.env_after.clear();
        check_fails = false;
        // Service mode unless a test says otherwise: no address goes to the terminal.
        set_one_time_login_service_mode(true);
        set_one_time_login_xml_output(false);
        set_one_time_login_server(false, server.port());
        one_time_login_host = "installer.test";
        login_password_check = fake_check;
        login_throttle() = LoginThrottle([this] { return now; });
        session_table().clear();
        Messages::setLocale("en_US");
        user = current_user_name();
    }
    void TearDown() override {
        release_checks();
        // Every check of the test has ended before the next test's throttle takes its place.
        EXPECT_TRUE(wait_until([] { return password_check_queue().queued() == 0; }));
        set_login_check_wait(60s);
        password_check_queue().set_clock(nullptr);
        set_one_time_login_service_mode(true);
        set_one_time_login_xml_output(false);
        login_password_check = check_password;
        login_throttle() = LoginThrottle();
        session_table().clear();
        web_secret.clear();
        Messages::setLocale("en_US");
    }

    std::string get(const std::string& path, const std::string& cookie = "", const std::string& from = kBrowser) {
        return exchange(
            server.port(), from,
            "GET " + path + " HTTP/1.1\r\nHost: x\r\n" + (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") + "\r\n");
    }
    std::string post(const std::string& path, const std::string& cookie, const std::string& body,
                     const std::string& from = kBrowser) {
        return exchange(
            server.port(), from,
            "POST " + path + " HTTP/1.1\r\nHost: x\r\n" + (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") +
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n\r\n" + body);
    }
    static std::string cookie_of(const std::string& reply) {
        std::smatch m;
        static const std::regex set_cookie("Set-Cookie: (sessionID=[a-z]+)");
        return std::regex_search(reply, m, set_cookie) ? m[1].str() : std::string();
    }
    std::string login(const std::string& cookie, const std::string& name, const std::string& password,
                      const std::string& locale = "en_US", const std::string& from = kBrowser) {
        return post("/", cookie, "login_locale=" + locale + "&login=" + name + "&password=" + password, from);
    }
    // A right login from another address whose check holds the checking thread until
    // release_checks(); its reply lands in `reply`.
    std::thread login_holding_the_checks(std::string& reply) {
        login_throttle() = LoginThrottle();
        checks.blocking = true;
        return std::thread(
            [this, &reply] { reply = login(cookie_of(get("/", "", kOther)), user, "Right+pw", "en_US", kOther); });
    }
    // Lets the held login through; the checks run in order, so once a later one has run, a login
    // dropped while it waited was passed over.
    void release_then_check_once_more(std::thread& holder, const std::string& reply) {
        release_checks();
        holder.join();
        EXPECT_TRUE(logged_in(reply)) << reply;
        checks.blocking = false;
        EXPECT_TRUE(logged_in(login(cookie_of(get("/")), user, "Right+pw")));
        EXPECT_EQ(checked_logins(), (std::vector<std::string>{user, user}));
    }
    static bool logged_in(const std::string& reply) { return reply.find("url=/summary.html") != std::string::npos; }
    static bool failed(const std::string& reply) {
        return status_line(reply) == "HTTP/1.1 200 OK" && reply.find("class=\"msg-error\"") != std::string::npos;
    }
    // Refused without a check: the failure page with the time to wait, not the wrong-password text.
    static bool refused(const std::string& reply, const char* status = "429 Too Many Requests") {
        return status_line(reply) == std::string("HTTP/1.1 ") + status &&
               reply.find("\r\nRetry-After: ") != std::string::npos &&
               reply.find("class=\"msg-error\"") != std::string::npos &&
               reply.find("Check whether you entered the right login name") == std::string::npos;
    }
    // Refused by the client's own throttle, saying how long to wait.
    static bool refused_for_address(const std::string& reply, long seconds) {
        const std::string wait = std::to_string(seconds);
        return refused(reply) && reply.find("\r\nRetry-After: " + wait + "\r\n") != std::string::npos &&
               reply.find("after failed attempts from your address") != std::string::npos &&
               reply.find("Try again in " + wait + " seconds.") != std::string::npos;
    }
    // Where the refusal says a one-time address waits, if anywhere.
    static bool names_address(const std::string& reply, OneTimeAddress where) {
        const bool terminal = reply.find("shows a one-time login address") != std::string::npos;
        const bool file = reply.find("which only root can read, holds a one-time login address") != std::string::npos;
        return terminal == (where == OneTimeAddress::Terminal) && file == (where == OneTimeAddress::File);
    }
    // Password logins paused for every client.
    static bool paused(const std::string& reply, const char* status, OneTimeAddress where) {
        return refused(reply, status) && reply.find("Password logins are paused for ") != std::string::npos &&
               reply.find("many failed login attempts on this server") != std::string::npos &&
               names_address(reply, where);
    }
    static bool plain_form(const std::string& reply) {
        return status_line(reply) == "HTTP/1.1 200 OK" && reply.find("name=\"password\"") != std::string::npos &&
               reply.find("msg-error") == std::string::npos;
    }

    steady_clock::time_point now = steady_clock::time_point() + 1000s;
    std::string user;
    AddressFile address_file;
    TestServer server{{"-ports", "0"}, [](shttpd_ctx* ctx) {
                          shttpd_add_page(ctx, "/", root_page, nullptr);
                          shttpd_add_page(ctx, "/gated", gated_page, nullptr);
                          webui::register_static_resources(ctx);
                      }};
};

TEST_F(LoginPageTest, TheFormOffersTheServersUserAndSetsALaxHttpOnlyCookie) {
    const std::string reply = get("/");
    EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK");
    EXPECT_TRUE(std::regex_search(reply, std::regex("Set-Cookie: sessionID=[a-z]{32}; HttpOnly; SameSite=Lax\r\n")))
        << reply;
    EXPECT_NE(reply.find("name=\"login\" value=\"" + user + "\""), std::string::npos);
    EXPECT_NE(reply.find("<select name=\"login_locale\"onChange=\"submit()\">"), std::string::npos);
    EXPECT_EQ(reply.find("msg-error"), std::string::npos);
    EXPECT_TRUE(checked_logins().empty());
}

TEST_F(LoginPageTest, TheRightPasswordLogsInUnderANewIdAndTheOldIdStaysOut) {
    const std::string before = cookie_of(get("/"));
    ASSERT_FALSE(before.empty());
    const std::string reply = login(before, user, "Right+pw");
    EXPECT_TRUE(logged_in(reply)) << reply;
    const std::string after = cookie_of(reply);
    ASSERT_FALSE(after.empty());
    EXPECT_NE(after, before);
    EXPECT_EQ(checked_logins(), std::vector<std::string>{user});
    EXPECT_NE(get("/gated", after).find("ADMITTED"), std::string::npos);
    EXPECT_NE(get("/gated", before).find("name=\"password\""), std::string::npos);
}

TEST_F(LoginPageTest, FailedLoginsShowTheFailurePageAndCountOnlyRealAttempts) {
    const std::string cookie = cookie_of(get("/"));
    struct Case {
        const char* what;
        std::string name;
        std::string password;
        bool counted;   // a login attempt, counted by the throttle
        bool asks_pam;  // a name other than the server's user is refused without PAM
    };
    const std::vector<Case> cases = {
        {"a wrong password", user, "wrong", true, true},
        {"another user's name", "nobody-else", "Right+pw", true, false},
        {"an empty name", "", "Right+pw", false, false},
        {"an empty password", user, "", false, false},
        {"a password of blanks", user, "+%20+", false, false},
    };
    int counted = 0;
    for (const Case& c : cases) {
        clear_checked();
        const std::string reply = login(cookie, c.name, c.password);
        EXPECT_TRUE(failed(reply)) << c.what << reply;
        EXPECT_NE(reply.find("name=\"login\" value=\"" + (c.name.empty() ? user : c.name) + "\""), std::string::npos)
            << c.what;
        EXPECT_NE(reply.find("name=\"password\" value=\"\""), std::string::npos) << c.what;
        EXPECT_EQ(checked_logins().size(), c.asks_pam ? 1u : 0u) << c.what;
        EXPECT_NE(get("/gated", cookie).find("name=\"password\""), std::string::npos) << c.what;
        if (c.counted) ++counted;
        EXPECT_EQ(login_throttle().failures(kBrowser), counted) << c.what;
        // The next attempt is taken once the delay is over.
        now += kLimits.delay;
    }
}

TEST_F(LoginPageTest, AFormValueIsEscapedIntoTheAttribute) {
    const std::string cookie = cookie_of(get("/"));
    const std::string reply = login(cookie, "%22%3E%3Cscript%3Ex%3C%2Fscript%3E", "wrong");
    EXPECT_EQ(reply.find("<script>x"), std::string::npos) << reply;
    EXPECT_NE(reply.find("&quot;&gt;&lt;script&gt;"), std::string::npos) << reply;
}

TEST_F(LoginPageTest, TheLanguageSwitchSpeaksToThatVisitorOnlyAndARightPasswordLogsIn) {
    FakeBackend backend;
    backend.start([](const std::string&) { return std::string("<setwright status=\"ok\"/>"); });
    web_secret = "abcdefghijklmnopqrst";
    const std::string admin = cookie_of(get("/?secret=abcdefghijklmnopqrst"));
    ASSERT_FALSE(admin.empty());
    const std::string visitor = cookie_of(get("/", "", kOther));

    // The selector posts the form: no login attempt; the page speaks German, keeps the name and
    // does not send a typed password back.
    std::string reply = login(visitor, user, "", "de_DE", kOther);
    EXPECT_TRUE(plain_form(reply)) << reply;
    EXPECT_NE(reply.find("Sprache"), std::string::npos) << reply;
    EXPECT_NE(reply.find("name=\"login\" value=\"" + user + "\""), std::string::npos);
    EXPECT_NE(reply.find("<option value=\"de_DE\" selected>"), std::string::npos);
    reply = login(visitor, user, "typed-secret", "de_DE", kOther);
    EXPECT_TRUE(failed(reply)) << reply;
    EXPECT_NE(reply.find("Sprache"), std::string::npos);
    EXPECT_EQ(reply.find("typed-secret"), std::string::npos);
    // Neither the back end nor the logged-in user's pages changed their language.
    EXPECT_EQ(Messages().getLocale(), "en_US.UTF-8");
    EXPECT_NE(get("/gated", admin).find("ADMITTED"), std::string::npos);
    for (const std::string& request : backend.requests()) EXPECT_EQ(request.find("set_locale"), std::string::npos);
    // An unknown language is no switch.
    EXPECT_EQ(login(visitor, user, "", "xx_XX", kOther).find("Sprache"), std::string::npos);
    // The visitor's language is that visitor's page's only: the process's environment, which the
    // installer's children inherit, is not rewritten on the way.
    SavedEnv lc_all("LC_ALL");
    ::setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_TRUE(plain_form(login(visitor, user, "", "de_DE", kOther)));
    for (const char* locale : {"xx_XX", "../../tmp/x"}) EXPECT_TRUE(failed(login(visitor, user, "", locale, kOther)));
    EXPECT_STREQ(std::getenv("LC_ALL"), "C.UTF-8");

    // The right password with the page's new language logs in, in that language.
    now += kLimits.delay;
    EXPECT_TRUE(logged_in(login(visitor, user, "Right+pw", "de_DE", kOther)));
    EXPECT_EQ(Messages().getLocale(), "de_DE.UTF-8");
    const auto requests = backend.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests.back().find("<locale name=\"de_DE\" />"), std::string::npos) << requests.back();
}

TEST_F(LoginPageTest, FailuresLockOnlyTheirClientAndTheLockEndsWithItsWindow) {
    const std::string cookie = cookie_of(get("/", "", kGuesser));
    const steady_clock::time_point start = now;
    EXPECT_TRUE(failed(login(cookie, user, "wrong", "en_US", kGuesser)));
    // Right after a failure the client's next attempt is refused, without PAM and without a wait
    // of the server; it does not count.
    clear_checked();
    std::string reply = login(cookie, user, "Right+pw", "en_US", kGuesser);
    EXPECT_TRUE(refused_for_address(reply, 2)) << reply;
    EXPECT_TRUE(checked_logins().empty());
    // In the language the post asked for.
    reply = login(cookie, user, "Right+pw", "de_DE", kGuesser);
    EXPECT_NE(reply.find("Versuchen Sie es in 2 Sekunden erneut."), std::string::npos) << reply;
    EXPECT_EQ(reply.find("Prüfen Sie, ob Sie den richtigen Anmeldenamen"), std::string::npos) << reply;
    for (int i = 1; i < kLimits.max_failures; ++i) {
        now += kLimits.delay;
        EXPECT_TRUE(failed(login(cookie, user, "wrong", "en_US", kGuesser))) << i;
    }
    EXPECT_EQ(login_throttle().failures(kGuesser), kLimits.max_failures);
    // Locked for the rest of the window, the delay notwithstanding.
    now += kLimits.delay;
    clear_checked();
    reply = login(cookie, user, "Right+pw", "en_US", kGuesser);
    EXPECT_TRUE(refused_for_address(reply, 60 - 2 * kLimits.max_failures)) << reply;
    EXPECT_TRUE(checked_logins().empty());
    // Another client is not locked out.
    EXPECT_TRUE(logged_in(login(cookie_of(get("/", "", kOther)), user, "Right+pw", "en_US", kOther)));
    // The lock ends with its window.
    now = start + kLimits.window - 1ms;
    EXPECT_TRUE(refused_for_address(login(cookie, user, "Right+pw", "en_US", kGuesser), 1));
    now = start + kLimits.window;
    EXPECT_TRUE(logged_in(login(cookie, user, "Right+pw", "en_US", kGuesser)));
}

TEST_F(LoginPageTest, AWrongPasswordNowAndThenNeverLocksTheOwnerOut) {
    const std::string cookie = cookie_of(get("/"));
    // Just under one a window: the failures of each window stay below the limit.
    for (int i = 0; i < 3 * kLimits.max_failures; ++i) {
        EXPECT_TRUE(failed(login(cookie, user, "wrong"))) << i;
        now += kLimits.window - 1s;
    }
    EXPECT_TRUE(logged_in(login(cookie, user, "Right+pw")));
}

TEST_F(LoginPageTest, PostsThatAreNoLoginAttemptsAreNotCounted) {
    const std::string cookie = cookie_of(get("/"));
    const std::string token = session_table().sessions().at(cookie.substr(10)).csrf_token;
    enum Answer { Form, FailurePage, RedirectToRoot };
    struct Case {
        const char* what;
        std::string path;
        std::string cookie;
        std::string body;
        Answer answer;
    };
    const std::vector<Case> cases = {
        {"an empty body", "/", cookie, "", Form},
        {"no login name", "/", cookie, "password=wrong", FailurePage},
        {"no password", "/", cookie, "login=" + user, FailurePage},
        {"an expired session's form", "/gated", cookie, "a=1&csrf_token=" + token, Form},
        {"no cookie", "/", "", "login_locale=en_US&login=" + user + "&password=wrong", RedirectToRoot},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 2 * kLimits.max_failures; ++i) {
            const std::string reply = post(c.path, c.cookie, c.body);
            if (c.answer == Form)
                ASSERT_TRUE(plain_form(reply)) << c.what << reply;
            else if (c.answer == FailurePage)
                ASSERT_TRUE(failed(reply)) << c.what << reply;
            else
                ASSERT_EQ(status_line(reply), "HTTP/1.1 303 See Other") << c.what;
        }
    }
    EXPECT_TRUE(checked_logins().empty());
    EXPECT_EQ(login_throttle().failures(kBrowser), 0);
    EXPECT_TRUE(logged_in(login(cookie, user, "Right+pw")));
}

TEST_F(LoginPageTest, APostWithoutACookieEndsNoSessionTheBrowserHolds) {
    const std::string cookie = cookie_of(login(cookie_of(get("/")), user, "Right+pw"));
    ASSERT_FALSE(cookie.empty());
    // Another site's form, posted by the browser without its cookie: no new cookie replaces it.
    const std::string reply = post("/", "", "login_locale=de_DE&login=x&password=y");
    EXPECT_EQ(status_line(reply), "HTTP/1.1 303 See Other");
    EXPECT_NE(reply.find("\r\nLocation: /\r\n"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("Set-Cookie"), std::string::npos) << reply;
    EXPECT_NE(get("/gated", cookie).find("ADMITTED"), std::string::npos);
    EXPECT_EQ(Messages().getLocale(), "en_US.UTF-8");
    // A visit without a cookie from a browser that has none gets one.
    EXPECT_FALSE(cookie_of(get("/", "", kOther)).empty());
}

// One client's failed logins must not hold up another's requests: measured with the real clock.
TEST_F(LoginPageTest, ALoggedInBrowserIsServedPromptlyWhileAnotherClientGuesses) {
    login_throttle() = LoginThrottle();
    const std::string cookie = cookie_of(login(cookie_of(get("/")), user, "Right+pw"));
    ASSERT_FALSE(cookie.empty());
    const std::string guesser_cookie = cookie_of(get("/", "", kGuesser));
    std::atomic<bool> done{false};
    std::atomic<int> guesses{0};
    std::thread guesser([&] {
        while (!done) {
            login(guesser_cookie, user, "guess", "en_US", kGuesser);
            ++guesses;
        }
    });
    if (!wait_until([&] { return guesses > 0; })) {
        done = true;
        guesser.join();
        FAIL() << "no guess was answered";
    }
    const steady_clock::time_point start = steady_clock::now();
    for (int i = 0; i < 5; ++i) EXPECT_NE(get("/gated", cookie).find("ADMITTED"), std::string::npos) << i;
    const steady_clock::duration took = steady_clock::now() - start;
    done = true;
    guesser.join();
    // A failed guess used to hold the one serving thread for the whole delay.
    EXPECT_LT(took, kLimits.delay) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_GT(guesses.load(), 1);
}

// With the real clock: the check runs off the serve loop, which serves everyone else meanwhile.
TEST_F(LoginPageTest, WhileAPasswordCheckIsPendingOtherClientsAreServed) {
    login_throttle() = LoginThrottle();
    web_secret = "abcdefghijklmnopqrst";
    const std::string admin = cookie_of(get("/?secret=abcdefghijklmnopqrst", "", kOther));
    ASSERT_FALSE(admin.empty());
    const std::string cookie = cookie_of(get("/"));
    checks.blocking = true;
    std::string reply;
    std::thread poster([&] { reply = login(cookie, user, "Right+pw"); });
    const bool pending = one_check_waits();
    EXPECT_TRUE(pending);
    if (pending) {
        // A resource's reply keeps the connection: this client closes it.
        EXPECT_EQ(status_line(exchange(server.port(), kOther,
                                       "GET /css/style.css HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")),
                  "HTTP/1.1 200 OK");
        EXPECT_TRUE(plain_form(get("/", "", kGuesser)));
        const std::string page = get("/gated", admin, kOther);
        EXPECT_NE(page.find("ADMITTED"), std::string::npos) << page;
        // The same client's next post, while its first is being checked, is refused unchecked.
        const std::string again = login(cookie, user, "Right+pw");
        EXPECT_TRUE(refused_for_address(again, 2)) << again;
        const std::lock_guard<std::mutex> guard(checks.lock);
        EXPECT_EQ(checks.waiting, 1);
        EXPECT_EQ(checks.logins.size(), 1u);
    }
    release_checks();
    poster.join();
    EXPECT_TRUE(logged_in(reply)) << reply;
}

TEST_F(LoginPageTest, PastTheCeilingAttemptsAreRefusedUncheckedAndTheSecretStillGetsIn) {
    LoginThrottle::Limits limits;
    limits.max_checks = 3;
    login_throttle() = LoginThrottle([this] { return now; }, limits);
    const steady_clock::time_point start = now;
    // Service mode's caller holds the secret it was given: no other address is made for it.
    web_secret = "abcdefghijklmnopqrst";
    const std::string cookie = cookie_of(get("/"));
    // Each post comes from an address of its own: only the ceiling holds them back.
    for (int i = 0; i < limits.max_checks; ++i) {
        EXPECT_TRUE(failed(login(cookie, user, "wrong", "en_US", "127.0.1." + std::to_string(i)))) << i;
        now += 1s;
    }
    clear_checked();
    const std::string reply = login(cookie, user, "Right+pw", "en_US", "127.0.1.9");
    EXPECT_TRUE(paused(reply, "429 Too Many Requests", OneTimeAddress::None)) << reply;
    EXPECT_NE(reply.find("\r\nRetry-After: 57\r\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("paused for 57 seconds"), std::string::npos) << reply;
    EXPECT_TRUE(checked_logins().empty());
    EXPECT_EQ(address_file.mode(), -1);
    // The one-time secret is no password check.
    const std::string admin = cookie_of(get("/?secret=abcdefghijklmnopqrst", "", "127.0.1.10"));
    EXPECT_NE(get("/gated", admin, "127.0.1.10").find("ADMITTED"), std::string::npos);
    // Checks are taken again as the first ones leave the window.
    now = start + limits.window;
    EXPECT_TRUE(logged_in(login(cookie_of(get("/", "", "127.0.1.11")), user, "Right+pw", "en_US", "127.0.1.11")));
}

// Service mode once its caller's secret is used: a crowd that keeps the ceiling spent would keep
// the owner out for good. A fresh address goes to a file that only root reads, which the refusal
// and the log name; the crowd, which cannot read it, cannot spend it.
TEST_F(LoginPageTest, InServiceModeTheCeilingOffersAnAddressInARootOnlyFile) {
    server_test::LogCapture log;
    // A terminal is there, yet nobody watches the run of a service.
    Terminal terminal;
    LoginThrottle::Limits limits;
    limits.max_checks = 2;
    login_throttle() = LoginThrottle([this] { return now; }, limits);
    const std::string cookie = cookie_of(get("/"));
    for (int i = 0; i < limits.max_checks; ++i)
        EXPECT_TRUE(failed(login(cookie, user, "wrong", "en_US", "127.0.4." + std::to_string(i)))) << i;
    EXPECT_EQ(address_file.mode(), -1);

    const std::string owner = "127.0.4.50";
    const std::string owner_cookie = cookie_of(get("/", "", owner));
    std::string reply = login(owner_cookie, user, "Right+pw", "en_US", owner);
    EXPECT_TRUE(paused(reply, "429 Too Many Requests", OneTimeAddress::File)) << reply;
    EXPECT_NE(reply.find("The file " + address_file.path() + ", which only root can read"), std::string::npos) << reply;
    EXPECT_EQ(address_file.mode(), 0600);
    const std::string written = address_file.text();
    const std::string address = Terminal::address_in(written);
    ASSERT_FALSE(address.empty()) << written;
    EXPECT_EQ(written, address + "\n");
    EXPECT_EQ(terminal.take(), "");
    const std::string secret = address.substr(address.size() - 20);
    EXPECT_TRUE(log.has(address_file.path())) << log.text();
    EXPECT_FALSE(log.has(secret));
    // While it waits for its use, the same address stands.
    EXPECT_TRUE(
        paused(login(owner_cookie, user, "Right+pw", "en_US", owner), "429 Too Many Requests", OneTimeAddress::File));
    EXPECT_EQ(address_file.text(), written);

    const std::string in = get(address.substr(address.find('/', 8)), "", owner);
    EXPECT_EQ(status_line(in), "HTTP/1.1 303 See Other") << in;
    EXPECT_NE(get("/gated", cookie_of(in), owner).find("ADMITTED"), std::string::npos);
    // Used, it is replaced by a new one at the next refusal.
    EXPECT_TRUE(paused(login(cookie_of(get("/", "", kOther)), user, "x", "en_US", kOther), "429 Too Many Requests",
                       OneTimeAddress::File));
    const std::string next = Terminal::address_in(address_file.text());
    ASSERT_FALSE(next.empty());
    EXPECT_NE(next, address);
}

// Plain web mode whose standard output no one reads as a terminal: output sent to a file or a
// pipe, or the XML document of --enable-xml-output, which nothing else may enter. The address goes
// to the root-only file instead.
TEST_F(LoginPageTest, WithoutATerminalToShowItTheAddressGoesToTheFile) {
    struct Case {
        const char* what;
        bool tty;
        bool xml;
    };
    const Case cases[] = {{"output to a pipe", false, false}, {"XML output on a terminal", true, true}};
    for (const Case& c : cases) {
        Terminal terminal(c.tty);
        set_one_time_login_service_mode(false);
        set_one_time_login_xml_output(c.xml);
        web_secret.clear();
        LoginThrottle::Limits limits;
        limits.max_checks = 0;
        login_throttle() = LoginThrottle([this] { return now; }, limits);
        const std::string reply = login(cookie_of(get("/")), user, "Right+pw");
        EXPECT_TRUE(paused(reply, "429 Too Many Requests", OneTimeAddress::File)) << c.what << reply;
        EXPECT_EQ(terminal.take(), "") << c.what;
        EXPECT_FALSE(Terminal::address_in(address_file.text()).empty()) << c.what;
        EXPECT_EQ(address_file.mode(), 0600) << c.what;
    }
}

// Plain web mode: a crowd that keeps the ceiling spent keeps the owner's password out, so the
// terminal gets an address that logs in once, whatever the ceiling and the throttle say.
TEST_F(LoginPageTest, UnderTheCeilingTheTerminalShowsAOneTimeAddressThatGetsTheOwnerIn) {
    server_test::LogCapture log;
    Terminal terminal;
    set_one_time_login_service_mode(false);
    LoginThrottle::Limits limits;
    limits.max_checks = 2;
    login_throttle() = LoginThrottle([this] { return now; }, limits);
    const std::string cookie = cookie_of(get("/"));
    for (int i = 0; i < limits.max_checks; ++i)
        EXPECT_TRUE(failed(login(cookie, user, "wrong", "en_US", "127.0.2." + std::to_string(i)))) << i;
    EXPECT_EQ(terminal.take(), "");

    const std::string owner = "127.0.2.50";
    const std::string owner_cookie = cookie_of(get("/", "", owner));
    std::string reply = login(owner_cookie, user, "Right+pw", "en_US", owner);
    EXPECT_TRUE(paused(reply, "429 Too Many Requests", OneTimeAddress::Terminal)) << reply;
    EXPECT_NE(reply.find("paused for 60 seconds"), std::string::npos) << reply;
    std::string shown = terminal.take();
    const std::string address = Terminal::address_in(shown);
    ASSERT_FALSE(address.empty()) << shown;
    EXPECT_EQ(address.rfind("http://installer.test:" + std::to_string(server.port()) + "/?secret=", 0), 0u) << address;
    const std::string secret = address.substr(address.size() - 20);
    // The log names the ceiling, neither the refused client nor the secret.
    EXPECT_TRUE(log.has("ceiling")) << log.text();
    EXPECT_FALSE(log.has(owner)) << log.text();
    EXPECT_FALSE(log.has(secret));
    // In another language the page says the same.
    reply = login(owner_cookie, user, "Right+pw", "de_DE", owner);
    EXPECT_NE(reply.find("Anmeldungen mit Kennwort sind für 60 Sekunden angehalten"), std::string::npos) << reply;
    EXPECT_NE(reply.find("zeigt eine einmalige Anmeldeadresse"), std::string::npos) << reply;
    // While it waits for its use, no other address is made.
    EXPECT_EQ(terminal.take(), "");

    // The owner's own address locked by failures of its own too: the address gets in at once.
    for (int i = 0; i < kLimits.max_failures; ++i) login_throttle().failed(owner);
    const std::string in = get("/?secret=" + secret, "", owner);
    EXPECT_EQ(status_line(in), "HTTP/1.1 303 See Other") << in;
    EXPECT_NE(get("/gated", cookie_of(in), owner).find("ADMITTED"), std::string::npos);
    EXPECT_TRUE(checked_logins().size() == static_cast<size_t>(limits.max_checks));

    // Used, it is gone; the next refusal shows a new one.
    EXPECT_EQ(status_line(get("/?secret=" + secret, "", kOther)), "HTTP/1.1 200 OK");
    EXPECT_TRUE(paused(login(cookie_of(get("/", "", kOther)), user, "x", "en_US", kOther), "429 Too Many Requests",
                       OneTimeAddress::Terminal));
    const std::string next = Terminal::address_in(terminal.take());
    ASSERT_FALSE(next.empty());
    EXPECT_NE(next, address);
    EXPECT_FALSE(log.has(next.substr(next.size() - 20)));
}

// Each check takes its time on the one checking thread: a crowd that waits for its answers keeps
// the queue full. The owner is told so and given the one-time address.
TEST_F(LoginPageTest, AFullCheckQueueRefusesWithThePauseAndTheOneTimeAddress) {
    server_test::LogCapture log;
    Terminal terminal;
    set_one_time_login_service_mode(false);
    checks.blocking = true;
    std::vector<std::thread> crowd;
    std::vector<std::string> replies(PasswordCheckQueue::kMaxQueued + 1);
    for (size_t i = 0; i < replies.size(); ++i)
        crowd.emplace_back([&, i] {
            const std::string from = "127.0.3." + std::to_string(i);
            replies[i] = login(cookie_of(get("/", "", from)), user, "wrong", "en_US", from);
        });
    const bool full = wait_until([] {
        const std::lock_guard<std::mutex> guard(checks.lock);
        return checks.waiting == 1 && password_check_queue().queued() == PasswordCheckQueue::kMaxQueued;
    });
    EXPECT_TRUE(full);
    if (full) {
        const std::string owner = "127.0.3.200";
        const std::string reply = login(cookie_of(get("/", "", owner)), user, "Right+pw", "en_US", owner);
        EXPECT_TRUE(paused(reply, "503 Service Unavailable", OneTimeAddress::Terminal)) << reply;
        const std::string address = Terminal::address_in(terminal.take());
        ASSERT_FALSE(address.empty());
        EXPECT_TRUE(log.has("queue of password checks is full")) << log.text();
        EXPECT_FALSE(log.has(owner)) << log.text();
        // In, while the crowd's checks still wait.
        const std::string in = get(address.substr(address.find('/', 8)), "", owner);
        EXPECT_EQ(status_line(in), "HTTP/1.1 303 See Other") << in;
    }
    release_checks();
    for (std::thread& t : crowd) t.join();
    for (const std::string& reply : replies) EXPECT_TRUE(failed(reply)) << reply;
}

// The wait covers the check: a check that takes longer than the server's idle limit still gets its
// answer to the client.
TEST_F(LoginPageTest, APendingLoginIsAnsweredWhenItsCheckOutlastsTheIdleLimit) {
    login_throttle() = LoginThrottle();
    server.ctx()->limits.idle_timeout_ms = 200;
    const std::string cookie = cookie_of(get("/"));
    checks.blocking = true;
    std::string reply;
    std::thread poster([&] { reply = login(cookie, user, "Right+pw"); });
    const bool pending = one_check_waits();
    EXPECT_TRUE(pending);
    if (pending) {
        // A connection opened after the login's last byte, ended by the idle limit: the limit has
        // passed for the login too.
        RawClient idle(server.port());
        ASSERT_TRUE(idle.connected());
        EXPECT_TRUE(RawClient::wait_readable(idle.fd(), 10000));
        char byte;
        EXPECT_EQ(::recv(idle.fd(), &byte, 1, 0), 0);
    }
    release_checks();
    poster.join();
    EXPECT_TRUE(logged_in(reply)) << reply;
}

// One check that does not end (a user directory that stopped answering) holds a later login for
// its whole wait: it is told that the check takes long, not that a crowd failed, with the time
// within which a try is answered; its check is called off and counts for nothing.
TEST_F(LoginPageTest, ALoginWhoseWaitAOneSlowCheckRunsOutIsToldTheCheckTakesLongAndNotCounted) {
    server_test::LogCapture log;
    std::string first;
    std::thread first_poster = login_holding_the_checks(first);
    ASSERT_TRUE(one_check_waits());
    set_login_check_wait(1500ms);
    const std::string reply = login(cookie_of(get("/", "", kGuesser)), user, "Right+pw", "en_US", kGuesser);
    EXPECT_TRUE(refused(reply, "503 Service Unavailable")) << reply;
    EXPECT_NE(reply.find("the password check is taking long"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("many failed login attempts"), std::string::npos) << reply;
    // By then the first check's wait (the same, from its start) is over too: the least there is.
    EXPECT_NE(reply.find("\r\nRetry-After: 1\r\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("Try again in 1 seconds."), std::string::npos) << reply;
    EXPECT_TRUE(names_address(reply, OneTimeAddress::File)) << reply;
    EXPECT_TRUE(log.has("a password check is taking long")) << log.text();
    EXPECT_EQ(reply.find("408"), std::string::npos) << reply;
    EXPECT_EQ(login_throttle().failures(kGuesser), 0);
    set_login_check_wait(60s);
    release_then_check_once_more(first_poster, first);
    EXPECT_TRUE(logged_in(login(cookie_of(get("/", "", kGuesser)), user, "Right+pw", "en_US", kGuesser)));
}

// The clock the check queue reads in the test below: it stands still unless the test moves it, so a
// check is late without anyone waiting for it.
std::atomic<steady_clock::time_point> queue_now{steady_clock::time_point() + 5000s};
steady_clock::time_point queue_clock() { return queue_now.load(); }

// A login posted behind a check that has run longer than usual waits no whole wait of its own: it
// is answered when the wait of that check is over (at once when it is over already), told the
// time left of it, and counts for nothing.
TEST_F(LoginPageTest, ALoginBehindALateCheckIsAnsweredWithinThatChecksWaitAndToldTheTimeLeft) {
    password_check_queue().set_clock(queue_clock);
    const steady_clock::time_point began = queue_now.load();
    std::string first;
    std::thread first_poster = login_holding_the_checks(first);
    const bool pending = one_check_waits();
    EXPECT_TRUE(pending);
    struct Case {
        std::chrono::milliseconds run_for;  // how long the first check has run when the login comes
        long retry_after;
    };
    for (const Case& c : {Case{58800ms, 2}, Case{61s, 1}}) {
        if (!pending) break;
        queue_now = began + c.run_for;
        const std::string reply = login(cookie_of(get("/", "", kGuesser)), user, "Right+pw", "en_US", kGuesser);
        const std::string seconds = std::to_string(c.retry_after);
        EXPECT_TRUE(refused(reply, "503 Service Unavailable")) << reply;
        EXPECT_NE(reply.find("the password check is taking long"), std::string::npos) << reply;
        EXPECT_NE(reply.find("\r\nRetry-After: " + seconds + "\r\n"), std::string::npos) << reply;
        EXPECT_NE(reply.find("Try again in " + seconds + " seconds."), std::string::npos) << reply;
        EXPECT_EQ(login_throttle().failures(kGuesser), 0);
    }
    // The late logins were never checked: the next check after the first is the next login's.
    release_then_check_once_more(first_poster, first);
}

// A client that hangs up while its check waits ends its request: the check is not made, and it
// counts for nothing.
TEST_F(LoginPageTest, AClientThatHangsUpDropsItsCheck) {
    std::string first;
    std::thread first_poster = login_holding_the_checks(first);
    ASSERT_TRUE(one_check_waits());
    const std::string cookie = cookie_of(get("/", "", kGuesser));
    {
        RawClient leaving(server.port());
        ASSERT_TRUE(leaving.connected());
        const std::string body = "login_locale=en_US&login=" + user + "&password=Right+pw";
        leaving.send("POST / HTTP/1.1\r\nHost: x\r\nCookie: " + cookie +
                     "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n\r\n" + body);
        EXPECT_TRUE(wait_until([] { return password_check_queue().queued() == 1; }));
    }
    // The server notices the hang-up and ends the request: only the first login's connection is left.
    EXPECT_TRUE(wait_until([&] { return server.ctx()->total_connections.load() == 1; }));
    release_then_check_once_more(first_poster, first);
    EXPECT_EQ(login_throttle().failures(kGuesser), 0);
}

// An owner who switches the language while a check runs on the checking thread: PAM may read the
// environment there, so it is not changed.
TEST_F(LoginPageTest, AnOwnersLanguageSwitchLeavesTheEnvironmentAloneWhileACheckRuns) {
    FakeBackend backend;
    backend.start([](const std::string&) { return std::string("<setwright status=\"ok\"/>"); });
    SavedEnv lc_all("LC_ALL");
    ::setenv("LC_ALL", "C.UTF-8", 1);
    web_secret = "abcdefghijklmnopqrst";
    const std::string admin = cookie_of(get("/?secret=abcdefghijklmnopqrst", "", kOther));
    ASSERT_FALSE(admin.empty());
    checks.blocking = true;
    std::string reply;
    std::thread poster([&] { reply = login(cookie_of(get("/")), user, "wrong"); });
    ASSERT_TRUE(one_check_waits());
    const std::string page = exchange(
        server.port(), kOther,
        "GET /gated?locale=de_DE HTTP/1.1\r\nHost: x\r\nCookie: " + admin + "\r\nSec-Fetch-Site: same-origin\r\n\r\n");
    EXPECT_NE(page.find("ADMITTED"), std::string::npos) << page;
    EXPECT_EQ(Messages().getLocale(), "de_DE.UTF-8");
    EXPECT_STREQ(std::getenv("LC_ALL"), "C.UTF-8");
    release_checks();
    poster.join();
    EXPECT_TRUE(failed(reply)) << reply;
    const std::lock_guard<std::mutex> guard(checks.lock);
    EXPECT_EQ(checks.env_before, "C.UTF-8");
    EXPECT_EQ(checks.env_after, "C.UTF-8");
}

// A crowd that posts in another catalog language is answered from one catalog kept for it.
TEST_F(LoginPageTest, PostersOfAnotherLanguageShareOneCatalogOfIt) {
    const std::string cookie = cookie_of(get("/", "", kGuesser));
    EXPECT_NE(login(cookie, user, "", "ja_JP", kGuesser).find("name=\"password\""), std::string::npos);
    const size_t built = Messages::catalogsBuilt();
    for (int i = 0; i < 5; ++i) {
        const std::string reply = login(cookie, user, "", "ja_JP", kGuesser);
        EXPECT_TRUE(plain_form(reply)) << reply;
        EXPECT_NE(reply.find("ログイン名"), std::string::npos) << i;
    }
    EXPECT_EQ(Messages::catalogsBuilt(), built);
}

TEST_F(LoginPageTest, AUsedOrWrongOneTimeAddressSaysSoAndOffersThePassword) {
    web_secret = "abcdefghijklmnopqrst";
    EXPECT_EQ(status_line(get("/?secret=abcdefghijklmnopqrst")), "HTTP/1.1 303 See Other");
    struct Case {
        const char* what;
        std::string query;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"the used address", "?secret=abcdefghijklmnopqrst", "This login address has been used already"},
        {"a wrong address", "?secret=zzzzzzzzzzzzzzzzzzzz", "This login address is not valid"},
    };
    for (const Case& c : cases) {
        const std::string reply = get("/" + c.query, "", kOther);
        EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK") << c.what;
        EXPECT_NE(reply.find(c.says), std::string::npos) << c.what << reply;
        EXPECT_NE(reply.find("Log in with the password below"), std::string::npos) << c.what;
        EXPECT_NE(reply.find("name=\"password\""), std::string::npos) << c.what;
    }
    // Without a secret in the address, the plain form.
    EXPECT_TRUE(plain_form(get("/", "", kOther)));
}

TEST_F(LoginPageTest, AFailingPasswordCheckIsAnErrorPageAndTheServerGoesOn) {
    const std::string cookie = cookie_of(get("/"));
    check_fails = true;
    const std::string reply = login(cookie, user, "Right+pw");
    EXPECT_EQ(status_line(reply), "HTTP/1.1 500 Internal Server Error") << reply;
    EXPECT_NE(reply.find("unable to start PAM facility other"), std::string::npos);
    check_fails = false;
    // The attempt counted like any other.
    now += kLimits.delay;
    EXPECT_NE(login(cookie, user, "Right+pw").find("url=/summary.html"), std::string::npos);
}

TEST_F(LoginPageTest, TheSecretLogsInOnceWithARedirectThatSetsTheCookie) {
    web_secret = "abcdefghijklmnopqrst";
    const std::string reply = get("/?secret=abcdefghijklmnopqrst");
    EXPECT_EQ(status_line(reply), "HTTP/1.1 303 See Other");
    EXPECT_NE(reply.find("Location: /summary.html\r\n"), std::string::npos);
    const std::string cookie = cookie_of(reply);
    ASSERT_FALSE(cookie.empty());
    EXPECT_NE(get("/gated", cookie).find("ADMITTED"), std::string::npos);
    EXPECT_NE(get("/?secret=abcdefghijklmnopqrst").find("name=\"password\""), std::string::npos);
    // Logged in, "/" leads to the current page.
    const std::string root = get("/", cookie);
    EXPECT_EQ(status_line(root), "HTTP/1.1 303 See Other");
    EXPECT_NE(root.find("Location: /summary.html\r\n"), std::string::npos);
}

TEST_F(LoginPageTest, OnlyAProofOfTheOwnerMarksItsAddressForItsNewConnectionsToBeReadFirst) {
    // Whether the server remembers the address as one the owner proved from: its new connections
    // are read first, and rank as the owner's only once they prove it themselves.
    const auto owners = [this](const char* address) {
        std::string key(4, '\0');
        ::inet_pton(AF_INET, address, key.data());
        return server.ctx()->workers.front()->arb.owner_address(key, httpd::monotonic_ms());
    };
    // A visit of the login page, a wrong password and a post without a cookie prove nothing.
    get("/", "", "127.0.0.5");
    login(cookie_of(get("/", "", "127.0.0.5")), user, "Wrong", "en_US", "127.0.0.5");
    post("/gated", "", "x=1", "127.0.0.5");
    EXPECT_FALSE(owners("127.0.0.5"));
    // The right password does.
    const std::string cookie =
        cookie_of(login(cookie_of(get("/", "", "127.0.0.6")), user, "Right+pw", "en_US", "127.0.0.6"));
    ASSERT_FALSE(cookie.empty());
    EXPECT_TRUE(owners("127.0.0.6"));
    // So does the live session's cookie, from wherever the browser comes now.
    EXPECT_NE(get("/gated", cookie, "127.0.0.7").find("ADMITTED"), std::string::npos);
    EXPECT_TRUE(owners("127.0.0.7"));
    // And the one-time secret.
    web_secret = "abcdefghijklmnopqrst";
    EXPECT_EQ(status_line(get("/?secret=abcdefghijklmnopqrst", "", "127.0.0.8")), "HTTP/1.1 303 See Other");
    EXPECT_TRUE(owners("127.0.0.8"));
    EXPECT_FALSE(owners("127.0.0.5"));
}

TEST_F(LoginPageTest, PostsOfALoggedInSessionNeedItsToken) {
    web_secret = "abcdefghijklmnopqrst";
    const std::string cookie = cookie_of(get("/?secret=abcdefghijklmnopqrst"));
    ASSERT_FALSE(cookie.empty());
    const std::string token = session_table().sessions().at(cookie.substr(10)).csrf_token;
    const std::string refused = post("/gated", cookie, "a=1");
    EXPECT_EQ(status_line(refused), "HTTP/1.1 403");
    EXPECT_NE(refused.find("You do not have permission to access this document"), std::string::npos);
    EXPECT_EQ(status_line(post("/gated", cookie, "csrf_token=" + token + "x")), "HTTP/1.1 403");
    EXPECT_NE(post("/gated", cookie, "a=1&csrf_token=" + token).find("ADMITTED"), std::string::npos);
}

}  // namespace

// The gate and the login page behind a real server: the form, the password login under a new id,
// wrong names and passwords, the language switch, the throttle (per client address and over all
// clients, refusing instead of waiting), the password check off the serve loop, the one-time
// secret, the token check of posts, posts without a cookie, and a failing password check answered
// with an error page. The password check is the test's; the throttle's clock is the test's except
// where one client must not hold up another.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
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
#include "webui/server/PasswordCheck.h"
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

bool fake_check(const std::string& login, const std::string& password) {
    {
        std::unique_lock<std::mutex> guard(checks.lock);
        checks.logins.push_back(login);
        if (checks.blocking) {
            ++checks.waiting;
            checks.changed.notify_all();
            checks.changed.wait_for(guard, 10s, [] { return checks.released; });
            --checks.waiting;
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

// One request from the given loopback address; the whole reply, until the server closes.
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
        }
    }
    ::close(fd);
    return reply;
}

class LoginPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        clear_checked();
        checks.blocking = false;
        checks.released = false;
        check_fails = false;
        login_password_check = fake_check;
        login_throttle() = LoginThrottle([this] { return now; });
        session_table().clear();
        Messages::setLocale("en_US");
        user = current_user_name();
    }
    void TearDown() override {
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
    static bool logged_in(const std::string& reply) { return reply.find("url=/summary.html") != std::string::npos; }
    static bool failed(const std::string& reply) {
        return status_line(reply) == "HTTP/1.1 200 OK" && reply.find("class=\"msg-error\"") != std::string::npos;
    }
    // Refused by the throttle: the failure page, with the time to wait.
    static bool refused(const std::string& reply) {
        return status_line(reply) == "HTTP/1.1 429 Too Many Requests" &&
               reply.find("\r\nRetry-After: ") != std::string::npos &&
               reply.find("class=\"msg-error\"") != std::string::npos;
    }
    static bool plain_form(const std::string& reply) {
        return status_line(reply) == "HTTP/1.1 200 OK" && reply.find("name=\"password\"") != std::string::npos &&
               reply.find("msg-error") == std::string::npos;
    }

    steady_clock::time_point now = steady_clock::time_point() + 1000s;
    std::string user;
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
    EXPECT_TRUE(refused(reply)) << reply;
    EXPECT_NE(reply.find("\r\nRetry-After: 2\r\n"), std::string::npos);
    EXPECT_TRUE(checked_logins().empty());
    for (int i = 1; i < kLimits.max_failures; ++i) {
        now += kLimits.delay;
        EXPECT_TRUE(failed(login(cookie, user, "wrong", "en_US", kGuesser))) << i;
    }
    EXPECT_EQ(login_throttle().failures(kGuesser), kLimits.max_failures);
    // Locked for the rest of the window, the delay notwithstanding.
    now += kLimits.delay;
    clear_checked();
    EXPECT_TRUE(refused(login(cookie, user, "Right+pw", "en_US", kGuesser)));
    EXPECT_TRUE(checked_logins().empty());
    // Another client is not locked out.
    EXPECT_TRUE(logged_in(login(cookie_of(get("/", "", kOther)), user, "Right+pw", "en_US", kOther)));
    // The lock ends with its window.
    now = start + kLimits.window - 1ms;
    EXPECT_TRUE(refused(login(cookie, user, "Right+pw", "en_US", kGuesser)));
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
    while (guesses == 0) std::this_thread::sleep_for(1ms);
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
    bool pending = false;
    {
        std::unique_lock<std::mutex> guard(checks.lock);
        pending = checks.changed.wait_for(guard, 10s, [] { return checks.waiting == 1; });
    }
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
        EXPECT_TRUE(refused(again)) << again;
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
    const std::string cookie = cookie_of(get("/"));
    // Each post comes from an address of its own: only the ceiling holds them back.
    for (int i = 0; i < limits.max_checks; ++i) {
        EXPECT_TRUE(failed(login(cookie, user, "wrong", "en_US", "127.0.1." + std::to_string(i)))) << i;
        now += 1s;
    }
    clear_checked();
    const std::string reply = login(cookie, user, "Right+pw", "en_US", "127.0.1.9");
    EXPECT_TRUE(refused(reply)) << reply;
    EXPECT_NE(reply.find("\r\nRetry-After: 57\r\n"), std::string::npos) << reply;
    EXPECT_TRUE(checked_logins().empty());
    // The one-time secret is no password check.
    web_secret = "abcdefghijklmnopqrst";
    const std::string admin = cookie_of(get("/?secret=abcdefghijklmnopqrst", "", "127.0.1.10"));
    EXPECT_NE(get("/gated", admin, "127.0.1.10").find("ADMITTED"), std::string::npos);
    // Checks are taken again as the first ones leave the window.
    now = start + limits.window;
    EXPECT_TRUE(logged_in(login(cookie_of(get("/", "", "127.0.1.11")), user, "Right+pw", "en_US", "127.0.1.11")));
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

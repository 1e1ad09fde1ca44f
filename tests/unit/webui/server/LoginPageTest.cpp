// The gate and the login page behind a real server: the form, the password login under a new id,
// wrong names and passwords, the language switch, the throttle, the one-time secret, the token
// check of posts, and a failing password check answered with an error page. The password check
// and the throttle's clock and waits are the test's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <string>
#include <vector>

#include "common/error.h"
#include "messages/Messages.h"
#include "webui/httpd/TestServer.h"
#include "webui/server/LoginPage.h"
#include "webui/server/PasswordCheck.h"
#include "webui/server/Session.h"
#include "webui/server/WebServer.h"

using namespace httpd_test;

namespace {

const char kPassword[] = "Right pw";
std::vector<std::string> checked;  // logins the password check was asked about
bool check_fails = false;

bool fake_check(const std::string& login, const std::string& password) {
    checked.push_back(login);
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

class LoginPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        checked.clear();
        check_fails = false;
        login_password_check = fake_check;
        login_throttle() = LoginThrottle([this] { return now; }, [this](int ms) { waits.push_back(ms); });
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

    std::string get(const std::string& path, const std::string& cookie = "") {
        RawClient client(server.port());
        client.send("GET " + path + " HTTP/1.1\r\nHost: x\r\n" + (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") +
                    "\r\n");
        return client.read_all();
    }
    std::string post(const std::string& path, const std::string& cookie, const std::string& body) {
        RawClient client(server.port());
        client.send("POST " + path + " HTTP/1.1\r\nHost: x\r\nCookie: " + cookie +
                    "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
        return client.read_all();
    }
    static std::string cookie_of(const std::string& reply) {
        std::smatch m;
        static const std::regex set_cookie("Set-Cookie: (sessionID=[a-z]+)");
        return std::regex_search(reply, m, set_cookie) ? m[1].str() : std::string();
    }
    std::string login(const std::string& cookie, const std::string& name, const std::string& password,
                      const std::string& locale = "en_US") {
        return post("/", cookie, "login_locale=" + locale + "&login=" + name + "&password=" + password);
    }

    time_t now = 1000;
    std::vector<int> waits;
    std::string user;
    TestServer server{{"-ports", "0"}, [](shttpd_ctx* ctx) {
                          shttpd_add_page(ctx, "/", root_page, nullptr);
                          shttpd_add_page(ctx, "/gated", gated_page, nullptr);
                      }};
};

TEST_F(LoginPageTest, TheFormOffersTheServersUserAndSetsAStrictHttpOnlyCookie) {
    const std::string reply = get("/");
    EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK");
    EXPECT_TRUE(std::regex_search(reply, std::regex("Set-Cookie: sessionID=[a-z]{32}; HttpOnly; SameSite=Strict\r\n")))
        << reply;
    EXPECT_NE(reply.find("name=\"login\" value=\"" + user + "\""), std::string::npos);
    EXPECT_NE(reply.find("<select name=\"login_locale\"onChange=\"submit()\">"), std::string::npos);
    EXPECT_EQ(reply.find("msg-error"), std::string::npos);
    EXPECT_TRUE(checked.empty());
}

TEST_F(LoginPageTest, TheRightPasswordLogsInUnderANewIdAndTheOldIdStaysOut) {
    const std::string before = cookie_of(get("/"));
    ASSERT_FALSE(before.empty());
    const std::string reply = login(before, user, "Right+pw");
    EXPECT_NE(reply.find("url=/summary.html"), std::string::npos) << reply;
    const std::string after = cookie_of(reply);
    ASSERT_FALSE(after.empty());
    EXPECT_NE(after, before);
    EXPECT_EQ(checked, std::vector<std::string>{user});
    EXPECT_NE(get("/gated", after).find("ADMITTED"), std::string::npos);
    EXPECT_NE(get("/gated", before).find("name=\"password\""), std::string::npos);
    EXPECT_TRUE(waits.empty());
}

TEST_F(LoginPageTest, FailedLoginsShowTheFailurePageAndWait) {
    const std::string cookie = cookie_of(get("/"));
    struct Case {
        const char* what;
        std::string name;
        std::string password;
        bool asks_pam;
    };
    const std::vector<Case> cases = {
        {"a wrong password", user, "wrong", true},
        {"another user's name", "nobody-else", "Right+pw", false},
        {"an empty name", "", "Right+pw", false},
    };
    for (const Case& c : cases) {
        checked.clear();
        const std::string reply = login(cookie, c.name, c.password);
        EXPECT_NE(reply.find("class=\"msg-error\""), std::string::npos) << c.what;
        EXPECT_NE(reply.find("name=\"login\" value=\"" + c.name + "\""), std::string::npos) << c.what;
        EXPECT_NE(reply.find("name=\"password\" value=\"\""), std::string::npos) << c.what;
        EXPECT_EQ(checked.size(), c.asks_pam ? 1u : 0u) << c.what;
        EXPECT_NE(get("/gated", cookie).find("name=\"password\""), std::string::npos) << c.what;
    }
    EXPECT_EQ(waits, std::vector<int>(cases.size(), LoginThrottle::kFailureDelayMs));
}

TEST_F(LoginPageTest, AFormValueIsEscapedIntoTheAttribute) {
    const std::string cookie = cookie_of(get("/"));
    const std::string reply = login(cookie, "%22%3E%3Cscript%3Ex%3C%2Fscript%3E", "wrong");
    EXPECT_EQ(reply.find("<script>x"), std::string::npos) << reply;
    EXPECT_NE(reply.find("&quot;&gt;&lt;script&gt;"), std::string::npos) << reply;
}

TEST_F(LoginPageTest, TheLanguageSwitchKeepsTheNameButNotThePassword) {
    const std::string cookie = cookie_of(get("/"));
    const std::string reply = login(cookie, user, "typed-secret", "de_DE");
    EXPECT_NE(reply.find("Sprache"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("typed-secret"), std::string::npos);
    EXPECT_EQ(reply.find("msg-error"), std::string::npos);
    EXPECT_NE(reply.find("name=\"login\" value=\"" + user + "\""), std::string::npos);
    EXPECT_NE(reply.find("<option value=\"de_DE\" selected>"), std::string::npos);
    EXPECT_TRUE(checked.empty());
    EXPECT_TRUE(waits.empty());
    // The same language again is a login attempt; an unknown one is no switch.
    EXPECT_NE(login(cookie, user, "wrong", "de_DE.UTF-8").find("msg-error"), std::string::npos);
    EXPECT_NE(login(cookie, user, "wrong", "xx_XX").find("msg-error"), std::string::npos);
    EXPECT_EQ(checked.size(), 2u);
}

TEST_F(LoginPageTest, AfterFiveFailuresEvenTheRightPasswordWaitsForTheLockToEnd) {
    const std::string cookie = cookie_of(get("/"));
    for (int i = 0; i < LoginThrottle::kMaxFailures; ++i) login(cookie, user, "wrong");
    checked.clear();
    EXPECT_NE(login(cookie, user, "Right+pw").find("msg-error"), std::string::npos);
    EXPECT_TRUE(checked.empty());
    now += LoginThrottle::kLockSeconds;
    EXPECT_NE(login(cookie, user, "Right+pw").find("url=/summary.html"), std::string::npos);
}

TEST_F(LoginPageTest, AFailingPasswordCheckIsAnErrorPageAndTheServerGoesOn) {
    const std::string cookie = cookie_of(get("/"));
    check_fails = true;
    const std::string reply = login(cookie, user, "Right+pw");
    EXPECT_EQ(status_line(reply), "HTTP/1.1 500 Internal Server Error") << reply;
    EXPECT_NE(reply.find("unable to start PAM facility other"), std::string::npos);
    check_fails = false;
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

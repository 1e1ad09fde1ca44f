// The cookie parser, the session table (ids, expiry, purge, adoption, activation) and the
// decisions of the session gate, with the clock and the random source in the test's hands.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "webui/server/Session.h"

namespace {

// A clock the test moves and a seeded random source, so that every run draws the same ids.
struct Fixture {
    timeval now{1700000000, 500000};
    std::mt19937 generator{42};
    SessionTable table{[this] { return now; },
                       [this](unsigned char* bytes, size_t n) {
                           for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(generator());
                       }};
};

std::string cookie_of(const Session& session) { return "sessionID=" + session.cookies.at("sessionID"); }

struct CookieCase {
    const char* what;
    std::string header;
    CookieMap cookies;
};

TEST(SessionCookies, HeadersAreReadAsTheBrowserWroteThemAndUnusableCookiesArePassedOver) {
    const std::string long_name(5001, 'n');
    const std::string longer_name(5002, 'n');
    const std::string value_5000(5000, 'v');
    const std::string value_5001(5001, 'v');
    const std::vector<CookieCase> cases = {
        {"one cookie", "sessionID=abc", {{"sessionID", "abc"}}},
        {"another cookie first", "lang=x; sessionID=abc", {{"lang", "x"}, {"sessionID", "abc"}}},
        {"tabs and blanks before names", "\t a=1;\t b=2", {{"a", "1"}, {"b", "2"}}},
        {"a later cookie of one name wins", "a=1; a=2", {{"a", "2"}}},
        {"blanks around '=' stay in name and value", "sessionID = abc", {{"sessionID ", " abc"}}},
        {"an empty value", "sessionID=", {{"sessionID", ""}}},
        {"the value ends at the line's end", "sessionID=abc\r\nHost: x", {{"sessionID", "abc"}}},
        {"no decoding", "a=%41+b", {{"a", "%41+b"}}},
        {"a name of 5001 characters", long_name + "=1", {{long_name, "1"}}},
        {"a value of 5000 characters", "a=" + value_5000, {{"a", value_5000}}},
        {"a trailing ';'", "sessionID=abc;", {{"sessionID", "abc"}}},
        {"only blanks", "   ", {}},
        // Another application's cookies, before and after the session's, in any form.
        {"a name without '='", "flag", {}},
        {"a cookie without '=' after a good one", "sessionID=abc; flag", {{"sessionID", "abc"}}},
        {"a cookie without '=' before a good one", "flag; sessionID=abc", {{"sessionID", "abc"}}},
        {"a name of 5002 characters", longer_name + "=1; sessionID=abc", {{"sessionID", "abc"}}},
        {"a value of 5001 characters", "sessionID=abc; a=" + value_5001 + "; b=2", {{"sessionID", "abc"}, {"b", "2"}}},
        {"empty cookies between", "a=1;; ;b=2", {{"a", "1"}, {"b", "2"}}},
    };
    for (const CookieCase& c : cases) EXPECT_EQ(parse_cookie_header(c.header.c_str()), c.cookies) << c.what;
}

TEST(SessionTable, AForeignCookieBesideTheSessionsKeepsItsOwnerLoggedIn) {
    Fixture f;
    f.table.checkSession(nullptr);
    Session* session = current_session;
    f.table.activateSession(*session);
    const std::string own = cookie_of(*session);
    const std::string id = session->cookies.at("sessionID");
    // Another application's cookie of the same name, before or after the session's, and one that
    // names another (inactive) session of this server.
    f.table.checkSession(nullptr);
    const std::string inactive = cookie_of(*current_session);
    for (const std::string& header :
         {"_ga=GA1; tracking; " + own, own + "; analytics=" + std::string(6000, 'x'), "x; " + own + "; y",
          own + "; sessionID=anotherapplications", "sessionID=anotherapplications; " + own,
          own + "; sessionID=; sessionID", inactive + "; " + own, own + "; " + inactive}) {
        EXPECT_EQ(f.table.checkSession(header.c_str()), SESSION_VALID) << header.substr(0, 40);
        EXPECT_EQ(current_session, session);
        EXPECT_EQ(session->cookies.at("sessionID"), id) << header.substr(0, 40);
    }
    // Without the session's cookie the header still names no session.
    EXPECT_EQ(f.table.checkSession("tracking; other=1"), SESSION_BAD_COOKIE);
}

TEST(SessionTable, IdsAreLongLowerCaseAndTokensAreVersionFourUuids) {
    SessionTable table;  // the system's generator
    std::set<std::string> ids;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(table.createSession(), SESSION_VALID);
        const std::string id = current_session->cookies.at("sessionID");
        ASSERT_EQ(id.size(), 32u);
        for (char c : id) ASSERT_TRUE(c >= 'a' && c <= 'z') << id;
        const std::string& token = current_session->csrf_token;
        ASSERT_EQ(token.size(), 36u);
        EXPECT_EQ(token[14], '4') << token;
        EXPECT_NE(std::string("89ab").find(token[19]), std::string::npos) << token;
        for (int dash : {8, 13, 18, 23}) EXPECT_EQ(token[dash], '-') << token;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 20u);
}

TEST(SessionTable, AnActiveSessionIsRenewedOnUseAndLapsesAfterAnHourUnused) {
    Fixture f;
    ASSERT_EQ(f.table.checkSession(nullptr), SESSION_NOT_LOGGED_IN);
    Session* session = current_session;
    f.table.activateSession(*session);
    const std::string cookie = cookie_of(*session);

    f.now.tv_sec += 3599;  // just before the expiry
    EXPECT_EQ(f.table.checkSession(cookie.c_str()), SESSION_VALID);
    EXPECT_EQ(session->expires.tv_sec, f.now.tv_sec + 3600);
    EXPECT_EQ(session->expires.tv_usec, f.now.tv_usec);

    f.now.tv_sec += 3600;  // exactly at the expiry
    EXPECT_EQ(f.table.checkSession(cookie.c_str()), SESSION_NOT_LOGGED_IN);
    EXPECT_FALSE(session->active);
    EXPECT_EQ(current_session, session);
}

// A step of the system time (a time sync, an admin's date command) must neither log the owner out
// nor keep a session alive: the table's own clock is one that nobody sets.
TEST(SessionTable, TheClockOfExpiriesIsNotTheWallClock) {
    timespec before{};
    timespec after{};
    ASSERT_EQ(::clock_gettime(CLOCK_BOOTTIME, &before), 0);
    const timeval now = SessionTable::system_clock();
    ASSERT_EQ(::clock_gettime(CLOCK_BOOTTIME, &after), 0);
    EXPECT_GE(now.tv_sec, before.tv_sec);
    EXPECT_LE(now.tv_sec, after.tv_sec);
    EXPECT_GE(now.tv_usec, 0);
    EXPECT_LT(now.tv_usec, 1000000);
}

TEST(SessionTable, ALoginMovesTheSessionUnderAFreshIdAndToken) {
    Fixture f;
    f.table.checkSession(nullptr);
    Session* session = current_session;
    const std::string before = session->cookies.at("sessionID");
    const std::string token_before = session->csrf_token;
    f.table.activateSession(*session, true);
    const std::string after = session->cookies.at("sessionID");
    EXPECT_NE(after, before);
    EXPECT_NE(session->csrf_token, token_before);
    EXPECT_EQ(f.table.sessions().count(before), 0u);
    ASSERT_EQ(f.table.sessions().count(after), 1u);
    EXPECT_EQ(&f.table.sessions().at(after), session);
    // The id known before the login admits nothing.
    EXPECT_EQ(f.table.checkSession(("sessionID=" + before).c_str()), SESSION_UNKNOWN);
    EXPECT_EQ(f.table.checkSession(("sessionID=" + after).c_str()), SESSION_VALID);
}

TEST(SessionTable, OneLoginDeactivatesEveryOtherSession) {
    Fixture f;
    f.table.checkSession(nullptr);
    Session* first = current_session;
    f.table.activateSession(*first);
    f.table.checkSession(nullptr);
    Session* second = current_session;
    f.table.activateSession(*second);
    EXPECT_FALSE(first->active);
    EXPECT_EQ(f.table.checkSession(cookie_of(*first).c_str()), SESSION_NOT_LOGGED_IN);
    EXPECT_EQ(f.table.checkSession(cookie_of(*second).c_str()), SESSION_VALID);
}

TEST(SessionTable, RequestsWithoutCookiesNeverPushTheLoggedInSessionOut) {
    Fixture f;
    f.table.checkSession(nullptr);
    Session* logged_in = current_session;
    f.table.activateSession(*logged_in);
    const std::string cookie = cookie_of(*logged_in);
    std::vector<std::string> made;
    for (size_t i = 1; i < SessionTable::kMaxSessions; ++i) {
        f.now.tv_usec = static_cast<long>(i);  // each later than the one before
        ASSERT_EQ(f.table.checkSession(nullptr), SESSION_NOT_LOGGED_IN);
        made.push_back(current_session->cookies.at("sessionID"));
    }
    ASSERT_EQ(f.table.sessions().size(), 32u);
    // Each further request removes the inactive session that expires first.
    for (size_t i = 0; i < 100; ++i) {
        f.now.tv_sec += 1;
        ASSERT_EQ(f.table.checkSession(nullptr), SESSION_NOT_LOGGED_IN);
        ASSERT_EQ(f.table.sessions().size(), 32u);
        if (i < made.size()) {
            EXPECT_EQ(f.table.sessions().count(made[i]), 0u) << i;
        }
    }
    EXPECT_EQ(f.table.checkSession(cookie.c_str()), SESSION_VALID);
}

// What a resumed TLS session's proof rests on: a session that is logged in and not expired, asked
// without renewing it.
TEST(SessionTable, AProofStandsOnlyWhileItsSessionIsLoggedInAndNeverRenewsIt) {
    Fixture f;
    f.table.checkSession(nullptr);
    Session* session = current_session;
    const std::string before_login = session->cookies.at("sessionID");
    EXPECT_FALSE(f.table.loggedIn(before_login));
    f.table.activateSession(*session, true);
    const std::string id = session->cookies.at("sessionID");
    EXPECT_TRUE(f.table.loggedIn(id));
    // The id known before the login, and one never drawn, prove nothing.
    EXPECT_FALSE(f.table.loggedIn(before_login));
    EXPECT_FALSE(f.table.loggedIn("no-such-session"));
    EXPECT_FALSE(f.table.loggedIn(""));
    // Asked just before the expiry, it stands and is not renewed: a moment later it has lapsed.
    const long expires = session->expires.tv_sec;
    f.now.tv_sec = expires - 1;
    EXPECT_TRUE(f.table.loggedIn(id));
    EXPECT_EQ(session->expires.tv_sec, expires);
    f.now.tv_sec = expires;
    EXPECT_FALSE(f.table.loggedIn(id));
    // Used in time, the session is renewed and its proof stands again; another login ends it.
    f.now.tv_sec = expires - 1;
    EXPECT_EQ(f.table.checkSession(("sessionID=" + id).c_str()), SESSION_VALID);
    f.now.tv_sec = expires + 10;
    EXPECT_TRUE(f.table.loggedIn(id));
    f.table.checkSession(nullptr);
    f.table.activateSession(*current_session, true);
    EXPECT_FALSE(f.table.loggedIn(id));
}

TEST(SessionTable, PurgeTakesTheFirstIdAmongEqualExpiriesAndNeverTheActiveOne) {
    Fixture f;
    for (int i = 0; i < 3; ++i) f.table.createSession();
    const std::string first = f.table.sessions().begin()->first;
    f.table.purgeSession();
    EXPECT_EQ(f.table.sessions().count(first), 0u);
    EXPECT_EQ(f.table.sessions().size(), 2u);

    Fixture alone;
    alone.table.createSession();
    alone.table.activateSession(*current_session);
    alone.table.purgeSession();
    EXPECT_EQ(alone.table.sessions().size(), 1u);
}

struct GateCase {
    const char* what;
    std::string method;
    std::string cookie;  // "<active>", "<inactive>", "<none>" or a literal header
    std::string query;   // "<none>" or the query string
    bool more_post_data;
    std::string body;  // "<token>" is replaced by the active session's token
    GateAction action;
};

TEST(SessionGate, EachKindOfRequestGetsItsAnswer) {
    const std::vector<GateCase> cases = {
        {"GET of the active session", "GET", "<active>", "<none>", false, "", GateAction::Admit},
        {"POST with the token", "POST", "<active>", "<none>", false, "a=1&csrf_token=<token>", GateAction::Admit},
        {"POST without the token", "POST", "<active>", "<none>", false, "a=1", GateAction::Forbidden},
        {"POST with another token", "POST", "<active>", "<none>", false,
         "csrf_token=00000000-0000-4000-8000-000000000000", GateAction::Forbidden},
        {"POST with a longer token", "POST", "<active>", "<none>", false, "csrf_token=<token>0", GateAction::Forbidden},
        // Its cookie is read before its body: the live session's post proves the owner at once.
        {"POST of the active session still arriving", "POST", "<active>", "<none>", true, "", GateAction::WaitProven},
        {"POST of an inactive session still arriving", "POST", "<inactive>", "<none>", true, "", GateAction::Wait},
        {"POST naming no session still arriving", "POST", "sessionID=nosuchsession", "<none>", true, "",
         GateAction::Wait},
        {"POST of the recorded id still arriving: not taken over before its body", "POST",
         "sessionID=recordedbythebackend", "<none>", true, "", GateAction::Wait},
        {"POST without a cookie still arriving", "POST", "<none>", "<none>", true, "", GateAction::Wait},
        {"GET with more data flagged", "GET", "<active>", "<none>", true, "", GateAction::Admit},
        // Another site's post leaves the cookie out: the browser may still hold a live one.
        {"POST without a cookie", "POST", "<none>", "<none>", false, "login=root&password=x", GateAction::SeeRoot},
        {"POST with an empty cookie header", "POST", "", "<none>", false, "", GateAction::SeeRoot},
        {"no cookie", "GET", "<none>", "<none>", false, "", GateAction::LoginPage},
        {"an empty cookie header", "GET", "", "<none>", false, "", GateAction::LoginPage},
        {"an unknown id", "GET", "sessionID=nosuchsession", "<none>", false, "", GateAction::LoginPage},
        {"no sessionID cookie", "GET", "lang=de", "<none>", false, "", GateAction::LoginPage},
        {"an unusable header", "GET", "sessionID", "<none>", false, "", GateAction::LoginPage},
        {"an inactive session", "GET", "<inactive>", "<none>", false, "", GateAction::LoginPage},
        {"a login POST of an inactive session needs no token", "POST", "<inactive>", "<none>", false, "login=root",
         GateAction::LoginPage},
        {"the wrong secret", "GET", "<none>", "secret=wrongwrongwrongwrong", false, "", GateAction::LoginPage},
        {"an empty secret", "GET", "<none>", "secret=", false, "", GateAction::LoginPage},
        {"the secret", "GET", "<none>", "secret=abcdefghijklmnopqrst", false, "", GateAction::SecretLogin},
        {"the recorded id", "GET", "sessionID=recordedbythebackend", "<none>", false, "",
         GateAction::RedirectWithCookie},
        {"the recorded id before another application's", "GET",
         "sessionID=recordedbythebackend; sessionID=anotherapplications", "<none>", false, "",
         GateAction::RedirectWithCookie},
        {"the active session after another application's", "GET", "sessionID=anotherapplications; <active>", "<none>",
         false, "", GateAction::Admit},
    };
    ::setenv("QZ_WEB_UI_SESSION_ID", "recordedbythebackend", 1);
    for (const GateCase& c : cases) {
        Fixture f;
        std::string secret = "abcdefghijklmnopqrst";
        f.table.checkSession(nullptr);
        Session* inactive = current_session;
        f.table.checkSession(nullptr);
        Session* active = current_session;
        f.table.activateSession(*active);

        std::string cookie = c.cookie;
        if (const size_t at = cookie.find("<active>"); at != std::string::npos)
            cookie.replace(at, 8, cookie_of(*active));
        if (cookie == "<inactive>") cookie = cookie_of(*inactive);
        std::string body = c.body;
        if (const size_t at = body.find("<token>"); at != std::string::npos) body.replace(at, 7, active->csrf_token);
        GateRequest request;
        request.method = c.method;
        request.query = c.query == "<none>" ? nullptr : c.query.c_str();
        request.cookie = cookie == "<none>" ? nullptr : cookie.c_str();
        request.more_post_data = c.more_post_data;
        request.body = body;
        EXPECT_EQ(decide_gate(f.table, request, secret), c.action) << c.what;
        if (c.action == GateAction::SeeRoot) {
            EXPECT_EQ(f.table.sessions().size(), 2u) << c.what << ": no session is made";
            continue;
        }
        // A GET whose cookie names no session gets the login page without one.
        const bool names_none = c.method == "GET" && c.action == GateAction::LoginPage && cookie != "<none>" &&
                                !cookie.empty() && cookie.find(cookie_of(*inactive)) == std::string::npos;
        if (c.action != GateAction::Wait) {
            EXPECT_EQ(current_session == nullptr, names_none) << c.what;
        }
        if (names_none) EXPECT_EQ(f.table.sessions().size(), 2u) << c.what << ": no session is made";
        if (c.action == GateAction::LoginPage && current_session != nullptr) {
            EXPECT_FALSE(current_session->active) << c.what;
        }
        if (c.action == GateAction::Wait) EXPECT_EQ(f.table.sessions().size(), 2u) << c.what << ": no session is made";
        if (c.action == GateAction::Admit || c.action == GateAction::SecretLogin ||
            c.action == GateAction::RedirectWithCookie || c.action == GateAction::WaitProven) {
            EXPECT_TRUE(current_session->active) << c.what;
        }
        EXPECT_EQ(secret.empty(), c.action == GateAction::SecretLogin) << c.what;
    }
    ::unsetenv("QZ_WEB_UI_SESSION_ID");
}

// Cookies that name no session, sent again and again (a stale browser, or a crowd forging ids), cost
// no session: the table is as it was, whatever comes. A session is made only for what needs one: a
// login post, or the one-time secret; and a browser without any cookie gets one to post its login.
TEST(SessionGate, ACookieThatNamesNoSessionMakesNoneUntilTheClientNeedsOne) {
    struct Case {
        const char* what;
        std::string method;
        std::string cookie;  // "%" is replaced by a new random id each time
        std::string query;   // "<none>" or the query string
        std::string body;
        size_t sessions;  // made by 40 such requests
    };
    const std::vector<Case> cases = {
        {"a forged id", "GET", "sessionID=%", "<none>", "", 0},
        {"a forged id among other cookies", "GET", "lang=de; sessionID=%; theme=dark", "<none>", "", 0},
        {"no sessionID cookie", "GET", "lang=de", "<none>", "", 0},
        {"an unusable header", "GET", "sessionID", "<none>", "", 0},
        {"a forged id with a query", "GET", "sessionID=%", "locale=de_DE", "", 0},
        {"a forged id with a wrong secret once it is used", "GET", "sessionID=%", "secret=wrongwrongwrongwrong", "", 0},
        // The mirrors: what needs a session gets one.
        {"a login post with a forged id", "POST", "sessionID=%", "<none>", "login=root&password=x", 1},
        {"no cookie at all", "GET", "<none>", "<none>", "", 1},
    };
    std::mt19937 ids(7);
    for (const Case& c : cases) {
        Fixture f;
        std::string secret;  // taken already
        for (int i = 0; i < 40; ++i) {
            std::string cookie = c.cookie;
            if (const size_t at = cookie.find('%'); at != std::string::npos)
                cookie.replace(at, 1, std::to_string(ids()) + std::to_string(ids()));
            GateRequest request;
            request.method = c.method;
            request.query = c.query == "<none>" ? nullptr : c.query.c_str();
            request.cookie = cookie == "<none>" ? nullptr : cookie.c_str();
            request.body = c.body;
            EXPECT_EQ(decide_gate(f.table, request, secret), GateAction::LoginPage) << c.what;
            EXPECT_EQ(current_session != nullptr, c.sessions > 0) << c.what;
        }
        // Each needing one made one: the table keeps the newest of them.
        EXPECT_EQ(f.table.sessions().size(), c.sessions == 0 ? 0u : SessionTable::kMaxSessions) << c.what;
    }
    // The one-time secret with a forged cookie logs in, in a session made for it.
    Fixture f;
    std::string secret = "abcdefghijklmnopqrst";
    const GateRequest login{"GET", "secret=abcdefghijklmnopqrst", "sessionID=forgedforgedforged", false, {}};
    ASSERT_EQ(decide_gate(f.table, login, secret), GateAction::SecretLogin);
    EXPECT_EQ(f.table.sessions().size(), 1u);
    EXPECT_TRUE(current_session->active);
}

TEST(SessionGate, TheSecretWorksOnceAndLogsInUnderAFreshId) {
    Fixture f;
    std::string secret = "abcdefghijklmnopqrst";
    const std::string query = "locale=de_DE&secret=abcdefghijklmnopqrst";
    GateRequest request{"GET", query.c_str(), nullptr, false, {}};
    ASSERT_EQ(decide_gate(f.table, request, secret), GateAction::SecretLogin);
    Session* logged_in = current_session;
    EXPECT_TRUE(logged_in->active);
    EXPECT_EQ(f.table.sessions().size(), 1u);
    // A second use, from another browser, is the login page.
    ASSERT_EQ(decide_gate(f.table, request, secret), GateAction::LoginPage);
    EXPECT_FALSE(current_session->active);
    EXPECT_TRUE(logged_in->active);
}

TEST(SessionGate, TheRecordedIdIsTakenOverOnlyWhenItIsSetAndNotEmpty) {
    Fixture f;
    std::string secret;
    ::setenv("QZ_WEB_UI_SESSION_ID", "", 1);
    GateRequest empty{"GET", nullptr, "sessionID=", false, {}};
    EXPECT_EQ(decide_gate(f.table, empty, secret), GateAction::LoginPage);
    ::setenv("QZ_WEB_UI_SESSION_ID", "thebrowsersid", 1);
    GateRequest recorded{"GET", nullptr, "sessionID=thebrowsersid", false, {}};
    ASSERT_EQ(decide_gate(f.table, recorded, secret), GateAction::RedirectWithCookie);
    EXPECT_EQ(current_session->cookies.at("sessionID"), "thebrowsersid");
    // The browser comes back with the same cookie and is admitted.
    EXPECT_EQ(decide_gate(f.table, recorded, secret), GateAction::Admit);
    ::unsetenv("QZ_WEB_UI_SESSION_ID");
}

// The back end's recorded id is taken over once, as the only logged-in session. Logged out by a
// login elsewhere and purged since, the same cookie is a stranger's: it gets the login page.
TEST(SessionGate, TheRecordedIdIsTakenOverOnceAsTheOnlyLoggedInSession) {
    Fixture f;
    std::string secret = "abcdefghijklmnopqrst";
    ::setenv("QZ_WEB_UI_SESSION_ID", "thebrowsersid", 1);
    const auto active_sessions = [&f] {
        int n = 0;
        for (const auto& entry : f.table.sessions()) n += entry.second.active ? 1 : 0;
        return n;
    };
    const std::string query = "secret=abcdefghijklmnopqrst";
    ASSERT_EQ(decide_gate(f.table, {"GET", query.c_str(), nullptr, false, {}}, secret), GateAction::SecretLogin);
    Session* other = current_session;
    const GateRequest owner{"GET", nullptr, "sessionID=thebrowsersid", false, {}};
    ASSERT_EQ(decide_gate(f.table, owner, secret), GateAction::RedirectWithCookie);
    EXPECT_FALSE(other->active);
    EXPECT_EQ(active_sessions(), 1);

    f.table.activateSession(*other);  // a password login elsewhere
    EXPECT_EQ(decide_gate(f.table, owner, secret), GateAction::LoginPage);
    f.table.purgeSession();
    ASSERT_EQ(f.table.sessions().count("thebrowsersid"), 0u);
    EXPECT_EQ(decide_gate(f.table, owner, secret), GateAction::LoginPage);
    // Neither taken over again nor a session made for it.
    EXPECT_EQ(current_session, nullptr);
    EXPECT_EQ(f.table.sessions().count("thebrowsersid"), 0u);
    EXPECT_TRUE(other->active);
    EXPECT_EQ(active_sessions(), 1);
    ::unsetenv("QZ_WEB_UI_SESSION_ID");
}

TEST(SessionSecret, IsTakenOnceAndOnlyWhole) {
    std::string secret = "abcdefghijklmnopqrst";
    EXPECT_FALSE(consume_web_secret(secret, "abcdefghijklmnopqrs"));
    EXPECT_FALSE(consume_web_secret(secret, "abcdefghijklmnopqrstu"));
    EXPECT_FALSE(consume_web_secret(secret, ""));
    EXPECT_TRUE(consume_web_secret(secret, "abcdefghijklmnopqrst"));
    EXPECT_TRUE(secret.empty());
    EXPECT_FALSE(consume_web_secret(secret, "abcdefghijklmnopqrst"));
    std::string none;
    EXPECT_FALSE(consume_web_secret(none, ""));
}

}  // namespace

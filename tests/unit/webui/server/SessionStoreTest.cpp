// The logged-in session outlives the web server: a server started after its predecessor's end takes
// over the session kept in the store that web mode hands to each of them, and nothing else.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "webui/server/Session.h"
#include "webui/server/SessionStore.h"

namespace {

// The store as web mode makes it, and one clock for every server of the test.
struct Fixture {
    UniqueFd store{::memfd_create("sessions-test", MFD_CLOEXEC)};
    timeval now{1700000000, 500000};
    std::mt19937 generator{7};
    std::string secret = "abcdefghijklmnopqrst";

    // A web server started with the store.
    std::unique_ptr<SessionTable> server() {
        auto table = std::make_unique<SessionTable>([this] { return now; },
                                                    [this](unsigned char* bytes, size_t n) {
                                                        for (size_t i = 0; i < n; ++i)
                                                            bytes[i] = static_cast<unsigned char>(generator());
                                                    });
        table->keepIn(::dup(store.get()));
        return table;
    }
    std::string bytes() const {
        std::string text(4096, '\0');
        const ssize_t n = ::pread(store.get(), text.data(), text.size(), 0);
        text.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return text;
    }
};

// Logs in by the one-time secret; the session's cookie header.
std::string secret_login(SessionTable& table, std::string& secret) {
    const std::string query = "secret=" + secret;
    EXPECT_EQ(decide_gate(table, {"GET", query.c_str(), nullptr, false, {}}, secret), GateAction::SecretLogin);
    return "sessionID=" + current_session->cookies.at("sessionID");
}

GateAction get(SessionTable& table, const std::string& cookie, std::string& secret) {
    return decide_gate(table, {"GET", nullptr, cookie.c_str(), false, {}}, secret);
}

struct RestartCase {
    const char* what;
    // Runs in the server before its end; gives the cookie header that comes after it.
    std::function<std::string(Fixture&, SessionTable&)> before;
    GateAction action;
    // Runs in the new server before the cookie comes; may be empty.
    std::function<void(Fixture&, SessionTable&)> after = nullptr;
};

TEST(SessionStore, OnlyTheLiveSessionOfTheServerBeforeIsLoggedInAfterItsEnd) {
    const auto login = [](Fixture& f, SessionTable& t) { return secret_login(t, f.secret); };
    const auto changed = [](std::string cookie, size_t at, char c) {
        cookie[at] = cookie[at] == c ? 'z' : c;
        return cookie;
    };
    const std::vector<RestartCase> cases = {
        {"the live session", login, GateAction::Admit},
        {"the live session beside another application's cookie of its name",
         [&](Fixture& f, SessionTable& t) { return "sessionID=anotherapplications; " + login(f, t); },
         GateAction::Admit},
        {"the live session, used last an hour less a second ago",
         [&](Fixture& f, SessionTable& t) {
             const std::string cookie = login(f, t);
             f.now.tv_sec += 1800;
             EXPECT_EQ(get(t, cookie, f.secret), GateAction::Admit);
             f.now.tv_sec += 3599;
             return cookie;
         },
         GateAction::Admit},
        {"a session that expired while no server ran",
         [&](Fixture& f, SessionTable& t) {
             const std::string cookie = login(f, t);
             f.now.tv_sec += 3600;
             return cookie;
         },
         GateAction::LoginPage},
        {"a session that lapsed in the server before",
         [&](Fixture& f, SessionTable& t) {
             const std::string cookie = login(f, t);
             f.now.tv_sec += 3600;
             EXPECT_EQ(get(t, cookie, f.secret), GateAction::LoginPage);
             f.now.tv_sec -= 3000;
             return cookie;
         },
         GateAction::LoginPage},
        {"a session that a later login ended",
         [&](Fixture& f, SessionTable& t) {
             const std::string cookie = login(f, t);
             t.checkSession(nullptr);
             t.activateSession(*current_session, true);
             return cookie;
         },
         GateAction::LoginPage},
        {"the live session after a login in the new server", login, GateAction::LoginPage,
         [](Fixture&, SessionTable& t) {
             t.checkSession(nullptr);
             t.activateSession(*current_session, true);
         }},
        {"a session never logged in",
         [](Fixture&, SessionTable& t) {
             t.checkSession(nullptr);
             return "sessionID=" + current_session->cookies.at("sessionID");
         },
         GateAction::LoginPage},
        {"a forged id",
         [&](Fixture& f, SessionTable& t) {
             login(f, t);
             return std::string("sessionID=") + std::string(SessionTable::kIdLength, 'q');
         },
         GateAction::LoginPage},
        {"the id with its last letter changed",
         [&](Fixture& f, SessionTable& t) {
             const std::string cookie = login(f, t);
             return changed(cookie, cookie.size() - 1, 'a');
         },
         GateAction::LoginPage},
        {"the id with its first letter changed",
         [&](Fixture& f, SessionTable& t) { return changed(login(f, t), 10, 'b'); }, GateAction::LoginPage},
        {"the id with a letter more", [&](Fixture& f, SessionTable& t) { return login(f, t) + "a"; },
         GateAction::LoginPage},
        {"the id with a letter less",
         [&](Fixture& f, SessionTable& t) {
             std::string cookie = login(f, t);
             cookie.pop_back();
             return cookie;
         },
         GateAction::LoginPage},
        // The back end recorded the session before another login ended it: the store knows better.
        {"the recorded id of a session that a later login ended",
         [&](Fixture& f, SessionTable& t) {
             const std::string cookie = login(f, t);
             ::setenv("QZ_WEB_UI_SESSION_ID", cookie.substr(10).c_str(), 1);
             t.checkSession(nullptr);
             t.activateSession(*current_session, true);
             return cookie;
         },
         GateAction::LoginPage},
        {"the recorded id of a session that expired",
         [&](Fixture& f, SessionTable& t) {
             const std::string cookie = login(f, t);
             ::setenv("QZ_WEB_UI_SESSION_ID", cookie.substr(10).c_str(), 1);
             f.now.tv_sec += 3600;
             return cookie;
         },
         GateAction::LoginPage},
    };
    for (const RestartCase& c : cases) {
        Fixture f;
        auto before = f.server();
        const std::string cookie = c.before(f, *before);
        before.reset();
        auto after = f.server();
        if (c.after) c.after(f, *after);
        EXPECT_EQ(get(*after, cookie, f.secret), c.action) << c.what;
        if (c.action == GateAction::Admit) {
            EXPECT_NE(current_session, nullptr) << c.what;
            if (current_session == nullptr) continue;
            EXPECT_TRUE(current_session->active) << c.what;
            EXPECT_TRUE(after->loggedIn(current_session->cookies.at("sessionID"))) << c.what;
            // And it stays so, on the next server too.
            after.reset();
            EXPECT_EQ(get(*f.server(), cookie, f.secret), GateAction::Admit) << c.what << ", a second end later";
        } else if (current_session != nullptr) {
            EXPECT_FALSE(current_session->active) << c.what;
        }
        ::unsetenv("QZ_WEB_UI_SESSION_ID");
    }
}

TEST(SessionStore, HoldsNeitherTheIdNorTheTokenOfTheSession) {
    Fixture f;
    auto table = f.server();
    EXPECT_EQ(f.bytes(), "") << "nothing is written before a login";
    const std::string cookie = secret_login(*table, f.secret);
    const std::string id = cookie.substr(10);
    const std::string token = current_session->csrf_token;
    for (int use = 0; use < 3; ++use) {
        const std::string bytes = f.bytes();
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.find(id), std::string::npos);
        EXPECT_EQ(bytes.find(id.substr(0, 8)), std::string::npos);
        EXPECT_EQ(bytes.find(token), std::string::npos);
        EXPECT_EQ(bytes.find(token.substr(0, 8)), std::string::npos);
        f.now.tv_sec += 60;
        EXPECT_EQ(get(*table, cookie, f.secret), GateAction::Admit);
    }
}

// The browser's page of the server before carries that server's token: its form still posts. A
// token that was never the session's does not, and a new login drops the former token.
TEST(SessionStore, APageOfTheServerBeforeStillPostsItsForm) {
    Fixture f;
    auto before = f.server();
    const std::string cookie = secret_login(*before, f.secret);
    const std::string old_body = "a=1&csrf_token=" + current_session->csrf_token;
    before.reset();
    auto after = f.server();
    const auto post = [&](const std::string& body) {
        return decide_gate(*after, {"POST", nullptr, cookie.c_str(), false, body}, f.secret);
    };
    // Its cookie is read before its body: the owner's post ranks as the owner's while its body comes.
    EXPECT_EQ(decide_gate(*after, {"POST", nullptr, cookie.c_str(), true, {}}, f.secret), GateAction::WaitProven);
    EXPECT_EQ(post(old_body), GateAction::Admit) << "the former page's token";
    ASSERT_NE(current_session, nullptr);
    EXPECT_EQ(post("a=1&csrf_token=" + current_session->csrf_token), GateAction::Admit) << "the new page's token";
    EXPECT_EQ(post("a=1&csrf_token=00000000-0000-4000-8000-000000000000"), GateAction::Forbidden) << "another token";
    EXPECT_EQ(post("a=1"), GateAction::Forbidden) << "no token";
    // A login moves the session under a fresh id and token: the former one is no longer its own.
    Session* session = current_session;
    after->activateSession(*session, true);
    const std::string moved = "sessionID=" + session->cookies.at("sessionID");
    EXPECT_EQ(decide_gate(*after, {"POST", nullptr, moved.c_str(), false, old_body}, f.secret), GateAction::Forbidden);
}

// Before any server wrote the store (the first one after a restart of the back end), the back
// end's recorded id is taken over as it always was; bytes that are no record let nobody in.
TEST(SessionStore, AStoreThatNoServerWroteLeavesTheRecordedIdToTheBackEnd) {
    ::setenv("QZ_WEB_UI_SESSION_ID", "thebrowsersid", 1);
    {
        Fixture f;
        EXPECT_EQ(get(*f.server(), "sessionID=thebrowsersid", f.secret), GateAction::RedirectWithCookie);
    }
    for (const std::string& garbage : {std::string("SWS1"), std::string(200, 'x')}) {
        Fixture f;
        auto before = f.server();
        const std::string cookie = secret_login(*before, f.secret);
        before.reset();
        ASSERT_EQ(::ftruncate(f.store.get(), 0), 0);
        ASSERT_EQ(::pwrite(f.store.get(), garbage.data(), garbage.size(), 0), static_cast<ssize_t>(garbage.size()));
        auto after = f.server();
        EXPECT_EQ(get(*after, cookie, f.secret), GateAction::LoginPage) << garbage.size();
        EXPECT_EQ(get(*after, "sessionID=thebrowsersid", f.secret), GateAction::LoginPage) << garbage.size();
    }
    ::unsetenv("QZ_WEB_UI_SESSION_ID");
}

}  // namespace

#include "webui/server/Session.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <time.h>

#include <algorithm>
#include <cstring>

#include "common/Log.h"
#include "common/RandomLetters.h"
#include "common/error.h"
#include "common/utils.h"
#include "webui/server/LoginPage.h"
#include "webui/server/OneTimeLogin.h"
#include "webui/server/PageFrame.h"
#include "webui/server/WebServer.h"
#include "webui/server/Writers.h"

Session* current_session = nullptr;

namespace {

bool ends_token(char c) { return c == '\0' || c == '\n' || c == '\r' || c == ';'; }

// An absent or empty Cookie header.
bool no_cookie(const char* header) { return header == nullptr || (ends_token(*header) && *header != ';'); }

bool earlier(const timeval& a, const timeval& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_usec < b.tv_usec);
}

}  // namespace

namespace {

// Calls fn(name, value) for each usable cookie of the header, in the order the browser wrote them.
template <class Fn>
void for_each_cookie(const char* header, Fn fn) {
    const char* p = header;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        const char* start = p;
        while (!ends_token(*p)) ++p;
        const std::string_view cookie(start, static_cast<size_t>(p - start));
        // The browser sends the cookies of other applications of the host and of its parent
        // domain too: one this server cannot use is passed over, not the whole header.
        const size_t eq = cookie.find('=');
        if (eq != std::string_view::npos && eq <= kMaxCookieName && cookie.size() - eq - 1 <= kMaxCookieValue)
            fn(cookie.substr(0, eq), cookie.substr(eq + 1));
        if (*p != ';') return;
        ++p;
    }
}

}  // namespace

CookieMap parse_cookie_header(const char* header) {
    CookieMap cookies;
    for_each_cookie(header, [&](std::string_view name, std::string_view value) {
        cookies[std::string(name)] = std::string(value);
    });
    return cookies;
}

std::vector<std::string> cookie_values(const char* header, std::string_view name) {
    std::vector<std::string> values;
    for_each_cookie(header, [&](std::string_view n, std::string_view value) {
        if (n == name) values.emplace_back(value);
    });
    return values;
}

bool secrets_equal(std::string_view a, std::string_view b) {
    // The lengths are no secret (ids, tokens and the one-time secret have fixed lengths).
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

timeval SessionTable::system_clock() {
    // Never stepped by a change of the system time (which would end or stretch every session), and
    // counting the time the machine sleeps, as the owner does.
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    timeval tv{};
    tv.tv_sec = ts.tv_sec;
    tv.tv_usec = static_cast<suseconds_t>(ts.tv_nsec / 1000);
    return tv;
}

void SessionTable::system_random(unsigned char* bytes, size_t count) {
    if (RAND_bytes(bytes, static_cast<int>(count)) != 1) {
        error e(4, 1, 1, 2);
        e << "Unable to generate a session identifier.";
        throw e;
    }
}

SessionTable::SessionTable(Clock c, RandomSource r) : clock(std::move(c)), random(std::move(r)) {}

SessionTable::~SessionTable() { clear(); }

void SessionTable::clear() {
    for (auto& entry : table) {
        if (current_session == &entry.second) current_session = nullptr;
    }
    table.clear();
    adopted = false;
    kept.reset();
}

void SessionTable::keepIn(int fd) {
    store = std::make_unique<SessionStore>(fd);
    const SessionStore::Contents contents = store->load();
    // The server before knew whether the recorded id's session still stands: it ended if that
    // server did not keep it.
    if (contents.written) adopted = true;
    kept = contents.session;
}

void SessionTable::keep() {
    if (!store) return;
    for (const auto& [id, session] : table) {
        if (!session.active) continue;
        KeptSession k;
        k.id = digest_of(id);
        k.token = digest_of(session.csrf_token);
        if (session.former_token) k.former_token = *session.former_token;
        k.expires = session.expires;
        store->save(&k);
        return;
    }
    store->save(nullptr);
}

bool SessionTable::keeps(std::string_view id) const { return kept && digests_equal(digest_of(id), kept->id); }

int SessionTable::takeOverKept(const std::vector<std::string>& ids, const char* cookie_header) {
    if (!kept) return SESSION_UNKNOWN;
    for (const std::string& id : ids) {
        if (!keeps(id)) continue;
        if (!earlier(now(), kept->expires)) {
            kept.reset();
            return SESSION_UNKNOWN;
        }
        if (table.size() >= kMaxSessions) purgeSession();
        if (table.size() >= kMaxSessions) return SESSION_TABLE_FULL;
        Session& session = insert(id);
        session.former_token = kept->token;
        kept.reset();
        session.active = true;
        session.cookies = parse_cookie_header(cookie_header);
        session.cookies["sessionID"] = id;
        current_session = &session;
        keep();
        return SESSION_VALID;
    }
    return SESSION_UNKNOWN;
}

timeval SessionTable::now() const { return clock(); }

std::string SessionTable::drawId() { return random_letters(kIdLength, random); }

std::string SessionTable::drawToken() {
    unsigned char b[16];
    random(b, sizeof b);
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) token += '-';
        token += digits[b[i] >> 4];
        token += digits[b[i] & 0x0f];
    }
    return token;
}

void SessionTable::renewSession(Session& session) {
    session.expires = now();
    session.expires.tv_sec += kLifetimeSeconds;
}

bool SessionTable::checkSessionExpiry(Session& session) {
    const bool valid = earlier(now(), session.expires);
    if (valid)
        renewSession(session);
    else
        session.active = false;
    keep();
    return valid;
}

bool SessionTable::loggedIn(std::string_view id) const {
    const auto found = table.find(std::string(id));
    return found != table.end() && found->second.active && earlier(now(), found->second.expires);
}

void SessionTable::activateSession(Session& session, bool new_id) {
    for (auto& entry : table) entry.second.active = false;
    // A login ends the session that the server before kept as well.
    kept.reset();
    if (new_id) {
        for (auto it = table.begin(); it != table.end(); ++it) {
            if (&it->second != &session) continue;
            std::string id;
            do {
                id = drawId();
            } while (table.count(id) != 0);
            // The node moves with its value, so references to the session stay valid.
            auto node = table.extract(it);
            node.key() = id;
            node.mapped().cookies["sessionID"] = id;
            node.mapped().csrf_token = drawToken();
            node.mapped().former_token.reset();
            table.insert(std::move(node));
            break;
        }
    }
    session.active = true;
    renewSession(session);
    keep();
}

void SessionTable::purgeSession() {
    auto victim = table.end();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it->second.active) continue;
        // Strictly earlier only: among equal times the first in id order stays the victim.
        if (victim == table.end() || earlier(it->second.expires, victim->second.expires)) victim = it;
    }
    if (victim == table.end()) return;
    if (current_session == &victim->second) current_session = nullptr;
    table.erase(victim);
}

Session& SessionTable::insert(const std::string& id) {
    Session& session = table[id];
    session.cookies.clear();
    session.cookies["sessionID"] = id;
    session.active = false;
    session.csrf_token = drawToken();
    session.former_token.reset();
    renewSession(session);
    return session;
}

int SessionTable::createSession() {
    if (table.size() >= kMaxSessions) purgeSession();
    if (table.size() >= kMaxSessions) return SESSION_TABLE_FULL;
    std::string id;
    do {
        id = drawId();
    } while (table.count(id) != 0);
    current_session = &insert(id);
    return SESSION_VALID;
}

int SessionTable::adoptSession(const std::string& id) {
    if (table.size() >= kMaxSessions) purgeSession();
    if (table.size() >= kMaxSessions) return SESSION_TABLE_FULL;
    adopted = true;
    Session& session = insert(id);
    activateSession(session);
    current_session = &session;
    return SESSION_ADOPTED;
}

int SessionTable::checkSession(const char* cookie_header) {
    current_session = nullptr;
    if (no_cookie(cookie_header)) {
        const int result = createSession();
        return result == SESSION_VALID ? SESSION_NOT_LOGGED_IN : result;
    }
    // Another application of the host (another port, the parent domain) may send a cookie of the
    // same generic name, before or after this server's own: each value is tried, and one that
    // names a logged-in session goes before one that names any other.
    const std::vector<std::string> ids = cookie_values(cookie_header, "sessionID");
    if (ids.empty()) return SESSION_BAD_COOKIE;
    auto found = table.end();
    for (const std::string& id : ids) {
        const auto it = table.find(id);
        if (it != table.end() && (found == table.end() || (!found->second.active && it->second.active))) found = it;
    }
    if (found == table.end()) {
        if (const int result = takeOverKept(ids, cookie_header); result != SESSION_UNKNOWN) return result;
        const std::string recorded = get_env("QZ_WEB_UI_SESSION_ID");
        if (!adopted && !recorded.empty())
            for (const std::string& id : ids)
                if (secrets_equal(recorded, id)) return adoptSession(id);
        return SESSION_UNKNOWN;
    }
    Session& session = found->second;
    current_session = &session;
    session.cookies = parse_cookie_header(cookie_header);
    session.cookies["sessionID"] = found->first;
    if (session.active && checkSessionExpiry(session)) return SESSION_VALID;
    return SESSION_NOT_LOGGED_IN;
}

SessionTable& session_table() {
    static SessionTable table;
    return table;
}

bool consume_web_secret(std::string& secret, std::string_view candidate) {
    if (secret.empty() || candidate.empty() || !secrets_equal(secret, candidate)) return false;
    note_one_time_secret_used(secret);
    OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
    return true;
}

bool body_has_csrf_token(std::string_view body) {
    char posted[40] = "";
    if (shttpd_get_var("csrf_token", body.data(), body.size(), posted, sizeof posted) < 0) {
        Log::Line(3) << "shttpd_get_var(csrf_token, ...) failed";
        return false;
    }
    // The token of the pages that the server before served is still the form's own.
    const bool valid =
        current_session != nullptr &&
        (secrets_equal(posted, current_session->csrf_token) ||
         (current_session->former_token && digests_equal(digest_of(posted), *current_session->former_token)));
    OPENSSL_cleanse(posted, sizeof posted);
    if (!valid) {
        // Neither token goes to the log.
        Log::Line(3) << "Invalid csrf_token";
        return false;
    }
    return true;
}

namespace {

// The query carries a secret while one waits to be taken.
bool offers_secret(const char* query, const std::string& web_secret) {
    if (query == nullptr || web_secret.empty()) return false;
    char value[2];
    return shttpd_get_var("secret", query, std::strlen(query), value, sizeof value) >= 0;
}

}  // namespace

namespace {

// Whether the Cookie header names a session of the table, or the one that the server before kept:
// asked before a check that could take over the back end's recorded id.
bool names_known_session(const SessionTable& table, const char* cookie_header) {
    if (no_cookie(cookie_header)) return false;
    const std::vector<std::string> ids = cookie_values(cookie_header, "sessionID");
    return std::ranges::any_of(
        ids, [&table](const std::string& id) { return table.sessions().count(id) != 0 || table.keeps(id); });
}

}  // namespace

GateAction decide_gate(SessionTable& table, const GateRequest& request, std::string& web_secret) {
    const bool post = request.method == "POST";
    // A post's cookie is read before its body: the live session's post ranks as the owner's while
    // its body comes (its token is checked once the body is whole).
    if (post && request.more_post_data)
        return names_known_session(table, request.cookie) && table.checkSession(request.cookie) == SESSION_VALID
                   ? GateAction::WaitProven
                   : GateAction::Wait;
    // A browser that holds the session cookie leaves it out of a post that another site made: an
    // answer that set a new cookie would replace the browser's live one.
    if (post && no_cookie(request.cookie)) return GateAction::SeeRoot;
    int result = table.checkSession(request.cookie);
    if (result == SESSION_UNKNOWN || result == SESSION_BAD_COOKIE) {
        // A cookie that names no session (a stale one, or forged) gets the login page without a new
        // session: one is made only for what needs it, a post (a login) or the one-time secret.
        if (!post && !offers_secret(request.query, web_secret)) return GateAction::LoginPage;
        if (table.createSession() != SESSION_VALID) return GateAction::TooManySessions;
        result = SESSION_NOT_LOGGED_IN;
    }
    switch (result) {
        case SESSION_VALID:
            if (post && !body_has_csrf_token(request.body)) return GateAction::Forbidden;
            return GateAction::Admit;
        case SESSION_NOT_LOGGED_IN: {
            if (request.query != nullptr && !web_secret.empty()) {
                char secret[256] = "";
                shttpd_get_var("secret", request.query, std::strlen(request.query), secret, sizeof secret);
                const bool taken = consume_web_secret(web_secret, secret);
                OPENSSL_cleanse(secret, sizeof secret);
                if (taken) {
                    table.activateSession(*current_session, true);
                    return GateAction::SecretLogin;
                }
            }
            return GateAction::LoginPage;
        }
        case SESSION_TABLE_FULL:
            return GateAction::TooManySessions;
        case SESSION_ADOPTED:
            return GateAction::RedirectWithCookie;
        default:
            return GateAction::Undefined;
    }
}

std::string session_cookie_attributes(shttpd_request* request) {
    std::string attributes;
    if (shttpd_env(request, "HTTPS") != nullptr) attributes += "; secure";
    // Lax: a link from another site brings the cookie along, so that its visit finds the live
    // session instead of replacing it. Every change of state is a post with the session's token.
    attributes += "; HttpOnly; SameSite=Lax";
    return attributes;
}

void send_redirect_with_cookie(shttpd_request* request, const Session& session) {
    const std::string location = get_current_page_url();
    shttpd_out_printf(request, "HTTP/1.1 303 See Other\r\nLocation: %s\r\nSet-Cookie: sessionID=%s%s\r\n\r\n",
                      location.c_str(), session.cookies.at("sessionID").c_str(),
                      session_cookie_attributes(request).c_str());
    request->flags |= SHTTPD_END_OF_OUTPUT;
}

std::string get_csrf_token() {
    // Neither the session id nor the token goes to the log.
    Log::Line(3) << "Get csrf_token for the current session";
    return current_session != nullptr ? current_session->csrf_token : std::string();
}

bool check_csrf_token(shttpd_request* request) {
    return body_has_csrf_token(std::string_view(request->in, static_cast<size_t>(request->in_len)));
}

bool session_gate(shttpd_request* request) {
    // The connection closes: nobody reads an answer.
    if ((request->flags & SHTTPD_CONNECTION_ERROR) != 0) return false;
    const char* method = shttpd_env(request, "REQUEST_METHOD");
    GateRequest gate;
    gate.method = method != nullptr ? method : "";
    gate.query = shttpd_env(request, "QUERY_STRING");
    gate.cookie = shttpd_header(request, "Cookie");
    gate.more_post_data = (request->flags & SHTTPD_MORE_POST_DATA) != 0;
    if (request->in != nullptr && request->in_len > 0) gate.body = {request->in, static_cast<size_t>(request->in_len)};
    switch (decide_gate(session_table(), gate, web_secret)) {
        case GateAction::Wait:
            return false;
        case GateAction::WaitProven:
            // Its body then takes its memory as the owner's.
            shttpd_owner_proven(request);
            return false;
        case GateAction::Admit:
            // The live session's browser: the server's owner, first when the server is short.
            session_proves_owner(request, *current_session);
            // An admitted post carried the session's token: one of this site's own forms.
            apply_locale_query(request, gate.method == "POST");
            return true;
        case GateAction::Forbidden:
            apply_locale_query(request);
            send_forbidden_page(request, "You do not have permission to access this document");
            return false;
        case GateAction::SecretLogin:
            web_secret_use_unreported = true;
            [[fallthrough]];
        case GateAction::RedirectWithCookie:
            session_proves_owner(request, *current_session);
            send_redirect_with_cookie(request, *current_session);
            apply_locale_query(request);
            return false;
        case GateAction::SeeRoot:
            // No cookie is set: the page that "/" leads to sets one when the browser has none.
            shttpd_out_printf(request, "HTTP/1.1 303 See Other\r\nLocation: /\r\n\r\n");
            request->flags |= SHTTPD_END_OF_OUTPUT;
            return false;
        case GateAction::LoginPage:
            login_page(request, current_session);
            return false;
        case GateAction::TooManySessions:
            send_internal_error_page(request, "Too many sessions.");
            return false;
        case GateAction::Undefined:
            break;
    }
    send_internal_error_page(request, "Undefined result from checkSession() function.");
    return false;
}

void session_proves_owner(shttpd_request* request, const Session& session) {
    // The session's id names the proof: held only in the server's memory, never written.
    shttpd_owner_proven(request, session.cookies.at("sessionID"));
}

void check_owner_proofs_by_sessions(shttpd_ctx* ctx) {
    shttpd_set_proof_check(
        ctx, [](std::string_view id, void*) { return session_table().loggedIn(id); }, nullptr,
        [](const char* cookie_header) { return cookie_values(cookie_header, "sessionID"); });
}

void root_page(shttpd_request* request) {
    if (!session_gate(request)) return;
    redirect_to_current_page(request);
}

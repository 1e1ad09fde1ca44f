// Browser sessions of the web-server process: the session table, the admission of every gated
// page request, the one-time secret, the per-session CSRF token and the redirect that sets the
// session cookie.
#pragma once

#include <sys/time.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webui/httpd/shttpd.h"
#include "webui/server/SessionStore.h"

using CookieMap = std::map<std::string, std::string>;

// One browser's session. The entry "sessionID" of cookies always holds the session's own id.
struct Session {
    CookieMap cookies;
    bool active = false;
    timeval expires{};
    std::string csrf_token;
    // Taken over from the web server before this one: the digest of the token that the browser's
    // pages of then carry, which its forms may still post.
    std::optional<SecretDigest> former_token;
};

// Results of SessionTable::checkSession.
enum CheckSessionResult : int {
    SESSION_VALID = 0,          // a known active session, renewed
    SESSION_UNKNOWN = 2,        // a session id the table does not hold
    SESSION_NOT_LOGGED_IN = 3,  // a session that is not active (possibly just made)
    SESSION_BAD_COOKIE = 4,     // a Cookie header without a usable session cookie
    SESSION_TABLE_FULL = 5,     // a new session was needed and there is no room
    SESSION_ADOPTED = 6,        // the back end's recorded id, taken over as an active session
};

// The cookies of a Cookie header (which may go on past its line: it ends at a NUL, CR or LF),
// without those that cannot be used: no "=", or a name or value longer than below.
CookieMap parse_cookie_header(const char* header);
// The values of every usable cookie of that name, in the header's order.
std::vector<std::string> cookie_values(const char* header, std::string_view name);
// The longest cookie name and value that the parser takes.
constexpr std::size_t kMaxCookieName = 5001;
constexpr std::size_t kMaxCookieValue = 5000;

// Equality of two secrets in a time that does not depend on where they differ.
bool secrets_equal(std::string_view a, std::string_view b);

// The sessions of the process, with the clock and random source they are made with.
class SessionTable {
public:
    using Clock = std::function<timeval()>;
    // Fills the bytes from a cryptographic generator; throws error when it cannot.
    using RandomSource = std::function<void(unsigned char*, size_t)>;

    static constexpr size_t kMaxSessions = 32;
    // 32 letters carry 150 bits.
    static constexpr size_t kIdLength = 32;
    static constexpr long kLifetimeSeconds = 3600;

    // The clock of the expiry times: a monotonic one, not the wall clock.
    static timeval system_clock();
    static void system_random(unsigned char* bytes, size_t count);

    explicit SessionTable(Clock clock = system_clock, RandomSource random = system_random);
    ~SessionTable();
    SessionTable(const SessionTable&) = delete;
    SessionTable& operator=(const SessionTable&) = delete;

    // Classifies a request by its Cookie header (null when it has none) and points
    // current_session at the session found or made (none for 2 and 4).
    int checkSession(const char* cookie_header);
    // A new inactive session as the current one; 0, or 5 when the table is full.
    int createSession();
    // An active session under the id the back end recorded, as the only logged-in one; 6, or 5 when
    // the table is full. The id is taken over once: the same cookie later is a stranger's.
    int adoptSession(const std::string& id);
    // Makes the session the only active one. With a new id, the session is moved under a fresh
    // one first, so that an id known before the login never becomes a logged-in one.
    void activateSession(Session& session, bool new_id = false);
    void renewSession(Session& session);
    // True when the active session is still valid (and renews it); else deactivates it.
    bool checkSessionExpiry(Session& session);
    // True while the session of that id is logged in and not expired; changes nothing.
    bool loggedIn(std::string_view id) const;
    // Removes the inactive session that expires first; never an active one.
    void purgeSession();

    // Keeps the logged-in session in the store (a descriptor, taken over) for a web server started
    // after this one, and takes over the session that the one before kept there: its cookie is
    // then logged in while the session has not expired. A store that a web server wrote says who
    // is logged in; the back end's recorded id is not taken over beside it.
    void keepIn(int fd);
    // True while the id is that of the session that the server before kept, not yet taken over.
    bool keeps(std::string_view id) const;

    const std::map<std::string, Session>& sessions() const { return table; }
    void clear();

private:
    // Writes the logged-in session (or that there is none) to the store, when there is one.
    void keep();
    // The session of the server before, under the id of the cookie that matches it: 0, 5 when the
    // table is full, 2 when no id matches or the session has expired.
    int takeOverKept(const std::vector<std::string>& ids, const char* cookie_header);

    std::string drawId();
    std::string drawToken();
    timeval now() const;
    Session& insert(const std::string& id);

    Clock clock;
    RandomSource random;
    std::map<std::string, Session> table;
    // The recorded id was taken over: a session of it that was logged out and purged since must not
    // come back logged in.
    bool adopted = false;
    std::unique_ptr<SessionStore> store;
    // The logged-in session of the server before, until its cookie comes or another login ends it.
    std::optional<KeptSession> kept;
};

// The session of the request being served, or none.
extern Session* current_session;

// The table of the process.
SessionTable& session_table();

// The one-time secret: when the candidate equals the non-empty secret, empties the secret and
// gives true. The comparison takes constant time.
bool consume_web_secret(std::string& secret, std::string_view candidate);

// What the gate does with a request, decided from the request's parts alone.
enum class GateAction {
    Wait,                // a POST whose body has not fully arrived: write nothing
    WaitProven,          // the same, of the live session: its connection proved the owner already
    SeeRoot,             // a POST without a Cookie header: "303 See Other" to "/", no cookie set
    Admit,               // the page may go on (locale applied)
    Forbidden,           // a POST of an active session without its token (locale applied)
    SecretLogin,         // logged in by the one-time secret: redirect with the cookie (locale applied)
    LoginPage,           // the login page for current_session (none: a GET whose cookie names none)
    RedirectWithCookie,  // an adopted session: redirect with the cookie (locale applied)
    TooManySessions,     // the internal-error page "Too many sessions."
    Undefined,           // the internal-error page for an unknown checkSession result
};

struct GateRequest {
    std::string_view method;
    const char* query = nullptr;   // null when the request has none
    const char* cookie = nullptr;  // the Cookie header, null when absent
    bool more_post_data = false;
    std::string_view body;
};

GateAction decide_gate(SessionTable& table, const GateRequest& request, std::string& web_secret);

// True when the URL-encoded body carries the current session's token (compared in constant time).
bool body_has_csrf_token(std::string_view body);

// The gate every gated page runs first: true when the page may go on; otherwise it has answered
// (or, for a POST still arriving, written nothing).
bool session_gate(shttpd_request* request);
// The current session's CSRF token, for the forms of the page.
std::string get_csrf_token();
bool check_csrf_token(shttpd_request* request);
// "303 See Other" to the current page, setting the session cookie; ends the reply.
void send_redirect_with_cookie(shttpd_request* request, const Session& session);
// The attributes after the session cookie's value: HttpOnly, SameSite=Lax, secure under TLS.
std::string session_cookie_attributes(shttpd_request* request);
// The page callback of "/".
void root_page(shttpd_request* request);
// The request proved the owner by the session (logged in): its browser's next TLS handshakes that
// resume this connection's session rank as the owner's while the session stays logged in.
void session_proves_owner(shttpd_request* request, const Session& session);
// The server asks the session table whether such a proof still stands.
void check_owner_proofs_by_sessions(shttpd_ctx* ctx);

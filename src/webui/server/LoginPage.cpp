#include "webui/server/LoginPage.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "webui/server/OneTimeLogin.h"
#include "webui/server/PageFrame.h"
#include "webui/server/PasswordCheck.h"
#include "webui/server/PasswordCheckQueue.h"
#include "webui/server/Resources.h"
#include "webui/server/Templates.h"
#include "webui/server/Writers.h"

namespace {

// A form field of the URL-encoded body, stripped of surrounding white space; empty when absent.
template <size_t N>
void read_field(const shttpd_request* request, const char* name, char (&buffer)[N]) {
    buffer[0] = '\0';
    if (shttpd_get_var(name, request->in, static_cast<size_t>(request->in_len), buffer, N) < 0) buffer[0] = '\0';
    trim_in_place(buffer);
}

// Without a session (a browser whose cookie names none) the page sets no cookie.
void write_head(shttpd_request* request, const Session* session, const char* status = "200 OK", long retry_after = 0) {
    shttpd_out_printf(request, "HTTP/1.1 %s\r\nContent-Type: text/html\r\n", status);
    if (retry_after > 0) shttpd_out_printf(request, "Retry-After: %ld\r\n", retry_after);
    if (session != nullptr)
        shttpd_out_printf(request, "Set-Cookie: sessionID=%s%s\r\n", session->cookies.at("sessionID").c_str(),
                          session_cookie_attributes(request).c_str());
    shttpd_out_printf(request, "\r\n\r\n");
}

void render(shttpd_request* request, const char* name, const TemplateVars& vars) {
    const webui::Resource& page = webui::get_resource(name);
    send_html_chunk(request, reinterpret_cast<const char*>(page.data), page.size, vars);
    request->flags |= SHTTPD_END_OF_OUTPUT;
}

// The password as the check takes it, wiped however the scope is left (an error of PAM too). Made
// once and never grown, so no other copy of its bytes is left behind.
class PasswordCopy {
public:
    explicit PasswordCopy(const char* password) : text_(password) {}
    PasswordCopy(const PasswordCopy&) = delete;
    PasswordCopy& operator=(const PasswordCopy&) = delete;
    ~PasswordCopy() { OPENSSL_cleanse(text_.data(), text_.size()); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// The language one login page is written in: a visitor's choice speaks only in that visitor's
// page. The process's catalog language (the logged-in user's pages share it, and the back end
// follows it) and its environment stay as they are.
class PageLanguage {
public:
    explicit PageLanguage(const std::string& locale) {
        if (is_language_switch(locale, Messages().getLocale())) language.emplace(before_first_dot(locale));
    }

private:
    std::optional<Messages::ScopedLanguage> language;
};

void set_language_selector(TemplateVars& vars) {
    std::string selector;
    build_language_selector(selector, true);
    vars.set_html("language_selector", selector);
}

const char* client_address(shttpd_request* request) {
    const char* address = shttpd_env(request, "REMOTE_ADDR");
    return address != nullptr ? address : "";
}

// Whether the URL-encoded body holds the field at all (empty or not).
bool has_field(const shttpd_request* request, const char* name) {
    char value[2];
    return shttpd_get_var(name, request->in, static_cast<size_t>(request->in_len), value, sizeof value) >= 0;
}

// How long a login waits for its check (the checks queued before it included) before it is
// answered without one.
std::atomic<int> check_wait_ms{60000};

long whole_seconds(std::chrono::milliseconds wait) { return std::max<long>(1, (wait.count() + 999) / 1000); }

// A login whose password check runs on the queue's thread while its request is suspended. Freed by
// the server with the request: a check that has not begun by then is called off and counts for
// nothing, neither against the ceiling nor as the client's failure.
struct PendingLogin {
    std::shared_ptr<const PasswordCheckQueue::Ticket> ticket;
    std::string client;
    std::chrono::steady_clock::time_point counted_at;
    // Taken before the check was queued: a check running since then began before this login.
    std::chrono::steady_clock::time_point submitted_at;
    PendingLogin(std::shared_ptr<const PasswordCheckQueue::Ticket> t, std::string c,
                 std::chrono::steady_clock::time_point at, std::chrono::steady_clock::time_point submitted)
        : ticket(std::move(t)), client(std::move(c)), counted_at(at), submitted_at(submitted) {}
    PendingLogin(const PendingLogin&) = delete;
    PendingLogin& operator=(const PendingLogin&) = delete;
    ~PendingLogin() {
        if (ticket->cancel()) login_throttle().cancel_check(client, counted_at);
    }
};

// What the failure page says and which status it comes with.
struct Refusal {
    const char* status = "200 OK";
    long retry_after = 0;                           // seconds; 0: no Retry-After
    const char* key = "web_bad_login";              // the text, filled with retry_after
    OneTimeAddress address = OneTimeAddress::None;  // where a one-time login address waits
};

// The form again or the failure page, in the language the post asked for.
void answer_without_login(shttpd_request* request, const Session& session, TemplateVars& vars, const char* locale,
                          const std::string& login, bool failed, const Refusal& refusal = Refusal()) {
    const PageLanguage language(locale);
    set_language_selector(vars);
    vars.set_attribute("current_login", login.empty() ? current_user_name() : login);
    if (failed) {
        std::string text = refusal.retry_after > 0 ? catalog_text(refusal.key, refusal.retry_after)
                                                   : Messages().getMessage(refusal.key);
        if (refusal.address == OneTimeAddress::Terminal)
            text += " " + Messages().getMessage("web_login_terminal_address");
        else if (refusal.address == OneTimeAddress::File)
            text += " " + catalog_text("web_login_file_address", one_time_login_path());
        vars.set("login_error", text);
    }
    write_head(request, &session, refusal.status, refusal.retry_after);
    render(request, failed ? "login-error.html" : "login.html", vars);
}

// Password logins are held back for every client (the ceiling, or a full check queue). The terminal
// or a root-only file holds the one-time address that gets the owner in regardless.
Refusal paused(const char* status, std::chrono::milliseconds wait) {
    Refusal refusal;
    refusal.status = status;
    refusal.retry_after = whole_seconds(wait);
    refusal.key = "web_login_paused";
    refusal.address = offer_one_time_login();
    return refusal;
}

// How long the wait of the check under way has still to run (its wait runs from its start);
// nothing (0) when no check runs or its wait is over.
std::chrono::milliseconds running_check_left(std::optional<std::chrono::steady_clock::time_point> since) {
    if (!since) return std::chrono::milliseconds(0);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        *since + std::chrono::milliseconds(check_wait_ms.load()) - password_check_queue().now());
    return std::max(left, std::chrono::milliseconds(0));
}

// A password check holds logins back for longer than they wait. Nothing says when it ends (PAM
// cannot be asked); the login it holds is answered when that check's wait is over, so the time
// left of it is the time given (at least a second).
Refusal slow_check(std::chrono::milliseconds left) {
    Refusal refusal;
    refusal.status = "503 Service Unavailable";
    refusal.retry_after = whole_seconds(left);
    refusal.key = "web_login_check_slow";
    refusal.address = offer_one_time_login();
    return refusal;
}

// What the log was last told held password logins back: a crowd's posts are logged once per
// stretch of refusals, which a check that is taken again ends.
std::string pause_logged;

void log_pause(const char* what) {
    if (pause_logged == what) return;
    pause_logged = what;
    Log::Line(2) << "DEBUG: web login refused: " << what;
}

void answer_check(shttpd_request* request, Session& session, TemplateVars& vars, const char* locale,
                  const std::string& login, bool accepted) {
    if (accepted) {
        if (locale[0] != '\0') set_backend_locale(before_first_dot(locale));
        // The session is logged in under a new id: one known before the login stays useless.
        session_table().activateSession(session, true);
        session_proves_owner(request, session);
        write_head(request, &session);
        send_refresh_to_summary(request);
        return;
    }
    answer_without_login(request, session, vars, locale, login, true);
}

// The one-time address the request came with, which the gate did not take.
std::string offered_secret(shttpd_request* request) {
    const char* query = shttpd_env(request, "QUERY_STRING");
    if (query == nullptr) return std::string();
    char secret[256] = "";
    if (shttpd_get_var("secret", query, std::strlen(query), secret, sizeof secret) < 0) return std::string();
    std::string taken(secret);
    OPENSSL_cleanse(secret, sizeof secret);
    return taken;
}

}  // namespace

bool is_language_switch(const std::string& posted_locale, const std::string& current_locale) {
    const std::string posted = before_first_dot(posted_locale);
    return !posted.empty() && posted != before_first_dot(current_locale) && Messages::isCatalogLanguage(posted);
}

bool (*login_password_check)(const std::string& login, const std::string& password) = check_password;

void set_login_check_wait(std::chrono::milliseconds wait) { check_wait_ms = static_cast<int>(wait.count()); }

void login_page(shttpd_request* request, Session* known) {
    TemplateVars vars;
    set_qz_version(vars);
    try {
        if (!is_post_request(request)) {
            set_language_selector(vars);
            vars.set_attribute("current_login", current_user_name());
            // An address with a one-time secret that the gate did not take: say why.
            std::string secret = offered_secret(request);
            if (!secret.empty()) {
                vars.set("login_error",
                         Messages().getMessage(one_time_secret_used(secret) ? "web_login_address_used"
                                                                            : "web_login_address_invalid"));
                OPENSSL_cleanse(secret.data(), secret.size());
            }
            write_head(request, known);
            render(request, vars.has("login_error") ? "login-error.html" : "login.html", vars);
            return;
        }
        // A post always comes with its session (the gate makes one for it).
        Session& session = *known;
        char locale[20];
        char login[1024];
        char password[1024];
        read_field(request, "login_locale", locale);
        read_field(request, "login", login);
        read_field(request, "password", password);
        const PasswordCopy copy(password);
        OPENSSL_cleanse(password, sizeof password);

        // Back with the check's result, woken before it is there, or told that the wait is over.
        if (PendingLogin* pending = shttpd_pending<PendingLogin>(request)) {
            // Read once: the check may end between two reads, and the answer must follow the
            // outcome it is decided on.
            const auto outcome = pending->ticket->outcome();
            const bool done = outcome != PasswordCheckQueue::Ticket::Outcome::Pending &&
                              outcome != PasswordCheckQueue::Ticket::Outcome::Running;
            if (!done && (request->flags & SHTTPD_WAIT_OVER) == 0) {
                request->flags |= SHTTPD_SUSPEND;
                return;
            }
            const std::string client = pending->client;
            const std::string error_text = pending->ticket->error_text();
            const auto submitted_at = pending->submitted_at;
            // Freed here: a check that has not begun is called off and not counted.
            shttpd_drop_pending(request);
            // One check held this login's whole wait (its own, or one begun before it was posted):
            // a slow user directory, not a crowd.
            const auto since = password_check_queue().running_since();
            if (!done &&
                (outcome == PasswordCheckQueue::Ticket::Outcome::Running || (since && *since < submitted_at))) {
                log_pause("a password check is taking long");
                answer_without_login(request, session, vars, locale, login, true,
                                     slow_check(running_check_left(since)));
                return;
            }
            if (!done) {
                log_pause("the password checks took longer than a login waits");
                answer_without_login(request, session, vars, locale, login, true,
                                     paused("503 Service Unavailable", password_check_queue().expected_wait()));
                return;
            }
            if (outcome == PasswordCheckQueue::Ticket::Outcome::Failed) {
                error e(4, 1, 1, 3);
                e << error_text;
                throw e;
            }
            const bool accepted = outcome == PasswordCheckQueue::Ticket::Outcome::Accepted;
            if (accepted) login_throttle().succeeded(client);
            answer_check(request, session, vars, locale, login, accepted);
            return;
        }

        // Without a login name or a password the post is no login attempt and is not counted: the
        // language selector's post shows the form in the chosen language, a post that carries
        // neither field (the form of an expired session that landed here) the form, and the login
        // form posted incomplete the failure page. The password typed so far does not come back.
        if (login[0] == '\0' || copy.text().empty()) {
            const bool login_form = has_field(request, "login") || has_field(request, "password");
            const bool failed = login_form && !is_language_switch(locale, Messages().getLocale());
            answer_without_login(request, session, vars, locale, login, failed);
            return;
        }

        const std::string client = client_address(request);
        LoginThrottle& throttle = login_throttle();
        // The ceiling over all clients: whoever posts now is not to blame, so the log names the
        // ceiling, not the address.
        if (const auto wait = throttle.ceiling_wait(); wait.count() > 0) {
            log_pause("the ceiling of password checks a minute over all clients is reached");
            answer_without_login(request, session, vars, locale, login, true, paused("429 Too Many Requests", wait));
            return;
        }
        if (const auto wait = throttle.client_wait(client); wait.count() > 0) {
            Log::Line(2) << "DEBUG: web login refused: too many failed attempts from " << client;
            Refusal refusal;
            refusal.status = "429 Too Many Requests";
            refusal.retry_after = whole_seconds(wait);
            refusal.key = "web_login_wait_address";
            answer_without_login(request, session, vars, locale, login, true, refusal);
            return;
        }
        // Another user's name is refused without asking PAM.
        if (!is_current_user(login)) {
            throttle.failed(client);
            answer_check(request, session, vars, locale, login, false);
            return;
        }
        // The check runs on the queue's thread; this request waits, suspended, until it is done,
        // and the server goes on with the others.
        // The wait is taken before the check can start: a check that has begun has its wait.
        int wait_ms = check_wait_ms.load();
        PasswordCheckQueue& queue = password_check_queue();
        const auto submitted_at = queue.now();
        // A check under way for longer than usual may not end at all (a user directory that
        // stopped answering): a login behind it is answered when that check's wait is over, not a
        // whole wait later, and at once when it is over already.
        if (const auto since = queue.running_since(); since && submitted_at - *since > queue.usual_check()) {
            const auto left = running_check_left(since);
            if (left.count() == 0) {
                log_pause("a password check is taking long");
                answer_without_login(request, session, vars, locale, login, true, slow_check(left));
                return;
            }
            wait_ms = static_cast<int>(std::min<int64_t>(wait_ms, left.count()));
        }
        auto waker = std::make_shared<shttpd_waker>(request);
        auto ticket = queue.submit(login_password_check, login, copy.text(), [waker] { waker->wake(); });
        if (ticket == nullptr) {
            log_pause("the queue of password checks is full");
            answer_without_login(request, session, vars, locale, login, true,
                                 paused("503 Service Unavailable", queue.expected_wait()));
            return;
        }
        const auto counted_at = throttle.begin_check(client);
        pause_logged.clear();
        shttpd_keep_pending(
            request, std::make_unique<PendingLogin>(std::move(ticket), client, counted_at, submitted_at), wait_ms);
        request->flags |= SHTTPD_SUSPEND;
    } catch (const error& e) {
        // A PAM or user-database failure is this request's error, not the end of the server.
        Log::Line(0) << "ERROR: web login: " << e.getText();
        request->out_written = 0;
        send_internal_error_page(request, e.getText());
    }
}

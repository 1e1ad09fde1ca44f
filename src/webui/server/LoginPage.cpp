#include "webui/server/LoginPage.h"

#include <openssl/crypto.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/Messages.h"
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

void write_head(shttpd_request* request, const Session& session, const char* status = "200 OK", long retry_after = 0) {
    shttpd_out_printf(request, "HTTP/1.1 %s\r\nContent-Type: text/html\r\n", status);
    if (retry_after > 0) shttpd_out_printf(request, "Retry-After: %ld\r\n", retry_after);
    shttpd_out_printf(request, "Set-Cookie: sessionID=%s%s\r\n\r\n\r\n", session.cookies.at("sessionID").c_str(),
                      session_cookie_attributes(request).c_str());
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

// A login whose password check runs on the queue's thread while its request is suspended.
struct PendingLogin {
    std::shared_ptr<const PasswordCheckQueue::Ticket> ticket;
    std::string client;
};

// The form again or the failure page, in the language the post asked for. A refusal of the
// throttle carries the time to wait.
void answer_without_login(shttpd_request* request, const Session& session, TemplateVars& vars, const char* locale,
                          const std::string& login, bool failed, long wait_ms = 0) {
    const PageLanguage language(locale);
    set_language_selector(vars);
    vars.set_attribute("current_login", login.empty() ? current_user_name() : login);
    if (wait_ms > 0)
        write_head(request, session, "429 Too Many Requests", (wait_ms + 999) / 1000);
    else
        write_head(request, session);
    render(request, failed ? "login-error.html" : "login.html", vars);
}

void answer_check(shttpd_request* request, Session& session, TemplateVars& vars, const char* locale,
                  const std::string& login, bool accepted) {
    if (accepted) {
        if (locale[0] != '\0') set_backend_locale(before_first_dot(locale));
        // The session is logged in under a new id: one known before the login stays useless.
        session_table().activateSession(session, true);
        write_head(request, session);
        send_refresh_to_summary(request);
        return;
    }
    answer_without_login(request, session, vars, locale, login, true);
}

}  // namespace

bool is_language_switch(const std::string& posted_locale, const std::string& current_locale) {
    const std::string posted = before_first_dot(posted_locale);
    return !posted.empty() && posted != before_first_dot(current_locale) && is_catalog_language(posted);
}

bool (*login_password_check)(const std::string& login, const std::string& password) = check_password;

bool drop_pending_login(shttpd_request* request) {
    if (request->state == nullptr) return false;
    delete static_cast<PendingLogin*>(request->state);
    request->state = nullptr;
    return true;
}

void login_page(shttpd_request* request, Session& session) {
    TemplateVars vars;
    set_qz_version(vars);
    try {
        if (!is_post_request(request)) {
            set_language_selector(vars);
            vars.set_attribute("current_login", current_user_name());
            write_head(request, session);
            render(request, "login.html", vars);
            return;
        }
        char locale[20];
        char login[1024];
        char password[1024];
        read_field(request, "login_locale", locale);
        read_field(request, "login", login);
        read_field(request, "password", password);
        const PasswordCopy copy(password);
        OPENSSL_cleanse(password, sizeof password);

        // Back with the check's result (or woken before it is there).
        if (request->state != nullptr) {
            auto* pending = static_cast<PendingLogin*>(request->state);
            const auto outcome = pending->ticket->outcome();
            if (outcome == PasswordCheckQueue::Ticket::Outcome::Pending) {
                request->flags |= SHTTPD_SUSPEND;
                return;
            }
            const std::unique_ptr<PendingLogin> done(pending);
            request->state = nullptr;
            if (outcome == PasswordCheckQueue::Ticket::Outcome::Failed) {
                error e(4, 1, 1, 3);
                e << pending->ticket->error_text();
                throw e;
            }
            const bool accepted = outcome == PasswordCheckQueue::Ticket::Outcome::Accepted;
            if (accepted) login_throttle().succeeded(pending->client);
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
        const long wait_ms = static_cast<long>(throttle.wait(client).count());
        if (wait_ms > 0) {
            Log::Line(2) << "DEBUG: web login refused: too many failed attempts from " << client;
            answer_without_login(request, session, vars, locale, login, true, wait_ms);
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
        auto waker = std::make_shared<shttpd_waker>(request);
        auto ticket =
            password_check_queue().submit(login_password_check, login, copy.text(), [waker] { waker->wake(); });
        if (ticket == nullptr) {
            Log::Line(2) << "DEBUG: web login refused: too many password checks under way";
            answer_without_login(request, session, vars, locale, login, true, 1000);
            return;
        }
        throttle.begin_check(client);
        request->state = new PendingLogin{std::move(ticket), client};
        request->flags |= SHTTPD_SUSPEND;
    } catch (const error& e) {
        // A PAM or user-database failure is this request's error, not the end of the server.
        Log::Line(0) << "ERROR: web login: " << e.getText();
        request->out_written = 0;
        send_internal_error_page(request, e.getText());
    }
}

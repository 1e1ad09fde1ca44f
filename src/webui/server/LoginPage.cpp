#include "webui/server/LoginPage.h"

#include <openssl/crypto.h>

#include <cstring>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "webui/server/PageFrame.h"
#include "webui/server/PasswordCheck.h"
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

// The language one login page is written in. The catalog is the process's, shared with the pages
// of the logged-in user and with the back end: a visitor's choice holds only while that visitor's
// page is written, and the catalog's own language comes back afterwards.
class PageLanguage {
public:
    explicit PageLanguage(const std::string& locale) : previous(Messages().getLocale()) {
        switched = is_language_switch(locale, previous);
        if (switched) Messages::setLocale(before_first_dot(locale));
    }
    ~PageLanguage() {
        if (switched) Messages::setLocale(previous);
    }
    PageLanguage(const PageLanguage&) = delete;
    PageLanguage& operator=(const PageLanguage&) = delete;

private:
    std::string previous;
    bool switched = false;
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

}  // namespace

bool is_language_switch(const std::string& posted_locale, const std::string& current_locale) {
    const std::string posted = before_first_dot(posted_locale);
    return !posted.empty() && posted != before_first_dot(current_locale) && is_catalog_language(posted);
}

bool (*login_password_check)(const std::string& login, const std::string& password) = check_password;

void login_page(shttpd_request* request, Session& session) {
    TemplateVars vars;
    set_qz_version(vars);
    const char* method = shttpd_env(request, "REQUEST_METHOD");
    try {
        if (method == nullptr || std::strcmp(method, "POST") != 0) {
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

        // Without a login name or a password the post is no login attempt: the language selector's
        // post, or a form of an expired session that landed here. The password typed so far does
        // not come back in the page.
        if (login[0] == '\0' || password[0] == '\0') {
            OPENSSL_cleanse(password, sizeof password);
            const PageLanguage language(locale);
            set_language_selector(vars);
            vars.set_attribute("current_login", login[0] != '\0' ? std::string(login) : current_user_name());
            write_head(request, session);
            render(request, "login.html", vars);
            return;
        }

        const std::string client = client_address(request);
        LoginThrottle& throttle = login_throttle();
        const long wait_ms = static_cast<long>(throttle.wait(client).count());
        bool accepted = false;
        if (wait_ms > 0) {
            Log::Line(2) << "DEBUG: web login refused: too many failed attempts from " << client;
        } else {
            const PasswordCopy copy(password);
            accepted = is_current_user(login) && login_password_check(login, copy.text());
            if (accepted)
                throttle.succeeded(client);
            else
                throttle.failed(client);
        }
        OPENSSL_cleanse(password, sizeof password);
        if (accepted) {
            if (locale[0] != '\0') set_backend_locale(before_first_dot(locale));
            // The session is logged in under a new id: one known before the login stays useless.
            session_table().activateSession(session, true);
            write_head(request, session);
            send_refresh_to_summary(request);
            return;
        }
        const PageLanguage language(locale);
        set_language_selector(vars);
        vars.set_attribute("current_login", login);
        if (wait_ms > 0)
            write_head(request, session, "429 Too Many Requests", (wait_ms + 999) / 1000);
        else
            write_head(request, session);
        render(request, "login-error.html", vars);
    } catch (const error& e) {
        // A PAM or user-database failure is this request's error, not the end of the server.
        Log::Line(0) << "ERROR: web login: " << e.getText();
        request->out_written = 0;
        send_internal_error_page(request, e.getText());
    }
}

// The login page that every gated request of a browser without an active session gets: the form,
// the language switch, and the password check that opens the session.
#pragma once

#include <chrono>
#include <string>

#include "webui/httpd/shttpd.h"
#include "webui/server/Session.h"

// Answers the request in full for the session (which is not logged in; none for a GET whose cookie
// names no session: the form then sets no cookie). A login's password check runs off the serve
// loop: the request is suspended until its result is there, then called again.
void login_page(shttpd_request* request, Session* session);
// How long a login waits for its password check, the checks queued before it included, before it
// is answered without one; tests shorten it.
void set_login_check_wait(std::chrono::milliseconds wait);

// How the login page checks a password (PAM's check_password; tests put their own in place).
extern bool (*login_password_check)(const std::string& login, const std::string& password);

// A posted login locale that names a catalog language other than the current one.
bool is_language_switch(const std::string& posted_locale, const std::string& current_locale);

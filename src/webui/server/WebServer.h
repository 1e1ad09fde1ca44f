// The web-server process: the child that web mode forks to serve the browser. It runs the HTTP
// server with the pages and the embedded resources in one poll loop until it is ended.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "webui/httpd/shttpd.h"
#include "webui/server/PageFrame.h"

// The one-time login secret that the back end handed over in WEB_SECRET; emptied by its use.
extern std::string web_secret;
// The secret let a browser in and the back end has not been told yet: it must not hand the secret
// to a web server that it starts later. The next question for the current page carries the news.
extern bool web_secret_use_unreported;

// What the process is given beyond its port and TLS settings.
struct WebServerHooks {
    // Called once the server listens and its pages are registered, before the poll loop; may be empty.
    std::function<void()> listening;
    // Given to every page; none in the installer.
    PageAnswerSource answerSource = nullptr;
};

// Runs the process: signals, the secret, the server on the port (TLS when a certificate file is
// given), the pages, then the poll loop while the stop flag (if any) is 0. Gives 0 when the loop
// ends by the flag. A page that fails gets an error reply and the process serves on; a failure
// that leaves the server's pass ends the process with status 1.
int web_server_main(int port, const std::string& certificate, const std::string& protocols, const std::string& ciphers,
                    volatile unsigned char* stop, const WebServerHooks& hooks = WebServerHooks());

// The poll loop: passes of the server while the stop flag (if any) is 0, then the server's end.
// A failure that leaves a pass (a page's own failures are answered inside it) ends the process
// with status 1.
void serve_until_stopped(shttpd_ctx* ctx, volatile unsigned char* stop);

// The server's argument list: program name, "-ports" and the port ("s" appended for TLS), then the
// certificate and the non-empty TLS settings when there is a certificate.
std::vector<std::string> web_server_arguments(int port, const std::string& certificate, const std::string& protocols,
                                              const std::string& ciphers);

// One page URI, its callback and the largest form it takes (a login post fits every page's).
struct PageEntry {
    const char* uri;
    shttpd_callback_t callback;
    size_t max_body = SHTTPD_FORM_BODY;
};
// The page callbacks in the order they are registered.
const std::vector<PageEntry>& page_table();
// Registers the page table's callbacks, with the answer source (may be null; it must outlive the
// server) as their user data, then the embedded resources.
void register_pages(shttpd_ctx* ctx, const PageAnswerSource* answerSource = nullptr);

// The SIGCHLD handler: collects every child that has ended, waits for none.
void reap_children(int signal_number);
// Copies WEB_SECRET into web_secret when it is set and not empty, and takes it out of the
// environment.
void keep_web_secret();
// Seeds the C library's generator with the time.
void seed_random();

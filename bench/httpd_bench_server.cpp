// The web interface's HTTP server under load: serves two embedded resources from memory, as the
// web interface's pages do, over HTTP and HTTPS until SIGTERM, and a small page behind the web
// interface's own session gate and login (the one-time secret WEB_SECRET logs a client in), and
// "/" with its login page, where the password login is checked by PAM, the web interface's static
// resources (/js/prototype.js among them), and a form page that takes large posts. Without
// WEB_SECRET the server offers the one-time login address of plain web mode instead, on its
// standard output, when password logins pause.
// tools/bench_httpd.sh drives it.
// Usage: httpd_bench_server <http port> <https port> <certificate> <small file> <large file>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "webui/httpd/shttpd.h"
#include "webui/server/OneTimeLogin.h"
#include "webui/server/Session.h"
#include "webui/server/StaticResources.h"
#include "webui/server/WebServer.h"

namespace {

volatile sig_atomic_t stop = 0;

struct resource {
    std::string head, body;  // made once, kept for the server's life as a built-in resource is
};

void serve_resource(shttpd_request* arg) {
    const auto* r = static_cast<const resource*>(arg->user_data);
    if (static_cast<size_t>(arg->out_len) >= r->head.size()) {
        std::memcpy(arg->out, r->head.data(), r->head.size());
        arg->out_written = static_cast<int>(r->head.size());
        shttpd_out_constant(arg, r->body.data(), r->body.size());
    }
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

// What a logged-in browser asks for: the gate (session, login page for the others), then a
// small answer of known length.
void gated_page(shttpd_request* arg) {
    if (!session_gate(arg)) return;
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok");
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

// A form page that takes a large form (up to 1 MiB, as the settings pages do): it answers once the
// whole body is in. While it comes, the gate reads its cookie as theirs does: the logged-in owner's
// form takes its memory as the owner's.
void form_page(shttpd_request* arg) {
    if ((arg->flags & SHTTPD_MORE_POST_DATA) != 0) {
        session_gate(arg);
        return;
    }
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok");
    arg->in_consumed = arg->in_len;
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

resource load(const char* path, const char* type) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream body;
    body << in.rdbuf();
    const std::string b = body.str();
    return {std::string("HTTP/1.1 200 OK\r\nContent-Type: ") + type +
                "\r\nContent-Length: " + std::to_string(b.size()) + "\r\n\r\n",
            b};
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 6) {
        std::cerr << "usage: httpd_bench_server <http port> <https port> <certificate> <small> <large>\n";
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    signal(SIGTERM, [](int) { stop = 1; });
    static resource small = load(argv[4], "text/css");
    static resource large = load(argv[5], "application/octet-stream");
    std::string ports = std::string(argv[1]) + "," + argv[2] + "s";
    std::string cert = argv[3];
    char name[] = "httpd_bench_server";
    char ports_opt[] = "-ports";
    char cert_opt[] = "-ssl_cert";
    // BENCH_SSL_PROTOCOLS keeps the server to the protocols a row compares (e.g. "TLSv1.2").
    char protocols_opt[] = "-ssl_protocols";
    std::string protocols = std::getenv("BENCH_SSL_PROTOCOLS") != nullptr ? std::getenv("BENCH_SSL_PROTOCOLS") : "";
    char* args[] = {name, ports_opt, ports.data(), cert_opt, cert.data(), protocols_opt, protocols.data(), nullptr};
    shttpd_ctx* ctx = shttpd_start(protocols.empty() ? 5 : 7, args);
    shttpd_add_page(ctx, "/small.css", serve_resource, &small);
    shttpd_add_page(ctx, "/large.bin", serve_resource, &large);
    shttpd_add_page(ctx, "/gated.html", gated_page, nullptr);
    shttpd_add_page(ctx, "/form.html", form_page, nullptr, 1 << 20);
    shttpd_add_page(ctx, "/", root_page, nullptr);
    webui::register_static_resources(ctx);
    check_owner_proofs_by_sessions(ctx);
    keep_web_secret();
    // Without a terminal the one-time address goes to a file: only to the bench's own, never to
    // root's, so without one given no address is offered.
    const char* one_time_file = std::getenv("BENCH_ONE_TIME_FILE");
    if (web_secret.empty() && one_time_file != nullptr && *one_time_file != '\0') {
        one_time_login_file = one_time_file;
        one_time_login_host = "127.0.0.1";
        set_one_time_login_server(false, std::atoi(argv[1]));
    }
    std::cout << "ready" << std::endl;
    while (stop == 0) shttpd_serve(ctx, 1000);
    shttpd_stop(ctx);
    return 0;
}

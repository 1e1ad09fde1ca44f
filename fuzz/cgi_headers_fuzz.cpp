// A CGI program's output: the header block is read into a status line the server makes itself,
// always "HTTP/1.1 ddd " with a status from 100 to 599, or the output is refused with 500.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ShttpdFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static shttpd_ctx* ctx = shttpd_fuzz::quiet_context();
    if (size > 60000) return 0;
    int sp[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sp) != 0) return 0;
    if (size > 0 && ::write(sp[1], data, size) != static_cast<ssize_t>(size)) __builtin_trap();
    ::close(sp[1]);

    shttpd_fuzz::memory_client client;
    httpd::connection* c = shttpd_fuzz::memory_connection(ctx, &client);
    c->rem.flags |= httpd::FLAG_HEADERS_PARSED;
    c->major = c->minor = 1;
    httpd::start_cgi_stream(c, sp[0], -1);
    httpd::worker* w = ctx->workers.front();
    for (int pass = 0; pass < 64 && !w->connections.empty(); ++pass) httpd::process_connection(c, false, true);
    if (!w->connections.empty()) httpd::free_connection(c);

    const std::string& out = client.output;
    if (out.empty()) return 0;
    if (out.size() < 13 || out.compare(0, 9, "HTTP/1.1 ") != 0 || out[12] != ' ') __builtin_trap();
    const int status = std::stoi(out.substr(9, 3));
    if (status < 100 || status > 599) __builtin_trap();
    return 0;
}

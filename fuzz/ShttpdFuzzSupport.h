// A server context without listeners and connections whose client side is memory: what the
// client sends is the fuzz input, what the server answers is collected.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include "webui/httpd/connection.h"

namespace shttpd_fuzz {

struct memory_client {
    std::string input;
    size_t offset = 0;
    std::string output;
};

inline memory_client* client_of(httpd::stream* s) { return static_cast<memory_client*>(s->chan.user_data); }

inline long memory_read(httpd::stream* s, void* buf, size_t len) {
    memory_client* m = client_of(s);
    const size_t n = std::min(len, m->input.size() - m->offset);
    std::memcpy(buf, m->input.data() + m->offset, n);
    m->offset += n;
    if (n > 0) return static_cast<long>(n);
    errno = EAGAIN;  // the client waits for the reply
    return -1;
}

inline long memory_write(httpd::stream* s, const void* buf, size_t len) {
    client_of(s)->output.append(static_cast<const char*>(buf), len);
    return static_cast<long>(len);
}

inline const httpd::channel_class memory_class = {"memory", memory_read, memory_write, nullptr};

inline shttpd_ctx* quiet_context() {
    static shttpd_ctx* ctx = [] {
        // No listener at all: the fuzz runs share the machine with everything else.
        char name[] = "fuzz";
        char ports[] = "-ports";
        char none[] = "";
        char* argv[] = {name, ports, none, nullptr};
        return shttpd_start(3, argv);
    }();
    return ctx;
}

inline httpd::connection* memory_connection(shttpd_ctx* ctx, memory_client* client) {
    httpd::worker* w = ctx->workers.front();
    auto* c = new httpd::connection;
    c->rem.conn = c;
    c->loc.conn = c;
    c->ctx = ctx;
    c->owner = w;
    c->sa.ss_family = AF_INET;
    c->rem.cls = &memory_class;
    c->rem.chan.user_data = client;
    c->rem.flags = httpd::FLAG_R | httpd::FLAG_W;
    ++ctx->total_connections;
    httpd::attach_connection(w, c);
    return c;
}

}  // namespace shttpd_fuzz

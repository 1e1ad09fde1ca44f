// The serve loop: one poll over listeners and connections, accepting and checking clients,
// handing them to workers, and the client-side channels (plain socket and TLS).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "webui/httpd/defs.h"

namespace httpd {

namespace {

long socket_read(stream* s, void* buf, size_t len) { return ::recv(s->chan.sock, buf, len, 0); }

long socket_write(stream* s, const void* buf, size_t len) { return ::send(s->chan.sock, buf, len, MSG_NOSIGNAL); }

void socket_close(stream* s) {
    if (s->chan.sock != -1) ::close(s->chan.sock);
    s->chan.sock = -1;
}

void ssl_handshake(stream* s) {
    ERR_clear_error();
    const int n = SSL_accept(s->chan.ssl);
    if (n == 1) {
        s->flags |= FLAG_SSL_ACCEPTED;
        return;
    }
    const int err = SSL_get_error(s->chan.ssl, n);
    if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) s->flags |= FLAG_CLOSED;
}

long ssl_result(stream* s, int n) {
    if (n > 0) return n;
    const int err = SSL_get_error(s->chan.ssl, n);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        errno = EAGAIN;
        return -1;
    }
    if (err == SSL_ERROR_ZERO_RETURN) return 0;
    errno = EIO;
    return -1;
}

long ssl_read(stream* s, void* buf, size_t len) {
    if ((s->flags & FLAG_SSL_ACCEPTED) == 0) {
        ssl_handshake(s);
        if ((s->flags & FLAG_SSL_ACCEPTED) == 0) {
            errno = (s->flags & FLAG_CLOSED) != 0 ? EIO : EAGAIN;
            return -1;
        }
    }
    ERR_clear_error();
    return ssl_result(s, SSL_read(s->chan.ssl, buf, static_cast<int>(std::min<size_t>(len, INT32_MAX))));
}

long ssl_write(stream* s, const void* buf, size_t len) {
    if ((s->flags & FLAG_SSL_ACCEPTED) == 0) {
        errno = EAGAIN;
        return -1;
    }
    ERR_clear_error();
    return ssl_result(s, SSL_write(s->chan.ssl, buf, static_cast<int>(std::min<size_t>(len, INT32_MAX))));
}

void ssl_close(stream* s) {
    if (s->chan.sock != -1) ::close(s->chan.sock);
    s->chan.sock = -1;
    if (s->chan.ssl != nullptr) SSL_free(s->chan.ssl);
    s->chan.ssl = nullptr;
}

bool ssl_pending(const connection* c) {
    return c->rem.cls == &io_ssl && c->rem.chan.ssl != nullptr && SSL_pending(c->rem.chan.ssl) > 0;
}

void merge_worker_fds(worker* w, std::vector<pollfd>& fds, int* timeout) {
    fds.push_back({w->ctl[0], POLLIN, 0});
    for (connection* c : w->connections) {
        c->poll_remote = -1;
        c->poll_local = -1;
        short events = 0;
        if (remote_wants_read(c)) events |= POLLIN;
        if (c->loc.io.data_len() > 0 && (c->loc.flags & FLAG_SUSPEND) == 0) events |= POLLOUT;
        if (c->rem.chan.sock != -1) {
            c->poll_remote = static_cast<int>(fds.size());
            fds.push_back({c->rem.chan.sock, events, 0});
        }
        if (c->loc.cls == &io_cgi && c->loc.chan.sock != -1) {
            short local = 0;
            if ((c->loc.flags & FLAG_R) != 0 && c->loc.io.space_len() > 0) local |= POLLIN;
            if ((c->loc.flags & FLAG_W) != 0 && c->rem.content_len > 0 && c->rem.io.data_len() > 0) local |= POLLOUT;
            c->poll_local = static_cast<int>(fds.size());
            fds.push_back({c->loc.chan.sock, local, 0});
        }
        if (connection_has_pending_work(c) || ssl_pending(c)) *timeout = 0;
    }
}

void process_worker_events(worker* w, const std::vector<pollfd>& fds, size_t first) {
    if ((fds[first].revents & POLLIN) != 0) {
        int32_t cmd = 0;
        while (::read(w->ctl[0], &cmd, sizeof cmd) == sizeof cmd) {
            if (cmd == 0) {
                int32_t msg[2];
                if (::read(w->ctl[0], msg, sizeof msg) != sizeof msg) break;
                add_socket(w, msg[0], msg[1] != 0);
            } else if (cmd == 1) {
                connection* target = nullptr;
                if (::read(w->ctl[0], &target, sizeof target) != sizeof target) break;
                for (connection* c : w->connections)
                    if (c == target) c->loc.flags &= ~FLAG_SUSPEND;
            } else {
                log_error(1, nullptr, "ctx %p: ctl cmd %d", static_cast<void*>(w->ctx), cmd);
            }
        }
    }
    const auto ready = [&fds](int index) {
        return index >= 0 && static_cast<size_t>(index) < fds.size() &&
               (fds[static_cast<size_t>(index)].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    };
    for (auto it = w->connections.begin(); it != w->connections.end();) {
        connection* c = *it++;
        const bool remote_ready = ready(c->poll_remote) || ssl_pending(c);
        const bool local_ready = ((c->loc.flags & FLAG_ALWAYS_READY) != 0 && (c->loc.flags & FLAG_WAIT_INPUT) == 0) ||
                                 (c->loc.cls == &io_cgi && ready(c->poll_local));
        process_connection(c, remote_ready, local_ready);
    }
}

// The client's IPv4 address for the access list; false for a native IPv6 peer.
bool ipv4_of(const sockaddr_storage& sa, uint32_t* address) {
    if (sa.ss_family == AF_INET) {
        *address = ntohl(reinterpret_cast<const sockaddr_in&>(sa).sin_addr.s_addr);
        return true;
    }
    if (sa.ss_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(sa).sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&a)) {
            std::memcpy(address, &a.s6_addr[12], 4);
            *address = ntohl(*address);
            return true;
        }
        if (IN6_IS_ADDR_LOOPBACK(&a)) {
            *address = INADDR_LOOPBACK;
            return true;
        }
    }
    return false;
}

void accept_clients(shttpd_ctx* ctx, const listener& l) {
    for (;;) {
        sockaddr_storage sa{};
        socklen_t len = sizeof sa;
        const int sock = ::accept4(l.sock, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (sock == -1) return;
        if (ctx->total_connections >= ctx->limits.max_connections) {
            log_error(2, nullptr, "ctx %p: discarding socket %d, too busy", static_cast<void*>(ctx), sock);
            ::close(sock);
            continue;
        }
        if (!ctx->acl.empty()) {
            uint32_t address = 0;
            // The rules speak IPv4 only: a native IPv6 peer cannot be vouched for.
            if (!ipv4_of(sa, &address) || !acl_allows(ctx, address)) {
                log_error(2, nullptr, "%s is not allowed to connect", remote_address_text(sa).c_str());
                ::close(sock);
                continue;
            }
        }
        worker* target = nullptr;
        for (worker* w : ctx->workers)
            if (w->threaded && (target == nullptr || w->num_conns < target->num_conns)) target = w;
        if (target == nullptr) {
            for (worker* w : ctx->workers)
                if (!w->threaded) {
                    target = w;
                    break;
                }
            if (target == nullptr) {
                ::close(sock);
                continue;
            }
            add_socket(target, sock, l.ssl);
        } else {
            ++ctx->total_connections;  // counted at once so that the cap holds across threads
            const int32_t msg[3] = {0, sock, l.ssl ? 1 : 0};
            if (::write(target->ctl[1], msg, sizeof msg) != sizeof msg) {
                --ctx->total_connections;
                ::close(sock);
            }
        }
    }
}

}  // namespace

const channel_class io_socket = {"socket", socket_read, socket_write, socket_close};
const channel_class io_ssl = {"ssl", ssl_read, ssl_write, ssl_close};

void add_socket(worker* w, int sock, bool is_ssl) {
    shttpd_ctx* ctx = w->ctx;
    const int level = option_is_true(ctx->options[OPT_INETD]) ? 1 : 2;
    const bool counted = w->threaded;  // the accepting thread counted it already
    const auto lose = [&](int s) {
        if (counted) --ctx->total_connections;
        ::close(s);
    };
    sockaddr_storage sa{};
    socklen_t salen = sizeof sa;
    if (::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK) != 0 ||
        ::getpeername(sock, reinterpret_cast<sockaddr*>(&sa), &salen) != 0) {
        log_error(level, nullptr, "add_socket: %s", std::strerror(errno));
        lose(sock);
        return;
    }
    SSL* ssl = nullptr;
    if (is_ssl) {
        ssl = SSL_new(ctx->ssl_ctx);
        if (ssl == nullptr) {
            log_error(level, nullptr, "add_socket: SSL_new: %s", std::strerror(errno));
            lose(sock);
            return;
        }
        if (SSL_set_fd(ssl, sock) != 1) {
            log_error(level, nullptr, "add_socket: SSL_set_fd: %s", std::strerror(errno));
            SSL_free(ssl);
            lose(sock);
            return;
        }
    }
    auto* c = new (std::nothrow) connection;
    if (c == nullptr) {
        if (ssl != nullptr) SSL_free(ssl);
        log_error(level, nullptr, "add_socket: calloc: %s", std::strerror(ENOMEM));
        lose(sock);
        return;
    }
    c->rem.conn = c;
    c->loc.conn = c;
    c->ctx = ctx;
    c->owner = w;
    c->sa = sa;
    c->salen = salen;
    c->birth = current_time;
    c->expiry = current_time + ctx->limits.idle_timeout;
    sockaddr_storage local{};
    socklen_t local_len = sizeof local;
    if (::getsockname(sock, reinterpret_cast<sockaddr*>(&local), &local_len) == 0)
        c->loc_port = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(local).sin6_port
                                                        : reinterpret_cast<sockaddr_in&>(local).sin_port);
    ::fcntl(sock, F_SETFD, FD_CLOEXEC);
    // A reply goes out in several writes; the last one must not wait for the client's
    // delayed acknowledgement.
    int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    c->rem.cls = &io_socket;
    c->rem.chan.sock = sock;
    c->rem.flags = FLAG_R | FLAG_W;
    if (ssl != nullptr) {
        c->rem.cls = &io_ssl;
        c->rem.chan.ssl = ssl;
        ssl_handshake(&c->rem);
    }
    w->connections.push_back(c);
    ++w->num_conns;
    if (!counted) ++ctx->total_connections;
}

void worker_pass(worker* w, int milliseconds) {
    std::vector<pollfd> fds;
    int timeout = milliseconds;
    merge_worker_fds(w, fds, &timeout);
    if (::poll(fds.data(), fds.size(), timeout) < 0) return;
    process_worker_events(w, fds, 0);
}

}  // namespace httpd

using namespace httpd;

void shttpd_serve(shttpd_ctx* ctx, int milliseconds) {
    refresh_clock();
    std::vector<pollfd> fds;
    for (const listener& l : ctx->listeners) fds.push_back({l.sock, POLLIN, 0});
    int timeout = milliseconds;
    std::vector<std::pair<worker*, size_t>> inloop;
    for (worker* w : ctx->workers) {
        if (w->threaded) continue;
        inloop.emplace_back(w, fds.size());
        merge_worker_fds(w, fds, &timeout);
    }
    if (::poll(fds.data(), fds.size(), timeout) < 0) return;
    for (size_t i = 0; i < ctx->listeners.size(); ++i)
        if ((fds[i].revents & POLLIN) != 0) accept_clients(ctx, ctx->listeners[i]);
    for (auto& [w, first] : inloop) process_worker_events(w, fds, first);
}

void shttpd_wakeup(const shttpd_request* arg) {
    auto* c = static_cast<connection*>(arg->conn);
    const int32_t cmd = 1;
    char msg[sizeof cmd + sizeof c];
    std::memcpy(msg, &cmd, sizeof cmd);
    std::memcpy(msg + sizeof cmd, &c, sizeof c);
    if (::write(c->owner->ctl[1], msg, sizeof msg) != static_cast<ssize_t>(sizeof msg))
        log_error(2, c, "shttpd_wakeup: %s", std::strerror(errno));
}

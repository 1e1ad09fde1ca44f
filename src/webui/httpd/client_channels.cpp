// The channels to a client: a plain socket, and TLS with its handshake turns and resumed sessions.

#include <openssl/err.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "webui/httpd/connection.h"

namespace httpd {

namespace {

long socket_read(stream* s, void* buf, size_t len) { return ::recv(s->chan.sock, buf, len, 0); }

long socket_write(stream* s, const void* buf, size_t len) { return ::send(s->chan.sock, buf, len, MSG_NOSIGNAL); }

void socket_close(stream* s) {
    unwatch_stream(s);
    if (s->chan.sock != -1) ::close(s->chan.sock);
    s->chan.sock = -1;
}

void handshake_over(connection* c) {
    if (c == nullptr || !c->handshaking) return;
    c->handshaking = false;
    uncount(c->ctx, true, false);
}

// The connection's TLS state, made when its first bytes come; false when it cannot be.
bool start_tls(stream* s) {
    connection* c = s->conn;
    SSL* ssl = SSL_new(c->ctx->ssl_ctx);
    if (ssl == nullptr || SSL_set_fd(ssl, s->chan.sock) != 1) {
        log_error(2, nullptr, "connection %llu: no TLS state: %s", static_cast<unsigned long long>(c->id),
                  std::strerror(errno));
        if (ssl != nullptr) SSL_free(ssl);
        ERR_clear_error();
        return false;
    }
    SSL_set_ex_data(ssl, 0, c);
    s->chan.ssl = ssl;
    return true;
}

// A resumed TLS session brings the owner's proof bound to its lineage, while that stands; beyond
// the cap it takes a place now or is refused. False when it ends.
bool resumed(connection* c) {
    const std::optional<std::string> proof = standing_proof(c->ctx, lineage_of(c));
    if (c->probation && !settle_probation(c, proof.has_value())) return false;
    if (proof) owner_proven(c, *proof);
    return true;
}

// One in line is heard of when bytes of its handshake wait in the socket: SSL reads all there
// is, so bytes there now are new.
void note_handshake_bytes(connection* c) {
    char byte;
    if (c->probation && ::recv(c->rem.chan.sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0) c->heard_ms = c->owner->now_ms;
}

void ssl_handshake(stream* s) {
    connection* c = s->conn;
    if (s->chan.ssl == nullptr && !start_tls(s)) {
        s->flags |= FLAG_CLOSED;
        return;
    }
    note_handshake_bytes(c);
    ERR_clear_error();
    SSL* ssl = s->chan.ssl;
    const int n = SSL_accept(ssl);
    const int err = n == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl, n);
    // A resumed session counts only once the client's Finished has shown the session's secret,
    // under TLS 1.3 as under TLS 1.2: a TLS 1.3 binder is a MAC over the hello itself, so the same
    // hello sent again by anyone on the way carries a valid one. It cost no signature, and waited
    // for no turn.
    if (n == 1 && !c->resumption_checked && SSL_session_reused(ssl) == 1) {
        c->resumption_checked = true;
        if (!resumed(c)) {
            s->flags |= FLAG_CLOSED;
            return;
        }
    }
    if (n == 1) {
        // A session kept by its id (a TLS 1.2 client without tickets) carries its lineage as a
        // ticket does, so that its resumption brings the same proof.
        if (SSL_session_reused(ssl) != 1) {
            const uint64_t lineage = lineage_of(c);
            if (SSL_SESSION* session = SSL_get_session(ssl))
                SSL_SESSION_set1_ticket_appdata(session, &lineage, sizeof lineage);
        }
        s->flags |= FLAG_SSL_ACCEPTED;
        // The client's flight after the server's.
        milestone(c);
        handshake_over(c);
        return;
    }
    if (err == SSL_ERROR_WANT_X509_LOOKUP) return;  // its costly step waits for its turn
    if (err == SSL_ERROR_WANT_READ) {
        c->tls_starved = true;
        c->flight_sent = c->hello_in;
    }
    if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) s->flags |= FLAG_CLOSED;
}

long ssl_result(stream* s, int n) {
    if (n > 0) return n;
    const int err = SSL_get_error(s->chan.ssl, n);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        // What SSL holds is part of a record: no work until the socket brings the rest.
        if (err == SSL_ERROR_WANT_READ) s->conn->tls_starved = true;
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
    const long first = ssl_result(s, SSL_read(s->chan.ssl, buf, static_cast<int>(std::min<size_t>(len, INT32_MAX))));
    if (first <= 0) return first;
    // The whole records read ahead with it are taken in the same turn: a client that sends its
    // request in many small records costs one turn for them, not one each. What stops the run
    // (part of a record, an alert) is met again by the next read.
    size_t got = static_cast<size_t>(first);
    while (got < len && SSL_has_pending(s->chan.ssl) == 1) {
        ERR_clear_error();
        const long more = ssl_result(s, SSL_read(s->chan.ssl, static_cast<char*>(buf) + got,
                                                 static_cast<int>(std::min<size_t>(len - got, INT32_MAX))));
        if (more <= 0) break;
        got += static_cast<size_t>(more);
    }
    return static_cast<long>(got);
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
    unwatch_stream(s);
    // The client is told that nothing more comes (a close without it reads as a cut reply, and
    // its session could not be resumed); the socket does not wait for its answer.
    if (s->chan.ssl != nullptr && (s->flags & FLAG_SSL_ACCEPTED) != 0) {
        ERR_clear_error();
        SSL_shutdown(s->chan.ssl);
        ERR_clear_error();
    }
    if (s->chan.sock != -1) ::close(s->chan.sock);
    s->chan.sock = -1;
    if (s->chan.ssl != nullptr) SSL_free(s->chan.ssl);
    s->chan.ssl = nullptr;
}

}  // namespace

bool ssl_pending(const connection* c) {
    // Read ahead, whole records not yet opened wait in the library too: the socket no longer
    // reports them. Once SSL has asked for more, what it holds is short of a record.
    return c->rem.cls == &io_ssl && c->rem.chan.ssl != nullptr && !c->tls_starved &&
           SSL_has_pending(c->rem.chan.ssl) == 1;
}

const channel_class io_socket = {"socket", socket_read, socket_write, socket_close};
const channel_class io_ssl = {"ssl", ssl_read, ssl_write, ssl_close};

// The client hello callback: a whole ClientHello is a milestone, and from now on what the client
// has begun keeps its place. Whether its handshake needs the costly step is known only after the
// hello is read (a resumed session needs none): the turn is asked for by certificate_wanted.
int client_hello_arrived(SSL* ssl, int*, void*) {
    auto* c = static_cast<connection*>(SSL_get_ex_data(ssl, 0));
    if (c != nullptr && !c->hello_in) {
        c->hello_in = true;
        milestone(c);
    }
    return SSL_CLIENT_HELLO_SUCCESS;
}

int certificate_wanted(SSL* ssl, void*) {
    auto* c = static_cast<connection*>(SSL_get_ex_data(ssl, 0));
    if (c == nullptr || c->hello_granted) return 1;
    // Nothing may be thrown through the library: out of memory this handshake fails, and its
    // connection ends.
    try {
        // In line and not the owner's: it waits for a place in the order it came, before any
        // signature; the place brings its turn (take_place).
        if (c->probation) {
            c->waiting_place = true;
            admit_line(c->owner);
            return -1;
        }
        if (!c->turn.waiting) {
            c->turn.arrival = c->id;
            c->owner->arb.wait_turn(&c->turn, c->network_key);
        }
    } catch (const std::bad_alloc&) {
        log_error(2, nullptr, "out of memory: connection %llu ends", static_cast<unsigned long long>(c->id));
        return 0;
    }
    return -1;
}

SSL_TICKET_RETURN ticket_opened(SSL* ssl, SSL_SESSION* session, const unsigned char*, size_t, SSL_TICKET_STATUS status,
                                void*) {
    if (status != SSL_TICKET_SUCCESS && status != SSL_TICKET_SUCCESS_RENEW) return SSL_TICKET_RETURN_IGNORE_RENEW;
    auto* c = static_cast<connection*>(SSL_get_ex_data(ssl, 0));
    // Beyond the cap only the owner's resumption goes on at once; any other handshake waits in line
    // for a place, as a full one, and resumes nothing it would then have to be refused for.
    if (c != nullptr && c->probation) {
        try {
            if (!standing_proof(c->ctx, lineage_in(session))) return SSL_TICKET_RETURN_IGNORE_RENEW;
        } catch (const std::bad_alloc&) {
            return SSL_TICKET_RETURN_IGNORE_RENEW;
        }
    }
    return status == SSL_TICKET_SUCCESS ? SSL_TICKET_RETURN_USE : SSL_TICKET_RETURN_USE_RENEW;
}

int ticket_made(SSL* ssl, void*) {
    auto* c = static_cast<connection*>(SSL_get_ex_data(ssl, 0));
    if (c == nullptr) return 1;
    const uint64_t lineage = lineage_of(c);
    // A ticket without its lineage only proves nothing later: it is issued all the same.
    SSL_SESSION_set1_ticket_appdata(SSL_get_session(ssl), &lineage, sizeof lineage);
    return 1;
}

}  // namespace httpd

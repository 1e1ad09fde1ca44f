// A server run by a thread of the test on free ports, a clock the test moves, raw clients that
// send exact bytes, curl and openssl runs, and a private temporary document root.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Polling.h"
#include "webui/httpd/connection.h"

namespace httpd_test {

// The server's clock, moved by the tests instead of waiting.
inline std::atomic<time_t> fake_now{1700000000};
inline time_t fake_clock() { return fake_now.load(); }

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/shttpd-test.XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    std::string write(const std::string& name, const std::string& text, bool executable = false) const {
        const std::string full = path_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << text;
        if (executable) std::filesystem::permissions(full, std::filesystem::perms::owner_all);
        return full;
    }

private:
    std::string path_;
};

class TestServer {
public:
    // args are the options after the program name; "-ports" with "0" gives free ports.
    explicit TestServer(std::vector<std::string> args, const std::function<void(shttpd_ctx*)>& setup = nullptr,
                        bool fake_time = true) {
        if (fake_time) httpd::time_source = fake_clock;
        args.insert(args.begin(), "shttpd-test");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ctx_ = shttpd_start(static_cast<int>(args.size()), argv.data());
        for (const httpd::listener& l : ctx_->listeners) {
            sockaddr_in6 sa{};
            socklen_t len = sizeof sa;
            ::getsockname(l.sock, reinterpret_cast<sockaddr*>(&sa), &len);
            (l.ssl ? ssl_port_ : port_) = ntohs(sa.sin6_port);
        }
        if (setup) setup(ctx_);
        thread_ = std::thread([this] {
            while (!stop_) {
                shttpd_serve(ctx_, 20);
                ++passes_;
            }
        });
    }
    ~TestServer() {
        stop_ = true;
        thread_.join();
        shttpd_stop(ctx_);
        httpd::time_source = nullptr;
    }
    shttpd_ctx* ctx() { return ctx_; }
    int port() const { return port_; }
    int ssl_port() const { return ssl_port_; }
    // Turns of the serve loop so far: a loop that spins shows as many more than its waits allow.
    long passes() const { return passes_.load(); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    shttpd_ctx* ctx_ = nullptr;
    int port_ = 0;
    int ssl_port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long> passes_{0};
    std::thread thread_;
};

// Connects the socket to the port on the loopback; true when it is connected.
inline bool connect_loopback(int fd, int port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

// A plain TCP client that sends exact bytes.
class RawClient {
public:
    explicit RawClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        connected_ = connect_loopback(fd_, port);
    }
    // A client from a loopback address of its own (the sandbox has all of 127.0.0.0/8; an IPv6
    // source is one of the routed test prefix), with a receive buffer of that many bytes when
    // given; it is expected to connect.
    RawClient(int port, const std::string& source, int receive_buffer = 0) {
        const bool v6 = source.find(':') != std::string::npos;
        fd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        if (receive_buffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        if (v6) {
            // An address of the prefix routed to the loopback (route_ipv6_test_prefix), not one of
            // the interface's own.
            int on = 1;
            ::setsockopt(fd_, IPPROTO_IPV6, IPV6_FREEBIND, &on, sizeof on);
            sockaddr_in6 from{};
            from.sin6_family = AF_INET6;
            ::inet_pton(AF_INET6, source.c_str(), &from.sin6_addr);
            EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from), 0) << source;
            sockaddr_in6 to{};
            to.sin6_family = AF_INET6;
            to.sin6_port = htons(static_cast<uint16_t>(port));
            to.sin6_addr = in6addr_loopback;
            connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
            EXPECT_TRUE(connected_) << source;
            return;
        }
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from), 0) << source;
        connected_ = connect_loopback(fd_, port);
        EXPECT_TRUE(connected_) << source;
    }
    ~RawClient() {
        if (fd_ != -1) ::close(fd_);
    }
    bool connected() const { return connected_; }
    int fd() const { return fd_; }
    // True once the descriptor has something to read (or the peer closed) within the limit.
    static bool wait_readable(int fd, int limit_ms) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, limit_ms) > 0;
    }
    // False once the server has closed the connection.
    bool try_send(const std::string& data) const {
        return ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }
    void send(const std::string& data) const {
        ASSERT_EQ(::send(fd_, data.data(), data.size(), MSG_NOSIGNAL), static_cast<ssize_t>(data.size()));
    }
    // Everything until the server closes (or nothing more comes within the limit).
    std::string read_all(int limit_ms = 10000) const {
        std::string out;
        char buf[65536];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, limit_ms) <= 0) break;
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    // One reply: the head and as many body bytes as its Content-Length says.
    std::string read_reply(bool head_request = false, int limit_ms = 10000) {
        for (;;) {
            const size_t end = pending_.find("\r\n\r\n");
            if (end != std::string::npos) {
                size_t length = 0;
                const std::string head = pending_.substr(0, end + 4);
                const size_t cl = head.find("Content-Length: ");
                if (cl != std::string::npos) length = std::stoul(head.substr(cl + 16));
                if (head_request || head.compare(0, 12, "HTTP/1.1 304") == 0) length = 0;
                // Without a stated length the reply ends when the server closes.
                const bool to_close =
                    cl == std::string::npos && !head_request && length == 0 && head.compare(0, 12, "HTTP/1.1 304") != 0;
                if (!to_close && pending_.size() >= end + 4 + length) {
                    std::string reply = pending_.substr(0, end + 4 + length);
                    pending_.erase(0, end + 4 + length);
                    return reply;
                }
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, limit_ms) <= 0) return pending_;
            char buf[65536];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                std::string rest = pending_;
                pending_.clear();
                return rest;
            }
            pending_.append(buf, static_cast<size_t>(n));
        }
    }
    // True when the server has closed the connection (within the limit).
    bool closed_by_server(int limit_ms = 10000) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, limit_ms) <= 0) return false;
        char c;
        return ::recv(fd_, &c, 1, MSG_PEEK) == 0;
    }
    // True once the server has closed the connection (a reset counts), read to its end; no wait.
    bool closed() const {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) continue;
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }
    // Reads up to n bytes as they come, within the limit; what came.
    std::string read(size_t n, int limit_ms = 10000) const {
        std::string out;
        char buf[65536];
        while (out.size() < n) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, limit_ms) <= 0) break;
            const ssize_t got = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
            if (got <= 0) break;
            out.append(buf, static_cast<size_t>(got));
        }
        return out;
    }
    // The body of one reply that states its length, read byte by byte up to it; what came when it
    // does not come whole.
    std::string reply_body() const {
        std::string head;
        while (head.find("\r\n\r\n") == std::string::npos) {
            const std::string got = read(1);
            if (got.empty()) return head;
            head += got;
        }
        const size_t at = head.find("Content-Length: ");
        if (at == std::string::npos) return head;
        return read(std::stoul(head.substr(at + 16)));
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    std::string pending_;
};

struct CommandResult {
    int status;
    std::string output;
};

inline CommandResult run_command(const std::string& command) {
    CommandResult r{-1, {}};
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The documentation prefix 2001:db8::/32 is routed to the private loopback, so that clients may
// come from any of its /48s (as the whole of 127.0.0.0/8 serves IPv4 clients); false when it cannot be.
inline bool route_ipv6_test_prefix() {
    static const bool routed = run_command("ip -6 route replace local 2001:db8::/32 dev lo").status == 0;
    return routed;
}

// A key and certificate in one PEM file, made by the openssl tool.
inline std::string make_certificate(const TempDir& dir) {
    const std::string path = dir.path() + "/cert.pem";
    const CommandResult r =
        run_command("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost -keyout " + path + " -out " +
                    dir.path() + "/c.pem && cat " + dir.path() + "/c.pem >> " + path);
    EXPECT_EQ(r.status, 0) << r.output;
    return path;
}

inline std::string status_line(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

using polling::wait_until;

// The headers the server puts after the status line of every page's reply.
inline const std::string kPageHeaders =
    "X-Frame-Options: DENY\r\nContent-Security-Policy: frame-ancestors 'none'\r\nX-Content-Type-Options: "
    "nosniff\r\nReferrer-Policy: same-origin\r\nCache-Control: no-store\r\n";

// A page's reply as the server sends it; `closing` when the connection ends after it. A reply
// whose head states no length is sent with the length of its body, after the status line (not a
// reply that has no body, and not one to HEAD).
inline std::string as_served(const std::string& reply, bool closing = false, bool head_request = false) {
    const size_t eol = reply.find("\r\n") + 2;
    const size_t end = reply.find("\r\n\r\n");
    std::string head = reply.substr(0, end + 2);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string code = reply.substr(9, 3);
    const bool length = !head_request && end != std::string::npos &&
                        head.find("\r\ncontent-length:") == std::string::npos && code[0] != '1' && code != "204" &&
                        code != "304";
    return reply.substr(0, eol) +
           (length ? "Content-Length: " + std::to_string(reply.size() - end - 4) + "\r\n" : std::string()) +
           kPageHeaders + (closing ? "Connection: close\r\n" : "") + reply.substr(eol);
}

// The bytes hold one whole reply whose head states its length.
inline bool whole_reply(const std::string& got) {
    const size_t end = got.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const size_t at = got.substr(0, end).find("\r\nContent-Length: ");
    return at != std::string::npos && got.size() >= end + 4 + std::stoul(got.substr(at + 18));
}

inline std::string body_of(const std::string& reply) {
    const size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

// The ClientHello a browser sends that resumes the session (none: a fresh client's): what anyone on
// its path sees. With a version, the client speaks only that one.
inline std::string resumed_hello_bytes(int version, SSL_SESSION* session) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (version != 0) {
        SSL_CTX_set_min_proto_version(ctx, version);
        SSL_CTX_set_max_proto_version(ctx, version);
    }
    SSL* ssl = SSL_new(ctx);
    SSL_set_bio(ssl, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
    if (session != nullptr) SSL_set_session(ssl, session);
    SSL_connect(ssl);
    char* data = nullptr;
    const long len = BIO_get_mem_data(SSL_get_wbio(ssl), &data);
    std::string hello(data, static_cast<size_t>(std::max(len, 0L)));
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    return hello;
}

// A TLS client's first handshake message, as a fresh client sends it; empty when none was made.
inline std::string client_hello_bytes() { return resumed_hello_bytes(0, nullptr); }

// A whole TLS client over a connection made already: handshake and one request for /hello over
// it, each read bounded by bound_s seconds; the reply's body, or what failed.
inline std::string tls_hello_over(int fd, int bound_s) {
    const timeval bound{bound_s, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL* ssl = SSL_new(ctx);
    std::string result = "handshake failed";
    if (SSL_set_fd(ssl, fd) == 1 && SSL_connect(ssl) == 1) {
        const std::string request = "GET /hello HTTP/1.1\r\nHost: t\r\n\r\n";
        result = "request failed";
        if (SSL_write(ssl, request.data(), static_cast<int>(request.size())) == static_cast<int>(request.size())) {
            std::string reply;
            char buf[4096];
            for (int n; reply.find("hello") == std::string::npos && (n = SSL_read(ssl, buf, sizeof buf)) > 0;)
                reply.append(buf, static_cast<size_t>(n));
            result = body_of(reply);
        }
    }
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    return result;
}

// A browser's TLS client: each visit a new connection that resumes the session the server gave
// the last one, as a browser does with the tickets it holds (or offers the session it is told to).
class TlsBrowser {
public:
    // With a version, the client speaks only that one; else what both offer. Without tickets, a
    // session is resumed by its id (TLS 1.2).
    explicit TlsBrowser(int version = 0, bool tickets = true) {
        ctx_ = SSL_CTX_new(TLS_client_method());
        if (!tickets) SSL_CTX_set_options(ctx_, SSL_OP_NO_TICKET);
        if (version != 0) {
            SSL_CTX_set_min_proto_version(ctx_, version);
            SSL_CTX_set_max_proto_version(ctx_, version);
        }
    }
    ~TlsBrowser() {
        if (session_ != nullptr) SSL_SESSION_free(session_);
        SSL_CTX_free(ctx_);
    }
    TlsBrowser(const TlsBrowser&) = delete;
    TlsBrowser& operator=(const TlsBrowser&) = delete;
    struct Visit {
        std::string body;  // the reply's body, or what failed
        bool resumed = false;
    };
    // GET path on a new connection from `source` (the loopback's first address when empty), each
    // read bounded by bound_s seconds.
    Visit visit(int port, const std::string& path, const std::string& source = "", int bound_s = 20) {
        std::unique_ptr<RawClient> socket =
            source.empty() ? std::make_unique<RawClient>(port) : std::make_unique<RawClient>(port, source);
        return visit_over(socket->fd(), path, bound_s);
    }
    Visit visit_over(int fd, const std::string& path, int bound_s = 20) {
        const timeval bound{bound_s, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, fd);
        if (session_ != nullptr) SSL_set_session(ssl, session_);
        Visit v{"handshake failed"};
        if (SSL_connect(ssl) == 1) {
            v.resumed = SSL_session_reused(ssl) == 1;
            const std::string request = "GET " + path + " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
            std::string reply;
            if (SSL_write(ssl, request.data(), static_cast<int>(request.size())) == static_cast<int>(request.size())) {
                char buf[4096];
                // Read to the end: under TLS 1.3 the session's tickets come after the handshake.
                for (int n; (n = SSL_read(ssl, buf, sizeof buf)) > 0;) reply.append(buf, static_cast<size_t>(n));
            }
            v.body = reply.empty() ? "request failed" : body_of(reply);
            SSL_SESSION* next = SSL_get1_session(ssl);
            if (next != nullptr && SSL_SESSION_is_resumable(next) == 1) {
                offer(next);
            }
            if (next != nullptr) SSL_SESSION_free(next);
            SSL_shutdown(ssl);  // a session left without it is no longer offered
        }
        SSL_free(ssl);
        return v;
    }
    // The session the next visit offers (null: none, a full handshake); the browser keeps a
    // reference of its own.
    void offer(SSL_SESSION* session) {
        if (session != nullptr) SSL_SESSION_up_ref(session);
        if (session_ != nullptr) SSL_SESSION_free(session_);
        session_ = session;
    }
    SSL_SESSION* session() const { return session_; }

private:
    SSL_CTX* ctx_ = nullptr;
    SSL_SESSION* session_ = nullptr;
};

// A TLS client on a connection of its own from a loopback source: its handshake done at once
// (each read bounded), then bytes sent and read as the test chooses.
class TlsClient {
public:
    TlsClient(int port, const std::string& source) : socket_(port, source) {
        const timeval bound{20, 0};
        ::setsockopt(socket_.fd(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        ctx_ = SSL_CTX_new(TLS_client_method());
        ssl_ = SSL_new(ctx_);
        handshaken_ = SSL_set_fd(ssl_, socket_.fd()) == 1 && SSL_connect(ssl_) == 1;
    }
    ~TlsClient() {
        SSL_free(ssl_);
        SSL_CTX_free(ctx_);
    }
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;
    bool handshaken() const { return handshaken_; }
    const RawClient& socket() const { return socket_; }
    bool send(const std::string& data) {
        return handshaken_ &&
               SSL_write(ssl_, data.data(), static_cast<int>(data.size())) == static_cast<int>(data.size());
    }
    // What comes within `ms` (what the server's TLS sends of its own, as session tickets, is not
    // data): one read.
    std::string read_for(int ms) {
        const timeval brief{ms / 1000, (ms % 1000) * 1000};
        ::setsockopt(socket_.fd(), SOL_SOCKET, SO_RCVTIMEO, &brief, sizeof brief);
        char buf[16384];
        const int n = handshaken_ ? SSL_read(ssl_, buf, sizeof buf) : 0;
        const timeval bound{20, 0};
        ::setsockopt(socket_.fd(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }
    // What comes until it holds `until`, or the server closes, or a read's bound runs out.
    std::string read_until(const std::string& until) {
        std::string got;
        char buf[16384];
        for (int n; handshaken_ && got.find(until) == std::string::npos && (n = SSL_read(ssl_, buf, sizeof buf)) > 0;)
            got.append(buf, static_cast<size_t>(n));
        return got;
    }

private:
    RawClient socket_;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    bool handshaken_ = false;
};

// The page /hello: five bytes at once.
inline void hello_page(shttpd_request* arg) {
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

// The same reply to a request that proves its client the owner, as a live session does.
inline void owner_page(shttpd_request* arg) {
    shttpd_owner_proven(arg);
    hello_page(arg);
}

// Waits (bounded) until the server holds n connections.
inline bool wait_for_connections(shttpd_ctx* ctx, size_t n) {
    return wait_until([ctx, n] { return ctx->total_connections == n; });
}

// Waits (bounded) until n TLS handshakes are under way.
inline bool wait_for_handshakes(shttpd_ctx* ctx, size_t n) {
    return wait_until([ctx, n] { return ctx->handshakes == n; });
}

// Waits (bounded) until the serve loop has made n more turns: a turn that begins after bytes were
// sent sees them, so two turns after a send the server has read it.
inline bool wait_for_turns(const TestServer* server, long n) {
    const long target = server->passes() + n;
    return wait_until([server, target] { return server->passes() >= target; });
}

}  // namespace httpd_test

// The server end to end on loopback: pages, request errors, keep-alive, files, limits and
// clients that are slow or never finish.
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "TestServer.h"

using namespace httpd_test;

namespace {

std::atomic<int> post_calls{0};
std::atomic<int> post_seen{0};  // the most body bytes a call of the post page was offered

void echo_page(shttpd_request* arg) {
    const char* query = shttpd_env(arg, "QUERY_STRING");
    const char* cookie = shttpd_header(arg, "Cookie");
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nuri=%s query=%s method=%s cookie=%s",
                      shttpd_env(arg, "REQUEST_URI"), query == nullptr ? "(none)" : query,
                      shttpd_env(arg, "REQUEST_METHOD"), cookie == nullptr ? "(none)" : cookie);
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

// Waits for the whole body, as a form page does.
void post_page(shttpd_request* arg) {
    ++post_calls;
    if (arg->in_len > post_seen) post_seen = arg->in_len;
    if ((arg->flags & SHTTPD_MORE_POST_DATA) != 0) return;
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\n\r\nbody=%.*s", arg->in_len, arg->in);
    arg->in_consumed = arg->in_len;
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

void throwing_page(shttpd_request*) { throw std::runtime_error("page fault"); }

void sized_page(shttpd_request* arg) {
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nsized");
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

// A page whose work is done elsewhere: the first call keeps its pending work, suspends it and
// hands out its waker; once woken it answers.
struct LaterPage {
    std::mutex lock;
    std::condition_variable changed;
    std::unique_ptr<shttpd_waker> waker;
    std::atomic<int> calls{0};
} later;

void later_page(shttpd_request* arg) {
    ++later.calls;
    if ((arg->flags & SHTTPD_CONNECTION_ERROR) != 0) return;
    struct Work {};
    if (shttpd_pending<Work>(arg) == nullptr) {
        // A wait far beyond the test's own.
        shttpd_keep_pending(arg, std::make_unique<Work>(), 600000);
        {
            const std::lock_guard<std::mutex> guard(later.lock);
            later.waker = std::make_unique<shttpd_waker>(arg);
        }
        later.changed.notify_all();
        arg->flags |= SHTTPD_SUSPEND;
        return;
    }
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone");
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

// A built-in resource of a few kilobytes, sent from where it is.
const std::string constant_body(3000, 'k');

void constant_page(shttpd_request* arg) {
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n", constant_body.size());
    shttpd_out_constant(arg, constant_body.data(), constant_body.size());
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

void add_pages(shttpd_ctx* ctx) {
    shttpd_add_page(ctx, "/constant", constant_page, nullptr);
    shttpd_add_page(ctx, "/summary.html", echo_page, nullptr);
    shttpd_add_page(ctx, "/post", post_page, nullptr, 1 << 20);
    shttpd_add_page(ctx, "/throw", throwing_page, nullptr);
    shttpd_add_page(ctx, "/sized", sized_page, nullptr);
}

std::string request(int port, const std::string& text) {
    RawClient client(port);
    client.send(text);
    return client.read_reply(text.compare(0, 5, "HEAD ") == 0);
}

TEST(ShttpdServer, PagesAreChosenByTheDecodedNormalisedPath) {
    TestServer server({"-ports", "0"}, add_pages);
    for (const char* target : {"/summary.html", "/%73ummary.html", "//./summary.html", "/../summary.html"}) {
        const std::string reply =
            request(server.port(), std::string("GET ") + target + " HTTP/1.1\r\nHost: t\r\nCookie: s=1\r\n\r\n");
        EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK") << target;
        EXPECT_EQ(body_of(reply), "uri=/summary.html query=(none) method=GET cookie=s=1") << target;
    }
    const std::string reply = request(server.port(), "GET /summary.html?x=1 HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_NE(body_of(reply).find("query=x=1"), std::string::npos);
}

// Header lines of a few bytes each.
std::string small_headers(int count, const char* eol = "\r\n") {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "x" + std::to_string(i) + ":1" + eol;
    return lines;
}

TEST(ShttpdServer, MalformedRequestsGetTheirErrorReplies) {
    TempDir root;
    root.write("file.txt", std::string(1000, 'x'));
    root.write("prog.cgi", "#!/bin/sh\necho\n", true);
    TestServer server({"-ports", "0", "-root", root.path()}, add_pages);
    server.ctx()->limits.max_request_head = 4096;
    server.ctx()->limits.max_request_body = 1000;
    struct Case {
        std::string request;
        std::string status;
    } cases[] = {
        {"GET / HTTP/2.0\r\n\r\n", "HTTP/1.1 505 HTTP version not supported"},
        {"GET / HTTP/1.x\r\n\r\n", "HTTP/1.1 400 Bad HTTP version"},
        {"GET / HTTP/1.1 extra\r\n\r\n", "HTTP/1.1 400 Bad HTTP version"},
        {"BREW / HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 501 Method Not Implemented"},
        {"GET file.txt HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 400 Bad URI"},
        // An absolute-form target names its path after the authority.
        {"GET http://x/file.txt HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 200 OK"},
        {"GET HTTPS://x:8447/summary.html?a=1 HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 200 OK"},
        {"GET http://x?a=1 HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 403 Directory Listing Denied"},
        {"GET http:///file.txt HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 400 Bad URI"},
        {"GET ftp://x/file.txt HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 400 Bad URI"},
        {"GET /\n\n", "HTTP/1.1 400 Bad request"},
        // A tab is optional white space around a header value.
        {"GET /summary.html HTTP/1.1\r\nHost: t\r\nX:\ty\t\r\n\r\n", "HTTP/1.1 200 OK"},
        {"GET /file.txt HTTP/1.1\r\nHost:\tt\r\nRange:\tbytes=0-1\r\n\r\n", "HTTP/1.1 206 Partial Content"},
        {"GET / HTTP/1.1\r\nHost: t\r\nX: \x01\r\n\r\n", "HTTP/1.1 400 Bad request"},
        {"GET / HTTP/1.1\r\nHost: t\r\n" + std::string(5000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        // Header lines are limited in number as well as in bytes, also before the head is whole.
        {"GET /summary.html HTTP/1.1\r\nHost: t\r\n" + small_headers(99) + "\r\n", "HTTP/1.1 200 OK"},
        {"GET /summary.html HTTP/1.1\r\nHost: t\r\n" + small_headers(100) + "\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"GET /summary.html HTTP/1.1\nHost: t\n" + small_headers(200, "\n"),
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"POST /post HTTP/1.1\r\nHost: t\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400 Bad Content-Length"},
        {"POST /post HTTP/1.1\r\nHost: t\r\nContent-Length: 18446744073709551616\r\n\r\n",
         "HTTP/1.1 400 Bad Content-Length"},
        {"POST /post HTTP/1.1\r\nHost: t\r\nContent-Length: 1001\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
        {"POST /post HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n",
         "HTTP/1.1 501 Transfer-Encoding Not Implemented"},
        {"POST /post HTTP/1.1\r\nHost: t\r\nTransfer-Encoding:  \r\nContent-Length: 1\r\n\r\nx",
         "HTTP/1.1 501 Transfer-Encoding Not Implemented"},
        // A name twice: the server and a proxy in front could each take another of the two.
        {"POST /post HTTP/1.1\r\nHost: t\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx",
         "HTTP/1.1 400 Bad request"},
        {"GET /summary.html HTTP/1.1\r\nHost: t\r\nCookie: a=1\r\ncookie: a=2\r\n\r\n", "HTTP/1.1 400 Bad request"},
        {"GET /summary.html HTTP/1.1\r\nHost: t\r\nSec-Fetch-Site: same-origin\r\nSec-Fetch-Site: none\r\n\r\n",
         "HTTP/1.1 400 Bad request"},
        {"GET /missing HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET /%00file.txt HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 400 Bad URI"},
        {"HEAD /prog.cgi HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 501 Bad method "},
        // Heads that a proxy in front could read otherwise: a name with a blank before its
        // colon, a folded line, a line without a colon, a method that only begins like one.
        {"POST /post HTTP/1.1\r\nHost: t\r\nContent-Length : 5\r\n\r\nabcde", "HTTP/1.1 400 Bad request"},
        {"POST /post HTTP/1.1\r\nHost: t\r\nContent-Length\t: 5\r\n\r\nabcde", "HTTP/1.1 400 Bad request"},
        {"GET /summary.html HTTP/1.1\r\nHost: t\r\nCookie: a=1\r\n b=2\r\n\r\n", "HTTP/1.1 400 Bad request"},
        {"GET /summary.html HTTP/1.1\r\nHost: t\r\nCookie: a=1\r\n\tb=2\r\n\r\n", "HTTP/1.1 400 Bad request"},
        {"GET /summary.html HTTP/1.1\r\nHost: t\r\nno colon here\r\n\r\n", "HTTP/1.1 400 Bad request"},
        {"GET /summary.html HTTP/1.1\r\nHost: t\r\n: nameless\r\n\r\n", "HTTP/1.1 400 Bad request"},
        {"GETX /summary.html HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 501 Method Not Implemented"},
        {"POSTER /post HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 501 Method Not Implemented"},
        {"get /summary.html HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 501 Method Not Implemented"},
        {"GET /summary.html HTTP/1.1\r\nHost: t\r\nX-Empty:\r\nCookie:a\r\n\r\n", "HTTP/1.1 200 OK"},
        {"GET /file.txt HTTP/1.1\r\nHost: t\r\nRange: bytes=1000-\r\n\r\n", "HTTP/1.1 416 Range Not Satisfiable"},
        // Pages read and take forms; they neither store nor remove, and the file system does
        // neither without an upload password file.
        {"DELETE /summary.html HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
        {"PUT /summary.html HTTP/1.1\r\nHost: t\r\nContent-Length: 1\r\n\r\nx", "HTTP/1.1 405 Method Not Allowed"},
        {"DELETE /file.txt HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
        {"PUT /new.txt HTTP/1.1\r\nHost: t\r\nContent-Length: 1\r\n\r\nx", "HTTP/1.1 405 Method Not Allowed"},
        // A dot that begins a name is part of it: no page, and hidden names are not served.
        {"GET /.summary.html HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 403 Forbidden"},
        {"GET /x/../.file.txt HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 403 Forbidden"},
        {"GET /x/../summary.html HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 200 OK"},
        // HTTP/1.1 names its host exactly once; HTTP/1.0 may leave it out.
        {"GET /summary.html HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad request"},
        {"GET /summary.html HTTP/1.1\r\nHost: a\r\nhost: b\r\n\r\n", "HTTP/1.1 400 Bad request"},
        {"GET /summary.html HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK"},
        // A CR alone, blanks doubled, a version that is not one digit, a dot and one digit.
        {"GET /summary.html HTTP/1.1\r\nHost: t\r\nCookie: a\rb\r\n\r\n", "HTTP/1.1 400 Bad request"},
        {"GET /summary.html HTTP/1.1\r\nHost: t\rX-A: b\r\n\r\n", "HTTP/1.1 400 Bad request"},
        {"GET  /summary.html HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 400 Bad request"},
        {"GET /summary.html  HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 400 Bad request"},
        {"GET /summary.html\tHTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 400 Bad request"},
        {"GET /summary.html HTTP/01.1\r\nHost: t\r\n\r\n", "HTTP/1.1 400 Bad HTTP version"},
        {"GET /summary.html HTTP/1.01\r\nHost: t\r\n\r\n", "HTTP/1.1 400 Bad HTTP version"},
        {"GET /summary.html HTTP/1.1 \r\nHost: t\r\n\r\n", "HTTP/1.1 400 Bad HTTP version"},
    };
    for (const Case& c : cases) {
        const std::string reply = request(server.port(), c.request);
        EXPECT_EQ(status_line(reply), c.status) << c.request.substr(0, 60);
    }
    // What was refused is still there, unchanged, and nothing was stored.
    EXPECT_EQ(body_of(request(server.port(), "GET /file.txt HTTP/1.1\r\nHost: t\r\n\r\n")), std::string(1000, 'x'));
    EXPECT_FALSE(std::filesystem::exists(root.path() + "/new.txt"));
    const std::string refused = request(server.port(), "DELETE /summary.html HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_NE(refused.find("\r\nAllow: GET, HEAD, POST\r\n"), std::string::npos) << refused;
}

TEST(ShttpdServer, ABodyBehindAContentLengthTheServerCannotReadIsNeverASecondRequest) {
    TestServer server({"-ports", "0"}, add_pages);
    RawClient client(server.port());
    const std::string hidden = "GET /summary.html?hidden HTTP/1.1\r\nHost: t\r\n\r\n";
    client.send("POST /post HTTP/1.1\r\nHost: t\r\nContent-Length : " + std::to_string(hidden.size()) + "\r\n\r\n" +
                hidden);
    const std::string all = client.read_all();
    EXPECT_EQ(status_line(all), "HTTP/1.1 400 Bad request");
    EXPECT_EQ(all.find("hidden"), std::string::npos) << all;
}

TEST(ShttpdServer, ASecondEmptyTransferEncodingHidesNoRequestInTheBody) {
    TestServer server({"-ports", "0"}, add_pages);
    // A proxy in front reads the body as chunked and passes all of it on as one request; framed
    // by its Content-Length, the body's rest would be a request of its own.
    const std::string hidden = "GET /summary.html?hidden HTTP/1.1\r\nHost: t\r\n\r\n";
    for (const std::string second : {"Transfer-Encoding:", "Transfer-Encoding: \t", "transfer-encoding: identity"}) {
        RawClient client(server.port());
        client.send("POST /sized HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n" + second +
                    "\r\nContent-Length: 4\r\n\r\n2c\r\n" + hidden + "\r\n0\r\n\r\n");
        const std::string all = client.read_all();
        EXPECT_EQ(all.find("HTTP/1.1 200"), std::string::npos) << second << "\n" << all;
        EXPECT_EQ(all.find("hidden"), std::string::npos) << second << "\n" << all;
        EXPECT_TRUE(client.closed()) << second;
    }
}

TEST(ShttpdServer, ErrorRepliesKeepHttp11ConnectionsAndCloseOthers) {
    TestServer server({"-ports", "0"}, add_pages);
    RawClient client(server.port());
    client.send("GET /nothing HTTP/1.1\r\nHost: t\r\n\r\n");
    const std::string first = client.read_reply();
    EXPECT_EQ(status_line(first), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(body_of(first), "Error: 404\r\n");
    client.send("GET /summary.html HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(status_line(client.read_reply()), "HTTP/1.1 200 OK");
    // A page's reply is sent with its length: the connection stays for the next request.
    client.send("GET /nothing HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(status_line(client.read_reply()), "HTTP/1.1 404 Not Found");
    EXPECT_FALSE(client.closed_by_server(50));

    RawClient old(server.port());
    old.send("GET /nothing HTTP/1.0\r\n\r\n");
    EXPECT_EQ(status_line(old.read_reply()), "HTTP/1.1 404 Not Found");
    EXPECT_TRUE(old.closed_by_server());
}

TEST(ShttpdServer, APageReplyThatStatesItsLengthKeepsTheConnection) {
    TestServer server({"-ports", "0"}, add_pages);
    RawClient client(server.port());
    for (int i = 0; i < 3; ++i) {
        client.send("GET /sized HTTP/1.1\r\nHost: t\r\n\r\n");
        EXPECT_EQ(body_of(client.read_reply()), "sized");
    }
    EXPECT_FALSE(client.closed_by_server(50));
}

// Pages that write their replies without a length, in the ways pages do.
std::atomic<int> two_call_calls{0};
void unframed_page(shttpd_request* arg) {
    const auto* reply = static_cast<const char*>(arg->user_data);
    // The head in one call and the body in a later one, once the head has gone out.
    if (std::strcmp(reply, "two calls") == 0) {
        if (++two_call_calls == 1) {
            shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n");
            return;
        }
        reply = "body";
    }
    shttpd_out_printf(arg, "%s", reply);
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

TEST(ShttpdServer, APageReplyWithoutALengthIsSentWithOneAndKeepsTheConnection) {
    struct Case {
        const char* what;
        const char* reply;
        bool head;   // asked with HEAD
        bool keeps;  // the connection is kept, the reply sent as_served states (a length added)
    } cases[] = {
        {"a page's head and body, the body beginning with empty lines",
         "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n\r\n\r\n<html>page</html>\r\n", false, true},
        {"a redirect without a body", "HTTP/1.1 303 See Other\r\nLocation: /x\r\n\r\n", false, true},
        {"a head of bare line feeds", "HTTP/1.1 200 OK\nContent-Type: text/plain\n\nbare", false, true},
        {"a length the page stated", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nsized", false, true},
        // Its mirrors: a reply that has no body, a stated length that is not the body's, a reply
        // to HEAD, and one whose head has gone out before its body was written.
        {"a reply that has no body gets no length", "HTTP/1.1 304 Not Modified\r\n\r\n", false, false},
        {"a wrong stated length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nfive!", false, false},
        {"a reply to HEAD", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>page</html>", true, false},
        {"a reply written in two calls", "two calls", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestServer server({"-ports", "0"}, [&c](shttpd_ctx* ctx) {
            shttpd_add_page(ctx, "/page", unframed_page, const_cast<char*>(c.reply));
        });
        two_call_calls = 0;
        RawClient client(server.port());
        client.send(std::string(c.head ? "HEAD" : "GET") + " /page HTTP/1.1\r\nHost: t\r\n\r\n");
        if (!c.keeps) {
            const std::string all = client.read_all();
            if (std::strstr(c.reply, "Content-Length") == nullptr)
                EXPECT_EQ(all.find("Content-Length"), std::string::npos) << all;
            if (!c.head && std::strcmp(c.reply, "two calls") != 0) EXPECT_EQ(all, as_served(c.reply));
            EXPECT_TRUE(client.closed());
            continue;
        }
        // The page's bytes as they were, with the server's headers and a length.
        const bool bare = std::strstr(c.reply, "\r\n") == nullptr;
        const std::string expected =
            bare ? "HTTP/1.1 200 OK\nContent-Length: 4\r\n" + kPageHeaders + "Content-Type: text/plain\n\nbare"
                 : as_served(c.reply);
        for (int i = 0; i < 2; ++i) {
            if (i > 0) client.send("GET /page HTTP/1.1\r\nHost: t\r\n\r\n");
            EXPECT_EQ(bare ? client.read(expected.size()) : client.read_reply(), expected) << i;
        }
        EXPECT_FALSE(client.closed_by_server(50));
    }
}

// The head of a reply, up to its empty line.
std::string head_of(const std::string& reply) { return reply.substr(0, reply.find("\r\n\r\n") + 4); }

TEST(ShttpdServer, AReplyAfterWhichTheConnectionEndsSaysSo) {
    TestServer server({"-ports", "0"}, add_pages);
    const struct {
        const char* request;
        bool closes;
    } cases[] = {
        {"GET /sized HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n", true},
        {"GET /sized HTTP/1.0\r\n\r\n", true},
        {"GET /nothing HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n", true},
        {"GET /sized HTTP/1.1\r\nHost: t\r\n\r\n", false},
        {"GET /nothing HTTP/1.1\r\nHost: t\r\n\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        RawClient client(server.port());
        client.send(c.request);
        const std::string head = head_of(client.read_reply());
        // Told, a client does not send its next request on a connection that ends.
        EXPECT_EQ(head.find("\r\nConnection: close\r\n") != std::string::npos, c.closes) << head;
        EXPECT_EQ(client.closed_by_server(c.closes ? 10000 : 50), c.closes);
    }
}

// A TLS connection to the port, its handshake done (`connected`).
struct TlsClient {
    explicit TlsClient(int port) : client(port), ctx(SSL_CTX_new(TLS_client_method())), ssl(SSL_new(ctx)) {
        connected = SSL_set_fd(ssl, client.fd()) == 1 && SSL_connect(ssl) == 1;
    }
    ~TlsClient() {
        SSL_free(ssl);
        SSL_CTX_free(ctx);
    }
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    // The whole text written in one call.
    bool send(const std::string& text) {
        return SSL_write(ssl, text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
    }

    RawClient client;
    SSL_CTX* ctx;
    SSL* ssl;
    bool connected = false;
};

TEST(ShttpdServer, ATlsConnectionEndsWithItsCloseAnnounced) {
    TempDir dir;
    TestServer server({"-ports", "0s", "-ssl_cert", make_certificate(dir)}, add_pages);
    TlsClient tls(server.ssl_port());
    ASSERT_TRUE(tls.connected);
    SSL* ssl = tls.ssl;
    const std::string request = "GET /sized HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
    ASSERT_TRUE(tls.send(request));
    std::string reply;
    char buf[4096];
    int n;
    while ((n = SSL_read(ssl, buf, sizeof buf)) > 0) reply.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(body_of(reply), "sized");
    // The reply is known whole: the end is the server's announced close, not a cut connection.
    EXPECT_EQ(SSL_get_error(ssl, n), SSL_ERROR_ZERO_RETURN);
}

TEST(ShttpdServer, ASmallConstantReplyComesWithItsHeadInOneRecord) {
    TempDir dir;
    TestServer server({"-ports", "0s", "-ssl_cert", make_certificate(dir)}, add_pages);
    TlsClient tls(server.ssl_port());
    ASSERT_TRUE(tls.connected);
    SSL* ssl = tls.ssl;
    const std::string request = "GET /constant HTTP/1.1\r\nHost: t\r\n\r\n";
    ASSERT_TRUE(tls.send(request));
    // One read returns one record at most: the whole reply, not its head alone (which would cost
    // the client a second read and the server a second write).
    char buf[32768];
    int n = SSL_read(ssl, buf, sizeof buf);
    ASSERT_GT(n, 0);
    EXPECT_TRUE(body_of(std::string(buf, static_cast<size_t>(n))) == constant_body) << "first read: " << n << " bytes";
    // The connection goes on after it.
    ASSERT_TRUE(tls.send(request));
    std::string reply;
    while (reply.size() < constant_body.size() && (n = SSL_read(ssl, buf, sizeof buf)) > 0)
        reply.append(buf, static_cast<size_t>(n));
    EXPECT_TRUE(body_of(reply) == constant_body) << reply.size() << " bytes";
}

// Two requests in two records that come in one segment: the server takes the socket's bytes a
// read at a time, so the second record may wait in the TLS library when the socket has nothing
// more to report. It is answered all the same.
TEST(ShttpdServer, TwoTlsRecordsThatArriveTogetherAreBothAnswered) {
    TempDir dir;
    TestServer server({"-ports", "0s", "-ssl_cert", make_certificate(dir)}, add_pages);
    TlsClient tls(server.ssl_port());
    ASSERT_TRUE(tls.connected);
    // Both records are sealed into memory first and sent with one call.
    BIO* socket_bio = SSL_get_wbio(tls.ssl);
    BIO_up_ref(socket_bio);
    BIO* held = BIO_new(BIO_s_mem());
    SSL_set0_wbio(tls.ssl, held);
    const std::string first = "GET /sized?1 HTTP/1.1\r\nHost: t\r\n\r\n";
    const std::string second = "GET /sized?2 HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
    ASSERT_TRUE(tls.send(first));
    ASSERT_TRUE(tls.send(second));
    char* sealed = nullptr;
    const long sealed_len = BIO_get_mem_data(held, &sealed);
    ASSERT_GT(sealed_len, 0);
    tls.client.send(std::string(sealed, static_cast<size_t>(sealed_len)));
    SSL_set0_wbio(tls.ssl, socket_bio);
    // A reply that never comes ends the reads within the limit.
    const timeval limit{10, 0};
    ::setsockopt(tls.client.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string replies;
    char buf[4096];
    for (int n; (n = SSL_read(tls.ssl, buf, sizeof buf)) > 0;) replies.append(buf, static_cast<size_t>(n));
    size_t count = 0;
    for (size_t at = 0; (at = replies.find("HTTP/1.1 200 OK", at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 2u) << replies;
}

// A client that comes back resumes its TLS session, which spares both sides the certificate and
// its signature; the keys that seal the session are the server's own, drawn at its start, so
// another server (another start) cannot take it up.
TEST(ShttpdServer, ATlsSessionResumesOnlyWithTheServerThatIssuedIt) {
    TempDir dir;
    const std::string cert = make_certificate(dir);
    TestServer issuer({"-ports", "0s", "-ssl_cert", cert}, add_pages);
    TestServer other({"-ports", "0s", "-ssl_cert", cert}, add_pages);
    for (const int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_max_proto_version(ctx, version);
        // One request on a connection to the port, offering the session given; whether the server
        // took it up, and the session to offer next time.
        const auto visit = [ctx](int port, SSL_SESSION* offered, bool* reused) -> SSL_SESSION* {
            RawClient client(port);
            SSL* ssl = SSL_new(ctx);
            SSL_set_fd(ssl, client.fd());
            if (offered != nullptr) SSL_set_session(ssl, offered);
            std::string reply;
            if (SSL_connect(ssl) == 1) {
                const std::string request = "GET /sized HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
                SSL_write(ssl, request.data(), static_cast<int>(request.size()));
                char buf[4096];
                // Read to the end: under TLS 1.3 the session comes after the handshake.
                for (int n; (n = SSL_read(ssl, buf, sizeof buf)) > 0;) reply.append(buf, static_cast<size_t>(n));
            }
            EXPECT_EQ(body_of(reply), "sized");
            *reused = SSL_session_reused(ssl) == 1;
            SSL_SESSION* next = SSL_get1_session(ssl);
            SSL_shutdown(ssl);  // a session left without it is no longer offered
            SSL_free(ssl);
            return next;
        };
        bool reused = true;
        SSL_SESSION* first = visit(issuer.ssl_port(), nullptr, &reused);
        ASSERT_NE(first, nullptr) << version;
        EXPECT_FALSE(reused) << version;
        SSL_SESSION* again = visit(issuer.ssl_port(), first, &reused);
        EXPECT_TRUE(reused) << version;
        SSL_SESSION* elsewhere = visit(other.ssl_port(), first, &reused);
        EXPECT_FALSE(reused) << version;
        for (SSL_SESSION* s : {first, again, elsewhere})
            if (s != nullptr) SSL_SESSION_free(s);
        SSL_CTX_free(ctx);
    }
}

TEST(ShttpdServer, UnreadBodiesAreDroppedBeforeTheNextRequest) {
    TestServer server({"-ports", "0"}, add_pages);
    RawClient client(server.port());
    const std::string smuggled = "GET /summary.html?smuggled HTTP/1.1\r\nHost: t\r\n\r\n";
    client.send("POST /nothing HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string(smuggled.size()) + "\r\n\r\n" +
                smuggled + "GET /summary.html?real HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(status_line(client.read_reply()), "HTTP/1.1 404 Not Found");
    const std::string second = client.read_reply();
    EXPECT_NE(body_of(second).find("query=real"), std::string::npos) << second;
}

TEST(ShttpdServer, PostBodyInTwoPartsReachesThePageWhole) {
    TestServer server({"-ports", "0"}, add_pages);
    post_calls = 0;
    RawClient client(server.port());
    client.send("POST /post HTTP/1.1\r\nHost: t\r\nContent-Length: 20\r\n\r\n0123456789");
    // Another client is served while the first body is incomplete.
    EXPECT_EQ(status_line(request(server.port(), "GET /summary.html HTTP/1.1\r\nHost: t\r\n\r\n")), "HTTP/1.1 200 OK");
    const int calls_while_waiting = post_calls.load();
    client.send("abcdefghij");
    EXPECT_EQ(body_of(client.read_reply()), "body=0123456789abcdefghij");
    EXPECT_GE(calls_while_waiting, 1);
    // A page that waits for its body is called when bytes come, not on every pass.
    EXPECT_LT(calls_while_waiting, 10);
}

TEST(ShttpdServer, AFormBodyOfAHundredKilobytesReachesThePageWhole) {
    TestServer server({"-ports", "0"}, add_pages, false);
    // A body that could not be taken whole would wait for this limit and end in 408.
    server.ctx()->limits.idle_timeout_ms = 2000;
    std::string body = "a=";
    while (body.size() < 100 * 1000) body += "0123456789";
    RawClient client(server.port());
    client.send("POST /post HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    const std::string reply = client.read_reply(false, 10000);
    EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK");
    EXPECT_EQ(body_of(reply), "body=" + body);
}

TEST(ShttpdServer, ABodyLargerThanAPageCanTakeIsRefusedAtOnce) {
    TestServer server({"-ports", "0"}, add_pages, false);
    server.ctx()->limits.idle_timeout_ms = 60000;
    RawClient client(server.port());
    // Only the head is sent: the answer comes without waiting for the body.
    client.send("POST /post HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string((1 << 20) + 1) + "\r\n\r\n");
    const std::string reply = client.read_all(5000);
    EXPECT_EQ(status_line(reply), "HTTP/1.1 413 Payload Too Large");
    EXPECT_NE(reply.find("Connection: close\r\n"), std::string::npos);
    RawClient fits(server.port());
    fits.send("POST /post HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string(1 << 20) + "\r\n\r\n" +
              std::string(1 << 20, 'x'));
    EXPECT_EQ(status_line(fits.read_reply(false, 10000)), "HTTP/1.1 200 OK");
}

TEST(ShttpdServer, RepliesForbidFramingSniffingAndReferrersAndPagesAreNotStored) {
    TempDir root;
    root.write("file.txt", "0123456789");
    root.write("dir/index.html", "<p>index</p>");
    TestServer server({"-ports", "0", "-root", root.path()}, [](shttpd_ctx* ctx) {
        add_pages(ctx);
        shttpd_add_page(
            ctx, "/cached",
            [](shttpd_request* arg) {
                shttpd_out_printf(
                    arg, "HTTP/1.1 200 OK\r\ncache-control: max-age=60\r\nX-Frame-Options: SAMEORIGIN\r\n\r\nc");
                arg->flags |= SHTTPD_END_OF_OUTPUT;
            },
            nullptr);
    });
    // The first address of a session carries its one-time secret: no reply lets a Referer take it.
    const std::string framing =
        "X-Frame-Options: DENY\r\nContent-Security-Policy: frame-ancestors 'none'\r\nX-Content-Type-Options: "
        "nosniff\r\nReferrer-Policy: same-origin\r\n";
    struct Case {
        std::string request;
        bool no_store;
    } cases[] = {
        {"GET /summary.html?secret=abc HTTP/1.1\r\nHost: t\r\n\r\n", true},
        {"GET /sized HTTP/1.1\r\nHost: t\r\n\r\n", true},
        {"GET /missing HTTP/1.1\r\nHost: t\r\n\r\n", true},
        {"GET /file.txt HTTP/1.1\r\nHost: t\r\n\r\n", false},
        {"GET /dir HTTP/1.1\r\nHost: t\r\n\r\n", true},
        {"GET /dir/ HTTP/1.1\r\nHost: t\r\n\r\n", false},
        {"GET / HTTP/1.1\r\n\r\n", true},
    };
    for (const Case& c : cases) {
        const std::string reply = request(server.port(), c.request);
        const std::string head = reply.substr(0, reply.find("\r\n\r\n") + 2);
        EXPECT_NE(head.find("\r\n" + framing), std::string::npos) << head;
        EXPECT_EQ(head.find("Cache-Control: no-store\r\n") != std::string::npos, c.no_store) << head;
        // Not under TLS: no HSTS.
        EXPECT_EQ(head.find("Strict-Transport-Security"), std::string::npos) << head;
    }
    EXPECT_EQ(body_of(request(server.port(), "GET /sized HTTP/1.1\r\nHost: t\r\n\r\n")), "sized");
    // A page's own cache and framing headers stay, alone.
    const std::string own = request(server.port(), "GET /cached HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_NE(own.find("\r\ncache-control: max-age=60\r\n"), std::string::npos) << own;
    EXPECT_EQ(own.find("Cache-Control: no-store"), std::string::npos) << own;
    EXPECT_EQ(own.find("X-Frame-Options: DENY"), std::string::npos) << own;
    EXPECT_NE(own.find("Content-Security-Policy: frame-ancestors 'none'\r\n"), std::string::npos) << own;
    EXPECT_EQ(body_of(own), "c");
}

TEST(ShttpdServer, APageThatThrowsIsAnswered500AndTheServerGoesOn) {
    TestServer server({"-ports", "0"}, add_pages);
    EXPECT_EQ(status_line(request(server.port(), "GET /throw HTTP/1.1\r\nHost: t\r\n\r\n")),
              "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(status_line(request(server.port(), "GET /summary.html HTTP/1.1\r\nHost: t\r\n\r\n")), "HTTP/1.1 200 OK");
}

// Pages that run out of memory: at once, or where their pending work is given back as the request
// ends (anywhere in a pass, that is).
void out_of_memory_page(shttpd_request*) { throw std::bad_alloc(); }

void out_of_memory_late_page(shttpd_request* arg) {
    shttpd_set_pending(
        arg, &post_calls, [](void*) { throw std::bad_alloc(); }, 600000);
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlate");
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

TEST(ShttpdServer, RunningOutOfMemoryEndsTheConnectionServedNotTheServer) {
    TestServer server({"-ports", "0"}, [](shttpd_ctx* ctx) {
        add_pages(ctx);
        shttpd_add_page(ctx, "/oom", out_of_memory_page, nullptr);
        shttpd_add_page(ctx, "/oom-late", out_of_memory_late_page, nullptr);
    });
    RawClient waiting(server.port());  // another client's kept-alive connection stays
    waiting.send("GET /sized HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(body_of(waiting.read_reply()), "sized");
    for (const char* page : {"/oom", "/oom-late"}) {
        RawClient client(server.port());
        client.send(std::string("GET ") + page + " HTTP/1.1\r\nHost: t\r\n\r\n");
        // No reply can be made without memory: at most what was sent before.
        const std::string all = client.read_all();
        EXPECT_EQ(all.find("500"), std::string::npos) << page << "\n" << all;
        EXPECT_TRUE(client.closed()) << page;
        EXPECT_EQ(status_line(request(server.port(), "GET /sized HTTP/1.1\r\nHost: t\r\n\r\n")), "HTTP/1.1 200 OK")
            << page;
    }
    waiting.send("GET /sized HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(body_of(waiting.read_reply()), "sized");
}

// The server's own records run out of memory where a newcomer is decided on, where it joins its
// worker, and in the pass that reads its request: the newcomer is refused or waits a pass, and
// nothing is left counted for it.
TEST(ShttpdServer, RunningOutOfMemoryForTheServersOwnRecordsCostsOneClientAtMost) {
    TestServer server({"-ports", "0"}, add_pages);
    RawClient waiting(server.port());  // another client's kept-alive connection stays
    waiting.send("GET /sized HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(body_of(waiting.read_reply()), "sized");
    const struct {
        const char* where;
        int records_before_failure;
        bool served;
    } cases[] = {{"admission", 0, false}, {"joining the worker", 1, false}, {"the pass", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        {
            httpd::records_before_failure = c.records_before_failure;
            RawClient client(server.port());
            // A refused client may find its connection gone already.
            client.try_send("GET /sized HTTP/1.1\r\nHost: t\r\n\r\n");
            if (c.served) {
                EXPECT_EQ(body_of(client.read_reply()), "sized");
            } else {
                EXPECT_EQ(client.read_all(), "");
                EXPECT_TRUE(client.closed());
            }
            EXPECT_EQ(httpd::records_before_failure.load(), -1);
        }
        ASSERT_TRUE(wait_for_connections(server.ctx(), 1));
    }
    httpd::records_before_failure = -1;
    waiting.send("GET /sized HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(body_of(waiting.read_reply()), "sized");
}

// A body's buffer that cannot grow: the connection ends (it cannot go on), and what it did not get
// is not charged to the budget, then or on a later pass.
TEST(ShttpdServer, ABodyWhoseBufferCannotGrowEndsAndLeavesNothingCharged) {
    TestServer server({"-ports", "0"}, add_pages);
    // The worker's page room is there once a page has answered: the post's page takes it.
    EXPECT_EQ(status_line(request(server.port(), "GET /sized HTTP/1.1\r\nHost: t\r\n\r\n")), "HTTP/1.1 200 OK");
    post_calls = 0;
    RawClient client(server.port());
    client.send("POST /post HTTP/1.1\r\nHost: t\r\nContent-Length: 20000\r\n\r\n" + std::string(3000, 'a'));
    ASSERT_TRUE(wait_until([] { return post_calls >= 1; }));  // the head is read, the body's start held
    httpd::buffer_growths_before_failure = 0;
    ASSERT_TRUE(client.try_send(std::string(17000, 'b')));
    EXPECT_EQ(client.read_all(), "");
    EXPECT_TRUE(client.closed());
    EXPECT_EQ(httpd::buffer_growths_before_failure.load(), -1);
    EXPECT_TRUE(wait_until([&] { return server.ctx()->held_bodies == 0 && server.ctx()->total_connections == 0; }));
    httpd::buffer_growths_before_failure = -1;
    EXPECT_EQ(body_of(request(server.port(), "POST /post HTTP/1.1\r\nHost: t\r\nContent-Length: 3\r\n\r\nabc")),
              "body=abc");
}

// Between two requests a connection holds its first buffer, and beyond it only what the next
// request's bytes take, charged to the budget; with none, nothing.
TEST(ShttpdServer, AKeptConnectionHoldsOnlyWhatItsNextRequestTakesAndThatCharged) {
    TestServer server({"-ports", "0"}, add_pages);
    // The worker's page room is there once a page has answered: what is held besides is the
    // connection's.
    EXPECT_EQ(status_line(request(server.port(), "GET /sized HTTP/1.1\r\nHost: t\r\n\r\n")), "HTTP/1.1 200 OK");
    ASSERT_TRUE(wait_for_connections(server.ctx(), 0));
    const size_t before = httpd::buffer_bytes.load();
    RawClient client(server.port());
    // A head that grows the buffer well beyond its first 4 KiB, with 6000 bytes of the next head.
    client.send("GET /sized HTTP/1.1\r\nHost: t\r\nX-Long: " + std::string(30000, 'h') +
                "\r\n\r\nGET /sized HTTP/1.1\r\nX-Next: " + std::string(6000, 'n'));
    EXPECT_EQ(body_of(client.read_reply()), "sized");
    // The first request ends on the server's next pass, which may come after its reply was read:
    // the charge and the buffer are given back in that pass.
    EXPECT_TRUE(wait_until([&] {
        return server.ctx()->held_bodies < 16384 &&
               httpd::buffer_bytes.load() - before <= 4096 + server.ctx()->held_bodies.load();
    })) << httpd::buffer_bytes.load() - before
        << " held beside " << server.ctx()->held_bodies.load() << " charged";
    client.send("\r\nHost: t\r\n\r\n");
    EXPECT_EQ(body_of(client.read_reply()), "sized");
    EXPECT_TRUE(wait_until([&] { return httpd::buffer_bytes.load() == before && server.ctx()->held_bodies == 0; }));
}

TEST(ShttpdServer, HeadRepliesCarryNoBody) {
    TempDir root;
    root.write("file.txt", "0123456789");
    TestServer server({"-ports", "0", "-root", root.path()}, add_pages);
    RawClient client(server.port());
    client.send("HEAD /summary.html HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(client.read_all(),
              "HTTP/1.1 200 OK\r\nX-Frame-Options: DENY\r\nContent-Security-Policy: frame-ancestors 'none'\r\n"
              "X-Content-Type-Options: nosniff\r\nReferrer-Policy: same-origin\r\nCache-Control: no-store\r\n"
              "Content-Type: text/plain\r\n\r\n");

    RawClient file_client(server.port());
    file_client.send("HEAD /file.txt HTTP/1.1\r\nHost: t\r\n\r\n");
    const std::string head = file_client.read_reply(true);
    EXPECT_NE(head.find("Content-Length: 10\r\n"), std::string::npos);
    EXPECT_EQ(body_of(head), "");
    // Kept alive, and nothing of the body follows the head.
    file_client.send("GET /file.txt HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(body_of(file_client.read_reply()), "0123456789");

    RawClient missing(server.port());
    missing.send("HEAD /nothing HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(body_of(missing.read_reply(true)), "");
}

TEST(ShttpdServer, FilesAreSentWithConditionalAndPartialReplies) {
    TempDir root;
    std::string content;
    for (int i = 0; i < 1000; ++i) content += static_cast<char>('a' + i % 26);
    root.write("data.bin", content);
    root.write("dir/index.html", "<p>index</p>");
    TestServer server({"-ports", "0", "-root", root.path()});

    const std::string full = request(server.port(), "GET /data.bin HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(status_line(full), "HTTP/1.1 200 OK");
    EXPECT_EQ(body_of(full), content);
    const size_t lm = full.find("Last-Modified: ");
    ASSERT_NE(lm, std::string::npos);
    const std::string modified = full.substr(lm + 15, full.find("\r\n", lm) - lm - 15);

    EXPECT_EQ(status_line(request(server.port(),
                                  "GET /data.bin HTTP/1.1\r\nHost: t\r\nIf-Modified-Since: " + modified + "\r\n\r\n")),
              "HTTP/1.1 304 Not Modified");
    const time_t earlier = httpd::parse_date(modified.c_str()) - 1;
    EXPECT_EQ(status_line(request(server.port(), "GET /data.bin HTTP/1.1\r\nHost: t\r\nIf-Modified-Since: " +
                                                     httpd::format_http_date(earlier) + "\r\n\r\n")),
              "HTTP/1.1 200 OK");

    const std::string part = request(server.port(), "GET /data.bin HTTP/1.1\r\nHost: t\r\nRange: bytes=0-99\r\n\r\n");
    EXPECT_EQ(status_line(part), "HTTP/1.1 206 Partial Content");
    EXPECT_NE(part.find("Content-Range: bytes 0-99/1000\r\n"), std::string::npos);
    EXPECT_EQ(body_of(part), content.substr(0, 100));
    EXPECT_EQ(body_of(request(server.port(), "GET /data.bin HTTP/1.1\r\nHost: t\r\nRange: bytes=100-\r\n\r\n")),
              content.substr(100));

    const std::string moved = request(server.port(), "GET /dir HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(status_line(moved), "HTTP/1.1 301 Moved Permanently");
    EXPECT_NE(moved.find("\r\nLocation: /dir/\r\n"), std::string::npos);
    const std::string index = request(server.port(), "GET /dir/ HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_NE(index.find("Content-Type: text/html\r\n"), std::string::npos);
    EXPECT_EQ(body_of(index), "<p>index</p>");
}

TEST(ShttpdServer, NothingIsServedFromDiskWithoutARoot) {
    TempDir root;
    root.write("index.html", "secret");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(root.path());
    {
        TestServer server({"-ports", "0"});
        EXPECT_EQ(status_line(request(server.port(), "GET /index.html HTTP/1.1\r\nHost: t\r\n\r\n")),
                  "HTTP/1.1 404 Not Found");
        EXPECT_EQ(status_line(request(server.port(), "GET / HTTP/1.1\r\nHost: t\r\n\r\n")), "HTTP/1.1 404 Not Found");
    }
    std::filesystem::current_path(cwd);
}

TEST(ShttpdServer, ListingsAreOffByDefaultAndEscapedWhenOn) {
    TempDir root;
    root.write("sub/<b>&x.txt", "1");
    {
        TestServer server({"-ports", "0", "-root", root.path()});
        EXPECT_EQ(status_line(request(server.port(), "GET /sub/ HTTP/1.1\r\nHost: t\r\n\r\n")),
                  "HTTP/1.1 403 Directory Listing Denied");
    }
    TestServer server({"-ports", "0", "-root", root.path(), "-dir_list", "yes"});
    RawClient client(server.port());
    client.send("GET /sub/ HTTP/1.1\r\nHost: t\r\n\r\n");
    const std::string listing = client.read_all();
    EXPECT_EQ(status_line(listing), "HTTP/1.1 200 OK");
    EXPECT_NE(listing.find("<a href=\"/sub/%3Cb%3E&amp;x.txt\">&lt;b&gt;&amp;x.txt</a>"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("<b>"), std::string::npos);
    EXPECT_EQ(status_line(request(server.port(), "GET /sub/x.htpasswd HTTP/1.1\r\nHost: t\r\n\r\n")),
              "HTTP/1.1 403 Forbidden");
}

TEST(ShttpdServer, PathsStayInsideTheRootAndOutOfTheHeaders) {
    TempDir root;
    TempDir outside;
    outside.write("secret.txt", "secret");
    std::filesystem::create_directory_symlink(outside.path(), root.path() + "/link");
    std::filesystem::create_directory(root.path() + "/odd\r\nX-Evil: 1");
    TestServer server({"-ports", "0", "-root", root.path()});
    EXPECT_EQ(status_line(request(server.port(), "GET /link/secret.txt HTTP/1.1\r\nHost: t\r\n\r\n")),
              "HTTP/1.1 403 Forbidden");
    const std::string moved = request(server.port(), "GET /odd%0d%0aX-Evil:%201 HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(status_line(moved), "HTTP/1.1 301 Moved Permanently");
    EXPECT_NE(moved.find("Location: /odd%0D%0AX-Evil:%201/\r\n"), std::string::npos) << moved;
    EXPECT_EQ(moved.find("\r\nX-Evil"), std::string::npos);
}

TEST(ShttpdServer, AtTheCapABodyWithoutProgressMakesRoomNotOneComingAtItsRate) {
    TestServer server({"-ports", "0"}, add_pages);
    server.ctx()->limits.max_connections = 2;
    RawClient a(server.port()), b(server.port());
    post_calls = 0;
    post_seen = 0;
    // Both heads are read and both bodies are under way; a, the older, has brought its minimum,
    // b nothing.
    const std::string half(4096, 'a');
    a.send("POST /post HTTP/1.1\r\nHost: t\r\nContent-Length: 8192\r\n\r\n" + half);
    ASSERT_TRUE(wait_until([] { return post_seen >= 4096; }));
    // b's head is read once the page is called for it too (a's calls alone may make two).
    const int calls_for_a = post_calls.load();
    b.send("POST /post HTTP/1.1\r\nHost: t\r\nContent-Length: 8192\r\n\r\n");
    ASSERT_TRUE(wait_until([calls_for_a] { return post_calls > calls_for_a; }));
    RawClient c(server.port());
    c.send("GET /sized HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(body_of(c.read_reply()), "sized");
    EXPECT_TRUE(b.closed_by_server());
    a.send(half);
    EXPECT_EQ(body_of(a.read_reply()), "body=" + half + half);
}

TEST(ShttpdServer, TheAccessListRefusesWithoutAReply) {
    TestServer server({"-ports", "0", "-acl", "-0.0.0.0/0,+10.0.0.0/8"}, add_pages);
    RawClient client(server.port());
    client.send("GET /summary.html HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_EQ(client.read_all(), "");
}

TEST(ShttpdServer, WorkerThreadsServeClients) {
    TestServer server({"-ports", "0", "-threads", "3"}, add_pages);
    EXPECT_EQ(server.ctx()->workers.size(), 3u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(status_line(request(server.port(), "GET /summary.html HTTP/1.1\r\nHost: t\r\n\r\n")),
                  "HTTP/1.1 200 OK");
}

TEST(ShttpdServer, ASuspendedPageIsLeftAloneUntilWokenFromAnotherThreadWhileOthersAreServed) {
    TestServer server(
        {"-ports", "0"},
        [](shttpd_ctx* ctx) {
            add_pages(ctx);
            shttpd_add_page(ctx, "/later", later_page, nullptr);
        },
        false);
    later.calls = 0;
    RawClient waiting(server.port());
    // With a body the page would have input to be called for on every pass.
    waiting.send("POST /later HTTP/1.1\r\nHost: t\r\nContent-Length: 3\r\n\r\nabc");
    {
        std::unique_lock<std::mutex> guard(later.lock);
        ASSERT_TRUE(later.changed.wait_for(guard, std::chrono::seconds(10), [] { return later.waker != nullptr; }));
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(status_line(request(server.port(), "GET /summary.html HTTP/1.1\r\nHost: t\r\n\r\n")),
                  "HTTP/1.1 200 OK")
            << i;
    EXPECT_EQ(later.calls.load(), 1);
    EXPECT_EQ(waiting.read_all(0), "");
    std::thread([] { later.waker->wake(); }).join();
    EXPECT_EQ(body_of(waiting.read_reply()), "done");
    EXPECT_EQ(later.calls.load(), 2);
    later.waker.reset();
}

TEST(ShttpdServer, CurlSeesKeepAliveAndHead) {
    TempDir root;
    root.write("a.txt", "alpha");
    TestServer server({"-ports", "0", "-root", root.path()});
    // The second transfer opens no connection of its own.
    const CommandResult r = run_command("curl -sS --max-time 10 -w ' %{num_connects};' " + server.url("/a.txt") + " " +
                                        server.url("/a.txt"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "alpha 1;alpha 0;");
    const CommandResult head = run_command("curl -sS -I --max-time 10 " + server.url("/a.txt"));
    EXPECT_EQ(head.status, 0) << head.output;
    EXPECT_NE(head.output.find("Content-Length: 5"), std::string::npos);
}

}  // namespace

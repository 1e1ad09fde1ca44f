// A crowd of client addresses and networks against one owner, with a real clock and real clients:
// TLS connections that send a byte, a ClientHello or part of a record, handshakes in their turns
// and out of time, silent neighbours on the owner's address, idle crowds at the cap, replies the
// client does not take, and request bodies held in memory.
#include <gtest/gtest.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "Repeating.h"
#include "TestServer.h"
#include "webui/server/Session.h"

using namespace httpd_test;

namespace {

// Half a mebibyte: more than the system holds unsent for a client that does not read.
void large_page(shttpd_request* arg) {
    static const std::string body(512 * 1024, 'L');
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n", body.size());
    std::memcpy(arg->out + arg->out_written, body.data(), body.size());
    arg->out_written += static_cast<int>(body.size());
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

// Answers once the whole body is in, with its length.
void form_page(shttpd_request* arg) {
    if ((arg->flags & SHTTPD_MORE_POST_DATA) != 0) return;
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n%08d", arg->in_len);
    arg->in_consumed = arg->in_len;
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

// Where the pages wrote their replies, in the order they were called.
std::mutex rooms_lock;
std::vector<const char*> rooms;

// Five bytes, noting the room it was given.
void room_page(shttpd_request* arg) {
    {
        std::lock_guard<std::mutex> lock(rooms_lock);
        rooms.push_back(arg->out);
    }
    hello_page(arg);
}

// The logged-in owner's session: its requests prove the owner by it, and it stays logged in.
constexpr std::string_view kOwnersSession = "the owner's session";

void session_page(shttpd_request* arg) {
    shttpd_owner_proven(arg, kOwnersSession);
    hello_page(arg);
}

void add_pages(shttpd_ctx* ctx) {
    shttpd_add_page(ctx, "/hello", hello_page, nullptr);
    shttpd_add_page(ctx, "/owner", owner_page, nullptr);
    shttpd_add_page(ctx, "/session", session_page, nullptr);
    shttpd_set_proof_check(
        ctx, [](std::string_view proof, void*) { return proof == kOwnersSession; }, nullptr);
    shttpd_add_page(ctx, "/room", room_page, nullptr);
    shttpd_add_page(ctx, "/large", large_page, nullptr);
    shttpd_add_page(ctx, "/form", form_page, nullptr, 1 << 20);
    shttpd_add_page(ctx, "/small", form_page, nullptr, 100);
    shttpd_add_page(ctx, "/read-only", hello_page, nullptr, 0);
}

std::string source(int host) { return "127.0.0." + std::to_string(host); }

std::string hello_request() { return "GET /hello HTTP/1.1\r\nHost: t\r\n\r\n"; }
// A request that proves its client the owner (a live session's).
std::string owner_request() { return "GET /owner HTTP/1.1\r\nHost: t\r\n\r\n"; }

std::string tls_hello(int port, const std::string& from) { return tls_hello_over(RawClient(port, from).fd(), 20); }

// The owner's form of `size` bytes to /form in 32 KiB pieces, each a while after the one before:
// no piece is cut, and the page answers with the size it took.
void send_form_in_pieces(RawClient& owner, size_t size) {
    ASSERT_TRUE(
        owner.try_send("POST /form HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n"));
    for (size_t sent = 0; sent < size;) {
        const size_t piece = std::min<size_t>(32768, size - sent);
        ASSERT_TRUE(owner.try_send(std::string(piece, 'o'))) << sent;
        sent += piece;
        if (sent < size)
            EXPECT_FALSE(RawClient::wait_readable(owner.fd(), 300)) << "cut at " << sent;  // the owner's pace
    }
    char expected[16];
    std::snprintf(expected, sizeof expected, "%08zu", size);
    EXPECT_EQ(owner.reply_body(), expected);
}

// Sends a client's first handshake message and nothing more: a handshake that has got somewhere.
void send_client_hello(const RawClient& client) {
    const std::string hello = client_hello_bytes();
    ASSERT_FALSE(hello.empty());
    EXPECT_TRUE(client.try_send(hello));
}

// A TLS client whose messages the test sends itself, when it chooses: its first message, then,
// once the server's answer is in, its finish.
class HandTlsClient {
public:
    HandTlsClient(const RawClient& socket, int version) : socket_(socket) {
        ctx_ = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_min_proto_version(ctx_, version);
        SSL_CTX_set_max_proto_version(ctx_, version);
        ssl_ = SSL_new(ctx_);
        in_ = BIO_new(BIO_s_mem());
        out_ = BIO_new(BIO_s_mem());
        SSL_set_bio(ssl_, in_, out_);
    }
    ~HandTlsClient() {
        SSL_free(ssl_);
        SSL_CTX_free(ctx_);
    }
    HandTlsClient(const HandTlsClient&) = delete;
    HandTlsClient& operator=(const HandTlsClient&) = delete;
    // What the client has to send so far.
    std::string output() const {
        std::string data(BIO_ctrl_pending(out_), '\0');
        if (!data.empty()) BIO_read(out_, data.data(), static_cast<int>(data.size()));
        return data;
    }
    std::string first_message() {
        EXPECT_EQ(SSL_connect(ssl_), -1);
        return output();
    }
    // Reads the server's answer until the client has written its finish; false when it does not
    // come within the limit.
    bool take_answer() {
        char buf[16384];
        for (;;) {
            if (SSL_connect(ssl_) == 1 || SSL_get_state(ssl_) == TLS_ST_CW_FINISHED) return true;
            if (!RawClient::wait_readable(socket_.fd(), 10000)) return false;
            const ssize_t n = ::recv(socket_.fd(), buf, sizeof buf, 0);
            if (n <= 0) return false;
            BIO_write(in_, buf, static_cast<int>(n));
        }
    }

    // Once the answer is taken: sends the client's finish with the request and reads the reply
    // until it holds `until`; what came.
    std::string exchange(const std::string& request, const std::string& until) {
        if (SSL_write(ssl_, request.data(), static_cast<int>(request.size())) != static_cast<int>(request.size()))
            return "write failed";
        if (!socket_.try_send(output())) return "send failed";
        std::string reply;
        char buf[16384];
        while (reply.find(until) == std::string::npos) {
            const int n = SSL_read(ssl_, buf, sizeof buf);
            if (n > 0) {
                reply.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (SSL_get_error(ssl_, n) != SSL_ERROR_WANT_READ || !RawClient::wait_readable(socket_.fd(), 10000)) break;
            const ssize_t got = ::recv(socket_.fd(), buf, sizeof buf, 0);
            if (got <= 0) break;
            BIO_write(in_, buf, static_cast<int>(got));
        }
        return reply;
    }

private:
    const RawClient& socket_;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    BIO* in_ = nullptr;
    BIO* out_ = nullptr;
};

// A page that holds the serve loop at each of its calls until the test lets it go on. It never
// ends its output, so it is called once in every pass, before the pass's TLS handshakes run: what
// a pass did with them is all done when the next call holds the loop.
class PassGate {
public:
    static void page(shttpd_request* arg) { static_cast<PassGate*>(arg->user_data)->hold(); }
    // Waits (bounded) until a call holds the loop.
    bool held() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return calls_ > released_; });
    }
    // Lets the held pass go on and waits until the next pass is held.
    bool next_pass() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = calls_;
            changed_.notify_all();
        }
        return held();
    }
    // Holds the loop no more.
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = INT_MAX;
        changed_.notify_all();
    }
    // Holds it again from the next call on; only once no connection calls the page.
    void close() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_ = released_ = 0;
    }

private:
    void hold() {
        std::unique_lock<std::mutex> lock(mutex_);
        const int call = ++calls_;
        changed_.notify_all();
        // Bounded, so that a failed test cannot hold the server for ever.
        changed_.wait_for(lock, std::chrono::seconds(30), [this, call] { return released_ >= call; });
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
    int released_ = 0;
};

// Waits until the monotonic clock has passed the millisecond it shows now: a connection accepted
// after it is younger than one accepted before.
void wait_for_next_millisecond() {
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    const auto start = now();
    ASSERT_TRUE(wait_until([&] { return now() > start; }));
}

class ShttpdCrowd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::signal(SIGPIPE, SIG_IGN); }
    void TearDown() override { gate_.open(); }
    void start(bool tls) {
        std::vector<std::string> args{"-ports", tls ? "0,0s" : "0"};
        if (tls) {
            certificate_ = make_certificate(dir_);
            args.insert(args.end(), {"-ssl_cert", certificate_});
        }
        server_ = std::make_unique<TestServer>(
            args,
            [this](shttpd_ctx* c) {
                add_pages(c);
                shttpd_add_page(c, "/pass-gate", PassGate::page, &gate_);
            },
            false);
    }
    // Holds the serve loop in the gate's page until the test lets each pass go on; the connection
    // that asks for it is returned.
    std::unique_ptr<RawClient> hold_passes() {
        auto held = std::make_unique<RawClient>(server_->port(), source(9));
        EXPECT_TRUE(held->try_send("GET /pass-gate HTTP/1.1\r\nHost: t\r\n\r\n"));
        EXPECT_TRUE(gate_.held());
        return held;
    }
    // Over TLS, with `places`, for newcomers beside a returning crowd of held
    // ClientHellos over IPv4 and IPv6: nothing ends by its time limit, but a held handshake gives
    // its place to the line soon.
    void start_beside_held_hellos(size_t places) {
        start(true);
        ASSERT_TRUE(route_ipv6_test_prefix()) << "2001:db8::/32 cannot be routed to the loopback";
        limits().max_connections = places;
        limits().handshake_timeout_ms = limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
        limits().held_hello_yield_ms = 300;
    }
    shttpd_ctx* ctx() { return server_->ctx(); }
    httpd::limits& limits() { return server_->ctx()->limits; }
    size_t handshakes_under_way() { return ctx()->handshakes; }

    TempDir dir_;
    std::string certificate_;
    PassGate gate_;
    std::unique_ptr<TestServer> server_;
};

// A browser's first bytes may come a moment after its connection: the server does not decide on
// it before, else at a cap full of its own address's connections that have sent nothing it would
// be refused as one of them, and would try again, and again.
TEST_F(ShttpdCrowd, ANewcomerIsDecidedOnOnlyOnceItsFirstBytesAreIn) {
    start(true);
    limits().max_connections = 4;
    limits().handshake_timeout_ms = limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
    struct Case {
        const char* name;
        bool tls;
        int host;
    } cases[] = {{"TLS", true, 2}, {"plain", false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int port = c.tls ? server_->ssl_port() : server_->port();
        std::vector<std::unique_ptr<RawClient>> crowd;
        for (int i = 0; i < 4; ++i) crowd.push_back(std::make_unique<RawClient>(port, source(c.host)));
        ASSERT_TRUE(wait_for_connections(ctx(), 4));
        const auto ended = [&] { return std::ranges::count_if(crowd, [](const auto& k) { return k->closed(); }); };
        {
            RawClient owner(port, source(c.host));
            // Turns of the loop in which a connection taken on at once would have been decided on:
            // neither it nor one of the crowd has ended.
            ASSERT_TRUE(wait_for_turns(server_.get(), 3));
            EXPECT_FALSE(owner.closed());
            EXPECT_EQ(ended(), 0);
            if (c.tls) {
                EXPECT_EQ(tls_hello_over(owner.fd(), 20), "hello");
            } else {
                ASSERT_TRUE(owner.try_send(hello_request()));
                EXPECT_EQ(owner.reply_body(), "hello");
            }
            // It took the place of one that has sent nothing.
            ASSERT_TRUE(wait_until([&] { return ended() > 0; }));
            EXPECT_EQ(ended(), 1);
        }
        crowd.clear();
        ASSERT_TRUE(wait_for_connections(ctx(), 0));
    }
}

TEST_F(ShttpdCrowd, AClientsFinishRunsInThePassItArrivesWhateverHandshakesWaitBeforeIt) {
    start(true);
    limits().handshake_timeout_ms = limits().head_timeout_ms = 600000;
    struct Case {
        const char* name;
        int version;
    } cases[] = {{"TLS 1.3", TLS1_3_VERSION}, {"TLS 1.2", TLS1_2_VERSION}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four handshakes older than the finishing one, whose first messages come in the same pass
        // as its finish: they take every step a pass gives to handshakes that cost.
        std::vector<std::unique_ptr<RawClient>> older;
        for (int i = 0; i < 4; ++i) older.push_back(std::make_unique<RawClient>(server_->ssl_port(), source(2)));
        ASSERT_TRUE(wait_for_handshakes(ctx(), 4));
        wait_for_next_millisecond();
        auto finishing = std::make_unique<RawClient>(server_->ssl_port(), source(3));
        ASSERT_TRUE(wait_for_handshakes(ctx(), 5));
        {
            HandTlsClient client(*finishing, c.version);
            ASSERT_TRUE(finishing->try_send(client.first_message()));
            ASSERT_TRUE(client.take_answer());

            const auto held = hold_passes();
            for (const auto& o : older) send_client_hello(*o);
            ASSERT_TRUE(finishing->try_send(client.output()));
            ASSERT_TRUE(gate_.next_pass());  // the pass that sees them all
            ASSERT_TRUE(gate_.next_pass());  // ... has run its handshakes
            // The finish was not held back behind them, nor was it ended: only theirs are under way.
            EXPECT_EQ(handshakes_under_way(), 4u);
            EXPECT_FALSE(finishing->closed());
            gate_.open();
        }
        older.clear();
        finishing.reset();
        // No connection is left to call the gate's page.
        ASSERT_TRUE(wait_for_connections(ctx(), 0));
        gate_.close();
    }
}

TEST_F(ShttpdCrowd, HandshakesHeldBackForTheirTurnRunOldestFirst) {
    start(true);
    limits().handshake_timeout_ms = limits().head_timeout_ms = 600000;
    // More first messages in one pass than a pass runs: some wait for a later one.
    constexpr long kClients = 7;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (long i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<RawClient>(server_->ssl_port(), source(2)));
        ASSERT_TRUE(wait_for_handshakes(ctx(), static_cast<size_t>(i + 1)));
        wait_for_next_millisecond();
    }
    const auto held = hold_passes();
    // The newest's first message comes first.
    for (long i = kClients; i-- > 0;) send_client_hello(*clients[i]);
    std::vector<bool> answered(kClients, false);
    const auto all_answered = [&] { return std::count(answered.begin(), answered.end(), true) == kClients; };
    // Handshakes get only a share of the time while the gate's page is ready in every pass.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int pass = 0; !all_answered() && std::chrono::steady_clock::now() < bound; ++pass) {
        ASSERT_TRUE(gate_.next_pass());
        for (long i = 0; i < kClients; ++i) answered[i] = RawClient::wait_readable(clients[i]->fd(), 0);
        // No handshake is answered while an older one waits.
        for (long i = 1; i < kClients; ++i)
            if (answered[i]) EXPECT_TRUE(answered[i - 1]) << "pass " << pass << ": " << i << " before " << i - 1;
        if (HasFailure()) break;
    }
    EXPECT_TRUE(all_answered());
}

TEST_F(ShttpdCrowd, AtTheConnectionCapTheCrowdsUnfinishedHeadsGoBeforeTheOwnersKeptConnection) {
    start(false);
    limits().max_connections = 4;
    RawClient owner(server_->port(), source(2));
    ASSERT_TRUE(owner.try_send(owner_request()));
    EXPECT_EQ(body_of(owner.read_reply()), "hello");
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 3; ++i) {
        crowd.push_back(std::make_unique<RawClient>(server_->port(), "127.0.1.3"));
        ASSERT_TRUE(crowd.back()->try_send("GET /hel"));
    }
    ASSERT_TRUE(wait_for_connections(ctx(), 4));
    ASSERT_TRUE(wait_for_turns(server_.get(), 2));  // the heads' first bytes are read
    RawClient newcomer(server_->port(), source(4));
    ASSERT_TRUE(newcomer.try_send(hello_request()));
    EXPECT_EQ(newcomer.reply_body(), "hello");
    // Which of the heads goes depends on the order their bytes were read in, one pass or another.
    ASSERT_TRUE(wait_until([&] { return std::ranges::any_of(crowd, [](const auto& c) { return c->closed(); }); }));
    EXPECT_FALSE(owner.closed());
    ASSERT_TRUE(owner.try_send(hello_request()));
    EXPECT_EQ(body_of(owner.read_reply()), "hello");
}

TEST_F(ShttpdCrowd, TwoNetworksHoldingNearlyFinishedBodiesLeaveTheOwnersFormsTheirMemory) {
    start(false);
    limits().max_held_bodies = 1024 * 1024;
    limits().body_window_ms = limits().idle_timeout_ms = 600000;
    // Bodies one byte short of their end, each holding a 64 KiB buffer, from two networks: more
    // than the budget holds.
    const std::string head = "POST /form HTTP/1.1\r\nHost: t\r\nContent-Length: 40001\r\n\r\n";
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 24; ++i) {
        crowd.push_back(std::make_unique<RawClient>(server_->port(), "127.0." + std::to_string(1 + i % 2) + ".2"));
        ASSERT_TRUE(crowd.back()->try_send(head + std::string(40000, 'c')));
    }
    ASSERT_TRUE(wait_until(
        [&] { return std::count_if(crowd.begin(), crowd.end(), [](const auto& c) { return c->closed(); }) >= 6; }));
    EXPECT_LE(ctx()->held_bodies.load(), limits().max_held_bodies);
    // The owner's forms, small and large, all go through.
    for (const size_t size : {2000u, 16384u, 102400u, 200000u}) {
        RawClient owner(server_->port(), source(30));
        ASSERT_TRUE(owner.try_send("POST /form HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string(size) +
                                   "\r\n\r\n" + std::string(size, 'o')));
        char expected[16];
        std::snprintf(expected, sizeof expected, "%08zu", size);
        EXPECT_EQ(owner.reply_body(), expected) << size;
    }
    crowd.clear();
    ASSERT_TRUE(wait_for_connections(ctx(), 0));
    EXPECT_EQ(ctx()->held_bodies.load(), 0u);

    // A head grown beyond its first buffer holds memory of the budget too, and gives it back.
    RawClient long_head(server_->port(), source(4));
    ASSERT_TRUE(long_head.try_send("GET /hello HTTP/1.1\r\nX-Long: " + std::string(30000, 'h')));
    EXPECT_TRUE(wait_until([&] { return ctx()->held_bodies.load() >= 16384; }));
    ASSERT_TRUE(long_head.try_send("\r\nHost: t\r\n\r\n"));
    EXPECT_EQ(long_head.reply_body(), "hello");
    EXPECT_TRUE(wait_until([&] { return ctx()->held_bodies.load() == 0; }));
}

TEST_F(ShttpdCrowd, AHandshakeShortOfItsClientHelloHasAShortDeadlineAndAWholeOneIsKept) {
    start(true);
    limits().handshake_timeout_ms = 300;
    limits().idle_timeout_ms = 300;
    limits().held_hello_timeout_ms = 600000;
    // Its ClientHello whole, the server's answer taken, and then nothing for longer than the
    // handshake's limit and the keep-alive one: kept, so that it is not made anew at the cost of
    // another signature.
    RawClient held(server_->ssl_port(), source(4));
    HandTlsClient client(held, TLS1_3_VERSION);
    ASSERT_TRUE(held.try_send(client.first_message()));
    ASSERT_TRUE(client.take_answer());
    // Younger than it: one silent and one that stopped half way through its ClientHello.
    RawClient silent(server_->ssl_port(), source(2));
    RawClient partial(server_->ssl_port(), source(3));
    {
        HandTlsClient half(partial, TLS1_3_VERSION);
        const std::string hello = half.first_message();
        ASSERT_TRUE(partial.try_send(hello.substr(0, hello.size() - 1)));
    }
    // Both end long before the idle limit, and after the time the held one would have had.
    EXPECT_TRUE(wait_until([&] { return silent.closed() && partial.closed(); }));
    ASSERT_TRUE(wait_for_turns(server_.get(), 3));
    EXPECT_FALSE(held.closed());
    // Its client finishes now and is served.
    EXPECT_EQ(body_of(client.exchange(hello_request(), "hello")), "hello");
    // Its mirror: a held ClientHello ends at a limit of its own.
    limits().held_hello_timeout_ms = 300;
    RawClient later(server_->ssl_port(), source(5));
    HandTlsClient held_again(later, TLS1_3_VERSION);
    ASSERT_TRUE(later.try_send(held_again.first_message()));
    ASSERT_TRUE(held_again.take_answer());
    EXPECT_TRUE(wait_until([&] { return later.closed(); }));
}

TEST_F(ShttpdCrowd, ANeighboursSilentConnectionsNeverEndTheOwnersRequestWhoseHeadIsIn) {
    start(false);
    limits().max_connections = 64;
    limits().body_window_ms = 600000;       // however long the neighbour's connections take to come
    const std::string address = source(5);  // one NAT address for the owner and the neighbour
    RawClient owner(server_->port(), address);
    ASSERT_TRUE(
        owner.try_send("POST /form HTTP/1.1\r\nHost: t\r\nContent-Length: 8192\r\n\r\n" + std::string(2048, 'a')));
    ASSERT_TRUE(wait_for_connections(ctx(), 1));
    ASSERT_TRUE(wait_for_turns(server_.get(), 2));
    // The neighbour opens far more connections than there are places, and sends nothing.
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 200; ++i) silent.push_back(std::make_unique<RawClient>(server_->port(), address));
    const auto ended = [&] { return std::ranges::count_if(silent, [](const auto& s) { return s->closed(); }); };
    ASSERT_TRUE(wait_until([&] { return ended() == 137; }));
    ASSERT_TRUE(owner.try_send(std::string(6144, 'b')));
    EXPECT_EQ(owner.reply_body(), "00008192");
    // The neighbour's connections gave way among themselves: the rest of the places are theirs.
    EXPECT_EQ(ended(), 137);
}

TEST_F(ShttpdCrowd, OneByteTlsConnectionsOfACrowdLeaveEveryNewHttpsClientServed) {
    start(true);
    limits().handshake_timeout_ms = limits().head_timeout_ms = 600000;
    // Four addresses, 32 connections each, that send the first byte of a record and nothing more.
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int a = 0; a < 4; ++a)
        for (int i = 0; i < 32; ++i) {
            crowd.push_back(std::make_unique<RawClient>(server_->ssl_port(), "127.0.1." + std::to_string(2 + a)));
            ASSERT_TRUE(crowd.back()->try_send(std::string(1, '\x16')));
        }
    ASSERT_TRUE(wait_for_handshakes(ctx(), crowd.size()));
    // The owner beside them: every fresh HTTPS client is served, and none of the crowd had to end.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tls_hello(server_->ssl_port(), source(2)), "hello") << i;
    EXPECT_EQ(std::ranges::count_if(crowd, [](const auto& k) { return k->closed(); }), 0);
}

TEST_F(ShttpdCrowd, MoreFreshTlsConnectionsFromOneAddressAtOnceThanABrowserOpensAreAllServed) {
    start(true);
    // A NAT's clients at once: each waits its turn for the costly step, none is reset.
    constexpr int kClients = 40;
    std::vector<std::string> results(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] { results[i] = tls_hello(server_->ssl_port(), source(7)); });
    for (auto& t : clients) t.join();
    for (int i = 0; i < kClients; ++i) EXPECT_EQ(results[i], "hello") << i;
}

TEST_F(ShttpdCrowd, AFloodOfClientHellosResetAtOnceFromTheOwnersNetworkLeavesTheOwnerServed) {
    start(true);
    // Clients of the owner's /24 that send their ClientHello and reset the connection at once.
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread flood([&] {
        for (int i = 0; !stop; ++i) {
            RawClient client(server_->ssl_port(), source(10 + i % 50));
            send_client_hello(client);
            const linger reset{1, 0};
            ::setsockopt(client.fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            ++sent;
        }
    });
    ASSERT_TRUE(wait_until([&] { return sent >= 50; }));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tls_hello(server_->ssl_port(), source(2)), "hello") << i;
    stop = true;
    flood.join();
}

TEST_F(ShttpdCrowd, ATLSConnectionHoldingPartOfARecordDoesNotSpinTheLoop) {
    start(true);
    limits().handshake_timeout_ms = limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
    struct Case {
        const char* name;
        bool established;  // after a whole handshake, else as its first bytes
        std::string bytes;
    } cases[] = {
        {"the first byte of a handshake", false, std::string(1, '\x16')},
        {"a record header", false, std::string("\x16\x03\x01\x02\x00", 5)},
        {"a record less its last byte", true, std::string("\x17\x03\x03\x00\x40", 5) + std::string(63, 'r')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(server_->ssl_port(), source(2));
        SSL_CTX* tls = SSL_CTX_new(TLS_client_method());
        // TLS 1.2: nothing comes from the server after the handshake.
        SSL_CTX_set_max_proto_version(tls, TLS1_2_VERSION);
        SSL* ssl = SSL_new(tls);
        if (c.established) {
            ASSERT_EQ(SSL_set_fd(ssl, client.fd()), 1);
            ASSERT_EQ(SSL_connect(ssl), 1);
        }
        ASSERT_TRUE(client.try_send(c.bytes));
        ASSERT_TRUE(wait_for_turns(server_.get(), 3));  // read by now
        // Each turn waits up to 20 ms when nothing can be done; a spinning loop makes thousands of
        // turns in the same time. Counted over however long the (bounded) wait took.
        const long before = server_->passes();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(RawClient::wait_readable(client.fd(), 300));
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        EXPECT_LE(server_->passes() - before, took / 10 + 10);
        SSL_free(ssl);
        SSL_CTX_free(tls);
        // Beside it, a new client is served.
        EXPECT_EQ(tls_hello(server_->ssl_port(), source(3)), "hello");
    }
}

TEST_F(ShttpdCrowd, AtTheCapAThinCrowdsIdleConnectionsGiveWayAndTheOwnersStay) {
    start(false);
    limits().max_connections = 40;
    // The crowd is made a moment before the owner's newcomers: its kept-alive connections may give
    // way at once.
    limits().kept_alive_yield_ms = 0;
    // The owner's browser: three kept-alive connections.
    std::vector<std::unique_ptr<RawClient>> owner;
    for (int i = 0; i < 3; ++i) {
        owner.push_back(std::make_unique<RawClient>(server_->port(), source(2)));
        ASSERT_TRUE(owner.back()->try_send(owner_request()));
        ASSERT_EQ(body_of(owner.back()->read_reply()), "hello");
    }
    // A crowd of one connection per address, each one request and then idle, to the cap.
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 37; ++i) {
        crowd.push_back(std::make_unique<RawClient>(server_->port(), "127.0.3." + std::to_string(2 + i)));
        ASSERT_TRUE(crowd.back()->try_send(hello_request()));
        ASSERT_EQ(body_of(crowd.back()->read_reply()), "hello");
    }
    ASSERT_TRUE(wait_for_connections(ctx(), 40));
    // Fresh connections of the owner, kept open, are served, each in the place of the crowd's
    // longest idle.
    std::vector<std::unique_ptr<RawClient>> fresh;
    for (int i = 0; i < 10; ++i) {
        fresh.push_back(std::make_unique<RawClient>(server_->port(), source(2)));
        ASSERT_TRUE(fresh.back()->try_send(hello_request()));
        EXPECT_EQ(fresh.back()->reply_body(), "hello") << i;
        ASSERT_TRUE(wait_until([&] { return crowd[i]->closed(); })) << i;
    }
    for (auto& o : owner) {
        EXPECT_FALSE(o->closed());
        ASSERT_TRUE(o->try_send(hello_request()));
        EXPECT_EQ(body_of(o->read_reply()), "hello");
    }
    EXPECT_EQ(std::ranges::count_if(crowd, [](const auto& k) { return k->closed(); }), 10);
}

TEST_F(ShttpdCrowd, ACrowdOfTricklingBodiesNeverCutsTheOwnersFormForItsMemory) {
    start(false);
    limits().max_held_bodies = 2 << 20;
    limits().body_min_bytes = 100;
    limits().body_window_ms = 2000;
    limits().idle_timeout_ms = 600000;
    // Bodies from four networks that fill most of a buffer each and then bring 10 bytes every
    // 20 ms: above the minimum rate, yet a byte more often than the owner's pieces come, and each
    // soon asks for a larger buffer while the owner's form waits for its next piece.
    const std::string head = "POST /form HTTP/1.1\r\nHost: t\r\nContent-Length: 1000000\r\n\r\n";
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 32; ++i) {
        crowd.push_back(std::make_unique<RawClient>(
            server_->port(), "127.0." + std::to_string(2 + i % 4) + "." + std::to_string(2 + i)));
        ASSERT_TRUE(crowd.back()->try_send(head + std::string(65000, 'c')));
    }
    const Repeating trickle(
        [&] {
            for (auto& k : crowd) k->try_send(std::string(10, 't'));
        },
        std::chrono::milliseconds(20));
    ASSERT_TRUE(wait_until([&] { return ctx()->held_bodies.load() >= 1u << 20; }));
    // The owner's 200 KB form in 32 KiB pieces, each a while after the one before.
    RawClient owner(server_->port(), source(30));
    send_form_in_pieces(owner, 200000);
    EXPECT_LE(ctx()->held_bodies.load(), limits().max_held_bodies);
}

// Where a crowd of many networks with one connection each comes from: IPv4 /24s of 127.0.0.0/8,
// or IPv6 /48s of the routed test prefix; and the owner's and a new browser's addresses beside it.
struct Networks {
    bool v6;
    std::string owner() const { return v6 ? "2001:db8:ffff:1::2" : "127.0.0.2"; }
    std::string stranger() const { return v6 ? "2001:db8:fffe:1::2" : "127.1.0.2"; }
    std::string member(int i) const {
        char text[64];
        if (v6)
            std::snprintf(text, sizeof text, "2001:db8:%x:1::9", i + 1);
        else
            std::snprintf(text, sizeof text, "127.%d.%d.9", 2 + i / 250, 1 + i % 250);
        return text;
    }
    const char* name() const { return v6 ? "IPv6 /48s" : "IPv4 /24s"; }
};

// Request bodies, one per network: 16 KiB at once, then 10 bytes every 20 ms, above the minimum
// rate the tests set; together more than the budget they set, each less than the owner's form.
class DrippingBodies {
public:
    DrippingBodies(int port, const Networks& n, int count) {
        const std::string head = "POST /form HTTP/1.1\r\nHost: t\r\nContent-Length: 1000000\r\n\r\n";
        for (int i = 0; i < count; ++i) {
            crowd_.push_back(std::make_unique<RawClient>(port, n.member(i)));
            EXPECT_TRUE(crowd_.back()->try_send(head + std::string(16384, 'c')));
        }
        drip_ = std::make_unique<Repeating>(
            [this] {
                for (auto& k : crowd_) k->try_send(std::string(10, 't'));
            },
            std::chrono::milliseconds(20));
    }

private:
    std::vector<std::unique_ptr<RawClient>> crowd_;
    std::unique_ptr<Repeating> drip_;  // stops before its crowd goes
};

TEST_F(ShttpdCrowd, AThinCrowdOfOneConnectionPerNetworkNeverTakesTheOwnersPlaces) {
    start(true);
    ASSERT_TRUE(route_ipv6_test_prefix()) << "2001:db8::/32 cannot be routed to the loopback";
    constexpr int kCap = 24;
    limits().max_connections = kCap;
    limits().handshake_timeout_ms = limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
    limits().reply_window_ms = 600000;
    enum Shape { IDLE, SILENT, HELD_HELLO };
    struct Case {
        const char* name;
        Shape shape;
    } cases[] = {
        {"kept alive after a request", IDLE}, {"sending nothing", SILENT}, {"holding a whole ClientHello", HELD_HELLO}};
    for (const bool v6 : {false, true}) {
        const Networks n{v6};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(n.name()) + ", " + c.name);
            const bool tls = c.shape == HELD_HELLO;
            const int port = tls ? server_->ssl_port() : server_->port();
            // The owner: two kept-alive connections, and a download it reads slowly.
            std::vector<std::unique_ptr<RawClient>> owner;
            for (int i = 0; i < 2; ++i) {
                owner.push_back(std::make_unique<RawClient>(server_->port(), n.owner()));
                ASSERT_TRUE(owner.back()->try_send(owner_request()));
                ASSERT_EQ(body_of(owner.back()->read_reply()), "hello");
            }
            RawClient download(server_->port(), n.owner(), 1024);
            ASSERT_TRUE(download.try_send("GET /large HTTP/1.1\r\nHost: t\r\n\r\n"));
            ASSERT_FALSE(download.read(1).empty());
            // Over TLS the owner's browser holds the session of a connection that proved it.
            TlsBrowser browser;
            if (tls) ASSERT_EQ(browser.visit(port, "/session", n.owner()).body, "hello");
            // Three times as many networks as there are places, one connection each.
            std::vector<std::unique_ptr<RawClient>> crowd;
            for (int i = 0; i < 3 * kCap; ++i) {
                crowd.push_back(std::make_unique<RawClient>(port, n.member(i)));
                if (c.shape == IDLE) {
                    ASSERT_TRUE(crowd.back()->try_send(hello_request()));
                    ASSERT_EQ(body_of(crowd.back()->read_reply()), "hello") << i;
                } else if (c.shape == HELD_HELLO) {
                    send_client_hello(*crowd.back());
                }
            }
            // The crowd gave way among itself; a crowd of handshakes begun ends none of its own, the
            // rest of it waits in line beyond the places.
            if (tls)
                ASSERT_TRUE(wait_until([&] {
                    return ctx()->total_connections == 3 + 3 * kCap && ctx()->probationers == 2 * kCap + 3;
                })) << ctx()->total_connections
                    << " " << ctx()->probationers;
            else
                ASSERT_TRUE(wait_until([&] {
                    return std::ranges::count_if(crowd, [](const auto& k) { return k->closed(); }) >= 2 * kCap + 3;
                }));
            // The owner's connections are all there and served, and fresh ones of it too.
            for (auto& o : owner) {
                EXPECT_FALSE(o->closed());
                ASSERT_TRUE(o->try_send(hello_request()));
                EXPECT_EQ(body_of(o->read_reply()), "hello");
            }
            std::vector<std::unique_ptr<RawClient>> fresh;
            for (int i = 0; i < 4; ++i) {
                fresh.push_back(std::make_unique<RawClient>(port, n.owner()));
                if (tls) {
                    // Its new connections resume that session: the owner's from their handshake.
                    const TlsBrowser::Visit v = browser.visit_over(fresh.back()->fd(), "/hello");
                    EXPECT_EQ(v.body, "hello") << i;
                    EXPECT_TRUE(v.resumed) << i;
                } else {
                    ASSERT_TRUE(fresh.back()->try_send(hello_request()));
                    EXPECT_EQ(fresh.back()->reply_body(), "hello") << i;
                }
            }
            const std::string downloaded = download.read_reply();
            EXPECT_EQ(downloaded.size() - downloaded.find("\r\n\r\n") - 4, 512u * 1024);
            // A new browser of a network of its own reaches the server too (its login page); over
            // TLS, beside handshakes begun above the cap, it waits in line (as in a listen queue)
            // without a signature, and none of them ends for it.
            const auto stranger = [&] {
                RawClient client(port, n.stranger());
                return tls ? tls_hello_over(client.fd(), 20) : (client.try_send(hello_request()), client.reply_body());
            };
            const auto ended = [&] { return std::ranges::count_if(crowd, [](const auto& k) { return k->closed(); }); };
            if (tls) {
                // The crowd comes back to the places the owner's new connections left once they
                // were answered.
                ASSERT_TRUE(wait_for_turns(server_.get(), 2));
                for (int i = 0; ctx()->total_connections < static_cast<size_t>(kCap); ++i) {
                    crowd.push_back(std::make_unique<RawClient>(port, n.member(3 * kCap + i)));
                    send_client_hello(*crowd.back());
                    ASSERT_TRUE(RawClient::wait_readable(crowd.back()->fd(), 20000));
                }
            }
            const auto ended_before = ended();
            if (!tls) {
                EXPECT_EQ(stranger(), "hello");
            } else {
                const uint64_t signed_before = ctx()->handshake_turns;
                const size_t in_line = ctx()->probationers;
                RawClient client(port, n.stranger());
                std::string got;
                std::thread visit([&] { got = tls_hello_over(client.fd(), 60); });
                EXPECT_TRUE(wait_until([&] { return ctx()->probationers == in_line + 1; }));
                EXPECT_TRUE(wait_for_turns(server_.get(), 3));
                EXPECT_EQ(ended(), ended_before);
                EXPECT_EQ(ctx()->handshake_turns, signed_before);
                // Its mirror: with places free again, it is served, first in line.
                crowd.clear();
                visit.join();
                EXPECT_EQ(got, "hello");
            }
            ASSERT_TRUE(wait_until([&] { return ctx()->probationers == 0; }));
            EXPECT_LE(ctx()->total_connections, static_cast<size_t>(kCap));
            crowd.clear();
            fresh.clear();
        }
    }
}

TEST_F(ShttpdCrowd, AThinCrowdOfDrippingBodiesNeverCutsTheOwnersForms) {
    start(false);
    ASSERT_TRUE(route_ipv6_test_prefix()) << "2001:db8::/32 cannot be routed to the loopback";
    limits().max_held_bodies = 1 << 20;
    limits().body_min_bytes = 100;
    limits().body_window_ms = 2000;
    limits().idle_timeout_ms = 600000;
    for (const bool v6 : {false, true}) {
        const Networks n{v6};
        SCOPED_TRACE(n.name());
        // The owner has proved itself on its connection.
        RawClient owner(server_->port(), n.owner());
        ASSERT_TRUE(owner.try_send(owner_request()));
        ASSERT_EQ(body_of(owner.read_reply()), "hello");
        const DrippingBodies crowd(server_->port(), n, 48);
        ASSERT_TRUE(wait_until([&] { return ctx()->held_bodies.load() >= 512u << 10; }));
        // The owner's forms of 100 KiB and 200 KB in 32 KiB pieces, each a while after the one before.
        for (const size_t size : {102400u, 200000u}) send_form_in_pieces(owner, size);
        EXPECT_LE(ctx()->held_bodies.load(), limits().max_held_bodies);
    }
}

// A head of 60 KB in 97 lines, under both limits, with the header lines given before its end.
std::string large_head(const std::string& request_line, const std::string& headers) {
    std::string head = request_line + "\r\nHost: t\r\n" + headers;
    for (int i = 0; head.size() < 59000; ++i)
        head += "X-Pad-" + std::to_string(i) + ": " + std::string(600, 'p') + "\r\n";
    return head + "\r\n";
}

TEST_F(ShttpdCrowd, ALargeHeadIsChargedOnceForWhatItHolds) {
    start(false);
    limits().reply_window_ms = limits().idle_timeout_ms = limits().body_window_ms = 600000;
    // A form whose body has not all come: its head is held whole while the page waits. The buffer
    // the head came in goes back to its first room, and the head's copy alone is charged, once.
    const std::string form = large_head("POST /form HTTP/1.1", "Content-Length: 20\r\n");
    RawClient poster(server_->port(), source(2));
    ASSERT_TRUE(poster.try_send(form + std::string(10, 'b')));
    EXPECT_TRUE(wait_until([&] { return ctx()->held_bodies.load() == form.size() - 4096; }))
        << ctx()->held_bodies.load() << " charged for a head of " << form.size();
    ASSERT_TRUE(poster.try_send(std::string(10, 'b')));
    EXPECT_EQ(body_of(poster.read_reply()), "00000020");
    // Its reply made, the head gives back what it held beyond its request line and the headers the
    // log and the keep-alive read.
    EXPECT_TRUE(wait_until([&] { return ctx()->held_bodies.load() == 0; })) << ctx()->held_bodies.load();

    // A slow reader of a large reply: while its reply waits, its head holds nothing of the budget,
    // and the connection is still kept alive for its next request.
    RawClient reader(server_->port(), source(3), 1024);
    ASSERT_TRUE(reader.try_send(large_head("GET /large HTTP/1.1", "")));
    ASSERT_FALSE(reader.read(1).empty());
    EXPECT_TRUE(wait_until([&] { return ctx()->held_bodies.load() == 0; })) << ctx()->held_bodies.load();
    const std::string rest = reader.read_reply();
    ASSERT_NE(rest.find("\r\n\r\n"), std::string::npos);
    EXPECT_EQ(rest.size() - rest.find("\r\n\r\n") - 4, 512u * 1024);
    ASSERT_TRUE(reader.try_send(hello_request()));
    EXPECT_EQ(reader.reply_body(), "hello");
    // The mirror: a large head that asks the connection to close is answered and the connection
    // ends, as its head said, after its head was given back.
    RawClient closing(server_->port(), source(4));
    ASSERT_TRUE(closing.try_send(large_head("GET /hello HTTP/1.1", "Connection: close\r\n")));
    EXPECT_EQ(body_of(closing.read_all()), "hello");
    EXPECT_TRUE(closing.closed());
    EXPECT_TRUE(wait_until([&] { return ctx()->held_bodies.load() == 0; })) << ctx()->held_bodies.load();
}

// A head that the bytes already sent show beyond the limit is refused before its buffer grows
// beyond the first: only that and the reply's room are taken (a growth beyond these fails, and
// would end the connection without an answer). A head within the limit grows its buffer and is
// served.
TEST_F(ShttpdCrowd, AHeadBeyondTheLimitIsRefusedBeforeItsBufferGrows) {
    start(false);
    limits().max_request_head = 16384;
    const auto padded = [](size_t size) {
        std::string head = "GET /hello HTTP/1.1\r\nHost: t\r\n";
        for (int i = 0; head.size() < size; ++i)
            head += "X-Pad-" + std::to_string(i) + ": " + std::string(200, 'p') + "\r\n";
        return head;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"beyond the limit, its end not yet sent", padded(20000), "HTTP/1.1 431 Request Header Fields Too Large"},
        {"beyond the limit, whole", padded(20000) + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
        {"within the limit", padded(12000) + "\r\n", "HTTP/1.1 200 OK"},
    };
    for (const Case& c : cases) {
        const bool refused = c.status.find("431") != std::string::npos;
        // The first buffer and the reply's room are the growths a refusal may take.
        httpd::buffer_growths_before_failure = refused ? 2 : -1;
        RawClient client(server_->port(), source(2));
        ASSERT_TRUE(client.try_send(c.bytes)) << c.what;
        // A refused head ends its connection; a served one is kept.
        EXPECT_EQ(status_line(refused ? client.read_all() : client.read_reply()), c.status) << c.what;
        EXPECT_EQ(httpd::buffer_growths_before_failure.load(), refused ? 0 : -1) << c.what;
        httpd::buffer_growths_before_failure = -1;
        EXPECT_TRUE(wait_until([&] { return ctx()->held_bodies.load() == 0; })) << c.what;
    }
}

TEST_F(ShttpdCrowd, AReplyMustBeTakenAtItsMinimumRate) {
    start(false);
    limits().reply_min_bytes = 64 * 1024;
    limits().reply_window_ms = 300;
    limits().idle_timeout_ms = 600000;
    // A reader that takes a kibibyte now and then: each byte it takes no longer buys it time.
    RawClient slow(server_->port(), source(2), 1024);
    ASSERT_TRUE(slow.try_send("GET /large HTTP/1.1\r\nHost: t\r\n\r\n"));
    size_t taken = 0;
    bool ended = false;
    for (const auto start = std::chrono::steady_clock::now();
         !ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(30);) {
        const std::string got = slow.read(1024, 20);
        taken += got.size();
        ended = got.empty() && slow.closed();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the reader's pace, not a wait for an event
    }
    EXPECT_TRUE(ended) << "the slow reader still holds its reply after " << taken << " bytes";
    EXPECT_LT(taken, 512u * 1024);
    // One that takes its reply as it comes gets all of it.
    RawClient quick(server_->port(), source(3));
    ASSERT_TRUE(quick.try_send("GET /large HTTP/1.1\r\nHost: t\r\n\r\n"));
    EXPECT_EQ(quick.reply_body(), std::string(512 * 1024, 'L'));
}

TEST_F(ShttpdCrowd, AtTheCapABlockedReplyWithTheLeastProgressMakesRoom) {
    start(false);
    limits().max_connections = 3;
    limits().reply_window_ms = 600000;
    // Three readers that do not read, from three addresses; the first has taken some of its reply.
    std::vector<std::unique_ptr<RawClient>> readers;
    for (int host = 2; host <= 4; ++host) {
        readers.push_back(std::make_unique<RawClient>(server_->port(), source(host), 1024));
        ASSERT_TRUE(readers.back()->try_send("GET /large HTTP/1.1\r\nHost: t\r\n\r\n"));
        ASSERT_FALSE(readers.back()->read(1).empty());
    }
    EXPECT_EQ(readers[0]->read(200 * 1024).size(), 200u * 1024);
    // A new client is served: the reply that has delivered the least gives way.
    RawClient newcomer(server_->port(), source(5));
    ASSERT_TRUE(newcomer.try_send(hello_request()));
    EXPECT_EQ(newcomer.reply_body(), "hello");
    EXPECT_FALSE(readers[0]->closed());
    EXPECT_TRUE(wait_until([&] { return readers[1]->closed() || readers[2]->closed(); }));
    EXPECT_LE(ctx()->total_connections, 3u);
}

TEST_F(ShttpdCrowd, PagesTakeTheBodiesTheyRegisteredFor) {
    start(false);
    struct Case {
        std::string request;
        std::string status;
    } cases[] = {
        {"POST /small HTTP/1.1\r\nHost: t\r\nContent-Length: 100\r\n\r\n" + std::string(100, 'x'), "HTTP/1.1 200 OK"},
        {"POST /small HTTP/1.1\r\nHost: t\r\nContent-Length: 101\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
        {"POST /hello HTTP/1.1\r\nHost: t\r\nContent-Length: 65537\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
        {"GET /read-only HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 200 OK"},
        {"HEAD /read-only HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 200 OK"},
        {"POST /read-only HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
        {"PUT /read-only HTTP/1.1\r\nHost: t\r\nContent-Length: 1\r\n\r\nx", "HTTP/1.1 405 Method Not Allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.substr(0, 40));
        RawClient client(server_->port());
        client.send(c.request);
        const std::string reply = client.read_reply(c.request.compare(0, 5, "HEAD ") == 0);
        EXPECT_EQ(status_line(reply), c.status);
        // What a refused method may use instead.
        if (c.status.find("405") != std::string::npos)
            EXPECT_NE(reply.find("\r\nAllow: GET, HEAD\r\n"), std::string::npos) << reply;
    }
}

TEST_F(ShttpdCrowd, HeldBodiesStayWithinTheirBudgetAndStalledOnesGiveWay) {
    start(false);
    limits().max_held_bodies = 256 * 1024;
    // Only the budget ends a body here, not its pace.
    limits().body_window_ms = limits().idle_timeout_ms = 600000;
    // Bodies that stop short of their end, each holding more memory than a head, from many
    // addresses.
    const std::string head = "POST /form HTTP/1.1\r\nHost: t\r\nContent-Length: 1000000\r\n\r\n";
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int host = 2; host < 18; ++host) {
        crowd.push_back(std::make_unique<RawClient>(server_->port(), source(host)));
        ASSERT_TRUE(crowd.back()->try_send(head + std::string(40 * 1024, 'c')));
    }
    ASSERT_TRUE(wait_until(
        [&] { return std::count_if(crowd.begin(), crowd.end(), [](const auto& c) { return c->closed(); }) >= 8; }));
    EXPECT_LE(ctx()->held_bodies.load(), limits().max_held_bodies);
    // The owner's form comes whole at once: it is getting on, and is taken.
    RawClient owner(server_->port(), source(30));
    ASSERT_TRUE(
        owner.try_send("POST /form HTTP/1.1\r\nHost: t\r\nContent-Length: 200000\r\n\r\n" + std::string(200000, 'o')));
    EXPECT_EQ(owner.reply_body(), "00200000");
    EXPECT_LE(ctx()->held_bodies.load(), limits().max_held_bodies);
}

TEST_F(ShttpdCrowd, AClientThatExpectsToBeAskedForItsBodyIsAskedWhereItWillBeRead) {
    start(false);
    RawClient client(server_->port(), source(2));
    client.try_send("POST /form HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\n");
    // The client sends its body only once asked (or after a pause of its own: not here).
    const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
    EXPECT_EQ(client.read(interim.size()), interim);
    client.try_send("abc");
    EXPECT_EQ(client.reply_body(), "00000003");
    // A body that will not be read is not asked for: the refusal comes at once.
    RawClient refused(server_->port());
    refused.send("POST /small HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\nContent-Length: 101\r\n\r\n");
    EXPECT_EQ(status_line(refused.read_reply()), "HTTP/1.1 413 Payload Too Large");
    // curl sends its login post without its pause of a second.
    const auto start = std::chrono::steady_clock::now();
    const CommandResult r = run_command(
        "curl -s -o /dev/null -w '%{http_code}' --expect100-timeout 30 -H "
        "'Expect: 100-continue' --data-binary abc " +
        server_->url("/form"));
    EXPECT_EQ(r.output, "200");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(ShttpdCrowd, ThePagesOfAPassWriteTheirRepliesIntoOneRoom) {
    start(false);
    {
        std::lock_guard<std::mutex> lock(rooms_lock);
        rooms.clear();
    }
    // The requests all come in one pass; a room of a page's size for each would map and unmap
    // that much memory for every reply.
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 8; ++i) clients.push_back(std::make_unique<RawClient>(server_->port(), source(2)));
    ASSERT_TRUE(wait_for_connections(ctx(), 8));
    const auto held = hold_passes();
    for (const auto& c : clients) ASSERT_TRUE(c->try_send("GET /room HTTP/1.1\r\nHost: t\r\n\r\n"));
    gate_.open();
    for (const auto& c : clients) EXPECT_EQ(body_of(c->read_reply()), "hello");
    std::lock_guard<std::mutex> lock(rooms_lock);
    ASSERT_EQ(rooms.size(), 8u);
    for (const char* room : rooms) EXPECT_EQ(room, rooms.front());
}

TEST_F(ShttpdCrowd, APageAnswersInThePassItsRequestArrives) {
    start(false);
    RawClient client(server_->port(), source(2));
    ASSERT_TRUE(wait_for_connections(ctx(), 1));
    const auto held = hold_passes();
    ASSERT_TRUE(client.try_send(hello_request()));
    // The pass that reads the request has answered it by the time the gate's page holds the loop.
    ASSERT_TRUE(gate_.next_pass());
    EXPECT_TRUE(RawClient::wait_readable(client.fd(), 0));
    gate_.open();
    EXPECT_EQ(body_of(client.read_reply()), "hello");
}

// A client's kept-alive connection, plain or TLS: a request on it, opened anew when the server
// has ended it (counted as ended).
class KeptClient {
public:
    KeptClient(int port, std::string from, bool tls) : port_(port), from_(std::move(from)), tls_(tls) {}
    ~KeptClient() { close(); }
    KeptClient(const KeptClient&) = delete;
    KeptClient& operator=(const KeptClient&) = delete;
    // One request; true when it was answered.
    bool ask(const std::string& request, int* ended) {
        if (socket_ != nullptr && socket_->closed()) {
            ++*ended;
            close();
        }
        if (socket_ == nullptr && !open()) return false;
        if (!tls_) {
            if (!socket_->try_send(request)) return false;
            return socket_->reply_body() == "hello";
        }
        if (SSL_write(ssl_, request.data(), static_cast<int>(request.size())) != static_cast<int>(request.size()))
            return false;
        std::string reply;
        char buf[4096];
        for (int n; reply.find("hello") == std::string::npos && (n = SSL_read(ssl_, buf, sizeof buf)) > 0;)
            reply.append(buf, static_cast<size_t>(n));
        return reply.find("hello") != std::string::npos;
    }

private:
    bool open() {
        socket_ = std::make_unique<RawClient>(port_, from_);
        if (!tls_) return socket_->connected();
        const timeval bound{20, 0};
        ::setsockopt(socket_->fd(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        ctx_ = SSL_CTX_new(TLS_client_method());
        ssl_ = SSL_new(ctx_);
        return SSL_set_fd(ssl_, socket_->fd()) == 1 && SSL_connect(ssl_) == 1;
    }
    void close() {
        if (ssl_ != nullptr) SSL_free(ssl_);
        if (ctx_ != nullptr) SSL_CTX_free(ctx_);
        ssl_ = nullptr;
        ctx_ = nullptr;
        socket_.reset();
    }
    int port_;
    std::string from_;
    bool tls_;
    std::unique_ptr<RawClient> socket_;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
};

// A crowd that comes back: `size` connections from its sources in turn, each sending nothing, a
// whole ClientHello or (`asks`) a request and then kept alive, and opened again once the server
// has ended it.
class ReturningCrowd {
public:
    ReturningCrowd(int port, std::function<std::string(int)> source, int sources, bool hello, bool asks = false)
        : port_(port), source_(std::move(source)), sources_(sources), hello_(hello), asks_(asks) {}
    // Opens `count` more, or again as many of those the server ended.
    void come(size_t count) {
        for (auto& m : members_)
            if (count > 0 && m->closed()) {
                m = open();
                --count;
            }
        for (; count > 0; --count) members_.push_back(open());
    }

private:
    std::unique_ptr<RawClient> open() {
        auto m = std::make_unique<RawClient>(port_, source_(next_++ % sources_));
        if (hello_) send_client_hello(*m);
        if (asks_) EXPECT_TRUE(m->try_send(hello_request()));
        return m;
    }
    int port_;
    std::function<std::string(int)> source_;
    int sources_;
    bool hello_;
    bool asks_;
    int next_ = 0;
    std::vector<std::unique_ptr<RawClient>> members_;
};

// Whether the server has taken every client waiting in its listeners' backlogs (and so decided
// on each): the kernel tells how many wait there.
bool backlogs_taken(shttpd_ctx* ctx) {
    return std::ranges::all_of(ctx->listeners, [](const httpd::listener& l) {
        tcp_info info{};
        socklen_t len = sizeof info;
        return ::getsockopt(l.sock, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 && info.tcpi_unacked == 0;
    });
}

// What each client got in a run of rounds: requests answered, and kept connections ended.
struct Tally {
    int answered = 0;
    int ended = 0;
};

// The clients beside a crowd, made alike for the baseline run (no crowd) and for the crowd's: in
// every round the crowd (if any) comes, at first with three times the places and then with a third
// of them more, and then each client asks once. What each got.
struct Beside {
    const char* name;
    std::function<bool(int* ended)> ask;
};
std::vector<Tally> run_rounds(TestServer* server, const std::vector<Beside>& clients, ReturningCrowd* crowd,
                              size_t places, int rounds) {
    std::vector<Tally> got(clients.size());
    for (int r = 0; r < rounds; ++r) {
        if (crowd != nullptr) {
            crowd->come(r == 0 ? 3 * places : places / 3);
            // Taken in and decided on by the server before the clients ask, in a pass that is over.
            EXPECT_TRUE(wait_until([&] { return backlogs_taken(server->ctx()); }));
            EXPECT_TRUE(wait_for_turns(server, 2));
            if (r == 0) EXPECT_GE(server->ctx()->total_connections + 1, places);
        }
        for (size_t i = 0; i < clients.size(); ++i)
            if (clients[i].ask(&got[i].ended)) ++got[i].answered;
    }
    return got;
}

// Each client got in the crowd's run what it got in the baseline.
void expect_as_baseline(const std::vector<Beside>& clients, const std::vector<Tally>& baseline,
                        const std::vector<Tally>& crowded) {
    for (size_t i = 0; i < clients.size(); ++i) {
        SCOPED_TRACE(clients[i].name);
        EXPECT_EQ(crowded[i].answered, baseline[i].answered);
        EXPECT_EQ(crowded[i].ended, baseline[i].ended);
    }
}

constexpr size_t kCrowdCap = 24;
constexpr int kRounds = 6;

// The kernel holds a connection that sends nothing for a second or more before the server may
// take it (the listeners ask it to): turned off, a silent crowd reaches the server as it comes.
void take_silent_at_once(shttpd_ctx* ctx) {
    const int off = 0;
    for (const httpd::listener& l : ctx->listeners)
        ASSERT_EQ(::setsockopt(l.sock, IPPROTO_TCP, TCP_DEFER_ACCEPT, &off, sizeof off), 0);
}

// A NAT (one IPv4 address) or a LAN (the hosts of one IPv6 /64) shares the owner's address: its
// connections proved nothing, and go by age like any other.
TEST_F(ShttpdCrowd, ACrowdOnTheOwnersAddressOrSlash64IsAnonymousAndTakesNobodysPlace) {
    start(false);
    take_silent_at_once(ctx());
    ASSERT_TRUE(route_ipv6_test_prefix()) << "2001:db8::/32 cannot be routed to the loopback";
    limits().max_connections = kCrowdCap;
    limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
    for (const bool v6 : {false, true}) {
        SCOPED_TRACE(v6 ? "the owner's /64" : "the owner's address");
        const std::string home = v6 ? "2001:db8:ffff:1::2" : "127.0.0.2";
        const auto neighbour = [v6](int i) {
            char text[64];
            std::snprintf(text, sizeof text, "2001:db8:ffff:1::%x", 0x100 + i);
            return v6 ? std::string(text) : std::string("127.0.0.2");
        };
        const std::string other = v6 ? "2001:db8:fffe:1::2" : "127.1.0.2";
        // The owner proves itself on its kept connection; then the clients each round: that
        // connection, the owner's second browser (a new connection that logs in), a bystander's new
        // connection, and an anonymous kept-alive browser of another network.
        const int port = server_->port();
        std::vector<Beside> clients;
        const auto measure = [&](ReturningCrowd* crowd) {
            // The server has seen the last run's clients hang up: a kept-alive one it has not read
            // the end of yet holds its place against the crowd for its minimum idle time.
            EXPECT_TRUE(wait_until([&] { return ctx()->total_connections == 0; })) << ctx()->total_connections;
            KeptClient owner(port, home, false), browser(port, other, false);
            int ignored = 0;
            EXPECT_TRUE(owner.ask(owner_request(), &ignored));
            clients = {
                {"the owner's kept connection", [&](int* ended) { return owner.ask(hello_request(), ended); }},
                {"the owner's second browser",
                 [&](int*) {
                     RawClient second(port, home);
                     return second.try_send(owner_request()) && second.reply_body() == "hello";
                 }},
                {"a bystander",
                 [&](int*) {
                     RawClient bystander(port, other);
                     return bystander.try_send(hello_request()) && bystander.reply_body() == "hello";
                 }},
                {"an anonymous kept-alive browser", [&](int* ended) { return browser.ask(hello_request(), ended); }},
            };
            return run_rounds(server_.get(), clients, crowd, kCrowdCap, kRounds);
        };
        const std::vector<Tally> baseline = measure(nullptr);
        ReturningCrowd crowd(port, neighbour, 200, false);
        const std::vector<Tally> crowded = measure(&crowd);
        expect_as_baseline(clients, baseline, crowded);
        EXPECT_LE(ctx()->total_connections, kCrowdCap);
    }
}

// Idle kept-alive and silent connections go by the time of their last byte alike: a silent crowd
// of many networks, coming back, ends the crowd's oldest, never a browser that asks more often.
TEST_F(ShttpdCrowd, ASilentCrowdLeavesAnAnonymousKeptAliveBrowserItsConnection) {
    start(false);
    take_silent_at_once(ctx());
    ASSERT_TRUE(route_ipv6_test_prefix()) << "2001:db8::/32 cannot be routed to the loopback";
    limits().max_connections = kCrowdCap;
    limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
    for (const bool v6 : {false, true}) {
        const Networks n{v6};
        SCOPED_TRACE(n.name());
        const int port = server_->port();
        std::vector<Beside> clients;
        const auto measure = [&](ReturningCrowd* crowd) {
            // As above: the last run's clients are gone from the server too.
            EXPECT_TRUE(wait_until([&] { return ctx()->total_connections == 0; })) << ctx()->total_connections;
            KeptClient browser(port, n.stranger(), false);
            clients = {
                {"an anonymous kept-alive browser", [&](int* ended) { return browser.ask(hello_request(), ended); }},
                {"a bystander",
                 [&](int*) {
                     RawClient bystander(port, n.owner());
                     return bystander.try_send(hello_request()) && bystander.reply_body() == "hello";
                 }},
            };
            return run_rounds(server_.get(), clients, crowd, kCrowdCap, kRounds);
        };
        const std::vector<Tally> baseline = measure(nullptr);
        ReturningCrowd crowd(
            port, [&n](int i) { return n.member(i); }, 400, false);
        const std::vector<Tally> crowded = measure(&crowd);
        expect_as_baseline(clients, baseline, crowded);
    }
}

// A crowd of kept-alive connections of many networks that comes back faster than a browser asks,
// at a low descriptor limit: at the cap it sets, a newcomer takes no kept-alive place that asked
// within its minimum idle time, so the anonymous browsers (plain and TLS) that keep asking keep
// their connections, as at a server that leaves newcomers in its backlog. Newcomers wait in line
// instead, and once the crowd's have been idle for the minimum, its places turn over to them: a
// plain and a TLS newcomer are served.
TEST_F(ShttpdCrowd, AnIdleCrowdComingBackLeavesKeptAliveBrowsersTheirConnectionsAndNewcomersAreServed) {
    start(true);
    take_silent_at_once(ctx());
    limits().head_timeout_ms = limits().idle_timeout_ms = limits().held_hello_timeout_ms = 600000;
    limits().kept_alive_yield_ms = 1000;
    // The limit as the process would have it: the places are what it leaves beside the reserve.
    ctx()->fd_limit = limits().fd_reserve + 32;
    const size_t cap = httpd::connection_cap(ctx());
    ASSERT_LT(cap, 32u);
    ASSERT_GE(httpd::line_capacity(ctx()), cap);
    const Networks n{false};
    KeptClient plain(server_->port(), n.stranger(), false);
    KeptClient tls(server_->ssl_port(), n.stranger(), true);
    int ended = 0;
    ASSERT_TRUE(plain.ask(hello_request(), &ended));
    ASSERT_TRUE(tls.ask(hello_request(), &ended));
    ReturningCrowd crowd(
        server_->port(), [&n](int i) { return n.member(i); }, 400, false, true);
    int answered = 0;
    for (int r = 0; r < kRounds; ++r) {
        // Between two of the browsers' requests, more newcomers than places at first, then a few.
        crowd.come(r == 0 ? cap + cap / 2 : 2);
        ASSERT_TRUE(wait_until([&] { return backlogs_taken(ctx()); }));
        ASSERT_TRUE(wait_for_turns(server_.get(), 2));
        answered += plain.ask(hello_request(), &ended) ? 1 : 0;
        answered += tls.ask(hello_request(), &ended) ? 1 : 0;
    }
    EXPECT_EQ(answered, 2 * kRounds);
    EXPECT_EQ(ended, 0);
    EXPECT_LE(ctx()->total_connections - ctx()->probationers, cap);
    // Newcomers wait in line behind the crowd's, then get places as the kept-alive ones age.
    RawClient newcomer(server_->port(), n.owner());
    ASSERT_TRUE(newcomer.try_send(hello_request()));
    EXPECT_EQ(body_of(newcomer.read_reply(false, 30000)), "hello");
    EXPECT_EQ(tls_hello(server_->ssl_port(), n.owner()), "hello");
}

// Over HTTPS, beside a crowd of held ClientHellos above the cap (one network each, coming back),
// what the crowd has begun keeps its place, and so does the kept-alive connection of a client that
// has not logged in and asks more often than they came: it is served as in the baseline. Its new
// connection waits in line behind the crowd's, as in nginx's listen queue, without a signature and
// without ending any of the crowd, while the crowd holds every place; with the crowd gone it is
// served.
TEST_F(ShttpdCrowd, HeldClientHellosAboveTheCapKeepTheirPlacesAndSoDoesAKeptAliveClientThatAsksSince) {
    start(true);
    limits().max_connections = kCrowdCap;
    limits().handshake_timeout_ms = limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
    const int port = server_->ssl_port();
    const Networks n{false};
    const auto settled = [&] {
        EXPECT_TRUE(wait_until([&] { return backlogs_taken(ctx()); }));
        EXPECT_TRUE(wait_for_turns(server_.get(), 2));
    };
    std::unique_ptr<ReturningCrowd> crowd;
    const auto measure = [&](bool crowded) {
        Tally got;
        KeptClient browser(port, "127.1.0.2", true);
        if (crowded) {
            crowd = std::make_unique<ReturningCrowd>(
                port, [&n](int i) { return n.member(i); }, 400, true);
            // Part of the crowd first, each handshake signed and held; then the client asks.
            const uint64_t signed_before = ctx()->handshake_turns;
            crowd->come(kCrowdCap / 2);
            EXPECT_TRUE(wait_until([&] { return ctx()->handshake_turns - signed_before == kCrowdCap / 2; }));
        }
        int ignored = 0;
        EXPECT_TRUE(browser.ask(hello_request(), &ignored));
        for (int r = 0; r < kRounds; ++r) {
            if (crowded) {
                crowd->come(r == 0 ? 3 * kCrowdCap : kCrowdCap / 3);
                settled();
                if (r == 0) EXPECT_EQ(ctx()->total_connections - ctx()->probationers, kCrowdCap);
            }
            if (browser.ask(hello_request(), &got.ended)) ++got.answered;
        }
        if (crowded) {
            const uint64_t signed_before = ctx()->handshake_turns;
            const size_t in_line = ctx()->probationers;
            EXPECT_GT(in_line, 0u);
            RawClient newcomer(port, "127.1.0.3");
            std::string got_newcomer;
            std::thread visit([&] { got_newcomer = tls_hello_over(newcomer.fd(), 60); });
            EXPECT_TRUE(wait_until([&] { return ctx()->probationers == in_line + 1; }));
            EXPECT_TRUE(wait_for_turns(server_.get(), 3));
            EXPECT_EQ(ctx()->handshake_turns, signed_before);
            EXPECT_EQ(ctx()->total_connections - ctx()->probationers, kCrowdCap);
            // Its mirror: the crowd gone, the one in line is served.
            crowd.reset();
            visit.join();
            EXPECT_EQ(got_newcomer, "hello");
        }
        return got;
    };
    const Tally baseline = measure(false);
    const Tally crowded = measure(true);
    EXPECT_EQ(crowded.answered, baseline.answered);
    EXPECT_EQ(crowded.ended, baseline.ended);
}

// What each of a flood's open connections sends again and again after its first bytes, at its pace.
struct Drip {
    std::string bytes;
    std::chrono::milliseconds every{0};
};

// A crowd of held ClientHellos that keeps coming back on a thread of its own, as an attack does:
// `size` connections from its sources, each sending a whole ClientHello (or the bytes given: part
// of one, a hello recorded on the owner's path, part of a plain head) and then nothing (or a drip
// at a pace), each opened again at once when the server ends it (or could not take it), until it
// is stopped.
class HelloFlood {
public:
    HelloFlood(int port, std::function<std::string(int)> source, int size, std::string hello = client_hello_bytes(),
               Drip drip = {})
        : port_(port),
          source_(std::move(source)),
          fds_(static_cast<size_t>(size), -1),
          hello_(std::move(hello)),
          drip_(std::move(drip)) {
        thread_ = std::thread([this] { run(); });
    }
    ~HelloFlood() {
        stop_ = true;
        thread_.join();
        for (int fd : fds_)
            if (fd != -1) ::close(fd);
    }
    HelloFlood(const HelloFlood&) = delete;
    HelloFlood& operator=(const HelloFlood&) = delete;
    // Connections opened again after the server ended one.
    long again() const { return again_.load(); }

private:
    int open(int k) {
        const std::string from = source_(k);
        const bool v6 = from.find(':') != std::string::npos;
        const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        // A full backlog holds a connect back: it is given up and tried again in the next round.
        const timeval bound{0, 200000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
        sockaddr_storage local{}, remote{};
        socklen_t len = 0;
        if (v6) {
            int on = 1;
            ::setsockopt(fd, IPPROTO_IPV6, IPV6_FREEBIND, &on, sizeof on);
            auto& l = reinterpret_cast<sockaddr_in6&>(local);
            auto& r = reinterpret_cast<sockaddr_in6&>(remote);
            l.sin6_family = r.sin6_family = AF_INET6;
            ::inet_pton(AF_INET6, from.c_str(), &l.sin6_addr);
            r.sin6_addr = in6addr_loopback;
            r.sin6_port = htons(static_cast<uint16_t>(port_));
            len = sizeof(sockaddr_in6);
        } else {
            auto& l = reinterpret_cast<sockaddr_in&>(local);
            auto& r = reinterpret_cast<sockaddr_in&>(remote);
            l.sin_family = r.sin_family = AF_INET;
            ::inet_pton(AF_INET, from.c_str(), &l.sin_addr);
            r.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            r.sin_port = htons(static_cast<uint16_t>(port_));
            len = sizeof(sockaddr_in);
        }
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), len) != 0 ||
            ::connect(fd, reinterpret_cast<sockaddr*>(&remote), len) != 0 ||
            ::send(fd, hello_.data(), hello_.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello_.size())) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    void run() {
        std::vector<pollfd> polled(fds_.size());
        char buf[65536];
        auto next_drip = std::chrono::steady_clock::now() + drip_.every;
        while (!stop_) {
            const bool drip = drip_.every.count() > 0 && std::chrono::steady_clock::now() >= next_drip;
            if (drip) next_drip = std::chrono::steady_clock::now() + drip_.every;
            for (size_t k = 0; k < fds_.size(); ++k) {
                if (fds_[k] == -1) {
                    fds_[k] = open(static_cast<int>(k));
                    if (fds_[k] != -1) ++again_;
                } else if (drip) {
                    ::send(fds_[k], drip_.bytes.data(), drip_.bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                }
                polled[k] = {fds_[k], POLLIN, 0};
            }
            if (::poll(polled.data(), polled.size(), 20) <= 0) continue;
            for (size_t k = 0; k < fds_.size(); ++k) {
                if (fds_[k] == -1 || polled[k].revents == 0) continue;
                // The server's answer is taken and held; an end (or a reset) opens it again.
                const ssize_t n = ::recv(fds_[k], buf, sizeof buf, MSG_DONTWAIT);
                if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) continue;
                ::close(fds_[k]);
                fds_[k] = -1;
            }
        }
    }
    int port_;
    std::function<std::string(int)> source_;
    std::vector<int> fds_;
    std::string hello_;
    Drip drip_;
    std::atomic<bool> stop_{false};
    std::atomic<long> again_{0};
    std::thread thread_;
};

// The logged-in owner beside a crowd of held ClientHellos three times the places, coming back as
// fast as the server ends them, over /24s, over IPv6 /48s, and from the owner's own address (an
// office behind one NAT); beside the owner's own resumed ClientHello, recorded on its path and
// sent again by a crowd of /24s; and beside held hellos with a crowd of partial ones (the first
// 60 bytes of a hello) that comes back as fast: its kept-alive connection and the new connections
// of its browser, which resume the session the server gave it, are served as in a run without the
// crowd, its new connections never wait for a signature, and no replay ranks as the owner.
TEST_F(ShttpdCrowd, TheLoggedInOwnersResumedConnectionsAreServedBesideAReturningCrowdOfHeldClientHellos) {
    start(true);
    ASSERT_TRUE(route_ipv6_test_prefix()) << "2001:db8::/32 cannot be routed to the loopback";
    limits().max_connections = kCrowdCap;
    limits().handshake_timeout_ms = limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
    const int port = server_->ssl_port();
    enum Crowd { HELD, REPLAYED, PARTIAL };
    struct Case {
        const char* what;
        bool v6;
        bool on_owners_address;
        Crowd crowd;
    } cases[] = {{"over /24s", false, false, HELD},
                 {"over IPv6 /48s", true, false, HELD},
                 {"from the owner's address", false, true, HELD},
                 {"the owner's resumed hello replayed over /24s", false, false, REPLAYED},
                 {"partial hellos beside held ones over /24s", false, false, PARTIAL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Networks n{c.v6};
        struct Got {
            int kept = 0, kept_ended = 0, fresh = 0, resumed = 0;
        };
        const auto measure = [&](bool crowded) {
            Got got;
            TlsBrowser browser;
            KeptClient kept(port, n.owner(), true);
            // Logged in before the crowd comes: its kept connection and its browser's session.
            EXPECT_TRUE(kept.ask(owner_request(), &got.kept_ended));
            EXPECT_EQ(browser.visit(port, "/session", n.owner()).body, "hello");
            std::vector<std::unique_ptr<HelloFlood>> floods;
            if (crowded) {
                const auto member = [&](int i) { return c.on_owners_address ? n.owner() : n.member(i); };
                const int size = 3 * static_cast<int>(kCrowdCap);
                floods.push_back(
                    c.crowd == REPLAYED
                        ? std::make_unique<HelloFlood>(port, member, size, resumed_hello_bytes(0, browser.session()))
                        : std::make_unique<HelloFlood>(port, member, size));
                // The crowd holds every place, and more of it waits beyond.
                EXPECT_TRUE(
                    wait_until([&] { return ctx()->total_connections >= kCrowdCap && ctx()->probationers > 0; }));
                if (c.crowd == PARTIAL) {
                    // More than the places read beyond the cap last held, from networks of their own.
                    floods.push_back(std::make_unique<HelloFlood>(
                        port, [&](int i) { return n.member(500 + i); }, 100, client_hello_bytes().substr(0, 60)));
                    EXPECT_TRUE(wait_until([&] { return floods.back()->again() > 200; }));
                }
                if (c.crowd == REPLAYED)
                    EXPECT_TRUE(wait_until([&] { return floods.back()->again() > 4 * static_cast<long>(kCrowdCap); }));
            }
            for (int r = 0; r < kRounds; ++r) {
                if (kept.ask(hello_request(), &got.kept_ended)) ++got.kept;
                const TlsBrowser::Visit v = browser.visit(port, "/hello", n.owner());
                if (v.body == "hello") ++got.fresh;
                if (v.resumed) ++got.resumed;
            }
            return got;
        };
        const Got baseline = measure(false);
        EXPECT_EQ(baseline.fresh, kRounds);
        EXPECT_EQ(baseline.resumed, kRounds);
        const Got crowded = measure(true);
        EXPECT_EQ(crowded.kept, baseline.kept);
        EXPECT_EQ(crowded.kept_ended, baseline.kept_ended);
        EXPECT_EQ(crowded.fresh, baseline.fresh);
        EXPECT_EQ(crowded.resumed, baseline.resumed);
        ASSERT_TRUE(wait_for_connections(ctx(), 0));
    }
}

// Handshakes signed beside a returning crowd of held ClientHellos from when it is made: the crowd
// waiting beyond the places at first, each newcomer and the place it gave back, and the crowd's
// own network turning over at its share of the rate for the time taken, however long that was;
// never more.
class SignedBesideACrowd {
public:
    explicit SignedBesideACrowd(shttpd_ctx* ctx)
        : ctx_(ctx), before_(ctx->handshake_turns), began_(std::chrono::steady_clock::now()) {}
    void expect_at_most_for(size_t newcomers) const {
        const double took_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
        const double share = ctx_->limits.turnovers_per_second * httpd::arbiter::kBehindTurnoverShare;
        EXPECT_LE(static_cast<double>(ctx_->handshake_turns - before_),
                  static_cast<double>(3 * kCrowdCap + 2 * newcomers) + share * (took_s + 1));
    }

private:
    shttpd_ctx* ctx_;
    uint64_t before_;
    std::chrono::steady_clock::time_point began_;
};

// Each client asks `rounds` times, beside the crowd when there is one; what each got.
std::vector<Tally> ask_rounds(shttpd_ctx* ctx, const std::vector<Beside>& clients, int rounds, bool crowded) {
    std::vector<Tally> got(clients.size());
    const SignedBesideACrowd signatures(ctx);
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < clients.size(); ++i)
            if (clients[i].ask(&got[i].ended)) ++got[i].answered;
    if (crowded) signatures.expect_at_most_for(rounds * clients.size());
    return got;
}

// A browser's first TLS connection and a request of web mode without TLS (its places are the same)
// from `from`, each answered within `bound_s`.
std::vector<Beside> newcomers_from(TestServer* server, const std::string& from, int bound_s) {
    return {
        {"a browser's first TLS connection",
         [=](int*) { return TlsBrowser().visit(server->ssl_port(), "/hello", from, bound_s).body == "hello"; }},
        {"a request without TLS",
         [=](int*) {
             RawClient plain(server->port(), from);
             return plain.try_send(hello_request()) && body_of(plain.read_reply(false, bound_s * 1000)) == "hello";
         }},
    };
}

// Each client is served every time without the crowd, and as often beside it.
void expect_served_as_without_the_crowd(const std::vector<Beside>& clients, int rounds,
                                        const std::function<std::vector<Tally>(bool crowded)>& measure) {
    const std::vector<Tally> baseline = measure(false);
    for (const Tally& t : baseline) EXPECT_EQ(t.answered, rounds);
    expect_as_baseline(clients, baseline, measure(true));
}

// Newcomers that bring no ticket beside a crowd of held ClientHellos three times the places, coming
// back as fast as the server ends them, over /24s, over IPv6 /48s and from the owner's own address:
// a browser's first TLS connection, a request of web mode without TLS (its places are the same) and,
// where the crowd is not on its address, the owner's new browser, each served as in a run without
// the crowd. A handshake held past its bound gives its place to the line, and a network whose
// answered handshakes were ended so comes back behind the newcomers: it turns over again only at
// its share of the rate, each time for another signature.
TEST_F(ShttpdCrowd, NewcomersWithoutATicketAreServedBesideAReturningCrowdOfHeldClientHellos) {
    ASSERT_NO_FATAL_FAILURE(start_beside_held_hellos(kCrowdCap));
    constexpr int kBoundS = 5;
    struct Case {
        const char* what;
        bool v6;
        bool on_owners_address;
    } cases[] = {
        {"over /24s", false, false}, {"over IPv6 /48s", true, false}, {"from the owner's address", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Networks n{c.v6};
        std::vector<Beside> clients = newcomers_from(server_.get(), n.stranger(), kBoundS);
        if (!c.on_owners_address)
            clients.push_back({"the owner's new browser", [&](int*) {
                                   return TlsBrowser().visit(server_->ssl_port(), "/hello", n.owner(), kBoundS).body ==
                                          "hello";
                               }});
        const auto measure = [&](bool crowded) {
            std::unique_ptr<HelloFlood> flood;
            if (crowded) {
                const int size = 3 * static_cast<int>(kCrowdCap);
                flood = std::make_unique<HelloFlood>(
                    server_->ssl_port(), [&](int i) { return c.on_owners_address ? n.owner() : n.member(i); }, size);
                // The crowd holds every place, and more of it waits beyond.
                EXPECT_TRUE(wait_until([&] {
                    return ctx()->total_connections - ctx()->probationers >= kCrowdCap &&
                           ctx()->probationers >= 2 * kCrowdCap;
                }));
                // A browser of the newcomers' network gives up in line before any answer came: what
                // it never got holds nothing against its network's next connections.
                {
                    RawClient gave_up(server_->ssl_port(), n.stranger());
                    send_client_hello(gave_up);
                    EXPECT_TRUE(wait_until([&] { return ctx()->probationers > 2 * kCrowdCap; }));
                }
                EXPECT_TRUE(wait_until([&] { return ctx()->probationers <= 2 * kCrowdCap; }));
            }
            return ask_rounds(ctx(), clients, kRounds, crowded);
        };
        expect_served_as_without_the_crowd(clients, kRounds, measure);
        ASSERT_TRUE(wait_for_connections(ctx(), 0));
    }
}

// Newcomers without a ticket from the crowd's own network (the owner's address behind a NAT, other
// hosts of its /24, other /64s of its /48), beside a crowd of held ClientHellos three times the
// places coming back as fast as the server ends them: the crowd's network waits behind, yet its
// newcomers still get a turned-over place in the order they came, as through a backlog whose held
// handshakes time out, and each is served as in a run without the crowd. The crowd turns over at a
// share of the rate only: no more is signed than that share of the time taken allows.
TEST_F(ShttpdCrowd, NewcomersFromTheCrowdsOwnNetworkAreServedInTurnBesideItsReturningHeldClientHellos) {
    ASSERT_NO_FATAL_FAILURE(start_beside_held_hellos(kCrowdCap));
    constexpr int kBoundS = 5;
    constexpr int kTurns = 3;
    struct Case {
        const char* what;
        bool v6;
        std::function<std::string(const Networks&, int)> member;
    } cases[] = {
        {"from the owner's address", false, [](const Networks& n, int) { return n.owner(); }},
        {"from other hosts of its /24", false, [](const Networks&, int i) { return source(10 + i % 200); }},
        {"from other /64s of its /48", true,
         [](const Networks&, int i) {
             char text[64];
             std::snprintf(text, sizeof text, "2001:db8:ffff:%x::9", i + 2);
             return std::string(text);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Networks n{c.v6};
        const std::vector<Beside> clients = newcomers_from(server_.get(), n.owner(), kBoundS);
        const auto measure = [&](bool crowded) {
            std::unique_ptr<HelloFlood> flood;
            if (crowded) {
                flood = std::make_unique<HelloFlood>(
                    server_->ssl_port(), [&](int i) { return c.member(n, i); }, 3 * static_cast<int>(kCrowdCap));
                // The crowd holds every place, more of it waits beyond, and some of it has turned
                // over already: its network waits behind.
                EXPECT_TRUE(wait_until([&] {
                    return ctx()->total_connections - ctx()->probationers >= kCrowdCap &&
                           ctx()->probationers >= 2 * kCrowdCap && flood->again() > 0;
                }));
            }
            return ask_rounds(ctx(), clients, kTurns, crowded);
        };
        expect_served_as_without_the_crowd(clients, kTurns, measure);
        ASSERT_TRUE(wait_for_connections(ctx(), 0));
    }
}

// With worker threads, as in the event mode, a newcomer beyond the places and the line waits in
// the listen backlog, not taken and refused at once; once there is room it is served.
TEST_F(ShttpdCrowd, WithWorkerThreadsANewcomerBeyondTheLineWaitsInTheBacklog) {
    certificate_ = make_certificate(dir_);
    server_ = std::make_unique<TestServer>(
        std::vector<std::string>{"-ports", "0s", "-ssl_cert", certificate_, "-threads", "2"}, add_pages, false);
    limits().max_connections = 2;
    limits().probation_places = 2;
    limits().handshake_timeout_ms = limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
    limits().held_hello_yield_ms = 600000;
    const int port = server_->ssl_port();
    // Held hellos in both places and the whole line.
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawClient>(port, "127.1.0." + std::to_string(2 + i)));
        send_client_hello(*held.back());
    }
    ASSERT_TRUE(wait_until([&] { return ctx()->total_connections == 4 && ctx()->probationers == 2; }));
    RawClient newcomer(port, "127.2.0.2");
    std::string got;
    std::thread visit([&] { got = tls_hello_over(newcomer.fd(), 30); });
    const auto waiting_in_backlog = [&] {
        tcp_info info{};
        socklen_t len = sizeof info;
        return ::getsockopt(ctx()->listeners.at(0).sock, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 &&
               info.tcpi_unacked == 1;
    };
    EXPECT_TRUE(wait_until(waiting_in_backlog));
    EXPECT_EQ(ctx()->total_connections, 4u);
    held.clear();
    visit.join();
    EXPECT_EQ(got, "hello");
}

// The kernel marks when the server's first bytes reached the connection (asked for before any
// came): an order of the server's answers that no wait of the test can blur. 0 when none came.
void mark_arrivals(const RawClient& c) {
    int on = 1;
    EXPECT_EQ(::setsockopt(c.fd(), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on), 0);
}
int64_t first_arrival_ns(const RawClient& c) {
    if (!RawClient::wait_readable(c.fd(), 30000)) return 0;
    char byte;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    iovec io{&byte, 1};
    msghdr msg{};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    if (::recvmsg(c.fd(), &msg, 0) != 1) return 0;
    for (cmsghdr* h = CMSG_FIRSTHDR(&msg); h != nullptr; h = CMSG_NXTHDR(&msg, h))
        if (h->cmsg_level == SOL_SOCKET && h->cmsg_type == SCM_TIMESTAMPNS) {
            timespec ts{};
            std::memcpy(&ts, CMSG_DATA(h), sizeof ts);
            return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
        }
    return 0;
}

// Handshake turns go by arrival, one network at a time: a network's handshakes of late never put
// its newcomer behind a crowd's that came after it.
TEST_F(ShttpdCrowd, AHandshakeIsSignedBeforeThoseThatCameAfterItWhateverItsNetworkHadOfLate) {
    start(true);
    limits().handshake_timeout_ms = limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
    const int port = server_->ssl_port();
    // A login flow's connections: its network has had handshakes just now.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(tls_hello(port, "127.1.0.2"), "hello");
    const Networks n{false};
    // A crowd's ClientHellos, one network each, that keep the turns busy; then the client's; then
    // more of the crowd's, sent once the server has read the client's.
    std::vector<std::unique_ptr<RawClient>> before, after;
    for (int i = 0; i < 120; ++i) before.push_back(std::make_unique<RawClient>(port, n.member(i)));
    RawClient client(port, "127.1.0.2");
    mark_arrivals(client);
    for (int i = 0; i < 60; ++i) {
        after.push_back(std::make_unique<RawClient>(port, n.member(200 + i)));
        mark_arrivals(*after.back());
    }
    ASSERT_TRUE(wait_for_handshakes(ctx(), 181));
    for (const auto& c : before) send_client_hello(*c);
    send_client_hello(client);
    ASSERT_TRUE(wait_for_turns(server_.get(), 2));
    for (const auto& c : after) send_client_hello(*c);
    const int64_t answered = first_arrival_ns(client);
    ASSERT_NE(answered, 0);
    // Its mirror: each of those after it is answered, and after it.
    for (size_t i = 0; i < after.size(); ++i) {
        const int64_t at = first_arrival_ns(*after[i]);
        EXPECT_NE(at, 0) << i;
        EXPECT_GT(at, answered) << i;
    }
}

// At the cap, a head not yet whole counts by its last byte, over TLS as over a plain socket: the
// one that has sent nothing for the longest goes, a silent one or the head alike.
TEST_F(ShttpdCrowd, AtTheCapAnUnfinishedHeadCountsByItsLastByteWhateverTheTransport) {
    start(true);
    take_silent_at_once(ctx());
    limits().max_connections = 2;
    limits().handshake_timeout_ms = limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
    const std::string begun = "GET /hello HTTP/1.1\r\nX-Pad: ";
    for (const bool tls : {false, true}) {
        for (const bool spoke_since : {true, false}) {
            SCOPED_TRACE(std::string(tls ? "TLS" : "plain") +
                         (spoke_since ? ", the head's last byte after the silent one came" : ", before"));
            ASSERT_TRUE(wait_for_connections(ctx(), 0));
            std::unique_ptr<RawClient> plain;
            std::unique_ptr<TlsClient> secure;
            const auto head_send = [&](const std::string& bytes) {
                return tls ? secure->send(bytes) : plain->try_send(bytes);
            };
            if (tls) {
                secure = std::make_unique<TlsClient>(server_->ssl_port(), "127.0.0.2");
                ASSERT_TRUE(secure->handshaken());
            } else {
                plain = std::make_unique<RawClient>(server_->port(), "127.0.0.2");
            }
            ASSERT_TRUE(head_send(begun));
            ASSERT_TRUE(wait_for_turns(server_.get(), 2));
            wait_for_next_millisecond();
            RawClient silent(server_->port(), "127.0.0.3");
            ASSERT_TRUE(wait_for_connections(ctx(), 2));
            ASSERT_TRUE(wait_for_turns(server_.get(), 2));
            if (spoke_since) {
                wait_for_next_millisecond();
                ASSERT_TRUE(head_send("p"));
                ASSERT_TRUE(wait_for_turns(server_.get(), 2));
            }
            RawClient newcomer(server_->port(), "127.1.0.2");
            ASSERT_TRUE(newcomer.try_send(hello_request()));
            EXPECT_EQ(newcomer.reply_body(), "hello");
            const RawClient& head = tls ? secure->socket() : *plain;
            ASSERT_TRUE(wait_until([&] { return silent.closed() || head.closed(); }));
            EXPECT_EQ(silent.closed(), spoke_since);
            EXPECT_EQ(head.closed(), !spoke_since);
        }
    }
}

// A crowd from networks of its own, each connection holding a head not yet whole and coming back
// as the server ends it: over TLS each finishes its handshake first; kept alive, each has made a
// whole request before and begun its next. Each time it comes, every one that is there sends a
// byte more of its head.
class HeadCrowd {
public:
    HeadCrowd(int port, bool tls, bool kept, std::function<std::string(int)> source, int sources)
        : port_(port), tls_(tls), kept_(kept), source_(std::move(source)), sources_(sources) {}
    void come(size_t count) {
        for (auto& m : members_)
            if (count > 0 && closed(*m)) {
                m = open();
                --count;
            }
        for (; count > 0; --count) members_.push_back(open());
        for (auto& m : members_)
            if (!closed(*m)) send(*m, "p");
    }

private:
    struct Member {
        std::unique_ptr<RawClient> plain;
        std::unique_ptr<TlsClient> secure;
    };
    const RawClient& socket(const Member& m) const { return tls_ ? m.secure->socket() : *m.plain; }
    bool closed(const Member& m) const { return socket(m).closed(); }
    bool send(Member& m, const std::string& bytes) const {
        return tls_ ? m.secure->send(bytes) : m.plain->try_send(bytes);
    }
    std::unique_ptr<Member> open() {
        auto m = std::make_unique<Member>();
        const std::string from = source_(next_++ % sources_);
        if (tls_)
            m->secure = std::make_unique<TlsClient>(port_, from);
        else
            m->plain = std::make_unique<RawClient>(port_, from);
        if (kept_) {
            send(*m, hello_request());
            // Answered, or ended: then it comes again later.
            if (tls_)
                m->secure->read_until("hello");
            else
                m->plain->reply_body();
        }
        send(*m, "GET /hello HTTP/1.1\r\nX-Trickle: ");
        return m;
    }
    int port_;
    bool tls_;
    bool kept_;
    std::function<std::string(int)> source_;
    int sources_;
    int next_ = 0;
    std::vector<std::unique_ptr<Member>> members_;
};

// Over HTTPS a client that has not logged in, beside a crowd above the cap of connections that
// finished their handshakes and hold heads not yet whole (one network each, coming back): its
// kept-alive connection and its new ones are served as in the baseline.
TEST_F(ShttpdCrowd, UnfinishedHeadsOverTlsAboveTheCapLeaveAClientThatHasNotLoggedInServed) {
    start(true);
    limits().max_connections = kCrowdCap;
    limits().handshake_timeout_ms = limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
    const int port = server_->ssl_port();
    std::vector<Beside> clients;
    const auto measure = [&](HeadCrowd* crowd) {
        KeptClient browser(port, "127.1.0.2", true);
        clients = {
            {"its kept-alive connection", [&](int* ended) { return browser.ask(hello_request(), ended); }},
            {"its new connections", [&](int*) { return tls_hello(port, "127.1.0.3") == "hello"; }},
        };
        std::vector<Tally> got(clients.size());
        for (int r = 0; r < kRounds; ++r) {
            if (crowd != nullptr) {
                crowd->come(r == 0 ? 3 * kCrowdCap : kCrowdCap / 3);
                EXPECT_TRUE(wait_until([&] { return backlogs_taken(ctx()); }));
                EXPECT_TRUE(wait_for_turns(server_.get(), 2));
            }
            for (size_t i = 0; i < clients.size(); ++i)
                if (clients[i].ask(&got[i].ended)) ++got[i].answered;
        }
        return got;
    };
    const std::vector<Tally> baseline = measure(nullptr);
    const Networks n{false};
    HeadCrowd crowd(
        port, true, false, [&n](int i) { return n.member(i); }, 400);
    const std::vector<Tally> crowded = measure(&crowd);
    expect_as_baseline(clients, baseline, crowded);
    EXPECT_LE(ctx()->total_connections, kCrowdCap);
}

// A page that waits for work done elsewhere, as the login page waits for its password check, until
// the test lets it answer.
struct HeldPages {
    std::mutex lock;
    std::vector<std::unique_ptr<shttpd_waker>> wakers;
    bool released = false;
    size_t waiting() {
        std::lock_guard<std::mutex> guard(lock);
        return wakers.size();
    }
    void release() {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        for (const auto& w : wakers) w->wake();
    }
    void reset() {
        std::lock_guard<std::mutex> guard(lock);
        released = false;
        wakers.clear();
    }
} held_pages;

void held_page(shttpd_request* arg) {
    if ((arg->flags & SHTTPD_CONNECTION_ERROR) != 0) return;
    struct Work {};
    {
        std::lock_guard<std::mutex> guard(held_pages.lock);
        if (!held_pages.released) {
            if (shttpd_pending<Work>(arg) == nullptr) {
                shttpd_keep_pending(arg, std::make_unique<Work>(), 600000);
                held_pages.wakers.push_back(std::make_unique<shttpd_waker>(arg));
            }
            arg->flags |= SHTTPD_SUSPEND;
            return;
        }
    }
    hello_page(arg);
}

// The login page's three connections at once beside a crowd above the cap of kept-alive
// connections that have begun their next heads and bring a byte more of them now and then (one
// network each, coming back): the page waits for its check, the style sheet is answered, the
// script's reply is on its way, when the crowd comes; every load is whole as in the baseline.
TEST_F(ShttpdCrowd, TheLoginPagesThreeConnectionsAreServedBesideATricklingKeptAliveCrowd) {
    start(false);
    take_silent_at_once(ctx());
    shttpd_add_page(ctx(), "/held", held_page, nullptr);
    limits().max_connections = kCrowdCap;
    limits().head_timeout_ms = limits().idle_timeout_ms = limits().reply_window_ms = 600000;
    const int port = server_->port();
    const std::string browser = "127.1.0.2";
    // One load: true when the page, its style sheet and its script all came whole.
    const auto load = [&](HeadCrowd* crowd, size_t crowd_comes) {
        held_pages.reset();
        RawClient page(port, browser), style(port, browser), script(port, browser, 1024);
        const bool asked = page.try_send("GET /held HTTP/1.1\r\nHost: t\r\n\r\n") && style.try_send(hello_request()) &&
                           script.try_send("GET /large HTTP/1.1\r\nHost: t\r\n\r\n");
        const bool at_work = asked && wait_until([] { return held_pages.waiting() == 1; }) &&
                             style.reply_body() == "hello" && !script.read(1).empty();
        if (crowd != nullptr) {
            crowd->come(crowd_comes);
            EXPECT_TRUE(wait_until([&] { return backlogs_taken(ctx()); }));
            EXPECT_TRUE(wait_for_turns(server_.get(), 2));
        }
        held_pages.release();
        const bool page_came = page.reply_body() == "hello";
        const std::string rest = script.read_reply();
        return at_work && page_came && body_of(rest) == std::string(512 * 1024, 'L');
    };
    const auto measure = [&](HeadCrowd* crowd) {
        int whole = 0;
        for (int r = 0; r < kRounds; ++r) whole += load(crowd, r == 0 ? 3 * kCrowdCap : kCrowdCap / 3) ? 1 : 0;
        return whole;
    };
    const int baseline = measure(nullptr);
    EXPECT_EQ(baseline, kRounds);
    const Networks n{false};
    HeadCrowd crowd(
        port, false, true, [&n](int i) { return n.member(i); }, 400);
    EXPECT_EQ(measure(&crowd), baseline);
    EXPECT_LE(ctx()->total_connections, kCrowdCap);
}

// The logged-in owner's forms, posted on a new connection as a browser does, beside a crowd of
// dripping bodies from many networks that holds the whole budget: the gate reads its session's
// cookie before its body, so that its body takes its memory as the owner's; each is answered as
// without the crowd.
void gated_form_page(shttpd_request* arg) {
    if (!session_gate(arg)) return;
    form_page(arg);
}

TEST_F(ShttpdCrowd, TheOwnersFormsOnNewConnectionsAreAnsweredBesideADrippingBodyCrowd) {
    start(false);
    shttpd_add_page(ctx(), "/gated-form", gated_form_page, nullptr, 1 << 20);
    limits().max_held_bodies = 1 << 20;
    limits().body_min_bytes = 100;
    limits().body_window_ms = 2000;
    limits().idle_timeout_ms = 600000;
    session_table().clear();
    session_table().checkSession(nullptr);
    session_table().activateSession(*current_session);
    const std::string cookie = "sessionID=" + current_session->cookies.at("sessionID");
    const std::string token = current_session->csrf_token;
    const Networks n{false};
    // Each form on a connection of its own, in 32 KiB pieces, each a while after the one before.
    const auto forms = [&] {
        int answered = 0;
        for (const size_t size : {102400u, 200000u}) {
            RawClient owner(server_->port(), n.owner());
            std::string body = "csrf_token=" + token + "&f=";
            body.append(size - body.size(), 'o');
            bool sent = owner.try_send("POST /gated-form HTTP/1.1\r\nHost: t\r\nCookie: " + cookie +
                                       "\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n");
            for (size_t at = 0; sent && at < size; at += 32768) {
                sent = owner.try_send(body.substr(at, 32768));
                if (at + 32768 < size) RawClient::wait_readable(owner.fd(), 300);  // the owner's pace
            }
            char expected[16];
            std::snprintf(expected, sizeof expected, "%08zu", size);
            answered += sent && owner.reply_body() == expected ? 1 : 0;
        }
        return answered;
    };
    const int baseline = forms();
    EXPECT_EQ(baseline, 2);
    const DrippingBodies crowd(server_->port(), n, 64);
    ASSERT_TRUE(wait_until([&] { return ctx()->held_bodies.load() >= 768u << 10; }));
    EXPECT_EQ(forms(), baseline);
    EXPECT_LE(ctx()->held_bodies.load(), limits().max_held_bodies);
    session_table().clear();
}

// A page behind the session gate that writes its reply without a length, as the pages do.
void gated_page(shttpd_request* arg) {
    if (!session_gate(arg)) return;
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\ngated");
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

// The owner's browser keeps the connection on which it proved itself: a page's reply states its
// length, and the connection stays the owner's for what it asks next, a static file too; a silent
// crowd above the cap ends an anonymous browser's connection idle longer than it (its mirror; here
// kept-alive ones have no minimum idle time), never the owner's.
TEST_F(ShttpdCrowd, TheOwnersBrowserKeepsItsProvenConnectionForPagesAndStaticFiles) {
    start(false);
    take_silent_at_once(ctx());
    shttpd_add_page(ctx(), "/gated", gated_page, nullptr);
    limits().max_connections = kCrowdCap;
    limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
    limits().kept_alive_yield_ms = 0;
    session_table().clear();
    session_table().checkSession(nullptr);
    session_table().activateSession(*current_session);
    const std::string cookie = "sessionID=" + current_session->cookies.at("sessionID");
    RawClient owner(server_->port(), "127.0.0.2");
    ASSERT_TRUE(owner.try_send("GET /gated HTTP/1.1\r\nHost: t\r\nCookie: " + cookie + "\r\n\r\n"));
    const std::string page = owner.read_reply();
    EXPECT_NE(page.find("\r\nContent-Length: 5\r\n"), std::string::npos) << page;
    EXPECT_EQ(body_of(page), "gated");
    ASSERT_TRUE(owner.try_send(hello_request()));
    EXPECT_EQ(body_of(owner.read_reply()), "hello");
    // An anonymous browser that came after the owner's last request.
    RawClient browser(server_->port(), "127.1.0.2");
    ASSERT_TRUE(browser.try_send(hello_request()));
    EXPECT_EQ(body_of(browser.read_reply()), "hello");
    const Networks n{false};
    ReturningCrowd crowd(
        server_->port(), [&n](int i) { return n.member(i); }, 400, false);
    crowd.come(3 * kCrowdCap);
    ASSERT_TRUE(wait_until([&] { return backlogs_taken(ctx()); }));
    ASSERT_TRUE(wait_for_turns(server_.get(), 2));
    EXPECT_TRUE(wait_until([&] { return browser.closed(); }));
    EXPECT_FALSE(owner.closed());
    ASSERT_TRUE(owner.try_send(hello_request()));
    EXPECT_EQ(body_of(owner.read_reply()), "hello");
    EXPECT_LE(ctx()->total_connections, kCrowdCap);
    session_table().clear();
}

// Over plain HTTP, beside a crowd of held ClientHellos from the owner's own /24 that holds every
// place and a line behind them and never turns over: the logged-in owner's new connection is looked
// at in line, and its whole head's session cookie takes it a place as the owner's at once, as a
// resumed TLS session does. Without the live session's cookie under its name in a whole head, a
// head ranks as nothing, from the owner's /24 too: it waits in line, and is served once the crowd
// has gone.
TEST_F(ShttpdCrowd, TheOwnersNewPlainConnectionsRankByTheirLiveSessionsCookieBesideAHeldCrowdOfItsOwnSlash24) {
    ASSERT_NO_FATAL_FAILURE(start_beside_held_hellos(kCrowdCap));
    limits().held_hello_yield_ms = 600000;
    // The heads left unfinished here keep their line places for as long as the test needs.
    limits().probation_ms = limits().probation_gap_ms = 600000;
    session_table().clear();
    session_table().checkSession(nullptr);
    session_table().activateSession(*current_session);
    const std::string ended = current_session->cookies.at("sessionID");
    // A later login ends the session before it.
    session_table().checkSession(nullptr);
    session_table().activateSession(*current_session);
    const std::string live = current_session->cookies.at("sessionID");
    ASSERT_NE(live, ended);
    check_owner_proofs_by_sessions(ctx());
    const auto head = [](const std::string& lines) { return "GET /hello HTTP/1.1\r\nHost: t\r\n" + lines; };
    struct Case {
        const char* what;
        std::string head;
        std::string rest;  // what makes it whole once the crowd has gone
    };
    const std::vector<Case> nothing = {
        {"no cookie", head("\r\n"), ""},
        {"a forged cookie", head("Cookie: sessionID=0123456789abcdef\r\n\r\n"), ""},
        {"an ended session's cookie", head("Cookie: sessionID=" + ended + "\r\n\r\n"), ""},
        {"the live id under another name", head("Cookie: session=" + live + "; xsessionID=" + live + "\r\n\r\n"), ""},
        {"a head not yet whole", head("Cookie: sessionID=" + live + "\r\n"), "\r\n"},
        {"the cookie beyond a browser's head",
         head("X-Pad: " + std::string(9000, 'p') + "\r\nCookie: sessionID=" + live + "\r\n\r\n"), ""},
    };
    const Networks n{false};
    auto flood = std::make_unique<HelloFlood>(
        server_->ssl_port(), [](int i) { return source(10 + i % 200); }, 3 * static_cast<int>(kCrowdCap));
    ASSERT_TRUE(wait_until([&] {
        return ctx()->total_connections - ctx()->probationers >= kCrowdCap && ctx()->probationers >= 2 * kCrowdCap;
    }));
    std::vector<std::unique_ptr<RawClient>> waiting;
    for (size_t i = 0; i < nothing.size(); ++i) {
        waiting.push_back(std::make_unique<RawClient>(server_->port(), source(3 + static_cast<int>(i))));
        ASSERT_TRUE(waiting.back()->try_send(nothing[i].head)) << nothing[i].what;
    }
    // The owner's browser, among other applications' cookies of the same name too, and its head in
    // two pieces: nothing is answered before it is whole.
    const struct {
        std::string cookie;
        size_t held_back;
    } owners[] = {
        {"sessionID=" + live, 0}, {"sessionID=stale; theme=dark; sessionID=" + live, 0}, {"sessionID=" + live, 2}};
    for (const auto& o : owners) {
        SCOPED_TRACE(o.cookie + (o.held_back > 0 ? " in two pieces" : ""));
        RawClient owner(server_->port(), n.owner());
        const std::string whole = head("Cookie: " + o.cookie + "\r\n\r\n");
        ASSERT_TRUE(owner.try_send(whole.substr(0, whole.size() - o.held_back)));
        if (o.held_back > 0) {
            ASSERT_TRUE(wait_for_turns(server_.get(), 2));
            EXPECT_FALSE(RawClient::wait_readable(owner.fd(), 0));
            ASSERT_TRUE(owner.try_send(whole.substr(whole.size() - o.held_back)));
        }
        EXPECT_EQ(body_of(owner.read_reply(false, 5000)), "hello");
    }
    EXPECT_LE(ctx()->total_connections - ctx()->probationers, kCrowdCap);
    ASSERT_TRUE(wait_for_turns(server_.get(), 2));
    for (size_t i = 0; i < nothing.size(); ++i)
        EXPECT_FALSE(RawClient::wait_readable(waiting[i]->fd(), 0)) << nothing[i].what;
    flood.reset();
    for (size_t i = 0; i < nothing.size(); ++i) {
        SCOPED_TRACE(nothing[i].what);
        if (!nothing[i].rest.empty()) ASSERT_TRUE(waiting[i]->try_send(nothing[i].rest));
        EXPECT_EQ(body_of(waiting[i]->read_reply()), "hello");
    }
    session_table().clear();
}

// At the cap, beside held hellos that keep every place, a crowd of plain connections that come back
// as soon as they end fills the line beyond the places: silent, or dripping a head that never ends,
// slower than the line's gap or faster yet never whole. Each loses its line place as a hello in
// line that is not whole does, so the logged-in owner's new connection, with its live session's
// cookie, is taken from the backlog behind those there before it and served long before the crowd's
// idle or head limit would have freed the line. A request whose head is whole waits in line as
// before, whatever that limit, and is served once a place frees.
TEST_F(ShttpdCrowd, APlainCrowdInLineLosesItsPlacesAsUnfinishedHellosDoAndTheOwnersNewConnectionIsServed) {
    constexpr size_t kPlaces = 4;
    constexpr size_t kLine = 8;
    ASSERT_NO_FATAL_FAILURE(start_beside_held_hellos(kPlaces));
    take_silent_at_once(ctx());
    limits().held_hello_yield_ms = limits().held_hello_timeout_ms = 600000;
    limits().probation_places = kLine;
    limits().probation_ms = 800;
    limits().probation_gap_ms = 250;
    // Far below the crowd's limits (600 s here, 10 s and 30 s by default).
    constexpr int kServedWithinMs = 5000;
    session_table().clear();
    session_table().checkSession(nullptr);
    session_table().activateSession(*current_session);
    const std::string cookie = "sessionID=" + current_session->cookies.at("sessionID");
    check_owner_proofs_by_sessions(ctx());
    const Networks n{false};
    // Every place held by a hello answered and never finished.
    const auto hold_places = [&](std::vector<std::unique_ptr<RawClient>>& holders) {
        for (size_t i = 0; i < kPlaces; ++i) {
            holders.push_back(std::make_unique<RawClient>(server_->ssl_port(), "127.1.0." + std::to_string(10 + i)));
            send_client_hello(*holders.back());
            ASSERT_TRUE(RawClient::wait_readable(holders.back()->fd(), 10000)) << i;
        }
    };
    const std::string unfinished = "GET /hello HTTP/1.1\r\nHost: t\r\nX-Pad: ";
    const struct {
        const char* what;
        std::string first;
        Drip drip;
    } crowds[] = {
        {"sending nothing", "", {}},
        {"dripping a head slower than the gap", unfinished, {"p", std::chrono::milliseconds(500)}},
        {"dripping a head faster than the gap, never whole", unfinished, {"p", std::chrono::milliseconds(50)}},
        {"dripping a head longer than what is looked at of one, never whole",
         unfinished + std::string(9000, 'p'),
         {"p", std::chrono::milliseconds(50)}},
    };
    for (const auto& c : crowds) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(wait_for_connections(ctx(), 0));
        std::vector<std::unique_ptr<RawClient>> holders;
        ASSERT_NO_FATAL_FAILURE(hold_places(holders));
        auto crowd = std::make_unique<HelloFlood>(
            server_->port(), [&n](int i) { return n.member(i); }, static_cast<int>(kLine) + 4, c.first, c.drip);
        ASSERT_TRUE(wait_until([&] { return ctx()->probationers == kLine; }));
        RawClient owner(server_->port(), n.owner());
        ASSERT_TRUE(owner.try_send("GET /hello HTTP/1.1\r\nHost: t\r\nCookie: " + cookie + "\r\n\r\n"));
        EXPECT_EQ(body_of(owner.read_reply(false, kServedWithinMs)), "hello");
        crowd.reset();
        holders.clear();
    }
    ASSERT_TRUE(wait_for_connections(ctx(), 0));
    // A whole head in line; browsers' heads that come in pieces, each within the gap, and are whole
    // within the line's time, one of them longer than what is looked at of a head; and behind them
    // one dripping that loses its place once that time is over: the three before it, there longer,
    // still wait.
    std::vector<std::unique_ptr<RawClient>> holders;
    ASSERT_NO_FATAL_FAILURE(hold_places(holders));
    RawClient whole(server_->port(), n.stranger());
    ASSERT_TRUE(whole.try_send(hello_request()));
    ASSERT_TRUE(wait_until([&] { return ctx()->probationers == 1; }));
    // Pieces longer in all than the gap, shorter than the line's time.
    const auto send_in_pieces = [](RawClient& client, const std::string& head, size_t piece) {
        for (size_t at = 0; at < head.size(); at += piece) {
            ASSERT_TRUE(client.try_send(head.substr(at, piece))) << at;
            if (at + piece < head.size()) EXPECT_FALSE(RawClient::wait_readable(client.fd(), 100)) << at;  // its pace
        }
    };
    RawClient long_whole(server_->port(), "127.1.0.4");
    ASSERT_NO_FATAL_FAILURE(send_in_pieces(
        long_whole, "GET /hello HTTP/1.1\r\nHost: t\r\nX-Pad: " + std::string(20000, 'b') + "\r\n\r\n", 4000));
    ASSERT_TRUE(wait_until([&] { return ctx()->probationers == 2; }));
    RawClient pieces(server_->port(), "127.1.0.3");
    ASSERT_NO_FATAL_FAILURE(send_in_pieces(pieces, hello_request(), 6));
    RawClient dripping(server_->port(), n.member(0));
    ASSERT_TRUE(dripping.try_send(unfinished));
    const Repeating drip([&] { dripping.try_send("p"); }, std::chrono::milliseconds(50));
    ASSERT_TRUE(wait_until([&] { return dripping.closed(); }));
    EXPECT_FALSE(RawClient::wait_readable(whole.fd(), 0));
    EXPECT_FALSE(RawClient::wait_readable(long_whole.fd(), 0));
    EXPECT_FALSE(RawClient::wait_readable(pieces.fd(), 0));
    // Its place is given back once its end is over, a moment after the client sees it.
    EXPECT_TRUE(wait_until([&] { return ctx()->probationers == 3; })) << ctx()->probationers.load();
    // One that sends part of a head and half-closes loses its place too, without spinning the loop
    // while it waits (each idle pass waits up to 20 ms).
    {
        RawClient half(server_->port(), n.member(1));
        ASSERT_TRUE(half.try_send(unfinished));
        ASSERT_EQ(::shutdown(half.fd(), SHUT_WR), 0);
        const long before = server_->passes();
        const auto started = std::chrono::steady_clock::now();
        half.read_all();  // what the server says (a 408), until it ends the connection
        EXPECT_TRUE(half.closed());
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        EXPECT_LE(server_->passes() - before, took / 10 + 10);
    }
    EXPECT_TRUE(wait_until([&] { return ctx()->probationers == 3; })) << ctx()->probationers.load();
    // Its mirror: places free, and the three take them in turn and are served.
    holders[0].reset();
    holders[1].reset();
    holders[2].reset();
    EXPECT_EQ(whole.reply_body(), "hello");
    EXPECT_EQ(long_whole.reply_body(), "hello");
    EXPECT_EQ(pieces.reply_body(), "hello");
    session_table().clear();
}

// Memory follows the rule of places: a head not yet whole of a connection that proved nothing takes
// only the budget's free room, and without it waits, unread, never ending another client's head;
// the owner's head takes its memory from the stillest anonymous holder at once; once room comes,
// the waiting head goes on.
TEST_F(ShttpdCrowd, AnAnonymousHeadWaitsForMemoryWhereTheOwnersTakesIt) {
    start(false);
    limits().max_held_bodies = 64 << 10;
    limits().head_timeout_ms = limits().idle_timeout_ms = 600000;
    RawClient owner(server_->port(), "127.0.0.2");
    ASSERT_TRUE(owner.try_send(owner_request()));
    ASSERT_EQ(body_of(owner.read_reply()), "hello");
    // A head of 50 KB that stops short of its end: it holds the whole budget but its first buffer.
    RawClient holder(server_->port(), "127.1.0.2");
    ASSERT_TRUE(holder.try_send("GET /hello HTTP/1.1\r\nHost: t\r\nX-Pad: " + std::string(50000, 'a')));
    ASSERT_TRUE(wait_until([&] { return ctx()->held_bodies.load() == 60u << 10; })) << ctx()->held_bodies.load();
    const std::string head = "GET /hello HTTP/1.1\r\nHost: t\r\nX-Pad: " + std::string(10000, 'b') + "\r\n\r\n";
    RawClient waiting(server_->port(), "127.2.0.2");
    ASSERT_TRUE(waiting.try_send(head));
    ASSERT_TRUE(wait_for_turns(server_.get(), 3));
    EXPECT_FALSE(RawClient::wait_readable(waiting.fd(), 0));
    EXPECT_FALSE(holder.closed());
    EXPECT_LE(ctx()->held_bodies.load(), limits().max_held_bodies);
    // Its mirror: the owner's head of the same size is answered at once, the holder giving way.
    ASSERT_TRUE(owner.try_send(head));
    EXPECT_EQ(body_of(owner.read_reply()), "hello");
    EXPECT_TRUE(wait_until([&] { return holder.closed(); }));
    // The room the holder gave back goes to the head that waited.
    EXPECT_EQ(waiting.reply_body(), "hello");
    EXPECT_LE(ctx()->held_bodies.load(), limits().max_held_bodies);
}

}  // namespace

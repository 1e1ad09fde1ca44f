// The owner's proof brought to the TLS handshake: a browser that proved itself resumes the TLS
// session the server gave it, and its new connections rank as the owner's from their handshake on,
// without a signature, while its web session lives; a forged, replayed or ended one ranks as
// nothing. At the cap of places, what a client has begun keeps its place against anyone else.
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TestServer.h"

using namespace httpd_test;

namespace {

// The web sessions that are logged in, as the proof check sees them.
struct LiveSessions {
    std::mutex lock;
    std::set<std::string, std::less<>> live;
    static bool check(std::string_view proof, void* data) {
        auto* self = static_cast<LiveSessions*>(data);
        std::lock_guard<std::mutex> guard(self->lock);
        return self->live.find(proof) != self->live.end();
    }
    void set(const std::string& session, bool logged_in) {
        std::lock_guard<std::mutex> guard(lock);
        if (logged_in)
            live.insert(session);
        else
            live.erase(session);
    }
};

void answer(shttpd_request* arg, const std::string& body) {
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n%s", body.size(), body.c_str());
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

// A request of the logged-in session named by the query: it proves the owner by that session.
void prove_page(shttpd_request* arg) {
    const char* query = shttpd_env(arg, "QUERY_STRING");
    shttpd_owner_proven(arg, query != nullptr ? query : "");
    answer(arg, "proved");
}

// How the server ranks the connection the request came on.
void rank_page(shttpd_request* arg) {
    answer(arg, static_cast<httpd::connection*>(arg->conn)->place.owner ? "owner" : "anonymous");
}

// The session with one byte of its ticket changed: a ticket nobody was given.
SSL_SESSION* forged(SSL_SESSION* session) {
    const unsigned char* ticket = nullptr;
    size_t ticket_len = 0;
    SSL_SESSION_get0_ticket(session, &ticket, &ticket_len);
    const int len = i2d_SSL_SESSION(session, nullptr);
    std::vector<unsigned char> der(static_cast<size_t>(std::max(len, 0)));
    unsigned char* out = der.data();
    i2d_SSL_SESSION(session, &out);
    const auto at = std::search(der.begin(), der.end(), ticket, ticket + ticket_len);
    EXPECT_TRUE(ticket_len > 0 && at != der.end());
    if (ticket_len == 0 || at == der.end()) return nullptr;
    *(at + static_cast<long>(ticket_len / 2)) ^= 0x5a;
    const unsigned char* in = der.data();
    return d2i_SSL_SESSION(nullptr, &in, len);
}

// The session's ticket as anyone on the way saw it, sent again without the session's secret.
SSL_SESSION* replayed(SSL_SESSION* session) {
    SSL_SESSION* copy = SSL_SESSION_dup(session);
    unsigned char wrong[SSL_MAX_MASTER_KEY_LENGTH];
    std::memset(wrong, 0x42, sizeof wrong);
    SSL_SESSION_set1_master_key(copy, wrong, SSL_SESSION_get_master_key(session, nullptr, 0));
    return copy;
}

SSL_SESSION* taken(TlsBrowser& b) {
    SSL_SESSION* s = b.session();
    if (s != nullptr) SSL_SESSION_up_ref(s);
    return s;
}

class ShttpdResumedOwner : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::signal(SIGPIPE, SIG_IGN); }
    void SetUp() override {
        certificate_ = make_certificate(dir_);
        server_ = std::make_unique<TestServer>(
            std::vector<std::string>{"-ports", "0s", "-ssl_cert", certificate_},
            [this](shttpd_ctx* c) {
                shttpd_add_page(c, "/hello", hello_page, nullptr);
                shttpd_add_page(c, "/prove", prove_page, nullptr);
                shttpd_add_page(c, "/rank", rank_page, nullptr);
                shttpd_set_proof_check(c, LiveSessions::check, &sessions_);
            },
            false);
    }
    shttpd_ctx* ctx() { return server_->ctx(); }
    int port() { return server_->ssl_port(); }
    uint64_t turns() { return ctx()->handshake_turns.load(); }
    // The TLS session a new browser is given on a visit to the path that the page answers with
    // the body; null when it answers otherwise.
    SSL_SESSION* session_of_visit(int version, const char* path, const std::string& body) {
        TlsBrowser b(version);
        const std::string got = b.visit(port(), path).body;
        EXPECT_EQ(got, body) << path;
        return got == body ? taken(b) : nullptr;
    }

    TempDir dir_;
    std::string certificate_;
    LiveSessions sessions_;
    std::unique_ptr<TestServer> server_;
};

// What a new connection offers, made from the sessions of earlier visits.
enum Offer { NONE, PROVEN, UNPROVEN, ENDED, PROVEN_AGAIN, FORGED, REPLAYED };

struct Sessions {
    SSL_SESSION* proven = nullptr;    // of a connection that proved the owner by a live session
    SSL_SESSION* unproven = nullptr;  // of a connection that proved nothing
    SSL_SESSION* ended = nullptr;     // of one that proved it by a session since ended
    SSL_SESSION* again = nullptr;     // of one whose session ended, then proved by a new one
    ~Sessions() {
        for (SSL_SESSION* s : {proven, unproven, ended, again})
            if (s != nullptr) SSL_SESSION_free(s);
    }
    // The browser offers on its next visit what the offer names: a session kept from an earlier
    // visit, or one made from the owner's.
    void offer_to(TlsBrowser& b, Offer offer) const {
        SSL_SESSION* made = offer == FORGED ? forged(proven) : offer == REPLAYED ? replayed(proven) : nullptr;
        SSL_SESSION* kept = offer == PROVEN         ? proven
                            : offer == UNPROVEN     ? unproven
                            : offer == ENDED        ? ended
                            : offer == PROVEN_AGAIN ? again
                                                    : made;
        b.offer(kept);
        if (made != nullptr) SSL_SESSION_free(made);
    }
};

}  // namespace

TEST_F(ShttpdResumedOwner, AResumedSessionRanksAsTheOwnersOnlyWhileItsProofStandsAndForTheClientHoldingItsSecret) {
    sessions_.set("live", true);
    for (const int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
        SCOPED_TRACE(version == TLS1_2_VERSION ? "TLS 1.2" : "TLS 1.3");
        Sessions s;
        s.proven = session_of_visit(version, "/prove?live", "proved");
        s.unproven = session_of_visit(version, "/hello", "hello");
        sessions_.set("gone", true);
        s.ended = session_of_visit(version, "/prove?gone", "proved");
        {
            // A second connection of the same session, ended afterwards too, proves again by a new one.
            TlsBrowser c(version);
            ASSERT_EQ(c.visit(port(), "/prove?gone").body, "proved");
            ASSERT_EQ(c.visit(port(), "/rank").body, "owner");
            sessions_.set("gone", false);
            sessions_.set("new-login", true);
            ASSERT_EQ(c.visit(port(), "/prove?new-login").body, "proved");
            s.again = taken(c);
        }
        ASSERT_TRUE(s.proven && s.unproven && s.ended && s.again);
        struct Case {
            const char* what;
            Offer offer;
            const char* rank;  // the new connection's rank, or what failed
            bool resumed;
            uint64_t signatures;  // handshake turns it took
        };
        const Case cases[] = {
            {"resumed from the owner's proven connection while its session lives", PROVEN, "owner", true, 0},
            {"resumed from a connection that proved nothing", UNPROVEN, "anonymous", true, 0},
            {"resumed from a proof whose session has ended", ENDED, "anonymous", true, 0},
            {"its mirror: resumed from one proved again by a new login", PROVEN_AGAIN, "owner", true, 0},
            {"a forged ticket: a full handshake", FORGED, "anonymous", false, 1},
            // Under TLS 1.3 its binder does not verify; under TLS 1.2 the client cannot finish.
            {"the owner's ticket replayed without its secret", REPLAYED, "handshake failed", false, 0},
            {"a new connection without a session", NONE, "anonymous", false, 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            TlsBrowser b(version);
            s.offer_to(b, c.offer);
            const uint64_t turns_before = turns();
            const TlsBrowser::Visit v = b.visit(port(), "/rank");
            EXPECT_EQ(v.body, c.rank);
            EXPECT_EQ(v.resumed, c.resumed);
            // A resumed session costs no signature and waits for no turn; a full handshake does.
            EXPECT_EQ(turns() - turns_before, c.signatures);
        }
        // Its session ended, the owner's own ticket proves nothing more either.
        sessions_.set("live", false);
        TlsBrowser b(version);
        b.offer(s.proven);
        EXPECT_EQ(b.visit(port(), "/rank").body, "anonymous");
        sessions_.set("live", true);
        // Nor once it is logged in again: an ended proof is not taken up again by itself.
        b.offer(s.proven);
        EXPECT_EQ(b.visit(port(), "/rank").body, "anonymous");
    }
}

// A TLS 1.2 browser without tickets resumes its session by the session's id: the proof comes
// with it as with a ticket, while it stands.
TEST_F(ShttpdResumedOwner, ASessionResumedByItsIdBringsTheSameProof) {
    sessions_.set("live", true);
    TlsBrowser b(TLS1_2_VERSION, false);
    ASSERT_EQ(b.visit(port(), "/prove?live").body, "proved");
    const TlsBrowser::Visit v = b.visit(port(), "/rank");
    EXPECT_TRUE(v.resumed);
    EXPECT_EQ(v.body, "owner");
    sessions_.set("live", false);
    EXPECT_EQ(b.visit(port(), "/rank").body, "anonymous");
}

// At the cap, full of handshakes begun, nothing begun ends for a newcomer that has not proved the
// owner: one that offers no session, or a session that proves nothing, waits in line without a
// signature and is served, in the order it came, once a place is free; the owner's resumed
// ClientHello sent again by another (what its path saw) gets one answer at most and loses its
// line's place, as a ticket replayed without its secret does. The owner's resumed session itself
// takes the place of the handshake begun longest ago. Its mirror: one that has sent nothing
// gives way to anyone.
TEST_F(ShttpdResumedOwner, AtTheCapOnlyTheOwnersFinishedResumptionTakesAPlaceAndOthersWaitInLine) {
    constexpr size_t kCap = 6;
    ctx()->limits.max_connections = kCap;
    // Held as long as the test runs, however late the machine lets it run: the handshakes begun
    // and the one that sends nothing give way only by the choice under test.
    httpd::limits& l = ctx()->limits;
    l.handshake_timeout_ms = l.head_timeout_ms = l.held_hello_timeout_ms = l.idle_timeout_ms = 600000;
    l.held_hello_yield_ms = 600000;
    sessions_.set("live", true);
    sessions_.set("gone", true);
    int next_network = 1;
    const auto network = [&] { return "127." + std::to_string(next_network++) + ".0.9"; };
    for (const int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
        SCOPED_TRACE(version == TLS1_2_VERSION ? "TLS 1.2" : "TLS 1.3");
        Sessions s;
        s.proven = session_of_visit(version, "/prove?live", "proved");
        s.unproven = session_of_visit(version, "/hello", "hello");
        s.ended = session_of_visit(version, "/prove?gone", "proved");
        ASSERT_TRUE(s.proven && s.unproven && s.ended);
        sessions_.set("gone", false);
        ASSERT_TRUE(wait_for_connections(ctx(), 0));
        // The cap: handshakes begun (their ClientHellos whole, signed and held), and one connection
        // that has sent nothing, the youngest.
        std::vector<std::unique_ptr<RawClient>> begun;
        const auto begin_one = [&] {
            begun.push_back(std::make_unique<RawClient>(port(), network()));
            EXPECT_TRUE(begun.back()->try_send(client_hello_bytes()));
            EXPECT_TRUE(RawClient::wait_readable(begun.back()->fd(), 20000));
        };
        for (size_t i = 0; i + 1 < kCap; ++i) begin_one();
        RawClient silent(port(), network());
        ASSERT_TRUE(wait_for_connections(ctx(), kCap));
        const auto ended = [&] { return std::ranges::count_if(begun, [](const auto& k) { return k && k->closed(); }); };
        // The mirror first: an anonymous newcomer takes the place of the one that sent nothing.
        {
            TlsBrowser b(version);
            EXPECT_EQ(b.visit(port(), "/rank", network()).body, "anonymous");
            EXPECT_TRUE(silent.closed_by_server());
            EXPECT_EQ(ended(), 0);
        }
        // The cap full of handshakes begun.
        begin_one();
        ASSERT_TRUE(wait_for_connections(ctx(), kCap));
        const Offer waiting[] = {NONE, UNPROVEN, ENDED, FORGED};
        for (const Offer offer : waiting) {
            SCOPED_TRACE(offer);
            const uint64_t turns_before = turns();
            std::string body;
            std::thread visitor([&] {
                TlsBrowser b(version);
                s.offer_to(b, offer);
                body = b.visit(port(), "/rank", network(), 60).body;
            });
            // In line, its hello read and kept, not signed, and nothing begun ended for it.
            EXPECT_TRUE(wait_until([&] { return ctx()->probationers == 1; }));
            EXPECT_TRUE(wait_for_turns(server_.get(), 3));
            EXPECT_EQ(turns(), turns_before);
            EXPECT_EQ(ended(), 0);
            // A client of the crowd leaves: the one in line takes its place and is served.
            begun.front().reset();
            begun.erase(begun.begin());
            visitor.join();
            EXPECT_EQ(body, "anonymous");
            EXPECT_EQ(turns(), turns_before + 1);
            begin_one();
            ASSERT_TRUE(wait_for_connections(ctx(), kCap));
            EXPECT_EQ(ctx()->probationers, 0u);
        }
        // The owner's resumed hello sent again from another network, and its ticket replayed
        // without the secret: no place, no signature, nothing ended, and no place in line kept.
        {
            const std::string hello = resumed_hello_bytes(version, s.proven);
            ASSERT_FALSE(hello.empty());
            const uint64_t turns_before = turns();
            for (int i = 0; i < 3; ++i) {
                RawClient replay(port(), network());
                ASSERT_TRUE(replay.try_send(hello));
                // The server answers the hello at most, and then ends it.
                replay.read_all();
                EXPECT_TRUE(replay.closed()) << i;
            }
            TlsBrowser b(version);
            s.offer_to(b, REPLAYED);
            EXPECT_EQ(b.visit(port(), "/rank", network()).body, "handshake failed");
            EXPECT_TRUE(wait_until([&] { return ctx()->probationers == 0; }));
            EXPECT_EQ(turns(), turns_before);
            EXPECT_EQ(ended(), 0);
            EXPECT_EQ(ctx()->total_connections, kCap);
        }
        // The owner's resumed session, from a network of its own or one of the crowd's: the
        // handshake begun longest ago gives way, and no signature is made for it.
        {
            TlsBrowser b(version);
            b.offer(s.proven);
            const uint64_t turns_before = turns();
            const TlsBrowser::Visit v = b.visit(port(), "/rank", network());
            EXPECT_EQ(v.body, "owner");
            EXPECT_TRUE(v.resumed);
            EXPECT_EQ(turns(), turns_before);
            EXPECT_TRUE(begun.front()->closed_by_server());
            EXPECT_EQ(ended(), 1);
        }
        begun.clear();
        ASSERT_TRUE(wait_for_connections(ctx(), 0));
    }
}

namespace {

// A TLS server turned by the test itself, so that what waits in the listen backlog is taken in by
// one pass, as a server that runs late takes it.
class HandTurnedServer {
public:
    explicit HandTurnedServer(std::string certificate) {
        std::string name = "shttpd-test", ports = "-ports", port = "0s", cert = "-ssl_cert";
        char* argv[] = {name.data(), ports.data(), port.data(), cert.data(), certificate.data(), nullptr};
        ctx_ = shttpd_start(5, argv);
        sockaddr_in6 sa{};
        socklen_t len = sizeof sa;
        ::getsockname(ctx_->listeners.front().sock, reinterpret_cast<sockaddr*>(&sa), &len);
        port_ = ntohs(sa.sin6_port);
    }
    ~HandTurnedServer() { shttpd_stop(ctx_); }
    HandTurnedServer(const HandTurnedServer&) = delete;
    HandTurnedServer& operator=(const HandTurnedServer&) = delete;
    shttpd_ctx* ctx() { return ctx_; }
    int port() const { return port_; }
    // Serves pass after pass until the condition holds; false when the bound runs out first.
    template <class Pred>
    bool serve_until(Pred pred) {
        return wait_until([&] {
            shttpd_serve(ctx_, 5);
            return pred();
        });
    }

private:
    shttpd_ctx* ctx_ = nullptr;
    int port_ = 0;
};

}  // namespace

// At the cap, held handshakes past the time after which they turn over to the line, and a
// connection that has sent nothing: a newcomer whose hello is in takes the silent one's place,
// also when both were taken in by the same pass (the silent one not yet looked at, and come within
// the same tick of the clock). A held handshake gives way only when no such one is there.
TEST(ShttpdHeldHandshakesAtTheCap, OneThatSentNothingGivesWayBeforeAHeldHandshakeTakenInWithTheNewcomer) {
    ::signal(SIGPIPE, SIG_IGN);
    TempDir dir;
    HandTurnedServer server(make_certificate(dir));
    constexpr size_t kCap = 3;
    httpd::limits& l = server.ctx()->limits;
    l.max_connections = kCap;
    l.handshake_timeout_ms = l.head_timeout_ms = l.held_hello_timeout_ms = l.idle_timeout_ms = 600000;
    l.held_hello_yield_ms = 0;
    std::vector<std::unique_ptr<RawClient>> held;
    for (size_t i = 0; i + 1 < kCap; ++i) {
        held.push_back(std::make_unique<RawClient>(server.port(), "127.0." + std::to_string(i + 1) + ".9"));
        ASSERT_TRUE(held.back()->try_send(client_hello_bytes()));
        // Signed and answered: held, waiting for the client's reply.
        const int fd = held.back()->fd();
        ASSERT_TRUE(server.serve_until([fd] { return RawClient::wait_readable(fd, 0); }));
    }
    // Past their time: each would give its place to the line's first.
    const int64_t answered_ms = httpd::monotonic_ms();
    ASSERT_TRUE(wait_until([answered_ms] { return httpd::monotonic_ms() > answered_ms; }));
    // Both wait in the backlog together, the silent one first: the kernel holds it back until it
    // speaks or its time is up, and then has it ready to be taken.
    RawClient silent(server.port(), "127.0.5.9");
    const int listener = server.ctx()->listeners.front().sock;
    ASSERT_TRUE(wait_until([listener] { return RawClient::wait_readable(listener, 0); }));
    RawClient newcomer(server.port(), "127.0.6.9");
    ASSERT_TRUE(newcomer.try_send(client_hello_bytes()));
    const auto held_ended = [&] { return std::ranges::count_if(held, [](const auto& k) { return k->closed(); }); };
    ASSERT_TRUE(server.serve_until([&] { return silent.closed() || held_ended() > 0; }));
    EXPECT_TRUE(silent.closed());
    EXPECT_EQ(held_ended(), 0);
    // The newcomer has its place, and its answer.
    EXPECT_TRUE(server.serve_until([&] { return RawClient::wait_readable(newcomer.fd(), 0); }));
    EXPECT_FALSE(newcomer.closed());
    EXPECT_EQ(held_ended(), 0);
    EXPECT_EQ(server.ctx()->total_connections, kCap);
    EXPECT_EQ(server.ctx()->probationers, 0u);
    // With none silent, the handshake held longest turns over to the next newcomer.
    RawClient next(server.port(), "127.0.7.9");
    ASSERT_TRUE(next.try_send(client_hello_bytes()));
    EXPECT_TRUE(server.serve_until([&] { return RawClient::wait_readable(next.fd(), 0); }));
    EXPECT_TRUE(held.front()->closed());
    EXPECT_EQ(held_ended(), 1);
    EXPECT_FALSE(newcomer.closed());
}

// The server's context: its options and limits, listeners, workers, the owner's proofs, and
// the helpers of start-up, clock and logs. Internal to the server and its tests.
#pragma once

#include <netinet/in.h>
#include <openssl/ssl.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <list>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "webui/httpd/arbiter.h"
#include "webui/httpd/io.h"
#include "webui/httpd/shttpd.h"

namespace httpd {

// Option slots; 23 and 24 belong to no option.
enum Slot {
    OPT_ROOT = 0,
    OPT_INDEX_FILES = 1,
    OPT_PORTS = 2,
    OPT_DIR_LIST = 3,
    OPT_CGI_EXT = 4,
    OPT_CGI_INTERP = 5,
    OPT_CGI_ENV = 6,
    OPT_SSI_EXT = 7,
    OPT_AUTH_REALM = 8,
    OPT_AUTH_GPASS = 9,
    OPT_AUTH_PUT = 10,
    OPT_ACCESS_LOG = 11,
    OPT_ERROR_LOG = 12,
    OPT_MIME_TYPES = 13,
    OPT_SSL_CERT = 14,
    OPT_SSL_PROTOCOLS = 15,
    OPT_SSL_CIPHERS = 16,
    OPT_ALIASES = 17,
    OPT_ACL = 18,
    OPT_INETD = 19,
    OPT_UID = 20,
    OPT_CFG_URI = 21,
    OPT_PROTECT = 22,
    OPT_THREADS = 25,
    NUM_OPTION_SLOTS = 26
};

// A setter gives the empty text on success, else what went wrong: fatal at start-up, an error
// reply when the configuration page changes the option.
using option_setter = std::string (*)(shttpd_ctx*, const char* value);

struct option_entry {
    int slot;
    const char* name;
    const char* description;
    const char* default_value;
    option_setter setter;
};

extern const option_entry option_table[24];
const option_entry* find_option(std::string_view name);

// Limits that keep one client from holding the server; tests lower them.
struct limits {
    size_t max_request_head = 64 * 1024;      // beyond: 431
    size_t max_header_lines = 100;            // beyond: 431 too (each line costs every reader of the head)
    uint64_t max_request_body = 64ULL << 20;  // beyond: 413 (a page takes only what it registered)
    size_t max_connections = 4096;            // beyond: one gives way by the arbiter's policy (arbiter.h)
    size_t fd_reserve = 128;                  // descriptors kept free of connections (files, CGI, logs)
    // From a request's first byte to the end of its head. At the cap an unfinished head gives its
    // place to a newcomer anyway; below it, a head ended sooner only comes back, over TLS with
    // another handshake and its signature.
    int64_t head_timeout_ms = 30000;
    int64_t idle_timeout_ms = 30000;  // between requests, and without progress within one
    // At the cap an anonymous kept-alive connection gives its place only once it has been idle
    // this long: a browser that asks again sooner (a page's requests, a poll every second) keeps
    // its connection, and newcomers wait in line or in the backlog instead of ending it under its
    // next request; a crowd that holds the places idle still turns over well before its limit.
    int64_t kept_alive_yield_ms = 5000;
    // From the connection to its whole ClientHello.
    int64_t handshake_timeout_ms = 5000;
    // A connection whose whole ClientHello came, from its start to the rest of its handshake: past
    // the keep-alive limit, as long as a server waits for a head; ended sooner, it would come again
    // and cost another signature. What it has begun keeps its place till then.
    int64_t held_hello_timeout_ms = 60000;
    // While others wait in line, an anonymous handshake held this long since its hello (a real
    // client answers the server's flight within a round trip) gives its place to the line's first
    // newcomer, at most this many a second (each costs the newcomer's signature), and of those a
    // share only to newcomers of networks whose handshakes turned over of late.
    int64_t held_hello_yield_ms = 3000;
    int turnovers_per_second = 100;
    // At the cap newcomers wait in line in the order they came, as in a listen backlog: this many
    // are taken from the backlog beyond the cap (a TLS one has its ClientHello read, so that the
    // owner's resumed session among them is found; a plain one's whole head is looked at for the
    // owner's session cookie, and left in its socket); the rest stay in the backlog, the listeners not
    // polled, until there is room. One in line whose hello, plain head (or, resuming, whose Finished)
    // stops coming for probation_gap_ms loses its place, and so does one not whole after probation_ms
    // (a resumed one whose flight went out, once probation_ms are over).
    size_t probation_places = 512;
    int64_t probation_ms = 2000;
    int64_t probation_gap_ms = 500;
    // A request body must bring at least this many bytes (or the rest of it) in every window;
    // a body that drips slower ends with 408 instead of holding its slot.
    uint64_t body_min_bytes = 4096;
    int64_t body_window_ms = 10000;
    // Likewise a reply must be taken by the client: a reader slower than this ends.
    uint64_t reply_min_bytes = 4096;
    int64_t reply_window_ms = 10000;
    // Request memory (bodies, and heads and their copies beyond a first buffer) held by all connections
    // together; beyond, a request gives way by the arbiter's policy, and a head not yet whole that
    // proved nothing waits for room.
    size_t max_held_bodies = 32 << 20;
    int nonce_lifetime = 300;  // seconds a Digest nonce stays good
};

struct page_entry {
    std::string uri;
    shttpd_callback_t callback;
    void* user_data;
    bool config_page;
    size_t max_body;  // 0: the page is only read
};

struct error_page {
    int status;
    shttpd_callback_t callback;
    void* user_data;
};

struct ssi_function {
    std::string name;
    shttpd_callback_t callback;
    void* user_data;
};

struct acl_rule {
    uint32_t subnet;  // host bits cleared
    uint32_t mask;
    char flag;
};

struct listener {
    int sock;
    bool ssl;
    int port;            // as bound (a requested port 0 gets one from the system)
    bool fresh = false;  // opened by the set_ports call under way
};

struct connection;

struct worker {
    shttpd_ctx* ctx = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<int> num_conns{0};
    int ctl[2] = {-1, -1};  // first read by the worker, second written by others
    int epfd = -1;          // the worker's connections and its control descriptor
    std::list<connection*> connections;
    // Every connection is in one of these, each ordered by when its time limit runs out: a TLS
    // handshake under way, no request yet, a request head under way, a request being answered.
    std::list<connection*> handshakes, idle, heads, busy;
    std::vector<connection*> pending;  // can go on without waiting: run on the next pass
    std::vector<connection*> fresh;    // taken in, not yet polled by a whole pass (claim::fresh)
    // Newcomers beyond the cap, in the order they came (connection::probation); those of networks
    // whose handshakes ended begun of late wait behind the rest (connection::behind).
    std::list<connection*> line;
    std::list<connection*> line_behind;
    // Heads of connections that proved nothing, waiting unread for room in the request memory's
    // budget, first come first.
    std::list<connection*> memory_waiters;
    connection* graveyard = nullptr;  // ended during a pass (linked by next_dead); freed at its end
    std::vector<connection*> run;     // this pass's connections
    int64_t now_ms = 0;               // monotonic clock of the pass
    uint64_t pass_mark = 0;
    std::atomic<uint64_t> visits{0};  // connections run, for tests and benchmarks
    bool in_pass = false;
    // Who gives way, and whose handshake runs next (the TLS handshakes whose ClientHello is in
    // wait there for their turn of the costly step).
    arbiter arb;
    // A page's room, kept from one page's reply to the next: taking and giving back a mapping of
    // its size for every reply costs more than the reply.
    io_buffer spare_page;
    bool threaded = false;     // runs in a thread of its own, not in the caller's loop
    bool self_delete = false;  // a stopped thread frees its worker itself
    std::thread thread;
    // What a wake-up names: the connections by an id that no later connection takes.
    uint64_t next_id = 0;
    std::unordered_map<uint64_t, connection*> by_id;
};

// The owner's proofs, each bound to the TLS session lineage of the connection that brought it (the
// lineage rides in the session tickets the server issues, which only it can open), so that the
// browser's resumed sessions bring the proof to their handshakes. A proof counts only while its
// check holds (the web session it rests on lives); the latest bound are kept. Over plain HTTP the
// proof rides in a cookie, which the web session finds in the head's Cookie header.
struct proof_table {
    struct bound {
        uint64_t lineage;
        std::string proof;
    };
    std::mutex lock;
    std::vector<bound> entries;  // the latest bound last
    shttpd_proof_check_t check = nullptr;
    void* check_data = nullptr;
    shttpd_proofs_in_cookies_t in_cookies = nullptr;
    std::atomic<uint64_t> lineages{0};
};

// Nonce counts seen per server nonce, so that a Digest response cannot be replayed.
struct nonce_table {
    std::mutex lock;
    std::map<std::string, unsigned long> last_count;
};

}  // namespace httpd

struct shttpd_ctx {
    SSL_CTX* ssl_ctx = nullptr;
    bool hsts = false;  // replies under TLS ask the browser to keep to it (a certificate it can trust)
    std::vector<httpd::page_entry> pages;
    std::vector<httpd::error_page> error_pages;
    std::vector<httpd::acl_rule> acl;
    std::vector<httpd::ssi_function> ssi_functions;
    std::vector<httpd::listener> listeners;
    std::vector<httpd::worker*> workers;
    FILE* access_log = nullptr;
    FILE* error_log = nullptr;
    std::optional<std::string> options[httpd::NUM_OPTION_SLOTS];
    httpd::limits limits;
    int epfd = -1;                    // listeners and the in-loop workers' descriptors
    size_t fd_limit = 0;              // descriptors this process may hold
    int64_t accept_paused_until = 0;  // after running out of descriptors, accepting waits
    int accept_backoff_ms = 0;
    bool listeners_watched = true;
    bool held_at_cap = false;       // the listeners are not polled: places and line are full
    unsigned char secret[32] = {};  // keys the Digest nonces and the configuration form token
    httpd::nonce_table nonces;
    httpd::proof_table proofs;
    std::atomic<size_t> total_connections{0};
    std::atomic<size_t> handshakes{0};         // TLS handshakes under way
    std::atomic<size_t> probationers{0};       // of the connections, those beyond the cap (limits::probation_places)
    std::atomic<uint64_t> handshake_turns{0};  // costly handshake steps granted, for tests and benchmarks
    std::atomic<size_t> held_bodies{0};        // request memory (bodies, heads and their copies) charged
    // The most buffer bytes and connections since memory was last given back to the system, and when.
    size_t buffers_peak = 0;
    size_t connections_peak = 0;
    int64_t memory_given_back_ms = 0;
    int64_t kept_beyond_use_ms = 0;  // since when more mappings are kept for buffers than buffers use
};

namespace httpd {

struct connection;

// For tests: the allocations of the server's own records (admission, a connection joining its
// worker, the lists of a pass) that succeed before one fails (see allocation_fails).
inline std::atomic<int> records_before_failure{-1};
// Where a record is about to take memory: throws std::bad_alloc when a test asks for that.
inline void record_allocation() {
    if (allocation_fails(records_before_failure)) throw std::bad_alloc();
}

// Milliseconds of a monotonic clock, for the time limits of connections.
int64_t monotonic_ms();
int64_t monotonic_us();

// Server clock: whole seconds, refreshed by every serve pass; the source can be replaced in tests.
extern std::atomic<time_t (*)()> time_source;
extern std::atomic<time_t> current_time;
void refresh_clock();

// Reporting: level 1 ends the process with status 1, level 2 is a warning.
void log_error(int level, connection* conn, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

bool option_is_true(const std::optional<std::string>& value);
// Entries of a list option: runs of characters other than space and comma.
std::vector<std::string_view> list_entries(std::string_view value);
const char* opt(shttpd_ctx* ctx, int slot);

// Start-up pieces, exposed for the tests.
std::string read_options(shttpd_ctx* ctx, int argc, char* argv[]);  // usage text on a bad shape
std::string store_option(shttpd_ctx* ctx, const char* name, const char* value);
std::string set_option(shttpd_ctx* ctx, const char* name, const char* value);
std::string set_ports(shttpd_ctx* ctx, const char* value);
std::string set_acl(shttpd_ctx* ctx, const char* value);
std::string set_threads(shttpd_ctx* ctx, const char* value);
std::string set_config_uri(shttpd_ctx* ctx, const char* value);
std::string build_ssl_context(shttpd_ctx* ctx);
std::string usage_text(const char* program);
bool acl_allows(const shttpd_ctx* ctx, uint32_t address);
int make_socket_pair(int sp[2]);

}  // namespace httpd

// A connection and its two streams, and what the parts of the server do with one: its turn and
// end, request memory, heads, replies, time limits, admission and places, TLS, proofs, serving.
#pragma once

#include <dirent.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "webui/httpd/html_escape.h"
#include "webui/httpd/server_context.h"
#include "webui/httpd/text.h"

namespace httpd {

struct stream;

struct channel_class {
    const char* name;
    long (*read)(stream*, void* buf, size_t len);
    long (*write)(stream*, const void* buf, size_t len);
    void (*close)(stream*);
};

enum StreamFlags : unsigned {
    FLAG_HEADERS_PARSED = 1,
    FLAG_SSL_ACCEPTED = 2,
    FLAG_R = 4,
    FLAG_W = 8,
    FLAG_CLOSED = 16,
    FLAG_DONT_CLOSE = 32,
    FLAG_ALWAYS_READY = 64,
    FLAG_SUSPEND = 128,
    FLAG_WAIT_INPUT = 256,  // a page waits for request-body bytes: call it only when they arrive
};

struct ssi_state;

struct stream {
    connection* conn = nullptr;
    struct {
        int fd = -1;
        int sock = -1;
        SSL* ssl = nullptr;
        DIR* dirp = nullptr;
        std::string path;
        std::string pending;  // a listing row that did not fit yet
        shttpd_callback_t callback = nullptr;
        void* user_data = nullptr;
    } chan;
    io_buffer io;
    const channel_class* cls = nullptr;
    size_t headers_len = 0;
    uint64_t content_len = 0;
    unsigned flags = 0;
};

// Reads a head as its bytes come, each byte once, with what header_block_length gives for all of
// them: a head's bytes may come in any number of reads.
class head_reader {
public:
    // The head at the start of data: only the bytes past those read before are looked at.
    long read(const char* data, size_t len) { return len > scanned_ ? more(data + scanned_, len - scanned_) : result_; }
    // The bytes that follow those read before.
    long more(const char* data, size_t len);
    // Its header lines so far: its line feeds but the request line's (and, once whole, the empty
    // line's).
    size_t header_lines() const {
        const size_t others = result_ > 0 ? 2 : 1;
        return feeds_ > others ? feeds_ - others : 0;
    }

private:
    size_t scanned_ = 0;
    size_t feeds_ = 0;
    unsigned char after_feed_ = 0;  // 1 right after a line feed, 2 after a line feed and a CR
    long result_ = 0;
};

enum Method { METHOD_GET = 0, METHOD_POST, METHOD_PUT, METHOD_DELETE, METHOD_HEAD };
inline constexpr const char* kMethods[] = {"GET", "POST", "PUT", "DELETE", "HEAD"};

// What one request sets on its connection; a kept-alive connection starts its next request with
// a fresh one, whole.
struct request_state {
    int status = 0;
    int method = METHOD_GET;
    std::string uri;  // decoded, normalised path once dispatched
    std::string raw_target;
    unsigned long major = 0, minor = 0;
    std::string request;  // request head; spans of the parsed headers point into it
    size_t headers_offset = 0;
    bool has_query = false;
    std::string query;
    bool has_path_info = false;
    std::string path_info;
    std::string mime_type;
    request_headers ch;
    std::string user;  // set once Digest authorisation succeeded
    bool authorized = false;
    bool stale_nonce = false;
    bool length_known = false;  // the reply states its length: the connection may be kept alive
    bool head_only = false;     // HEAD: the reply's body is dropped
    int head_end_match = 0;     // progress through "\r\n\r\n" of a page reply to HEAD
    bool head_end_seen = false;
    bool head_scanned = false;  // the buffered bytes hold no complete head: wait for more
    head_reader head_read;      // of the request head's bytes in the remote buffer
    std::string interim;        // an interim reply (100 Continue) not yet sent
    // The rest of a page's reply, sent from where it is (shttpd_out_constant) once the local
    // buffer has gone out.
    const char* constant = nullptr;
    size_t constant_left = 0;
    size_t head_charge = 0;        // budget bytes the head's copy is charged
    bool head_over_limit = false;  // the bytes waiting show the head beyond its limit: refused unread
};

struct connection : request_state {
    worker* owner = nullptr;
    shttpd_ctx* ctx = nullptr;
    sockaddr_storage sa{};
    socklen_t salen = 0;
    time_t birth = 0;
    int loc_port = 0;
    stream loc, rem;
    ssi_state* ssi = nullptr;
    bool must_close = false;
    bool timed_out = false;
    uint64_t discard = 0;   // request-body bytes of an earlier request still to drop
    std::string pipelined;  // bytes of the next request read together with a body
    std::string remote_addr;
    bool tls = false;         // came through a TLS listener
    uint64_t body_mark = 0;   // body bytes received when the body's time limit was last renewed
    std::string address_key;  // the client's address (IPv6: its /64) and network, for the arbiter
    std::string network_key;
    bool handshaking = false;  // a TLS handshake under way, counted in the context
    // Its whole ClientHello is in: what it has begun keeps its place (claim::BEGUN).
    bool hello_in = false;
    // Its handshake needs a signature: it waits in the arbiter's turns until the costly step is granted.
    turn_ticket turn;
    bool hello_granted = false;
    // The server's flight went out (signed, or resuming a session): the handshake waits for the
    // client's answer.
    bool flight_sent = false;
    // Taken beyond the cap, holding no place, in its worker's line (limits::probation_places): a
    // resumed session of the owner's takes one once finished, anything else waits for one.
    bool probation = false;
    bool waiting_place = false;  // in line with its whole ClientHello (or plain), for a place
    bool behind = false;         // in line behind the rest (arbiter::abandoned_lately)
    // Plain, in line: its head was looked at for the owner's session cookie (whole, or too long),
    // and the bytes of it seen so far.
    bool line_head_looked_at = false;
    size_t line_head_seen = 0;
    std::list<connection*>::iterator line_pos;
    bool resumption_checked = false;
    // The TLS session lineage its tickets carry, which its proofs are bound to; 0 while it has none.
    uint64_t lineage = 0;
    // Came from an address the owner proved from: read first in a pass until it shows something.
    bool heard_first = false;
    // SSL wants more from the socket: the bytes it holds are no work until the socket reports more.
    bool tls_starved = false;
    size_t body_charge = 0;  // held_bodies bytes of this connection
    // Its head waits for this much room in the budget (in its worker's memory_waiters).
    bool memory_wait = false;
    size_t memory_need = 0;
    std::list<connection*>::iterator memory_pos;
    // The arbiter's view: its place, whether a protocol milestone came and when the last did, the
    // requests it has brought, and whether this request's body has made its minimum in a window.
    claim place;
    bool shown = false;
    int64_t milestone_ms = 0;
    unsigned long requests = 0;
    bool body_renewed = false;
    bool reply_renewed = false;  // the client has taken its minimum since the reply began to wait
    // Scheduling by the worker: its lists, time limit, watched descriptors and this pass's events.
    enum Phase : unsigned char { PHASE_NONE, PHASE_HANDSHAKE, PHASE_IDLE, PHASE_HEAD, PHASE_BUSY } phase = PHASE_NONE;
    std::list<connection*>::iterator conn_pos, phase_pos;
    int64_t deadline_ms = INT64_MAX;  // deadline_of, as the lists are ordered by it
    // What the time limits run from: the start of the phase, the last progress of the request,
    // the start of the body's and of the reply's current window and the bytes they had then.
    int64_t born_ms = 0;
    int64_t heard_ms = 0;  // the client's last bytes read (in line, seen), or its arrival
    int64_t phase_ms = 0;
    int64_t progress_ms = 0;
    int64_t body_ms = 0;
    int64_t reply_ms = 0;
    uint64_t sent = 0;         // reply bytes the client has taken
    uint64_t sent_in_all = 0;  // the same over the connection's life
    uint64_t reply_mark = 0;
    bool reply_waiting = false;  // reply bytes wait for the client
    struct watch {
        connection* conn = nullptr;
        bool local = false;
        int fd = -1;
        uint32_t events = 0;
    } rem_watch, loc_watch;
    uint32_t revents = 0;  // READY_* of this pass
    uint64_t mark = 0;
    uint64_t fresh_mark = 0;  // the worker's pass mark when it was taken in
    bool dead = false;
    connection* next_dead = nullptr;  // in the worker's graveyard: ending a connection allocates nothing
    uint64_t id = 0;                  // within its worker; see worker::by_id
    // A suspended page's pending work, freed with free_pending when the request ends; the moment its
    // wait runs out, and whether the page has been told so.
    void* pending = nullptr;
    void (*free_pending)(void*) = nullptr;
    int64_t pending_deadline_ms = INT64_MAX;
    bool pending_wait_over = false;
};

enum : uint32_t { READY_REMOTE = 1, READY_LOCAL = 2, READY_HANGUP = 4 };

inline connection* connection_of(const claim* c) { return static_cast<connection*>(const_cast<void*>(c->who)); }

// A protocol milestone of the connection: what counts as progress for the arbiter.
inline void milestone(connection* c) {
    c->shown = true;
    c->milestone_ms = c->owner->now_ms;
}

// Connections (connection.cpp): a connection's turn, its end and its keep-alive.
void process_connection(connection* c, bool remote_ready, bool local_ready);
void connection_destructor(connection* c);
void free_connection(connection* c);
// Memory ran out while the connection was served: it ends, the server goes on.
void end_out_of_memory(connection* c) noexcept;
// Ends the connection, as one that ran out of memory when its end needs memory it cannot have.
void end_connection(connection* c) noexcept;
void stream_close(stream* s);
const std::string& client_address(connection* c);
std::string remote_address_text(const sockaddr_storage& sa);
bool connection_has_pending_work(const connection* c);
// Reply bytes produced and not yet taken by the client.
size_t unsent_reply(const connection* c);
// Earlier replies wait unsent in the system beyond the low-water mark: a pipelined request behind
// them waits too, until the client takes them (the socket reports writable below the mark).
bool replies_backed_up(const connection* c);
constexpr size_t kUnsentLowWater = 128 * 1024;
// The request's body is still coming in (or the rest of one that is being dropped).
bool receiving_body(const connection* c);
connection::Phase connection_phase(const connection* c);
bool remote_wants_read(const connection* c);
// The header lines of the parsed request, for for_each_header.
inline std::string_view request_header_lines(const connection* c) {
    return std::string_view(c->request).substr(std::min(c->headers_offset, c->request.size()));
}

// Request memory (request_memory.cpp).
// A page gets the whole request body at once: a form body must fit.
constexpr size_t kBodyBuffer = 1024 * 1024;
// What the client's bytes may fill: a body a page's buffer, a head (and the pipelined requests
// after it) the head limit.
size_t remote_capacity(const connection* c);
// Room for reading from the client, growing the buffer while the head needs it; false when there
// is none now (the head waits for memory, is beyond its limit, or gave way and ended).
bool ensure_remote_space(connection* c);
// A connection kept for its next request keeps only the room that request's bytes take.
bool fit_kept_buffer(connection* c);
bool ensure_local_space(connection* c, size_t size);
bool take_page_room(connection* c);
void give_back_page_room(connection* c);
void release_local(connection* c);
void release_body_charge(connection* c);
// The head moves from the buffer to its copy, charged once; false when the request gave way.
bool settle_head_charge(connection* c);
// Once its reply is made, a large head keeps only what the access log and the keep-alive need.
void keep_head_summary(connection* c);
// The request whose memory is taken back when `asking` needs more beyond the budget: `asking`
// itself when no other may give it up.
connection* memory_victim(connection* asking);
// The waiting heads that the budget has room for now read again, in the order they came.
void wake_memory_waiters(worker* w);

// Request heads (request_head.cpp).
// The head in the buffer is refused, or parsed and its request started; true when a page has
// just been given the request (it runs at once).
bool read_request_head(connection* c);
// The bytes waiting in a plain socket show the head to be beyond its limit.
bool head_beyond_limit(connection* c);

// Dispatch (dispatch.cpp): a parsed request goes to whatever produces its reply.
void start_request(connection* c);

// Replies and the page interface (reply.cpp).
void send_error_reply(connection* c, int status, const char* reason);
void send_server_error(connection* c, int status, const char* reason, const char* extra_headers);
void setup_embedded_stream(connection* c, shttpd_callback_t cb, void* user_data);
// The pending work of the page goes with its request.
void release_pending(connection* c);
// A suspended page whose wait has run out is called to answer by itself, once.
bool end_pending_wait(connection* c);
// Security headers of a reply: framing, sniffing, HSTS under TLS, and no-store for dynamic ones;
// and "Connection: close" when the connection ends after it.
std::string security_headers(const connection* c, bool dynamic, std::string_view head = {});
// The request ends its connection: HTTP/1.0, or "Connection: close".
bool asked_to_close(const connection* c);

// Time limits (timers.cpp).
// When the connection's time limit runs out, by what it is doing now.
int64_t deadline_of(const connection* c);
// Renews the body's and the reply's windows by the bytes that moved since they began.
void note_progress(connection* c);
// A request begins on the connection: its limits run from now.
void begin_request(connection* c);
// The client is too slow: a request under way gets 408, an idle kept-alive connection just ends.
void handle_timeout(connection* c);
std::list<connection*>* phase_list(worker* w, connection::Phase phase);
// Moves the connection to the list of the phase it is in now and to its place there by its time
// limit, and tells the arbiter what it is doing.
void refile(worker* w, connection* c);
// Milliseconds until the worker has something to do without any event.
int64_t worker_wait_ms(const worker* w, int64_t now);

// Accepting and places (accept.cpp).
// Clients taken from a listener's backlog in one pass at most: a quarter of the backlog.
constexpr size_t kAcceptsPerPass = 256;
// What accept told of a client: its address and the port it came to.
struct peer_info {
    sockaddr_storage sa{};
    socklen_t len = 0;
    int local_port = 0;
};
void accept_clients(shttpd_ctx* ctx, listener& l);
// A client's socket joins the worker; without `accepted` (inetd) it is asked for what accept tells.
void add_socket(worker* w, int sock, bool is_ssl, bool make_room_first = false, const peer_info* accepted = nullptr);
// The TCP options of a client socket (set on the listener, whose accepted sockets inherit them).
bool set_client_options(int sock);
void set_listeners_watched(shttpd_ctx* ctx, bool on);
// Connections the server takes at most: the configured cap, kept below the descriptor limit.
size_t connection_cap(const shttpd_ctx* ctx);
// Gives back what admission counted for a connection: its TLS handshake, and its place.
void uncount(shttpd_ctx* ctx, bool handshake, bool place);
// The connection as the arbiter sees it now.
void sync_claim(worker* w, connection* c);
// A connection beyond the cap takes a place (as the owner's, or by the rule for newcomers); false
// when none gives way.
bool settle_probation(connection* c, bool owner);
// Newcomers beyond the cap the line takes at most.
size_t line_capacity(const shttpd_ctx* ctx);
// A place is free, or the line has room: the listeners may be polled.
bool accepting_at_cap(const shttpd_ctx* ctx);
// Places free (or given up by still connections) go to those in line, first come first.
void admit_line(worker* w);
void leave_line(connection* c);
// Whether any newcomer waits in the worker's line.
bool line_waiting(const worker* w);
// A plain connection in line brought bytes: once its head is whole, a standing proof in its cookie
// takes it a place as the owner's and it is served in this turn. Anything else waits on in line.
void look_at_line_head(worker* w, connection* c);
// A plain head in line longer than what look_at_line_head looks at, whose bytes have stopped: it
// keeps its place as a whole one when it is whole, and else loses it at its limit.
void settle_long_line_head(worker* w, connection* c);
// The key a client address is counted by: the IPv4 address, or the /64 of an IPv6 one.
std::string address_key_of(const sockaddr_storage& sa);

// The channels to a client (client_channels.cpp).
// Decrypted bytes wait inside TLS, which the socket no longer reports.
bool ssl_pending(const connection* c);
// The client hello callback of the TLS listener: a whole ClientHello is a milestone, and what the
// client has begun keeps its place.
int client_hello_arrived(SSL* ssl, int* alert, void* arg);
// The certificate callback: reached only by a handshake that is not resumed, whose costly step
// waits for its turn (and which, beyond the cap, takes a place first or is refused).
int certificate_wanted(SSL* ssl, void* arg);
// The ticket callbacks: every session ticket carries its connection's lineage; beyond the cap a
// ticket is taken only when it may bring the owner's proof.
int ticket_made(SSL* ssl, void* arg);
SSL_TICKET_RETURN ticket_opened(SSL* ssl, SSL_SESSION* session, const unsigned char* key_name, size_t key_name_len,
                                SSL_TICKET_STATUS status, void* arg);

// The owner's proofs (proofs.cpp).
// The connection proved its client the owner: it and its address rank above every anonymous one.
// With `proof` (what it rests on, see proof_table), so does the browser's next handshake that
// resumes this connection's TLS session, while the proof stands.
void owner_proven(connection* c, std::string_view proof = {});
// The connection's TLS session lineage: the one it resumed, else one of its own.
uint64_t lineage_of(connection* c);
// The lineage a session carries; 0 when none.
uint64_t lineage_in(SSL_SESSION* session);
// The proof bound to a lineage, when there is one and its check holds now.
std::optional<std::string> standing_proof(shttpd_ctx* ctx, uint64_t lineage);
void bind_proof(shttpd_ctx* ctx, uint64_t lineage, std::string_view proof);
// The standing proof that the proof cookie of a head's lines names, when one does.
std::optional<std::string> proof_in_cookies(shttpd_ctx* ctx, std::string_view cookie_header);

// Dispatch to the file system and CGI.
void handle_file_request(connection* c, std::string path, const std::string& base);
// The real path of path (of its parent when it does not exist yet) lies inside the real base.
bool resolved_inside(const std::string& base, const std::string& path, bool parent = false);
int prepare_cgi_environment(connection* c, const std::string& path);
// The local stream reads a CGI program's output from sock.
void start_cgi_stream(connection* c, int sock, pid_t pid);

// The serve pass and workers (serve.cpp, workers in shttpd.cpp).
void worker_pass(worker* w, int milliseconds);
worker* add_worker(shttpd_ctx* ctx, bool threaded);
// Before a worker leaves the context.
void remove_worker(worker* w);
// A new connection joins its worker (idle, watched); an ended one leaves it.
void attach_connection(worker* w, connection* c);
void retire_connection(connection* c);
// One connection's turn in a pass, with the events it had.
void run_connection(worker* w, connection* c);
// What ended during a pass is freed at its end.
void flush_graveyard(worker* w);
// The descriptors' events as the connection now needs them.
void sync_watches(worker* w, connection* c);
// Before a watched descriptor of the stream is closed.
void unwatch_stream(stream* s);
void watch_listener(shttpd_ctx* ctx, int sock);
void unwatch_listener(shttpd_ctx* ctx, int sock);
// Once a crowd has gone, the mappings kept for buffers and what the allocator keeps of its memory
// go back to the system (at most once a second, when buffers or connections have fallen well below
// their peak since the last time, or more is kept than buffers use).
void give_back_memory(shttpd_ctx* ctx);

extern const channel_class io_socket, io_ssl, io_file, io_dir, io_cgi, io_ssi, io_embedded;

}  // namespace httpd

// The web interface's embedded HTTP(S) server: a context built from an option list, one serve
// loop, and pages registered on exact paths that write their whole reply themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct shttpd_ctx;

// What a page callback gets on every call (see the flags below).
struct shttpd_request {
    void* conn;       // the connection, opaque
    void* user_data;  // as registered
    const char* in;   // request-body bytes received and not yet consumed
    int in_len;       //
    int in_consumed;  // set by the page: how many of them it used
    char* out;        // where the reply goes
    int out_len;      // free space there
    int out_written;  // set by the page: how many bytes it wrote
    unsigned flags;   // SHTTPD_* below
};

enum : unsigned {
    SHTTPD_END_OF_OUTPUT = 1,     // set by the page when its reply is complete
    SHTTPD_CONNECTION_ERROR = 2,  // the connection is closing; the last call
    SHTTPD_MORE_POST_DATA = 4,    // more of the request body is still to come
    SHTTPD_POST_BUFFER_FULL = 8,  // the input buffer is full
    SHTTPD_SSI_EVAL_TRUE = 16,    // set by an SSI function used in #if/#elif: the condition holds
    SHTTPD_SUSPEND = 32,          // set by the page: not called again, nor its output sent, until woken
    SHTTPD_WAIT_OVER = 64,        // the wait of the request's pending work has run out: answer now
};

using shttpd_callback_t = void (*)(shttpd_request*);

shttpd_ctx* shttpd_start(int argc, char* argv[]);
void shttpd_serve(shttpd_ctx* ctx, int milliseconds);
void shttpd_stop(shttpd_ctx* ctx);
const char* shttpd_version_text();
// The port the first listener is bound to (one the system chose for a requested 0); 0 with none.
int shttpd_listening_port(const shttpd_ctx* ctx);

// The request body a page takes by default: a login or another small form.
constexpr size_t SHTTPD_FORM_BODY = 64 * 1024;
// A page takes request bodies up to max_body bytes (at most 1 MiB; 413 beyond); one registered
// with 0 is only read: GET and HEAD, and POST is refused with 405.
void shttpd_add_page(shttpd_ctx* ctx, const char* uri, shttpd_callback_t callback, void* user_data,
                     size_t max_body = SHTTPD_FORM_BODY);
void shttpd_set_error_page(shttpd_ctx* ctx, int status, shttpd_callback_t callback, void* user_data);
void shttpd_add_ssi_function(shttpd_ctx* ctx, const char* name, shttpd_callback_t callback, void* user_data);

const char* shttpd_env(shttpd_request* request, const char* name);
const char* shttpd_header(shttpd_request* request, const char* name);
int shttpd_get_var(const char* name, const char* data, size_t data_len, char* dst, size_t dst_len);
int shttpd_out_printf(shttpd_request* request, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The reply goes on, after what the page has written, with these bytes, sent from where they are
// and never copied: they must stay as they are for the life of the server (built-in resources).
// A reply to HEAD leaves them out.
void shttpd_out_constant(shttpd_request* request, const void* data, size_t length);
void shttpd_http_version(shttpd_request* request, unsigned long* major, unsigned long* minor);

// The request proved its client the server's owner (a live session, the one-time secret, a login):
// its connection, and only it, goes last where places or request memory are short. The client's
// address proves nothing (a NAT or a LAN shares it); for an hour its new connections are read first.
// `proof` names what the proof rests on (the web session): over TLS, a later connection of the
// same browser that resumes this one's TLS session ranks as the owner's from its handshake on, as
// long as the check below still finds the proof standing. Without it, or without a check, a
// resumed session proves nothing.
void shttpd_owner_proven(shttpd_request* request, std::string_view proof = {});
// Whether a proof still stands (its web session is logged in and not expired); asked as a resumed
// TLS session arrives, on the serve loop's thread, and must not wait. With `in_cookies`, the proofs
// a Cookie header's value carries, read as the web session reads its cookies: a plain connection
// waiting beyond the cap whose whole head carries a standing one ranks as the owner's, as a resumed
// session does over TLS.
using shttpd_proof_check_t = bool (*)(std::string_view proof, void* data);
using shttpd_proofs_in_cookies_t = std::vector<std::string> (*)(const char* cookie_header);
void shttpd_set_proof_check(shttpd_ctx* ctx, shttpd_proof_check_t check, void* data,
                            shttpd_proofs_in_cookies_t in_cookies = nullptr);

// The pending work of a page that suspends its request while the work is done elsewhere: the page
// registers it with the function that frees it, and the server frees it when the request ends,
// however it ends (answered, timed out, the client gone), or when the page registers another. Its
// wait is bounded: once wait_ms have passed without a wake-up, the page is called once more with
// SHTTPD_WAIT_OVER and answers by itself. While it waits, a client that hangs up ends the request.
using shttpd_free_t = void (*)(void*);
void shttpd_set_pending(shttpd_request* request, void* pending, shttpd_free_t free_pending, int wait_ms);
// The pending work registered with that function; null when there is none or it was registered
// with another (so of another type).
void* shttpd_get_pending(const shttpd_request* request, shttpd_free_t free_pending);
// Frees the pending work now.
void shttpd_drop_pending(shttpd_request* request);

template <class T>
void shttpd_delete_pending(void* pending) {
    delete static_cast<T*>(pending);
}
// The typed form of the three above.
template <class T>
void shttpd_keep_pending(shttpd_request* request, std::unique_ptr<T> pending, int wait_ms) {
    shttpd_set_pending(request, pending.release(), &shttpd_delete_pending<T>, wait_ms);
}
template <class T>
T* shttpd_pending(const shttpd_request* request) {
    return static_cast<T*>(shttpd_get_pending(request, &shttpd_delete_pending<T>));
}

// Wakes a suspended request from any thread: made on the serve loop's thread while the request is
// served, used once its work is done elsewhere. It holds a descriptor of its own to the loop's wake
// channel, so a server stopped meanwhile is no hazard, and names the connection by its id, which
// no later connection takes: one that has ended by then is not touched.
class shttpd_waker {
public:
    explicit shttpd_waker(const shttpd_request* request);
    ~shttpd_waker();
    shttpd_waker(const shttpd_waker&) = delete;
    shttpd_waker& operator=(const shttpd_waker&) = delete;
    void wake() const;

private:
    int fd_ = -1;
    uint64_t id_ = 0;
};

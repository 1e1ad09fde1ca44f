// The libssl calls of the HTTPS server, with the library opened on the first of them: only web
// mode serves TLS, so the other runs need not load and relocate libssl at their start. The calls
// keep libssl's own names and signatures, so the server uses the ordinary header. Without the
// library every call fails as libssl reports failure, and the server's own checks report it.
#include "webui/httpd/SslLibrary.h"

#include <openssl/ssl.h>

namespace {
constinit LazyLibrary ssl("libssl.so.3", "libssl3");
}  // namespace

LazyLibrary& ssl_library() { return ssl; }

extern "C" {

LAZY_FORWARD(ssl, nullptr, const SSL_METHOD*, TLS_server_method, (), ())
LAZY_FORWARD(ssl, nullptr, SSL_CTX*, SSL_CTX_new, (const SSL_METHOD* meth), (meth))
LAZY_FORWARD_VOID(ssl, SSL_CTX_free, (SSL_CTX * ctx), (ctx))
LAZY_FORWARD(ssl, 0, long, SSL_CTX_ctrl, (SSL_CTX * ctx, int cmd, long larg, void* parg), (ctx, cmd, larg, parg))
LAZY_FORWARD(ssl, 0, uint64_t, SSL_CTX_set_options, (SSL_CTX * ctx, uint64_t op), (ctx, op))
LAZY_FORWARD(ssl, 0, int, SSL_CTX_set_cipher_list, (SSL_CTX * ctx, const char* str), (ctx, str))
LAZY_FORWARD(ssl, 0, int, SSL_CTX_set_ciphersuites, (SSL_CTX * ctx, const char* str), (ctx, str))
LAZY_FORWARD(ssl, 0, int, SSL_CTX_use_certificate_chain_file, (SSL_CTX * ctx, const char* file), (ctx, file))
LAZY_FORWARD(ssl, 0, int, SSL_CTX_use_PrivateKey_file, (SSL_CTX * ctx, const char* file, int type), (ctx, file, type))
LAZY_FORWARD(ssl, 0, int, SSL_CTX_check_private_key, (const SSL_CTX* ctx), (ctx))
LAZY_FORWARD(ssl, nullptr, X509*, SSL_CTX_get0_certificate, (const SSL_CTX* ctx), (ctx))
LAZY_FORWARD(ssl, nullptr, SSL*, SSL_new, (SSL_CTX * ctx), (ctx))
LAZY_FORWARD_VOID(ssl, SSL_free, (SSL * s), (s))
LAZY_FORWARD(ssl, 0, int, SSL_set_fd, (SSL * s, int fd), (s, fd))
LAZY_FORWARD(ssl, -1, int, SSL_accept, (SSL * s), (s))
LAZY_FORWARD(ssl, -1, int, SSL_read, (SSL * s, void* buf, int num), (s, buf, num))
LAZY_FORWARD(ssl, -1, int, SSL_write, (SSL * s, const void* buf, int num), (s, buf, num))
LAZY_FORWARD(ssl, 0, int, SSL_has_pending, (const SSL* s), (s))
LAZY_FORWARD(ssl, -1, int, SSL_shutdown, (SSL * s), (s))
LAZY_FORWARD(ssl, SSL_ERROR_SSL, int, SSL_get_error, (const SSL* s, int ret_code), (s, ret_code))
LAZY_FORWARD(ssl, 0, int, SSL_set_ex_data, (SSL * s, int idx, void* data), (s, idx, data))
LAZY_FORWARD(ssl, nullptr, void*, SSL_get_ex_data, (const SSL* s, int idx), (s, idx))
LAZY_FORWARD_VOID(ssl, SSL_CTX_set_client_hello_cb, (SSL_CTX * c, SSL_client_hello_cb_fn cb, void* arg), (c, cb, arg))
LAZY_FORWARD_VOID(ssl, SSL_CTX_set_cert_cb, (SSL_CTX * c, int (*cb)(SSL*, void*), void* arg), (c, cb, arg))
LAZY_FORWARD(ssl, 0, int, SSL_CTX_set_session_ticket_cb,
             (SSL_CTX * ctx, SSL_CTX_generate_session_ticket_fn gen_cb, SSL_CTX_decrypt_session_ticket_fn dec_cb,
              void* arg),
             (ctx, gen_cb, dec_cb, arg))
LAZY_FORWARD(ssl, 0, int, SSL_SESSION_set1_ticket_appdata, (SSL_SESSION * ss, const void* data, size_t len),
             (ss, data, len))
LAZY_FORWARD(ssl, 0, int, SSL_SESSION_get0_ticket_appdata, (SSL_SESSION * ss, void** data, size_t* len),
             (ss, data, len))
LAZY_FORWARD(ssl, nullptr, SSL_SESSION*, SSL_get_session, (const SSL* s), (s))
LAZY_FORWARD(ssl, 0, int, SSL_session_reused, (const SSL* s), (s))
LAZY_FORWARD(ssl, 0, int, SSL_version, (const SSL* s), (s))

}  // extern "C"

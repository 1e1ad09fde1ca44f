// Authorisation: Digest checks, nonces, the password file, and the configuration page and its
// form token.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "webui/httpd/connection.h"

namespace httpd {

bool check_auth(connection* c, const std::string& path);
bool check_put_auth(connection* c);
void request_digest_auth(connection* c, bool stale = false);
// Empty when libcrypto fails: callers treat an empty digest or MAC as matching nothing.
std::string md5_pieces(std::initializer_list<std::string_view> pieces);
// The first 16 bytes of the HMAC-SHA256 of `data` under the server's secret, in hex.
std::string secret_mac(shttpd_ctx* ctx, std::string_view data);
struct digest_params {
    text_span username, uri, nonce, cnonce, response, qop, nc, realm;
};
bool parse_digest_header(std::string_view header, digest_params* params);
std::string make_nonce(shttpd_ctx* ctx);
int check_nonce(shttpd_ctx* ctx, std::string_view nonce);  // 1 good, 0 forged, -1 expired
void configuration_page(shttpd_request* arg);
int edit_password_file(const char* file, const char* realm, const char* user, const char* password);
std::string config_form_token(shttpd_ctx* ctx);

}  // namespace httpd

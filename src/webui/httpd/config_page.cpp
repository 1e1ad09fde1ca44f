// The configuration page: every option with its description and value in a form; a posted
// value is stored at once. It exists only when "cfg_uri" is set and needs a Digest login.
#include <openssl/crypto.h>

#include <cstring>

#include "webui/httpd/auth.h"
#include "webui/httpd/connection.h"

namespace httpd {

// The text signed is fixed, so the token needs no storage: the form gets it when the page is
// written, and a POST computes it again to compare. It is empty when libcrypto fails.
std::string config_form_token(shttpd_ctx* ctx) { return secret_mac(ctx, "configuration page"); }

namespace {

// Writes a whole reply and ends the output, so a caller returns right after it. `extra` goes in
// ahead of the Connection header as it stands, so it must be empty or whole header lines, each
// with its own CRLF.
void reply_error(shttpd_request* arg, int status, const std::string& text, const char* extra = "") {
    const std::string body = html_escape(text);
    shttpd_out_printf(arg, "HTTP/1.1 %d %s\r\nContent-Type: text/plain\r\n%sConnection: close\r\n\r\n%s\n", status,
                      status_reason(status), extra, body.c_str());
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

}  // namespace

// Every way out ends the output except the wait for the rest of a posted body.
void configuration_page(shttpd_request* arg) {
    auto* ctx = static_cast<shttpd_ctx*>(arg->user_data);
    auto* c = static_cast<connection*>(arg->conn);
    if (!c->authorized) {
        // The page changes what the server does: without a password file that admits the
        // user it is never shown.
        std::string realm = opt(ctx, OPT_AUTH_REALM) == nullptr ? "" : opt(ctx, OPT_AUTH_REALM);
        // The realm goes into a quoted string within a header line: a quote or backslash would
        // upset the quoting, and a CR or LF would end the line. A realm of a"b is sent as ab.
        std::erase_if(realm, [](char ch) { return ch == '"' || ch == '\r' || ch == '\n' || ch == '\\'; });
        const std::string challenge = "WWW-Authenticate: Digest qop=\"auth\", realm=\"" + realm + "\", nonce=\"" +
                                      make_nonce(ctx) + "\", algorithm=MD5\r\n";
        reply_error(arg, 401, "Unauthorized", challenge.c_str());
        return;
    }

    std::string saved_name, saved_value;
    if (std::strcmp(shttpd_env(arg, "REQUEST_METHOD"), "POST") == 0) {
        // Tested before the wait below, so a body that has filled the buffer is refused, not
        // waited for.
        if ((arg->flags & SHTTPD_POST_BUFFER_FULL) != 0) {
            reply_error(arg, 413, "Payload Too Large");
            return;
        }
        // Nothing is consumed or written yet: the fields are parsed only once the whole body is in
        // the buffer.
        if ((arg->flags & SHTTPD_MORE_POST_DATA) != 0) return;
        char name[20] = "";
        char value[8192] = "";
        // The expected token is 16 bytes in hex, 32 characters, so it fits with its terminator.
        char token[80] = "";
        shttpd_get_var("o", arg->in, static_cast<size_t>(arg->in_len), name, sizeof name);
        shttpd_get_var("v", arg->in, static_cast<size_t>(arg->in_len), value, sizeof value);
        shttpd_get_var("token", arg->in, static_cast<size_t>(arg->in_len), token, sizeof token);
        arg->in_consumed = arg->in_len;
        const std::string expected = config_form_token(ctx);
        // Without the test for empty, a failed MAC would match a missing token, as both have
        // length 0. Equal lengths also keep the comparison within both buffers, and its time does
        // not tell where they differ.
        if (expected.empty() || std::strlen(token) != expected.size() ||
            CRYPTO_memcmp(token, expected.data(), expected.size()) != 0) {
            reply_error(arg, 403, "Forbidden");
            return;
        }
        // An unknown name or a value a setter refuses is answered; the server goes on.
        if (find_option(name) == nullptr) {
            reply_error(arg, 400, std::string("no such option: [") + name + "]");
            return;
        }
        // An empty field is passed as null, not as an empty string. The result is the error text,
        // empty on success.
        const std::string failed = set_option(ctx, name, value[0] != '\0' ? value : nullptr);
        if (!failed.empty()) {
            reply_error(arg, 400, failed);
            return;
        }
        // An option posted with an empty value gets no "Saved" line.
        if (name[0] != '\0' && value[0] != '\0') {
            saved_name = name;
            saved_value = value;
        }
    }

    // The 200 status goes out only after the POST is dealt with, since the refusals above send
    // their own.
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body><h1>SHTTPD v. %s</h1>",
                      shttpd_version_text());
    shttpd_out_printf(arg, "%s", "<table border=1<tr><th>Option</th><th>Description</th><th colspan=2>Value</th></tr>");
    if (!saved_name.empty())
        shttpd_out_printf(arg, "<p style='color: green'>Saved: %s=%s</p>", html_escape(saved_name).c_str(),
                          html_escape(saved_value).c_str());
    const std::string token = config_form_token(ctx);
    for (const option_entry& o : option_table) {
        // Read after the store above, so the form shows the option as it now stands.
        const char* value = opt(ctx, o.slot);
        shttpd_out_printf(arg,
                          "<form method=post><tr><td>%s</td><td>%s</td><input type=hidden name=o value='%s'>"
                          "<input type=hidden name=token value='%s'><td><input type=text name=v value='%s'></td>"
                          "<td><input type=submit value=save></td></form></tr>",
                          o.name, html_escape(o.description).c_str(), o.name, token.c_str(),
                          html_escape(value == nullptr ? "" : value).c_str());
    }
    shttpd_out_printf(arg, "%s", "</table></body></html>");
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

}  // namespace httpd

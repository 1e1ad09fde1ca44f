// Where a parsed request goes: its path, aliases, authorisation, the method's rule, a page or the file system.

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "webui/httpd/auth.h"
#include "webui/httpd/connection.h"

namespace httpd {

namespace {

// The one rule of methods: a page is read and takes form posts (one that takes no body only GET
// and HEAD); a file is read, and stored or removed only where a password file is set for it.
bool method_allowed(connection* c, const page_entry* page) {
    const bool writes = c->method == METHOD_PUT || c->method == METHOD_DELETE;
    const bool posts = page == nullptr || page->max_body > 0;
    const bool refused = page != nullptr ? writes || (c->method == METHOD_POST && !posts)
                                         : writes && opt(c->ctx, OPT_AUTH_PUT) == nullptr;
    if (!refused) return true;
    send_server_error(c, 405, "Method Not Allowed", posts ? "Allow: GET, HEAD, POST\r\n" : "Allow: GET, HEAD\r\n");
    return false;
}

void dispatch_request(connection* c) {
    shttpd_ctx* ctx = c->ctx;
    const size_t q = c->uri.find('?');
    if (q != std::string::npos) {
        c->has_query = true;
        c->query = c->uri.substr(q + 1);
        c->uri.resize(q);
    }
    std::string decoded(c->uri.size() + 1, '\0');
    const int n =
        url_decode(c->uri.data(), static_cast<int>(c->uri.size()), decoded.data(), static_cast<int>(decoded.size()));
    decoded.resize(static_cast<size_t>(n));
    if (decoded.find('\0') != std::string::npos) {
        send_error_reply(c, 400, "Bad URI");
        return;
    }
    normalize_path(decoded);
    c->uri = decoded;

    const char* root = opt(ctx, OPT_ROOT);
    if (c->uri.size() + (root == nullptr ? 0 : std::strlen(root)) > 16383) {
        send_error_reply(c, 400, "URI is too long");
        return;
    }
    // No root configured: nothing below it is served, only aliases and pages.
    std::string path = root == nullptr ? std::string() : std::string(root) + c->uri;
    std::string base = root == nullptr ? std::string() : std::string(root);
    if (const char* aliases = opt(ctx, OPT_ALIASES)) {
        for (std::string_view entry : list_entries(aliases)) {
            const size_t eq = entry.find('=');
            if (eq == std::string_view::npos || eq == 0) continue;
            const std::string_view prefix = entry.substr(0, eq);
            if (c->uri.compare(0, prefix.size(), prefix) == 0) {
                base = std::string(entry.substr(eq + 1));
                path = base + c->uri.substr(prefix.size());
                break;
            }
        }
    }

    if (!check_auth(c, path)) {
        request_digest_auth(c);
        return;
    }
    const page_entry* page = nullptr;
    for (const page_entry& p : ctx->pages)
        if (uri_pattern_match(p.uri, c->uri)) {
            page = &p;
            break;
        }
    if (!method_allowed(c, page)) return;
    if (page != nullptr) {
        // A page takes only what it registered, and is handed the body whole: one beyond is
        // refused before it is read.
        if (c->rem.content_len > std::min(page->max_body, kBodyBuffer)) {
            c->must_close = true;
            send_error_reply(c, 413, "Payload Too Large");
            return;
        }
        setup_embedded_stream(c, page->callback, page->user_data);
        return;
    }
    // Hidden names (".htpasswd", ".git", ...) are never served from disk.
    if (hidden_segment(c->uri)) {
        send_error_reply(c, 403, "Forbidden");
        return;
    }
    handle_file_request(c, path, base);
}

}  // namespace

// A parsed request goes to whatever produces its reply.
void start_request(connection* c) {
    begin_request(c);
    dispatch_request(c);
    // A client that waits to be asked for its body is asked where the body will be read.
    const std::string_view expect = c->ch.expect.view();
    if (c->minor >= 1 && expect.size() == 12 && ::strncasecmp(expect.data(), "100-continue", 12) == 0 &&
        c->rem.io.total < c->rem.content_len && c->loc.cls != nullptr && (c->loc.flags & FLAG_CLOSED) == 0)
        c->interim = "HTTP/1.1 100 Continue\r\n\r\n";
}

}  // namespace httpd

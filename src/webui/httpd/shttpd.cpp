// Server context, options, error reporting, the TLS context and start-up and shut-down.
#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <pwd.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <thread>

#include "webui/httpd/auth.h"
#include "webui/httpd/connection.h"

namespace httpd {

const option_entry option_table[24] = {
    // The installer serves its own pages only: no document root, no listing unless configured.
    {OPT_ROOT, "root", "\tWeb root directory", nullptr, nullptr},
    {OPT_INDEX_FILES, "index_files", "Index files", "index.html,index.htm,index.php,index.cgi", nullptr},
    {OPT_SSL_CERT, "ssl_cert", "SSL certificate file", nullptr, nullptr},
    {OPT_SSL_PROTOCOLS, "ssl_protocols", "SSL protocols (if empty, enable all except SSLv2 and SSLv3)", "", nullptr},
    // TLS 1.2 offers only suites with forward secrecy and authenticated encryption; TLS 1.3 has its
    // own list, which OpenSSL keeps.
    // Mozilla's "intermediate" list, in its order.
    {OPT_SSL_CIPHERS, "ssl_ciphers", "SSL ciphers list",
     "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-"
     "SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-"
     "SHA384:DHE-RSA-CHACHA20-POLY1305",
     nullptr},
    {OPT_PORTS, "ports", "Listening ports", "80", set_ports},
    {OPT_DIR_LIST, "dir_list", "Directory listing", "no", nullptr},
    {OPT_CFG_URI, "cfg_uri", "Config uri", nullptr, set_config_uri},
    {OPT_PROTECT, "protect", "URI to htpasswd mapping", nullptr, nullptr},
    {OPT_CGI_EXT, "cgi_ext", "CGI extensions", "cgi,pl,php", nullptr},
    {OPT_CGI_INTERP, "cgi_interp", "CGI interpreter", nullptr, nullptr},
    {OPT_CGI_ENV, "cgi_env", "Additional CGI env vars", nullptr, nullptr},
    {OPT_SSI_EXT, "ssi_ext", "SSI extensions", "shtml,shtm", nullptr},
    {OPT_AUTH_REALM, "auth_realm", "Authentication domain name", "setwright.local", nullptr},
    {OPT_AUTH_GPASS, "auth_gpass", "Global passwords file", nullptr, nullptr},
    {OPT_AUTH_PUT, "auth_PUT", "PUT,DELETE auth file", nullptr, nullptr},
    {OPT_INETD, "inetd", "Inetd mode", "no", nullptr},
    {OPT_UID, "uid", "\tRun as user", nullptr, nullptr},
    {OPT_ACCESS_LOG, "access_log", "Access log file", nullptr, nullptr},
    {OPT_ERROR_LOG, "error_log", "Error log file", nullptr, nullptr},
    {OPT_MIME_TYPES, "mime_types", "Additional mime types list", nullptr, nullptr},
    {OPT_ALIASES, "aliases", "Path=URI mappings", nullptr, nullptr},
    {OPT_ACL, "acl", "\tAllow/deny IP addresses/subnets", nullptr, set_acl},
    {OPT_THREADS, "threads", "Number of worker threads", "1", set_threads},
};

namespace {

std::string set_inetd(shttpd_ctx* ctx, const char* value);
std::string set_uid(shttpd_ctx* ctx, const char* value);
std::string set_access_log(shttpd_ctx* ctx, const char* value);
std::string set_error_log(shttpd_ctx* ctx, const char* value);

option_setter setter_of(int slot) {
    switch (slot) {
        case OPT_INETD:
            return set_inetd;
        case OPT_UID:
            return set_uid;
        case OPT_ACCESS_LOG:
            return set_access_log;
        case OPT_ERROR_LOG:
            return set_error_log;
        default:
            for (const option_entry& o : option_table)
                if (o.slot == slot) return o.setter;
            return nullptr;
    }
}

std::string printf_text(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string printf_text(const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

void close_listeners(shttpd_ctx* ctx) {
    for (const listener& l : ctx->listeners) {
        unwatch_listener(ctx, l.sock);
        ::close(l.sock);
    }
    ctx->listeners.clear();
}

int bound_port(int sock) {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(sock, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(sa).sin6_port
                                          : reinterpret_cast<sockaddr_in&>(sa).sin_port);
}

// An HTTP or TLS client always speaks first. The kernel holds a new connection until its first
// bytes come (or for a second), so the server decides on a newcomer knowing whether it has
// spoken: the owner's connection is never taken on before its request or ClientHello is in,
// and a crowd that connects and sends nothing waits there at no cost to the server, instead of
// being refused and coming back at once, again and again.
bool hold_until_spoken(int sock) {
    int seconds = 1;
    return ::setsockopt(sock, IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds) == 0;
}

// Room for the connections held back that way: beyond it the kernel takes them on at once.
constexpr int kBacklog = 1024;

std::string open_listening_port(int port, int* out) {
    int sock = ::socket(AF_INET6, SOCK_STREAM, 0);
    bool v6 = sock != -1;
    if (v6) {
        int off = 0;
        if (::setsockopt(sock, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off) != 0)
            log_error(2, nullptr, "Unable to set socket option IPV6_V6ONLY to the listener, %s", std::strerror(errno));
    } else {
        sock = ::socket(AF_INET, SOCK_STREAM, 0);
    }
    int on = 1;
    bool ok = sock != -1 && ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK) == 0 &&
              ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0;
    if (ok) {
        if (v6) {
            sockaddr_in6 sa{};
            sa.sin6_family = AF_INET6;
            sa.sin6_addr = in6addr_any;
            sa.sin6_port = htons(static_cast<uint16_t>(port));
            ok = ::bind(sock, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        } else {
            sockaddr_in sa{};
            sa.sin_family = AF_INET;
            sa.sin_addr.s_addr = htonl(INADDR_ANY);
            sa.sin_port = htons(static_cast<uint16_t>(port));
            ok = ::bind(sock, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        }
    }
    // Accepted sockets take their options from the listener.
    ok = ok && set_client_options(sock) && hold_until_spoken(sock) && ::listen(sock, kBacklog) == 0;
    if (!ok) {
        const int saved = errno;
        if (sock != -1) ::close(sock);
        log_error(2, nullptr, "open_listening_port(%d): %s", port, std::strerror(saved));
        return printf_text("cannot open port %d", port);
    }
    ::fcntl(sock, F_SETFD, FD_CLOEXEC);
    *out = sock;
    return {};
}

std::string set_inetd(shttpd_ctx* ctx, const char* value) {
    if (option_is_true(value == nullptr ? std::nullopt : std::optional<std::string>(value))) {
        // The connection comes on the standard input; nothing listens.
        close_listeners(ctx);
        ctx->options[OPT_PORTS].reset();
        const int null = ::open("/dev/null", O_WRONLY);
        if (null != -1) {
            ::dup2(null, 2);
            ::close(null);
        }
    }
    return {};
}

std::string set_uid(shttpd_ctx*, const char* value) {
    if (value == nullptr) return {};
    const passwd* pw = ::getpwnam(value);
    if (pw == nullptr) return printf_text("%s: unknown user [%s]", "set_uid", value);
    if (::setgroups(0, nullptr) != 0 && errno != EPERM)
        return printf_text("%s: setgroups(%s): %s", "set_uid", value, std::strerror(errno));
    if (::setgid(pw->pw_gid) != 0) return printf_text("%s: setgid(%s): %s", "set_uid", value, std::strerror(errno));
    if (::setuid(pw->pw_uid) != 0) return printf_text("%s: setuid(%s): %s", "set_uid", value, std::strerror(errno));
    return {};
}

std::string open_log_file(FILE** file, const char* path) {
    if (*file != nullptr) std::fclose(*file);
    *file = nullptr;
    if (path == nullptr) return {};
    *file = std::fopen(path, "a");
    if (*file == nullptr) return printf_text("cannot open log file %s: %s", path, std::strerror(errno));
    ::fcntl(fileno(*file), F_SETFD, FD_CLOEXEC);
    return {};
}

std::string set_access_log(shttpd_ctx* ctx, const char* value) { return open_log_file(&ctx->access_log, value); }
std::string set_error_log(shttpd_ctx* ctx, const char* value) { return open_log_file(&ctx->error_log, value); }

void free_worker_connections(worker* w) {
    while (!w->connections.empty()) {
        connection* c = w->connections.front();
        c->must_close = true;
        connection_destructor(c);
    }
}

void delete_worker(worker* w) {
    free_worker_connections(w);
    if (w->ctl[0] != -1) ::close(w->ctl[0]);
    if (w->ctl[1] != -1) ::close(w->ctl[1]);
    if (w->epfd != -1) ::close(w->epfd);
    delete w;
}

void worker_thread(worker* w) {
    while (!w->stop.load()) worker_pass(w, 500);
    if (w->self_delete) delete_worker(w);
}

}  // namespace

std::atomic<time_t (*)()> time_source{nullptr};
std::atomic<time_t> current_time{0};

void refresh_clock() {
    time_t (*source)() = time_source.load();
    current_time = source != nullptr ? source() : std::time(nullptr);
}

void log_error(int level, connection* conn, const char* fmt, ...) {
    char msg[16384];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);

    const bool inetd = conn != nullptr && option_is_true(conn->ctx->options[OPT_INETD]);
    if (!inetd) std::fprintf(stderr, "%s\n", msg);
    if (conn != nullptr && conn->ctx->error_log != nullptr) {
        char date[64];
        const time_t now = std::time(nullptr);
        tm local{};
        ::localtime_r(&now, &local);
        std::strftime(date, sizeof date, "%a %b %d %H:%M:%S %Y", &local);
        const std::string request =
            conn->request.empty() ? std::string("-") : masked_request_line(conn->request.c_str());
        std::string line =
            std::string("[") + date + "] [error] [client " + client_address(conn) + "] \"" + request + "\" " + msg;
        if (line.size() > 16383) line.resize(16383);
        std::fprintf(conn->ctx->error_log, "%s\n", line.c_str());
        std::fflush(conn->ctx->error_log);
    }
    if (level == 1) std::exit(1);
}

bool option_is_true(const std::optional<std::string>& value) {
    return value && (*value == "1" || *value == "yes" || *value == "true" || *value == "jawohl");
}

std::vector<std::string_view> list_entries(std::string_view value) {
    std::vector<std::string_view> entries;
    size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && (value[i] == ' ' || value[i] == ',')) ++i;
        const size_t start = i;
        while (i < value.size() && value[i] != ' ' && value[i] != ',' && value[i] != '\0') ++i;
        if (i > start) entries.push_back(value.substr(start, i - start));
        if (i < value.size() && value[i] == '\0') break;
    }
    return entries;
}

const char* opt(shttpd_ctx* ctx, int slot) { return ctx->options[slot] ? ctx->options[slot]->c_str() : nullptr; }

const option_entry* find_option(std::string_view name) {
    for (const option_entry& o : option_table)
        if (name == o.name) return &o;
    return nullptr;
}

std::string usage_text(const char* program) {
    std::string text = printf_text("SHTTPD version %s\n", shttpd_version_text());
    text += printf_text("usage: %s [options] [config_file]\n", program);
    text += "  -A <htpasswd_file> <realm> <user> <passwd>\n";
    for (const option_entry& o : option_table) {
        text += std::string("  -") + o.name + "\t" + o.description;
        if (o.default_value != nullptr) text += std::string(" (default: ") + o.default_value + ")";
        text += "\n";
    }
    return text;
}

std::string store_option(shttpd_ctx* ctx, const char* name, const char* value) {
    const option_entry* o = find_option(name);
    if (o == nullptr) return printf_text("no such option: [%s]", name);
    if (value == nullptr)
        ctx->options[o->slot].reset();
    else
        ctx->options[o->slot] = std::string(value);
    return {};
}

std::string set_option(shttpd_ctx* ctx, const char* name, const char* value) {
    const option_entry* o = find_option(name);
    if (o == nullptr) return printf_text("no such option: [%s]", name);
    if (option_setter setter = setter_of(o->slot)) {
        std::string failed = setter(ctx, value);
        if (!failed.empty()) return failed;
    }
    return store_option(ctx, name, value);
}

// Gives the usage text when the arguments are malformed, else stores the options (fatal on
// unknown names and bad configuration lines).
std::string read_options(shttpd_ctx* ctx, int argc, char* argv[]) {
    const char* config_file = nullptr;
    int i = 1;
    for (; i < argc && argv[i] != nullptr; i += 2) {
        if (argv[i][0] != '-') {
            config_file = argv[i];
            if (i + 1 < argc && argv[i + 1] != nullptr) return usage_text(argv[0]);
            break;
        }
        if (i + 1 >= argc || argv[i + 1] == nullptr) return usage_text(argv[0]);
    }

    // Only a configuration file named in the arguments is read: a file planted in the working
    // directory of a root process must not change what it serves.
    if (config_file != nullptr) {
        FILE* fp = std::fopen(config_file, "r");
        if (fp == nullptr) log_error(1, nullptr, "cannot open config file %s: %s", config_file, std::strerror(errno));
        log_error(2, nullptr, "Loading config file %s", config_file);
        char line[8192];
        int line_no = 0;
        while (std::fgets(line, sizeof line, fp) != nullptr) {
            ++line_no;
            if (line[0] == '\n' || line[0] == '#') continue;
            char* p = line;
            char* name = p;
            while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
            char* name_end = p;
            while (*p == ' ' || *p == '\t') ++p;
            char* value = p;
            while (*p != '\0' && *p != '#' && *p != '\n' && *p != '\r') ++p;
            if (name_end == name || value == name_end || p == value) {
                std::fclose(fp);
                log_error(1, nullptr, "line %d in %s is invalid", line_no, config_file);
            }
            *name_end = '\0';
            *p = '\0';
            const std::string failed = store_option(ctx, name, value);
            if (!failed.empty()) {
                std::fclose(fp);
                log_error(1, nullptr, "%s", failed.c_str());
            }
        }
        std::fclose(fp);
    }

    for (int k = 1; k < argc && argv[k] != nullptr && argv[k][0] == '-'; k += 2) {
        const std::string failed = store_option(ctx, argv[k] + 1, argv[k + 1]);
        if (!failed.empty()) log_error(1, nullptr, "%s", failed.c_str());
    }
    return {};
}

std::string build_ssl_context(shttpd_ctx* ctx) {
    const char* cert = opt(ctx, OPT_SSL_CERT);
    SSL_CTX* ssl_ctx = SSL_CTX_new(TLS_server_method());
    if (ssl_ctx == nullptr) return "SSL_CTX_new error";
    const auto fail = [ssl_ctx](std::string text) {
        SSL_CTX_free(ssl_ctx);
        return text;
    };
    if (SSL_CTX_use_certificate_chain_file(ssl_ctx, cert) != 1 ||
        SSL_CTX_use_PrivateKey_file(ssl_ctx, cert, SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(ssl_ctx) != 1)
        return fail(printf_text("cannot open %s", cert));
    const char* ciphers = opt(ctx, OPT_SSL_CIPHERS);
    if (ciphers != nullptr && SSL_CTX_set_cipher_list(ssl_ctx, ciphers) != 1)
        return fail("SSL_CTX_set_cipher_list error");
    // TLS 1.3's suites in the same intermediate order: AES-128 with SHA-256 first, whose key
    // schedule (run on every handshake, resumed ones too) costs less than SHA-384's.
    if (SSL_CTX_set_ciphersuites(ssl_ctx,
                                 "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256") != 1)
        return fail("SSL_CTX_set_ciphersuites error");

    // Nothing below TLS 1.2 is ever offered; the older names are still known so that a
    // configuration naming them gets a clear warning.
    struct protocol {
        const char* name;
        uint64_t off;
        bool allowed;
    };
    static const protocol protocols[] = {
        {"SSLv2", 0, false},
        {"SSLv3", SSL_OP_NO_SSLv3, false},
        {"TLSv1", SSL_OP_NO_TLSv1, false},
        {"TLSv1.1", SSL_OP_NO_TLSv1_1, false},
        {"TLSv1.2", SSL_OP_NO_TLSv1_2, true},
        {"TLSv1.3", SSL_OP_NO_TLSv1_3, true},
    };
    SSL_CTX_set_min_proto_version(ssl_ctx, TLS1_2_VERSION);
    const char* wanted = opt(ctx, OPT_SSL_PROTOCOLS);
    std::string value = wanted == nullptr ? std::string() : std::string(wanted);
    const size_t first = value.find_first_not_of(" \t\r\n\f\v");
    uint64_t options = 0;
    if (first != std::string::npos) {
        value.erase(0, first);
        options = SSL_OP_NO_TLSv1_2 | SSL_OP_NO_TLSv1_3;
        bool any = false;
        for (std::string_view word : list_entries(value)) {
            const protocol* found = nullptr;
            for (const protocol& p : protocols)
                if (word == p.name) found = &p;
            if (found == nullptr) {
                log_error(2, nullptr, "Unknown protocol %.*s", static_cast<int>(word.size()), word.data());
            } else if (!found->allowed) {
                log_error(2, nullptr, "Protocol %s is older than TLS 1.2 and stays off", found->name);
            } else {
                options &= ~found->off;
                any = true;
            }
        }
        if (!any) return fail(printf_text("None of the requested SSL protocols (%s) are supported.", value.c_str()));
    }
    // The list's order is the server's: a client that puts a weaker suite first does not get it.
    SSL_CTX_set_options(ssl_ctx, options | SSL_OP_NO_COMPRESSION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    SSL_CTX_set_dh_auto(ssl_ctx, 1);
    // A browser told to keep to HTTPS for a year can no longer click through a warning: with a
    // self-signed certificate, which a renewal replaces, it is not told.
    X509* own = SSL_CTX_get0_certificate(ssl_ctx);
    ctx->hsts = own != nullptr && (X509_get_extension_flags(own) & EXFLAG_SS) == 0;
    SSL_CTX_set_mode(ssl_ctx,
                     SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_ENABLE_PARTIAL_WRITE);
    // A record's header and body, and the records that came with it, are taken in one read of
    // the socket instead of two reads a record.
    SSL_CTX_set_read_ahead(ssl_ctx, 1);
    // A whole ClientHello is where a handshake shows progress (client_hello_arrived); the costly
    // step of one that does not resume a session waits for its turn (certificate_wanted).
    SSL_CTX_set_client_hello_cb(ssl_ctx, client_hello_arrived, nullptr);
    SSL_CTX_set_cert_cb(ssl_ctx, certificate_wanted, nullptr);
    // Each ticket carries its connection's lineage, which the owner's proofs are bound to.
    if (SSL_CTX_set_session_ticket_cb(ssl_ctx, ticket_made, ticket_opened, nullptr) != 1)
        return fail("SSL_CTX_set_session_ticket_cb error");
    ctx->ssl_ctx = ssl_ctx;
    return {};
}

std::string set_ports(shttpd_ctx* ctx, const char* value) {
    // A port that stays in the list keeps its open socket: opening it anew while the old one
    // still listens would fail. New ports are opened before anything is closed, so that a list
    // that cannot be opened leaves the old one working.
    std::vector<listener> next;
    std::vector<bool> kept(ctx->listeners.size(), false);
    const auto undo = [&](std::string text) {
        for (const listener& l : next)
            if (l.fresh) ::close(l.sock);
        return text;
    };
    if (value != nullptr) {
        for (std::string_view entry : list_entries(value)) {
            const bool is_ssl = entry.back() == 's';
            if (is_ssl && ctx->ssl_ctx == nullptr)
                return undo("cannot add SSL socket, please specify certificate file");
            int port = 0;
            for (size_t i = 0; i < entry.size() && std::isdigit(static_cast<unsigned char>(entry[i])); ++i)
                port = std::min(port * 10 + (entry[i] - '0'), 100000);
            if (port > 65535) return undo(printf_text("cannot open port %d", port));
            bool reused = false;
            for (size_t i = 0; i < ctx->listeners.size() && !reused; ++i) {
                if (kept[i] || port == 0 || ctx->listeners[i].port != port) continue;
                kept[i] = true;
                reused = true;
                next.push_back({ctx->listeners[i].sock, is_ssl, port, false});
            }
            if (reused) continue;
            int sock = -1;
            std::string failed = open_listening_port(port, &sock);
            if (!failed.empty()) return undo(failed);
            next.push_back({sock, is_ssl, bound_port(sock), true});
        }
    }
    for (size_t i = 0; i < ctx->listeners.size(); ++i) {
        if (kept[i]) continue;
        unwatch_listener(ctx, ctx->listeners[i].sock);
        ::close(ctx->listeners[i].sock);
    }
    for (listener& l : next) {
        if (l.fresh) watch_listener(ctx, l.sock);
        l.fresh = false;
    }
    ctx->listeners = next;
    return {};
}

std::string set_config_uri(shttpd_ctx* ctx, const char* value) {
    // Only the previous configuration page goes; the program's own pages stay.
    std::erase_if(ctx->pages, [](const page_entry& p) { return p.config_page; });
    if (value != nullptr) ctx->pages.push_back({value, configuration_page, ctx, true, SHTTPD_FORM_BODY});
    return {};
}

std::string set_acl(shttpd_ctx* ctx, const char* value) {
    std::vector<acl_rule> rules;
    if (value != nullptr) {
        const std::string_view all(value);
        for (std::string_view entry : list_entries(all)) {
            const std::string rest(entry.data(), all.data() + all.size() - entry.data());
            const std::string text(entry);
            char flag = 0;
            int a, b, c, d, len = 0;
            if (std::sscanf(text.c_str(), "%c%d.%d.%d.%d%n", &flag, &a, &b, &c, &d, &len) != 5)
                return printf_text("[%s]: subnet must be [+|-]x.x.x.x[/x]", rest.c_str());
            if (flag != '+' && flag != '-') return printf_text("flag must be + or -: [%s]", rest.c_str());
            for (int n : {a, b, c, d})
                if (n < 0 || n > 255) return printf_text("bad ip address: [%s]", rest.c_str());
            int bits = 32;
            if (text[len] == '/') {
                char* end = nullptr;
                const long parsed = std::strtol(text.c_str() + len + 1, &end, 10);
                if (end == text.c_str() + len + 1 || parsed < 0 || parsed > 32)
                    return printf_text("bad subnet mask: %ld [%s]", parsed, rest.c_str());
                bits = static_cast<int>(parsed);
            }
            const uint32_t mask = bits == 0 ? 0 : 0xffffffffU << (32 - bits);
            const uint32_t subnet = (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(b) << 16) |
                                    (static_cast<uint32_t>(c) << 8) | static_cast<uint32_t>(d);
            // The address as written: with host bits set below the mask the rule matches no client.
            if ((subnet & ~mask) != 0)
                log_error(2, nullptr, "acl entry %s matches no address: host bits are set below its mask",
                          text.c_str());
            rules.push_back({subnet, mask, flag});
        }
    }
    ctx->acl = rules;
    return {};
}

bool acl_allows(const shttpd_ctx* ctx, uint32_t address) {
    char verdict = '+';
    for (const acl_rule& r : ctx->acl)
        if ((address & r.mask) == r.subnet) verdict = r.flag;
    return verdict == '+';
}

std::string set_threads(shttpd_ctx* ctx, const char* value) {
    const long n = value == nullptr ? 1 : std::strtol(value, nullptr, 10);
    if (n < 1 || n > 256) return printf_text("bad number of threads: [%s]", value == nullptr ? "" : value);
    if (n == 1) {
        bool has_inloop = false;
        for (worker* w : ctx->workers) has_inloop = has_inloop || !w->threaded;
        std::erase_if(ctx->workers, [](worker* w) {
            if (!w->threaded) return false;
            remove_worker(w);
            w->self_delete = true;
            // Detached before it is told to stop: a thread that stops at once frees the worker,
            // its thread object with it.
            w->thread.detach();
            w->stop = true;
            return true;
        });
        if (!has_inloop && add_worker(ctx, false) == nullptr) return "Cannot allocate worker";
        return {};
    }
    // An in-loop worker keeps being served by the caller's loop until its connections are done;
    // new clients go to the threads.
    size_t threaded = 0;
    for (worker* w : ctx->workers) threaded += w->threaded ? 1 : 0;
    while (threaded < static_cast<size_t>(n)) {
        worker* w = add_worker(ctx, true);
        if (w == nullptr) return "Cannot allocate worker";
        w->thread = std::thread(worker_thread, w);
        ++threaded;
    }
    return {};
}

worker* add_worker(shttpd_ctx* ctx, bool threaded) {
    auto* w = new worker;
    w->ctx = ctx;
    w->threaded = threaded;
    w->epfd = ::epoll_create1(EPOLL_CLOEXEC);
    if (w->epfd == -1 || make_socket_pair(w->ctl) != 0) {
        if (w->epfd != -1) ::close(w->epfd);
        delete w;
        return nullptr;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = nullptr;  // the control descriptor
    ::epoll_ctl(w->epfd, EPOLL_CTL_ADD, w->ctl[0], &ev);
    // The caller's loop wakes for an in-loop worker's connections too.
    if (!threaded && ctx->epfd != -1) {
        epoll_event outer{};
        outer.events = EPOLLIN;
        outer.data.fd = w->epfd;
        ::epoll_ctl(ctx->epfd, EPOLL_CTL_ADD, w->epfd, &outer);
    }
    ctx->workers.push_back(w);
    return w;
}

void remove_worker(worker* w) {
    if (!w->threaded && w->ctx->epfd != -1) ::epoll_ctl(w->ctx->epfd, EPOLL_CTL_DEL, w->epfd, nullptr);
}

// Clients may hold as many descriptors as the system lets this process have: the soft limit goes
// up to the hard one, and the connection cap stays below it.
size_t raise_descriptor_limit() {
    rlimit rl{};
    if (::getrlimit(RLIMIT_NOFILE, &rl) != 0) return 0;
    if (rl.rlim_cur < rl.rlim_max) {
        rlimit raised = rl;
        raised.rlim_cur = rl.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            rl = raised;
        } else if (rl.rlim_max == RLIM_INFINITY) {
            raised.rlim_cur = 1 << 20;
            if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) rl = raised;
        }
    }
    return rl.rlim_cur == RLIM_INFINITY ? 0 : static_cast<size_t>(rl.rlim_cur);
}

int make_socket_pair(int sp[2]) { return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sp); }

}  // namespace httpd

using namespace httpd;

const char* shttpd_version_text() { return "1.41"; }

shttpd_ctx* shttpd_start(int argc, char* argv[]) {
    auto* ctx = new (std::nothrow) shttpd_ctx;
    if (ctx == nullptr) log_error(1, nullptr, "cannot allocate shttpd context");
    for (const option_entry& o : option_table)
        if (o.default_value != nullptr) ctx->options[o.slot] = std::string(o.default_value);
    if (RAND_bytes(ctx->secret, sizeof ctx->secret) != 1) log_error(1, nullptr, "cannot draw the server secret");
    ctx->fd_limit = raise_descriptor_limit();
    ctx->epfd = ::epoll_create1(EPOLL_CLOEXEC);
    if (ctx->epfd == -1) log_error(1, nullptr, "epoll_create1: %s", std::strerror(errno));

    if (argc > 0 && argv != nullptr) {
        const std::string usage = read_options(ctx, argc, argv);
        if (!usage.empty()) {
            std::fputs(usage.c_str(), stderr);
            std::exit(1);
        }
    }
    if (ctx->options[OPT_SSL_CERT]) {
        const std::string failed = build_ssl_context(ctx);
        if (!failed.empty()) log_error(1, nullptr, "%s", failed.c_str());
    }
    // Inetd mode clears the ports before they would be opened.
    if (option_is_true(ctx->options[OPT_INETD])) set_inetd(ctx, "yes");
    for (const option_entry& o : option_table) {
        option_setter setter = setter_of(o.slot);
        if (setter == nullptr || !ctx->options[o.slot]) continue;
        const std::string failed = setter(ctx, ctx->options[o.slot]->c_str());
        if (!failed.empty()) log_error(1, nullptr, "%s", failed.c_str());
    }
    if (ctx->workers.empty() && add_worker(ctx, false) == nullptr) log_error(1, nullptr, "Cannot allocate worker");
    refresh_clock();
    if (option_is_true(ctx->options[OPT_INETD])) add_socket(ctx->workers.front(), 0, false);
    return ctx;
}

void shttpd_stop(shttpd_ctx* ctx) {
    if (ctx == nullptr) return;
    for (worker* w : ctx->workers) {
        if (w->threaded) {
            w->stop = true;
            w->thread.join();
        }
        delete_worker(w);
    }
    ctx->workers.clear();
    ctx->pages.clear();
    close_listeners(ctx);
    if (ctx->epfd != -1) ::close(ctx->epfd);
    if (ctx->access_log != nullptr) std::fclose(ctx->access_log);
    if (ctx->error_log != nullptr) std::fclose(ctx->error_log);
    if (ctx->ssl_ctx != nullptr) SSL_CTX_free(ctx->ssl_ctx);
    delete ctx;
}

int shttpd_listening_port(const shttpd_ctx* ctx) {
    return ctx == nullptr || ctx->listeners.empty() ? 0 : ctx->listeners.front().port;
}

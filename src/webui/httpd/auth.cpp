// Digest authentication (qop "auth") against password files of lines user:realm:HA1, with
// nonces the server made itself, nonce counts that only go up, and the uri checked.
#include "webui/httpd/auth.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "webui/httpd/connection.h"

namespace httpd {

namespace {

// Decides whether a request may pass by Digest authentication, and writes the challenge when it
// may not. check_auth picks the one password file that governs a request, and authorize_digest
// checks the header's fields, then the nonce, then the matching line of that file. Nonces are
// checked by recomputing their MAC with the context's secret; only the last count used with each
// is stored, under a lock. A nonce that ran out leaves a mark on the connection, which
// request_digest_auth turns into a stale challenge. check_put_auth belongs after check_auth, since
// it reads what that left in c->authorized.
std::string hex(const unsigned char* data, size_t len) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < len; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// The lengths must match first, because CRYPTO_memcmp reads a.size() bytes from both. Its time
// does not depend on where the contents differ.
bool equal_secret(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Takes bare hex digits in either case, without sign, prefix or blanks: "1f" gives 1 * 16 + 15 =
// 31. Sixteen digits just fill a 64-bit value, so a longer text is refused rather than overflow.
// On failure *out is left as it was.
bool parse_hex(std::string_view text, unsigned long* out) {
    if (text.empty() || text.size() > 16) return false;
    unsigned long value = 0;
    for (char ch : text) {
        int d;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
        else
            return false;
        value = value * 16 + static_cast<unsigned long>(d);
    }
    *out = value;
    return true;
}

// The nonce count must grow with every use of a nonce, so a captured reply cannot be replayed.
bool accept_nonce_count(shttpd_ctx* ctx, const std::string& nonce, unsigned long nc) {
    std::lock_guard<std::mutex> guard(ctx->nonces.lock);
    auto& table = ctx->nonces.last_count;
    if (table.size() > 4096) {
        // Only nonces that check_nonce would refuse anyway are dropped. Forgetting a live one
        // would let its old counts be used again, so the table may stay above 4096 while its
        // nonces still live.
        for (auto it = table.begin(); it != table.end();)
            it = check_nonce(ctx, it->first) != 1 ? table.erase(it) : std::next(it);
    }
    // emplace leaves an existing entry alone, so one lookup serves both cases. A nonce's first use
    // may bring any count; after 5, a 5 or 4 is refused and 7 is taken, and then 6 is refused too.
    auto [it, inserted] = table.emplace(nonce, nc);
    if (inserted) return true;
    if (nc <= it->second) return false;
    it->second = nc;
    return true;
}

// Reads fp from where it stands and leaves closing it to the caller. c->user and c->authorized are
// set only on success. Pass count_nonce as false when the same request is checked a second time.
bool authorize_digest(connection* c, FILE* fp, bool count_nonce = true) {
    const std::string_view header = c->ch.authorization.view();
    if (header.size() <= 20 || ::strncasecmp(header.data(), "Digest ", 7) != 0) return false;
    digest_params dp;
    if (!parse_digest_header(header.substr(7), &dp)) return false;
    const char* realm = opt(c->ctx, OPT_AUTH_REALM);
    const std::string_view expected_realm = realm == nullptr ? std::string_view() : std::string_view(realm);
    // An MD5 digest in hex has 32 characters. A realm that is not configured counts as an empty
    // one.
    if (dp.username.len == 0 || dp.response.len != 32 || dp.realm.view() != expected_realm || dp.qop.view() != "auth" ||
        dp.cnonce.len == 0)
        return false;
    unsigned long nc = 0;
    if (!parse_hex(dp.nc.view(), &nc) || nc == 0) return false;
    // The digest must be for this request, not one captured elsewhere.
    if (dp.uri.view() != c->raw_target) return false;
    const int nonce_state = check_nonce(c->ctx, dp.nonce.view());
    if (nonce_state != 1) {
        // Negative means the nonce is the server's own but out of its time, so the next challenge
        // can say stale; a foreign nonce clears the mark.
        c->stale_nonce = nonce_state < 0;
        return false;
    }

    char line[256];
    while (std::fgets(line, sizeof line, fp) != nullptr) {
        std::string_view text(line);
        const size_t first = text.find(':');
        if (first == std::string_view::npos) continue;
        const size_t second = text.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view user = text.substr(0, first);
        const std::string_view domain = text.substr(first + 1, second - first - 1);
        std::string_view ha1 = text.substr(second + 1);
        const size_t blank = ha1.find_first_of(" \t\r\n");
        if (blank != std::string_view::npos) ha1 = ha1.substr(0, blank);
        if (user.empty() || domain.empty() || ha1.empty()) continue;
        if (user != dp.username.view() || domain != expected_realm) continue;

        // Indexed by c->method, so the order here must follow the numbering of the methods.
        static const char* const methods[] = {"GET", "POST", "PUT", "DELETE", "HEAD"};
        const char* method = methods[c->method];
        // For a GET of /a this digests "GET:/a". The response is then the digest of HA1, nonce,
        // count, cnonce, qop and this one, joined by colons, with the count as the text the client
        // sent and not as the parsed number.
        const std::string ha2 = md5_pieces({method, dp.uri.view()});
        const std::string expected =
            md5_pieces({ha1, dp.nonce.view(), dp.nc.view(), dp.cnonce.view(), dp.qop.view(), ha2});
        // The first line with this user and realm decides: a wrong response ends the search, and
        // later duplicates are not tried.
        if (expected.empty() || !equal_secret(expected, dp.response.view())) return false;
        // The count is taken only once the response has proved right. Otherwise a wrong reply with
        // a high count would shut out the client that holds the nonce.
        if (count_nonce && !accept_nonce_count(c->ctx, std::string(dp.nonce.view()), nc)) return false;
        c->user = std::string(dp.username.view());
        c->authorized = true;
        return true;
    }
    return false;
}

bool authorize_with_file(connection* c, const char* file) {
    FILE* fp = std::fopen(file, "r");
    if (fp == nullptr) {
        // A password file that was asked for but cannot be read protects by refusing.
        log_error(2, c, "check_auth: cannot open %s: %s", file, std::strerror(errno));
        return false;
    }
    const bool ok = authorize_digest(c, fp);
    std::fclose(fp);
    return ok;
}

}  // namespace

std::string secret_mac(shttpd_ctx* ctx, std::string_view data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int mac_len = 0;
    const EVP_MD* sha256 = EVP_sha256();
    // Without a MAC nothing may match it: an empty text is what no posted value is compared to.
    if (sha256 == nullptr ||
        HMAC(sha256, ctx->secret, sizeof ctx->secret, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
             mac, &mac_len) == nullptr ||
        mac_len < 16)
        return "";
    // 16 bytes give 32 hex digits, the length check_nonce cuts off the end of a nonce; the two
    // must change together.
    return hex(mac, 16);
}

// Digests the pieces joined by colons and returns it in hex, or an empty text when libcrypto
// fails. Empty pieces are left out together with their colon: "a", "", "b" digests "a:b".
std::string md5_pieces(std::initializer_list<std::string_view> pieces) {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    const EVP_MD* md5 = EVP_md5();
    bool done = md != nullptr && md5 != nullptr && EVP_DigestInit_ex(md, md5, nullptr) == 1;
    bool first = true;
    for (std::string_view piece : pieces) {
        if (!done) break;
        if (piece.empty()) continue;
        if (!first) done = EVP_DigestUpdate(md, ":", 1) == 1;
        done = done && EVP_DigestUpdate(md, piece.data(), piece.size()) == 1;
        first = false;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    done = done && EVP_DigestFinal_ex(md, digest, &len) == 1;
    EVP_MD_CTX_free(md);
    return done ? hex(digest, len) : "";
}

// Fills dp with spans that point into s, so the header's text must outlive dp. Quotes are left out
// of the span: qop="auth" gives auth. Unknown names are passed over and a repeated name keeps its
// last value. A name without '=' or an unclosed quote fails the whole header, though fields found
// before it stay set.
bool parse_digest_header(std::string_view s, digest_params* dp) {
    static const struct {
        const char* name;
        text_span digest_params::*field;
    } table[] = {
        {"username", &digest_params::username}, {"cnonce", &digest_params::cnonce},
        {"response", &digest_params::response}, {"uri", &digest_params::uri},
        {"qop", &digest_params::qop},           {"nc", &digest_params::nc},
        {"nonce", &digest_params::nonce},       {"realm", &digest_params::realm},
    };
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        const size_t eq = s.find('=', i);
        if (eq == std::string_view::npos) return false;
        const std::string_view name = s.substr(i, eq - i);
        i = eq + 1;
        size_t start = i, end;
        if (i < s.size() && s[i] == '"') {
            start = i + 1;
            end = s.find('"', start);
            if (end == std::string_view::npos) return false;
            i = end + 1;
        } else {
            end = s.find_first_of(" ,", i);
            if (end == std::string_view::npos) end = s.size();
            i = end;
        }
        for (const auto& p : table)
            if (name == p.name) dp->*p.field = text_span{s.data() + start, end - start};
    }
    return true;
}

// A nonce is its time, a serial number that makes every nonce unique, and a MAC over both, so
// the server knows its own nonces without keeping them.
std::string make_nonce(shttpd_ctx* ctx) {
    // Atomic, so that threads making nonces in the same second still get different serials.
    static std::atomic<unsigned long> serial{0};
    char stamp[48];
    // At time 255 the first nonce's stamp is "ff-1". Two 64-bit numbers need at most 16 + 1 + 16
    // characters, which fits the buffer.
    std::snprintf(stamp, sizeof stamp, "%lx-%lx", static_cast<unsigned long>(current_time.load()), ++serial);
    return std::string(stamp) + secret_mac(ctx, stamp);
}

// Returns 1 for a nonce that is good now, -1 for one of the server's own that is out of its time,
// and 0 for anything else.
int check_nonce(shttpd_ctx* ctx, std::string_view nonce) {
    // The last 32 characters are the MAC and at least one must be left for the stamp. The longest
    // nonce made is 33 + 32 = 65 characters.
    if (nonce.size() <= 32 || nonce.size() > 72) return 0;
    const std::string_view stamp = nonce.substr(0, nonce.size() - 32);
    // The MAC is checked before the stamp is parsed, so a time is read only from a stamp the
    // server wrote.
    if (!equal_secret(secret_mac(ctx, stamp), nonce.substr(nonce.size() - 32))) return 0;
    unsigned long made = 0;
    if (!parse_hex(stamp.substr(0, stamp.find('-')), &made)) return 0;
    const auto now = static_cast<unsigned long>(current_time.load());
    if (made > now + 60 || now - made > static_cast<unsigned long>(ctx->limits.nonce_lifetime)) return -1;
    return 1;
}

void request_digest_auth(connection* c, bool stale) {
    std::string realm = opt(c->ctx, OPT_AUTH_REALM) == nullptr ? "" : opt(c->ctx, OPT_AUTH_REALM);
    // These characters would end or alter the quoted realm, or break the header line.
    std::erase_if(realm, [](char ch) { return ch == '"' || ch == '\r' || ch == '\n' || ch == '\\'; });
    // With stale=true a client can answer again with the new nonce, without asking its user for
    // the password.
    const std::string extra = "WWW-Authenticate: Digest qop=\"auth\", realm=\"" + realm + "\", nonce=\"" +
                              make_nonce(c->ctx) + "\", algorithm=MD5" +
                              (stale || c->stale_nonce ? ", stale=true" : "") + "\r\n";
    send_server_error(c, 401, "Unauthorized", extra.c_str());
}

// One source decides: the first matching entry of OPT_PROTECT, else the global file, else
// .htpasswd in the directory of path. A refusal by one is final and the next is not tried.
bool check_auth(connection* c, const std::string& path) {
    shttpd_ctx* ctx = c->ctx;
    if (const char* protect = opt(ctx, OPT_PROTECT)) {
        for (std::string_view entry : list_entries(protect)) {
            const size_t eq = entry.find('=');
            if (eq == std::string_view::npos || eq == 0) continue;
            const std::string_view prefix = entry.substr(0, eq);
            // A plain text prefix: "/a" also covers "/ab". The first match wins, so a longer
            // prefix must be listed before a shorter one that contains it.
            if (c->uri.compare(0, prefix.size(), prefix) == 0)
                return authorize_with_file(c, std::string(entry.substr(eq + 1)).c_str());
        }
    }
    if (const char* global = opt(ctx, OPT_AUTH_GPASS)) return authorize_with_file(c, global);
    // Without a path there is no directory to look in, so the request passes.
    if (path.empty()) return true;
    // For /www/a/b.html this is /www/a/.htpasswd; parent directories are not searched.
    const std::string file = path.substr(0, path.find_last_of('/')) + "/.htpasswd";
    FILE* fp = std::fopen(file.c_str(), "r");
    if (fp == nullptr) return true;  // nothing to check against
    const bool ok = authorize_digest(c, fp);
    std::fclose(fp);
    return ok;
}

// Without an upload password file every upload is refused.
bool check_put_auth(connection* c) {
    const char* file = opt(c->ctx, OPT_AUTH_PUT);
    if (file == nullptr) return false;
    if (c->authorized) {
        // Already admitted by check_auth: the upload file must list the same user as well.
        FILE* fp = std::fopen(file, "r");
        if (fp == nullptr) return false;
        // Cleared first, so that a refusal by the upload file leaves the request unauthorized;
        // authorize_digest sets it again on success.
        c->authorized = false;
        // check_auth has already taken this request's nonce count. Counting it again would find it
        // not above the last one and refuse.
        const bool ok = authorize_digest(c, fp, false);
        std::fclose(fp);
        return ok;
    }
    // check_auth let this request through without a password, so here the nonce count is still to
    // be taken.
    return authorize_with_file(c, file);
}

int edit_password_file(const char* file, const char* realm, const char* user, const char* password) {
    // Opening for append creates a missing file without changing an existing one, so the read
    // below also works for a first user.
    FILE* touch = std::fopen(file, "a");
    if (touch != nullptr) std::fclose(touch);
    FILE* in = std::fopen(file, "r");
    if (in == nullptr) log_error(1, nullptr, "Cannot open %s: %s", file, std::strerror(errno));
    const std::string tmp = std::string(file) + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "w");
    if (out == nullptr) log_error(1, nullptr, "Cannot open %s: %s", tmp.c_str(), std::strerror(errno));
    // The HA1 that authorize_digest reads back: the digest of user:realm:password. A changed realm
    // therefore makes stored lines useless.
    const std::string ha1 = md5_pieces({user, realm, password});
    if (ha1.empty()) log_error(1, nullptr, "Cannot digest the password: libcrypto failed");
    bool replaced = false;
    char line[512];
    while (std::fgets(line, sizeof line, in) != nullptr) {
        const std::string_view text(line);
        const size_t first = text.find(':');
        const size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
        // Both user and realm must match; the same user under another realm is copied unchanged.
        if (second != std::string_view::npos && text.substr(0, first) == user &&
            text.substr(first + 1, second - first - 1) == realm) {
            std::fprintf(out, "%s:%s:%.32s\n", user, realm, ha1.c_str());
            replaced = true;
        } else {
            std::fputs(line, out);
        }
    }
    if (!replaced) std::fprintf(out, "%s:%s:%.32s\n", user, realm, ha1.c_str());
    std::fclose(in);
    // Closing writes out what is still buffered, so it comes before the new file takes the old
    // one's name.
    std::fclose(out);
    std::remove(file);
    std::rename(tmp.c_str(), file);
    return 0;
}

}  // namespace httpd

#include "webui/server/OneTimeLogin.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>

#include "common/Digest.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/CatalogText.h"
#include "webui/server/WebServer.h"

int one_time_login_fd = 1;
std::string one_time_login_host;

namespace {

bool server_known = false;
bool server_tls = false;
int server_port = 0;
bool service_mode = false;

using Digest = std::array<unsigned char, 32>;
// Digests of the secrets used so far (the last few): enough to tell a used address from a wrong one.
std::deque<Digest> used;
constexpr size_t kUsedKept = 16;

Digest digest_of(std::string_view text) {
    Digest d{};
    try {
        digest::Context context(digest::Algorithm::sha256);
        context.update(text.data(), text.size());
        unsigned char bytes[digest::Context::kMaxSize];
        const std::size_t size = context.finish(bytes);
        std::copy_n(bytes, std::min(size, d.size()), d.begin());
    } catch (const error&) {
        // Without libcrypto the address is only told apart less well: it is refused either way.
    }
    return d;
}

// 20 lower-case letters, as service mode's secret.
bool draw_secret(std::string& secret) {
    secret.clear();
    while (secret.size() < 20) {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
        // 234 = 9 * 26: only bytes below it keep every letter equally likely.
        for (unsigned char b : bytes)
            if (b < 234 && secret.size() < 20) secret += static_cast<char>('a' + b % 26);
        OPENSSL_cleanse(bytes, sizeof bytes);
    }
    return true;
}

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void set_one_time_login_server(bool tls, int port) {
    server_known = true;
    server_tls = tls;
    server_port = port;
}

void set_one_time_login_service_mode(bool on) { service_mode = on; }

bool offer_one_time_login() {
    if (!web_secret.empty()) return !service_mode;
    if (service_mode || !server_known) return false;
    std::string secret;
    if (!draw_secret(secret)) {
        Log::Line(0) << "ERROR: web login: no one-time login address could be made";
        return false;
    }
    if (one_time_login_host.empty()) one_time_login_host = get_host_name();
    std::string address = std::string(server_tls ? "https://" : "http://") + one_time_login_host + ":" +
                          std::to_string(server_port) + "/?secret=" + secret;
    std::string line = "\n" + catalog_text("web_one_time_login_printed", address) + "\n\n";
    const bool shown = write_all(one_time_login_fd, line);
    OPENSSL_cleanse(address.data(), address.size());
    OPENSSL_cleanse(line.data(), line.size());
    if (!shown) {
        OPENSSL_cleanse(secret.data(), secret.size());
        Log::Line(1) << "WARNING: web login: the one-time login address could not be shown on the terminal";
        return false;
    }
    web_secret = std::move(secret);
    Log::Line(1) << "Web login: password logins are paused; a one-time login address was shown on the terminal";
    return true;
}

bool one_time_secret_used(std::string_view candidate) {
    if (candidate.empty()) return false;
    const Digest d = digest_of(candidate);
    for (const Digest& u : used)
        if (CRYPTO_memcmp(u.data(), d.data(), d.size()) == 0) return true;
    return false;
}

void note_one_time_secret_used(std::string_view secret) {
    used.push_back(digest_of(secret));
    while (used.size() > kUsedKept) used.pop_front();
}

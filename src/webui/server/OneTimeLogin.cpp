#include "webui/server/OneTimeLogin.h"

#include <openssl/crypto.h>

#include <deque>
#include <string>

#include "common/Digest.h"
#include "common/Log.h"
#include "common/RandomLetters.h"
#include "common/error.h"
#include "common/fileops.h"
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

// Digests of the secrets used so far (the last few): enough to tell a used address from a wrong one.
std::deque<std::string> used;
constexpr size_t kUsedKept = 16;

std::string digest_of(std::string_view text) {
    try {
        return digest::of_text(digest::Algorithm::sha256, text);
    } catch (const error&) {
        // Without libcrypto the address is only told apart less well: it is refused either way.
        return std::string(64, '0');
    }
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
    try {
        // 20 letters, as service mode's secret.
        secret = random_letters(20);
    } catch (const error&) {
        Log::Line(0) << "ERROR: web login: no one-time login address could be made";
        return false;
    }
    if (one_time_login_host.empty()) one_time_login_host = get_host_name();
    std::string address = std::string(server_tls ? "https://" : "http://") + one_time_login_host + ":" +
                          std::to_string(server_port) + "/?secret=" + secret;
    std::string line = "\n" + catalog_text("web_one_time_login_printed", address) + "\n\n";
    const bool shown = fileops::write_all(one_time_login_fd, line.data(), line.size());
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
    const std::string d = digest_of(candidate);
    for (const std::string& u : used)
        if (CRYPTO_memcmp(u.data(), d.data(), d.size()) == 0) return true;
    return false;
}

void note_one_time_secret_used(std::string_view secret) {
    used.push_back(digest_of(secret));
    while (used.size() > kUsedKept) used.pop_front();
}

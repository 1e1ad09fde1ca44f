#include "webui/server/OneTimeLogin.h"

#include <openssl/crypto.h>
#include <unistd.h>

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
std::string one_time_login_file;
std::string one_time_login_host;

namespace {

bool server_known = false;
bool server_tls = false;
int server_port = 0;
bool service_mode = false;
bool xml_output = false;
// Where this process put the last secret it made, and that secret's digest: the secret waiting
// in web_secret may be another (the one service mode's caller was given).
OneTimeAddress offered = OneTimeAddress::None;
std::string offered_digest;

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

// A terminal that someone watches: not in service mode, and not a standard output that belongs
// to the XML document or goes to a file, a pipe or /dev/null.
bool terminal_watched() { return !service_mode && !xml_output && ::isatty(one_time_login_fd) == 1; }

bool show_on_terminal(const std::string& address) {
    std::string line = "\n" + catalog_text("web_one_time_login_printed", address) + "\n\n";
    const bool shown = fileops::write_all(one_time_login_fd, line.data(), line.size());
    OPENSSL_cleanse(line.data(), line.size());
    return shown;
}

// Made beside the old one and renamed over it, readable by root alone from its start.
bool write_to_file(const std::string& address) {
    const std::string path = one_time_login_path();
    std::string text = address + "\n";
    bool written = false;
    try {
        const std::string dir = path_dirname(path);
        if (!fileops::exists(dir)) fileops::create_directory(dir);
        fileops::replace_file(path, text, 0600);
        written = true;
    } catch (const error& e) {
        Log::Line(1) << "WARNING: web login: the one-time login address could not be written: " << e.getText();
    }
    OPENSSL_cleanse(text.data(), text.size());
    return written;
}

}  // namespace

void set_one_time_login_server(bool tls, int port) {
    server_known = true;
    server_tls = tls;
    server_port = port;
}

void set_one_time_login_service_mode(bool on) { service_mode = on; }

bool one_time_login_service_mode() { return service_mode; }

void set_one_time_login_xml_output(bool on) { xml_output = on; }

bool one_time_login_xml_output() { return xml_output; }

std::string one_time_login_path() {
    if (one_time_login_file.empty()) one_time_login_file = get_home_dir() + "/.setwright/one-time-login";
    return one_time_login_file;
}

OneTimeAddress offer_one_time_login() {
    // An unused secret waits: this process's address, or the one service mode's caller was given.
    if (!web_secret.empty()) {
        const std::string waiting = digest_of(web_secret);
        const bool ours = offered_digest.size() == waiting.size() &&
                          CRYPTO_memcmp(offered_digest.data(), waiting.data(), waiting.size()) == 0;
        return ours ? offered : OneTimeAddress::None;
    }
    offered = OneTimeAddress::None;
    offered_digest.clear();
    if (!server_known) return offered;
    std::string secret;
    try {
        // 20 letters, as service mode's secret.
        secret = random_letters(20);
    } catch (const error&) {
        Log::Line(0) << "ERROR: web login: no one-time login address could be made";
        return offered;
    }
    if (one_time_login_host.empty()) one_time_login_host = get_host_name();
    std::string address = std::string(server_tls ? "https://" : "http://") + one_time_login_host + ":" +
                          std::to_string(server_port) + "/?secret=" + secret;
    if (terminal_watched() && show_on_terminal(address))
        offered = OneTimeAddress::Terminal;
    else if (write_to_file(address))
        offered = OneTimeAddress::File;
    OPENSSL_cleanse(address.data(), address.size());
    if (offered == OneTimeAddress::None) {
        OPENSSL_cleanse(secret.data(), secret.size());
        return offered;
    }
    offered_digest = digest_of(secret);
    web_secret = std::move(secret);
    if (offered == OneTimeAddress::Terminal)
        Log::Line(1) << "Web login: password logins are paused; a one-time login address was shown on the terminal";
    else
        Log::Line(1) << "Web login: password logins are paused; a one-time login address was written to the file "
                     << one_time_login_path() << " (readable by root only)";
    return offered;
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

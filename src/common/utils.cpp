#include "common/utils.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/format.hpp>
#include <boost/thread/thread.hpp>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "common/EnvironmentSnapshot.h"
#include "common/Log.h"
#include "common/NetInterfaces.h"
#include "common/error.h"
#include "messages/Messages.h"

namespace {

const char* const WHITE_SPACE = " \f\n\r\t\v";

bool is_white(char c) { return c != '\0' && std::strchr(WHITE_SPACE, c) != nullptr; }

const std::string& catalog_text(const char* key) {
    static Messages msgs;
    return msgs.getMessage(key);
}

// strerror fills a buffer that every thread shares; the description table is read-only.
std::string errno_text(int err) {
    const char* text = ::strerrordesc_np(err);
    return text ? text : "Unknown error";
}

struct AddrinfoDeleter {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using addrinfo_ptr = std::unique_ptr<addrinfo, AddrinfoDeleter>;

error plain_error(const std::string& text) {
    error e;
    e << text;
    return e;
}

// Writes to a pipe without letting a reader that has already gone (a mail command that is
// missing or failed) kill the process with SIGPIPE; the write error is enough.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&pipe_set_);
        sigaddset(&pipe_set_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        blocked_ = pthread_sigmask(SIG_BLOCK, &pipe_set_, &old_) == 0;
    }
    ~SigpipeBlock() {
        if (!blocked_) return;
        if (!was_pending_) {
            // Consume the SIGPIPE our own write raised before the mask is restored.
            struct timespec none = {0, 0};
            while (sigtimedwait(&pipe_set_, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

private:
    sigset_t pipe_set_;
    sigset_t old_;
    bool was_pending_ = false;
    bool blocked_ = false;
};

}  // namespace

namespace {

// Where the text that may belong to the URL whose "://" is at found ends: at the line's end or
// at the scheme of the next URL.
std::string::size_type url_text_end(const std::string& text, std::string::size_type found) {
    std::string::size_type end = text.find_first_of("\r\n", found);
    if (end == std::string::npos) end = text.size();
    const std::string::size_type next = text.find("://", found + 3);
    if (next < end) {
        std::string::size_type scheme = next;
        while (scheme > found + 3 && std::isalnum(static_cast<unsigned char>(text[scheme - 1]))) --scheme;
        end = scheme;
    }
    return end;
}

// Replaces the password of each URL's credentials by replacement, the ':' before it included.
// A password typed into an option may hold any character unencoded ('/', '@', '?', a blank, a
// quote), so the credentials run from the first ':' after a plain user name to the last '@' of
// the URL's text; only a port (digits before the path or the end) is no password. Digits before
// a '?' or '#' count as a password: a port there with an '@' later is rarer than such a password,
// and masking too much only hides a port from a log.
std::string replace_url_passwords(const std::string& text, const std::string& replacement) {
    static const std::string separator = "://";
    std::string::size_type found = text.find(separator);
    if (found == std::string::npos) return text;
    std::string result;
    std::string::size_type copied = 0;
    for (; found != std::string::npos; found = text.find(separator, found + separator.size())) {
        if (found == 0 || !std::isalnum(static_cast<unsigned char>(text[found - 1]))) continue;
        const std::string::size_type start = found + separator.size();
        const std::string::size_type end = url_text_end(text, found);
        const std::string::size_type colon = text.find_first_of(":/@[] \t'\"", start);
        if (colon >= end || text[colon] != ':') continue;
        const std::string::size_type at = text.rfind('@', end - 1);
        if (at == std::string::npos || at < colon) continue;
        const std::string::size_type digits = text.find_first_not_of("0123456789", colon + 1);
        const bool port = digits > colon + 1 && (digits >= end || text[digits] == '/');
        if (port) continue;
        result.append(text, copied, colon - copied);
        result += replacement;
        copied = at;
    }
    result.append(text, copied, std::string::npos);
    return result;
}

}  // namespace

std::string mask_url_passwords(const std::string& text) { return replace_url_passwords(text, ":***"); }

std::string url_passwords_replaced(const std::string& text, const std::string& replacement) {
    return replace_url_passwords(text, ":" + replacement);
}

std::string strip_url_password(const std::string& url) { return replace_url_passwords(url, ""); }

std::string shell_quote(const std::string& value) {
    // Quoted for every package file of an install step: the runs between quotes go in whole.
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '\'';
    std::size_t from = 0;
    for (std::size_t quote; (quote = value.find('\'', from)) != std::string::npos; from = quote + 1) {
        quoted.append(value, from, quote - from).append("'\\''");
    }
    quoted.append(value, from, std::string::npos) += '\'';
    return quoted;
}

void sleep_milliseconds(int n) {
    boost::this_thread::interruption_point();
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(n) * 1000));
}

void sleep_seconds(int n) {
    boost::this_thread::interruption_point();
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(n) * 1000000));
}

namespace {

// setenv may move the environment while another thread reads it: web mode changes the locale
// variables on its request thread while the installation thread reads variables.
std::mutex& environment_mutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

void set_env(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> guard(environment_mutex());
    ::setenv(name.c_str(), value.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): serialised above
}

std::string get_env(const std::string& name) {
    std::lock_guard<std::mutex> guard(environment_mutex());
    const char* value = std::getenv(name.c_str());  // NOLINT(concurrency-mt-unsafe): serialised above
    return value ? std::string(value) : std::string();
}

int unset_env(const std::string& name) {
    std::lock_guard<std::mutex> guard(environment_mutex());
    return ::unsetenv(name.c_str());  // NOLINT(concurrency-mt-unsafe): serialised above
}

std::vector<std::string> environment_snapshot() {
    std::lock_guard<std::mutex> guard(environment_mutex());
    std::vector<std::string> variables;
    for (char** variable = environ; variable && *variable; ++variable) variables.emplace_back(*variable);
    return variables;
}

void Stopwatch::start() {
    start_time = std::time(nullptr);
    stop_time = start_time;
}

double Stopwatch::stop() {
    stop_time = std::time(nullptr);
    if (start_time == static_cast<std::time_t>(-1) || stop_time == static_cast<std::time_t>(-1)) return -1;
    return std::difftime(stop_time, start_time);
}

void trim_in_place(char* text) {
    if (text == nullptr) return;
    size_t len = std::strlen(text);
    while (len > 0 && is_white(text[len - 1])) --len;
    text[len] = '\0';
    size_t start = 0;
    while (is_white(text[start])) ++start;
    if (start > 0) std::memmove(text, text + start, len - start + 1);
}

std::string trim_copy(const std::string& text) {
    std::string::size_type first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string::npos) return std::string();
    std::string::size_type last = text.find_last_not_of(WHITE_SPACE);
    return text.substr(first, last - first + 1);
}

void to_lower(std::string& text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string before_first_dot(const std::string& text) { return text.substr(0, text.find('.')); }

void strip_final_newline(char* text) {
    if (text == nullptr) return;
    size_t len = std::strlen(text);
    if (len > 0 && text[len - 1] == '\n') text[len - 1] = '\0';
}

bool file_has_line(const char* path, const char* line) {
    char wanted[4096];
    std::strncpy(wanted, line ? line : "", sizeof wanted - 1);
    wanted[sizeof wanted - 1] = '\0';
    trim_in_place(wanted);

    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        error e(4, 1, 1, 2);
        e << (boost::format(catalog_text("err_fileread1")) % path % errno_text(errno)).str();
        throw e;
    }
    char buffer[4096];
    bool found = false;
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        trim_in_place(buffer);
        if (std::strcmp(buffer, wanted) == 0) {
            found = true;
            break;
        }
    }
    std::fclose(file);
    return found;
}

bool ends_with(const std::string& text, const std::string& suffix) {
    return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string escape_c_string(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (u >= 0x20 && u <= 0x7E) {
            out += c;
        } else {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 0x0F];
        }
    }
    out += "\"";
    return out;
}

std::string quote_string(const std::string& text) { return escape_c_string(text); }

std::string js_quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "<br>\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '"':
                out += "&quot;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '/':
                out += "\\/";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20) out += c;
                break;
        }
    }
    out += "\"";
    return out;
}

std::string nl2br(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "<br />\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::string quote_regex(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::strchr(".^$|()[]{}*+?\\", c) != nullptr && c != '\0') out += '\\';
        out += c;
    }
    return out;
}

bool string_to_bool(const std::string& text) {
    if (text == "true" || text == "1" || text == "yes" || text == "on") return true;
    if (text.empty() || text == "false" || text == "0" || text == "no" || text == "off") return false;
    Log::Line(2, 1) << "Converting to boolean: '" << text << "' has been converted to 'false'";
    return false;
}

bool string_to_bool(const char* text) { return text != nullptr && string_to_bool(std::string(text)); }

int string_to_int(const std::string& text) {
    auto refuse = [] {
        error e;
        e << catalog_text("err_non_digit");
        return e;
    };
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-') throw refuse();
    }
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) throw refuse();
    return static_cast<int>(value);
}

int get_terminal_width() {
    struct winsize size;
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

int get_terminal_rows() {
    struct winsize size;
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_row;
}

void put_char(char c) {
    std::putchar(static_cast<unsigned char>(c));
    std::fflush(stdout);
}

void send_mail(const std::string& address, const std::string& subject, const std::string& text) {
    // mail would read such an address as an option, and not every mail ends its options at "--".
    if (!address.empty() && address[0] == '-') {
        Log::Line(1, 1) << "The address '" << address << "' begins with '-', mail not sent.";
        return;
    }
    const std::string body = mask_url_passwords(text);
    std::string command = "mail -s " + shell_quote(subject) + " " + shell_quote(address);
    std::FILE* pipe = ::popen(command.c_str(), "w");
    if (pipe == nullptr) {
        std::cerr << "Can't run mail command, mail not sent."
                  << "\n"
                  << "Mail cmd failed: " << command << "\n"
                  << "The body of mail:"
                  << "\n"
                  << body << "\n"
                  << std::flush;
        return;
    }
    int status;
    bool written;
    {
        SigpipeBlock guard;
        // A mail tool that stops reading takes a cut body; that mail is not sent either.
        written = std::fputs(body.c_str(), pipe) >= 0;
        status = ::pclose(pipe);
    }
    if (!written || status != 0) Log::Line(1, 1) << catalog_text("err_send_mail");
}

std::string address_to_string(const struct addrinfo* result) {
    char text[INET6_ADDRSTRLEN] = "";
    if (result->ai_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, INET_ADDRSTRLEN) == nullptr) return std::string();
    } else if (result->ai_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(result->ai_addr);
        if (::inet_ntop(AF_INET6, &in6->sin6_addr, text, INET6_ADDRSTRLEN) == nullptr) return std::string();
    } else {
        error e;
        e << "Unknown protocol family " << result->ai_family;
        throw e;
    }
    return text;
}

void check_hostname() {
    char host[4096];
    if (::gethostname(host, sizeof host) != 0) throw plain_error("Can't get hostname");
    host[sizeof host - 1] = '\0';

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(host, "33333", &hints, &found);
    if (rc != 0) {
        throw plain_error(std::string("Can't detect host ") + host + " IPv4/IPv6 addresses: " + ::gai_strerror(rc));
    }
    addrinfo_ptr list(found);
    const addrinfo* first = list.get();

    errno = 0;
    std::string address = address_to_string(first);
    if (address.empty()) throw plain_error("Can not extract IP address. Error: " + errno_text(errno));
    Log::Line(3, 1) << "Checking hostname: '" << host << "' is resolved to " << address;

    int sock = ::socket(first->ai_family, first->ai_socktype | SOCK_CLOEXEC, first->ai_protocol);
    if (sock < 0) throw plain_error("Can't create socket: " + errno_text(errno));
    if (::bind(sock, first->ai_addr, first->ai_addrlen) == 0) {
        if (::close(sock) != 0) throw plain_error("Can't close socket: " + errno_text(errno));
        Log::Line(1, 1) << "Checking hostname is sucessfull.";
        return;
    }
    int err = errno;
    ::close(sock);
    throw plain_error("Can't bind to socket: " + errno_text(err) + "\n(hostname='" + host + "', " + "ip=" + address +
                      ")");
}

std::string get_fqdn() {
    char host[64];
    if (::gethostname(host, sizeof host) != 0) {
        Log::Line(2, 1) << (boost::format("Unable to get hostname: %s") % errno_text(errno)).str();
        return std::string();
    }
    host[sizeof host - 1] = '\0';

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(host, nullptr, &hints, &found);
    if (rc != 0) {
        Log::Line(2, 1) << (boost::format("Unable to resolve fqdn: %s") % ::gai_strerror(rc)).str();
        return std::string();
    }
    addrinfo_ptr list(found);
    if (!list) {
        Log::Line(2, 1) << "Unable to resolve fqdn";
        return std::string();
    }
    const char* canonical = list->ai_canonname;
    if (canonical == nullptr || std::strchr(canonical, '.') == nullptr) {
        Log::Line(2, 1) << "Canonname is not correct fqdn";
        return std::string();
    }
    return canonical;
}

std::string get_host_name() {
    std::string name = get_fqdn();
    if (!name.empty() && name != "localhost" && name != "localhost.localdomain") return name;
    const char* primary = get_primary_address();
    if (primary != nullptr) return primary;
    // No address besides loopback: the local name is all there is.
    return name.empty() ? std::string("localhost") : name;
}

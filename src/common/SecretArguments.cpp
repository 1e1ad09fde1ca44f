#include "common/SecretArguments.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <mutex>

#include "common/fileops.h"
#include "common/utils.h"

const char* const MASKED_SECRET = "******";

bool is_secret_setting_name(const std::string& name) {
    std::string lower = name;
    to_lower(lower);
    for (const char* word : {"pass", "pwd", "secret", "token"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

namespace {

// The ids of the settings defined so far, with whether any of that id is secret. Before the
// first is defined, nothing tells which values given for settings are secret.
struct DefinedSettings {
    std::mutex mutex;
    bool any = false;
    std::map<std::string, bool> secret;
};

DefinedSettings& defined_settings() {
    static DefinedSettings settings;
    return settings;
}

}  // namespace

void note_defined_setting(const std::string& id, bool secret) {
    DefinedSettings& settings = defined_settings();
    std::lock_guard<std::mutex> guard(settings.mutex);
    settings.any = true;
    settings.secret[id] = settings.secret[id] || secret;
}

void forget_defined_settings() {
    DefinedSettings& settings = defined_settings();
    std::lock_guard<std::mutex> guard(settings.mutex);
    settings.any = false;
    settings.secret.clear();
}

bool may_show_setting_value(const std::string& name) {
    if (is_secret_setting_name(name)) return false;
    DefinedSettings& settings = defined_settings();
    std::lock_guard<std::mutex> guard(settings.mutex);
    // A value for a setting not (yet) defined may well be a secret of one defined later.
    const auto found = settings.secret.find(name);
    return settings.any && found != settings.secret.end() && !found->second;
}

bool names_option(const std::string& name, const std::string& full, std::string::size_type minLength) {
    return name.size() >= minLength && full.compare(0, name.size(), name) == 0;
}

namespace {

// What an argument's value carries: a secret (the proxy password, an option named like a
// password), a setting's "name=value", or neither.
enum class Carries { Nothing, Secret, Setting };

// The arguments as shown: each value that may carry a secret replaced by what `show` makes of it,
// given what it carries, the option's name and the value; the rest as given.
template <class Show>
std::vector<std::string> shown_arguments(int argc, char** argv, Show show) {
    std::vector<std::string> result;
    Carries pending = Carries::Nothing;  // what the next argument is the value of
    std::string pendingName;
    bool settingList = false;  // inside the name=value tokens of the command syntax's "options"
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        const std::string arg = argv[i];
        if (pending != Carries::Nothing) {
            result.push_back(show(pending, pendingName, arg));
            pending = Carries::Nothing;
            continue;
        }
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            settingList = false;
            const std::string::size_type eq = arg.find('=');
            const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            Carries kind = Carries::Nothing;
            if (names_option(name, "proxy-password", 3)) {
                kind = Carries::Secret;
            } else if (names_option(name, "set-option", 5)) {
                kind = Carries::Setting;
            } else if (names_option(name, "options", 2)) {
                kind = Carries::Setting;
                settingList = true;
            } else if (eq != std::string::npos && is_secret_setting_name(name)) {
                kind = Carries::Secret;
            }
            if (kind == Carries::Nothing) {
                result.push_back(arg);
            } else if (eq == std::string::npos) {
                result.push_back(arg);
                pending = kind;
                pendingName = name;
            } else {
                result.push_back(arg.substr(0, eq + 1) + show(kind, name, arg.substr(eq + 1)));
            }
            continue;
        }
        if (settingList && !arg.empty() && arg[0] != '-') {
            result.push_back(show(Carries::Setting, std::string(), arg));
            continue;
        }
        settingList = false;
        result.push_back(arg);
    }
    return result;
}

// "name=value" with the value masked unless it is known to be no secret.
std::string mask_setting(const std::string& text) {
    std::string::size_type eq = text.find('=');
    if (eq == std::string::npos) return text;
    std::string name = trim_copy(text.substr(0, eq));
    return may_show_setting_value(name) ? text : text.substr(0, eq + 1) + MASKED_SECRET;
}

}  // namespace

std::vector<std::string> mask_secret_arguments(int argc, char** argv) {
    std::vector<std::string> result =
        shown_arguments(argc, argv, [](Carries kind, const std::string&, const std::string& value) {
            return kind == Carries::Secret ? std::string(MASKED_SECRET) : mask_setting(value);
        });
    for (std::string& shown : result) shown = mask_url_passwords(shown);
    return result;
}

namespace {

// Marks, inside an argument, where a placeholder stands: it is never quoted, so that pasted as it
// is the line fails at the shell instead of running with the placeholder for the secret.
const char PLACEHOLDER_START = '\x01';
const char PLACEHOLDER_END = '\x02';

std::string placeholder_for(const std::string& name) {
    std::string lower = name;
    to_lower(lower);
    const char* what = "password";
    if (lower.find("secret") != std::string::npos) what = "secret";
    if (lower.find("token") != std::string::npos) what = "token";
    return std::string(1, PLACEHOLDER_START) + "<the " + what + ">" + PLACEHOLDER_END;
}

bool is_secret_setting(const std::string& name) {
    if (is_secret_setting_name(name)) return true;
    DefinedSettings& settings = defined_settings();
    std::lock_guard<std::mutex> guard(settings.mutex);
    const auto found = settings.secret.find(name);
    return found != settings.secret.end() && found->second;
}

std::string pastable_setting(const std::string& text) {
    const std::string::size_type eq = text.find('=');
    if (eq == std::string::npos) return text;
    const std::string name = trim_copy(text.substr(0, eq));
    return is_secret_setting(name) ? text.substr(0, eq + 1) + placeholder_for(name) : text;
}

bool plain_for_shell(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string("_-./:=@%+,").find(c) != std::string::npos;
}

// The argument for the shell: its own text quoted where it must be, each placeholder quoted.
std::string shell_word(const std::string& argument) {
    std::string word;
    std::string::size_type at = 0;
    while (at <= argument.size()) {
        const std::string::size_type start = argument.find(PLACEHOLDER_START, at);
        const std::string plain = argument.substr(at, start == std::string::npos ? std::string::npos : start - at);
        const bool bare = !plain.empty() && std::all_of(plain.begin(), plain.end(), plain_for_shell);
        if (!plain.empty() || (start == std::string::npos && word.empty())) word += bare ? plain : shell_quote(plain);
        if (start == std::string::npos) break;
        const std::string::size_type end = argument.find(PLACEHOLDER_END, start);
        // Quoted as well: pasted before it is replaced, "<" and ">" would be the shell's redirections.
        word += shell_quote(argument.substr(start + 1, end - start - 1));
        at = end + 1;
    }
    return word;
}

}  // namespace

std::string pastable_command_line(int argc, char** argv) {
    std::string line;
    const std::vector<std::string> shown =
        shown_arguments(argc, argv, [](Carries kind, const std::string& name, const std::string& value) {
            return kind == Carries::Secret ? placeholder_for(name) : pastable_setting(value);
        });
    for (const std::string& argument : shown) {
        if (!line.empty()) line += ' ';
        line += shell_word(url_passwords_replaced(argument, placeholder_for("password")));
    }
    return line;
}

const char* const HANDED_SECRET = "SETWRIGHT_HANDED_SECRET";

int hand_over_secret(const std::string& secret) {
    int fd = ::memfd_create("handed-secret", 0);
    if (fd < 0) return -1;
    // Above standard input, output and error, which the start of a program may replace.
    if (fd <= 2) {
        const int moved = ::fcntl(fd, F_DUPFD, 3);
        ::close(fd);
        fd = moved;
    }
    if (fd >= 0 && !fileops::write_all(fd, secret.data(), secret.size())) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

namespace {

// The descriptor that HANDED_SECRET names; -1 when it names none that holds a secret.
int handed_descriptor() {
    const std::string named = get_env(HANDED_SECRET);
    if (named.empty() || named.size() > 9 || named.find_first_not_of("0123456789") != std::string::npos) return -1;
    const int fd = std::stoi(named);
    // Only a file in memory is read: a number that names some other descriptor (a socket, a
    // terminal) is left alone.
    if (fd <= 2 || ::fcntl(fd, F_GET_SEALS) < 0) return -1;
    return fd;
}

}  // namespace

bool secret_handed_over() { return handed_descriptor() >= 0; }

std::string take_handed_secret() {
    const int fd = handed_descriptor();
    unset_env(HANDED_SECRET);
    if (fd < 0) return std::string();
    char buffer[257];
    ssize_t n;
    while ((n = ::pread(fd, buffer, sizeof buffer, 0)) < 0 && errno == EINTR) {
    }
    // Emptied for every holder: what is read here is nowhere else.
    if (::ftruncate(fd, 0) != 0) {
    }
    ::close(fd);
    std::string secret;
    // A secret is short; anything longer was not handed over by this program.
    if (n > 0 && n < static_cast<ssize_t>(sizeof buffer)) secret.assign(buffer, static_cast<std::size_t>(n));
    OPENSSL_cleanse(buffer, sizeof buffer);
    return secret;
}

// The rc file (.setwrightrc), its line syntax, and the environment variables of the options.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "common/Log.h"
#include "common/SecretArguments.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "components/OptionErrors.h"
#include "driver/Options.h"
#include "driver/RcLine.h"
#include "inventory/SplitQuotedList.h"

using namespace options_detail;

namespace {

// The cast matters: isspace is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

error line_error(const char* key, const std::string& line) {
    error e = user_error();
    e << formatted(key, line);
    return e;
}

// The rc file configures a run as root: a file that another user could have written (one named
// through XDG_CONFIG_HOME under su or sudo -E, say) must not do that.
bool is_trusted_rc_file(const struct stat& st) {
    // Both conditions must hold. Mode 0644 passes the second; 0664 has the group write bit and
    // fails it, whoever owns the file.
    return (st.st_uid == 0 || st.st_uid == ::geteuid()) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Shared by the search and the opening, which both skip such a file with this warning instead of
// ending the run.
void warn_untrusted_rc_file(const std::string& path) {
    Log::Line(1, 1) << "Warning: The rc file " << path
                    << " is skipped: it must belong to root or to the user running the installer and must not be "
                       "writable by group or others.";
}

// The whole file behind the descriptor, which is closed.
std::string read_all(int fd) {
    std::string content;
    char buffer[4096];
    ssize_t n;
    // A read interrupted by a signal returns -1 with EINTR and is repeated; the inner test keeps
    // that -1 from being used as a length.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

void warn_deprecated(const std::string& name) { Log::Line(1, 1) << formatted("warn_deprecated_option", name); }

// The port of a proxy: the leading decimal number as strtol reads it, 0 when there is none.
// A number that is no port at all is refused rather than wrapped into some other port.
int read_proxy_port(const std::string& name, const std::string& value) {
    // strtol sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // make a good number look out of range.
    errno = 0;
    long port = std::strtol(value.c_str(), nullptr, 10);
    // "8080" and "8080x" both give 8080 and "abc" gives 0, while "70000" and "-1" throw. The range
    // check also makes the narrowing to int lossless.
    if (errno == ERANGE || port < 0 || port > 65535) {
        throw user_error() << "The value '" << value << "' of the parameter '" << name
                           << "' is not a port number (0 to 65535).";
    }
    return static_cast<int>(port);
}

// How a setting shows in the log: secrets are masked, the password item of a source too.
std::string loggable_value(const std::string& name, const std::string& value) {
    if (is_secret_setting_name(name)) return MASKED_SECRET;
    if (name == "ADDITIONAL_SOURCE") {
        try {
            std::vector<std::string> items = split_quoted_list(value);
            // The fifth item is the password. With five items and a non-empty fifth, the first
            // four are joined again with commas and the mask takes the place of the last; an empty
            // fifth has nothing to hide, and the value is shown as it is.
            if (items.size() == 5 && !items[4].empty()) {
                std::string shown;
                for (std::size_t i = 0; i < 4; ++i) shown += items[i] + ",";
                return shown + MASKED_SECRET;
            }
        } catch (const error&) {
            // A value that cannot be split gives no way to tell where the password is, so all of
            // it is masked.
            return MASKED_SECRET;
        }
    }
    return value;
}

}  // namespace

// A single left-to-right scan with p as the position. The results are assigned only at the end, so
// both strings are empty after a false return or an error. For example, A = "x y"z # c gives the
// name A and the value x yz.
bool parse_rc_line(const std::string& line, std::string& name, std::string& value) {
    name.clear();
    value.clear();
    const std::string::size_type n = line.size();
    std::string::size_type p = 0;
    while (p < n && is_blank(line[p])) ++p;
    if (p == n || line[p] == '#') return false;
    // The name must start with a letter; digits and underscores are accepted only after it.
    if (!std::isalpha(static_cast<unsigned char>(line[p]))) throw user_error() << message("err_rc_param");

    std::string::size_type start = p;
    while (p < n && (std::isalnum(static_cast<unsigned char>(line[p])) || line[p] == '_')) ++p;
    std::string key = line.substr(start, p - start);
    while (p < n && is_blank(line[p])) ++p;
    // The name must be followed by an equals sign, blanks allowed. A line that ends after the name
    // and one with another character there get different messages.
    if (p == n || line[p] == '#') throw line_error("err_rc_line", line);
    if (line[p] != '=') throw line_error("err_rc_eqsign", line);
    ++p;
    while (p < n && is_blank(line[p])) ++p;
    // An empty value has to be written as a pair of quotes: NAME= is refused here, while NAME=""
    // passes and yields an empty string.
    if (p == n || line[p] == '#') throw line_error("err_rc_value", line);

    // Tokens joined with the blank runs between them; blanks before the end or a comment go.
    std::string result;
    // Blanks are held back here and added only once another token follows, which keeps inner
    // spacing and drops trailing blanks.
    std::string gap;
    // A # outside quotes ends the value even in the middle of a token, so a#b gives a. Inside
    // quotes the inner loop takes it as ordinary text.
    while (p < n && line[p] != '#') {
        if (is_blank(line[p])) {
            gap += line[p++];
            continue;
        }
        result += gap;
        gap.clear();
        // A token that starts with a quote is quoted; quoted parts may follow each other
        // directly, and unquoted text directly after one joins the token.
        while (p < n && line[p] == '"') {
            ++p;
            bool closed = false;
            while (p < n) {
                // Within quotes a backslash makes the next character literal, which is how a quote
                // or a backslash gets into a quoted value. Outside quotes it has no special
                // meaning.
                if (line[p] == '\\' && p + 1 < n) {
                    result += line[p + 1];
                    p += 2;
                } else if (line[p] == '"') {
                    ++p;
                    closed = true;
                    break;
                } else {
                    result += line[p++];
                }
            }
            // Quoted text cannot run on to the next line, since the parser sees one line at a
            // time.
            if (!closed) throw error() << message("err_noquote_closed");
        }
        while (p < n && !is_blank(line[p]) && line[p] != '#') result += line[p++];
    }
    name = key;
    value = result;
    return true;
}

// Passes over blank and comment lines until one holds a setting; false means the stream is
// exhausted. Errors of parse_rc_line go through to the caller.
bool Options::readRcLine(std::istream& in, std::string& name, std::string& value) {
    name.clear();
    value.clear();
    std::string line;
    while (in && std::getline(in, line)) {
        if (parse_rc_line(line, name, value)) return true;
    }
    name.clear();
    value.clear();
    return false;
}

// Just these four spellings are accepted: "Yes", "true" or "1" raise the error, which names the
// setting.
bool Options::parseRcBool(const std::string& name, const std::string& value) {
    if (value == "yes" || value == "YES") return true;
    if (value == "no" || value == "NO") return false;
    throw user_error() << formatted("err_bool_val", value, name);
}

// The order is the precedence, as findRcFile takes the first usable path. An absolute
// XDG_CONFIG_HOME replaces the .config directory, and a relative one is taken from the home
// directory.
std::vector<std::string> Options::getRcFileCandidates() {
    std::string home = get_home_dir();
    std::string configDir;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg == nullptr) {
        configDir = home + "/.config";
    } else if (xdg[0] == '/') {
        configDir = xdg;
    } else {
        configDir = home + "/" + xdg;
    }
    return {configDir + "/.setwrightrc", home + "/.setwrightrc"};
}

// Returns the first candidate that exists and passes the ownership check, or an empty string. A
// rejected file does not end the search, so the one in the home directory can still be used.
std::string Options::findRcFile() {
    for (const std::string& path : getRcFileCandidates()) {
        if (!fileops::is_file(path)) continue;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !is_trusted_rc_file(st)) {
            warn_untrusted_rc_file(path);
            continue;
        }
        return path;
    }
    return std::string();
}

void Options::readRcFile() {
    Log::Line(1, 1) << "Try to find rcfile...";
    std::string path = findRcFile();
    if (path.empty()) {
        Log::Line(1, 1) << "Setwright rcfile not found.";
        return;
    }
    Log::Line(1, 1) << "Setwright found rcfile at " << path;
    readRcFile(path);
}

// A file that cannot be opened is an error, but one that fails the ownership check is only
// skipped, leaving the options as they were.
void Options::readRcFile(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of programs started by exec, and O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw error(4, 1, 1, 2) << formatted("err_rcfile_open", path);
    // Checked again on what was opened: the file may have been replaced since it was found.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !is_trusted_rc_file(st)) {
        ::close(fd);
        warn_untrusted_rc_file(path);
        return;
    }
    std::istringstream in(read_all(fd));

    // text and flag build setters that hold a reference to the option field. That works because
    // the table of setters is local to this call and goes away before the fields do.
    auto text = [](std::string& field) { return [&field](const std::string&, const std::string& v) { field = v; }; };
    auto flag = [](bool& field) {
        return [&field](const std::string& n, const std::string& v) { field = parseRcBool(n, v); };
    };
    // Only "yes" has an effect, clearing the tier filter; "no" leaves the tiers as earlier lines
    // set them.
    auto allReleases = [this](const std::string& n, const std::string& v) {
        if (parseRcBool(n, v)) setTiers("");
    };
    auto ignored = [](const std::string&, const std::string&) {};
    auto deprecated = [](const std::string& n, const std::string&) { warn_deprecated(n); };

    using Apply = std::function<void(const std::string&, const std::string&)>;
    // Maps each known name to the action that applies its value, so a new setting needs just an
    // entry here. Lines are applied in file order: for plain text and flag settings, a later line
    // of the same name replaces the earlier value.
    const std::map<std::string, Apply> settings = {
        {"SOURCE_TYPE", ignored},
        {"SOURCE",
         [this](const std::string&, const std::string& v) {
             // The URL is read back from the parsed source, so rcFileSource holds what getUrl
             // returns and not the raw text of the line.
             source = SourceUrl(v);
             rcFileSource = source.getUrl();
         }},
        {"USE_VELMO_UPDATES", flag(useVelmoUpdates)},
        {"ADDITIONAL_SOURCE", [this](const std::string&, const std::string& v) { addSource(v, false); }},
        {"FREEBSD_PORTS_URL", text(freebsdPortsUrl)},
        {"FREEBSD_PORTS_INDEX_URL", text(freebsdPortsIndexUrl)},
        {"FREEBSD_MASTER_SITE", text(freebsdMasterSite)},
        {"FREEBSD_PKG_SITES", text(freebsdPkgSites)},
        {"PORTUPGRADE_ARGS", text(portupgradeArgs)},
        {"TARGET", text(target)},
        {"PROXY_HOST", text(proxy.host)},
        {"PROXY_PORT", [this](const std::string& n, const std::string& v) { proxy.port = read_proxy_port(n, v); }},
        {"PROXY_USER", text(proxy.user)},
        {"PROXY_PASSWORD", text(proxy.password)},
        {"ALLOW_KERNEL_INSTALL", flag(allowKernelInstall)},
        {"UPGRADE_SYSTEM_PACKAGES", flag(upgradeSystemPackages)},
        {"REMOVE_PACKAGES_TREE", flag(forceRemovePackagesTree)},
        {"SKIP_EXAMINE", flag(skipExamine)},
        {"DO_CVSUP", deprecated},
        {"SUPFILE_OR_URL", deprecated},
        {"CVSUP_HOST", text(cvsupHost)},
        {"NOTIFY_EMAIL", text(notifyEmail)},
        {"HOLD_PACKAGES", [this](const std::string&, const std::string& v) { appendQuotedList(holdPackages, v); }},
        {"CLEAR_SCREEN", [](const std::string& n, const std::string& v) { noClearScreen = !parseRcBool(n, v); }},
        {"TRUNCATE_LOG", flag(truncateLog)},
        {"SEPARATE_LOGS", flag(separateLogs)},
        {"SEND_EXECUTION_SUMMARY", [this](const std::string&, const std::string&) { sendExecutionSummary = true; }},
        {"ALLOW_TO_USE_UP2DATE", flag(allowUp2date)},
        {"USE_EXISTING_PORTS", flag(useExistingPorts)},
        {"DEBUG", flag(debug)},
        {"USE_YUM", [this](const std::string& n, const std::string& v) { useYum = parseRcBool(n, v) ? 1 : 0; }},
        {"CHECK_DISK_SPACE", flag(checkDiskSpace)},
        {"OVERRIDE_OS_NAME", text(osOverrides.name)},
        {"OVERRIDE_OS_VENDOR", text(osOverrides.vendor)},
        {"OVERRIDE_OS_VERSION", text(osOverrides.version)},
        {"OVERRIDE_OS_ARCH", text(osOverrides.arch)},
        {"OVERRIDE_ENVIRONMENT", text(osOverrides.environment)},
        {"RELEASE_TIERS_FILTER", [this](const std::string&, const std::string& v) { setTiers(v); }},
        {"SHOW_HIDDEN_COMPONENTS", flag(showHiddenComponents)},
        {"SHOW_ALL_RELEASES", allReleases},
        {"SHOW_ALL_VERSIONS", allReleases},
        {"DISABLE_RELEASE_TIERS_FILTER", allReleases},
        {"DOWNLOAD_RETRY_COUNT",
         [this](const std::string& n, const std::string& v) {
             downloadRetryCount = readPositiveInt(v, user_error() << formatted("err_retry_arg", n));
         }},
        {"SKIP_GPG_CHECK", flag(skipGpgCheck)},
        {"EXT_CATALOG_URL", text(extCatalogUrl)},
        {"SSL_PROTOCOLS", text(sslProtocols)},
        {"SSL_CIPHERS", text(sslCiphers)},
    };

    std::string name;
    std::string value;
    // Settings take effect line by line, so those above a faulty line are already applied when its
    // error leaves this method.
    while (readRcLine(in, name, value)) {
        Log::Line(2, 1) << "Option from rc file:: '" << name << "' = '" << loggable_value(name, value) << "'";
        auto setting = settings.find(name);
        // An unknown name is logged and passed over. Its value goes through loggable_value here
        // too, because a secret may stand on such a line.
        if (setting == settings.end()) {
            Log::Line(0, 1) << message("err_rc_param") << "'" << name << "' = '" << loggable_value(name, value) << "'";
            continue;
        }
        setting->second(name, value);
    }
}

// For the debug variable only its presence counts, so even an empty value or "0" turns debug on.
// The other two replace their fields whenever they are set, also with an empty string.
void Options::readEnvironment() {
    if (std::getenv("VELMO_INSTALLER_DEBUG") != nullptr) debug = true;
    if (const char* page = std::getenv("QZ_WEB_UI_DEFAULT_PAGE_OVERRIDE")) webDefaultPage = page;
    if (const char* cookie = std::getenv("SETWRIGHT_STATUS_COOKIE")) statusCookie = cookie;
}

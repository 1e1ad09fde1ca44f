/*
 * Sets up APT for one installation and takes the setup away again. Configuring writes the
 * product's source lines, logins and keyring, registers i386 where the host needs it, syncs the
 * package index and checks that the system's own release is among the sources. While changes are
 * deferred, or in a read-only run, the sync works on a private copy of APT's lists, which a
 * confirmed installation can take over as APT's own. Members remember what was written or added,
 * and the restore goes by them. Package lookups read the output of apt-cache and keep the packages
 * they make in madePackages.
 */
#include "installer/DebianAPTConfigurator.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/regex.hpp>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "common/ChildProcess.h"
#include "common/DiskFull.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "installer/InstallDeb.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "packages/DebPackage.h"
#include "sources/Downloader.h"
#include "sources/GpgKeyManager.h"
#include "sources/SourceManager.h"
#include "sources/SourceVelmo.h"

const char* const DebianAPTConfigurator::SOURCES_DIR = "/etc/apt/sources.list.d";
// APT skips files in this directory whose names lack a known ending, so the .list ending has to
// stay.
const char* const DebianAPTConfigurator::LIST_FILE = "50qx_setwright.list";
const char* const DebianAPTConfigurator::SOURCES_LIST = "/etc/apt/sources.list";
// Where restoreSourcesListBackup looks for the admin's list; it has to be on the same file system
// as the list for the rename to work as one step.
const char* const DebianAPTConfigurator::SOURCES_LIST_BACKUP = "/etc/apt/sources.list.qz_back";
// Logins are kept apart from the list file, which is written readable by everyone.
const char* const DebianAPTConfigurator::AUTH_FILE = "/etc/apt/auth.conf.d/50qx_setwright.conf";

namespace {

// APT's package lists.
const char* const LISTS_DIR = "/var/lib/apt/lists";

std::string list_path() {
    return std::string(DebianAPTConfigurator::SOURCES_DIR) + "/" + DebianAPTConfigurator::LIST_FILE;
}

// Matched against a whole line, so the last colon has to end it: "libfoo:i386:" gives
// "libfoo:i386".
const boost::regex& header_expr() {
    static const boost::regex expr("^(\\S+):", boost::regex::perl);
    return expr;
}
const boost::regex& candidate_expr() {
    static const boost::regex expr("Candidate: (.+)", boost::regex::perl);
    return expr;
}
// From "release v=12.5,o=Debian,c=main" the first group takes "12.5" and the second
// "o=Debian,c=main". A release line without a version does not match.
const boost::regex& release_expr() {
    static const boost::regex expr("\\s*release.+v=(.+?),(.*)", boost::regex::perl);
    return expr;
}

// Turns "p%40w" into "p@w". A percent sign without two hex digits after it, as in "a%4", is kept
// as it stands.
std::string percent_decoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Passes the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// For log lines: the credentials of a line never reach the log.
std::string without_credentials(const std::string& line) {
    std::string ignored;
    return DebianAPTConfigurator::move_credentials(line, ignored);
}

// The output lines of a command whose exit status does not matter.
std::vector<std::string> lines_of(const std::string& command) {
    // popen starts a shell, so a command that does not exist still gives a pipe, one with no
    // lines; the error below is for a pipe or shell that could not be started.
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        error e;
        e << "Error in execution of '" << command << "'";
        throw e;
    }
    std::vector<std::string> lines = read_output_lines(pipe);
    ::pclose(pipe);
    return lines;
}

}  // namespace

DebianAPTConfigurator::DebianAPTConfigurator(const std::string& location, ComponentManager*,
                                             SourceManager* sourceManager, Repository* repository)
    : sourceManager(sourceManager), sourceUrl(location), repository(repository) {}

DebianAPTConfigurator::~DebianAPTConfigurator() = default;

std::unique_ptr<Installer> DebianAPTConfigurator::createInstaller(ComponentManager* componentManager) {
    return std::make_unique<InstallDeb>(repository, componentManager, this);
}

// Builds the "deb" line for one product from its build description. The apt_source form is used
// whenever it is given; apt_repository counts only without it, and with neither the result is
// empty, which writeSourcesList skips.
std::string DebianAPTConfigurator::source_line(const std::string& location, const std::string& vendor,
                                               const std::string& aptRepository, const std::string& aptSource,
                                               const std::string& buildDir) {
    std::string line;
    if (!aptSource.empty()) {
        line = "deb ";
        if (SourceUrl::isLocal(location)) line += "file://";
        std::string dir = SourceUrl::getDirUrl(location);
        Log::Line(3) << "DEBUG: getSourceLine: src 1 = " << without_credentials("deb " + dir);
        const std::string::size_type slash = aptSource.find('/');
        // Without a "/" in apt_source there is nothing to cut the directory at.
        if (!SourceUrl::getFileName(location).empty() && slash != std::string::npos) {
            const std::string::size_type p = slash + 1;
            std::string::size_type q = aptSource.find(' ');
            // The part of apt_source between its first slash and the next blank: "ubuntu/pool
            // stable" gives "pool".
            const std::string stopBefore =
                (q == std::string::npos || q < p) ? aptSource.substr(p) : aptSource.substr(p, q - p);
            Log::Line(3) << "DEBUG: getSourceLine: variable stop_before=" << stopBefore;
            const std::string::size_type at = dir.find(stopBefore);
            // Cuts the directory from the first place where that part occurs, so that appending
            // apt_source does not name the same directories twice.
            if (at != std::string::npos) dir.erase(at);
        }
        line += dir;
        if (!buildDir.empty()) line += buildDir + "/";
        line += aptSource;
    } else {
        if (aptRepository.empty()) {
            Log::Line(2) << "Warning: the build description names neither apt_source nor apt_repository; "
                            "no APT source line for it";
            return std::string();
        }
        Log::Line(2) << "Warning: deprecated attribute from config used: apt_repository";
        const std::string distro = vendor == "Ubuntu" ? "ubuntu" : "debian";
        if (SourceUrl::isLocal(location)) {
            // The file name at the end of the location is dropped: "/media/cd/x.inf" with "stable"
            // on Debian names the directory /media/cd/debian and the suite "stable/". The closing
            // slash tells APT that this is an exact path, with no components after it.
            line = "deb file://" + location.substr(0, location.rfind('/')) + "/" + distro + " " + aptRepository + "/";
        } else {
            std::string base = location;
            // Here the location is taken as a directory and kept whole, with one slash added if it
            // has none at its end.
            if (base.empty() || base.back() != '/') base += "/";
            line = "deb " + base + distro + " " + aptRepository + "/";
        }
    }
    Log::Line(2) << "Calculated source line is '" << without_credentials(line) << "'";
    return line;
}

std::string DebianAPTConfigurator::getSourceLine(const std::string& aptRepository, const std::string& aptSource,
                                                 const std::string& buildDir) const {
    return source_line(sourceUrl.url, Opsys().vendor(), aptRepository, aptSource, buildDir);
}

// Puts the option right after "deb ", where APT expects it; a line that begins in another way
// comes back unchanged.
std::string DebianAPTConfigurator::trusted_line(const std::string& line) {
    static const std::string prefix = "deb ";
    if (line.compare(0, prefix.size(), prefix) != 0) return line;
    return prefix + "[trusted=yes] " + line.substr(prefix.size());
}

// Works as trusted_line does. The line must not have options yet, as APT takes a single bracket:
// writeSourcesList applies one of the two functions to a line, never both.
std::string DebianAPTConfigurator::signed_by_line(const std::string& line, const std::string& keyring) {
    static const std::string prefix = "deb ";
    if (line.compare(0, prefix.size(), prefix) != 0) return line;
    return prefix + "[signed-by=" + keyring + "] " + line.substr(prefix.size());
}

// Takes the login out of the line's first URI and appends an entry for it to authText, so one
// string can collect the logins of several lines. For joe:p%40w@host/d the entry names host/d with
// login joe and password p@w, and the returned line has host/d alone. A line without a URI or a
// login comes back unchanged and adds nothing.
std::string DebianAPTConfigurator::move_credentials(const std::string& line, std::string& authText) {
    const std::string::size_type scheme_end = line.find("://");
    if (scheme_end == std::string::npos) return line;
    // The URI begins after the last blank before its scheme, which steps over "deb" and a bracket
    // of options.
    const std::string::size_type before = line.rfind(' ', scheme_end);
    const std::string::size_type scheme_start = before == std::string::npos ? 0 : before + 1;
    const std::string::size_type host_start = scheme_end + 3;
    const std::string::size_type uri_end = std::min(line.find(' ', host_start), line.size());
    const std::string::size_type authority_end = std::min(line.find('/', host_start), uri_end);
    // The last "@" of the authority ends the login, so a password may hold one itself. Searching
    // back from authority_end leaves out an "@" in the path, and the test below refuses one that
    // stands before the host part.
    const std::string::size_type at = line.rfind('@', authority_end);
    if (at == std::string::npos || at < host_start) return line;
    const std::string userinfo = line.substr(host_start, at - host_start);
    // The first colon splits the login, so the password may contain further colons.
    const std::string::size_type colon = userinfo.find(':');
    // A decoded blank or line break would end the entry or add one: such a value stays encoded.
    auto token = [](const std::string& raw) {
        const std::string decoded = percent_decoded(raw);
        for (unsigned char c : decoded)
            if (c <= ' ' || c == 0x7f) return raw;
        return decoded;
    };
    const std::string user = token(userinfo.substr(0, colon));
    const std::string password = colon == std::string::npos ? std::string() : token(userinfo.substr(colon + 1));
    // The scheme is named: without one APT would use the entry for https alone.
    authText += "machine " + line.substr(scheme_start, host_start - scheme_start) +
                line.substr(at + 1, uri_end - at - 1) + " login " + user + " password " + password + "\n";
    return line.substr(0, host_start) + line.substr(at + 1);
}

// Clears the list, the logins and the keyring that a run leaves when it ends without its restore.
// A file that cannot be removed does not stop this run.
void DebianAPTConfigurator::removeLeftovers() {
    for (const std::string& path : {list_path(), std::string(AUTH_FILE), std::string(AptGpgKeyManager::KEYRING)}) {
        if (!fileops::exists(path)) continue;
        Log::Line(2) << "Removing " << path << " left by an earlier run";
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

// Puts the whole text together before anything is written, so a refused line leaves the files on
// disk alone. The lines should have lost their logins by now, because the error quotes the line.
std::string DebianAPTConfigurator::list_file_text(const std::vector<std::string>& lines) {
    std::string text = "## This is temporary appended by Setwright for \n";
    text += "## specify source of product's packages for APT.\n";
    for (const std::string& line : lines) {
        // A line break would let a build description add lines or options of its own.
        if (line.find_first_of("\r\n") != std::string::npos) {
            error e;
            e << "Can't configure APT sources: a source line holds a line break: " << line;
            throw e;
        }
        text += line + "\n";
    }
    return text;
}

void DebianAPTConfigurator::restoreSourcesListBackup() {
    if (!fileops::exists(SOURCES_LIST_BACKUP)) return;
    // One rename replaces the list: removing it first could leave APT without one.
    try {
        fileops::rename(SOURCES_LIST_BACKUP, SOURCES_LIST);
    } catch (const std::exception& e) {
        error failure(4, 1, 1, 2);
        failure << "Can't put " << SOURCES_LIST_BACKUP << " back as " << SOURCES_LIST << ": " << e.what();
        throw failure;
    }
}

// Writes the product's lines for APT, with the logins in a file of their own. Each line gets its
// trust option first, then loses its login, and only then is it logged and written. It can be
// called again in the same run, as doReconfigureSystem does; each call replaces the files whole.
void DebianAPTConfigurator::writeSourcesList() {
    // The admin's list is put back by an installation; a listing or dry run leaves it as it is.
    if (!OptionValues::instance().readOnlyRun()) restoreSourcesListBackup();
    const bool skipCheck = OptionValues::instance().skipGpgCheck;
    // Which distribution sources go unchecked (unsigned, or the check skipped): only their own
    // lines are trusted without a signature.
    std::vector<bool> keyless;
    // The product's checked lines trust the product's keyring alone; the keys never reach APT's
    // trusted keys, where they would vouch for the operating system's repositories too.
    bool keyringUsed = false;
    // Needs a pass of its own: one source with a key decides how the lines of all checked products
    // are written, whatever their order.
    for (const auto& source : sourceManager->getSources()) {
        const auto* velmo = dynamic_cast<const SourceVelmo*>(source.get());
        if (velmo && velmo->getKind() != 't' && velmo->getKind() != 'u' && !velmo->getGpgPublicKey().empty())
            keyringUsed = !skipCheck;
    }
    for (const auto& source : sourceManager->getSources()) {
        const auto* dist = dynamic_cast<const SourceDistVelmo*>(source.get());
        // keyless is read below by the index of records, so what this loop skips has to agree with
        // what getDistSources leaves out.
        if (!dist) continue;
        const std::shared_ptr<SourceBuild> build = dist->getBuild().lock();
        if (!build || !build->hasDescription()) continue;
        // A signed source without a key of its own relies on a key already installed (the master
        // product's): APT still checks it.
        keyless.push_back(skipCheck || !dist->isGpgCheck());
    }
    const std::vector<SourceManager::DistSourceInfo> records = sourceManager->getDistSources();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::string line = getSourceLine(records[i].aptRepository, records[i].aptSource, records[i].productDir);
        if (line.empty()) continue;
        // A record beyond the end of keyless is treated as checked, not as trusted.
        if (i < keyless.size() && keyless[i]) {
            line = trusted_line(line);
        } else if (keyringUsed) {
            line = signed_by_line(line, AptGpgKeyManager::KEYRING);
        }
        lines.push_back(line);
    }
    if (!fileops::exists(SOURCES_DIR)) {
        error e;
        e << "Can't configure APT sources: " << SOURCES_DIR << " not found.";
        throw e;
    }
    std::string auth;
    for (std::string& line : lines) line = move_credentials(line, auth);
    const std::string text = list_file_text(lines);
    if (!auth.empty()) {
        // Readable by root alone, unlike the list file.
        authWritten = true;
        fileops::create_directory(fileops::path_dirname(AUTH_FILE));
        fileops::replace_file(AUTH_FILE, auth, 0600);
    } else if (authWritten) {
        std::error_code ignored;
        std::filesystem::remove(AUTH_FILE, ignored);
    }
    // Set before the list is written, so that doRestoreSystem looks for the file whatever happens
    // next.
    apt_conf_d_used = true;
    // Compared with syncedSources to tell whether a new sync is due. The logins are part of it, so
    // a changed password alone also calls for one.
    writtenSources = text + auth;
    for (const std::string& line : lines) Log::Line(1) << "add line '" << line << "' to source list";
    // Never written in place: a crash or a full disk leaves the old list or the whole new one.
    bool written = true;
    // A full disk is kept as its own kind of error and thrown on after the cleanup; other errors
    // become the general message below.
    std::optional<disk_full> full;
    try {
        fileops::replace_file(list_path(), text, 0644);
    } catch (const disk_full& e) {
        written = false;
        full = e;
    } catch (const error&) {
        written = false;
    }
    if (!written) {
        // A partly written list must not outlive a configuration that failed before it counted.
        std::error_code ignored;
        std::filesystem::remove(list_path(), ignored);
        if (authWritten) std::filesystem::remove(AUTH_FILE, ignored);
        authWritten = false;
        if (full) throw *full;
        error e(1, 1, 1, 2);
        e << "Can't configure APT sources: unable to write " << list_path() << ".";
        throw e;
    }
}

// Host "proxy", port 3128 and user "joe" with password "pw" give "joe:pw@proxy:3128" after the
// scheme. Without a host the result is empty, and a password without a user is left out.
std::string DebianAPTConfigurator::proxy_value(const std::string& host, int port, const std::string& user,
                                               const std::string& password) {
    if (host.empty()) return std::string();
    std::string value = "http://";
    if (!user.empty()) value += user + ":" + password + "@";
    return value + host + ":" + std::to_string(port);
}

// Hands the proxy over through the environment, which the apt-get and apt-cache processes started
// later inherit. With no proxy set, an http_proxy that is already there stays.
void DebianAPTConfigurator::setHttpProxy() {
    const Downloader::Proxy& proxy = Downloader::getProxy();
    const std::string value = proxy_value(proxy.host, proxy.port, proxy.user, proxy.password);
    if (value.empty()) return;
    // The value may carry the proxy password: it is never logged.
    set_env("http_proxy", value);
    if (get_env("http_proxy") != value) Log::Line(0) << catalog_text("err_set_proxyvar");
}

// Imports the key of each product source that has one and works out allReposSigned, which stays
// true only if each source looked at is checked. Sources of the kinds 't' and 'u' are passed over
// here, as they are in writeSourcesList.
void DebianAPTConfigurator::importGpgKeys() {
    allReposSigned = true;
    if (OptionValues::instance().skipGpgCheck) {
        allReposSigned = false;
        return;
    }
    // Asked only before the first key is written. A later call would find the directory that this
    // run made and take it for the host's, and the restore would then leave it behind.
    if (!keyringWritten) keyringDirMade = !fileops::exists(fileops::path_dirname(AptGpgKeyManager::KEYRING));
    AptGpgKeyManager keys;
    for (const auto& source : sourceManager->getSources()) {
        const auto* velmo = dynamic_cast<const SourceVelmo*>(source.get());
        if (!velmo || velmo->getKind() == 't' || velmo->getKind() == 'u') continue;
        if (!velmo->isGpgCheck())
            Log::Line(3) << "DEBUG: repository for source " << velmo->getName() << " is not signed";
        allReposSigned = allReposSigned && velmo->isGpgCheck();
        if (!velmo->getGpgPublicKey().empty()) {
            // Set before the import, so that a keyring left by a failed import is removed too.
            keyringWritten = true;
            keys.importKey(velmo->getGpgPublicKey());
        } else if (velmo->isGpgCheck()) {
            Log::Line(3) << "DEBUG: gpg public key for source " << velmo->getName()
                         << " is empty but gpgcheck is enabled: assume the key is installed in master product";
        }
    }
    Log::Line(3) << "DEBUG: all products repos are signed: " << (allReposSigned ? "true" : "false");
}

// A failing sync is told but does not end the run, since one source out of reach need not matter.
// checkSourceForCurrentRelease judges afterwards whether what APT knows is enough.
void DebianAPTConfigurator::updatePackageIndex(bool echo) {
    Log::Line(0) << catalog_text("process_apt_get_update");
    if (check_exit_status("apt-get update", echo, false) != 0) {
        Log::Line(0) << "Warning: there are errors in 'apt-get update'";
    }
    // Recorded whatever the exit status was, so doReconfigureSystem does not repeat the sync for
    // the same sources.
    syncedSources = writtenSources;
}

// Adds a foreign architecture to dpkg, unless dpkg lists it already or the run may not change the
// system yet. A read-only run only tells of it; a deferred one also notes it in
// architectureDeferred, and doConfirmInstallation then passes it back here.
void DebianAPTConfigurator::registerArchitecture(const std::string& arch) {
    bool known = false;
    for (const std::string& line : lines_of("/usr/bin/dpkg --print-foreign-architectures 2>/dev/null"))
        known = known || line == arch;
    // Registered long ago: nothing to do, and nothing to tell.
    if (known) {
        Log::Line(3) << "DEBUG: architecture " << arch << " is registered already";
        return;
    }
    const OptionValues& options = OptionValues::instance();
    if (options.readOnlyRun()) {
        // A listing or dry run changes nothing; a dry run tells what the installation would add.
        Log::Line(options.command == OptionValues::CMD_PACKAGES ? 0 : 1)
            << catalog_text("dpkg_arch_registered_by_installation", arch);
        return;
    }
    if (deferringChanges()) {
        // The wizard's pages change nothing: the installation registers it once confirmed.
        Log::Line(1) << catalog_text("dpkg_arch_registered_by_installation", arch);
        architectureDeferred = arch;
        return;
    }
    // Told as it is done: the line stands right before dpkg adds it.
    Log::Line(0) << catalog_text("dpkg_register_new_arch", arch);
    // Collects what dpkg says, because the exit status alone does not tell a full disk from other
    // failures.
    std::ostringstream output;
    if (check_exit_status("LC_ALL=C /usr/bin/dpkg --add-architecture " + shell_quote(arch), true, false, &output,
                          &output) != 0) {
        // A full dpkg database is mended by freeing space, not by running the same command by hand.
        if (auto full = disk_space::tool_failure(output.str(), {"/var/lib/dpkg"}, 1)) throw *full;
        error e(4, 2, 1, 2);
        e << catalog_text("err_dpkg_arch_register", arch, arch);
        throw e;
    }
    // Set only when this run added the architecture: one that was registered before is never
    // removed by the restore.
    architectureAdded = arch;
}

// True on x86_64 from Debian 7 and Ubuntu 14 on. Only the part before the first dot counts:
// "14.04" gives 14 and true, "13.10" gives 13 and false.
bool DebianAPTConfigurator::needs_i386(const Opsys& host) {
    if (host.arch() != "x86_64") return false;
    const std::string major = host.version().substr(0, host.version().find('.'));
    // A version that does not start with a number is not compared: no registration.
    if (major.empty() || major.find_first_not_of("0123456789") != std::string::npos || major.size() > 6) return false;
    const int number = std::stoi(major);
    return (host.vendor() == "Debian" && number > 6) || (host.vendor() == "Ubuntu" && number > 13);
}

// Gives APT a directory of its own for package lists, filled with what it has now, and points
// APT_CONFIG at a configuration that names it. From here until dropPrivateLists, the APT commands
// of this process work on that directory, and /var/lib/apt/lists stays as it is.
void DebianAPTConfigurator::usePrivateLists() {
    char pattern[] = "/var/tmp/setwright-apt.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw error(4, 1, 1, 2) << "Can't make a private directory for APT's lists";
    // Noted at once, so that dropPrivateLists finds the directory if a later step fails.
    privateApt = pattern;
    const std::string lists = privateApt + "/lists/";
    std::error_code ec;
    std::filesystem::create_directories(lists + "partial", ec);
    // APT downloads as its own user where it can, as into its own partial directory.
    ::chmod(privateApt.c_str(), 0755);
    if (const struct passwd* apt = ::getpwnam("_apt")) {
        if (::chown((lists + "partial").c_str(), apt->pw_uid, 0) != 0)
            Log::Line(2) << "APT's private partial directory stays root's: " << std::strerror(errno);
    }
    // What APT has now, so that a source that cannot be reached keeps its last lists. APT replaces a
    // list by renaming a new one over it: a link to its own file is never written through.
    for (const auto& entry : std::filesystem::directory_iterator(LISTS_DIR, ec)) {
        // The lock belongs to APT's own directory, and its "partial" is a directory, so neither is
        // carried over.
        if (!entry.is_regular_file(ec) || entry.path().filename() == "lock") continue;
        const std::filesystem::path to = lists + entry.path().filename().string();
        std::error_code linked;
        std::filesystem::create_hard_link(entry.path(), to, linked);
        // A hard link cannot cross file systems; where linking fails, the list is copied.
        if (linked) std::filesystem::copy_file(entry.path(), to, ec);
    }
    aptConfigBefore = get_env("APT_CONFIG");
    // Kept beside the value, because an empty string does not tell an unset variable from an empty
    // one, and the restore has to.
    aptConfigWasSet = ::getenv("APT_CONFIG") != nullptr;
    std::string config;
    // The configuration named before is read first, so its settings still hold, and the lines
    // after it win where both set the same thing.
    if (!aptConfigBefore.empty()) config += "#include \"" + aptConfigBefore + "\";\n";
    // Empty names switch off APT's cache files on disk, which are otherwise built from the lists
    // and would now be rewritten from the private ones.
    config += "Dir::State::Lists \"" + lists + "\";\nDir::Cache::pkgcache \"\";\nDir::Cache::srcpkgcache \"\";\n";
    fileops::replace_file(privateApt + "/apt.conf", config, 0644);
    set_env("APT_CONFIG", privateApt + "/apt.conf");
    Log::Line(2) << "APT keeps this run's package lists in " << lists;
}

// Does nothing when there is no private directory, so both doConfirmInstallation and
// doRestoreSystem may call it.
void DebianAPTConfigurator::dropPrivateLists() {
    if (privateApt.empty()) return;
    // The environment is put back before the directory goes, so APT_CONFIG does not name a file
    // that is gone.
    if (aptConfigWasSet)
        set_env("APT_CONFIG", aptConfigBefore);
    else
        unset_env("APT_CONFIG");
    std::error_code ignored;
    std::filesystem::remove_all(privateApt, ignored);
    privateApt.clear();
}

// The order matters. The proxy, the list and the keyring have to be there before the sync, and
// i386 has to be registered before it too, or its lists would not be fetched. The release check
// comes last because it reads what the sync brought.
void DebianAPTConfigurator::doConfigureSystem() {
    setHttpProxy();
    writeSourcesList();
    markConfigured();
    // Once the restore runs: a configuration that fails from here on leaves no private directory.
    // A listing or a dry run reads the lists there too: it leaves APT's own as it found them.
    if (deferringChanges() || OptionValues::instance().readOnlyRun()) usePrivateLists();
    importGpgKeys();
    if (needs_i386(Opsys())) registerArchitecture("i386");
    updatePackageIndex(true);
    checkSourceForCurrentRelease();
}

// Moves the privately synced lists into APT's own directory. Returns false if one of them could
// not be taken over, and the caller then syncs again; the lists that did go over stay. With no
// private directory there is nothing to move and the answer is true.
bool DebianAPTConfigurator::adoptPrivateLists() {
    if (privateApt.empty()) return true;
    const std::string lists = privateApt + "/lists/";
    std::error_code ec;
    bool whole = true;
    for (const auto& entry : std::filesystem::directory_iterator(lists, ec)) {
        std::error_code fileError;
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(fileError) || name == "lock") continue;
        // A hard link of APT's own file that the sync left alone is that file already.
        const std::filesystem::path to = std::string(LISTS_DIR) + "/" + name;
        // For a list that APT does not have yet, equivalent reports an error and false, so the
        // file goes on to be copied; copy_file then sets fileError afresh.
        if (std::filesystem::equivalent(entry.path(), to, fileError)) continue;
        // Copied beside it and renamed over it: APT never sees half a list.
        const std::filesystem::path part = std::string(LISTS_DIR) + "/partial/" + name + ".setwright";
        std::filesystem::copy_file(entry.path(), part, std::filesystem::copy_options::overwrite_existing, fileError);
        if (!fileError) std::filesystem::rename(part, to, fileError);
        if (fileError) {
            std::filesystem::remove(part, ec);
            Log::Line(2) << "APT's list " << name << " was not taken over: " << fileError.message();
            whole = false;
        }
    }
    if (ec) whole = false;
    return whole;
}

// Turns a deferred configuration into a real one: first the lists, then the architecture, then a
// sync if one is still needed.
void DebianAPTConfigurator::doConfirmInstallation() {
    const bool privateLists = !privateApt.empty();
    // The lists that the run synchronised become APT's own: the sources are the same, so a second
    // sync would fetch them again for nothing.
    const bool adopted = privateLists && syncedSources == writtenSources && adoptPrivateLists();
    dropPrivateLists();
    // Copied and cleared first, because registerArchitecture sets the member again if changes are
    // still deferred.
    const std::string arch = architectureDeferred;
    architectureDeferred.clear();
    if (!arch.empty()) registerArchitecture(arch);
    // APT's own lists for the sources of the run, and the architecture just registered.
    if ((privateLists && !adopted) || (!arch.empty() && architectureAdded == arch)) updatePackageIndex(true);
}

// Writes the list and the keyring again for sources that may have changed, and syncs only if the
// text of the list or the logins differs from the last sync.
void DebianAPTConfigurator::doReconfigureSystem() {
    writeSourcesList();
    importGpgKeys();
    // The sources are those of the last sync: their lists are current already.
    if (writtenSources == syncedSources) {
        Log::Line(2) << "The APT sources are unchanged since their sync: no new sync";
        return;
    }
    updatePackageIndex(true);
}

// Undoes what the members say this run did, and resets most of them as it goes. Removing the
// logins and the keyring ignores errors, so a failure there does not keep the later steps from
// running.
void DebianAPTConfigurator::doRestoreSystem() {
    dropPrivateLists();
    Log::Line(3) << "~DebianAPTConfigurator: apt_conf_d_used=" << (apt_conf_d_used ? "true" : "false");
    if (apt_conf_d_used && fileops::exists(list_path())) fileops::remove(list_path());
    if (authWritten) {
        std::error_code ignored;
        std::filesystem::remove(AUTH_FILE, ignored);
        authWritten = false;
    }
    if (keyringWritten) {
        std::error_code ignored;
        std::filesystem::remove(AptGpgKeyManager::KEYRING, ignored);
        // std::filesystem::remove deletes a directory only when it is empty, so one that has since
        // received other files stays.
        if (keyringDirMade) std::filesystem::remove(fileops::path_dirname(AptGpgKeyManager::KEYRING), ignored);
        keyringWritten = false;
    }
    // A run that installed nothing leaves the host's architectures as it found them.
    if (!architectureAdded.empty() && !installStarted.load()) {
        run_restore_command("/usr/bin/dpkg --remove-architecture " + shell_quote(architectureAdded));
        architectureAdded.clear();
    }
}

// Reads the output of "apt-cache policy" for several packages: a header line sets the name, and
// the candidate line after it makes the package for that name. The cache holds plain pointers,
// while owned keeps the objects alive, so owned has to last as long as the cache is used.
void DebianAPTConfigurator::read_policy_candidates(const std::vector<std::string>& lines,
                                                   std::map<std::string, const DebPackage*>& cache,
                                                   std::vector<std::unique_ptr<DebPackage>>& owned) {
    std::string current;
    boost::smatch match;
    for (const std::string& line : lines) {
        if (boost::regex_match(line, match, header_expr())) {
            current = match[1];
        } else if (boost::regex_match(line, match, candidate_expr())) {
            const std::string version = match[1];
            if (version == "(none)") {
                // The entry keeps the null that prepareAvailablePackagesList put there, which
                // means that APT has no version to offer.
                current.clear();
                continue;
            }
            // "libfoo:i386" is entered both as "libfoo" and under its full name, so a lookup finds
            // the same package with or without the architecture.
            const std::string name = current.substr(0, current.find(':'));
            owned.push_back(std::make_unique<DebPackage>(name, new DebVersion(version)));
            DebPackage* package = owned.back().get();
            package->setFileName("package_from_apt_cache");
            package->setType('u');
            cache[name] = package;
            Log::Line(3) << "prepareAvailablePackagesList package found (" << name << ") : " << *package;
            if (current != name) {
                cache[current] = package;
                Log::Line(3) << "prepareAvailablePackagesList package found (" << current << ") : " << *package;
            }
        }
    }
}

void DebianAPTConfigurator::prepareAvailablePackagesList(const std::vector<std::string>& names) {
    Log::Line(2) << "DebianAPTConfigurator::prepareAvailablePackagesList()";
    // After "--" a name that begins with '-' cannot become an option of apt-cache.
    std::string arguments = "LANG=C LC_ALL=C apt-cache policy -- ";
    for (const std::string& name : names) {
        // Entered as null before APT is asked: a name that APT does not know stays null, and
        // doGetAvailablePackage then answers without a new process.
        availableCache[name] = nullptr;
        arguments += shell_quote(name) + " ";
    }
    arguments += "2>/dev/null";
    Log::Line(3) << "DEBUG: prepareAvailablePackagesList cmd = env " << arguments;
    read_policy_candidates(get_command_output("env", arguments), availableCache, madePackages);
}

// A name in the cache is answered from there, null meaning that it is not available. A name never
// prepared is looked up with a call of its own, whose result is not added to the cache. The
// returned pointer belongs to madePackages, not to the caller.
const Package* DebianAPTConfigurator::doGetAvailablePackage(const std::string& name) {
    const auto cached = availableCache.find(name);
    if (cached != availableCache.end()) {
        if (!cached->second) {
            Log::Line(3) << "DEBUG DebianAPTConfigurator package '" << name << "' is present in cache but NULL";
            return nullptr;
        }
        Log::Line(3) << "DEBUG DebianAPTConfigurator package '" << name
                     << "' is available from cache: " << *cached->second;
        return cached->second;
    }
    Log::Line(3) << "DEBUG doGetAvailablePackage package not found in cache : " << name;
    // Set for this process, so commands started later also run in the C locale.
    set_env("LC_ALL", "C");
    set_env("LANG", "C");
    std::string version;
    boost::smatch match;
    for (const std::string& line : get_command_output("apt-cache", "policy -- " + shell_quote(name) + " 2>/dev/null")) {
        if (boost::regex_match(line, match, candidate_expr())) {
            version = match[1];
            break;
        }
    }
    // Treated like a package that APT does not know: both end as null below.
    if (version == "(none)") version.clear();
    if (version.empty()) {
        Log::Line(2) << "Package " << name << " not found in apt-cache";
        return nullptr;
    }
    madePackages.push_back(std::make_unique<DebPackage>(name, new DebVersion(version)));
    DebPackage* package = madePackages.back().get();
    package->setFileName("package_from_apt_cache");
    package->setType('u');
    Log::Line(2) << "Package " << name << " with version '" << version << "' is available from apt";
    return package;
}

// Adds to scan what one line of "apt-cache policy" tells. The cdrom test comes before the pattern,
// because the address stands on a line that the pattern does not match.
void DebianAPTConfigurator::scan_release_line(const std::string& line, const Opsys& host, ReleaseScan& scan) {
    if (!scan.cdrom && line.find("cdrom://") != std::string::npos) scan.cdrom = true;
    boost::smatch match;
    if (!boost::regex_match(line, match, release_expr())) return;
    const std::string version = match[1];
    const std::string rest = match[2];
    Log::Line(3) << "DEBUG: checkSourceForCurrentRelease: " << version;
    if (host.matches(Opsys("", "", version, "", ""), true)) scan.found = true;
    // From "o=Debian,c=contrib,b=amd64" the section is "contrib". It is gathered from each release
    // line that has one, not only from those of the host's release.
    const std::string::size_type c = rest.find("c=");
    if (c != std::string::npos) {
        std::string section = rest.substr(c + 2);
        section = section.substr(0, section.find_first_of(",\r\n"));
        Log::Line(3) << "DEBUG: checkSourceForCurrentRelease: add found section '" << section << "'";
        scan.sections.insert(section);
    }
}

// On Debian with "main" and "contrib" connected, the one warning is about "non-free". Other
// vendors have no expected sections and get none.
std::vector<std::string> DebianAPTConfigurator::missing_section_warnings(const std::string& vendor,
                                                                         const std::set<std::string>& sections) {
    std::vector<std::string> expected;
    if (vendor == "Ubuntu") expected = {"universe", "multiverse"};
    if (vendor == "Debian") expected = {"contrib", "non-free"};
    std::vector<std::string> warnings;
    for (const std::string& section : expected) {
        if (!sections.count(section)) {
            warnings.push_back("Warning: not connected '" + section + "' repository section");
        }
    }
    return warnings;
}

// Fails the configuration when no source offers the host's release, since packages of the system
// could not be had then. Missing sections only give warnings.
void DebianAPTConfigurator::checkSourceForCurrentRelease() {
    const Opsys host;
    Log::Line(3) << "DEBUG: checkSourceForCurrentRelease: find source compatible with OS release " << host.version();
    ReleaseScan scan;
    // Starts from the earlier finding, so a cdrom source seen once stays known through later
    // checks.
    scan.cdrom = cdromInSources;
    for (const std::string& line : lines_of("apt-cache policy")) scan_release_line(line, host, scan);
    cdromInSources = scan.cdrom;
    if (scan.found) {
        for (const std::string& warning : missing_section_warnings(host.vendor(), scan.sections)) {
            Log::Line(0) << warning;
        }
        return;
    }
    error e;
    e << "Not found source for system packages (release " << host.version()
      << ") in APT software sources configuration:\n";
    // The output is fetched again to show the admin the sources as APT sees them.
    for (const std::string& line : lines_of("apt-cache policy")) e << line << "\n";
    throw e;
}

// Hands a package from madePackages over to the caller. Cache entries are plain pointers, so the
// new owner has to keep the package for as long as its name may be looked up here.
std::unique_ptr<Package> DebianAPTConfigurator::releaseMadePackage(const Package* package) {
    return release_from(madePackages, package);
}

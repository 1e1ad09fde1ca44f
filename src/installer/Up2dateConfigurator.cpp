/*
 * Prepares a RedHat host for package installation through up2date and puts its source list back
 * afterwards. Configuring runs a small Python script over the client's settings, copies the
 * current source list to a backup, then appends the lines for product sources which the list
 * lacks. The backup file is the sole record that a restore is due, so the constructor and a
 * reconfiguration put it back before a new backup can be taken. RHNChecker answers separately
 * whether the host is registered and whether its release needs up2date.
 */
#include "installer/Up2dateConfigurator.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "common/RunState.h"
#include "common/SystemCmd.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "installer/InstallUp2date.h"
#include "installer/RepoSourceText.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "sources/SourceManager.h"
#include "sources/SourceUrl.h"
#include "sources/SourceVelmo.h"

const char* const Up2dateConfigurator::SOURCES = "/etc/sysconfig/rhn/sources";
const char* const Up2dateConfigurator::SOURCES_BACKUP = "/etc/sysconfig/rhn/sources.qzback";
const char* const Up2dateConfigurator::SYSTEM_ID = "/etc/sysconfig/rhn/systemid";
const char* const Up2dateConfigurator::PYTHON = "/usr/bin/python";

// Without the skip-dummy-selinux word the script does more than leave the setting alone: it
// removes each occurrence of that pattern from pkgSkipList. A list stored as a single string is
// first turned into a one-element list, so "a" becomes ["a"] and an empty string becomes []. The
// text sits in a raw literal ending at the )PY" mark, so that sequence must not appear inside the
// script.
const char* const Up2dateConfigurator::CONFIGURE_SCRIPT = R"PY(#!/usr/bin/python
# Adapts the up2date client's settings to an installation of the product:
#   setwright_up2date_configure.py [skip-dummy-selinux] [debug]
import sys

CONFIG_PATH = "/etc/sysconfig/rhn/up2date"
RHN_LIBRARY = "/usr/share/rhn"
DUMMY_SELINUX = "dummy-selinux-*"

try:
    TEXT_TYPES = (basestring,)  # noqa: F821 (Python 2)
except NameError:
    TEXT_TYPES = (str,)


def load_config(module, path):
    # up2date ships one of two configuration classes, depending on its version.
    cls = getattr(module, "Up2dateConfig", None) or getattr(module, "ConfigFile", None)
    if cls is None:
        raise RuntimeError("no configuration class in up2date's config module")
    cfg = cls()
    cfg.load(path)
    return cfg


def value(cfg, key):
    try:
        return cfg[key]
    except KeyError:
        return None


def skip_list(current):
    if current is None:
        return []
    if isinstance(current, TEXT_TYPES):
        if current:
            return [current]
        return []
    return list(current)


def configure(cfg, skip_dummy_selinux, debug, out):
    if value(cfg, "noReplaceConfig") in (1, "1"):
        out.write("Notice: turning off the up2date option noReplaceConfig for the installation\n")
        cfg.set("noReplaceConfig", 0)
    skips = skip_list(value(cfg, "pkgSkipList"))
    if skip_dummy_selinux:
        if DUMMY_SELINUX not in skips:
            skips.append(DUMMY_SELINUX)
    else:
        while DUMMY_SELINUX in skips:
            skips.remove(DUMMY_SELINUX)
    cfg.set("pkgSkipList", skips)
    if debug:
        cfg.set("debug", 2)


def main(argv):
    sys.path.insert(0, RHN_LIBRARY)
    from up2date_client import config
    cfg = load_config(config, CONFIG_PATH)
    configure(cfg, "skip-dummy-selinux" in argv[1:], "debug" in argv[1:], sys.stdout)
    cfg.save()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
)PY";

// The flag stays false unless the vendor is RedHat and the system id file exists. An error while
// probing the host counts as not configured, whereas an interruption goes on to the caller, so
// that a requested stop is not taken for an absent registration.
RHNChecker::RHNChecker() {
    try {
        const Opsys host;
        if (host.vendor() != "RedHat") {
            Log::Line(3) << "DEBUG: RHNChecker: os vendor not RedHat: " << host.vendor();
            return;
        }
        if (fileops::exists(Up2dateConfigurator::SYSTEM_ID)) {
            Log::Line(2) << "Notice: seems up2date is configured and ready to use.";
            up2dateConfigured = true;
        } else {
            Log::Line(2) << "Notice: seems up2date is not configured: absent " << Up2dateConfigurator::SYSTEM_ID;
        }
    } catch (const interruption&) {
        throw;
    } catch (const error& e) {
        Log::Line(2) << "Error in check RedHat Network up2date configuration: " << e.getText();
        up2dateConfigured = false;
    }
}

// The length test comes before version[2] is read, so a bare "el" gives false. For "el4" the
// character '4' sorts below '5' and the result is true; for "el5" it is false.
bool RHNChecker::needs_up2date(const Opsys& host) {
    const std::string& version = host.version();
    return host.vendor() == "RedHat" && version.size() > 2 && version.compare(0, 2, "el") == 0 && version[2] < '5';
}

bool RHNChecker::needsUp2date() const { return needs_up2date(Opsys()); }

Up2dateConfigurator::Up2dateConfigurator(const std::string& location, SourceManager* sourceManager,
                                         Repository* repository)
    : sourceUrl(location), sourceManager(sourceManager), repository(repository) {
    restoreSourcesBackup();
}

Up2dateConfigurator::~Up2dateConfigurator() = default;

std::string Up2dateConfigurator::source_line(bool localSource, const std::string& name, char kind,
                                             const std::string& baseUrl) {
    repo_source::refuse_line_break(name, "up2date's sources");
    repo_source::refuse_line_break(baseUrl, "up2date's sources");
    const std::string line = std::string(localSource ? "dir" : "yum") + " " + name + "-" +
                             repo_source::source_kind_name(kind) + "-rpms" + " " + baseUrl;
    return trim_copy(line);
}

// Wanted lines are looked up exactly as given, so they must come trimmed, as source_line returns
// them. An existing "  yum a u " therefore hides a wanted "yum a u". Two equal wanted lines that
// are both absent from the list are both returned.
std::vector<std::string> Up2dateConfigurator::new_lines(const std::vector<std::string>& existing,
                                                        const std::vector<std::string>& wanted) {
    std::set<std::string> present;
    for (const std::string& line : existing) present.insert(trim_copy(line));
    std::vector<std::string> result;
    for (const std::string& line : wanted) {
        if (!present.count(line)) result.push_back(line);
    }
    return result;
}

// Each word brings its own leading blank because the result is appended directly to the quoted
// script path. Environment "kx" with debug gives " debug"; another environment without debug gives
// " skip-dummy-selinux".
std::string Up2dateConfigurator::script_arguments(const std::string& environment, bool debug) {
    std::string arguments;
    if (environment != "kx") arguments += " skip-dummy-selinux";
    if (debug) arguments += " debug";
    return arguments;
}

// The rename uses up the backup, so a second call finds none and returns at once. That lets the
// constructor, a reconfiguration and a restore all call this without knowing whether another has
// done so already.
void Up2dateConfigurator::restoreSourcesBackup() {
    if (!fileops::exists(SOURCES_BACKUP)) return;
    fileops::remove(SOURCES);
    fileops::rename(SOURCES_BACKUP, SOURCES);
}

void Up2dateConfigurator::runConfigureScript() {
    // A directory of root's alone: Python puts the script's directory first on its module path,
    // so a module planted beside the script would run as root.
    std::string dir = "/tmp/setwright_up2date.XXXXXX";
    // mkdtemp replaces the X's inside the string's own buffer, so dir names the real directory
    // afterwards. It creates the directory with mode 0700.
    if (::mkdtemp(dir.data()) == nullptr) {
        error e(1, 1, 1, 2);
        e << "Unable to create a private directory for the up2date configure script: " << errno_text(errno);
        throw e;
    }
    // Removes the directory on each way out of the function, also when writing or running the
    // script throws. It is declared only after mkdtemp has succeeded, so there is a directory to
    // remove, and the error_code form keeps a failed removal from throwing out of the destructor.
    struct RemoveDir {
        const std::string& dir;
        ~RemoveDir() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } removeDir{dir};
    const std::string script = dir + "/setwright_up2date_configure.py";
    // The script is passed to Python as an argument and not executed itself, so read and write for
    // the owner are enough.
    fileops::replace_file(script, CONFIGURE_SCRIPT, 0600);
    // -E: no PYTHON* variables of the caller's environment; -s: no user site directory.
    const std::string command = std::string(PYTHON) + " -E -s " + shell_quote(script) +
                                script_arguments(Opsys().environment(), OptionValues::instance().debug);
    check_exit_status(command, true, true);
}

void Up2dateConfigurator::doConfigureSystem() {
    try {
        // Runs before the source list is touched: if the script fails, neither the backup nor the
        // list has been changed.
        runConfigureScript();
        std::string content;
        if (fileops::exists(SOURCES)) {
            // The backup is put back over the file at the end: it keeps the file's mode, which
            // may keep a mirror's password from other users, and is never readable by more.
            std::ifstream in(SOURCES, std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(in), {});
            struct stat st;
            // The mask drops the file type and keeps the permission bits, so a st_mode of 0100640
            // gives 0640. If the file cannot be examined, the backup gets the narrowest mode,
            // 0600.
            const unsigned mode = ::stat(SOURCES, &st) == 0 ? (st.st_mode & 07777) : 0600;
            // Must precede the write to SOURCES below, since afterwards the original text would
            // exist nowhere on disk.
            fileops::replace_file(SOURCES_BACKUP, content, mode);
        }
        std::vector<std::string> existing;
        {
            std::istringstream in(content);
            std::string line;
            while (std::getline(in, line)) existing.push_back(line);
        }
        const bool local = SourceUrl::isLocal(sourceUrl);
        std::vector<std::string> wanted;
        for (const auto& source : checked_pointer<SourceManager>(sourceManager)->getSources()) {
            // Sources of other types give a null pointer here and are passed over, as are product
            // sources of kind 'u'.
            const auto* velmo = dynamic_cast<const SourceVelmo*>(source.get());
            if (!velmo || velmo->getKind() == 'u') continue;
            wanted.push_back(source_line(local, velmo->getName(), velmo->getKind(), repo_source::base_url(*velmo)));
        }
        const std::vector<std::string> lines = new_lines(existing, wanted);
        // Nothing to add: the list stays as it is. A backup made above remains and holds the same
        // text, so a later restore changes nothing in the content.
        if (lines.empty()) return;
        // The leading newline ends a last line that came without one; otherwise the comment would
        // be glued to that source entry.
        content +=
            "\n## This is temporary appended by Setwright in order to \n"
            "## specify source of product's packages for up2date.\n";
        for (const std::string& line : lines) {
            Log::Line(1) << "add line '" << line << "' to up2date's sources";
            content += line + "\n";
        }
        // Readable by root alone while it holds the product's lines: a mirror's URL may carry its
        // user and password. The backup, put back at the end, keeps the file as it was. Made beside
        // it and renamed over it: a crash leaves the old file or the whole new one.
        bool written = true;
        try {
            fileops::replace_file(SOURCES, content, 0600);
        } catch (const error&) {
            written = false;
        }
        if (!written) {
            error e(1, 1, 1, 2);
            e << "Unable to write " << SOURCES << ".";
            throw e;
        }
    } catch (error& e) {
        e.appendLine() << catalog_text("err_up2date_configure_failed");
        throw;
    }
}

// The old list must be back in place before configuring again. Otherwise doConfigureSystem would
// copy a list that already holds the product's lines over the backup, and the original would be
// lost.
void Up2dateConfigurator::doReconfigureSystem() {
    restoreSourcesBackup();
    doConfigureSystem();
}

void Up2dateConfigurator::doRestoreSystem() { restoreSourcesBackup(); }

std::unique_ptr<Installer> Up2dateConfigurator::createInstaller(ComponentManager* componentManager) {
    return std::make_unique<InstallUp2date>(repository, componentManager, this);
}

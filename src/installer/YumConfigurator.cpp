/*
 * Makes yum serve an installation: it writes a repository file for the product sources, imports
 * their keys, puts a transaction program in place and asks yum which package versions are
 * available. Configuration comes first, because it sets the program path that the check and the
 * batch query run. The batch query fills a cache which single lookups consult before they ask yum
 * themselves; the package objects behind it belong to a separate list. Restoring removes the
 * repository file, the private directory and the keys noted as imported. A further part checks
 * yum's own version and upgrades it, from the host's repositories or from a source the product
 * names.
 */
#include "installer/YumConfigurator.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <boost/regex.hpp>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "common/Progress.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/Version.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "installer/InstallRPM.h"
#include "installer/InstallYum.h"
#include "installer/RepoSourceText.h"
#include "inventory/BuildLoader.h"
#include "inventory/BuildManager.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "packages/Package.h"
#include "packages/RPMPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
#include "run/MicroUpdateManager.h"
#include "sources/FileFetcher.h"
#include "sources/GpgKeyManager.h"
#include "sources/SourceManager.h"
#include "sources/SourceSysStd.h"
#include "sources/SourceUrl.h"
#include "sources/SourceVelmo.h"

const char* const YumConfigurator::REPO_FILE = "/etc/yum.repos.d/setwright-sources.repo";
const char* const YumConfigurator::PROGRAM_PATH = "/opt/vmz/bin/yum_install";
const char* const YumConfigurator::YUM = "/usr/bin/yum";

namespace {

// The name of yum's package and of the product that installs it. The repository's name index is
// keyed by interned names.
const char* const YUM_NAME = "yum";

// Splits a line of yum's info output into label and value: "Version    : 3.2.22" gives "Version"
// and "3.2.22". The label must be a single word of letters starting the line, so headings and the
// continuation lines of a description, which begin with blanks, do not match. The expression is
// built once, on first use.
const boost::regex& info_expr() {
    static const boost::regex expr("^([[:alpha:]]+) *: (.+)$", boost::regex::perl);
    return expr;
}

// Runs the command with empty input; false when it could not be run at all.
bool run_child(const std::string& command, bool echo, int& status, std::string& output, std::string& errors,
               bool joined) {
    std::istringstream input;
    std::ostringstream out;
    std::ostringstream err;
    try {
        // With joined set both streams are collected in out in the order they arrive, and the
        // caller's errors string ends up empty.
        ChildProcess child(command, &input, &out, joined ? &out : &err);
        status = child.run(echo);
    } catch (const interruption&) {
        // A package tool call does not start after a stop.
        throw;
    } catch (const error&) {
        return false;
    }
    // Reached only when the child ran. On a false return, output and errors still hold what the
    // caller put there, so they say nothing about the command.
    output = out.str();
    errors = err.str();
    return true;
}

// Made beside the path under a fresh name and renamed over it, with its mode from the start.
void write_file_checked(const std::string& path, const std::string& text, const char* what, unsigned mode) {
    try {
        fileops::replace_file(path, text, mode);
    } catch (const error&) {
        error e(1, 1, 1, 2);
        e << "Unable to write " << what << " " << path << ".";
        throw e;
    }
}

RPMPackage* make_package_from_yum_info(const std::string& name, const std::string& version, const std::string& release,
                                       const std::string& epoch, std::vector<std::unique_ptr<RPMPackage>>& owned) {
    // The package is built before it is added, so a version text that RPMPackage refuses leaves no
    // entry behind. The raw pointer returned stays good when the vector grows, because only the
    // owning pointers move, not the packages.
    owned.push_back(std::make_unique<RPMPackage>(name, YumConfigurator::yum_version_text(version, release, epoch)));
    RPMPackage* package = owned.back().get();
    package->setFileName("package_from_yum_info");
    package->setType('u');
    return package;
}

}  // namespace

YumConfigurator::YumConfigurator(const std::string&, SourceManager* sourceManager, Repository* repository)
    : sourceManager(sourceManager), repository(repository) {}

YumConfigurator::~YumConfigurator() = default;

// Both the section headers of the repository file and the --enablerepo options are made from this
// text. The two must agree, or yum would be told to enable a repository it does not know.
std::string YumConfigurator::repository_id(const RepoSource& source) {
    return source.name + "-" + repo_source::source_kind_name(source.kind);
}

// Builds the whole file and reports in ids the sections it holds. An empty list gives the head
// alone, which doConfigureSystem uses as its first version of the file.
std::string YumConfigurator::repo_file_text(const std::vector<RepoSource>& sources, bool gpgCheckWanted,
                                            std::set<std::string>& ids) {
    std::string text =
        "\n## This is a temporary yum configuration file added by Velmo Installer.\n"
        "## It specifies sources of products' packages for yum.\n";
    ids.clear();
    for (const RepoSource& source : sources) {
        if (source.kind == 'u') continue;
        const std::string id = repository_id(source);
        // Section names must be unique in the file, so of two sources with the same name and kind
        // the first one wins and the later one's URL is not used.
        if (ids.count(id)) continue;
        // A line break would add keys or sections of its own to the file.
        repo_source::refuse_line_break(source.name, "the yum repository file");
        repo_source::refuse_line_break(source.baseUrl, "the yum repository file");
        text += "[" + id + "]\n";
        text += "name=" + source.name + " " + repo_source::source_kind_name(source.kind) + "\n";
        text += "baseurl=" + std::string(!source.baseUrl.empty() && source.baseUrl[0] == '/' ? "file://" : "") +
                source.baseUrl + "\n";
        // Disabled, so that other yum runs on the host do not pick up the product's repositories
        // while the file exists. The queries here switch them on for one command through
        // enableRepoOptions.
        text += "enabled=0\n";
        // Checking needs both the wish for the whole file and the source's own setting: if either
        // is false the section says gpgcheck=0.
        text += std::string("gpgcheck=") + (gpgCheckWanted && source.gpgCheck ? "1" : "0") + "\n\n";
        ids.insert(id);
    }
    return text;
}

// Read anew from the source manager on each call, so a source added between two queries shows up
// in the options of the second.
std::vector<YumConfigurator::RepoSource> YumConfigurator::productSources() const {
    std::vector<RepoSource> result;
    for (const auto& source : checked_pointer<SourceManager>(sourceManager)->getSources()) {
        const auto* velmo = dynamic_cast<const SourceVelmo*>(source.get());
        if (!velmo || velmo->getKind() == 'u') continue;
        result.push_back({velmo->getKind(), velmo->getName(), velmo->isGpgCheck(), repo_source::base_url(*velmo)});
    }
    return result;
}

// Each option ends in a blank, so callers append package names directly. Without product sources
// the result is empty and the command line is still well formed.
std::string YumConfigurator::enableRepoOptions() const {
    std::string options;
    for (const RepoSource& source : productSources())
        options += "--enablerepo=" + shell_quote(repository_id(source)) + " ";
    return options;
}

void YumConfigurator::doConfigureSystem() {
    // Emptied first and filled only after the final file is written, so a failure in between does
    // not leave ids of an earlier pass for sections that are gone.
    repoIds.clear();
    // The file holds its head at once, so that a failed key import leaves no product repository.
    std::set<std::string> none;
    // Readable by root alone: a mirror's base URL may carry its user and password.
    write_file_checked(REPO_FILE, repo_file_text({}, false, none), "the yum repository file", 0600);
    // From here on a failure still restores: the file and any key imported go.
    markConfigured();
    // One flag serves all sources: a single key found anywhere lets every source that asks for
    // checking have gpgcheck=1. When checks are skipped by option, neither branch below runs, the
    // flag stays false and all sections get 0.
    bool keyFound = false;
    const bool skipCheck = OptionValues::instance().skipGpgCheck;
    if (!skipCheck && OptionValues::instance().readOnlyRun()) {
        // A listing or dry run installs nothing: rpm's keys stay as they are. yum reads the
        // repositories' lists without them, and the file says what an installation would check.
        for (const auto& source : checked_pointer<SourceManager>(sourceManager)->getSources()) {
            const auto* velmo = dynamic_cast<const SourceVelmo*>(source.get());
            if (velmo && velmo->getKind() != 'u' && !velmo->getGpgPublicKey().empty()) keyFound = true;
        }
    } else if (!skipCheck) {
        std::unique_ptr<GpgKeyManager> keys = GpgKeyManager::create();
        std::set<std::string> before;
        bool queried = false;
        // Finds the keys this pass added by comparing rpm's keys before and after: with {A} before
        // and {A, B} now, B is noted. It holds references, so its destructor sees the final
        // values, and it runs at the end of this branch, before the repository file is rewritten.
        // A failure of that write therefore still leaves the keys on record for doRestoreSystem.
        struct NoteImported {
            std::set<std::string>& imported;
            const std::set<std::string>& before;
            const bool& queried;
            // Also when an import fails: an earlier one of this pass may have added a key.
            ~NoteImported() {
                // Without a first query the set before is empty, and each key on the host would
                // look new. doRestoreSystem would then remove keys that were there before the run.
                if (!queried) return;
                // The destructor may run while an import error is already on its way out, and a
                // second exception leaving it would end the process.
                try {
                    for (const std::string& name : YumGpgKeyManager::installedKeys())
                        if (!before.count(name)) imported.insert(name);
                } catch (...) {
                }
            }
        } note{importedKeys, before, queried};
        for (const auto& source : checked_pointer<SourceManager>(sourceManager)->getSources()) {
            const auto* velmo = dynamic_cast<const SourceVelmo*>(source.get());
            if (!velmo || velmo->getKind() == 'u') continue;
            if (!velmo->getGpgPublicKey().empty()) {
                // The query waits for the first source that has a key, so a run without keys does
                // not ask rpm at all. It must come before the first import, or that key would
                // count as already present.
                if (!queried) {
                    before = YumGpgKeyManager::installedKeys();
                    queried = true;
                }
                keys->importKey(velmo->getGpgPublicKey());
                keyFound = true;
            } else if (velmo->isGpgCheck()) {
                Log::Line(3) << "DEBUG: gpg public key for source " << velmo->getName()
                             << " is empty but gpgcheck is enabled: assume the key is installed in master product";
            }
        }
        if (!keyFound) {
            Log::Line(2) << "Warning: gpg public key was not found in any of product sources so gpgcheck will be "
                            "disabled for all product repositories";
        }
    }
    std::set<std::string> ids;
    // Replaces the bare head with the complete file. This comes after the imports because only
    // then is it known whether a key was found, which decides the gpgcheck lines.
    write_file_checked(REPO_FILE, repo_file_text(productSources(), !skipCheck && keyFound, ids),
                       "the yum repository file", 0600);
    repoIds = ids;
    // Comes last, so the program is put in place only after the repository file has been written
    // in full.
    installProgram();
}

void YumConfigurator::installProgram() {
    if (OptionValues::instance().readOnlyRun()) {
        // A listing or dry run leaves the system's copy of the program as it is: its own goes in a
        // directory that only root can reach, made afresh under an unguessable name.
        if (privateDir.empty()) {
            // Made once and kept in privateDir, so a reconfiguration in the same run writes into
            // the same directory instead of leaving a second one behind.
            std::string dir = "/tmp/setwright_yum.XXXXXX";
            if (::mkdtemp(dir.data()) == nullptr) {
                // Saved at once, since building the error object may itself change errno.
                const int err = errno;
                error e(4, 1, 1, 2);
                e << "Unable to make a private directory for the yum transaction program: " << errno_text(err);
                throw e;
            }
            privateDir = dir;
        }
        program = privateDir + "/yum_install";
    } else {
        // An installation uses a fixed path, which doRestoreSystem does not remove; only the
        // private copy of a listing or dry run is deleted there.
        program = PROGRAM_PATH;
        std::filesystem::create_directories(std::filesystem::path(program).parent_path());
    }
    write_file_checked(program, YUM_INSTALL_PROGRAM, "the yum transaction program", 0700);
    // Gives the program the SELinux type that rpm's own executables carry, so that the policy
    // treats it as a package tool. Labelling is best effort: if chcon cannot be run or returns an
    // error, for example on a host without SELinux, the outcome is only logged and configuration
    // succeeds.
    const std::string command = "chcon system_u:object_r:rpm_exec_t:s0 " + shell_quote(program);
    int status = 0;
    std::string output;
    std::string errors;
    if (!run_child(command, true, status, output, errors, true)) {
        Log::Line(2) << "doConfigureSystem: " << command << "\n" << output;
        return;
    }
    const std::string line = child_exit_line(status, "doConfigureSystem", command, output);
    if (!line.empty()) Log::Line(2) << line;
}

// No restore is needed first. The repository file is replaced whole, and importedKeys is not
// cleared by configuring, so keys from the earlier pass, which now count as already present, are
// still removed at the end.
void YumConfigurator::doReconfigureSystem() { doConfigureSystem(); }

std::unique_ptr<Installer> YumConfigurator::createInstaller(ComponentManager* componentManager) {
    return std::make_unique<InstallYum>(&*checked_pointer(repository), componentManager, this);
}

// Each part first tests or clears what it works on, so a second call finds nothing left to do. It
// also fits a configuration that failed halfway, where perhaps only the file's head was written.
void YumConfigurator::doRestoreSystem() {
    if (fileops::exists(REPO_FILE)) fileops::remove(REPO_FILE);
    if (!privateDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(privateDir, ignored);
        // Forgetting the name makes the next installProgram create a fresh directory. Until then
        // program may still name the deleted copy, so configuration has to run again before the
        // program is used.
        privateDir.clear();
    }
    remove_keys_bounded(importedKeys);
    importedKeys.clear();
}

bool YumConfigurator::remove_keys_bounded(const std::set<std::string>& names) {
    // rpm -e without package names is an error, so an empty set counts as success without starting
    // rpm.
    if (names.empty()) return true;
    // rpm waits for its transaction lock, which a hung step of the run may still hold.
    std::string command = "rpm -e --allmatches";
    // With --allmatches rpm also accepts a name that fits several installed packages, where it
    // would otherwise refuse to erase.
    for (const std::string& name : names) command += " " + shell_quote(name);
    return run_restore_command(command);
}

// The status is the raw value from waiting for the child, not an exit code: on Linux 256 means
// exit code 1 and 9 means killed by signal 9. An empty result stands for success, and callers log
// only when there is text. The command's output is added except after a signal.
std::string YumConfigurator::child_exit_line(int status, const std::string& tag, const std::string& command,
                                             const std::string& text) {
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == 0) return std::string();
        return tag + ": '" + command + "' finished with errors (rc = " + std::to_string(WEXITSTATUS(status)) + ")\n" +
               text;
    }
    if (WIFSIGNALED(status)) {
        return tag + ": '" + command + "' was terminated by signal " + std::to_string(WTERMSIG(status));
    }
    return tag + ": '" + command + "' didn't exit cleanly (status = " + std::to_string(status) + ")\n" + text;
}

// Even on exit code 0 the error stream is returned, so warnings from a successful check are not
// lost; an empty result then means that there was nothing to say. Exit code 2 is answered with the
// catalog's text alone, while the other failures keep yum's own output.
std::string YumConfigurator::check_result_text(int status, const std::string& errors) {
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == 0) return errors;
        if (WEXITSTATUS(status) == 2) return catalog_text("err_yum_no_repos");
        return "Failed to check system configuration - Yum utility finished with errors. Installation may fail.\n" +
               errors;
    }
    if (WIFSIGNALED(status)) {
        return "Failed to check system configuration - Yum utility was terminated by signal " +
               std::to_string(WTERMSIG(status)) + ".\n" + errors;
    }
    return "Failed to check system configuration - Yum utility didn't exit cleanly. Installation may fail.\n" + errors;
}

// The two streams are collected apart because only the error stream goes into the result. If the
// program cannot be started, this is logged and the result is empty, so the check itself does not
// stop the run.
std::string YumConfigurator::doCheckConfiguration() {
    const std::string command = program + " -l " + shell_quote(Log::getFileName());
    int status = 0;
    std::string output;
    std::string errors;
    if (!run_child(command, false, status, output, errors, false)) {
        Log::Line(2) << "doCheckConfiguration: '" << command << "' failed to run.";
        return std::string();
    }
    const std::string line = child_exit_line(status, "doCheckConfiguration", command, errors);
    if (!line.empty()) Log::Line(2) << line;
    return check_result_text(status, errors);
}

// Version "3.2.22", release "40" and epoch "1" give "1:3.2.22-40". An empty release or epoch
// leaves out its separator too, so version alone gives "3.2.22".
std::string YumConfigurator::yum_version_text(const std::string& version, const std::string& release,
                                              const std::string& epoch) {
    std::string text = version;
    if (!release.empty()) text += "-" + release;
    if (!epoch.empty()) text = epoch + ":" + text;
    return text;
}

// Walks the output as a sequence of records, each opened by a Name line and ended by the next Name
// or the end of the input. Every finished record becomes a package owned by owned, with a plain
// pointer in cache. If a name occurs twice the later record takes over the cache entry, while the
// earlier package stays in owned, so pointers already handed out remain good.
void YumConfigurator::read_info_records(const std::vector<std::string>& lines,
                                        std::map<std::string, const RPMPackage*>& cache,
                                        std::vector<std::unique_ptr<RPMPackage>>& owned) {
    bool open = false;
    std::string name, version, release, epoch;
    auto close = [&]() {
        if (!open) return;
        // Reset before the package is built, so a record that is refused is finished with as well
        // and the next Name starts cleanly.
        open = false;
        // A record whose version yum left out or garbled names no installable package; it must
        // not spoil the other records.
        RPMPackage* package = nullptr;
        try {
            package = make_package_from_yum_info(name, version, release, epoch, owned);
        } catch (const interruption&) {
            throw;
        } catch (const error& e) {
            Log::Line(3) << "DEBUG: prepareAvailablePackagesList record of " << name << " skipped: " << e.getText();
            return;
        }
        // Set only on success: for a skipped record the cache keeps what it had, which after
        // prepareAvailablePackagesList is the null entry meaning not available.
        cache[name] = package;
        Log::Line(3) << "prepareAvailablePackagesList package found : " << *package;
    };
    boost::smatch match;
    for (const std::string& line : lines) {
        if (!boost::regex_match(line, match, info_expr())) continue;
        const std::string key = match[1];
        const std::string value = match[2];
        if (key == "Name") {
            // Has to run before name is overwritten, since it builds the previous package from the
            // collected fields. For the first Name line nothing is open and it does nothing.
            close();
            open = true;
            name = value;
            version.clear();
            release.clear();
            epoch.clear();
        } else if (key == "Version") {
            version = value;
        } else if (key == "Release") {
            release = value;
        } else if (key == "Epoch") {
            epoch = value;
        }
    }
    // No further Name line follows the last record, so it would be lost without this call.
    close();
}

// Reads the same format for one package without building an object. Fields count only while the
// latest Name line equals name, so with records for a (1.0) and b (2.0) a request for b gives
// "2.0". An empty result means that there was no such record or that it had no version, even if a
// release was given.
std::string YumConfigurator::info_version_of(const std::vector<std::string>& lines, const std::string& name) {
    bool counting = false;
    std::string version, release, epoch;
    boost::smatch match;
    for (const std::string& line : lines) {
        if (!boost::regex_match(line, match, info_expr())) continue;
        const std::string key = match[1];
        const std::string value = match[2];
        if (key == "Name") {
            counting = value == name;
            // A later record of the name replaces the earlier one whole, so no field mixes in.
            if (counting) {
                version.clear();
                release.clear();
                epoch.clear();
            }
        } else if (counting && key == "Version") {
            version = value;
        } else if (counting && key == "Release") {
            release = value;
        } else if (counting && key == "Epoch") {
            epoch = value;
        }
    }
    return version.empty() ? std::string() : yum_version_text(version, release, epoch);
}

void YumConfigurator::prepareAvailablePackagesList(const std::vector<std::string>& names) {
    Log::Line(3) << "DEBUG prepareAvailablePackagesList";
    const std::string refresh = program + " -s -l " + shell_quote(Log::getFileName()) +
                                " --tries=" + std::to_string(OptionValues::instance().downloadRetryCount);
    int status = 0;
    std::string output;
    std::string errors;
    // A refresh that does not start or ends badly is only logged; the query below is made in
    // either case and works with whatever yum can tell.
    if (run_child(refresh, true, status, output, errors, false)) {
        const std::string line = child_exit_line(status, "prepareAvailablePackagesList", refresh, errors);
        if (!line.empty()) Log::Line(2) << line;
    } else {
        Log::Line(2) << "prepareAvailablePackagesList: '" << refresh << "' failed to run.";
    }
    // The C locale keeps yum's labels in English, which the parsing relies on when it compares
    // with "Name" and "Version". The assignments are arguments to env, which sets them for yum
    // alone.
    std::string arguments = "LANG=C LC_ALL=C yum info " + enableRepoOptions();
    for (const std::string& name : names) {
        // Each name is entered as null before yum is asked, so a package that yum does not report
        // is remembered as unavailable and doGetAvailablePackage answers without another yum run.
        // This also overwrites results of an earlier batch.
        availableCache[name] = nullptr;
        arguments += shell_quote(name) + " ";
    }
    arguments += "2>/dev/null";
    Log::Line(3) << "DEBUG: prepareAvailablePackagesList cmd = env " << arguments;
    try {
        read_info_records(get_command_output("env", arguments), availableCache, madePackages);
    } catch (const interruption&) {
        throw;
    } catch (const error& e) {
        Log::Line(3) << "prepareAvailablePackagesList failed: " << e.getText();
    }
}

const Package* YumConfigurator::doGetAvailablePackage(const std::string& name) {
    const auto cached = availableCache.find(name);
    // A null entry is an answer too: the batch asked for this package and yum did not offer it.
    if (cached != availableCache.end()) return cached->second;
    Log::Line(3) << "DEBUG doGetAvailablePackage package not found in cache : " << name;
    // The product repositories are written disabled: the question enables them, as the batch does.
    const std::string arguments =
        "LANG=C LC_ALL=C yum info " + enableRepoOptions() + shell_quote(name) + " 2>/dev/null";
    try {
        const std::string version = info_version_of(get_command_output("env", arguments), name);
        if (version.empty()) {
            Log::Line(2) << "Package " << name << " was not found in enabled yum repos";
            // This result is not put into the cache, so a later request for the same name asks yum
            // again. Only packages that were found are remembered here.
            return nullptr;
        }
        madePackages.push_back(std::make_unique<RPMPackage>(name, version));
        RPMPackage* package = madePackages.back().get();
        package->setFileName("package_from_yum_info");
        package->setType('u');
        // The cache holds a plain pointer; madePackages owns the object, as it does for packages
        // made by the batch.
        availableCache[name] = package;
        return package;
    } catch (const interruption&) {
        throw;
    } catch (const error& e) {
        Log::Line(3) << "Most probably new version of package '" << name
                     << "' is not available from enabled repos: " << e.getText();
        return nullptr;
    }
}

// True from 5.0 up to but not including 6.0: "5.8" qualifies, "6.0" does not. The vendor is
// compared first, so the version strings of other systems are not parsed.
bool YumConfigurator::old_centos(const Opsys& host) {
    return host.vendor() == "CentOS" && !(Version(host.version()) < Version("5.0")) &&
           Version(host.version()) < Version("6.0");
}

void YumConfigurator::updateYumBySystem() {
    Log::Line(0) << catalog_text("process_update_yum");
    // A failed update only gives a warning here. checkSystemYum reads the version afterwards and
    // decides by that, so a failure is harmless if yum is recent enough anyway.
    if (check_exit_status("yum -y install yum", false, false) != 0) {
        ReportError::makeMessage(2) << "Warning: Attemt to update Yum utility failed.\n";
    }
}

void YumConfigurator::checkSystemYum() {
    if (!fileops::exists(YUM)) {
        error e(4, 1, 1, 2);
        e << catalog_text("err_yum_not_found");
        throw e;
    }
    // Only these hosts are held to the 3.2.22 minimum; elsewhere the presence of the yum
    // executable is enough.
    if (!old_centos(Opsys())) return;
    Repository& repo = *checked_pointer<Repository>(repository);
    const Package* installed = repo.findInstalled(StringPool::intern(YUM_NAME));
    if (!installed) return;
    if (!(*installed->getVersion() < Version("3.2.22"))) return;
    if (OptionValues::instance().readOnlyRun()) {
        // A listing or dry run changes nothing: it tells what an installation would do first.
        Log::Line(0) << catalog_text("yum_updated_by_installation", "yum -y install yum");
        return;
    }
    updateYumBySystem();
    // Asked from the system itself, because the repository's entry was read before the update and
    // may still show the old version.
    const std::string now = repo.getPkgVersionFromSystemDirectly("yum");
    if (Version(now) < Version("3.2.22")) {
        ReportError::makeMessage(2) << "Yum version " << now << " not supported\n";
        error e(4, 1, 1, 2);
        e << catalog_text("err_yum_version_unsupported");
        throw e;
    }
}

// A minimal version named by the sources takes the place of the system check entirely: then
// neither the presence of the yum executable nor the 3.2.22 limit is looked at here.
void YumConfigurator::ensureYumReady(LedgerPen& pen) {
    if (!checked_pointer(sourceManager)->getYumMinimalVersion().empty()) {
        checkYumMinimalVersion(pen);
    } else {
        checkSystemYum();
    }
    Log::Line(2) << "Notice: seems yum is ready to use.";
}

void YumConfigurator::checkYumMinimalVersion(LedgerPen& pen) {
    const std::string minimal = checked_pointer(sourceManager)->getYumMinimalVersion();
    const Package* installed = checked_pointer(repository)->findInstalled(StringPool::intern(YUM_NAME));
    // An absent yum is treated like one that is too old. A version equal to the minimum is
    // sufficient, since only a lower one fails the test.
    if (installed && !(*installed->getVersion() < Version(minimal))) {
        Log::Line(3) << "DEBUG: yum version is satisfied to minimal required.";
        return;
    }
    Log::Line(3) << "DEBUG: need install/upgrade yum.";
    if (OptionValues::instance().readOnlyRun()) {
        // The source URL may contain a user's password, which has to be masked before the text is
        // shown.
        Log::Line(0) << catalog_text(
            "yum_updated_by_installation",
            "at least " + minimal + " from " + mask_url_passwords(sourceManager->getYumSource()));
        return;
    }
    installYumFromSource(pen);
}

// Runs a small installation of its own within the current one: reads the installed packages, loads
// the yum product from its source, marks its components for installation and installs their
// packages. Everything it builds lives in the inner block and is gone before the run's own sources
// are reloaded.
void YumConfigurator::installYumFromSource(LedgerPen& pen) {
    Log::Line(0) << catalog_text("process_update_yum");
    SourceManager& runSources = *checked_pointer(sourceManager);
    const OptionValues& options = OptionValues::instance();
    {
        // The installation of yum runs on objects of its own; the run's settings owner must stay
        // the process-wide one once they are gone.
        struct KeepSettingsOwner {
            // Declared ahead of the other objects in the block and so destroyed after them. The
            // saved pointer is therefore put back last, whatever the temporary ParamManager did to
            // it, and also when the installation throws.
            ParamManager* const owner = ParamManager::current;
            ~KeepSettingsOwner() { ParamManager::current = owner; }
        } keepSettingsOwner;
        // A repository keeps its packages to the end of the process; this one and its packages go
        // once yum is installed, those that the full read replaces included.
        struct OwningRepository : Repository {
            // A set, because the same package may be listed in several of the repository's
            // containers or be collected by more than one call of own(), yet must be deleted just
            // once.
            std::set<Package*> owned;
            void own() {
                owned.insert(packages.begin(), packages.end());
                owned.insert(removed.begin(), removed.end());
                for (const auto& [name, remover] : removers) owned.insert(remover);
            }
            ~OwningRepository() {
                own();
                for (Package* package : owned) delete package;
            }
        } systemRepository;
        SourceSysRPM installed(&systemRepository);
        systemRepository.getBriefInfo();
        // Notes the packages of the brief read now, since a later full read may take them out of
        // the containers. The destructor calls own() again to add those that have come in since.
        systemRepository.own();
        // The address names the inventory file itself: its directory part becomes the fetcher's
        // base and its last part the file the build manager is given.
        const SourceUrl location(runSources.getYumSource());
        FileFetcher fetcher(SourceUrl::getDirUrl(location.getUrl()), options.target);
        BuildManager builds(fetcher, SourceUrl::getFileName(location.getUrl()));
        // The state of the releases is worked out against the installed packages before outdated
        // ones are dropped, and only then is the latest release of yum chosen from what remains.
        builds.calculateReleasesState(&systemRepository);
        builds.removeNotActualReleases();
        builds.selectRelease(YUM_NAME, builds.getLatestReleaseId(YUM_NAME));

        ComponentManager components;
        SourceManager sources(&systemRepository);
        ParamManager params;
        MicroUpdateManager patches(&fetcher, &components);
        BuildLoader::guards_t guards;
        {
            BuildLoader loader(&systemRepository, &components, &fetcher, &sources, &params, &patches, &guards);
            builds.accept(loader);
            // The loader has to be committed and gone before the components are examined, as it is
            // what fills the components, sources and parameters used below.
            loader.commit();
        }
        const std::string title = catalog_text("checking_comps_status");
        Progress().step("checking_comps_status", title);
        Log::Line(0) << title;
        ComponentManager::CheckInstalled checker(&systemRepository, nullptr);
        components.accept(checker);
        // Requests installation for the whole range of loaded components, after their installed
        // state has been determined and before the installer resolves packages from those
        // requests.
        set_product_components_request(components.nodes.begin(), components.nodes.end(), QzComponent::REQ_INSTALL, "",
                                       false);

        InstallRPM installer(&systemRepository, &components, nullptr);
        installer.resolve();
        installer.checkPackageSet(options.holdPackages);
        installer.installWhole(false, pen);
        Log::Line(0) << "Yum was successfully installed/upgraded.";
    }
    // The run's own view of the installed packages dates from before yum was installed or
    // upgraded, so it is read again; otherwise later steps would go on seeing the old version.
    runSources.reloadSysRpmSource();
}

// Moves ownership of a package made from yum's answers to the caller. The entry in availableCache
// is not touched, so its plain pointer is good only as long as the new owner keeps the package.
std::unique_ptr<Package> YumConfigurator::releaseMadePackage(const Package* package) {
    return release_from(madePackages, package);
}

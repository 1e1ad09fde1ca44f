/*
 * Puts a package selection to yum in three steps: resolve has it solved, downloadPackages has the
 * packages fetched and installPackages has the transaction run. Each turns its list into names
 * with collectPackageNames and into a command line with makeYumInstallCommand. resolve must come
 * first, since it adds the removals that yum worked out to resolvedList, which the later steps
 * work from. A second part looks for what an interrupted transaction left behind: resolve only
 * logs it, while repairPackageSystem tries to end it and throws if something remains.
 */
#include "installer/InstallYum.h"

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/ProductsProgress.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/SecretArguments.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "installer/DiagnosticOutput.h"
#include "installer/PackageSystemLock.h"
#include "installer/YumConfigurator.h"
#include "messages/CatalogText.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"

InstallYum::InstallYum(Repository* repository_, ComponentManager* componentManager_,
                       SystemSpecificConfigurator* configurator_)
    : Installer(repository_, componentManager_, configurator_) {
    // Installer::install treats a run as full when this is set, so a system-only run also takes
    // the prep and post actions; its extension step still goes by systemOnly alone.
    ignoreSystemOnly = true;
}

InstallYum::~InstallYum() = default;

InstallYum::Request InstallYum::collectPackageNames(const cpkgs_t& list) const {
    Request request;
    for (const Package* p : list) {
        if (dynamic_cast<const ExtCatalogPackage*>(p)) continue;
        if (p->getType() == 'd' && p->getObsolete(0)) {
            const std::string name = p->getObsolete(0)->getName();
            const Package* installed = checked_pointer(repository)->findInstalled(StringPool::intern(name.c_str()));
            // A name that is not installed gives a null pointer here, the cast stays null and the
            // removal is still passed to yum.
            if (dynamic_cast<const ExtCatalogPackage*>(installed)) continue;
            request.removeNames.insert(name);
        } else if (p->arch && *p->arch) {
            request.installNames.insert(std::string(p->name) + "." + p->arch);
        } else {
            request.installNames.insert(p->name);
        }
        // Only packages whose name went into the request get this far, so installPackages does not
        // record a skipped extension as done.
        request.handled.push_back(p);
    }
    return request;
}

std::string InstallYum::makeYumInstallCommand(const std::string& operation, const std::set<std::string>& installNames,
                                              const std::set<std::string>& removeNames) const {
    const auto* yum = dynamic_cast<const YumConfigurator*>(&*checked_pointer(configurator));
    if (!yum) throw INTERNAL_ERROR;
    const OptionValues& options = OptionValues::instance();
    std::string command = yum->programPath();
    for (const std::string& id : yum->getRepoIds()) command += " -e " + shell_quote(id);
    // The operation goes in unquoted because it may hold several options: "-p -d" has to reach the
    // program as two arguments.
    command += " " + operation;
    command += " -l " + shell_quote(Log::getFileName());
    if (options.debug) command += " -v";
    for (const std::string& name : installNames) command += " -i " + shell_quote(name);
    for (const std::string& name : removeNames) command += " -r " + shell_quote(name);
    command += " --tries=" + std::to_string(options.downloadRetryCount);
    return command;
}

std::set<std::string> InstallYum::solved_removals(const std::string& output) {
    std::set<std::string> names;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        // "- foo" gives foo; a bare "- " carries no name and is dropped, and so is "-foo", which
        // lacks the blank.
        if (line.compare(0, 2, "- ") == 0 && line.size() > 2) names.insert(line.substr(2));
    }
    return names;
}

namespace {

// This text and the next two are only put into messages for the user; repairPackageSystem runs the
// tool by the path in repairPaths instead.
const char* const COMPLETE_TRANSACTION = "yum-complete-transaction -y";
// Without yum-utils the admin installs it first; yum itself works on with an unfinished transaction.
const char* const INSTALL_AND_COMPLETE = "yum install -y yum-utils && yum-complete-transaction -y";
const char* const CLEAN_DUPLICATES = "package-cleanup -y --cleandupes";
// Each installed package with what it provides, which also tells yum that a package is install-only.
const char* const RPM_ENTRIES = "rpm -qa --queryformat '%{NAME}.%{ARCH}[ %{PROVIDENAME}]\\n'";

std::string output_of(const std::string& command) { return diagnostic_output(command); }

bool starts_with(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Packages that rpm and yum keep in several versions at once by design: rpm's keys, the kernels and
// their modules, and what yum installs only beside older versions (by name or by what it provides).
bool kept_in_versions(const std::string& name, const std::vector<std::string>& provides,
                      const std::set<std::string>& installOnly) {
    // "kernel" has to match whole while "kernel-" is a prefix: kernel-headers counts as kept in
    // versions, kernelshark does not.
    if (name == "gpg-pubkey" || name == "kernel" || starts_with(name, "kernel-") || starts_with(name, "kmod-") ||
        installOnly.count(name))
        return true;
    // installOnly mixes package names with capabilities such as installonlypkg(vm), so the
    // provides are checked against it too; a provide starting with "installonlypkg(" counts even
    // when the set does not list it.
    for (const std::string& provide : provides)
        if (installOnly.count(provide) || starts_with(provide, "installonlypkg(")) return true;
    return false;
}

}  // namespace

std::vector<std::string> InstallYum::unfinished_transactions(const std::string& directory) {
    static const std::string prefix = "transaction-all.";
    std::vector<std::string> stamps;
    std::error_code ec;
    // With the error code, a directory that is missing or cannot be opened gives an empty walk
    // instead of an exception, which reads as no unfinished transaction.
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        // transaction-all.X yields the stamp X; the bare prefix has no stamp and is passed over.
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) continue;
        // yum-complete-transaction sets aside what it cannot end under this suffix.
        if (name.size() >= 9 && name.compare(name.size() - 9, 9, ".disabled") == 0) continue;
        stamps.push_back(name.substr(prefix.size()));
    }
    std::sort(stamps.begin(), stamps.end());
    return stamps;
}

const std::set<std::string>& InstallYum::default_install_only() {
    // yum's own default of installonlypkgs.
    static const std::set<std::string> names = {"kernel",
                                                "kernel-bigmem",
                                                "installonlypkg(kernel-module)",
                                                "installonlypkg(vm)",
                                                "kernel-enterprise",
                                                "kernel-smp",
                                                "kernel-debug",
                                                "kernel-unsupported",
                                                "kernel-source",
                                                "kernel-devel",
                                                "kernel-PAE",
                                                "kernel-PAE-debug"};
    return names;
}

std::set<std::string> InstallYum::install_only_names(const std::string& yumConf) {
    // Starts from a copy of the defaults, so the configuration can add names but never take one
    // away.
    std::set<std::string> names = default_install_only();
    std::istringstream in(yumConf);
    std::string line;
    bool inMain = false;
    // True from an installonlypkgs line until its value ends at the next key, section or blank
    // line; a comment line in between does not end it.
    bool inValue = false;
    while (std::getline(in, line)) {
        const std::string text = trim_copy(line);
        // A value goes on over the indented lines that follow its key.
        const bool continued = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        if (text.empty() || text[0] == '#' || text[0] == ';') {
            if (text.empty()) inValue = false;
            continue;
        }
        std::string value;
        if (text[0] == '[') {
            inMain = text == "[main]";
            inValue = false;
            continue;
        } else if (continued && inValue) {
            value = text;
        } else {
            inValue = false;
            const std::string::size_type eq = text.find_first_of("=:");
            if (!inMain || eq == std::string::npos || trim_copy(text.substr(0, eq)) != "installonlypkgs") continue;
            inValue = true;
            // "installonlypkgs = kernel, foo" leaves " kernel, foo" here, the comma turns into a
            // blank below, and kernel and foo are inserted; an indented "bar" on the next line
            // then adds bar.
            value = text.substr(eq + 1);
        }
        for (char& c : value)
            if (c == ',') c = ' ';
        std::istringstream words(value);
        std::string word;
        while (words >> word) names.insert(word);
    }
    return names;
}

std::vector<std::string> InstallYum::duplicate_entries(const std::string& rpmLines,
                                                       const std::set<std::string>& installOnly) {
    std::map<std::string, int> seen;
    std::istringstream in(rpmLines);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string entry;
        if (!(words >> entry)) continue;
        std::vector<std::string> provides;
        for (std::string provide; words >> provide;) provides.push_back(provide);
        // The architecture is what follows the last dot, as names may contain dots themselves:
        // python3.6.x86_64 gives python3.6. Without a dot, substr takes the whole entry as the
        // name.
        const std::string::size_type dot = entry.rfind('.');
        if (dot == 0 || kept_in_versions(entry.substr(0, dot), provides, installOnly)) continue;
        // Counted by name and architecture together: foo.i686 beside foo.x86_64 makes 1 each and
        // is normal, while two lines of foo.x86_64 make 2 and are reported once.
        ++seen[entry];
    }
    std::vector<std::string> duplicates;
    for (const auto& [entry, count] : seen)
        if (count > 1) duplicates.push_back(entry);
    return duplicates;
}

InstallYum::Leftovers InstallYum::leftovers() const {
    Leftovers found;
    found.transactions = unfinished_transactions(repairPaths.libDir);
    std::ostringstream yumConf;
    // An absent or empty file inserts nothing and merely sets the stream's fail bit; str() is then
    // empty and only the default install-only names apply.
    yumConf << std::ifstream(repairPaths.yumConf).rdbuf();
    found.duplicates = duplicate_entries(output_of(RPM_ENTRIES), install_only_names(yumConf.str()));
    return found;
}

void InstallYum::repairPackageSystem() {
    // A yum at work has its transaction open and old and new packages in the database: nothing to
    // mend, and nothing may be touched while it works.
    if (const std::optional<package_lock::Holder> holder = package_lock::pid_file_holder(repairPaths.pidFile))
        throw package_lock::busy_error(*holder);
    Leftovers found = leftovers();
    if (found.empty()) return;
    Log::Line(1) << "Unfinished yum transactions: " << found.transactions.size()
                 << "; packages in rpm's database more than once: " << found.duplicates.size();
    if (!found.transactions.empty()) {
        // Checked before the run so that a missing tool gives the command that installs it, not a
        // plain execution failure.
        if (!fileops::exists(repairPaths.completeTool))
            throw error(4, 1, 3, 1) << catalog_text("err_pkg_system_repair_failed", INSTALL_AND_COMPLETE);
        Log::Line(0) << catalog_text("pkg_system_repairing", COMPLETE_TRANSACTION);
        // Its exit code does not decide: what it leaves is looked at again below.
        check_package_tool_status(shell_quote(repairPaths.completeTool) + " -y", true, false);
        // Looks for both kinds again. A transaction that is gone while duplicates remain ends in
        // the error with the cleanup command; one that is still there makes the error name the
        // completion command.
        found = leftovers();
        if (found.empty()) return;
    }
    // What the tool could not end, or duplicates without a transaction record to end them by.
    throw error(4, 1, 3, 1) << catalog_text("err_pkg_system_repair_failed",
                                            found.transactions.empty() ? CLEAN_DUPLICATES : COMPLETE_TRANSACTION);
}

cpkgs_t& InstallYum::resolve() {
    ComponentManager& components = *checked_pointer(componentManager);
    components.getBootstrapperPackagesToInstall(bootstrapPackages, repository);
    resolvedList.insert(resolvedList.end(), bootstrapPackages.begin(), bootstrapPackages.end());
    components.getPackagesToInstall(resolvedList, repository, configurator);
    // Found before yum solves, and only told: listings and dry runs resolve too, and the
    // completion waits for an installation. A yum at work is no damage: its transaction is open.
    const std::optional<package_lock::Holder> busy = package_lock::pid_file_holder(repairPaths.pidFile);
    // An empty Leftovers stands in while yum is busy, so neither repair notice below is given and
    // rpm is not queried while its database may be changing.
    const Leftovers found = busy ? Leftovers() : leftovers();
    if (busy) {
        if (OptionValues::instance().readOnlyRun())
            Log::Line(0) << catalog_text("pkg_system_busy_now", busy->pid, package_lock::holder_name(*busy));
    } else if (!found.transactions.empty()) {
        Log::Line(0) << catalog_text("pkg_system_repair_pending", COMPLETE_TRANSACTION);
    } else if (!found.duplicates.empty()) {
        // Without yum's record no tool knows which entry is the one to keep.
        Log::Line(0) << catalog_text("pkg_system_repair_by_admin", CLEAN_DUPLICATES);
    }

    Request request = collectPackageNames(resolvedList);
    const std::string command = makeYumInstallCommand("-s", request.installNames, request.removeNames);
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    int status = 0;
    {
        ChildProcess child(command, &input, &output, &errors);
        // Solving installs nothing, so the child may be ended as soon as a stop is asked for.
        // check_interruption then comes before the status is read, or the ended child would be
        // reported as a yum failure.
        child.setTerminateOnCancel(true);
        status = child.run(true);
    }
    check_interruption();

    // status is the raw wait status, hence the macros: a child killed by a signal has no exit
    // status and takes the general error, exit status 2 picks err_yum_no_repos, and any other
    // nonzero status the general one again.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error e = WIFEXITED(status) && WEXITSTATUS(status) == 2 ? error(6, 1, 1, 2) << catalog_text("err_yum_no_repos")
                                                                : error(6, 1, 3, 3) << catalog_text("err_pkginst_yum");
        ReportError::makeMessage(-1) << "Yum failed to resolve packages:"
                                     << "\n"
                                     << "Error: " << reportedErrorText(e) << "\n"
                                     << "Command line: " << command << "\n"
                                     << "Input:\n"
                                     << "\n"
                                     << "Output:\n"
                                     << output.str() << errors.str() << "\n";
        throw e;
    }

    for (const std::string& name : solved_removals(output.str())) request.removeNames.insert(name);
    Repository& repo = *checked_pointer(repository);
    for (const std::string& name : request.removeNames) {
        // The search below compares pointers, so it counts on addRemoverFor handing back the same
        // object for a name that already has a remover.
        const Package* remover = repo.addRemoverFor(name);
        // A removal the selection asked for has its remover in the list already.
        if (std::find(resolvedList.begin(), resolvedList.end(), remover) != resolvedList.end()) continue;
        Log::Line(2) << "  add to remove list " << *remover;
        // Removals that yum worked out itself thus become part of the list that is recorded as
        // owed work and passed to yum again for the download and the installation.
        resolvedList.push_back(remover);
    }
    return resolvedList;
}

void InstallYum::downloadPackages() {
    if (resolvedList.empty()) return;
    const Request request = collectPackageNames(resolvedList);
    // A request that only removes has nothing to fetch.
    if (request.installNames.empty()) return;
    // The removals go along although nothing is removed yet, so that yum solves the same request
    // that will be installed.
    const std::string command = makeYumInstallCommand("-p -d", request.installNames, request.removeNames);
    std::ostringstream output;
    std::ostringstream errors;
    int status = -1;
    try {
        status = check_exit_status(command, true, false, &output, &errors);
    } catch (const interruption&) {
        throw;
    } catch (error& e) {
        e.append(4, 1, 1, 2) << catalog_text("err_pkginst_yum_exec");
        // Installer::install puts a text of its own in front of a download error that lacks this
        // flag; the flag lets this one through as it is.
        e.setFlag(error::FLAG_NOTHING_CHANGED);
        throw;
    }
    if (status == 0) return;
    // Only the download ran: nothing is installed, and the same command starts over.
    std::string said = trim_copy(errors.str());
    if (said.empty()) said = catalog_text("download_failed_yum", status);
    error e(1, 0, 0, 0);
    e << catalog_text("err_download_nothing_changed", "yum", said, pastable_command_line(saved_argc, saved_argv));
    e.setFlag(error::FLAG_NOTHING_CHANGED);
    throw e;
}

void InstallYum::installPackages(const cpkgs_t& list, bool) {
    std::string command;
    std::ostringstream output;
    Request request;
    try {
        request = collectPackageNames(list);
        // A list of extension packages alone leaves here, before progress is marked as started and
        // without touching the repository.
        if (request.installNames.empty() && request.removeNames.empty()) return;
        command = makeYumInstallCommand("-p", request.installNames, request.removeNames);
        if (ProductsProgress* progress = ProductsProgress::instance()) progress->setStarted();
        std::ostringstream errors;
        const int status = check_exit_status(command, true, false, &output, &errors);
        if (status == NOTHING_CHANGED_STATUS) {
            // yum gave up before its transaction began: no package changed.
            error e(6, 1, 1, 1);
            e << catalog_text("err_pkginst_yum");
            // The error is thrown inside the try block, so the handler below still adds its text
            // and reports it; the flag is what tells callers that the system is unchanged.
            e.setFlag(error::FLAG_NOTHING_CHANGED);
            throw e;
        }
        if (status != 0) throw error(6, 1, 3, 3) << catalog_text("err_pkginst_yum");
    } catch (const interruption&) {
        throw;
    } catch (error& e) {
        e.append(4, 1, 1, 2) << catalog_text("err_pkginst_yum_exec");
        ReportError::makeMessage(-1) << "Yum failed to install packages:"
                                     << "\n"
                                     << "Error: " << reportedErrorText(e) << "\n"
                                     << "Command line: " << command << "\n"
                                     << "Output:\n"
                                     << output.str() << "\n";
        throw;
    }
    // What yum installed and removed is now the system's state, for the steps that follow.
    updateSystemRepository(request.handled);
}

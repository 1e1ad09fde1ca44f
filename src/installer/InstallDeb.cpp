#include "installer/InstallDeb.h"

#include <algorithm>
#include <boost/regex.hpp>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/DiskFull.h"
#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/ProductsProgress.h"
#include "common/Progress.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/SecretArguments.h"
#include "common/SystemCmd.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "installer/AptOutputLines.h"
#include "installer/DebianAPTConfigurator.h"
#include "installer/DiagnosticOutput.h"
#include "installer/OwedWorkWords.h"
#include "installer/PackageSystemLock.h"
#include "installer/RepoSourceText.h"
#include "installer/SystemSpecificConfigurator.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "messages/CatalogText.h"
#include "packages/DebPackage.h"
#include "packages/DebVersion.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
#include "sources/TransferLimits.h"

const char* const InstallDeb::DPKG_JOURNAL_DIR = "/var/lib/dpkg/updates";
const char* const InstallDeb::ARCHIVES_DIR = "/var/cache/apt/archives";
const char* const InstallDeb::DEBCONF_ANSWERS_TEMPLATE = "/tmp/setwright3_debconf_answ.XXXXXX";
const char* const InstallDeb::DEBCONF_ANSWERS =
    "j2re1.4 j2re1.4/license boolean true\n"
    "j2sdk1.4 j2sdk1.4/license boolean true\n"
    "sun-java5-jre shared/accepted-sun-dlj-v1-1 boolean true\n"
    "\n";

namespace {

// apt's own notation: "Inst name (version release [arch])", likewise Conf. apt 2.6 writes its
// removals as "Remv name [version]" (Purg with --purge), which the first form never matches.
const boost::regex& action_expr() {
    static const boost::regex expr(
        "(Inst|Conf|Remv|Purg) ([a-z0-9+.-]+)(?::([a-z0-9-]+))? \\(([A-Za-z0-9.+:~-]+) .+\\)", boost::regex::perl);
    return expr;
}
const boost::regex& removal_expr() {
    static const boost::regex expr(
        "(Remv|Purg) ([a-z0-9+.-]+)(?::([a-z0-9-]+))?(?: \\[([A-Za-z0-9.+:~-]+)\\])?(?=\\s|$)", boost::regex::perl);
    return expr;
}

// The name as apt knows the package: with the architecture apt gave it.
std::string apt_name(const Package& package) {
    const std::string arch = package.getProperty(InstallDeb::APT_ARCH);
    return arch.empty() ? std::string(package.name) : std::string(package.name) + ":" + arch;
}

bool is_remover(const Package* package) { return package->getType() == 'd' && package->getObsolete(0) != nullptr; }

std::string output_of(const std::string& command) { return diagnostic_output(command); }

// The bytes of the packages in apt's archives, those it is still receiving included.
std::uintmax_t archive_bytes() {
    std::uintmax_t total = 0;
    for (const std::string& directory :
         {std::string(InstallDeb::ARCHIVES_DIR), std::string(InstallDeb::ARCHIVES_DIR) + "/partial"}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
            std::error_code sizeError;
            if (!entry.is_regular_file(sizeError)) continue;
            const std::uintmax_t size = entry.file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}

// apt-get, its output no terminal, says nothing while a package arrives or while a server is silent:
// after 10 seconds of its silence, and every 30 seconds after, the run says which, by what has
// arrived in apt's archives, and when a silent server is given up.
SilenceNotice download_silence_notice(long silentSeconds) {
    using Clock = std::chrono::steady_clock;
    struct Watch {
        std::uintmax_t before = archive_bytes();
        std::uintmax_t seen = before;
        Clock::time_point grew = Clock::now();
    };
    auto watch = std::make_shared<Watch>();
    return {std::chrono::seconds(10), std::chrono::seconds(30), [watch, silentSeconds](int) {
                const std::uintmax_t now = archive_bytes();
                if (now != watch->seen) {
                    watch->seen = now;
                    watch->grew = Clock::now();
                    const std::uintmax_t arrived = now > watch->before ? now - watch->before : 0;
                    Log::Line(0) << catalog_text("download_going_on", (arrived + 1023) / 1024);
                    return;
                }
                const auto quiet = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - watch->grew).count();
                Log::Line(0) << catalog_text("download_waiting", quiet, silentSeconds);
            }};
}

// The same, run while a stop is in force; nothing when it cannot be run.
std::string output_while_stopping(const std::string& command) {
    try {
        return joined(get_command_output(command, ""), "\n") + "\n";
    } catch (const error&) {
        return std::string();
    }
}

}  // namespace

bool InstallDeb::dpkg_journal_pending(const std::string& directory) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        // dpkg names its journal entries with digits alone; anything else there is not one.
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) return true;
    }
    return false;
}

std::vector<std::string> InstallDeb::unfinished_packages(const std::string& statusLines) {
    std::vector<std::string> names;
    std::istringstream in(statusLines);
    std::string line;
    while (std::getline(in, line)) {
        const std::string::size_type bar = line.find('|');
        if (bar == std::string::npos || bar < 2) continue;
        const std::string abbrev = line.substr(0, bar);
        const std::string name = trim_copy(line.substr(bar + 1));
        if (name.empty()) continue;
        // Second letter: the state (H half-installed, U unpacked, F half-configured); third: the
        // error flag (R reinstallation required).
        const char state = abbrev[1];
        const bool reinstall = abbrev.size() > 2 && abbrev[2] == 'R';
        if (state == 'H' || state == 'U' || state == 'F' || reinstall) names.push_back(name);
    }
    return names;
}

std::string InstallDeb::repair_apt_arguments(const std::string& statusLines) {
    std::vector<std::string> reinstall;
    bool left = false;
    std::istringstream in(statusLines);
    std::string line;
    while (std::getline(in, line)) {
        const std::string::size_type bar = line.find('|');
        if (bar == std::string::npos || bar < 2) continue;
        const std::string name = trim_copy(line.substr(bar + 1));
        if (name.empty() || unfinished_packages(line).empty()) continue;
        left = true;
        // Half-installed, or flagged for reinstallation: its files are in doubt, only its archive
        // mends it.
        if (line[1] == 'H' || (bar > 2 && line[2] == 'R')) reinstall.push_back(name);
    }
    if (!left) return std::string();
    if (reinstall.empty()) return "--fix-broken install";
    std::string arguments = "--fix-broken --reinstall install --";
    for (const std::string& name : reinstall) arguments += " " + shell_quote(name);
    return arguments;
}

bool InstallDeb::removes_only(const cpkgs_t& list) {
    bool removes = false;
    for (const Package* p : list) {
        if (dynamic_cast<const ExtCatalogPackage*>(p) != nullptr) continue;
        if (!is_remover(p) || p->getRequire(0) != nullptr) return false;
        removes = true;
    }
    return removes;
}

namespace {

const char* const CONFIGURE_PENDING = "dpkg --configure -a";
const char* const STATUS_QUERY = "dpkg-query -W -f='${db:Status-Abbrev}|${binary:Package}\\n'";

}  // namespace

// dpkg's audit also reports what no repair mends (a package without its md5sums or file list, an
// unknown architecture): only a waiting journal entry or a package left between states decides.
bool InstallDeb::packageSystemInterrupted() const {
    return dpkg_journal_pending(journalDir) || !unfinished_packages(output_of(STATUS_QUERY)).empty();
}

std::string InstallDeb::removal_command(const std::vector<std::string>& unfinished) const {
    if (componentManager == nullptr) return std::string();
    // The product whose component holds one of the packages as its key package.
    struct Owner : ComponentManager::Visitor {
        explicit Owner(const std::vector<std::string>& names) : packages(names) {}
        void visit(QzComponent* component) override {
            std::vector<std::string> keys;
            component->getKeyPackageNames(keys);
            for (const std::string& key : keys)
                if (product.empty() && std::find(packages.begin(), packages.end(), key) != packages.end())
                    product = component->getProductId();
        }
        const std::vector<std::string>& packages;
        std::string product;
    } owner(unfinished);
    componentManager->accept(owner);
    if (owner.product.empty()) return std::string();
    return owed_words::installer_command(
        {"remove", owner.product, "--components", componentManager->getBaseComponent(owner.product)->name});
}

void InstallDeb::repairPackageSystem() {
    // Another dpkg or front end at work leaves packages between states too: that is no damage to
    // mend, and nothing may be touched while it works.
    if (const std::optional<package_lock::Holder> holder = package_lock::first_lock_holder(dpkgLocks))
        throw package_lock::busy_error(*holder);
    // A removal takes a package that dpkg left half-way out as it is, as "dpkg -r" does: a repair
    // could only fail again on what the removal ends. apt refuses to start while the journal waits.
    if (removes_only(resolvedList) && !dpkg_journal_pending(journalDir)) {
        Log::Line(3) << "DEBUG: the run only removes packages: no repair of the package system first";
        return;
    }
    // What dpkg left between states now, and what of it the repair finishes.
    const std::string beforeStates = output_of(STATUS_QUERY);
    const std::vector<std::string> before = unfinished_packages(beforeStates);
    if (before.empty() && !dpkg_journal_pending(journalDir)) return;
    Log::Line(0) << catalog_text("pkg_system_repairing", CONFIGURE_PENDING);
    // The command that the failure names is pasted into a shell as it is: each name quoted once,
    // and its apt-get part runs also when dpkg fails on a package that only apt can finish.
    std::string command = CONFIGURE_PENDING;
    // Whatever ends the repair, a stop included, the run's last words tell what it finished.
    std::string afterStates;
    const auto noteRepair = [&](bool stopped) {
        // Once the stop is raised, a command of the run's own would raise it again.
        afterStates = stopped ? output_while_stopping(STATUS_QUERY) : output_of(STATUS_QUERY);
        const std::vector<std::string> after = unfinished_packages(afterStates);
        std::vector<std::string> finished;
        for (const std::string& name : before)
            if (std::find(after.begin(), after.end(), name) == after.end()) finished.push_back(name);
        note_package_repair(command, joined(finished, ", "));
        return after;
    };
    std::vector<std::string> unfinished;
    try {
        // Its exit code does not decide: a package it cannot configure is taken up below. It runs with
        // the installation's settings: no question is asked, a changed configuration file is kept.
        check_exit_status(dpkg_command("--configure -a"), true, false);
        unfinished = noteRepair(false);
        const std::string arguments = repair_apt_arguments(afterStates);
        if (!arguments.empty()) {
            Log::Line(0) << catalog_text("pkg_system_repairing", "apt-get " + arguments);
            command += "; apt-get " + arguments;
            check_exit_status(getAptGetCommand() + " " + arguments, true, false);
            unfinished = noteRepair(false);
        }
    } catch (const interruption&) {
        noteRepair(true);
        throw;
    }
    if (unfinished.empty() && !dpkg_journal_pending(journalDir)) return;
    Log::Line(1) << "dpkg still reports an interrupted package system:\n" << trim_copy(output_of("dpkg --audit"));
    error failure(4, 1, 3, 1);
    // What the admin runs is the installation again: its repair sees the product's repository, which
    // apt outside a run does not, and would offer to remove what only that repository holds.
    failure << catalog_text("err_pkg_system_repair_failed_deb", command, pastable_command_line(saved_argc, saved_argv));
    // Printed after the command: the lines of an error come newest first.
    if (!unfinished.empty()) {
        const std::string removal = removal_command(unfinished);
        failure.prepend(0, 0, 0, 0).lines.front() =
            catalog_text("pkg_system_repair_ways_out", joined(unfinished, ", ")) +
            (removal.empty() ? std::string() : "\n" + catalog_text("pkg_system_repair_way_remove", removal));
    }
    throw failure;
}

InstallDeb::InstallDeb(Repository* repository_, ComponentManager* componentManager_,
                       SystemSpecificConfigurator* configurator_)
    : Installer(repository_, componentManager_, configurator_) {
    aptConfigurator = dynamic_cast<DebianAPTConfigurator*>(configurator_);
    if (aptConfigurator == nullptr) throw error(3, 1, 1, 3) << catalog_text("err_deb_initobj");
    if (!fileops::exists("/usr/bin/apt-get")) throw error(4, 1, 1, 2) << catalog_text("err_no_apt");
    dpkgLocks = {package_lock::DPKG_FRONTEND_LOCK, package_lock::DPKG_DATABASE_LOCK};
}

InstallDeb::~InstallDeb() = default;

std::optional<InstallDeb::FetchFailure> InstallDeb::fetch_failure(const std::string& aptOutput) {
    static const std::string marker = "Failed to fetch ";
    std::istringstream in(aptOutput);
    std::string line;
    while (std::getline(in, line)) {
        const std::string::size_type at = line.find(marker);
        if (at == std::string::npos) continue;
        FetchFailure failure;
        const std::string rest = line.substr(at + marker.size());
        const std::string::size_type end = rest.find_first_of(" \t");
        failure.url = rest.substr(0, end);
        failure.reason = end == std::string::npos ? std::string() : trim_copy(rest.substr(end));
        // apt appends the address it reached: " [IP: 127.0.0.1 8080]".
        const std::string::size_type ip = failure.reason.rfind(" [IP: ");
        if (ip != std::string::npos && failure.reason.back() == ']')
            failure.reason = trim_copy(failure.reason.substr(0, ip));
        const std::string::size_type scheme = failure.url.find("://");
        failure.host =
            scheme == std::string::npos ? failure.url : failure.url.substr(0, failure.url.find('/', scheme + 3));
        std::string lower = failure.reason;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        failure.timedOut = lower.find("timed out") != std::string::npos || lower.find("timeout") != std::string::npos;
        // "404  Not Found": the server's own status comes first.
        if (failure.reason.size() > 3 && std::isdigit(static_cast<unsigned char>(failure.reason[0])) &&
            std::isdigit(static_cast<unsigned char>(failure.reason[1])) &&
            std::isdigit(static_cast<unsigned char>(failure.reason[2])) && failure.reason[3] == ' ')
            failure.httpCode = std::stoi(failure.reason.substr(0, 3));
        return failure;
    }
    return std::nullopt;
}

std::string InstallDeb::apt_download_limits(long silentSeconds) {
    const std::string seconds = std::to_string(silentSeconds);
    // apt's own retries would wait for a silent server again, each time as long.
    return " -o Acquire::Retries=0 -o Acquire::http::Timeout=" + seconds + " -o Acquire::https::Timeout=" + seconds +
           " -o Acquire::ftp::Timeout=" + seconds + " ";
}

bool InstallDeb::worth_another_try(const std::optional<FetchFailure>& failure) {
    // Only a server that answered with a passing fault: one that never answered or broke off will
    // not answer the next try either (as our own downloads judge), and a failure without a failed
    // fetch is not the network's.
    return failure && !failure->timedOut && failure->httpCode >= 500;
}

void InstallDeb::downloadPackages() {
    if (resolvedList.empty()) return;
    const std::string arguments = makePackagesArgs(resolvedList, false);
    if (arguments.empty()) return;
    // A status query during the download, or after a run that ended in it, names the download.
    Progress().stage(Progress::STAGE_DOWNLOAD, 1);
    Progress().step("download", catalog_text("progress_stage_download"));
    const long silent = transfer_limits().lowSpeedSeconds;
    const std::string command =
        getAptGetCommand() + apt_download_limits(silent) + " --download-only install -- " + arguments;
    const int tries = std::max(1, OptionValues::instance().downloadRetryCount);
    for (int attempt = 1;; ++attempt) {
        std::ostringstream output;
        std::ostringstream errors;
        int status = -1;
        const auto started = std::chrono::steady_clock::now();
        try {
            // apt's lines as they come, its notes for the log file only; while it is silent, what
            // the download waits for.
            AptOutputLines outputLines(&output);
            AptOutputLines errorLines(&errors);
            std::ostream outputStream(&outputLines);
            std::ostream errorStream(&errorLines);
            status =
                check_exit_status(command, false, false, &outputStream, &errorStream, download_silence_notice(silent));
        } catch (const interruption&) {
            throw;
        } catch (error& e) {
            e.append(4, 1, 2, 2) << catalog_text("err_deb_inst_exec");
            e.setFlag(error::FLAG_NOTHING_CHANGED);
            throw;
        }
        if (status == 0) {
            planShown = true;
            return;
        }
        const std::string said = output.str() + errors.str();
        if (auto full = disk_space::tool_failure(said, {ARCHIVES_DIR, "/var/cache/apt"}, 0)) {
            full->setFlag(error::FLAG_NOTHING_CHANGED);
            throw *full;
        }
        std::optional<FetchFailure> failure = fetch_failure(said);
        // apt tells a server that went silent as a failed connection: a try that lasted the whole
        // silence limit without an answer of the server's own timed out.
        if (failure && failure->httpCode == 0 && silent > 0 &&
            std::chrono::steady_clock::now() - started >= std::chrono::seconds(silent))
            failure->timedOut = true;
        if (attempt < tries && worth_another_try(failure)) {
            Log::Line(1) << "The download from " << failure->host << " failed (" << failure->reason
                         << "); trying again";
            continue;
        }
        // Only the download ran: nothing is installed, and the same command starts over.
        error e(1, 0, 0, 0);
        std::string why;
        if (!failure) {
            why = catalog_text("download_failed_apt", status);
        } else if (failure->timedOut) {
            why = catalog_text("download_failed_silent", silent);
        } else if (failure->httpCode != 0) {
            why = catalog_text("download_failed_http", failure->reason, failure->url);
        } else {
            why = failure->reason + " (" + failure->url + ")";
        }
        e << catalog_text("err_download_nothing_changed", failure ? failure->host : std::string("apt-get"), why,
                          pastable_command_line(saved_argc, saved_argv));
        e.setFlag(error::FLAG_NOTHING_CHANGED);
        throw e;
    }
}

std::string InstallDeb::apt_get_command(int retryCount, const std::string& releaseName) {
    std::string command =
        "DEBIAN_FRONTEND=noninteractive LANG=C apt-get --assume-yes --show-upgraded --purge --no-reinstall "
        "-o APT::Get::List-Cleanup=true -o Dpkg::options::=--force-confdef -o Dpkg::options::=--force-confold ";
    // dpkg on a terminal of apt's own would redraw its progress in place ("(Reading database ... 5%"),
    // which a log and a piped console show run together; on apt's output it says each line once.
    command += "-o Dpkg::Use-Pty=0 ";
    // Never switched on: a product source without a key is trusted on its own line of the list
    // file, so the operating system's repositories keep their authentication.
    command += " -o APT::Get::AllowUnauthenticated=false";
    command += " -o Acquire::Retries=" + std::to_string(retryCount) + " ";
    if (!releaseName.empty()) command += " -t " + shell_quote(releaseName + "*") + " ";
    return command;
}

std::string InstallDeb::baseReleaseName() const {
    // A run that loaded no product (it only finishes owed work) has no release to target.
    if (checked_pointer(componentManager)->nodes.empty()) return std::string();
    const QzComponent* base = checked_pointer(componentManager)->getBaseComponent("");
    if (base == nullptr || !base->build || !base->build->infFile) {
        Log::Line(1) << "The base component has no build description: apt-get gets no target release";
        return std::string();
    }
    return base->build->infFile->config.os_release_name;
}

std::string InstallDeb::getAptGetCommand() const {
    return apt_get_command(OptionValues::instance().downloadRetryCount, baseReleaseName());
}

// The arguments follow "--" in the commands: a name from a build description that begins with
// '-' stays a package name and never becomes an option of apt-get.
std::string InstallDeb::makePackagesArgs(const cpkgs_t& list, bool skipBuildPackages) const {
    std::string args;
    for (const Package* p : list) {
        if (dynamic_cast<const ExtCatalogPackage*>(p) != nullptr) continue;
        if (p->getType() == 'd') {
            if (const DependencyPtr required = p->getRequire(0)) {
                args += shell_quote(required->getName()) + " ";
            } else if (const DependencyPtr obsoleted = p->getObsolete(0)) {
                const std::string name = obsoleted->getName();
                const Package* installed = checked_pointer(repository)->findInstalled(StringPool::intern(name));
                if (dynamic_cast<const ExtCatalogPackage*>(installed) != nullptr) continue;
                const std::string arch = p->getProperty(APT_ARCH);
                // The trailing hyphen asks apt-get to remove the package.
                args += shell_quote((arch.empty() ? name : name + ":" + arch) + "-") + " ";
            }
            continue;
        }
        // The bootstrapper packages come again in the resolved list after their own command: they
        // keep their build's version, or apt would take its newest candidate.
        if (p->getType() == 'b' || installedBuildPackages.count(p) != 0) {
            if (skipBuildPackages) continue;
            if (!p->getVersion()->version().empty()) {
                args += shell_quote(std::string(p->name) + "=" + p->getVersion()->asString()) + " ";
                continue;
            }
        }
        args += shell_quote(apt_name(*p)) + " ";
    }
    return args;
}

bool InstallDeb::parse_apt_line(const std::string& line, AptAction& action) {
    boost::smatch match;
    if (!boost::regex_search(line, match, action_expr()) && !boost::regex_search(line, match, removal_expr()))
        return false;
    action.action = match[1];
    action.name = match[2];
    action.arch = match[3];
    action.version = match[4];
    return true;
}

void InstallDeb::addResolvedLine(const std::string& line) {
    AptAction found;
    if (!parse_apt_line(line, found)) return;
    Log::Line(3) << "DEBUG: resolve with apt: " << found.action << " " << found.name;
    const std::string wanted = found.arch.empty() ? found.name : found.name + ":" + found.arch;
    if (found.action == "Inst" || found.action == "Conf") {
        for (const Package* p : resolvedList) {
            if (p->getType() != 'd' && apt_name(*p) == wanted) return;
        }
        auto package = std::make_unique<DebPackage>(found.name, new DebVersion(found.version));
        package->setType('u');
        if (!found.arch.empty()) {
            package->setArch(found.arch);
            package->setProperty(APT_ARCH, found.arch);
        }
        Log::Line(2) << "  add to install list " << *package;
        resolvedList.push_back(package.get());
        madePackages.push_back(std::move(package));
        return;
    }
    for (const Package* p : resolvedList) {
        if (!is_remover(p) || p->getObsolete(0)->getName() != found.name) continue;
        // One remover per name: when apt removes the name in several architectures, the plain
        // name is given and apt removes the others by its own resolution again.
        if (p->getProperty(APT_ARCH) != found.arch) const_cast<Package*>(p)->setProperty(APT_ARCH, "");
        return;
    }
    Package* remover = checked_pointer(repository)->addRemoverFor(found.name);
    remover->setProperty(APT_ARCH, found.arch);
    Log::Line(2) << "  add to remove list " << *remover;
    resolvedList.push_back(remover);
}

cpkgs_t& InstallDeb::resolve() {
    ComponentManager& components = *checked_pointer(componentManager);
    components.getBootstrapperPackagesToInstall(bootstrapPackages, repository);
    if (!resolvedList.empty()) throw internal_error("InstallDeb", 83);
    resolvedList = bootstrapPackages;
    components.getPackagesToInstall(resolvedList, repository, configurator);
    if (resolvedList.empty()) return resolvedList;
    // Only told: listings and dry runs resolve too, and the repair waits for an installation. Another
    // dpkg at work leaves packages between states too: that is no damage, and the installation's
    // repair step refuses to start beside it.
    if (const std::optional<package_lock::Holder> holder = package_lock::first_lock_holder(dpkgLocks)) {
        if (OptionValues::instance().readOnlyRun())
            Log::Line(0) << catalog_text("pkg_system_busy_now", holder->pid, package_lock::holder_name(*holder));
    } else if (packageSystemInterrupted()) {
        Log::Line(0) << catalog_text("pkg_system_repair_pending", CONFIGURE_PENDING);
    }

    const std::string title = catalog_text("checking_deps");
    Progress().step("checking_deps", title);
    Log::Line(0) << title;

    const std::string command =
        getAptGetCommand() + " --just-print install -- " + makePackagesArgs(resolvedList, false);
    std::string output;
    try {
        SystemCmd apt(command, SystemCmd::READ, true);
        char buffer[4096];
        for (;;) {
            if (std::fgets(buffer, sizeof buffer, apt.file) == nullptr) {
                // The installer's signal handlers do not restart reads: a stop request ends one.
                if (!std::ferror(apt.file) || errno != EINTR) break;
                std::clearerr(apt.file);
                check_interruption();
                continue;
            }
            output += buffer;
            trim_in_place(buffer);
            Log::Line(3) << "DEBUG: output: " << buffer;
            addResolvedLine(buffer);
        }
        check_interruption();
        apt.finish();
    } catch (const interruption&) {
        // A stop request is no failure of apt's to report.
        throw;
    } catch (const error& e) {
        ReportError::makeMessage(-1) << "Apt failed to resolve packages:\nError: " + reportedErrorText(e) +
                                            "\nCommand line: " + command + "\nOutput:\n" + output + "\n";
        Log::Line(0) << "---X--- `apt-get` output ---------------------\n"
                     << output << "\n---------------------- `apt-get` output ---X---";
        ReportError::makeMessage(0) << catalog_text("process_collecting_error_details") + "\n";
        ReportError::makeMessage(1) << "Sources list:\n" + output_of("cat /etc/apt/sources.list") + "\n";
        ReportError::makeMessage(1) << "Installed in system packages:\n" + output_of("dpkg -l") + "\n";
        throw error(5, 1, 1, 3) << catalog_text("err_installation_stopped") << "\n\n"
                                << catalog_text("err_installation_stopped_apt_error") << "\n"
                                << output;
    }
    return resolvedList;
}

void InstallDeb::setJavaDebconfSelections() {
    Log::Line(1) << "Need to install java, set default selections for j2re1.4 and j2sdk1.4";
    // A private file of our own: a fixed name in /tmp could be planted by another user.
    const std::string path = repo_source::write_temp_file(DEBCONF_ANSWERS_TEMPLATE, DEBCONF_ANSWERS, 0600);
    int status = -1;
    try {
        status = check_exit_status("debconf-set-selections " + shell_quote(path), false, false);
    } catch (...) {
        fileops::remove(path);
        throw;
    }
    fileops::remove(path);
    if (status != 0) throw error(4, 1, 1, 3) << catalog_text("err_deb_options");
}

std::unique_ptr<Package> InstallDeb::releaseMadePackage(const Package* package) {
    return release_from(madePackages, package);
}

void InstallDeb::installPackages(const cpkgs_t& list, bool skipBuildPackages) {
    {
        Log::Line line(3);
        line << "DEBUG:  installing packages: ";
        if (list.empty()) line << "(empty)";
        for (const Package* p : list) line << *p << " ";
    }
    if (list.empty()) return;
    const std::string arguments = makePackagesArgs(list, skipBuildPackages);
    if (arguments.empty()) return;

    int status = -1;
    std::string command;
    std::ostringstream output;
    try {
        for (const Package* p : list) {
            const std::string name = p->name;
            if (name == "j2re1.4" || name == "j2sdk1.4" || name == "sun-java6-jdk" || name == "sun-java6-jre") {
                setJavaDebconfSelections();
                break;
            }
        }
        if (aptConfigurator->isCdromInSources()) {
            Log::Line(0) << "\n\n" << catalog_text("warn_apt_cdrom_in_source") << "\n";
        }
        // One apt-get call: a failure to run it and a failed apt-get are told apart. A full file
        // system is told as such: freeing space mends it. A download has installed nothing, so its
        // failure says nothing about what is installed.
        const auto apt_get = [&](const std::string& action, int stateWhenFull, const std::vector<std::string>& writes) {
            output.str("");
            std::ostringstream errors;
            command = getAptGetCommand() + action + arguments;
            try {
                status = check_exit_status(command, true, false, &output, &errors);
            } catch (const interruption&) {
                throw;
            } catch (error& e) {
                e.append(4, 1, 2, 2) << catalog_text("err_deb_inst_exec");
                throw;
            }
            if (status == 0) return;
            if (auto full = disk_space::tool_failure(output.str() + errors.str(), writes, stateWhenFull)) {
                // Space is what is missing, and the message says where; what dpkg left unfinished
                // is named, with who finishes it, in place of the general advice.
                const std::vector<std::string> left =
                    stateWhenFull != 0 ? unfinished_packages(output_of(STATUS_QUERY)) : std::vector<std::string>();
                if (!left.empty()) {
                    full->e_sys = 0;
                    full->e_supp = 0;
                    full->appendLine() << catalog_text("err_disk_full_unconfigured", joined(left, ", "));
                }
                throw *full;
            }
            throw error(6, 1, 3, 3) << catalog_text("err_debinstall");
        };
        // The download is a call of its own and no package tool call: a stop while it runs ends the
        // run at once, while the installation that follows is never cut short.
        // After the run's own download it only finds the packages there, and says nothing.
        const std::string quiet = planShown && &list == &resolvedList ? " -qq" : "";
        apt_get(apt_download_limits(transfer_limits().lowSpeedSeconds) + quiet + " --download-only install -- ", 0,
                {ARCHIVES_DIR, "/var/cache/apt"});
        if (ProductsProgress* progress = ProductsProgress::instance()) progress->setStarted();
        aptConfigurator->noteInstallStarted();
        // The download call has shown apt's plan; this one shows dpkg's work, and apt's errors.
        apt_get(" -qq install -- ", 3, {"/var/lib/dpkg", ARCHIVES_DIR, "/usr", "/etc", "/var", "/opt", "/"});
        Log::Line(3) << "DEBUG:  installed packages: " << arguments;
    } catch (const interruption&) {
        throw;
    } catch (const error& e) {
        ReportError::makeMessage(-1) << "Apt failed to install packages:\nError: " + reportedErrorText(e) +
                                            "\nCommand line: " + command + "\nReturn code: " + std::to_string(status) +
                                            "\nOutput:\n" + output.str() + "\n";
        throw;
    }
    recordInstalled(list);
}

void InstallDeb::recordInstalled(const cpkgs_t& list) {
    for (const Package* p : list)
        if (p->getType() == 'b') installedBuildPackages.insert(p);
    // Release states and the patch step read the installed state from the repository.
    updateSystemRepository(list);
}

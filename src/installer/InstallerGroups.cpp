// The base package step: the install list cut into groups that must go into the system
// together, and the rpm run of each group.
#include <sys/wait.h>

#include <algorithm>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "common/ProductsProgress.h"
#include "common/Progress.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/ShmStatus.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/utils.h"
#include "installer/Installer.h"
#include "messages/CatalogText.h"
#include "packages/PkgManager.h"
#include "packages/RPMPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"

namespace {

// Attempts of one group member's resolution before the group is given up.
constexpr int maxResolveAttempts = 100;

bool is_installed(const Package* p) { return p->getType() == 's'; }

bool is_remover(const Package* p) { return p->getType() == 'd' && p->getObsolete(0); }

// Dummies that only require something stand for a component's choice; nothing installs them.
bool is_requirer(const Package* p) { return p->getType() == 'd' && p->getRequire(0); }

PkgManager::Options resolver_options() {
    const OptionValues& options = OptionValues::instance();
    PkgManager::Options result;
    result.mode = 1;
    result.upgradeSystemPackages = options.upgradeSystemPackages;
    result.removePackagesTree = options.forceRemovePackagesTree;
    return result;
}

// Every group of a list makes a resolver per member; a set or a twin search rebuilt for each of
// them would make the grouping of a long list quadratic in the list once more.
struct InstallListIndex {
    explicit InstallListIndex(const cpkgs_t& list) : requested(list) {
        for (const Package* p : list) byName[p->name].push_back(p);
    }

    // The same package for another architecture: first match of the list, and only while it is
    // not installed.
    const Package* twinOf(const Package* p) const {
        const auto named = byName.find(p->name);
        if (named == byName.end()) return nullptr;
        for (const Package* q : named->second) {
            if (q == p || !(*q->getVersion() == *p->getVersion())) continue;
            return is_installed(q) ? nullptr : q;
        }
        return nullptr;
    }

    PkgManager::RequestedPackages requested;
    // The list's packages by interned name, in list order.
    std::unordered_map<const char*, cpkgs_t> byName;
};

}  // namespace

void Installer::installPackages(const cpkgs_t& list, bool skipBuildPackages) {
    Log::Line(2) << "Create tiny repository only with resolved list and system packages";
    // Every group publishes a step: one attachment of the status record serves them all.
    const ShmStatus::KeepAttached keepStatus;
    Repository* repo = &*checked_pointer(repository);
    // A trial copy of nothing: it owns the removers its resolvers make, and nothing else.
    Repository tiny(Repository(), Repository::TrialCopy{});
    for (const Package* p : resolvedList) {
        if (is_requirer(p)) continue;
        // The run's repository owns its packages; the tiny one only shares them.
        tiny.addPackage(const_cast<Package*>(p), p->source);
    }
    for (Package* p : repo->packages) {
        if (is_installed(p)) tiny.addPackage(p, p->source);
    }
    tiny.resolveRequires();

    {
        Log::Line line(3);
        line << "Installer::installPackages: tiny repository following:\n"
             << "Number of packages: " << tiny.packages.size() << "\n";
        for (const Package* p : tiny.packages) line << "  " << static_cast<char>(p->getType()) << " " << *p << "\n";
    }
    Log::Line(3) << "installPackages: find non-system package to installation";

    cpkgs_t installList;
    for (const Package* p : list) {
        if (is_installed(p) || is_requirer(p)) continue;
        if (skipBuildPackages && p->getType() == 'b') continue;
        installList.push_back(p);
        Log::Line(3) << "  add to installList " << *p;
    }

    Progress().stage(Progress::STAGE_INST, static_cast<unsigned>(installList.size()));
    ProductsProgress* products = ProductsProgress::instance();

    cpkgs_t group;
    while (std::any_of(installList.begin(), installList.end(), [](const Package* p) { return !is_installed(p); })) {
        check_interruption();
        prepareInstallStep(group, installList, tiny);
        installGroup(group);
        if (products) {
            for (const Package* p : group) products->set_progress(ProductsProgress::STAGE_INSTALLED, p->name);
        }
        updateSystemRepository(group);
        // Done with, whatever type the bookkeeping left them (removers stay dummies).
        const std::unordered_set<const Package*> done(group.begin(), group.end());
        std::erase_if(installList, [&](const Package* p) { return done.count(p) != 0; });
    }
}

void Installer::prepareInstallStep(cpkgs_t& group, const cpkgs_t& installList, Repository& tinyRepository) {
    group.clear();
    const auto first =
        std::find_if(installList.begin(), installList.end(), [](const Package* p) { return !is_installed(p); });
    if (first == installList.end()) throw INTERNAL_ERROR << "i != installList.end()";
    group.push_back(*first);
    Log::Line(3) << "DEBUG: prepareInstallStep: add init package " << (*first)->getFileName();

    const InstallListIndex index(installList);
    // The group's members, for the membership test of every resolution result.
    std::unordered_set<const Package*> inGroup(group.begin(), group.end());
    const PkgManager::Options options = resolver_options();
    const std::string arch = Opsys().arch();
    bool stepReady = false;
    for (;;) {
        bool groupReady = false;
        for (std::size_t i = 0; i < group.size(); ++i) {
            const Package* currPackage = group[i];
            const Package* currPackage2 = index.twinOf(currPackage);
            Log::Line(3) << "DEBUG: prepareInstallStep: currPackage is " << currPackage->getFileName();
            if (currPackage2) {
                Log::Line(3) << "DEBUG: prepareInstallStep: currPackage2 is " << currPackage2->getFileName();
            }

            cpkgs_t necessary;
            PkgManager resolver(tinyRepository, necessary, options);
            ++groupingStats.resolvers;
            resolver.os_arch = arch;
            resolver.level = 5;
            resolver.addRequestedPackages(index.requested);
            for (int attempt = 1;; ++attempt) {
                necessary.clear();
                resolver.resolvedDependencies.clear();
                ++groupingStats.attempts;
                try {
                    resolver.findRequiredFor(currPackage);
                    if (currPackage2) resolver.findRequiredFor(currPackage2);
                    break;
                } catch (const PkgManager::unhappy&) {
                    if (attempt >= maxResolveAttempts) throw error(5, 1, 1, 3) << catalog_text("err_prep_group");
                    Log::Line(3) << "In prepareInstallGroup: resolver failed, will try again now";
                }
            }

            Log::Line(3) << "DEBUG: prepareInstallStep: resolve results for package(s):";
            for (const Package* p : necessary) {
                Log::Line(3) << "DEBUG: (" << static_cast<char>(p->getType()) << ") " << p->getFileName();
            }
            Log::Line(3) << "DEBUG: ----  end of resolving results ---- ";

            const bool nonSystemFound = std::any_of(necessary.begin(), necessary.end(), [&](const Package* p) {
                return p != currPackage && p != currPackage2 && !is_installed(p);
            });
            if (nonSystemFound) {
                Log::Line(3) << "DEBUG: prepareInstallStep: nonsystem_found = true;  (type != SYSTEM)";
                Log::Line(3) << "DEBUG: prepareInstallStep: there is non-system packages in necessaryList,"
                             << " add all non-system packages to installGroup";
                for (const Package* p : necessary) {
                    if (is_installed(p)) continue;
                    if (inGroup.count(p)) {
                        Log::Line(3) << "DEBUG: prepareInstallStep: " << *p << " is already in installGroup.";
                    } else {
                        group.push_back(p);
                        inGroup.insert(p);
                        Log::Line(3) << "DEBUG: prepareInstallStep: add " << p->getFileName() << " to installGroup";
                    }
                }
            } else {
                Log::Line(3) << "DEBUG: prepareInstallStep: there is no non-system packages in necessaryList,"
                             << " push only currPackage in installGroup, set groupReady flag";
                group.assign(1, currPackage);
                inGroup = {currPackage};
                if (currPackage2) {
                    group.push_back(currPackage2);
                    inGroup.insert(currPackage2);
                    Log::Line(3) << "DEBUG: prepareInstallStep: add currPackage2 " << *currPackage2
                                 << " to installGroup";
                }
                Log::Line(3)
                    << "DEBUG: prepareInstallStep: groupReady = true; ( installGroup.push_back(currPackage2) )";
                groupReady = true;
            }
        }

        if (groupReady) return;
        if (stepReady) {
            Log::Line(3) << "DEBUG: prepareInstallStep: stepReady, set groupReady too";
            return;
        }
        Log::Line(3) << "DEBUG: prepareInstallStep: !groupReady && !stepready: "
                     << "remove all except last from installGroup, set stepReady flag";
        group.erase(group.begin(), group.end() - 1);
        inGroup = {group.back()};
        Log::Line(3) << "DEBUG: prepareInstallStep: now in installGroup only " << group.back()->getFileName();
        stepReady = true;
    }
}

void Installer::installGroup(const cpkgs_t& group) {
    const bool debug = OptionValues::instance().debug;
    const std::string verbose = debug ? "-v " : "";
    std::string command = "rpm -U " + verbose;
    std::string fileList;
    Progress progress;

    const bool hasRemover = std::any_of(group.begin(), group.end(), is_remover);
    if (hasRemover) {
        if (group.size() > 1) {
            // rpm cannot erase and install in one command line. The group is reported and refused:
            // counting it done would record removals that never happened.
            std::string title = catalog_text("install_remove");
            for (const Package* p : group) title += std::string(p->name) + " ";
            progress.step("removing", title);
            const std::string listTitle = catalog_text("installing_pkglist");
            progress.step("installing_pkglist", listTitle);
            Log::Line(0) << listTitle;
            for (const Package* p : group) {
                std::ostringstream line;
                line << "package " << *p << "\n";
                ReportError::makeMessage(0) << line.str();
            }
            Log::Line(0) << catalog_text("err_no_librpm");
            throw error(6, 1, 1, 3) << catalog_text("err_no_librpm");
        }
        const DependencyPtr removed = group.front()->getObsolete(0);
        // An earlier group may have taken the target away already (obsoleted it): rpm -e would
        // fail on a name that is no longer installed.
        if (!checked_pointer(repository)->findInstalled(StringPool::intern(removed->getName()))) {
            Log::Line(2) << "Package " << removed->getName() << " is not installed any more, nothing to remove";
            return;
        }
        command = "rpm -e --allmatches " + verbose;
        Log::Line(3) << "installPackages: removers found in installGroup, use 'rpm -e'";
        fileList = shell_quote(removed->getName());
        const std::string title = catalog_text("install_remove") + removed->getName();
        progress.step("removing", title);
        progress.step("install_remove", title);
        Log::Line(0) << title;
    } else {
        const bool anyKernel = std::any_of(group.begin(), group.end(), [](const Package* p) { return p->isKernel(); });
        if (anyKernel) {
            if (!std::all_of(group.begin(), group.end(), [](const Package* p) { return p->isKernel(); })) {
                throw error(5, 1, 1, 3) << catalog_text("err_kernel_depsproblem");
            }
            command = "rpm -i " + verbose;
            Log::Line(3) << "installPackages: kernel installation detected, use 'rpm -i'";
        }
        std::ostringstream title;
        title << catalog_text("install_install_package");
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (i > 0) title << ", ";
            title << *group[i];
            fileList += shell_quote(group[i]->getFileName()) + " ";
        }
        progress.step("install_install_package", title.str());
        Log::Line(0) << title.str();
    }

    std::string ranCommand;
    int returnCode = -1;
    std::string output;
    try {
        const Package* first = group.front();
        if (dynamic_cast<const RPMPackage*>(first) == nullptr && !is_remover(first)) {
            Log::Line(1) << "First package in install group is unknown type, can't install it (" << *first << ")";
            throw error(3, 1, 1, 3) << catalog_text("err_unkn_pkgtype");
        }
        ranCommand = command + fileList;
        returnCode = runCommand(ranCommand, output);
        if (returnCode == 127) throw error(4, 1, 1, 3) << catalog_text("err_inst_rpms_cmd_exec");
        if (returnCode != 0) {
            // The newest line is shown first: the catalog text, then the status.
            error e(6, 1, 2, 2);
            e << "Command (rpm) exited with non-zero status (" << returnCode << ").";
            e.appendLine() << catalog_text("err_inst_rpms_cmd");
            throw e;
        }
    } catch (const error& e) {
        if (!is_interrupted()) {
            ReportError::makeMessage(-1) << "Rpm failed to install packages:\n"
                                         << "Error: " << reportedErrorText(e) << "\n"
                                         << "Command line: " << ranCommand << "\n"
                                         << "Return code: " << returnCode << "\n"
                                         << "Output:\n"
                                         << output << (output.empty() || output.back() != '\n' ? "\n" : "");
        }
        throw;
    }
}

int Installer::runCommand(const std::string& command, std::string& output) {
    std::istringstream input;
    std::ostringstream collected;
    int status;
    {
        // No new call starts after a stop, and a running one is never cut short.
        check_interruption();
        ChildProcess child(command_policy(command), command, &input, &collected, &collected);
        status = child.run(true);
    }
    output = collected.str();
    check_interruption();
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

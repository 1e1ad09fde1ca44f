/*
 * Sorts a resolved package list into removals, which go to rpm, and two groups of installs, which
 * go to up2date, with at most one command for each. resolve fills the list and must come first;
 * install then runs the prep actions, the packages and the post actions in that order. Each group
 * is recorded in the repository as soon as its own command has succeeded, so a later failure
 * leaves the earlier groups on record. The first command that fails ends the work with a report
 * and an exception.
 */
#include "installer/InstallUp2date.h"

#include <set>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/ProductsProgress.h"
#include "common/Progress.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "installer/SystemSpecificConfigurator.h"
#include "messages/CatalogText.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"

const char* const InstallUp2date::UP2DATE_PREFIX = "up2date-nox --nosig ";
// --allmatches lets one name erase every installed version of it; without it rpm refuses a name
// that matches several packages. Both prefixes end in a blank because the names are appended
// directly.
const char* const InstallUp2date::RPM_ERASE_PREFIX = "rpm -e --allmatches ";

namespace {

bool is_remover(const Package& package) { return package.getType() == 'd' && package.getObsolete(0); }

// Each name quoted and followed by a blank.
std::string names_of(const cpkgs_t& packages) {
    std::string names;
    for (const Package* p : packages) names += shell_quote(p->name) + " ";
    return names;
}

}  // namespace

InstallUp2date::InstallUp2date(Repository* repository_, ComponentManager* componentManager_,
                               SystemSpecificConfigurator* configurator_)
    : Installer(repository_, componentManager_, configurator_) {}

InstallUp2date::~InstallUp2date() = default;

bool InstallUp2date::is_channel_package(const Package& package) {
    const std::string name = package.name;
    // A name shorter than the prefix simply compares unequal: "vmz-update" has 10 characters and
    // fails against the 11 of "vmz-updates", while "vmz-updates-extra" matches.
    return name.compare(0, 11, "vmz-updates") == 0 || name.compare(0, 10, "vmz-hotfix") == 0;
}

cpkgs_t InstallUp2date::packagesToInstall(const cpkgs_t& list, Selection selection) {
    cpkgs_t result;
    for (const Package* p : list) {
        // A remover's own name is no package up2date could find: its removal is done by rpm.
        if (is_remover(*p)) continue;
        // Both sides are booleans, so the two selections split the remaining packages without
        // overlap: an ordinary package gives false == false under OTHER_PACKAGES and false == true
        // under CHANNEL_PACKAGES.
        if (is_channel_package(*p) == (selection == CHANNEL_PACKAGES)) result.push_back(p);
    }
    return result;
}

std::string InstallUp2date::packageNames(const cpkgs_t& list, Selection selection) {
    return names_of(packagesToInstall(list, selection));
}

std::vector<std::string> InstallUp2date::removalNames(const cpkgs_t& list) const {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const Package* p : list) {
        if (!is_remover(*p)) continue;
        const std::string name = p->getObsolete(0)->getName();
        const Package* installed = checked_pointer(repository)->findInstalled(StringPool::intern(name.c_str()));
        // Nothing to remove, or an extension, which this back end leaves alone.
        if (!installed || dynamic_cast<const ExtCatalogPackage*>(installed)) continue;
        // The set only tells repeats apart; the vector keeps the list order. Removers for b, a and
        // b again give b, a.
        if (seen.insert(name).second) names.push_back(name);
    }
    return names;
}

cpkgs_t& InstallUp2date::resolve() {
    Repository* repo = &*checked_pointer(repository);
    ComponentManager& components = *checked_pointer(componentManager);
    components.getBootstrapperPackagesToInstall(bootstrapPackages, repo);
    // The bootstrapper packages go in first and once, so a list that an earlier call has filled is
    // refused rather than extended.
    if (!resolvedList.empty()) throw INTERNAL_ERROR;
    resolvedList.insert(resolvedList.end(), bootstrapPackages.begin(), bootstrapPackages.end());
    components.getPackagesToInstall(resolvedList, repo, configurator);
    return resolvedList;
}

// Nothing here sets the base's opened record, so Installer::post and Installer::extensions return
// at once afterwards; the post actions run through installPost below.
void InstallUp2date::install(bool systemOnly, LedgerPen&, WholeSteps&) {
    Progress progress;
    const PackageWorkWords words = package_work_words(resolvedList);
    progress.stage(Progress::STAGE_INST, 1, words.stage);
    progress.step("install", catalog_text(words.step));
    installPrep();
    installPackages(resolvedList, systemOnly);
    installPost();
}

void InstallUp2date::installPackages(const cpkgs_t& list, bool) {
    if (ProductsProgress* progress = ProductsProgress::instance()) progress->setStarted();
    std::string command;
    int code = 0;
    std::ostringstream output;
    // command, code and output live outside the lambda so that the handler at the end can report
    // the run that failed. The buffer is emptied for each run, which keeps the output of earlier
    // groups out of that report.
    const auto run = [&](const std::string& line, const char* execKey) {
        command = line;
        output.str("");
        try {
            code = check_exit_status(command, true, false, &output);
        } catch (error& e) {
            e.append(4, 1, 1, 2) << catalog_text(execKey);
            throw;
        }
    };
    try {
        // Taken before any run: a recorded remover no longer reads as one.
        const std::vector<std::string> removals = removalNames(list);
        const cpkgs_t others = packagesToInstall(list, OTHER_PACKAGES);
        const cpkgs_t channel = packagesToInstall(list, CHANNEL_PACKAGES);
        // Removals first: what the selection takes away may stand in the way of what it adds.
        if (!removals.empty()) {
            std::string line = std::string(RPM_ERASE_PREFIX) + (OptionValues::instance().debug ? "-v " : "");
            cpkgs_t removers;
            for (const std::string& name : removals) {
                line += shell_quote(name) + " ";
                removers.push_back(checked_pointer(repository)->addRemoverFor(name));
            }
            run(line, "err_pkginst_up2date_exec");
            if (code != 0) throw error(6, 1, 3, 3) << catalog_text("err_rpmtrans_failed");
            updateSystemRepository(removers);
        }
        for (const cpkgs_t* packages : {&others, &channel}) {
            // A failed first group leaves code nonzero, which skips the channel group. If the
            // others succeed and the channel run exits with 1, the others are already recorded as
            // installed when the error below is raised.
            if (packages->empty() || code != 0) continue;
            run(UP2DATE_PREFIX + names_of(*packages), "err_pkginst_up2date_exec");
            if (code == 0) updateSystemRepository(*packages);
        }
        if (code != 0) throw error(6, 1, 3, 3) << catalog_text("err_pkginst_up2date");
    } catch (const interruption&) {
        throw;
    } catch (const error& e) {
        ReportError::makeMessage(-1) << "Up2data failed to install packages:"
                                     << "\n"
                                     << "Error: " << reportedErrorText(e) << "\n"
                                     << "Command line: " << command << "\n"
                                     << "Return code: " << code << "\n"
                                     << "Output:\n"
                                     << output.str() << "\n";
        throw;
    }
}

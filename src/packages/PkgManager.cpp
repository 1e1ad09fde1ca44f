/*
 * Grows the caller's package list in place until every listed package has had its requirements and
 * indirect needs looked up. Each package taken from the list can append further ones, which the
 * same walk then reaches; requirements that can't be met yet wait in defferedList and are retried
 * once the walk has caught up. Black-listing a package throws unhappy, which unwinds to
 * findNecessaryPackages; it puts the start list back and begins a new pass with the black list
 * kept. An error, by contrast, ends the resolution and goes to the caller.
 */
#include "packages/PkgManager.h"

#include <algorithm>

#include "common/Log.h"
#include "common/RunState.h"
#include "common/error.h"
#include "messages/Messages.h"
#include "packages/FunctionTrace.h"

// The 100 here and the 193 below are initial bucket counts, not limits: the tables start empty and
// grow as needed.
PkgManager::GravityTable PkgManager::gravityTable(100);
std::set<std::string> PkgManager::preferredPackages;
PkgManager::DependencyIdenticalSet PkgManager::hardwiredRemovable(193);
PkgManager::DependencyIdenticalSet PkgManager::obsoletedRemovable(193);
std::set<std::string> PkgManager::conflictRemovable;

// necessaryList refers to the caller's list, while startList and requestedSet are copies taken
// before it grows. Packages added by the resolution therefore don't count as requested, and a
// restart can go back to the original list.
PkgManager::PkgManager(Repository& repo, cpkgs_t& list, const Options& opts)
    : repository(repo),
      necessaryList(list),
      mode(opts.mode),
      upgradeSystemPackages(opts.upgradeSystemPackages),
      removePackagesTree(opts.removePackagesTree),
      startList(list),
      requestedSet(list.begin(), list.end()) {}

PkgManager::~PkgManager() = default;

PkgManager::Options PkgManager::options() const {
    Options o;
    o.mode = mode;
    o.upgradeSystemPackages = upgradeSystemPackages;
    o.removePackagesTree = removePackagesTree;
    return o;
}

// Only marks packages as requested; they are not put on the list to be resolved. requestedList
// keeps order and repeats, the set holds each pointer once.
void PkgManager::addRequestedPackages(const cpkgs_t& list) {
    for (const Package* p : list) {
        requestedList.push_back(p);
        requestedSet.insert(p);
    }
}

void PkgManager::addRequestedPackages(const RequestedPackages& shared) {
    // One shared list at a time; a further one is copied in.
    if (sharedRequested && sharedRequested != &shared) return addRequestedPackages(shared.list);
    // Registering the same object again changes nothing. Its packages don't enter requestedList or
    // requestedSet, so a lookup has to go through isRequested to see them.
    sharedRequested = &shared;
}

// Compares pointers, so another Package object of the same name and version is not taken as
// requested.
bool PkgManager::isRequested(const Package* package) const {
    return requestedSet.count(package) != 0 || (sharedRequested && sharedRequested->set.count(package) != 0);
}

bool PkgManager::inNecessaryList(const Package* package) const {
    return std::find(necessaryList.begin(), necessaryList.end(), package) != necessaryList.end();
}

void PkgManager::findNecessaryPackages(bool onlyLast) {
    FunctionTrace trace("findNecessaryPackages");
    // The code below relies on at least one entry: with onlyLast, size() - 1 would wrap around and
    // back() would be undefined on an empty list.
    if (necessaryList.empty()) throw error(3, 0, 0, 2) << "start packages list for resolver is empty";

    Log::Line(2) << "PkgManager: start resolving packages";
    // Read once, so packages added to the repository later don't raise the limit. A repository of
    // one package still gets 3 passes, one of 500 gets 500.
    const std::size_t passLimit = std::max<std::size_t>(repository.packages.size(), 3);
    std::size_t passCount = 0;
    const Package* lastPackage = nullptr;

    while (passCount < passLimit) {
        check_interruption();
        Log::Line(2) << "findNecessaryPackages(): start pass " << passCount;
        std::size_t index = 0;
        // With five packages listed, the first pass starts at index 4 and treats the four before
        // it as already resolved. Later passes start at 0, since a restart drops what the earlier
        // resolution had added; lastPackage stays set for them.
        if (passCount == 0 && onlyLast) {
            index = necessaryList.size() - 1;
            lastPackage = necessaryList.back();
        }
        try {
            for (;;) {
                // Walked by index with the size read afresh each time, because findRequiredFor can
                // append to the list and that would invalidate iterators.
                while (index < necessaryList.size()) {
                    const Package* package = necessaryList[index];
                    findRequiredFor(package);
                    ++index;
                }
                // Runs at the end of every pass, also with nothing postponed.
                resolveDefferedDependencies();
                // A postponed requirement may have brought in packages that need their own search.
                // With 3 packages walked and a fourth just added, index is 3 and size 4, so the
                // walk resumes at the new one. Without growth, another round takes the next
                // postponed entry until none is left.
                if (index < necessaryList.size()) continue;
                if (defferedList.empty()) break;
            }
            Log::Line(2) << "=== Package resolving sucessfuly ends ===";
            logPackageList(2, necessaryList);
            return;
        } catch (const unhappy&) {
            Log::Line(1) << "Unhappy caught; try to resolve again.";
        }

        // This also resets the caller's list. What was postponed or resolved belonged to the
        // abandoned attempt and is cleared below, whereas blackList stays, so that the next pass
        // chooses differently.
        necessaryList = startList;
        // The last package may have been listed after startList was copied, so it is put back
        // here; addToNecessaryList ignores it if it is already there.
        if (lastPackage) addToNecessaryList(lastPackage, false);
        defferedList.clear();
        resolvedDependencies.clear();
        // Once the package being added is itself black, further passes can't give a list that
        // contains it, so the search ends before the pass limit.
        if (lastPackage && isBlack(lastPackage, false)) {
            static Messages msgs;
            Log::Line(2) << "Can't find solution with predictionally for package " << *lastPackage
                         << ": it was added to blacklist";
            throw error(5, 1, 1, 3) << msgs.getMessage("err_deps_nochance");
        }
        ++passCount;
    }

    static Messages msgs;
    Log::Line(1) << "passCount is reached passLimit";
    throw error(5, 1, 1, 3) << msgs.getMessage("err_bad_deps");
}

namespace {

// Runs one indirect search; an error leaves it with a line that names the search.
template <class Search>
void run_indirect_search(Search search, const char* failureText, const Package* package, const char* tail = "") {
    // unhappy is not derived from error, so a restart passes through here without being logged as
    // a failure.
    try {
        search();
    } catch (const error&) {
        Log::Line line(1);
        line << failureText << *package;
        // An empty piece would be logged as a marker.
        if (*tail) line << tail;
        throw;
    }
}

}  // namespace

// Handles the package's own requirements first, then the five indirect searches in a fixed order.
// An unhappy from any step skips the rest, as the whole pass is begun again. Packages of type 's'
// get no search at all.
void PkgManager::findRequiredFor(const Package* package) {
    FunctionTrace trace("findRequiredFor ", *package);
    if (package->getType() == 's') return;

    // The resolver's debug lines are asked for at every step of every resolution, and are mostly
    // not kept: asked first, a line not kept costs no call.
    if (Log::writes(3)) Log::Line(3) << "Find directly required packages for " << *package;
    for (std::size_t i = 0;; ++i) {
        const DependencyPtr requirement = package->getRequire(i);
        if (!requirement) break;
        // Looked up anew for each requirement, because appendNecessaryPackage can take a package
        // out of indirectPackages while this loop runs.
        const bool indirect = indirectPackages.count(package) != 0;
        try {
            if (!selectBestResolvers(requirement, indirect, level, false)) {
                // The member level starts at 1. Up to 4 an unmet requirement is postponed; at 5
                // the call throws, so the lines below are not reached.
                if (level > 4) blackListMasterAndThrowUnhappy(requirement);
                Log::Line(3) << "Will try to resolve it later, put to deffered list";
                addToDefferedList(requirement, indirect);
            }
        } catch (const error&) {
            Log::Line(1) << "Problem occured during searching directly resolved dependencies for '" << *requirement
                         << "' of package " << *package << " ";
            throw;
        }
    }

    run_indirect_search([&] { findHardwiredFor(package); },
                        "Problem occured during searching indirect dependencies for package ", package);
    run_indirect_search([&] { findIndirectObsoletes(package); },
                        "Problem occured during search indirect dependencies produced by obsolete tags for package ",
                        package);
    run_indirect_search([&] { findIndirectConflicts(package); },
                        "Problem occured during searching conflicts for package ", package, " ");
    run_indirect_search([&] { findIndirectBackConflicts(package); },
                        "Problem occured during searching reverse-conflicts for package ", package);
    run_indirect_search([&] { findIndirectArch(package); }, "Problem occured during searching other arch for package ",
                        package);
}

// Tries every entry at one level before going to the next, so an easy requirement is settled
// before a harder one is forced. If A fails and B succeeds at level 1, B is removed and the next
// call tries A from level 1 again. When nothing succeeds up to level 4, the first entry that fails
// at level 5 causes a restart.
void PkgManager::resolveDefferedDependencies() {
    FunctionTrace trace("resolveDefferedDependencies");
    Log::Line(3) << "Resolve deffered dependencies.";
    for (int lvl = 1; lvl <= 5; ++lvl) {
        for (auto it = defferedList.begin(); it != defferedList.end(); ++it) {
            const DependencyPtr dependency = it->dependency;
            if (selectBestResolvers(dependency, it->indirect, lvl, false)) {
                // Returning at once keeps the erased iterator from being used, and lets the caller
                // search newly added packages before more postponed entries are tried.
                defferedList.erase(it);
                return;
            }
            if (lvl == 5) blackListMasterAndThrowUnhappy(dependency);
        }
    }
}

// A requirement with the same key is kept once, and the entry already waiting keeps its own
// indirect value.
void PkgManager::addToDefferedList(const DependencyPtr& dependency, bool indirect) {
    for (const DefferedDependency& entry : defferedList) {
        if (entry.dependency->sameKey(dependency)) {
            Log::Line(3) << " is already in deffered list, skip";
            return;
        }
    }
    defferedList.push_back(DefferedDependency{dependency, indirect});
}

// Checks the package against the whole list before adding it. A clash black-lists one side, which
// normally leaves by unhappy; the walk goes on past a clash only if nothing was newly
// black-listed. True means the walk reached the end and the package was handed to
// addToNecessaryList.
bool PkgManager::appendNecessaryPackage(const Package* package, bool indirect) {
    FunctionTrace trace("appendNecessaryPackage: ", *package, " ~", static_cast<char>(package->getType()));
    // The list may grow while black-listing, so walk it by index.
    for (std::size_t i = 0; i < necessaryList.size(); ++i) {
        const Package* listed = necessaryList[i];
        if (listed == package) {
            if (Log::writes(3)) Log::Line(3) << " is already in list, skip.";
            return false;
        }
        if (listed->name == package->name) {
            if (*listed->getVersion() == *package->getVersion()) {
                if (listed->arch == package->arch) {
                    Log::Line(3) << " skipped, same name-ver-arch is already in list.";
                    // A direct need outweighs an indirect one, so the entry already listed stops
                    // counting as indirect.
                    if (!indirect) indirectPackages.erase(listed);
                    return false;
                }
                // The same version for another architecture may stand beside this one, and the
                // conflict check is skipped for the pair.
                continue;
            }
            Log::Line(2) << " - there is another package '" << *listed << "'"
                         << " with same name in necessaryList";
            auto reason = std::make_shared<ReasonClash>(package, listed);
            // The older version goes. With 1.0 listed and 1.2 coming, the listed one is
            // black-listed; with 0.9 coming, the newcomer is.
            if (*package->getVersion() < *listed->getVersion())
                appendBlackPackage(package, reason);
            else
                appendBlackPackage(listed, reason);
            continue;
        }
        // Asked both ways round, since a conflict declared by just one of the two is enough.
        if (repository.isConflicting(package, listed) || repository.isConflicting(listed, package)) {
            Log::Line(2) << " - conflicts with " << *listed << " which is already in necessaryList";
            auto reason = std::make_shared<ReasonClash>(listed, package);
            try {
                // An answer other than 0, 1 or 2 black-lists neither package, and the walk goes on
                // to the next entry.
                const int answer = selectBlackPackage(listed, package, reason);
                if (answer == 0 || answer == 1) {
                    const Package* black = answer == 0 ? listed : package;
                    Log::Line(2) << "appendNecessaryPackage(): add to black list " << *black
                                 << " by selectBlackPackage().";
                    appendBlackPackage(black, reason);
                } else if (answer == 2) {
                    Log::Line(1) << "Can't select which of conflicting packages add to blacklist: " << *listed << " or "
                                 << *package << ": adding them both.";
                    appendBlackPackage(listed, reason);
                    appendBlackPackage(package, reason);
                }
            } catch (const error&) {
                Log::Line(1) << "Unable to install both " << *listed << " and " << *package
                             << " because they conflict with each other.";
                throw;
            }
        }
    }
    if (Log::writes(3)) Log::Line(3) << " added.";
    addToNecessaryList(package, indirect);
    return true;
}

// Repeats the check for name, version and architecture because a restart calls this directly. A
// package found listed leaves indirectPackages untouched, whatever indirect says.
void PkgManager::addToNecessaryList(const Package* package, bool indirect) {
    for (const Package* listed : necessaryList) {
        if (listed->name == package->name && *listed->getVersion() == *package->getVersion() &&
            listed->arch == package->arch)
            return;
    }
    necessaryList.push_back(package);
    if (indirect) indirectPackages.insert(package);
}

void PkgManager::logPackageList(int lvl, const cpkgs_t& list) const {
    for (const Package* p : list) Log::Line(lvl) << " (" << static_cast<char>(p->getType()) << ") " << p->getFileName();
}

std::string PkgManager::getOsArch() const {
    // The constructor leaves os_arch empty, so it has to be set before anything asks for the
    // architecture.
    if (os_arch.empty()) throw error(3, 1, 1, 3) << "os_arch is not defined in packages resolver";
    if (os_arch == "i386") return "i686";
    return os_arch;
}

void PkgManager::checkTrialNesting() const {
    // With a bound of 6, nesting 0 to 5 passes and 6 is refused. The error has the same codes and
    // message as running out of passes, so a branch given up looks like an ordinary failed
    // resolution.
    if (nesting < maxTrialNesting) return;
    static Messages msgs;
    Log::Line(1) << "Trial resolutions are nested " << nesting << " levels deep; this branch is given up";
    throw error(5, 1, 1, 3) << msgs.getMessage("err_bad_deps");
}

// The first difference decides. Names compare by character code, so upper case sorts before lower
// case. The serial breaks a full tie: of two alike packages with serials 7 and 3, the one with 7
// sorts after. A package never sorts after itself.
bool PkgManager::sortsAfter(const Package* a, const Package* b) {
    if (int c = std::string(a->name).compare(b->name)) return c > 0;
    if (int c = a->getVersion()->compare(*b->getVersion())) return c > 0;
    if (int c = std::string(a->arch).compare(b->arch)) return c > 0;
    return a->serial > b->serial;
}

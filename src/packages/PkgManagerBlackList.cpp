// The resolver's black list: packages that must not be installed, why, and the restart.
#include "common/Log.h"
#include "common/error.h"
#include "packages/FunctionTrace.h"
#include "packages/PkgManager.h"
#include "packages/ResolverSupport.h"

using resolver::catalog_text;
using resolver::text_of;

namespace {

// Compares by value, so two distinct Package objects can match, for example two entries for foo
// 1.0 i586. The provider check in appendBlackPackage relies on this to keep such a twin from
// counting as another provider.
bool same_name_version_arch(const Package* a, const Package* b) {
    return a->name == b->name && *a->getVersion() == *b->getVersion() && a->arch == b->arch;
}

}  // namespace

// A package is black if it has an entry in blackList or if its type is 'z', which needs no entry.
// The quiet flag silences only the two positive answers; a package that is unresolved yet not
// black is still logged.
bool PkgManager::isBlack(const Package* package, bool quiet) const {
    if (blackList.count(package)) {
        if (!quiet) Log::Line(3) << " [black blacklisted] " << *package;
        return true;
    }
    if (package->getType() == 'z') {
        if (!quiet) Log::Line(3) << " [black REMOVED] " << *package;
        return true;
    }
    if (repository.unresolved.count(package)) Log::Line(3) << " [error: non black but unresolved] " << *package;
    return false;
}

// Collects into newBlacks, without touching blackList, the repository entries that share name,
// version and arch with the package. Each gets a reason of its own, because a reason names a
// particular dependency or package and the one passed in may belong to a different twin.
void PkgManager::blackSamePackages(BlackList& newBlacks, const Package* package, const ReasonPtr& reason) {
    FunctionTrace trace("blackSamePackages for ", *package);
    Log::Line(3) << "DEBUG: blackSamePackages " << *package << " because \"" << reason->text() << "\"";
    for (const Package* q : repository.findByName(package->name)) {
        if (!(*q->getVersion() == *package->getVersion()) || q->arch != package->arch) continue;
        if (newBlacks.count(q)) {
            Log::Line(3) << "it is already in newBlacks list, skipping.";
            continue;
        }
        if (isBlack(q, false)) {
            Log::Line(3) << "it is already in blackList, skipping.";
            continue;
        }
        // The requirement has to come from q itself, so q's requirements are scanned up to the
        // first null one for a dependency identical to the failed one. A twin without such a
        // requirement is logged and left out of newBlacks.
        if (auto* unresolved = dynamic_cast<const ReasonUnresolved*>(reason.get())) {
            Log::Line(3) << "Debug: PkgManager::blackSamePackages: find " << *unresolved->dependency << " in " << *q;
            DependencyPtr own;
            for (std::size_t i = 0; !own; ++i) {
                const DependencyPtr requirement = q->getRequire(i);
                if (!requirement) break;
                if (requirement->identical(unresolved->dependency)) own = requirement;
            }
            if (own)
                newBlacks[q] = std::make_shared<ReasonUnresolved>(own);
            else
                Log::Line(3) << "Debug: package " << *q << " not black listed!";
        } else if (auto* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
            // The clash may name this package on either side, so the partner is whichever side it
            // is not. With a clash of A and newly installed B, black-listing A gives partner B,
            // and black-listing B gives partner A.
            const Package* partner = clash->package == package ? clash->newlyInstalled : clash->package;
            newBlacks[q] = std::make_shared<ReasonClash>(q, partner);
        } else {
            Log::Line(2) << "DEBUG: reason is undefined type";
        }
    }
}

// Records one package and leaves its requirers alone; following them is the job of
// appendBlackPackage. For a package that was not requested this returns quietly. For a requested
// one it ends in a class 5 error, unless the clash partner is a newer version of the same package.
void PkgManager::addBlackPackage(const Package* package, const ReasonPtr& reason) {
    FunctionTrace trace("addBlackPackage ", *package);
    if (isBlack(package, false)) {
        Log::Line(3) << "already in blacklisted, skip";
        return;
    }
    // Stored before the request check, so the package stays black even when the error below is
    // thrown.
    blackList[package] = reason;
    Log::Line(3) << "addBlackPackage: " << package->getFileName() << " (" << package << ")";
    if (!isRequested(package)) return;

    Log::Line(1) << "The requested package \"" << package->name << "\" could not be installed: " << reason->text();
    if (auto* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
        const Package* partner = clash->newlyInstalled;
        // The comparison below needs two different packages; a clash reason that names the package
        // as its own newly installed partner means the reason was built the wrong way round.
        if (partner == package) throw internal_error("PkgManager", 2836);
        // Losing a requested package to its own successor is no failure. If foo 1.0 was requested
        // and clashes with foo 1.1, the request counts as met by 1.1 and no error is raised.
        if (partner->name == package->name && *partner->getVersion() > *package->getVersion()) {
            Log::Line(1) << "Allow to replace build package" << *package << "\n  with newer package " << *partner;
            return;
        }
    }
    Log::Line(2) << "    ---- start dependency problems explanation -----";
    PackageSet visited;
    explainProblem(package, visited);
    Log::Line(2) << "    ---- end dependency problems explanation -----";
    throw error(5, 1, 1, 3) << catalog_text("err_deps_resolve_build", text_of(*package));
}

// Black-lists the package, its twins and then the requirers left without a provider, and ends by
// throwing unhappy so that resolving starts again with the longer list. The one normal return is
// for a package that is already black, so callers must be ready for both outcomes.
void PkgManager::appendBlackPackage(const Package* package, const ReasonPtr& reason) {
    FunctionTrace trace("appendBlackPackage ", *package);
    if (isBlack(package, true)) {
        Log::Line(3) << " DEBUG: something wrong happened. " << *package << " is already in black list!";
        return;
    }
    BlackList newBlacks;
    blackSamePackages(newBlacks, package, reason);
    for (const auto& entry : newBlacks) {
        if (entry.first != package)
            Log::Line(2) << "Black list package " << *entry.first << " too (same name,ver,arch)";
    }

    // newBlacks works as a queue that the loop both drains and refills. It runs dry because a
    // package enters blackList when it is taken out, and a requirer that is already black is not
    // queued again.
    while (!newBlacks.empty()) {
        const auto first = newBlacks.begin();
        const Package* q = first->first;
        // The key and the reason are copied out because the erase below invalidates the iterator.
        // The package must also be in blackList before its requirers are examined, or it would
        // still pass as a usable provider of their dependencies.
        const ReasonPtr why = first->second;
        Log::Line(2) << "Migrating " << *q << " to blacklist ";
        addBlackPackage(q, why);
        newBlacks.erase(q);

        // Requirers that lose their last usable provider follow.
        for (const Package* x : repository.findRequirers(q)) {
            for (std::size_t i = 0;; ++i) {
                const DependencyPtr d = x->getRequire(i);
                if (!d) break;
                if (!d->isSatisfiedBy(q)) continue;
                bool stays = false;
                for (std::size_t k = 0; !stays; ++k) {
                    const DependencyPtr link = d->getResolver(k);
                    if (!link) break;
                    const Package* owner = link->owner;
                    if (isBlack(owner, true)) continue;
                    // A twin of q does not keep the requirement alive, even if it is not black yet
                    // and perhaps still waits in newBlacks. If x needs libfoo from foo 1.0 i586, a
                    // second foo 1.0 i586 does not help, but foo 1.1 i586 does.
                    if (!same_name_version_arch(owner, q)) stays = true;
                }
                if (stays || isBlack(x, true)) continue;
                Log::Line(2) << "Add package " << *x << " to black list"
                             << " because its dependency '" << *d << "' resolved only by black-listed package " << *q
                             << ".";
                newBlacks[x] = std::make_shared<ReasonUnresolved>(d);
            }
        }
    }

    Log::Line(2) << "appendBlackPackage: throw unhappy exception";
    logPackageList(3, necessaryList);
    throw unhappy();
}

// Uses addBlackPackage, so requirers are not followed and unhappy is not thrown here. A requested
// package among the unresolved ones still stops the loop with an error.
void PkgManager::blackListUnresolved() {
    Log::Line(2) << "Add packages with unresolved deps to blacklist";
    // Copied: black-listing may look up the repository, which may refresh this map.
    const auto unresolved = repository.unresolved;
    for (const auto& [package, dependency] : unresolved)
        addBlackPackage(package, std::make_shared<ReasonUnresolved>(dependency));
}

// Does not return normally. Usually appendBlackPackage throws first; the final error is reached
// when the owner of the dependency is of type 'd', which is not black-listed here, or when that
// owner was black already.
void PkgManager::blackListMasterAndThrowUnhappy(const DependencyPtr& dependency) {
    FunctionTrace trace("blackListMasterAndThrowUnhappy");
    const Package* master = dependency->owner;
    Log::Line(2) << "selectBestResolvers(): Can't find solution for '" << *dependency << "' of " << *master << ".";
    if (master->getType() != 'd') {
        Log::Line(2) << "Add " << *master << " to black list";
        try {
            appendBlackPackage(master, std::make_shared<ReasonUnresolved>(dependency));
        } catch (const error&) {
            Log::Line(1) << "Solution for dependency '" << *dependency << "' is not available.";
            throw;
        }
    }
    throw error(5, 1, 1, 2) << "Can't find solution for '" << *dependency << "' of " << *master << ".";
}

// Decides which of two packages to give up: 1 means keep listed and black-list candidate, 0 means
// the reverse, and 2 means no choice is possible. A request settles it first, then a trial
// resolving of both outcomes, then the sort order.
int PkgManager::selectBlackPackage(const Package* listed, const Package* candidate, const ReasonPtr& reason) {
    const bool listedRequested = isRequested(listed);
    const bool candidateRequested = isRequested(candidate);
    if (listedRequested && candidateRequested) {
        Log::Line(1) << "selectBlackPackage: both packages is requested to be installed";
        return 2;
    }
    if (listedRequested) {
        Log::Line(3) << "  selectBlackPackage: package " << *listed << " is requested to install";
        return 1;
    }
    if (candidateRequested) {
        Log::Line(3) << "  selectBlackPackage: package " << *candidate << " is requested to install";
        return 0;
    }

    Log::Line(3) << "selectBlackPackage: " << *listed << " or " << *candidate << ": select with pre-resolving";
    // Checked before the copies are made, since each trial manager may itself reach a choice that
    // needs trials; nesting + 1 below carries the depth down to them.
    checkTrialNesting();
    Repository keepListedRepository(repository, Repository::TrialCopy());
    Repository keepCandidateRepository(repository, Repository::TrialCopy());
    cpkgs_t keepListedList = startList;
    cpkgs_t keepCandidateList = startList;
    PkgManager fake1(keepListedRepository, keepListedList, options());
    PkgManager fake2(keepCandidateRepository, keepCandidateList, options());
    // The trials must start from what this manager already knows. Without the present black list
    // they could pick packages that have been ruled out here.
    for (PkgManager* fake : {&fake1, &fake2}) {
        fake->blackList = blackList;
        fake->os_arch = os_arch;
        fake->nesting = nesting + 1;
    }

    // A trial that ends in a dependency error loses; any other failure ends the choice.
    auto trial = [](PkgManager& fake, const Package* black, const ReasonPtr& why, Summary& summary, const char* name) {
        try {
            fake.addBlackPackage(black, why);
            fake.findNecessaryPackages(false);
            fake.getSummary(summary);
            return true;
        } catch (const error& e) {
            // Class 5 is the class addBlackPackage throws when a requested package is lost, so it
            // marks this branch as impossible and not the whole run as broken.
            if (e.e_class != 5) throw;
            Log::Line(3) << "Resolving " << name << " ends with error: " << e.getText();
            return false;
        }
    };
    Summary s1;
    Summary s2;
    bool ok1;
    bool ok2;
    {
        resolver::TrialDepth depth;
        // fake1 black-lists the candidate and so shows the outcome of keeping listed; fake2 is the
        // opposite. That is why a failure of fake1 gives 0 and a failure of fake2 gives 1.
        ok1 = trial(fake1, candidate, reason, s1, "fake1");
        ok2 = trial(fake2, listed, reason, s2, "fake2");
    }

    if (!ok1 && !ok2) {
        Log::Line(2) << "selectBlackPackage: both branch of resolving ends with error";
        return 2;
    }
    if (!ok1) {
        Log::Line(3) << "  selectBlackPackage: resolving with " << *listed << " ends with error.";
        return 0;
    }
    if (!ok2) {
        Log::Line(3) << "  selectBlackPackage: resolving with " << *candidate << " ends with error.";
        return 1;
    }
    // Removals outweigh new packages. If keeping listed removes 2 and adds none, while keeping
    // candidate removes 1 and adds 10, the candidate stays and the result is 0. New packages count
    // only when removals are equal, and there too the smaller number wins.
    if (s1.totalRemovals < s2.totalRemovals) {
        Log::Line(3) << "  selectBlackPackage: with " << *listed << " less packages to remove.";
        return 1;
    }
    if (s1.totalRemovals > s2.totalRemovals) {
        Log::Line(3) << "  selectBlackPackage: with " << *candidate << " less packages to remove.";
        return 0;
    }
    if (s1.totalNew > s2.totalNew) {
        Log::Line(3) << "  selectBlackPackage: with " << *listed << " great packages to install.";
        return 0;
    }
    if (s1.totalNew < s2.totalNew) {
        Log::Line(3) << "  selectBlackPackage: with " << *candidate << " great packages to install.";
        return 1;
    }
    Log::Line(3) << "  selectBlackPackage: compare by index.";
    return sortsAfter(listed, candidate) ? 1 : 0;
}

// Counts necessaryList by type: 'd' entries as removals, 'b' as build and 'u' as update packages,
// and other types not at all. Both trial comparisons read their numbers from here.
void PkgManager::getSummary(Summary& summary) const {
    summary = Summary();
    for (const Package* p : necessaryList) {
        const int type = p->getType();
        if (type == 'd') {
            // A 'd' entry that obsoletes nothing is not counted as a removal.
            if (p->getObsolete(0)) ++summary.removals;
            continue;
        }
        if (type != 'b' && type != 'u') continue;
        const bool replaces = repository.findInstalled(p->name) != nullptr;
        // Going through 32 unsigned bits keeps a negative size from being sign-extended: -1 would
        // add 4294967295 and not a value near the top of the 64-bit range.
        const auto size = static_cast<std::uint64_t>(static_cast<std::uint32_t>(p->size));
        if (type == 'u') {
            ++(replaces ? summary.updReplace : summary.updNew);
            summary.updSize += size;
        } else {
            ++(replaces ? summary.buildReplace : summary.buildNew);
            summary.buildSize += size;
        }
    }
    summary.totalNew = summary.buildNew + summary.updNew;
    summary.totalReplace = summary.buildReplace + summary.updReplace;
    summary.totalRemovals = summary.removals;
    summary.totalSize = summary.buildSize + summary.updSize;
}

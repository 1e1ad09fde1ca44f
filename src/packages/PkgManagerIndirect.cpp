// Searches for what installing a necessary package breaks without any requirement saying so:
// installed packages that need its old version, what it obsoletes, conflicts both ways, and the
// other architectures of its installed predecessor.
#include <algorithm>
#include <set>

#include "common/Log.h"
#include "packages/PkgManager.h"

// Each search takes a package chosen for installation and looks for what its arrival disturbs
// among packages of type 's', the installed ones. For a broken requirement or a conflict it tries
// gentler repairs first, such as an upgrade or an obsoleter, and falls back on removeModeSolution,
// which throws when removals are not allowed. The repairs can themselves select more packages. The
// sets of removables just keep a log message from being repeated; the removal is asked for
// regardless. findIndirectArch differs: it repairs nothing but adds matching builds for other
// architectures.
void PkgManager::findHardwiredFor(const Package* necessary) {
    if (Log::writes(3)) Log::Line(3) << "  find indirect hardwired dependencies for " << *necessary;
    // Most packages have no installed version: they are spared the copy of their name's packages.
    const std::span<Package* const> sameName = repository.named(necessary->name);
    if (std::none_of(sameName.begin(), sameName.end(), [](const Package* p) { return p->getType() == 's'; })) return;
    // The fixes may change the repository: the walk goes over a copy.
    for (const Package* old : repository.findByName(necessary->name)) {
        if (old->getType() != 's') continue;
        const Version& oldVersion = *old->getVersion();
        // Just a strictly older installed version is replaced by an upgrade; an equal or newer one
        // leaves nothing to check here.
        if (oldVersion > *necessary->getVersion() || oldVersion == *necessary->getVersion()) continue;
        // An installed i586 build counts as the predecessor of an i686 one, but not of an x86_64
        // one.
        if (!sameArchFamily(old->arch, necessary->arch)) continue;
        bool passed = false;
        for (const Package* requirer : repository.findRequirers(old)) {
            if (requirer->getType() != 's') continue;
            passed = true;
            fixHardwired(necessary, old, requirer);
        }
        if (!passed) Log::Line(2) << "  No packages that requires older version, skipped";
    }
}

// Handles the requirements of requirer that old satisfies and necessary does not. The first repair
// that succeeds ends the whole walk; after a removal it goes on to the next requirement.
void PkgManager::fixHardwired(const Package* necessary, const Package* old, const Package* requirer) {
    for (std::size_t i = 0;; ++i) {
        const DependencyPtr d = requirer->getRequire(i);
        if (!d) break;
        // For example, requirer needs libfoo.so.1, which old provides while necessary has moved on
        // to libfoo.so.2: that requirement would break. One that both provide survives the upgrade
        // and is skipped.
        if (!old->provides(d.get()) || necessary->provides(d.get())) continue;
        Log::Line(3) << "Hardwired package detected: dependency '" << *d << "' of package " << *requirer
                     << " is resolved by old " << *old << " but not resolved by necessary " << *necessary;
        if (arch_mode_solution(d, necessary)) return;

        if (const Package* newer = findNewerNonBlackPackage(requirer)) {
            Log::Line(3) << "  newer non-blacklisted found: " << *newer;
            // Useless when it still needs something of the necessary package's name that only
            // another version of it gives.
            bool usable = true;
            // Take foo 2 as necessary and a newer requirer that needs foo = 1: the one resolver is
            // foo 1, so byNecessary stays false, allNamedLikeNecessary stays true, and the upgrade
            // is useless. A need with no resolver outside the black list ends the same way, since
            // both flags keep their starting values.
            for (std::size_t k = 0; usable; ++k) {
                const DependencyPtr need = newer->getRequire(k);
                if (!need) break;
                bool byNecessary = false;
                bool allNamedLikeNecessary = true;
                for (std::size_t n = 0;; ++n) {
                    const DependencyPtr link = need->getResolver(n);
                    if (!link) break;
                    if (isBlack(link->owner, false)) continue;
                    if (link->owner == necessary) byNecessary = true;
                    // The name compared is that of the capability, not of its owner, so a resolver
                    // under another name keeps the upgrade usable even when an old version of the
                    // necessary package provides it.
                    if (link->getName() != necessary->name) allNamedLikeNecessary = false;
                }
                if (!byNecessary && allNamedLikeNecessary) usable = false;
            }
            if (usable && upgrade_mode_solution(newer)) return;
        }
        // The order counts, because a solution that returns true has already handed its candidates
        // on: an obsoleter is looked for just when no replacement was found.
        if (replaceModeSolution(d, old, necessary) || obsoleteModeSolution(requirer)) return;

        // The insertion succeeds once per dependency, which limits the message and not the removal
        // below.
        if (hardwiredRemovable.insert(d).second) {
            Log::Line(2) << "Unresolved dependency: necessary package " << *necessary << " has older version " << *old
                         << ". After upgrade we will have unresolved dependency '" << *d << "' of package " << *requirer
                         << ", add to removable list " << requirer->name;
        }
        removeModeSolution(requirer);
    }
}

// Looks at the installed packages that necessary obsoletes and at the installed packages requiring
// them. A requirement needs repair unless another necessary package provides it or the requirer is
// itself about to be replaced.
void PkgManager::findIndirectObsoletes(const Package* necessary) {
    if (Log::writes(3)) Log::Line(3) << "  find indirect obsoletes dependency for " << *necessary;
    const std::vector<Package*> obsoleted = repository.findObsoleted(necessary);
    if (obsoleted.empty()) {
        if (Log::writes(3)) Log::Line(3) << "    this package have no obsoletes";
        return;
    }
    for (const Package* gone : obsoleted) {
        if (gone->getType() != 's') {
            Log::Line(3) << "    skip not system " << *gone;
            continue;
        }
        Log::Line(3) << "    fix all requires for " << *gone;
        for (const Package* requirer : repository.findRequirers(gone)) {
            if (requirer->getType() != 's') continue;
            for (std::size_t i = 0;; ++i) {
                const DependencyPtr d = requirer->getRequire(i);
                if (!d) break;
                if (!d->isSatisfiedBy(gone)) continue;

                bool stillMet = false;
                // Another provider counts just when it is in the necessary list and its capability
                // matches the requirement; gone is excluded because it is the package going away.
                for (const DependencyPtr& capability : repository.findProviders(d)) {
                    const Package* owner = capability->owner;
                    if (owner != gone && d->matches(capability) && inNecessaryList(owner)) {
                        stillMet = true;
                        break;
                    }
                }
                if (stillMet) continue;

                // If a necessary package that is not yet installed obsoletes the requirer, the
                // requirer disappears together with its requirements. An obsoleter already on the
                // system changes nothing and is just logged.
                bool replacedByObsoleter = false;
                for (const Package* obsoleter : repository.findObsoleters(requirer)) {
                    if (!inNecessaryList(obsoleter)) continue;
                    if (obsoleter->getType() == 's') {
                        Log::Line(3) << " [skip-system]" << *obsoleter;
                    } else {
                        Log::Line(3) << "      There is obsoleter " << *obsoleter << " for " << *requirer
                                     << " in necessaryList";
                        replacedByObsoleter = true;
                    }
                }
                if (replacedByObsoleter) {
                    Log::Line(3) << "      so no need to fix " << *requirer;
                    continue;
                }

                Log::Line(3) << "      fix obsoleted requires '" << *d << "' from " << *requirer;
                const Package* newer = findNewerNonBlackPackage(requirer);
                // An upgrade whose requirements resolve to nothing but the obsoleted package would
                // lose its footing just like the installed version.
                if (newer && !dependsOnlyOn(newer, gone)) {
                    Log::Line(2) << "We also need to install " << *newer << " because " << *necessary << " obsoletes "
                                 << *gone << " which is needed for " << *requirer;
                    // Unlike in fixHardwired, a successful repair moves on to the requirer's next
                    // requirement instead of ending the walk.
                    if (upgrade_mode_solution(newer)) continue;
                }
                // Here the obsoleter comes before the replacement, the reverse of the order in
                // fixHardwired.
                if (obsoleteModeSolution(requirer) || replaceModeSolution(d, gone, necessary)) continue;

                if (obsoletedRemovable.insert(d).second) {
                    Log::Line(2) << "Unresolved obsoletes: necessary package " << *necessary << " obsoletes package "
                                 << *gone << ". After installation of necessary package we will have the dependency '"
                                 << *d << "' of package " << *requirer << " unresolved, add to removable "
                                 << requirer->name;
                }
                removeModeSolution(requirer);
            }
        }
    }
}

void PkgManager::findIndirectConflicts(const Package* necessary) {
    if (Log::writes(3)) Log::Line(3) << "  find indirect conflicts dependency for " << *necessary;
    for (const Package* other : repository.findConflicts(necessary)) {
        if (other->getType() != 's') continue;
        Log::Line(3) << "Found conflict with " << *other;
        const Package* newer = findNewerNonBlackPackage(other);
        // The newer version is checked for the same conflict before upgrade_mode_solution runs,
        // since that call already starts selecting it. If there is no newer version, or it
        // conflicts too, an obsoleter of the other package is tried.
        const bool repaired = (newer && !repository.isConflicting(necessary, newer) && upgrade_mode_solution(newer)) ||
                              obsoleteModeSolution(other);
        if (repaired) continue;
        // Keyed by package name, and shared with findIndirectBackConflicts: a name reported by one
        // search is not reported again by the other.
        if (conflictRemovable.insert(other->name).second) {
            Log::Line(2) << "Unresolved conflict: necessary package " << *necessary << " conflicts with " << *other
                         << ". There is no upgrade solution or obsoleter for " << other->name
                         << ", adding to removable list " << other->name;
        }
        removeModeSolution(other);
    }
}

// Mirrors findIndirectConflicts for conflicts declared by the other package. The repairs and their
// order are the same, as either way the installed package has to give way.
void PkgManager::findIndirectBackConflicts(const Package* necessary) {
    if (Log::writes(3)) Log::Line(3) << "  find indirect back conflicts for " << *necessary;
    for (const Package* other : repository.findBackConflicts(necessary)) {
        if (other->getType() != 's') continue;
        const Package* newer = findNewerNonBlackPackage(other);
        const bool repaired = (newer && !repository.isConflicting(necessary, newer) && upgrade_mode_solution(newer)) ||
                              obsoleteModeSolution(other);
        if (repaired) continue;
        if (conflictRemovable.insert(other->name).second) {
            Log::Line(2) << "Unresolved conflict: the other package " << *other << " conflicts with necessary package "
                         << *necessary << ". There is no upgrade or obsoleter solution,"
                         << " add to removable list " << other->name;
        }
        removeModeSolution(other);
    }
}

// Keeps the architectures of one package at the same version. With foo 1 installed for i686 and
// x86_64 and foo 2 for x86_64 necessary, oldArchs holds i686, and foo 2 for i686 is added as well.
void PkgManager::findIndirectArch(const Package* necessary) {
    if (Log::writes(3)) Log::Line(3) << "  find indirect arch deps for " << *necessary;
    std::set<std::string> oldArchs;
    for (const Package* p : repository.named(necessary->name)) {
        if (p->getType() == 's' && *p->getVersion() < *necessary->getVersion() && p->arch != necessary->arch)
            oldArchs.insert(p->arch);
    }
    if (oldArchs.empty()) return;
    // Adding a package may change the repository: the walk goes over a copy.
    for (const Package* p : repository.findByName(necessary->name)) {
        // Architectures are compared exactly here, not by family: an installed i586 build does not
        // pull in an i686 one.
        if (!isBlack(p, false) && *p->getVersion() == *necessary->getVersion() && oldArchs.count(p->arch))
            appendNecessaryPackage(p, true);
    }
}

// True when a requires b and each resolver of its requirements is b. A requirement without
// resolvers does not count against it, but a single foreign resolver, say a C library, makes the
// answer false.
bool PkgManager::dependsOnlyOn(const Package* a, const Package* b) const {
    // Without this test a package that has no requirements would pass the loop and be reported as
    // depending on b.
    if (!a->requiresPackage(b)) return false;
    for (std::size_t i = 0;; ++i) {
        const DependencyPtr requirement = a->getRequire(i);
        if (!requirement) break;
        for (std::size_t k = 0;; ++k) {
            const DependencyPtr link = requirement->getResolver(k);
            if (!link) break;
            const Package* owner = link->owner;
            // Compared by name, version and architecture rather than by address, so two records of
            // the same build count as one package.
            if (owner->name != b->name || !(*owner->getVersion() == *b->getVersion()) || owner->arch != b->arch)
                return false;
        }
    }
    return true;
}

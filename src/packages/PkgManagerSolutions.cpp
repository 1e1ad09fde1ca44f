// Repairs of what a necessary package would break on the system: the other architecture, an
// upgrade, another provider, an obsoleter, and as a last resort the removal.
#include "common/Log.h"
#include "common/error.h"
#include "packages/DependencyLogical.h"
#include "packages/PkgManager.h"
#include "packages/ResolverSupport.h"

using resolver::catalog_text;
using resolver::text_of;

// Finds candidates that can stand in for what would break and hands them over for selection. The
// arch, upgrade, replace and obsolete solutions each attach acceptable candidates to a dependency
// built for the purpose, leaving out black-listed owners, and return false when there is nothing
// to offer. Otherwise handOn tries to select at once or postpones the choice. Callers try them in
// turn and stop at the first true; removeModeSolution is what remains after that.
const Package* PkgManager::findNewerNonBlackPackage(const Package* package) const {
    Log::Line(3) << "findNewerNonBlackPackage: for " << *package;
    const Package* best = package;
    for (const Package* q : repository.findByName(package->name)) {
        // Comparing with the best so far yields the highest version, and on a tie the first one
        // found stays. The architecture plays no part.
        if (!isBlack(q, false) && *q->getVersion() > *best->getVersion()) best = q;
    }
    return best == package ? nullptr : best;
}

bool PkgManager::sameArchFamily(const std::string& a, const std::string& b) {
    if (a == b) return true;
    // Accepts four-character names of the form i?86, so i386 and i686 belong together while x86_64
    // matches just itself.
    auto x86 = [](const std::string& s) { return s.size() == 4 && s[0] == 'i' && s[2] == '8' && s[3] == '6'; };
    return x86(a) && x86(b);
}

// Returns true even when the choice is postponed, so true means that the repair was taken on, not
// that a package has been selected.
bool PkgManager::handOn(const DependencyPtr& solution) {
    if (!selectBestResolvers(solution, true, level, true)) addToDefferedList(solution, true);
    return true;
}

bool PkgManager::arch_mode_solution(const DependencyPtr& broken, const Package* necessary) {
    const auto solution = make_dependency<DependencyLogical>(
        text_of(*broken) + " of " + text_of(*necessary) + " for arch_mode_solution", nullptr);
    bool linked = false;
    for (std::size_t i = 0;; ++i) {
        const DependencyPtr link = broken->getResolver(i);
        if (!link) break;
        const Package* owner = link->owner;
        // Wanted is the same version of the necessary package for another architecture. If
        // necessary is foo 2 for x86_64, a resolver owned by foo 2 for i686 qualifies, as both can
        // then be chosen.
        if (!isBlack(owner, false) && owner->name == necessary->name &&
            *owner->getVersion() == *necessary->getVersion() && owner->arch != necessary->arch) {
            solution->addResolver(link);
            linked = true;
        }
    }
    return linked && handOn(solution);
}

bool PkgManager::upgrade_mode_solution(const Package* wanted) {
    const auto solution = make_dependency<DependencyLogical>(
        std::string(wanted->name) + " >= " + wanted->getVersion()->asString() + " for upgrade_mode_solution", nullptr);
    const std::vector<Package*> sameName = repository.findByName(wanted->name);
    bool linked = false;
    if (!sameName.empty()) {
        Log::Line(3) << "Upgrade mode solution: select from packages:";
        for (const Package* p : sameName) {
            if (isBlack(p, false)) continue;
            Log::Line(3) << " " << *p;
            // All usable builds of exactly this version become candidates, so the selection can
            // still choose between architectures.
            if (*p->getVersion() == *wanted->getVersion()) {
                solution->addResolver(p->getSelfProvide());
                linked = true;
            }
        }
    }
    return linked && handOn(solution);
}

bool PkgManager::replaceModeSolution(const DependencyPtr& broken, const Package* old, const Package* necessary) {
    const DependencyPtr solution = broken->clone();
    Log::Line(3) << "   try search replace mode solution. select from:";
    bool linked = false;
    for (std::size_t i = 0;; ++i) {
        const DependencyPtr link = broken->getResolver(i);
        if (!link) break;
        const Package* owner = link->owner;
        if (isBlack(owner, false)) continue;
        bool accept = true;
        // Owners of another name are accepted as they are. For old foo 1 on i586 and necessary foo
        // 3 on x86_64, foo 3 on i686 passes the first test and foo 2 on i686 the second, while foo
        // 1 itself fails both.
        if (owner->name == old->name) {
            accept = (*owner->getVersion() == *necessary->getVersion() && owner->arch != necessary->arch) ||
                     (*owner->getVersion() > *old->getVersion() && sameArchFamily(owner->arch, old->arch));
        }
        if (!accept) continue;
        solution->addResolver(link);
        Log::Line(3) << *link;
        linked = true;
    }
    if (!linked) {
        Log::Line(3) << "<nothing>, return false";
        return false;
    }
    return handOn(solution);
}

bool PkgManager::obsoleteModeSolution(const Package* package) {
    Log::Line(3) << "   try obsoleteModeSolution, select from:";
    const std::vector<Package*> obsoleters = repository.findObsoleters(package);
    if (obsoleters.empty()) {
        Log::Line(3) << "<nothing>, return false";
        return false;
    }
    const auto solution =
        make_dependency<DependencyLogical>(std::string("obsolete_mode_solution for ") + package->name, nullptr);
    int used = 0;
    for (const Package* c : obsoleters) {
        if (isBlack(c, false)) continue;
        // An installed obsoleter is already there beside the package and so cannot be the one that
        // replaces it.
        if (c->getType() == 's') {
            Log::Line(3) << " [skip_system]" << *c;
            continue;
        }
        Log::Line(3) << "  " << *c;
        ++used;
        for (std::size_t k = 0;; ++k) {
            const DependencyPtr obsolete = c->getObsolete(k);
            if (!obsolete) break;
            // One link per obsoleter is enough, so the search stops at its first entry that covers
            // the package.
            if (obsolete->isSatisfiedBy(package)) {
                solution->addResolver(obsolete);
                break;
            }
        }
    }
    if (used == 0) {
        Log::Line(3) << "   obsoleteModeSolution- none obsoleters found, false.";
        return false;
    }
    Log::Line(3) << " with selectBestResolvers.";
    // Used obsoleters may have given no link: the choice then fails at once, since postponing a
    // requirement without candidates would only fail on a later level.
    return handOn(solution);
}

void PkgManager::removeModeSolution(const Package* package) {
    // Without permission to remove packages the whole attempt ends here with an exception. A
    // requested package is left without a remover, and the call returns normally.
    if (!removePackagesTree) throw error(5, 1, 1, 2) << catalog_text("err_deps_badpkg", text_of(*package));
    if (!isRequested(package)) createRemover(package->name);
}

void PkgManager::createRemover(const std::string& name) {
    const Package* remover = repository.addRemoverFor(name);
    try {
        // The removal is carried by a package of its own, which joins the necessary list like one
        // to be installed.
        appendNecessaryPackage(remover, true);
    } catch (const error&) {
        Log::Line(1) << "Could not create remover for " << name;
        // The failure is just logged here; the caller still has to deal with it.
        throw;
    }
}

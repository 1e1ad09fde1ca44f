// The resolver's choice among the packages that provide one requirement.
#include <cstring>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "packages/DependencyFile.h"
#include "packages/DependencyLogical.h"
#include "packages/FunctionTrace.h"
#include "packages/PkgManager.h"
#include "packages/ResolverSupport.h"

using resolver::text_of;

namespace {

char type_letter(const Package* p) { return static_cast<char>(p->getType()); }

// The rfind with position 0 can match only at the start, so this is a prefix test. Such
// requirements name features of rpm itself, and selectBestResolvers accepts them without a
// provider.
bool is_artificial(const Dependency& requirement) { return text_of(requirement).rfind("rpmlib(", 0) == 0; }

// The resolver links of the dependency, up to the first empty one.
std::vector<DependencyPtr> links_of(const Dependency& dependency) {
    std::vector<DependencyPtr> links;
    for (std::size_t i = 0;; ++i) {
        DependencyPtr link = dependency.getResolver(i);
        if (!link) break;
        links.push_back(std::move(link));
    }
    return links;
}

// For nonzero results only; a zero would read as "reject", so callers log after they have ruled
// out a tie.
const char* verdict(int result) { return result > 0 ? "select" : "reject"; }

// The first provide of the package that is a versioned logical dependency the requirement accepts.
const DependencyLogical* satisfying_versioned_provide(const Dependency& requirement, const Package* p) {
    for (std::size_t i = 0;; ++i) {
        DependencyPtr provide = p->getProvide(i);
        if (!provide) return nullptr;
        auto* logical = dynamic_cast<const DependencyLogical*>(provide.get());
        if (logical && logical->version() && requirement.matches(provide.get())) return logical;
    }
}

}  // namespace

// Compares each usable provider with the others and adds the unbeaten ones to the necessary
// packages. True means the requirement is settled; false means this level could not decide, and
// the caller may ask again with another lvl, which selects other rules in smartGravity. With no
// usable provider at all it throws, except for rpmlib requirements.
bool PkgManager::selectBestResolvers(const DependencyPtr& requirement, bool indirect, int lvl, bool force) {
    FunctionTrace trace("selectBestResolvers: resolve '", *requirement, "'");
    // With force set, a requirement that is already settled goes through the whole choice again.
    if (!force && resolvedDependencies.count(requirement)) {
        Log::Line(3) << "selectBestResolvers: resolve '" << *requirement << "': is already resolved, skipped.";
        return true;
    }
    const Package* master = requirement->owner;
    // The file name is made for the line, which is mostly not written.
    if (Log::writes(3)) {
        Log::Line(3) << "selectBestResolvers: resolve '" << *requirement << "' from " << master->getFileName() << " ~"
                     << type_letter(master) << " on level " << lvl << ":";
    }

    // The links are taken once as a snapshot, so both loops and the tie-break by index see the
    // same order throughout.
    const std::vector<DependencyPtr> links = links_of(*requirement);
    const auto gravity = gravityTable.find(requirement);
    cpkgs_t chosen;
    // Counts providers that are not black, whether or not they win. It later separates "nobody can
    // provide this" from "the candidates knocked each other out".
    int counted = 0;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const Package* currBest = links[i]->owner;
        if (isBlack(currBest, false)) {
            Log::Line(3) << " skip.";
            continue;
        }
        ++counted;
        if (Log::writes(3))
            Log::Line(3) << "  currBest: " << *currBest << " ~" << type_letter(currBest) << " (provides '" << *links[i]
                         << "')";
        bool equal = false;
        bool rejected = false;
        for (std::size_t j = 0; j < links.size() && !rejected; ++j) {
            const Package* currTest = links[j]->owner;
            // One package can provide the requirement through several links and must not compete
            // with itself.
            if (currTest == currBest) continue;
            if (isBlack(currTest, false)) {
                Log::Line(3) << " skip.";
                continue;
            }
            Log::Line(3) << "    currTest: " << *currTest << " ~" << type_letter(currTest) << " (provides '"
                         << *links[j] << "')";
            // Entries with the same name are versions or copies of one package, so exactly that
            // case goes to cmpPriority. Gravity and smartGravity choose between different
            // packages.
            if (currBest->name == currTest->name) {
                const int r = cmpPriority(currBest, currTest);
                if (r > 0) continue;
                if (r < 0) {
                    rejected = true;
                } else if (i < j) {
                    Log::Line(3) << "      select currBest by index.";
                } else {
                    Log::Line(3) << "      reject currBest by index.";
                    rejected = true;
                }
            } else if (gravity != gravityTable.end()) {
                const std::string& solution = gravity->second;
                if (solution.empty()) {
                    Log::Line(3) << "      select currBest by 'resolve to all' gravity";
                } else if (solution == currBest->name) {
                    Log::Line(3) << "      select currBest by gravity.";
                } else {
                    Log::Line(3) << "      reject currBest by gravity.";
                    Log::Line(3) << "      solution='" << solution << "', currBest name '" << currBest->name << "'";
                    rejected = true;
                }
            } else {
                const int g = smartGravity(requirement, currBest, currTest, lvl);
                if (g > 0) {
                    Log::Line(3) << "      select currBest by smartGravity().";
                } else if (g < 0) {
                    Log::Line(3) << "      reject currBest by smartGravity().";
                    rejected = true;
                } else {
                    Log::Line(3) << "      packages are equal on this level";
                    // The inner loop goes on after a tie, because a later rival may still reject
                    // currBest, and then the tie no longer matters.
                    equal = true;
                }
            }
        }
        if (rejected) continue;
        // Leaves before anything is added: the winners are only gathered in chosen, so an
        // undecided level changes neither necessaryList nor resolvedDependencies.
        if (equal) {
            Log::Line(3) << "selectBestResolvers: can't resolve '" << *requirement << "' on this level (" << lvl << ")";
            return false;
        }
        if (Log::writes(3)) Log::Line(3) << "  package " << *currBest << " is scheduled for addition to necessaryList";
        chosen.push_back(currBest);
    }

    // Here either all providers were black, and the call below throws, or some were usable but
    // each lost a comparison, and the answer is false. An rpmlib requirement counts as met, though
    // it is not entered in resolvedDependencies.
    if (chosen.empty()) {
        if (is_artificial(*requirement)) return true;
        if (counted == 0) blackListMasterAndThrowUnhappy(requirement);
        return false;
    }

    // Marked before the packages are added, so that if adding them leads back to this requirement,
    // the check at the top ends the recursion.
    resolvedDependencies.insert(requirement);
    for (const Package* p : chosen) {
        // A package needed directly loses its indirect mark, even if an earlier indirect
        // requirement brought it in.
        if (!indirect) indirectPackages.erase(p);
        try {
            appendNecessaryPackage(p, indirect);
        } catch (const error&) {
            Log::Line(1) << "Could not add package " << *p << "to the list of required packages.";
            throw;
        }
    }
    return true;
}

// Ranks two packages of the same name: positive selects currBest, negative rejects it, and 0
// leaves the decision to the link index. A request beats everything else.
int PkgManager::cmpPriority(const Package* currBest, const Package* currTest) {
    const bool bestRequested = isRequested(currBest);
    const bool testRequested = isRequested(currTest);
    if (bestRequested && !testRequested) {
        Log::Line(3) << "      select currBest by cmpPriority (requested)";
        return 1;
    }
    if (testRequested && !bestRequested) {
        Log::Line(3) << "      reject currBest by cmpPriority (requested)";
        return -1;
    }
    const int byVersion = currBest->getVersion()->compare(*currTest->getVersion());
    // Past the checks above, either both are requested or neither is, so testing one flag is
    // enough. For requested packages, or when one of them is of type 'b', the version decides
    // before directory and architecture.
    if ((bestRequested || currBest->getType() == 'b' || currTest->getType() == 'b') && byVersion != 0) {
        Log::Line(3) << "      " << verdict(byVersion) << " currBest by cmpPriority (requested version)";
        return byVersion;
    }

    struct Criterion {
        const char* label;
        int result;
    };
    // Each criterion is computed only when the ones before it leave the two equal.
    auto decide = [&](const Criterion& c) {
        if (c.result != 0)
            Log::Line(3) << "      " << verdict(c.result) << " currBest by cmpPriority (" << c.label << ")";
        return c.result;
    };
    // The flag decides whether version or origin comes first. For an 's' package at 1.0 against a
    // 'u' package at 1.1, the flag set picks 1.1 by version, while the flag unset keeps 1.0,
    // because dirPriority places 's' ahead of 'u'.
    if (upgradeSystemPackages) {
        if (int r = decide({"version (1)", byVersion})) return r;
        if (int r = decide({"arch priority (2)", archPriority(currBest, currTest)})) return r;
        if (int r = decide({"dir priority (3)", dirPriority(currBest, currTest)})) return r;
    } else {
        if (int r = decide({"dir priority (1)", dirPriority(currBest, currTest)})) return r;
        if (int r = decide({"version (2)", byVersion})) return r;
        if (int r = decide({"arch priority (3)", archPriority(currBest, currTest)})) return r;
    }

    // The last criterion prefers the package whose source is downloadable. A package without a
    // source counts as not downloadable, so the pointer is tested first.
    const bool bestDownloadable = currBest->source && currBest->source->isDownloadable();
    const bool testDownloadable = currTest->source && currTest->source->isDownloadable();
    if (bestDownloadable && !testDownloadable) {
        Log::Line(3) << "      select currBest by cmpPriority (source downloadable)";
        return 1;
    }
    if (testDownloadable && !bestDownloadable) {
        Log::Line(3) << "      select currTest by cmpPriority (source downloadable)";
        return -1;
    }
    return 0;
}

// Ranks packages by where they come from. Types 'd' and 'z' stand for removals and must not get
// this far, so meeting one is an internal error.
int PkgManager::dirPriority(const Package* currBest, const Package* currTest) const {
    const int best = currBest->getType();
    const int test = currTest->getType();
    if (best == 'd' || test == 'd' || best == 'z' || test == 'z') throw INTERNAL_ERROR;
    if (best == test) return 0;
    // The list runs from strongest to weakest, and the first letter that matches either side
    // decides. For 'b' against 'u', 's' matches neither, then 'b' matches currBest and the result
    // is 1. Adding a type means choosing its place in this order.
    for (char letter : {'s', 'b', 'r', 'u', 't'}) {
        if (best == letter) return 1;
        if (test == letter) return -1;
    }
    return 0;
}

// An exact match with the host architecture wins. Two architectures that both differ from the host
// are ranked only within the family starting with 'i'; otherwise they tie.
int PkgManager::archPriority(const Package* currBest, const Package* currTest) const {
    if (currBest->arch == currTest->arch) return 0;
    const std::string host = getOsArch();
    if (host == currBest->arch) return 1;
    if (host == currTest->arch) return -1;
    // Plain string order ranks this family: i686 sorts after i586, so i686 wins. Only the sign of
    // the result matters, as strcmp promises no particular magnitude.
    if (host != "powerpc" && currBest->arch[0] == 'i' && currTest->arch[0] == 'i')
        return std::strcmp(currBest->arch, currTest->arch);
    // Reached when neither side matches the host and the 'i' rule does not apply, as with noarch
    // against i586 on an x86_64 host.
    return 0;
}

// Chooses between providers of different names, with the same sign rule as cmpPriority. Whatever
// the level, a name already in necessaryList wins over one that is not, since it adds no further
// package. After that, each level from 2 to 5 applies its own rules, and other levels answer 0.
int PkgManager::smartGravity(const DependencyPtr& requirement, const Package* currBest, const Package* currTest,
                             int lvl) {
    bool bestListed = false;
    bool testListed = false;
    // Matched by name and not by pointer, so another version of the same package in the list
    // counts as well.
    for (const Package* p : necessaryList) {
        if (p->name == currBest->name) bestListed = true;
        if (p->name == currTest->name) testListed = true;
    }
    if (bestListed && !testListed) {
        Log::Line(3) << "      select currBest: it is already in necessaryList.";
        return 1;
    }
    if (testListed && !bestListed) {
        Log::Line(3) << "      reject currBest: currTest is already in necessaryList.";
        return -1;
    }

    switch (lvl) {
        case 2: {
            auto installed = [&](const Package* p) { return repository.findInstalled(p->name) != nullptr; };
            // A remover in the list obsoletes the name.
            auto removed = [&](const Package* p) {
                for (const Package* listed : necessaryList) {
                    if (listed->getType() != 'd') continue;
                    // Only the first obsolete of a remover is read, as in getSummary.
                    DependencyPtr obsolete = listed->getObsolete(0);
                    if (obsolete && obsolete->getName() == p->name) return true;
                }
                return false;
            };
            const bool bestInstalled = installed(currBest);
            const bool testInstalled = installed(currTest);
            const bool bestRemoved = removed(currBest);
            const bool testRemoved = removed(currTest);
            // Staying with an installed package avoids bringing in a new one, but not if the list
            // holds a remover for its name. If currBest is installed and being removed while
            // currTest is not installed, these two checks pass it by and the fourth one rejects
            // it.
            if (bestInstalled && !testInstalled && !bestRemoved) {
                Log::Line(3) << "      select currBest: it has some version already installed.";
                return 1;
            }
            if (testInstalled && !bestInstalled && !testRemoved) {
                Log::Line(3) << "      reject currBest: currTest has some version already installed.";
                return -1;
            }
            if (testInstalled && testRemoved) {
                Log::Line(3) << "      select currBest: currTest is obsoleted and installed.";
                return 1;
            }
            if (bestInstalled && bestRemoved) {
                Log::Line(3) << "      reject currBest: currBest is obsoleted and installed.";
                return -1;
            }
            // Computed only after the installed checks have failed to decide, since it searches
            // the repository for conflicts in both directions.
            const bool bestConflicts = conflictsWithSystemOrNecessary(currBest);
            const bool testConflicts = conflictsWithSystemOrNecessary(currTest);
            if (!bestConflicts && testConflicts) {
                Log::Line(3) << "      select currBest: currTest conflicts with system or necessary package.";
                return 1;
            }
            if (bestConflicts && !testConflicts) {
                Log::Line(3) << "      reject currBest: currBest conflicts with system or necessary package.";
                return -1;
            }
            const int bestMissing = countMissingRequirements(currBest);
            const int testMissing = countMissingRequirements(currTest);
            // Only zero against nonzero matters here. With 0 and 3 missing, the provider with 0
            // wins; with 1 and 3 the two remain equal at this level.
            if (bestMissing == 0 && testMissing != 0) {
                Log::Line(3) << "      select currBest: we can install it without any packages.";
                return 1;
            }
            if (testMissing == 0 && bestMissing != 0) {
                Log::Line(3) << "      reject currBest: we can install currTest without any packages.";
                return -1;
            }
            return 0;
        }
        case 3: {
            const bool bestPreferred = preferredPackages.count(currBest->name) != 0;
            const bool testPreferred = preferredPackages.count(currTest->name) != 0;
            if (bestPreferred && !testPreferred) {
                Log::Line(3) << "      select currBest: it is a preferred package.";
                return 1;
            }
            if (testPreferred && !bestPreferred) {
                Log::Line(3) << "      reject currBest: currTest is a preferred package.";
                return -1;
            }
            return 0;
        }
        case 4:
            // This level runs two complete trial resolutions, so it costs far more than the ones
            // that only look at names and lists.
            return preResolve(currBest, currTest);
        case 5: {
            // Versions of provides are compared only for a logical requirement. If one provider
            // offers it at 2.0 and the other at 1.5, 2.0 wins; a provider with a version also
            // beats one without.
            if (dynamic_cast<const DependencyLogical*>(requirement.get())) {
                const DependencyLogical* bestProvide = satisfying_versioned_provide(*requirement, currBest);
                const DependencyLogical* testProvide = satisfying_versioned_provide(*requirement, currTest);
                int r = 0;
                if (bestProvide && !testProvide) r = 1;
                if (testProvide && !bestProvide) r = -1;
                if (bestProvide && testProvide) r = bestProvide->version()->compare(*testProvide->version());
                if (r > 0) {
                    Log::Line(3) << "      select currBest: satisfying logical provide has higher version.";
                    return 1;
                }
                if (r < 0) {
                    Log::Line(3) << "      reject currBest: satisfying logical provide of currTest has higher version.";
                    return -1;
                }
            }
            // The last resort is the plain number of requirements, with fewer being better: 4
            // against 7 selects currBest. Unlike countMissingRequirements, this also counts those
            // already met.
            const std::size_t bestCount = currBest->requireList.size();
            const std::size_t testCount = currTest->requireList.size();
            if (bestCount > testCount) {
                Log::Line(3) << "      reject currBest: currTest has less dependencies.";
                return -1;
            }
            if (bestCount < testCount) {
                Log::Line(3) << "      select currBest: currTest has more dependencies.";
                return 1;
            }
            return 0;
        }
        default:
            return 0;
    }
}

// A conflict may be declared by either package, so both directions are asked, first against
// necessaryList and then against the repository. Among the repository hits only type 's' matters;
// a conflict with a package that is merely available does not count.
bool PkgManager::conflictsWithSystemOrNecessary(const Package* package) {
    for (const Package* listed : necessaryList) {
        if (repository.isConflicting(package, listed) || repository.isConflicting(listed, package)) return true;
    }
    for (const Package* q : repository.findConflicts(package))
        if (q->getType() == 's') return true;
    for (const Package* q : repository.findBackConflicts(package))
        if (q->getType() == 's') return true;
    return false;
}

// Looks at the direct requirements only and does not follow what the providers need in turn. With
// three requirements, one met by an 's' package, one by a listed package and one by neither, the
// result is 1. A requirement without links counts as missing.
int PkgManager::countMissingRequirements(const Package* package) const {
    int missing = 0;
    for (std::size_t i = 0;; ++i) {
        const DependencyPtr requirement = package->getRequire(i);
        if (!requirement) break;
        bool met = false;
        for (std::size_t k = 0; !met; ++k) {
            const DependencyPtr link = requirement->getResolver(k);
            if (!link) break;
            met = link->owner->getType() == 's' || inNecessaryList(link->owner);
        }
        if (!met) ++missing;
    }
    return missing;
}

// Resolves the rest twice, once with each package added to a copy of necessaryList, and prefers
// the branch that disturbs less. The copies of the repository and the lists keep the trials from
// changing this manager.
int PkgManager::preResolve(const Package* currBest, const Package* currTest) {
    checkTrialNesting();
    cpkgs_t bestList = necessaryList;
    bestList.push_back(currBest);
    cpkgs_t testList = necessaryList;
    testList.push_back(currTest);
    Repository bestRepository(repository, Repository::TrialCopy());
    Repository testRepository(repository, Repository::TrialCopy());
    PkgManager bestBranch(bestRepository, bestList, options());
    PkgManager testBranch(testRepository, testList, options());
    // Both branches inherit the black list and architecture, so that they resolve under the same
    // conditions as this manager, and the raised nesting lets checkTrialNesting see how deep the
    // trials go.
    for (PkgManager* branch : {&bestBranch, &testBranch}) {
        branch->blackList = blackList;
        branch->os_arch = os_arch;
        branch->nesting = nesting + 1;
    }

    Summary bestSummary;
    Summary testSummary;
    resolver::TrialDepth depth;
    try {
        bestBranch.findNecessaryPackages(true);
        bestBranch.getSummary(bestSummary);
    } catch (const error& e) {
        // Only a class 5 error, a failed resolution, counts against the package. Other errors are
        // passed on, because they say nothing about which provider is better.
        if (e.e_class != 5) throw;
        // The trial depth is left before the verdict is logged, here and on the other paths that
        // return a result, so the verdict belongs to the outer level.
        depth.leave();
        Log::Line(3) << "      reject currBest by resolving of branch error.";
        return -1;
    }
    try {
        testBranch.findNecessaryPackages(true);
        testBranch.getSummary(testSummary);
    } catch (const error& e) {
        if (e.e_class != 5) throw;
        depth.leave();
        Log::Line(3) << "      select currBest by resolving of currTest branch error.";
        return 1;
    }
    depth.leave();

    // Removals come first, then new packages of type 'u'. Branches with 1 and 2 removals are
    // decided at once, however many packages each installs. New 'b' packages are not compared,
    // unlike totalNew in selectBlackPackage.
    if (bestSummary.removals < testSummary.removals) {
        Log::Line(3) << "      select currBest: less packages to remove.";
        return 1;
    }
    if (bestSummary.removals > testSummary.removals) {
        Log::Line(3) << "      reject currBest: more packages to remove.";
        return -1;
    }
    if (bestSummary.updNew < testSummary.updNew) {
        Log::Line(3) << "      select currBest: less packages to install.";
        return 1;
    }
    if (bestSummary.updNew > testSummary.updNew) {
        Log::Line(3) << "      reject currBest: more packages to install.";
        return -1;
    }
    return 0;
}

// Registers the preferred provider name for a dependency; an empty solution means that providers
// of all names are taken.
void PkgManager::addGravity(const std::string& dependency, const std::string& solution) {
    if (!solution.empty())
        Log::Line(2) << "add gravity " << dependency << " => '" << solution << "'";
    else
        Log::Line(2) << "add gravity '" << dependency << "' to all resolvers";
    // The table is keyed by dependencies and not by text, because selectBestResolvers searches it
    // with the requirement itself. The text belongs to no package, so the dummy master serves as
    // owner. Adding an equal key again replaces the earlier solution.
    const DependencyPtr key = Dependency::dummyMaster()->makeDependency(dependency);
    gravityTable[key] = solution;
}

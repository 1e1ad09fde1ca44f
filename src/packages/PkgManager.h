// The dependency resolver: grows a start list of packages, in place, into every package that
// must be present for them to work (with removers for what has to go), or explains why it
// cannot. Impossible packages go to a black list and the resolution starts over without them.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "packages/Dependency.h"
#include "packages/Package.h"
#include "packages/Reason.h"
#include "packages/Repository.h"

class PkgManager {
public:
    // Settings of one resolution, taken from the options of the run.
    struct Options {
        std::int32_t mode = 1;
        bool upgradeSystemPackages = false;
        bool removePackagesTree = false;
    };

    // Restarts the resolution after black-listing; caught by findNecessaryPackages.
    class unhappy {};

    struct DefferedDependency {
        DependencyPtr dependency;
        bool indirect;
    };

    // Counts of a resolved list; only build ('b') and update ('u') packages and removers count.
    struct Summary {
        std::int32_t updNew = 0;
        std::int32_t updReplace = 0;
        std::int32_t removals = 0;
        std::uint64_t updSize = 0;
        std::int32_t buildNew = 0;
        std::int32_t buildReplace = 0;
        std::uint64_t buildSize = 0;
        std::int32_t totalNew = 0;
        std::int32_t totalReplace = 0;
        std::int32_t totalRemovals = 0;
        std::uint64_t totalSize = 0;
    };

    struct DependencyIdentical {
        bool operator()(const DependencyPtr& a, const DependencyPtr& b) const { return a->identical(b); }
    };
    using DependencyKeySet =
        std::unordered_set<DependencyPtr, Repository::DependencyKeyHash, Repository::DependencySameKey>;
    using DependencyIdenticalSet =
        std::unordered_set<DependencyPtr, Repository::DependencyKeyHash, DependencyIdentical>;
    using GravityTable =
        std::unordered_map<DependencyPtr, std::string, Repository::DependencyKeyHash, Repository::DependencySameKey>;
    using BlackList = std::map<const Package*, ReasonPtr, PackageOrder>;
    using PackageSet = std::set<const Package*, PackageOrder>;

    // Trial resolutions (pre-resolving, choice of the package to give up) nest at most this deep.
    static constexpr int maxTrialNesting = 6;

    // The list is resolved in place; repository and list must outlive the resolver.
    PkgManager(Repository& repository, cpkgs_t& list, const Options& options);
    ~PkgManager();
    PkgManager(const PkgManager&) = delete;
    PkgManager& operator=(const PkgManager&) = delete;

    // A list of requested packages with its set, built once for many resolvers of one list.
    struct RequestedPackages {
        explicit RequestedPackages(const cpkgs_t& packages) : list(packages), set(packages.begin(), packages.end()) {}
        cpkgs_t list;
        std::unordered_set<const Package*> set;
    };

    // Main loop.
    void addRequestedPackages(const cpkgs_t& list);
    // Registers the shared list without copying it; it must outlive the resolver.
    void addRequestedPackages(const RequestedPackages& shared);
    bool isRequested(const Package* package) const;
    // Resolves the list; with onlyLast the first pass starts at the last package of the list.
    void findNecessaryPackages(bool onlyLast);
    void findRequiredFor(const Package* package);
    // Resolves at most one postponed requirement, trying the levels 1 to 5.
    void resolveDefferedDependencies();
    // False when the package (or one of the same name, version and architecture) is listed.
    bool appendNecessaryPackage(const Package* package, bool indirect);
    void addToDefferedList(const DependencyPtr& dependency, bool indirect);
    void addToNecessaryList(const Package* package, bool indirect);
    void logPackageList(int level, const cpkgs_t& list) const;
    // The host architecture, "i386" read as "i686"; raises error when it was never set.
    std::string getOsArch() const;

    // Choice among the candidates of one requirement.
    bool selectBestResolvers(const DependencyPtr& requirement, bool indirect, int level, bool force);
    int cmpPriority(const Package* currBest, const Package* currTest);
    int smartGravity(const DependencyPtr& requirement, const Package* currBest, const Package* currTest, int level);
    int preResolve(const Package* currBest, const Package* currTest);
    int dirPriority(const Package* currBest, const Package* currTest) const;
    int archPriority(const Package* currBest, const Package* currTest) const;
    bool conflictsWithSystemOrNecessary(const Package* package);
    int countMissingRequirements(const Package* package) const;
    // An empty solution accepts every provider of the dependency.
    static void addGravity(const std::string& dependency, const std::string& solution);

    // Black list and restart.
    bool isBlack(const Package* package, bool quiet) const;
    void blackSamePackages(BlackList& newBlacks, const Package* package, const ReasonPtr& reason);
    void addBlackPackage(const Package* package, const ReasonPtr& reason);
    // Throws unhappy unless the package was black already.
    void appendBlackPackage(const Package* package, const ReasonPtr& reason);
    void blackListUnresolved();
    [[noreturn]] void blackListMasterAndThrowUnhappy(const DependencyPtr& dependency);
    // Which of two conflicting packages goes: 0 the listed one, 1 the candidate, 2 both.
    int selectBlackPackage(const Package* listed, const Package* candidate, const ReasonPtr& reason);
    void getSummary(Summary& summary) const;

    // Conflict solutions.
    const Package* findNewerNonBlackPackage(const Package* package) const;
    static bool sameArchFamily(const std::string& a, const std::string& b);
    bool arch_mode_solution(const DependencyPtr& broken, const Package* necessary);
    bool upgrade_mode_solution(const Package* wanted);
    bool replaceModeSolution(const DependencyPtr& broken, const Package* old, const Package* necessary);
    bool obsoleteModeSolution(const Package* package);
    void removeModeSolution(const Package* package);
    void createRemover(const std::string& name);

    // Indirect searches.
    void findHardwiredFor(const Package* necessary);
    void fixHardwired(const Package* necessary, const Package* old, const Package* requirer);
    void findIndirectObsoletes(const Package* necessary);
    void findIndirectConflicts(const Package* necessary);
    void findIndirectBackConflicts(const Package* necessary);
    void findIndirectArch(const Package* necessary);
    bool dependsOnlyOn(const Package* a, const Package* b) const;

    // Explanations.
    void explainProblem(const Package* package, PackageSet& visited);
    void explainClash(const Package* a, const Package* b);
    std::string reportDependencies() const;

    Repository& repository;
    cpkgs_t& necessaryList;
    std::int32_t mode;
    bool upgradeSystemPackages;
    bool removePackagesTree;
    std::int32_t level = 1;
    cpkgs_t startList;
    cpkgs_t requestedList;
    std::string os_arch;
    std::list<DefferedDependency> defferedList;
    DependencyKeySet resolvedDependencies;
    BlackList blackList;
    std::list<std::string> reportLines;
    PackageSet indirectPackages;
    // 0 for a resolver of the run, one more for each level of trial resolution.
    int nesting = 0;

    // Process-wide, shared by every resolver.
    static GravityTable gravityTable;
    static std::set<std::string> preferredPackages;
    static DependencyIdenticalSet hardwiredRemovable;
    static DependencyIdenticalSet obsoletedRemovable;
    static std::set<std::string> conflictRemovable;

private:
    Options options() const;
    bool inNecessaryList(const Package* package) const;
    // Lets selectBestResolvers choose among the solution's links, or postpones it.
    bool handOn(const DependencyPtr& solution);
    // Refuses one more level of trial resolution beyond the bound.
    void checkTrialNesting() const;
    // Whether the first package sorts after the second by name, version, architecture and
    // order of creation.
    static bool sortsAfter(const Package* a, const Package* b);

    // Lookup of the requested packages (startList and requestedList).
    std::unordered_set<const Package*> requestedSet;
    // Requested packages registered as a shared list, or null.
    const RequestedPackages* sharedRequested = nullptr;
};

// The store of every package that a run knows about, with its registered package sources and the
// lookups the resolver works through: names, provides, conflicts, obsoletes and requires, each
// index rebuilt lazily on the first lookup after a change. Copies share packages, sources and
// dependencies, so the resolver can try things on a copy. Packages are never deleted here, except the
// removers a trial copy made for itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/Regexp.h"
#include "packages/ChainedIndex.h"
#include "packages/Dependency.h"
#include "packages/InstalledPackageReader.h"
#include "packages/Package.h"
#include "packages/ProvidersIndex.h"
#include "packages/Source.h"

class Repository {
public:
    // Duplicate handling of addFromCache; a duplicate has the same name, an equal version and the
    // same architecture as a package already in the name index.
    enum dups_mode_t : int {
        // Every record is appended.
        DUPS_APPEND = 0,
        // The existing package stays; the new record is dropped.
        DUPS_KEEP = 1,
        // The record replaces a package of the same source only.
        DUPS_REPLACE_OWN = 2,
        // The record replaces the package whatever its source (also any higher value).
        DUPS_REPLACE = 3
    };

    // package -> package, in key (creation) order, then in insertion order within a key.
    using PackageLinks = std::multimap<const Package*, Package*, PackageOrder>;

    // The same order for links made all at once: one sorted array, a quarter of a tree's size.
    class LinkArray {
    public:
        // Replaces the links; those of one key keep the order they come in.
        void assign(std::vector<std::pair<const Package*, Package*>> links);
        // Replaces the links by the requirement links of the requirers reversed: (owner of a
        // linked capability, requirer) once per requirer and owner, in the order of the requirers
        // and of each owner's first link in a requirer. Started before the requirers are linked,
        // told of each link as it is made (the place of its requirer in the list), finished after.
        void startRequirers(const std::vector<Package*>& requirers);
        void countRequirer(const Package* owner, std::size_t requirer) {
            if (countingLost) return;
            const std::uint64_t key = owner->serial - tableLow;
            if (owner->serial < tableLow || key >= counting.size()) {
                countingLost = true;
                return;
            }
            const auto stamp = static_cast<std::uint32_t>(requirer + 1);
            if (counting[key] == stamp) return;
            counting[key] = stamp;
            ++tableStarts[key + 1];
            // Kept for the finish, which then need not walk the requirements and their links again:
            // the key (its offset in its band) and the requirer's place in one word, in the band's
            // chunks.
            std::vector<std::vector<std::uint32_t>>& chunks = bands[key >> bandShift];
            if (chunks.empty() || chunks.back().size() == chunkSize) {
                chunks.emplace_back();
                chunks.back().reserve(chunkSize);
            }
            chunks.back().push_back(static_cast<std::uint32_t>(key & ((std::uint64_t{1} << bandShift) - 1))
                                        << requirerBits |
                                    static_cast<std::uint32_t>(requirer));
            ++linkCount;
        }
        void finishRequirers(const std::vector<Package*>& requirers);
        // The requirers' list must stay as it was at the finish while it is used as `places`;
        // before it changes, this keeps a copy of it for the links made from it.
        void keepPlaces(const std::vector<Package*>& places);
        void clear();
        // `places` is the list of requirers that the links were finished with.
        std::vector<Package*> targets(const Package* key, const std::vector<Package*>& places) const;
        std::size_t size() const { return entries.size() + (tableStarts.empty() ? 0 : linkCount); }

    private:
        // Keys whose serials span a narrow range are held as a table: the targets of the key with
        // serial tableLow + i are the targets from tableStarts[i] up to tableStarts[i + 1], each a
        // place in the requirers' list (half the size of a pointer each, and there are many), in
        // chunks of chunkSize; linkCount of them.
        std::uint64_t tableLow = 0;
        std::vector<std::uint32_t> tableStarts;
        std::vector<std::vector<std::uint32_t>> tableTargets;
        std::uint32_t targetAt(std::size_t k) const { return tableTargets[k / chunkSize][k % chunkSize]; }
        // A copy of that list, made only when the list itself changes: empty otherwise.
        std::vector<Package*> keptPlaces;
        // While requirers are counted: per key, the place of the last requirer counted plus one.
        std::vector<std::uint32_t> counting;
        // The links counted, by bands of keys: the finish moves one band after the other into the
        // table and gives back its chunks on the way, which the table's next chunks then take, so
        // that the links and the table are not held whole at once at the peak of a load. Within a
        // band the links keep the order they came in.
        static constexpr std::size_t chunkSize = 2048;
        static constexpr std::uint64_t bandCount = 64;
        std::vector<std::vector<std::vector<std::uint32_t>>> bands;
        // Bands of 2^bandShift keys.
        unsigned bandShift = 0;
        unsigned requirerBits = 0;
        std::uint32_t linkCount = 0;
        // Counting gave up (a key beyond the range): the links are gathered at the end instead.
        bool countingLost = false;
        // Otherwise pairs sorted by key.
        std::vector<std::pair<const Package*, Package*>> entries;
    };

    struct DependencyKeyHash {
        std::size_t operator()(const DependencyPtr& d) const { return d->hash(); }
    };
    struct DependencySameKey {
        bool operator()(const DependencyPtr& a, const DependencyPtr& b) const { return a->sameKey(b); }
    };
    // Keyed by interned name pointers.
    using NameIndex = ChainedIndex<const char*, Package*, std::hash<const char*>, std::equal_to<const char*>>;

    // Marks the copy a trial resolution works on.
    struct TrialCopy {};

    // Empty, every index marked for rebuilding.
    Repository();
    Repository(const Repository&) = default;
    // A copy whose removers made by addRemoverFor are its own: nothing outside the trial sees
    // them, so they go with the copy. Removers it shares with the original stay.
    Repository(const Repository& original, TrialCopy);
    Repository& operator=(const Repository&) = default;
    // Deletes neither packages nor sources, except the removers a trial copy made.
    ~Repository();

    // Reading the registered sources, in registration order.
    void getBriefInfo();
    void getFullInfo();
    // The installed version as the first registered installed-package reader tells it; empty
    // when no such reader is registered.
    std::string getPkgVersionFromSystemDirectly(const std::string& name);
    // Whether such a reader is registered.
    bool hasInstalledPackageReader() const;
    // The states that reader holds the packages in now; each absent when no such reader is
    // registered.
    std::map<std::string, SystemPackageState> getPkgStatesFromSystemDirectly(const std::vector<std::string>& names);
    // The order of two full versions as that reader orders them (the generic order without one):
    // negative when a sorts first.
    int compareInstalledVersions(const std::string& a, const std::string& b);

    // Lookups by name. Names marked "interned" are StringPool pointers.
    // The packages of the interned name, in the name index's order.
    std::vector<Package*> findByName(const char* name);
    // The same without a copy, for the lookups of every group and resolver: valid only until the
    // next change of the repository.
    std::span<Package* const> named(const char* name);
    // The first package of the interned name with an equal version and the same architecture.
    Package* findPackage(const char* name, const Version& version, const std::string& arch);
    // The highest version of the name; the first in index order among equal ones; null if absent.
    Package* findNewest(const std::string& name);
    // The highest version of the package's name above the package's own; null if none is newer.
    Package* findNewer(const Package* package);
    // As findNewest, over the packages that the predicate accepts.
    Package* findNewestMatching(const std::string& name, const Package::Predicate& predicate);
    // The installed package (type 's') of the interned name with the highest version; null if none.
    Package* findInstalled(const char* name);
    // The newest owner of a provides entry named exactly by the text (a bare name); null if none.
    Package* findProviderPackage(const std::string& capability);
    // The same among the installed packages (type 's'): a newer provider that is only available
    // is the ordinary upgrade case.
    Package* findInstalledProvider(const std::string& capability);

    // Lookups by dependency and package.
    // Provides entries with the dependency's key; the caller applies Dependency::matches.
    std::vector<DependencyPtr> findProviders(const DependencyPtr& dependency);
    // The packages that P conflicts with (declared or by files).
    std::vector<Package*> findConflicts(const Package* p);
    bool isConflicting(const Package* p, const Package* q);
    // The packages that conflict with Q.
    std::vector<Package*> findBackConflicts(const Package* q);
    // The packages that P obsoletes.
    std::vector<Package*> findObsoleted(const Package* p);
    // The packages that obsolete Q, and the first of them (null if none).
    std::vector<Package*> findObsoleters(const Package* q);
    Package* findObsoleter(const Package* q);
    // The owners of capabilities that satisfy P's requirements, once per satisfied requirement.
    std::vector<Package*> findRequired(const Package* p);
    // The packages one of whose requirements Q satisfies, each once.
    std::vector<Package*> findRequirers(const Package* q);

    // Changes.
    // Adds the package with its owning source; false when an ignore pattern matches its file
    // name or the same object is already here.
    bool addPackage(Package* package, const Source* source);
    // Adds packages that no repository holds yet (just made by a reader), in their order, as
    // addPackage would one by one: all at once, with the set of listed packages made afresh on its
    // next use rather than grown package by package.
    void addNewPackages(const std::vector<Package*>& fresh, const Source* source);
    // Reads package-cache records to the end of the stream and adds them with the type letter and
    // the owning source. On any failure the records read so far stay and every index is marked
    // for rebuilding.
    void addFromCache(std::FILE* stream, Package::type_t type, dups_mode_t mode, const Source* source);
    // A dummy package that requires the package name (or its newest version when versioned).
    Package* addRequirerFor(const std::string& component, const std::string& packageName, bool versioned);
    // The dummy package that obsoletes every package of the name; made once per name.
    Package* addRemoverFor(const std::string& packageName);
    // Rebuilds the requires cache, links every requirement to its satisfying capabilities, drops
    // self-satisfied requirements and records the unresolved ones.
    void resolveRequires();
    // Fetches the package files of the listed packages whose source is downloadable.
    void downloadPackages(const cpkgs_t& list);
    // Drops every package that is not installed.
    void keepSystemPackagesOnly();
    // Takes the packages of type 'z' out of the package list into `removed`, keeping the order of
    // the others. Marks no index for rebuilding.
    void purgeRemoved();

    // Debug: the package list into a file named after the suffix; nothing calls it.
    void dumpStat(const std::string& suffix);

    // Every package, in insertion order: the order of all scans.
    std::vector<Package*> packages;
    // Matched against the file name of each package offered to addPackage.
    std::vector<Regexp> ignorePatterns;
    // Per package not installed, the last requirement that nothing satisfies (current after
    // resolveRequires).
    std::map<const Package*, DependencyPtr, PackageOrder> unresolved;
    std::set<Source*, SourceOrder> sources;
    std::set<Package*, PackageOrder> removed;
    std::map<std::string, Package*> removers;

    // The packages that P requires are read from the links of P's requirements.
    LinkArray requiredBy;
    bool requiresDirty = true;
    PackageLinks conflicts;
    PackageLinks backConflicts;
    bool conflictsDirty = true;
    PackageLinks obsoleted;
    PackageLinks obsoletedBy;
    bool obsoletesDirty = true;
    NameIndex nameIndex;
    bool namesDirty = true;
    ProvidersIndex providesCache;
    bool providesDirty = true;

private:
    Package* newestProvider(const std::string& capability, bool installedOnly);
    // Whether the object is in the package list; kept by the changes here and rebuilt when the
    // list was changed from outside.
    bool isListed(const Package* package);
    void setAllDirty();
    void updateNames();
    void updateProvides();
    // Calls visit(const DependencyPtr&) on the providers of the dependency's key in the index
    // itself, rebuilt first if stale, until it returns false: no copy of the run.
    template <class Visit>
    void visitProviders(const Dependency& dependency, Visit visit) {
        if (providesDirty) updateProvides();
        providesCache.visit(dependency, visit);
    }
    void updateConflicts();
    void updateObsoletes();
    // Adds the obsoletes links of one package to the obsoletes cache.
    void addObsoletesOf(Package* p);
    // Adds the declared conflicts and the conflicts by files of one package.
    void addConflictsOf(Package* p);
    // Reads the records of addFromCache; the caller marks the indexes.
    void readCache(std::FILE* stream, Package::type_t type, dups_mode_t mode, const Source* source);
    // The highest version among the candidates above the floor (none: any); null if none.
    static Package* newestOf(std::span<Package* const> candidates, const Version* floor);

    std::unordered_set<const Package*> listed;

    // Packages by their serials, as bits over the range of the serials.
    class SerialSet {
    public:
        void assign(const std::vector<Package*>& members);
        void clear();
        bool contains(const Package* package) const;

    private:
        std::uint64_t low = 0;
        std::vector<bool> bits;
    };
    // The packages of the last requires pass: only they have required packages.
    SerialSet scanned;

    // The removers a trial copy made. A copy of a repository starts without any, so only the
    // repository that made a remover deletes it.
    class TrialRemovers {
    public:
        TrialRemovers() = default;
        TrialRemovers(const TrialRemovers&) {}
        TrialRemovers& operator=(const TrialRemovers&) { return *this; }
        ~TrialRemovers() = default;

        bool owning = false;
        std::vector<std::unique_ptr<Package>> made;
    };
    TrialRemovers trialRemovers;
};

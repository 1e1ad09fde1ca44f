#include "packages/Repository.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "common/Log.h"
#include "common/ProductsProgress.h"
#include "common/Progress.h"
#include "common/RunState.h"
#include "common/SystemCmd.h"
#include "common/Version.h"
#include "common/error.h"
#include "messages/Messages.h"
#include "packages/DependencyFile.h"
#include "packages/DependencyLogical.h"
#include "packages/InstalledPackageReader.h"
#include "packages/PackageCache.h"
#include "packages/StringPool.h"

namespace {

std::vector<Package*> targets(const Repository::PackageLinks& links, const Package* key) {
    std::vector<Package*> result;
    auto range = links.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) result.push_back(it->second);
    return result;
}

bool has_link(const Repository::PackageLinks& links, const Package* from, const Package* to) {
    auto range = links.equal_range(from);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == to) return true;
    }
    return false;
}

// Calls each(package) for every package in order. Such a pass reads lists and entries that lie
// apart in memory, and would wait for each in turn: the lists that lists(package) names are loaded
// some packages ahead, then their entries, and soon(package) runs one package ahead for what the
// entries lead to.
template <class Lists, class Soon, class Each>
void scan_ahead(const std::vector<Package*>& packages, Lists lists, Soon soon, Each each) {
    const std::size_t count = packages.size();
    for (std::size_t n = 0; n < count; ++n) {
        if (n + 12 < count) {
            for (const DependencyList* list : lists(*packages[n + 12])) __builtin_prefetch(list);
        }
        if (n + 8 < count) {
            for (const DependencyList* list : lists(*packages[n + 8])) __builtin_prefetch(list->begin());
        }
        if (n + 4 < count) {
            for (const DependencyList* list : lists(*packages[n + 4])) {
                for (const DependencyPtr& entry : *list) __builtin_prefetch(entry.get());
            }
        }
        if (n + 1 < count) soon(*packages[n + 1]);
        each(packages[n]);
    }
}

bool same_arch(const Package* a, const Package* b) { return std::strcmp(a->arch, b->arch) == 0; }

bool key_before(const std::pair<const Package*, Package*>& a, const std::pair<const Package*, Package*>& b) {
    return a.first->serial < b.first->serial;
}

// Whether keys with serials from low to high are worth a table: about as many as the links.
bool narrow_keys(std::uint64_t low, std::uint64_t high, std::size_t links) {
    return high - low <= 4 * links + 1024 && links < UINT32_MAX;
}

// Whether an ignore pattern matches the package's file name; logs the skip. The default name is
// filled either way: later readers of the package see it.
bool ignored(const std::vector<Regexp>& patterns, const Package& package) {
    package.fillFileName();
    if (patterns.empty()) return false;
    const std::string fileName = package.getFileName();
    if (!match_any_regexp(patterns, fileName)) return false;
    Log::Line(1) << "Repository::addPackage: " << fileName << " is match with ignore pattern, skip.";
    return true;
}

}  // namespace

void Repository::LinkArray::assign(std::vector<std::pair<const Package*, Package*>> links) {
    tableStarts.clear();
    tableTargets.clear();
    keptPlaces.clear();
    counting = std::vector<std::uint32_t>();
    if (links.empty() || std::is_sorted(links.begin(), links.end(), key_before)) {
        links.shrink_to_fit();
        entries = std::move(links);
        return;
    }
    // Serials are handed out one after the other, so the keys span a narrow range as a rule:
    // a counting sort over that range, which keeps the links of a key in their order.
    std::uint64_t low = links.front().first->serial;
    std::uint64_t high = low;
    for (const auto& link : links) {
        low = std::min<std::uint64_t>(low, link.first->serial);
        high = std::max<std::uint64_t>(high, link.first->serial);
    }
    if (high - low > 4 * links.size() + 1024) {
        std::stable_sort(links.begin(), links.end(), key_before);
        links.shrink_to_fit();
        entries = std::move(links);
        return;
    }
    std::vector<std::size_t> starts(high - low + 2, 0);
    for (const auto& link : links) ++starts[link.first->serial - low + 1];
    for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    std::vector<std::pair<const Package*, Package*>> sorted(links.size());
    for (const auto& link : links) sorted[starts[link.first->serial - low]++] = link;
    entries = std::move(sorted);
}

void Repository::LinkArray::clear() {
    entries.clear();
    tableStarts.clear();
    tableTargets.clear();
    keptPlaces.clear();
    counting = std::vector<std::uint32_t>();
    bands = std::vector<std::vector<std::vector<std::uint32_t>>>();
    linkCount = 0;
}

void Repository::LinkArray::startRequirers(const std::vector<Package*>& requirers) {
    clear();
    countingLost = requirers.empty() || requirers.size() >= UINT32_MAX / 2;
    if (countingLost) return;
    std::uint64_t low = UINT64_MAX;
    std::uint64_t high = 0;
    for (const Package* p : requirers) {
        low = std::min<std::uint64_t>(low, p->serial);
        high = std::max<std::uint64_t>(high, p->serial);
    }
    // The owners of the linked capabilities are among the requirers as a rule: keys over their range.
    countingLost = !narrow_keys(low, high, requirers.size());
    if (countingLost) return;
    // A kept link holds the requirer's place in the low bits and the key's offset in its band
    // above them: the bands are narrow enough for the offset to fit.
    const std::uint64_t span = high - low + 1;
    requirerBits = static_cast<unsigned>(std::bit_width(requirers.size()));
    bandShift = std::min(static_cast<unsigned>(std::bit_width((span - 1) / bandCount)), 32 - requirerBits);
    tableLow = low;
    tableStarts.assign(span + 1, 0);
    counting.assign(span, 0);
    bands.resize(((span - 1) >> bandShift) + 1);
}

void Repository::LinkArray::finishRequirers(const std::vector<Package*>& requirers) {
    // Calls link(owner, place of the requirer) for every requirement link of the requirers in
    // order, each owner once per requirer.
    auto eachLink = [&](auto link) {
        std::vector<const Package*> linked;
        for (std::size_t r = 0; r < requirers.size(); ++r) {
            linked.clear();
            for (const DependencyPtr& requirement : requirers[r]->requireList) {
                for (std::size_t k = 0; k < requirement->resolvers.size(); ++k) {
                    const DependencyPtr capability = requirement->getResolver(k);
                    if (!capability) continue;
                    const Package* q = capability->owner;
                    if (std::find(linked.begin(), linked.end(), q) != linked.end()) continue;
                    linked.push_back(q);
                    link(q, r);
                }
            }
        }
    };
    if (countingLost) {
        clear();
        std::vector<std::pair<const Package*, Package*>> links;
        eachLink([&](const Package* q, std::size_t r) { links.emplace_back(q, requirers[r]); });
        assign(std::move(links));
        return;
    }
    // A counting sort by key, which keeps the links of a key in their order.
    for (std::size_t i = 1; i < tableStarts.size(); ++i) tableStarts[i] += tableStarts[i - 1];
    if (tableStarts.back() == 0) {
        clear();
        return;
    }
    if (linkCount != tableStarts.back()) throw INTERNAL_ERROR;
    std::vector<std::uint32_t>& next = counting;
    next.assign(tableStarts.begin(), tableStarts.end() - 1);
    tableTargets.resize((linkCount + chunkSize - 1) / chunkSize);
    const std::uint32_t requirerMask = (std::uint32_t{1} << requirerBits) - 1;
    for (std::size_t band = 0; band < bands.size(); ++band) {
        // The table's chunks that this band's keys fill, taken as the band's own go.
        const std::uint64_t firstKey = std::uint64_t{band} << bandShift;
        const std::uint64_t endKey = std::min<std::uint64_t>(firstKey + (std::uint64_t{1} << bandShift), next.size());
        if (firstKey >= endKey) continue;
        const std::size_t from = tableStarts[firstKey] / chunkSize;
        const std::size_t to = (std::size_t{tableStarts[endKey]} + chunkSize - 1) / chunkSize;
        for (std::size_t c = from; c < to; ++c) {
            if (tableTargets[c].empty()) tableTargets[c].resize(chunkSize);
        }
        for (std::vector<std::uint32_t>& chunk : bands[band]) {
            for (const std::uint32_t word : chunk) {
                const std::uint64_t key = firstKey + (word >> requirerBits);
                if (key >= endKey || next[key] >= tableStarts[key + 1]) throw INTERNAL_ERROR;
                const std::uint32_t place = next[key]++;
                tableTargets[place / chunkSize][place % chunkSize] = word & requirerMask;
            }
            chunk = std::vector<std::uint32_t>();
        }
    }
    counting = std::vector<std::uint32_t>();
    bands = std::vector<std::vector<std::vector<std::uint32_t>>>();
}

void Repository::LinkArray::keepPlaces(const std::vector<Package*>& places) {
    if (!tableStarts.empty() && keptPlaces.empty()) keptPlaces = places;
}

void Repository::SerialSet::assign(const std::vector<Package*>& members) {
    clear();
    if (members.empty()) return;
    low = UINT64_MAX;
    std::uint64_t high = 0;
    for (const Package* p : members) {
        low = std::min<std::uint64_t>(low, p->serial);
        high = std::max<std::uint64_t>(high, p->serial);
    }
    bits.assign(high - low + 1, false);
    for (const Package* p : members) bits[p->serial - low] = true;
}

void Repository::SerialSet::clear() {
    low = 0;
    bits = std::vector<bool>();
}

bool Repository::SerialSet::contains(const Package* package) const {
    return package->serial >= low && package->serial - low < bits.size() && bits[package->serial - low];
}

std::vector<Package*> Repository::LinkArray::targets(const Package* key, const std::vector<Package*>& places) const {
    if (!tableStarts.empty()) {
        const std::vector<Package*>& requirers = keptPlaces.empty() ? places : keptPlaces;
        if (key->serial < tableLow || key->serial - tableLow + 1 >= tableStarts.size()) return {};
        const std::size_t i = key->serial - tableLow;
        std::vector<Package*> result;
        result.reserve(tableStarts[i + 1] - tableStarts[i]);
        for (std::uint32_t k = tableStarts[i]; k < tableStarts[i + 1]; ++k) result.push_back(requirers[targetAt(k)]);
        return result;
    }
    const std::pair<const Package*, Package*> probe(key, nullptr);
    auto first = std::lower_bound(entries.begin(), entries.end(), probe, key_before);
    std::vector<Package*> result;
    for (auto it = first; it != entries.end() && it->first == key; ++it) result.push_back(it->second);
    return result;
}

Repository::Repository() : nameIndex(100), providesCache(262144) {}

Repository::Repository(const Repository& original, TrialCopy) : Repository(original) { trialRemovers.owning = true; }

Repository::~Repository() = default;

bool Repository::isListed(const Package* package) {
    if (listed.size() != packages.size()) listed = std::unordered_set<const Package*>(packages.begin(), packages.end());
    // A hit is rare (the same object offered twice) and is confirmed against the list itself.
    return listed.count(package) != 0 && std::find(packages.begin(), packages.end(), package) != packages.end();
}

void Repository::setAllDirty() {
    requiresDirty = true;
    conflictsDirty = true;
    obsoletesDirty = true;
    namesDirty = true;
    providesDirty = true;
}

// ---- reading the sources

void Repository::getBriefInfo() {
    Log::Line(1) << "repository: Get brief packages info for all sources";
    for (Source* source : sources) source->getBrief();
}

void Repository::getFullInfo() {
    Log::Line(1) << "repository: Get full packages info for all sources";
    for (Source* source : sources) source->getFull();
}

std::string Repository::getPkgVersionFromSystemDirectly(const std::string& name) {
    for (Source* source : sources) {
        if (auto* reader = dynamic_cast<InstalledPackageReader*>(source)) {
            return reader->getPkgVersionFromSystemDirectly(name);
        }
    }
    return std::string();
}

bool Repository::hasInstalledPackageReader() const {
    for (Source* source : sources)
        if (dynamic_cast<InstalledPackageReader*>(source) != nullptr) return true;
    return false;
}

std::map<std::string, SystemPackageState> Repository::getPkgStatesFromSystemDirectly(
    const std::vector<std::string>& names) {
    for (Source* source : sources)
        if (auto* reader = dynamic_cast<InstalledPackageReader*>(source))
            return reader->getPkgStatesFromSystemDirectly(names);
    std::map<std::string, SystemPackageState> states;
    for (const std::string& name : names) states[name];
    return states;
}

int Repository::compareInstalledVersions(const std::string& a, const std::string& b) {
    for (Source* source : sources)
        if (auto* reader = dynamic_cast<InstalledPackageReader*>(source)) return reader->compareVersions(a, b);
    return Version(a).compare(Version(b));
}

// ---- name index and lookups by name

void Repository::updateNames() {
    Log::Line(2) << " (update package names cache) ";
    nameIndex.clear();
    // Names are about as many as packages; room for them all spares the rehashes on the way.
    nameIndex.reserve(packages.size());
    // The packages lie apart in memory, and so do the names' places in the table: each package is
    // loaded some packages ahead of its insertion, and then its name's place.
    const std::size_t count = packages.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 16 < count) __builtin_prefetch(&packages[i + 16]->name);
        if (i + 8 < count) nameIndex.prefetch(packages[i + 8]->name);
        nameIndex.insert(packages[i]->name, packages[i]);
    }
    namesDirty = false;
}

std::vector<Package*> Repository::findByName(const char* name) {
    if (namesDirty) updateNames();
    return nameIndex.find(name);
}

std::span<Package* const> Repository::named(const char* name) {
    if (namesDirty) updateNames();
    return nameIndex.entries(name);
}

Package* Repository::findPackage(const char* name, const Version& version, const std::string& arch) {
    for (Package* package : named(name)) {
        if (*package->getVersion() == version && arch == package->arch) return package;
    }
    return nullptr;
}

Package* Repository::newestOf(std::span<Package* const> candidates, const Version* floor) {
    Package* best = nullptr;
    for (Package* candidate : candidates) {
        if (floor && !(*candidate->getVersion() > *floor)) continue;
        if (!best || *candidate->getVersion() > *best->getVersion()) best = candidate;
    }
    return best;
}

Package* Repository::findNewest(const std::string& name) { return newestOf(named(StringPool::intern(name)), nullptr); }

Package* Repository::findNewer(const Package* package) { return newestOf(named(package->name), package->getVersion()); }

Package* Repository::findNewestMatching(const std::string& name, const Package::Predicate& predicate) {
    std::vector<Package*> accepted;
    for (Package* package : findByName(StringPool::intern(name))) {
        if (predicate(package)) accepted.push_back(package);
    }
    return newestOf(accepted, nullptr);
}

Package* Repository::findInstalled(const char* name) {
    // The last of the installed packages sorted by version: the highest, and among equal highest
    // versions the last in index order. Found in one pass, which needs no consistent order from
    // versions that cannot be compared.
    Package* best = nullptr;
    for (Package* package : named(name)) {
        if (package->type != 's') continue;
        if (!best || !(*package->getVersion() < *best->getVersion())) best = package;
    }
    return best;
}

Package* Repository::findProviderPackage(const std::string& capability) { return newestProvider(capability, false); }

Package* Repository::findInstalledProvider(const std::string& capability) { return newestProvider(capability, true); }

Package* Repository::newestProvider(const std::string& capability, bool installedOnly) {
    const DependencyPtr wanted = make_dependency<DependencyLogical>(capability, nullptr);
    Package* best = nullptr;
    for (const DependencyPtr& entry : findProviders(wanted)) {
        if (entry->getName() != capability) continue;
        Package* owner = entry->owner;
        if (!owner || (installedOnly && owner->getType() != 's')) continue;
        if (!best || *owner->getVersion() > *best->getVersion()) best = owner;
    }
    return best;
}

// ---- provides cache

void Repository::updateProvides() {
    Log::Line(2) << "Regenerate packages provides cache.";
    std::size_t provides = 0;
    for (const Package* package : packages) provides += package->provideList.size();
    providesCache.build(provides, [&](auto add) {
        for (const Package* package : packages) {
            check_interruption();
            for (const DependencyPtr& provide : package->provideList) add(provide);
        }
    });
    providesDirty = false;
}

std::vector<DependencyPtr> Repository::findProviders(const DependencyPtr& dependency) {
    if (providesDirty) updateProvides();
    return providesCache.find(*dependency);
}

// ---- conflicts cache

void Repository::addConflictsOf(Package* p) {
    // The entries are visited in the index itself: a copy of each run would take and drop a
    // reference to every entry in it.
    for (const DependencyPtr& conflict : p->conflictList) {
        visitProviders(*conflict, [&](const DependencyPtr& capability) {
            if (!conflict->matches(capability)) return true;
            Package* q = capability->owner;
            if (has_link(conflicts, p, q)) return true;
            conflicts.emplace(p, q);
            backConflicts.emplace(q, p);
            return true;
        });
    }

    for (const DependencyPtr& provide : p->provideList) {
        const Dependency* declared = provide.get();
        // Most provides are logical: the exact class is checked before the cast.
        if (!declared || typeid(*declared) == typeid(DependencyLogical)) continue;
        const auto* file = dynamic_cast<const DependencyFile*>(declared);
        if (!file || file->isDirectory()) continue;
        visitProviders(*file, [&](const DependencyPtr& entry) {
            // P's own entry: P never conflicts with itself by files.
            if (entry.get() == file && file->owner == p) return true;
            const auto* other = dynamic_cast<const DependencyFile*>(entry.get());
            if (!other) throw internal_error("Repository", 539);
            Package* w = other->owner;
            if (w->name == p->name && (same_arch(w, p) || *w->getVersion() == *p->getVersion())) return true;
            if (has_link(conflicts, p, w)) return true;
            if (file->md5Text() == other->md5Text() && file->digestText == other->digestText) return true;
            Log::Line(3) << "Warning: packages conflict by files detected: package " << *p
                         << "\n  conflict with package " << *w << "\n  both have file " << *file
                         << " with different md5 sum.";
            conflicts.emplace(p, w);
            backConflicts.emplace(w, p);
            return true;
        });
    }
}

void Repository::updateConflicts() {
    Log::Line(2) << "(regen conflicts cache) ";
    // Current only once the pass has run to the end: a cancel or an error on the way leaves
    // the cache marked for rebuilding.
    conflictsDirty = true;
    conflicts.clear();
    backConflicts.clear();
    scan_ahead(
        packages,
        [](const Package& p) {
            return std::array{&p.provideList, &p.conflictList};
        },
        [&](const Package& p) {
            if (providesDirty) return;
            for (const DependencyPtr& conflict : p.conflictList) providesCache.prefetch(*conflict);
        },
        [&](Package* p) { addConflictsOf(p); });
    conflictsDirty = false;
}

std::vector<Package*> Repository::findConflicts(const Package* p) {
    if (conflictsDirty) updateConflicts();
    return targets(conflicts, p);
}

bool Repository::isConflicting(const Package* p, const Package* q) {
    if (conflictsDirty) updateConflicts();
    return has_link(conflicts, p, q);
}

std::vector<Package*> Repository::findBackConflicts(const Package* q) {
    if (conflictsDirty) updateConflicts();
    return targets(backConflicts, q);
}

// ---- obsoletes cache

void Repository::addObsoletesOf(Package* p) {
    for (const DependencyPtr& obsolete : p->obsoleteList) {
        visitProviders(*obsolete, [&](const DependencyPtr& capability) {
            if (!obsolete->matches(capability)) return true;
            Package* q = capability->owner;
            // Never another version of the same package.
            if (q->name == p->name) return true;
            if (has_link(obsoleted, p, q)) return true;
            obsoleted.emplace(p, q);
            obsoletedBy.emplace(q, p);
            return true;
        });
    }
}

void Repository::updateObsoletes() {
    Log::Line(2) << "(regen obsoletes cache) ";
    // Current only once the pass has run to the end: a cancel or an error on the way leaves
    // the cache marked for rebuilding.
    obsoletesDirty = true;
    obsoleted.clear();
    obsoletedBy.clear();
    scan_ahead(
        packages, [](const Package& p) { return std::array{&p.obsoleteList}; },
        [&](const Package& p) {
            if (providesDirty) return;
            for (const DependencyPtr& obsolete : p.obsoleteList) providesCache.prefetch(*obsolete);
        },
        [&](Package* p) { addObsoletesOf(p); });
    obsoletesDirty = false;
}

std::vector<Package*> Repository::findObsoleted(const Package* p) {
    if (obsoletesDirty) updateObsoletes();
    return targets(obsoleted, p);
}

std::vector<Package*> Repository::findObsoleters(const Package* q) {
    if (obsoletesDirty) updateObsoletes();
    return targets(obsoletedBy, q);
}

Package* Repository::findObsoleter(const Package* q) {
    if (obsoletesDirty) updateObsoletes();
    auto first = obsoletedBy.lower_bound(q);
    return first == obsoletedBy.end() || first->first != q ? nullptr : first->second;
}

// ---- requires cache

void Repository::resolveRequires() {
    Log::Line(3) << "Resolve requires dependencies in repository.";
    // Current only once the pass has run to the end: a cancel or an error on the way leaves
    // the cache marked for rebuilding.
    requiresDirty = true;
    requiredBy.clear();
    scanned.clear();
    // Recorded afresh: a requirement that a newly added package satisfies is no longer unresolved.
    unresolved.clear();
    if (providesDirty) updateProvides();
    requiredBy.startRequirers(packages);
    // Into the providers index, which stays as it is during the pass.
    std::vector<const DependencyPtr*> candidates;
    // A log line per 64 KiB of them: a line each cost a write of the log file per requirement,
    // and one line for the whole pass held its text three times over at the peak of a load.
    constexpr std::size_t missingLineBytes = std::size_t{64} * 1024;
    std::string missing;
    std::size_t missingCount = 0;
    const auto logMissing = [&] {
        if (missingCount > 0) Log::Line(1) << "Warning: " << missingCount << " unresolved requires: " << missing;
        missing.clear();
        missingCount = 0;
    };
    for (std::size_t n = 0; n < packages.size(); ++n) {
        Package* g = packages[n];
        check_interruption();
        // The next package's keys start loading while this one is resolved.
        if (n + 1 < packages.size()) {
            for (const DependencyPtr& next : packages[n + 1]->requireList) providesCache.prefetch(*next);
        }
        // The entries of this package's lookups and then their owners start loading all at once,
        // rather than one after the other as each lookup reaches them.
        for (const DependencyPtr& requirement : g->requireList)
            providesCache.peek(*requirement, [](const Dependency* capability) { __builtin_prefetch(capability); });
        for (const DependencyPtr& requirement : g->requireList)
            providesCache.peek(*requirement, [](const Dependency* capability) { capability->owner.prefetch(); });
        for (const DependencyPtr& requirement : g->requireList) {
            providesCache.peek(*requirement, [](const Dependency* capability) {
                __builtin_prefetch(&capability->owner->name);
                __builtin_prefetch(&capability->owner->serial);
            });
        }
        for (std::size_t j = 0;;) {
            if (j >= g->requireList.size()) break;
            const DependencyPtr& requirement = g->requireList[j];
            requirement->clearResolvers();
            candidates.clear();
            bool selfSatisfied = false;
            providesCache.visit(*requirement, [&](const DependencyPtr& capability) {
                if (!requirement->matches(capability)) return true;
                Package* q = capability->owner;
                if (q == g) {
                    selfSatisfied = true;
                    return false;
                }
                // Another version of the same package never satisfies a requirement.
                if (q->name != g->name) candidates.push_back(&capability);
                return true;
            });
            if (selfSatisfied) {
                g->removeRequire(j);
                continue;
            }
            if (candidates.empty()) {
                const std::string text = to_string(*requirement);
                if (text.rfind("rpmlib(", 0) != 0) {
                    if (Log::writes(1)) {
                        missing.append(missingCount == 0 ? "'" : ", '")
                            .append(text)
                            .append("' from ")
                            .append(g->label());
                        ++missingCount;
                        if (missing.size() >= missingLineBytes) logMissing();
                    }
                    if (g->type != 's') unresolved[g] = requirement;
                }
                ++j;
                continue;
            }
            requirement->resolvers.reserve(candidates.size());
            for (const DependencyPtr* capability : candidates) {
                requirement->addResolver(*capability);
                requiredBy.countRequirer((*capability)->owner, n);
            }
            ++j;
        }
    }
    logMissing();
    requiredBy.finishRequirers(packages);
    scanned.assign(packages);
    requiresDirty = false;
}

std::vector<Package*> Repository::findRequired(const Package* p) {
    if (requiresDirty) resolveRequires();
    // Read from the requirement links, which hold the same in the same order: a second copy of
    // them would only add to the model's peak.
    std::vector<Package*> result;
    if (!scanned.contains(p)) return result;
    for (const DependencyPtr& requirement : p->requireList) {
        for (std::size_t k = 0; k < requirement->resolvers.size(); ++k) {
            if (const DependencyPtr capability = requirement->getResolver(k)) result.push_back(capability->owner);
        }
    }
    return result;
}

std::vector<Package*> Repository::findRequirers(const Package* q) {
    if (requiresDirty) resolveRequires();
    return requiredBy.targets(q, packages);
}

// ---- changes

bool Repository::addPackage(Package* package, const Source* source) {
    if (ignored(ignorePatterns, *package)) return false;
    if (isListed(package)) return false;
    packages.push_back(package);
    listed.insert(package);
    package->source = source;
    setAllDirty();
    return true;
}

void Repository::addNewPackages(const std::vector<Package*>& fresh, const Source* source) {
    if (packages.capacity() - packages.size() < fresh.size()) packages.reserve(packages.size() + fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        // The packages lie apart in memory: each is loaded some packages ahead.
        if (i + 16 < fresh.size()) __builtin_prefetch(&fresh[i + 16]->source, 1);
        Package* package = fresh[i];
        if (ignored(ignorePatterns, *package)) continue;
        packages.push_back(package);
        package->source = source;
    }
    listed.clear();
    setAllDirty();
}

void Repository::addFromCache(std::FILE* stream, Package::type_t type, dups_mode_t mode, const Source* source) {
    try {
        readCache(stream, type, mode, source);
    } catch (...) {
        // The records read so far stay; no index may pass for current without them.
        setAllDirty();
        throw;
    }
    setAllDirty();
}

void Repository::readCache(std::FILE* stream, Package::type_t type, dups_mode_t mode, const Source* source) {
    if (mode != DUPS_APPEND) updateNames();
    // Positions in the package list of the packages that a record may replace; built on the first
    // replacement.
    std::unordered_map<const Package*, std::size_t> positions;
    int lineCounter = 0;
    // Appended records are not put into the listed set one by one: the set no longer matches the
    // list and is made afresh from it on its next use.
    if (mode == DUPS_APPEND) listed.clear();
    package_cache::read_records(stream, lineCounter, [&](Package* record) {
        record->setType(type);
        record->source = source;
        if (mode == DUPS_APPEND) {
            packages.push_back(record);
            return;
        }

        bool placed = false;
        nameIndex.visit(record->name, [&](Package*& existing) {
            if (!(*existing->getVersion() == *record->getVersion()) || !same_arch(existing, record)) return true;
            if (mode == DUPS_KEEP) {
                delete record;
                placed = true;
                return false;
            }
            if (mode == DUPS_REPLACE_OWN && existing->source != source) return true;
            if (positions.empty()) {
                for (std::size_t i = 0; i < packages.size(); ++i) positions.emplace(packages[i], i);
            }
            auto at = positions.find(existing);
            if (at == positions.end()) throw INTERNAL_ERROR;
            const std::size_t index = at->second;
            positions.erase(at);
            positions[record] = index;
            packages[index] = record;
            listed.erase(existing);
            listed.insert(record);
            existing = record;
            placed = true;
            return false;
        });
        if (!placed) {
            packages.push_back(record);
            listed.insert(record);
        }
    });
}

Package* Repository::addRequirerFor(const std::string& component, const std::string& packageName, bool versioned) {
    auto* requirer = new Package("dummy_requirer_" + packageName, "1.2.3");
    requirer->setType('d');
    requirer->setFileName("dummy_package_of_comp_" + component + "_for_require_" + packageName);
    Package* newest = versioned ? findNewest(packageName) : nullptr;
    if (newest) {
        const std::string text = packageName + " = " + newest->getVersion()->asString();
        requirer->addRequire(text.c_str());
        Log::Line(3) << "addRequirerFor: add versioned require: " << text;
    } else {
        requirer->addRequire(packageName.c_str());
        Log::Line(3) << "addRequirerFor: add package for require " << packageName;
    }
    packages.push_back(requirer);
    listed.insert(requirer);
    providesDirty = true;
    return requirer;
}

Package* Repository::addRemoverFor(const std::string& packageName) {
    auto known = removers.find(packageName);
    if (known != removers.end()) return known->second;

    auto* remover = new Package("dummy_obsoleter_" + packageName, "0.0");
    remover->setType('d');
    remover->setFileName("dummy_remover_for_" + packageName);
    remover->addObsolete(packageName.c_str());
    packages.push_back(remover);
    listed.insert(remover);
    // Keeps a current obsoletes cache current; a dirty one gets the remover at its rebuild.
    if (!obsoletesDirty) addObsoletesOf(remover);
    Log::Line(3) << "addRemoverFor: add package for obsolete " << packageName;
    removers[packageName] = remover;
    if (trialRemovers.owning) trialRemovers.made.emplace_back(remover);
    return remover;
}

void Repository::downloadPackages(const cpkgs_t& list) {
    static Messages msgs;
    unsigned count = 0;
    for (const Package* package : list) {
        if (package->source && package->source->isDownloadable()) ++count;
    }
    Progress().stage(Progress::STAGE_DOWNLOAD, count);
    for (const Package* package : list) {
        check_interruption();
        if (!package->source) continue;
        ProductsProgress* products = ProductsProgress::instance();
        if (!package->source->isDownloadable()) continue;
        Progress().step("download", msgs.getMessage("download_file") + package->name);
        // Sources are registered as modifiable objects; packages keep a read-only view of them.
        const_cast<Source*>(package->source)->downloadPackage(package);
        if (products) products->set_progress(ProductsProgress::STAGE_DOWNLOADED, package->name);
    }
}

void Repository::keepSystemPackagesOnly() {
    auto notInstalled = [](const Package* p) { return p->type != 's'; };
    // A remover dropped here must be made afresh when asked for again, or it would act from
    // outside the package list.
    for (auto it = removers.begin(); it != removers.end();) {
        it = notInstalled(it->second) ? removers.erase(it) : std::next(it);
    }
    packages.erase(std::remove_if(packages.begin(), packages.end(), notInstalled), packages.end());
    listed.clear();
    setAllDirty();
}

void Repository::purgeRemoved() {
    // The requirer links name places in the list, and they are not made afresh for this.
    const auto removedType = [](const Package* p) { return p->type == 'z'; };
    if (std::any_of(packages.begin(), packages.end(), removedType)) requiredBy.keepPlaces(packages);
    auto firstKept = std::stable_partition(packages.begin(), packages.end(), removedType);
    removed.insert(packages.begin(), firstKept);
    packages.erase(packages.begin(), firstKept);
    listed.clear();
}

// ---- debug output

void Repository::dumpStat(const std::string& suffix) {
    Log::Line(3) << "debug: Repository::dumpStat " << suffix;
    // A fresh file of our own: a fixed name in /tmp could be planted as a link to another file.
    std::string safeSuffix = suffix;
    std::replace(safeSuffix.begin(), safeSuffix.end(), '/', '_');
    std::string path = "/tmp/libqz3_package_names_" + safeSuffix + "_XXXXXX.txt";
    const int fd = ::mkstemps(path.data(), 4);
    if (fd < 0) {
        Log::Line(1) << "Repository::dumpStat: cannot create a file for the package list: " << errno_text(errno);
        return;
    }
    std::ostringstream out;
    for (const Package* package : packages) {
        out << static_cast<const void*>(package) << ' ' << *package << " ~" << static_cast<char>(package->type) << '\n';
    }
    const std::string text = out.str();
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (written < text.size()) {
        Log::Line(1) << "Repository::dumpStat: cannot write " << path << ": " << errno_text(errno);
        return;
    }
    Log::Line(3) << "debug: Repository::dumpStat wrote " << path;
}

/*
 * Exercises the chained hash index and the repository lookups built on it, comparing exact result
 * orders rather than mere membership. Most repository tests write packages as cache text, feed it
 * through load() into the fixture's repository, and query by name, provide, conflict, obsolete or
 * requirement. Loading or adding packages leaves dirty flags set, and the next lookup rebuilds
 * what it needs, so several tests watch those flags or the rebuild messages in the captured log.
 * Packages outlive the repository that lists them: whatever a test creates has to reach the
 * fixture's owned set, except removers made by a trial copy, which that copy frees.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PackagesTestSupport.h"
#include "RepositoryTestSupport.h"
#include "common/RunState.h"
#include "packages/ChainedIndex.h"
#include "packages/DependencyLogical.h"
#include "packages/InstalledPackageReader.h"

using repotest::file_entry;
using repotest::kDigestA;
using repotest::kDigestB;
using repotest::kDirectory;
using repotest::kRegular;
using repotest::kSymlink;
using repotest::record;
using Strings = std::vector<std::string>;

namespace {

using SmallIndex = ChainedIndex<int, std::string, std::hash<int>, std::equal_to<int>>;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own and access to
// the fixture's protected members such as repo, log and load().
class RepositoryIndexes : public repotest::RepositoryFixture {};

}  // namespace

// The first entry of a key stays at the head and each later one is linked directly behind it, so
// a1, a2, a3, a4 read back as a1, a4, a3, a2. Lookups that break ties by position depend on this
// order, which is why it is pinned down entry by entry.
TEST(ChainedIndexOrder, KeyRunsFirstThenNewestBackAndGrowthReversesIt) {
    SmallIndex index(5);
    ASSERT_EQ(index.bucketCount(), 5u);
    for (const char* v : {"a1", "a2", "a3", "a4"}) index.insert(1, v);
    EXPECT_EQ(index.find(1), (Strings{"a1", "a4", "a3", "a2"}));
    // Fifth entry in five buckets: a full table is still not grown, so key 1 keeps its order.
    index.insert(2, "b1");
    EXPECT_EQ(index.bucketCount(), 5u);
    EXPECT_EQ(index.find(1), (Strings{"a1", "a4", "a3", "a2"}));

    // The sixth entry grows the table past 5 buckets and reverses every key's run.
    index.insert(2, "b2");
    // Growth turns a1, a4, a3, a2 into a2, a3, a4, a1. b2 is linked afterwards, so key 2 reads b1,
    // b2; had it gone in before the growth, the run would have been reversed to b2, b1.
    EXPECT_EQ(index.bucketCount(), 53u);
    EXPECT_EQ(index.find(1), (Strings{"a2", "a3", "a4", "a1"}));
    // The table grows before the entry goes in.
    EXPECT_EQ(index.find(2), (Strings{"b1", "b2"}));
    // After the growth a new entry still follows the key's first one.
    index.insert(1, "a5");
    EXPECT_EQ(index.find(1), (Strings{"a2", "a5", "a3", "a4", "a1"}));
    EXPECT_TRUE(index.find(3).empty());

    // Clearing drops the entries but keeps the 53 buckets, so a refill of similar size needs no
    // new growth.
    index.clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.bucketCount(), 53u);
    EXPECT_TRUE(index.find(1).empty());
}

TEST(ChainedIndexOrder, ManyKeysKeepTheirRunsAcrossGrowthsAndEditsInPlace) {
    // Keys 0..99 once, then once more, then key 7 a third time: 201 entries, growing the bucket
    // count 5 -> 53 -> 97 -> 193 -> 389, the last before entry 194 (the second entry of key 93).
    for (const bool reserved : {false, true}) {
        // Both passes must end in the same orders. The growths before the last one happen while
        // each key has a single entry, and reversing a run of one changes nothing, so reserving
        // room up front makes no visible difference.
        SCOPED_TRACE(reserved ? "room reserved" : "room grown on the way");
        SmallIndex index(5);
        if (reserved) index.reserve(100);
        for (int round = 0; round < 2; ++round) {
            for (int key = 0; key < 100; ++key) index.insert(key, std::to_string(key) + "." + std::to_string(round));
        }
        index.insert(7, "7.2");
        EXPECT_EQ(index.size(), 201u);
        EXPECT_EQ(index.bucketCount(), 389u);
        // Only the last growth came between the two entries of a key, and only for keys below 93.
        EXPECT_EQ(index.find(0), (Strings{"0.1", "0.0"}));
        EXPECT_EQ(index.find(92), (Strings{"92.1", "92.0"}));
        // Key 93 had just its first entry at the last growth; the second was linked behind it
        // afterwards, so the run reads in insertion order.
        EXPECT_EQ(index.find(93), (Strings{"93.0", "93.1"}));
        EXPECT_EQ(index.find(99), (Strings{"99.0", "99.1"}));
        // The growth turned 7.0, 7.1 into 7.1, 7.0, and the third entry then went in behind the
        // new head.
        EXPECT_EQ(index.find(7), (Strings{"7.1", "7.2", "7.0"}));
        EXPECT_TRUE(index.find(100).empty());

        // An entry changed through a visit stays changed, in its place; the visit stops when asked.
        Strings seen;
        // The callback gets a reference into the index and returns true to go on. Returning false
        // at 7.2 ends the visit, so 7.0 is not seen although it belongs to the same key.
        index.visit(7, [&](std::string& value) {
            seen.push_back(value);
            if (value != "7.2") return true;
            value = "7.x";
            return false;
        });
        EXPECT_EQ(seen, (Strings{"7.1", "7.2"}));
        EXPECT_EQ(index.find(7), (Strings{"7.1", "7.x", "7.0"}));
        index.visit(50, [](std::string& value) {
            value += "!";
            return true;
        });
        EXPECT_EQ(index.find(50), (Strings{"50.1!", "50.0!"}));
    }
}

// A new repository has built no index yet; with each flag set, the first lookup of a kind has to
// build what it reads. The bucket counts matter beyond speed, since they decide when a table grows
// and so when the runs of equal keys are reversed.
TEST_F(RepositoryIndexes, StartsWithTheClassicTableSizesAndEveryIndexDirty) {
    EXPECT_EQ(repo.nameIndex.bucketCount(), 193u);
    EXPECT_EQ(repo.providesCache.bucketCount(), 393241u);
    EXPECT_TRUE(repo.namesDirty && repo.providesDirty && repo.conflictsDirty && repo.obsoletesDirty &&
                repo.requiresDirty);
}

TEST_F(RepositoryIndexes, NewestAndNewerPackagesByName) {
    // With two entries the index order is the reading order, so i386 comes first, and an equal
    // version does not displace it.
    load(record("two", "1.0", "", "i386") + record("two", "1.0"));
    // Of two equal versions the one read first wins.
    EXPECT_STREQ(repo.findNewest("two")->arch, "i386");

    // The foo records are read as 1.0, 2.0 for i386, 2.0 for x86_64, 1.5. The index yields 1.0,
    // 1.5, 2.0 for x86_64, 2.0 for i386, so here the later read of the two equal versions is met
    // first and wins, unlike in the case of "two" above.
    load(record("foo", "1.0", "P:foo = 1.0\n") + record("foo", "2.0", "", "i386") + record("foo", "2.0") +
         record("foo", "1.5") + record("bar", "3.0"));
    // Equal highest versions: the first in the index's order (the first read, then the newest back).
    EXPECT_EQ(byName("foo"), (Strings{"foo-1.0", "foo-1.5", "foo-2.0", "foo-2.0"}));
    Package* newest = repo.findNewest("foo");
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(label(newest), "foo-2.0");
    EXPECT_STREQ(newest->arch, "x86_64");
    EXPECT_EQ(repo.findNewest("absent"), nullptr);

    EXPECT_EQ(label(repo.findNewer(only("foo", "1.0"))), "foo-2.0");
    // The i386 build of 2.0 is still in the list, but an equal version does not count as newer.
    EXPECT_EQ(repo.findNewer(newest), nullptr);

    const Version two("2.0");
    // Name, version and architecture must all match: neither another architecture nor a missing
    // version falls back to the nearest package.
    Package* exact = repo.findPackage(intern("foo"), two, "x86_64");
    ASSERT_NE(exact, nullptr);
    EXPECT_STREQ(exact->arch, "x86_64");
    EXPECT_EQ(repo.findPackage(intern("foo"), two, "noarch"), nullptr);
    EXPECT_EQ(repo.findPackage(intern("foo"), Version("3.0"), "x86_64"), nullptr);

    // Rejects both 2.0 builds, which leaves 1.5 as the highest of the rest. The base Predicate
    // used below accepts every foo, so it gives the same version as findNewest.
    struct NotTwo : Package::Predicate {
        bool operator()(const Package* p) const override { return p->getVersion()->asString() != "2.0"; }
    };
    EXPECT_EQ(label(repo.findNewestMatching("foo", NotTwo())), "foo-1.5");
    EXPECT_EQ(label(repo.findNewestMatching("foo", Package::Predicate())), "foo-2.0");
}

// Packages of type 's' count as installed. The uninstalled foo 3.0 must not win although it is
// higher, and 2.0 is read between 1.0 and 1.5, so taking the first or the last one read would
// fail. bar exists just as type 'b' and therefore yields null.
TEST_F(RepositoryIndexes, InstalledPackageIsTheHighestOfTypeInstalled) {
    load(record("foo", "3.0"), 'u');
    load(record("foo", "1.0") + record("foo", "2.0") + record("foo", "1.5"), 's');
    load(record("bar", "1.0"), 'b');
    EXPECT_EQ(label(repo.findInstalled(intern("foo"))), "foo-2.0");
    EXPECT_EQ(repo.findInstalled(intern("bar")), nullptr);
    EXPECT_EQ(repo.findInstalled(intern("absent")), nullptr);
}

// Package d has the highest version but provides a longer name, so a prefix match would wrongly
// return it.
TEST_F(RepositoryIndexes, ProviderPackageIsFoundByBareCapabilityName) {
    load(record("a", "1.0", "P:mail-agent\n") + record("b", "3.0", "P:mail-agent = 1\n") +
         record("c", "3.0", "P:mail-agent\n") + record("d", "9.0", "P:mail-agent-extra\n"));
    // The newest owner; of equal versions the first in the cache's order (a, c, b).
    EXPECT_EQ(label(repo.findProviderPackage("mail-agent")), "c-3.0");
    // The text is looked up as a plain name and not parsed as a relation, so nothing is found even
    // though b provides version 1.
    EXPECT_EQ(repo.findProviderPackage("mail-agent >= 1"), nullptr);
    EXPECT_EQ(repo.findProviderPackage("nothing"), nullptr);
    // An empty name raises an error, while an unknown one returns null.
    pkgtest::expect_class(pkgtest::raised([&] { repo.findProviderPackage(""); }), 3, 1, 1, 3);
}

TEST_F(RepositoryIndexes, ProvidersShareTheDependencysKey) {
    load(record("a", "1.0", "P:lib = 1.0\n" + file_entry("/usr/lib/x.so", kRegular, kDigestA)) +
         record("b", "2.0", "P:lib = 2.0\n" + file_entry("/usr/lib/x", kRegular, kDigestA)));
    // Asks for providers through a dependency made by package a and shows each hit as
    // owner:capability. The result order is part of the check.
    auto names = [&](const std::string& text) {
        Strings result;
        for (const DependencyPtr& d : repo.findProviders(only("a", "1.0")->makeDependency(text)))
            result.push_back(label(d->owner) + ":" + to_string(*d));
        return result;
    };
    // Same name whatever the relation; the caller matches versions.
    EXPECT_EQ(names("lib >= 3"), (Strings{"a-1.0:lib = 1.0", "b-2.0:lib = 2.0"}));
    // A file path is matched whole: package b's /usr/lib/x is not returned, and neither the
    // directory nor the bare file name finds anything.
    EXPECT_EQ(names("/usr/lib/x.so"), (Strings{"a-1.0:/usr/lib/x.so"}));
    EXPECT_TRUE(names("/usr/lib/").empty());
    EXPECT_TRUE(names("x.so").empty());
}

TEST_F(RepositoryIndexes, DeclaredConflictsAndObsoletesGoOneWay) {
    load(record("p", "1.0", "C:bar < 2\nO:old\nO:p < 1\n") + record("bar", "1.0", "P:bar = 1.0\n") +
         record("bar", "2.0", "P:bar = 2.0\n") + record("old", "0.5", "P:old = 0.5\n") +
         record("p", "0.9", "P:p = 0.9\n") + record("q", "1.0", "C:q-cap\nP:q-cap\nO:p\n"));
    Package* p = only("p", "1.0");
    Package* bar1 = only("bar", "1.0");
    Package* q = only("q", "1.0");

    EXPECT_EQ(labels(repo.findConflicts(p)), (Strings{"bar-1.0"}));
    EXPECT_EQ(labels(repo.findBackConflicts(bar1)), (Strings{"p-1.0"}));
    EXPECT_TRUE(repo.findConflicts(bar1).empty());
    // Declared conflicts depend on the argument order: the first package must be the one that
    // declares. A caller that wants both directions has to ask twice or add findBackConflicts.
    EXPECT_TRUE(repo.isConflicting(p, bar1));
    EXPECT_FALSE(repo.isConflicting(bar1, p));
    // A conflict with one of its own provides makes a package conflict with itself.
    EXPECT_EQ(labels(repo.findConflicts(q)), (Strings{"q-1.0"}));

    // Another version of the same name is never obsoleted.
    EXPECT_EQ(labels(repo.findObsoleted(p)), (Strings{"old-0.5"}));
    EXPECT_EQ(labels(repo.findObsoleters(only("old", "0.5"))), (Strings{"p-1.0"}));
    EXPECT_EQ(label(repo.findObsoleter(only("old", "0.5"))), "p-1.0");
    // p 1.0 also declares an obsolete that fits this version, but the same-name rule holds in the
    // reverse lookup too, so q is the sole answer.
    EXPECT_EQ(labels(repo.findObsoleters(only("p", "0.9"))), (Strings{"q-1.0"}));
    EXPECT_EQ(repo.findObsoleter(q), nullptr);
}

// Both lookup directions must ignore the entry: foo 2.0 obsoletes foo below 2 and foo 1.0 fits,
// yet neither side reports the other.
TEST_F(RepositoryIndexes, PackageObsoletingOlderVersionsOfItselfObsoletesNothing) {
    load(record("foo", "1.0", "P:foo = 1.0\n") + record("foo", "2.0", "P:foo = 2.0\nO:foo < 2\n"));
    EXPECT_TRUE(repo.findObsoleted(only("foo", "2.0")).empty());
    EXPECT_TRUE(repo.findObsoleters(only("foo", "1.0")).empty());
}

// Unlike declared conflicts, file conflicts work both ways, so each case is checked with the
// packages in either order.
TEST_F(RepositoryIndexes, FileConflictsCompareContentBetweenDifferentPackages) {
    struct Case {
        const char* what;
        std::string first;
        std::string second;
        bool conflict;
    };
    const std::string regularA = file_entry("/usr/bin/tool", kRegular, kDigestA);
    const std::string regularB = file_entry("/usr/bin/tool", kRegular, kDigestB);
    // Between packages of one name, different content counts as a conflict when both the version
    // and the architecture differ; if either is equal there is none. Directories are shared freely
    // even when mode and digest text differ, and links are compared by their target, which is
    // carried in the digest field.
    const Case cases[] = {
        {"different digests", record("one", "1.0", regularA), record("two", "1.0", regularB), true},
        {"equal digests", record("one", "1.0", regularA), record("two", "1.0", regularA), false},
        {"same name and arch", record("one", "1.0", regularA), record("one", "2.0", regularB), false},
        {"same name and version, two archs", record("one", "1.0", regularA, "i386"), record("one", "1.0", regularB),
         false},
        {"same name, other arch and version", record("one", "1.0", regularA, "i386"), record("one", "2.0", regularB),
         true},
        {"shared directory", record("one", "1.0", file_entry("/usr/share/doc", kDirectory, "")),
         record("two", "1.0", file_entry("/usr/share/doc", 040700, "other")), false},
        {"links to different targets", record("one", "1.0", file_entry("/usr/bin/cc", kSymlink, "gcc")),
         record("two", "1.0", file_entry("/usr/bin/cc", kSymlink, "clang")), true},
        {"links to one target", record("one", "1.0", file_entry("/usr/bin/cc", kSymlink, "gcc")),
         record("two", "1.0", file_entry("/usr/bin/cc", kSymlink, "gcc")), false},
        {"other paths", record("one", "1.0", regularA),
         record("two", "1.0", file_entry("/usr/sbin/tool", kRegular, kDigestB)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A repository per case keeps the packages of earlier rows, which reuse the same paths,
        // out of the comparison.
        Repository fresh;
        pkgtest::TextStream in(c.first + c.second);
        fresh.addFromCache(in.get(), 'u', Repository::DUPS_APPEND, nullptr);
        ASSERT_EQ(fresh.packages.size(), 2u);
        // The fixture tracks just its own repository, so packages read into this local one must be
        // handed over by hand or they would leak.
        for (Package* p : fresh.packages) owned.insert(p);
        Package* a = fresh.packages[0];
        Package* b = fresh.packages[1];
        EXPECT_EQ(fresh.isConflicting(a, b), c.conflict);
        EXPECT_EQ(fresh.isConflicting(b, a), c.conflict);
        EXPECT_EQ(fresh.findBackConflicts(a).size(), c.conflict ? 1u : 0u);
        // A package shares all its paths with itself, which must not count.
        EXPECT_FALSE(fresh.isConflicting(a, a));
    }
}

// The returned list names the other package but not the shared path; that appears in the log
// alone. The search is for a fragment, so other log lines around the message do no harm.
TEST_F(RepositoryIndexes, FileConflictIsLoggedWithBothPackagesAndTheFile) {
    load(record("one", "1.0", file_entry("/etc/x.conf", kRegular, kDigestA)) +
         record("two", "1.0", file_entry("/etc/x.conf", kRegular, kDigestB)));
    EXPECT_EQ(repo.findConflicts(only("one", "1.0")).size(), 1u);
    EXPECT_NE(log.text().find("Warning: packages conflict by files detected: package one-1.0.x86_64\n"
                              "  conflict with package two-1.0.x86_64\n  both have file /etc/x.conf with "
                              "different md5 sum."),
              std::string::npos)
        << log.text();
}

TEST_F(RepositoryIndexes, LongPackageListsGiveEveryPackageItsNamesConflictsAndObsoletes) {
    // More packages than a rebuild reads ahead: each package conflicts with the next one's
    // capability and obsoletes the one after that.
    constexpr int count = 40;
    std::string text;
    auto name = [](int i) { return "pkg" + std::to_string(i); };
    // Builds a ring by taking indexes modulo count: pkg39 conflicts with cap0 of pkg0 and
    // obsoletes pkg1. Each package thus has exactly one partner per lookup, and one skipped or
    // repeated during a rebuild shows up at its own index.
    for (int i = 0; i < count; ++i) {
        text += record(name(i), "1.0",
                       "P:" + name(i) + " = 1.0\nP:cap" + std::to_string(i) + "\nC:cap" +
                           std::to_string((i + 1) % count) + "\nO:" + name((i + 2) % count) + "\n");
    }
    load(text);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(name(i));
        EXPECT_EQ(byName(name(i)), (Strings{name(i) + "-1.0"}));
        Package* p = only(name(i), "1.0");
        EXPECT_EQ(labels(repo.findConflicts(p)), (Strings{name((i + 1) % count) + "-1.0"}));
        // The reverse neighbours add count before taking the remainder, because the remainder of a
        // negative number is negative in C++. For i = 0 this gives pkg39 here and pkg38 for the
        // obsoleters.
        EXPECT_EQ(labels(repo.findBackConflicts(p)), (Strings{name((i + count - 1) % count) + "-1.0"}));
        EXPECT_EQ(labels(repo.findObsoleted(p)), (Strings{name((i + 2) % count) + "-1.0"}));
        EXPECT_EQ(labels(repo.findObsoleters(p)), (Strings{name((i + count - 2) % count) + "-1.0"}));
    }
}

TEST_F(RepositoryIndexes, LookupsRebuildOnlyAfterAChange) {
    load(record("foo", "1.0", "P:foo = 1.0\n"));
    EXPECT_EQ(byName("foo"), (Strings{"foo-1.0"}));
    EXPECT_EQ(repo.findProviderPackage("foo"), only("foo", "1.0"));
    // The lookups above have already built both caches; clearing the log drops their messages, so
    // the counts below cover just the repeated lookups.
    log.clear();
    repo.findByName(intern("foo"));
    repo.findProviderPackage("foo");
    EXPECT_EQ(log.count("(update package names cache)"), 0);
    EXPECT_EQ(log.count("Regenerate packages provides cache."), 0);

    Package* added = make("foo", "2.0");
    added->addProvide("foo = 2.0");
    // Adding a package makes both caches stale. Each is rebuilt once by the next lookup that uses
    // it, not once per call, hence the counts of one.
    ASSERT_TRUE(repo.addPackage(added, nullptr));
    EXPECT_EQ(byName("foo"), (Strings{"foo-1.0", "foo-2.0"}));
    EXPECT_EQ(repo.findProviderPackage("foo"), added);
    EXPECT_EQ(log.count("(update package names cache)"), 1);
    EXPECT_EQ(log.count("Regenerate packages provides cache."), 1);
}

namespace {

// A capability whose hashing asks, once, for the run to stop, as a signal arriving in the middle
// of an index rebuild would.
class CancellingDependency : public DependencyLogical {
public:
    CancellingDependency(const std::string& text, Package* owner) : DependencyLogical(text, owner) {}
    // Does not stop anything itself: it files the request and returns the ordinary hash, so the
    // rebuild loop has to notice the request. Disarming comes first, so a second pass over the
    // same dependency runs through.
    std::uint32_t hash() const override {
        if (armed) {
            armed = false;
            request_interruption(SIGINT);
        }
        return DependencyLogical::hash();
    }
    // Mutable because hash() is const. It starts false so that hashing during the setup files no
    // request; the test arms it just before the lookup.
    mutable bool armed = false;
};

}  // namespace

// The cancel hits at mid, after first has been handled and before lib and last. If the half-built
// index were taken as complete, the retry could miss lib; if it were kept and filled again,
// entries could appear twice. The retry must therefore give exactly one lib-1.0.
TEST_F(RepositoryIndexes, CancelDuringARebuildLeavesThatIndexDirtyAndTheNextLookupComplete) {
    struct Case {
        const char* index;
        // Whether the cancel comes from the provide of "mid" (met while the provides cache is
        // rebuilt) or from its requirement (met while requirements are resolved).
        bool fromProvide;
        std::function<Strings(Repository&, Package*)> lookup;
        std::function<bool(Repository&)> dirty;
    };
    // Reduces providers to their owners' labels, so that all four lookups return the same type and
    // share one expected result.
    auto owners = [](const std::vector<DependencyPtr>& list) {
        Strings result;
        for (const DependencyPtr& d : list) result.push_back(label(d->owner));
        return result;
    };
    const Case cases[] = {
        {"provides", true, [&](Repository& r, Package* last) { return owners(r.findProviders(last->getRequire(0))); },
         [](Repository& r) { return r.providesDirty; }},
        {"conflicts", true, [](Repository& r, Package* last) { return labels(r.findConflicts(last)); },
         [](Repository& r) { return r.conflictsDirty; }},
        {"obsoletes", true, [](Repository& r, Package* last) { return labels(r.findObsoleted(last)); },
         [](Repository& r) { return r.obsoletesDirty; }},
        {"requires", false, [](Repository& r, Package* last) { return labels(r.findRequired(last)); },
         [](Repository& r) { return r.requiresDirty; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Repository r;
        pkgtest::TextStream in(record("first", "1.0", "R:lib\nC:lib\nO:lib\n") + record("mid", "1.0") +
                               record("lib", "1.0", "P:lib = 1.0\n") + record("last", "1.0", "R:lib\nC:lib\nO:lib\n"));
        r.addFromCache(in.get(), 'u', Repository::DUPS_APPEND, nullptr);
        for (Package* p : r.packages) owned.insert(p);
        // Positions follow the reading order: first, mid, lib, last.
        Package* mid = r.packages[1];
        Package* last = r.packages[3];
        auto provide = make_dependency<CancellingDependency>("mid-cap", mid);
        auto requirement = make_dependency<CancellingDependency>("lib", mid);
        // Goes straight into the lists, without marking anything dirty; that is enough here
        // because no lookup has run on this repository yet.
        mid->provideList.push_back(provide);
        mid->requireList.push_back(requirement);
        // Builds the provides cache beforehand, so that the cancel strikes while requirements are
        // resolved. The requirement is not armed yet, so hashing it now files no request.
        if (!c.fromProvide) r.findProviders(requirement);
        (c.fromProvide ? provide : requirement)->armed = true;

        // The cancelled lookup must raise an error instead of returning a partial list.
        const error e = pkgtest::raised([&] { c.lookup(r, last); });
        EXPECT_EQ(e.e_class, 2);
        EXPECT_TRUE(c.dirty(r));
        // Withdraws the request before the retry, which runs on the same repository and must
        // rebuild the index by itself.
        reset_interruption();
        EXPECT_EQ(c.lookup(r, last), (Strings{"lib-1.0"}));
        EXPECT_FALSE(c.dirty(r));
    }
}

TEST_F(RepositoryIndexes, CopiesShareThePackagesButNotTheLists) {
    load(record("foo", "1.0", "P:foo = 1.0\n"));
    EXPECT_EQ(byName("foo").size(), 1u);
    // The copy takes over the built name index with its clean flag, so it can answer without a
    // rebuild.
    Repository copy(repo);
    EXPECT_EQ(copy.packages, repo.packages);
    EXPECT_FALSE(copy.namesDirty);
    Package* remover = copy.addRemoverFor("foo");
    // A plain copy does not free its removers, and the fixture collects those of its own
    // repository alone, so this one is handed over here.
    owned.insert(remover);
    EXPECT_EQ(labels(copy.findObsoleted(remover)), (Strings{"foo-1.0"}));
    EXPECT_EQ(copy.packages.size(), 2u);
    EXPECT_EQ(repo.packages.size(), 1u);
    EXPECT_TRUE(repo.removers.empty());
    // The remover for foo sits in the copy's package list but is not found under the name foo, so
    // both repositories give the same answer.
    EXPECT_EQ(repo.findByName(intern("foo")), copy.findByName(intern("foo")));
}

TEST_F(RepositoryIndexes, ATrialCopyFreesTheRemoversItMadeAndSharesTheOthers) {
    // Under the sanitizer a remover freed too early is a use after free, one never freed a leak.
    load(record("foo", "1.0", "P:foo = 1.0\n") + record("bar", "1.0", "P:bar = 1.0\n") +
         record("baz", "1.0", "P:baz = 1.0\n"));
    Package* shared = repo.addRemoverFor("foo");
    // Belongs to the outer repository, so the fixture deletes it; the trials below may use it but
    // must leave it alive.
    owned.insert(shared);
    {
        Repository trial(repo, Repository::TrialCopy());
        // A name that already has a remover gets that same object back, even when the remover came
        // from the repository that was copied.
        EXPECT_EQ(trial.addRemoverFor("foo"), shared);
        // Not put into owned: the trial deletes it at the end of the block, and a second delete by
        // the fixture would be a double free.
        Package* own = trial.addRemoverFor("bar");
        EXPECT_EQ(labels(trial.findObsoleted(own)), (Strings{"bar-1.0"}));
        {
            // A trial nested in the trial shares the outer trial's remover and frees only its own.
            Repository nested(trial, Repository::TrialCopy());
            EXPECT_EQ(nested.addRemoverFor("bar"), own);
            EXPECT_EQ(labels(nested.findObsoleted(nested.addRemoverFor("baz"))), (Strings{"baz-1.0"}));
        }
        // The nested trial is gone by now; its end must have left this remover usable and its own
        // baz remover out of the outer map.
        EXPECT_EQ(labels(trial.findObsoleted(own)), (Strings{"bar-1.0"}));
        EXPECT_EQ(trial.removers.count("baz"), 0u);
    }
    EXPECT_EQ(repo.removers.size(), 1u);
    EXPECT_EQ(labels(repo.findObsoleted(shared)), (Strings{"foo-1.0"}));
}

namespace {

// A source that also answers questions about installed packages, with one fixed version for
// whatever name is asked. It logs the names, so a test can tell which of several readers was
// consulted.
class ReaderSource : public Source, public InstalledPackageReader {
public:
    ReaderSource(Repository* repository, std::string answer) : Source(repository), version(std::move(answer)) {}
    std::string getPkgVersionFromSystemDirectly(const std::string& name) override {
        asked.push_back(name);
        return version;
    }
    // With an empty version the names are left out of the map altogether. HALF_WAY differs from
    // the ABSENT expected without a reader, so an answer that really came from here can be
    // recognised.
    std::map<std::string, SystemPackageState> getPkgStatesFromSystemDirectly(
        const std::vector<std::string>& names) override {
        std::map<std::string, SystemPackageState> states;
        for (const std::string& name : names) {
            asked.push_back(name);
            if (!version.empty()) states[name] = {SystemPackageState::HALF_WAY, version};
        }
        return states;
    }
    // Backwards, so that the reader's order is seen to win over the generic one.
    int compareVersions(const std::string& a, const std::string& b) const override { return b.compare(a); }
    Strings asked;

protected:
    // Reading loads nothing; the class exists for its reader side.
    void doGetBrief() override {}
    void doGetFull() override {}

private:
    std::string version;
};

}  // namespace

TEST_F(RepositoryIndexes, SourcesAreReadInRegistrationOrder) {
    // The variable called second is registered first, so its package b must come out ahead of a.
    repotest::TextSource* second = addSource(record("b", "1.0"), 'u');
    repotest::TextSource* first = addSource(record("a", "1.0"), 's');
    // Registration order, not address order, decides.
    ASSERT_EQ(*repo.sources.begin(), second);
    repo.getBriefInfo();
    EXPECT_EQ(labels(repo.packages), (Strings{"b-1.0", "a-1.0"}));
    EXPECT_EQ(first->calls, (Strings{"brief"}));
    // The full read adds its own call and does not repeat the brief one, which would append the
    // packages again.
    repo.getFullInfo();
    EXPECT_EQ(first->calls, (Strings{"brief", "full"}));
    EXPECT_EQ(second->calls, (Strings{"brief", "full"}));
    EXPECT_EQ(log.count("repository: Get brief packages info for all sources"), 1);
    EXPECT_EQ(log.count("repository: Get full packages info for all sources"), 1);
    EXPECT_EQ(repo.packages[0]->source, second);
    EXPECT_EQ(repo.packages[1]->type, 's');
}

TEST_F(RepositoryIndexes, InstalledVersionComesFromTheFirstInstalledPackageReader) {
    EXPECT_EQ(repo.getPkgVersionFromSystemDirectly("foo"), "");
    // A TextSource is registered but is no InstalledPackageReader, so it is passed over and the
    // answer stays empty.
    addSource("", 'u');
    EXPECT_EQ(repo.getPkgVersionFromSystemDirectly("foo"), "");
    // Constructing a source with the repository registers it, so rpm comes before deb. Both are
    // locals and are destroyed before the fixture's repository.
    ReaderSource rpm(&repo, "1.2-3");
    ReaderSource deb(&repo, "9.9");
    EXPECT_EQ(repo.getPkgVersionFromSystemDirectly("foo"), "1.2-3");
    EXPECT_EQ(rpm.asked, (Strings{"foo"}));
    EXPECT_TRUE(deb.asked.empty());
}

TEST_F(RepositoryIndexes, PackageStateAndVersionOrderComeFromTheFirstInstalledPackageReader) {
    EXPECT_EQ(repo.getPkgStatesFromSystemDirectly({"foo"})["foo"].status, SystemPackageState::ABSENT);
    // Without a reader, the generic order.
    EXPECT_LT(repo.compareInstalledVersions("1.0-1", "2.0-1"), 0);
    ReaderSource first(&repo, "1.2-3");
    // Would report no state at all because its version is empty; it must not even be asked, since
    // the first reader decides.
    ReaderSource second(&repo, "");
    const SystemPackageState state = repo.getPkgStatesFromSystemDirectly({"foo"})["foo"];
    EXPECT_EQ(state.status, SystemPackageState::HALF_WAY);
    EXPECT_EQ(state.version, "1.2-3");
    // The reader compares backwards, so the same pair that gave a negative result above now gives
    // a positive one.
    EXPECT_GT(repo.compareInstalledVersions("1.0-1", "2.0-1"), 0);
    EXPECT_EQ(first.asked, (Strings{"foo"}));
    EXPECT_TRUE(second.asked.empty());
}

TEST_F(RepositoryIndexes, DumpWritesThePackageListToAFreshFileOfItsOwn) {
    load(record("foo", "1.0"), 's');
    load(record("bar", "2.0-1"), 'b');
    // The tag contains slashes on purpose: they become underscores in the file name, so the dump
    // lands directly in /tmp.
    repo.dumpStat("t/../x");
    const std::string marker = "debug: Repository::dumpStat wrote ";
    const std::string text = log.text();
    const auto at = text.find(marker);
    ASSERT_NE(at, std::string::npos) << text;
    // Cuts the path out of the log, from the end of the marker to the end of that line, because
    // the part after the tag is not known in advance.
    const std::string path = text.substr(at + marker.size(), text.find('\n', at) - at - marker.size());
    // rfind with position 0 can match just at the start, so this tests for a prefix.
    EXPECT_EQ(path.rfind("/tmp/libqz3_package_names_t_.._x_", 0), 0u) << path;
    EXPECT_EQ(std::filesystem::path(path).parent_path(), "/tmp");
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    // Removed before the content is compared, so a mismatch leaves no file behind.
    std::filesystem::remove(path);
    std::ostringstream expected;
    // Each line holds the package's address, its name-version.arch and its type letter after a
    // tilde, in list order. The addresses are printed through a stream here too, so their format
    // agrees.
    expected << static_cast<const void*>(repo.packages[0]) << " foo-1.0.x86_64 ~s\n"
             << static_cast<const void*>(repo.packages[1]) << " bar-2.0-1.x86_64 ~b\n";
    EXPECT_EQ(content.str(), expected.str());
    // The log keeps the tag as it was passed, slashes included.
    EXPECT_NE(text.find("debug: Repository::dumpStat t/../x"), std::string::npos);
}

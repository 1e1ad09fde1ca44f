/*
 * Checks what the resolver does for installed packages that its choices would break: those that
 * need a replaced version, those that need something from an obsoleted package, and those in
 * conflict with a new one. Most tests load a base text plus the repairs on offer, resolve app, and
 * compare the final list or the error text. A repair adds a package after the ones that caused the
 * trouble; removal is the last resort and needs the removePackagesTree option. The remaining tests
 * call single steps of the resolver directly on a prepared black list, list or index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PkgManagerScenario.h"

using resolvertest::labels;
using resolvertest::record;
using resolvertest::Scenario;
using resolvertest::Strings;

namespace {

// What a resolution gives: the list, or the text of the error that ended it.
struct Outcome {
    Strings list;
    // Empty when the resolution ended without an error. The list is filled in both cases and,
    // after an error, shows how far it got.
    std::string failure;
};

// Needs a loaded scenario that holds app-1.0-1.x86_64, the one package asked for. An exception of
// a type other than error is not turned into an Outcome and goes on to the test.
Outcome resolve_app(Scenario& s) {
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    try {
        s.resolve(list);
    } catch (const error& e) {
        return {labels(list), e.getText()};
    }
    return {labels(list), ""};
}

// One row of a repair table. A failure text that is not empty makes it a row that must fail, and
// list is then not looked at.
struct RepairCase {
    const char* behaviour;
    std::string extra;
    bool removePackagesTree;
    Strings list;
    std::string failure;
};

void run_repairs(const std::string& base, const std::vector<RepairCase>& cases) {
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.behaviour);
        Scenario s;
        s.options.removePackagesTree = c.removePackagesTree;
        // extra lands in the u group unless it opens its own #@ group, as the rows for the
        // obsoleted package do.
        s.load(base + "#@ u\n" + c.extra);
        const Outcome got = resolve_app(s);
        if (c.failure.empty()) {
            EXPECT_EQ(got.failure, "");
            EXPECT_EQ(got.list, c.list);
        } else {
            EXPECT_EQ(got.failure, c.failure);
        }
    }
}

std::string must_remove(const std::string& package) {
    return "Unable to proceed with the installation until the package " + package + " is removed from the system.\n";
}

}  // namespace

TEST(ResolverIndirect, AnInstalledPackageThatNeedsTheOldVersionIsRepairedInAFixedOrder) {
    // tool needs libfoo.so.1, which only the installed libfoo 1.0 gives; app wants libfoo 2.0.
    const std::string base = "#@ s\n" + record("libfoo", "1.0-1", "P:libfoo = 1.0-1\nP:libfoo.so.1\n") +
                             record("tool", "1.0-1", "R:libfoo.so.1\nP:tool = 1.0-1\n") + "#@ b\n" +
                             record("app", "1.0-1", "R:libfoo >= 2\nP:app = 1.0-1\n") + "#@ u\n" +
                             record("libfoo", "2.0-1", "P:libfoo = 2.0-1\nP:libfoo.so.2\n");
    // Still gives libfoo.so.1, so the installed tool can stay as it is.
    const std::string otherArch = record("libfoo", "2.0-1", "P:libfoo = 2.0-1\nP:libfoo.so.1\n", "i686");
    // Needs libfoo.so.2, which the chosen libfoo 2.0 gives, so this upgrade of tool holds
    // together.
    const std::string newerTool = record("tool", "2.0-1", "R:libfoo.so.2\nP:tool = 2.0-1\n");
    // Needs the very libfoo 1.0-1 that app pushes out, so taking it would leave the problem as it
    // was.
    const std::string newerToolNeedingOldLib = record("tool", "2.0-1", "R:libfoo = 1.0-1\nP:tool = 2.0-1\n");
    const std::string provider = record("compat-libfoo", "1.0-1", "P:libfoo.so.1\n");
    const std::string obsoleter = record("newtool", "1.0-1", "O:tool\nP:newtool = 1.0-1\n");
    const Strings head = {"app-1.0-1.x86_64~b", "libfoo-2.0-1.x86_64~u"};
    // The two head packages come first in each successful row, and the repair follows them.
    auto with = [&](const std::string& last) {
        Strings list = head;
        list.push_back(last);
        return list;
    };
    // Each row lacks the repair that won the row before, so the next in order gets its turn: other
    // architecture, newer tool, another provider of libfoo.so.1, obsoleter, removal. In the third
    // row a newer tool is there but unfit, and the provider wins. The last two rows offer nothing
    // and differ in the permission to remove, which decides between a remover on the list and an
    // error.
    run_repairs(base, {
                          {"the new version for the other architecture", otherArch + newerTool + provider + obsoleter,
                           false, with("libfoo-2.0-1.i686~u"), ""},
                          {"a newer version of the package", newerTool + provider + obsoleter, false,
                           with("tool-2.0-1.x86_64~u"), ""},
                          {"not a newer version that needs the old one", newerToolNeedingOldLib + provider + obsoleter,
                           false, with("compat-libfoo-1.0-1.x86_64~u"), ""},
                          {"an obsoleter", obsoleter, false, with("newtool-1.0-1.x86_64~u"), ""},
                          {"the removal", "", true, with("dummy_obsoleter_tool-0.0~d"), ""},
                          {"no removal without permission", "", false, {}, must_remove("tool-1.0-1.x86_64")},
                      });
}

TEST(ResolverIndirect, InstalledRequirersOfAnObsoletedPackageAreRepaired) {
    // newmail obsoletes the installed oldmail, whose mailcap the installed client needs.
    const std::string base = "#@ s\n" + record("oldmail", "1.0-1", "P:oldmail = 1.0-1\nP:mailcap\n") +
                             record("client", "1.0-1", "R:mailcap\nP:client = 1.0-1\n");
    const std::string app = "#@ b\n" + record("app", "1.0-1", "R:newmail\nP:app = 1.0-1\n");
    const std::string newmail = record("newmail", "2.0-1", "P:newmail = 2.0-1\nO:oldmail\n");
    const Strings head = {"app-1.0-1.x86_64~b", "newmail-2.0-1.x86_64~u"};
    auto with = [&](const std::string& last) {
        Strings list = head;
        list.push_back(last);
        return list;
    };
    // The rows bring their own app and newmail, because the first needs a newmail that gives
    // mailcap itself and the second an app that also asks for newclient. In both, client needs no
    // repair: its mailcap is still there, or client itself is being replaced. In the third row
    // client 2.0 no longer needs mailcap.
    run_repairs(
        base,
        {
            {"nothing when a listed package still gives the capability",
             app + "#@ u\n" + record("newmail", "2.0-1", "P:newmail = 2.0-1\nP:mailcap\nO:oldmail\n"), false, head, ""},
            {"nothing when an obsoleter of the requirer is listed",
             "#@ b\n" + record("app", "1.0-1", "R:newclient\nR:newmail\nP:app = 1.0-1\n") + "#@ u\n" + newmail +
                 record("newclient", "1.0-1", "P:newclient = 1.0-1\nO:client\n"),
             false,
             {"app-1.0-1.x86_64~b", "newclient-1.0-1.x86_64~u", "newmail-2.0-1.x86_64~u"},
             ""},
            {"a newer version of the requirer",
             app + "#@ u\n" + newmail + record("client", "2.0-1", "P:client = 2.0-1\n"), false,
             with("client-2.0-1.x86_64~u"), ""},
            {"the removal of the requirer", app + "#@ u\n" + newmail, true, with("dummy_obsoleter_client-0.0~d"), ""},
            {"no removal without permission", app + "#@ u\n" + newmail, false, {}, must_remove("client-1.0-1.x86_64")},
        });
}

TEST(ResolverIndirect, InstalledPackagesInConflictAreUpgradedReplacedOrRemoved) {
    const std::string app = "#@ b\n" + record("app", "1.0-1", "R:newpkg\nP:app = 1.0-1\n");
    struct Direction {
        const char* name;
        std::string base;
        // Version 2.0 ends the conflict for a different reason in each direction: 2.0-1 lies
        // outside oldlib < 2, while in the other direction the new oldlib has no conflict line for
        // newpkg.
        std::string newerOldlib;
        std::string failureLine;
    };
    // newpkg conflicts with the installed oldlib 1.0, or oldlib 1.0 conflicts with newpkg.
    const std::vector<Direction> directions = {
        {"declared by the new package",
         app + "#@ s\n" + record("oldlib", "1.0-1", "P:oldlib = 1.0-1\n") + "#@ u\n" +
             record("newpkg", "1.0-1", "P:newpkg = 1.0-1\nC:oldlib < 2\n"),
         record("oldlib", "2.0-1", "P:oldlib = 2.0-1\n"),
         // This one line of the searches ends with a blank.
         "Problem occured during searching conflicts for package newpkg-1.0-1.x86_64 \n"},
        {"declared by the installed package",
         app + "#@ s\n" + record("oldlib", "1.0-1", "P:oldlib = 1.0-1\nC:newpkg\n") + "#@ u\n" +
             record("newpkg", "1.0-1", "P:newpkg = 1.0-1\n"),
         record("oldlib", "2.0-1", "P:oldlib = 2.0-1\n"),
         "Problem occured during searching reverse-conflicts for package newpkg-1.0-1.x86_64\n"},
    };
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.name);
        const Strings head = {"app-1.0-1.x86_64~b", "newpkg-1.0-1.x86_64~u"};
        auto with = [&](const std::string& last) {
            Strings list = head;
            list.push_back(last);
            return list;
        };
        run_repairs(
            d.base,
            {
                {"a newer version without the conflict", d.newerOldlib, false, with("oldlib-2.0-1.x86_64~u"), ""},
                {"an obsoleter", record("replacer", "1.0-1", "O:oldlib\n"), false, with("replacer-1.0-1.x86_64~u"), ""},
                {"the removal", "", true, with("dummy_obsoleter_oldlib-0.0~d"), ""},
                {"no removal without permission", "", false, {}, must_remove("oldlib-1.0-1.x86_64")},
            });
        // The failure names the search it left.
        Scenario s;
        // run_repairs keeps its scenarios to itself, so the failing row is run again here to read
        // its log. The base alone offers no newer version and no obsoleter, and removal is not
        // permitted.
        s.load(d.base);
        EXPECT_EQ(resolve_app(s).failure, must_remove("oldlib-1.0-1.x86_64"));
        EXPECT_EQ(s.log.count(d.failureLine), 1);
    }
}

TEST(ResolverIndirect, ARemovalIsAnnouncedOncePerNameButAppliedEveryTime) {
    const std::string text = "#@ b\n" + record("app", "1.0-1", "R:breaker\nP:app = 1.0-1\n") + "#@ s\n" +
                             record("announced-once", "1.0-1", "P:announced-once = 1.0-1\n") + "#@ u\n" +
                             record("breaker", "1.0-1", "P:breaker = 1.0-1\nC:announced-once\n");
    // The record is process-wide: it outlives a resolution, as it does between two resolutions of
    // one run. The first scenario stays alive while the second resolves, since a scenario takes
    // the records with it when it goes.
    PkgManager::conflictRemovable.clear();
    // Runs the same text each time. The list must hold the remover in both runs, while the log
    // line about the conflict is expected 1 time and then 0 times: the record silences the
    // message, not the removal.
    auto removeOnce = [&](Scenario& s, int announcements) {
        s.options.removePackagesTree = true;
        s.load(text);
        const Outcome got = resolve_app(s);
        EXPECT_EQ(got.list,
                  (Strings{"app-1.0-1.x86_64~b", "breaker-1.0-1.x86_64~u", "dummy_obsoleter_announced-once-0.0~d"}));
        EXPECT_EQ(s.log.count("Unresolved conflict: necessary package breaker-1.0-1.x86_64 conflicts with"),
                  announcements);
    };
    Scenario first;
    removeOnce(first, 1);
    Scenario second;
    removeOnce(second, 0);
}

// app needs just one multi >= 2, and the x86_64 package meets it. The i686 package follows because
// its 1.0 is installed beside the other; ppc is left alone, as no ppc package is installed.
TEST(ResolverIndirect, AnUpgradeAlsoUpgradesTheInstalledOtherArchitecture) {
    Scenario s;
    s.load("#@ s\n" + record("multi", "1.0-1", "P:multi = 1.0-1\n") +
           record("multi", "1.0-1", "P:multi = 1.0-1\n", "i686") + "#@ b\n" +
           record("app", "1.0-1", "R:multi >= 2\nP:app = 1.0-1\n") + "#@ u\n" +
           record("multi", "2.0-1", "P:multi = 2.0-1\n") + record("multi", "2.0-1", "P:multi = 2.0-1\n", "i686") +
           record("multi", "2.0-1", "P:multi = 2.0-1\n", "ppc"));
    const Outcome got = resolve_app(s);
    EXPECT_EQ(got.failure, "");
    EXPECT_EQ(got.list, (Strings{"app-1.0-1.x86_64~b", "multi-2.0-1.x86_64~u", "multi-2.0-1.i686~u"}));
}

// The 32-bit x86 names count as one family. x86_64 is not part of it, although such a host can
// also run i686 packages, and noarch matches itself but not i686.
TEST(ResolverIndirect, ArchitectureFamilies) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    for (const Case& c : {Case{"i386", "i686", true}, Case{"i486", "i586", true}, Case{"x86_64", "i686", false},
                          Case{"noarch", "noarch", true}, Case{"noarch", "i686", false}, Case{"ia64", "i686", false},
                          Case{"x86_64", "x86_64", true}}) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(PkgManager::sameArchFamily(c.a, c.b), c.same);
    }
}

TEST(ResolverIndirect, TheNewerNonBlackPackageSkipsBlackAndEqualVersions) {
    Scenario s;
    s.load("#@ u\n" + record("foo", "1.0-1") + record("foo", "2.0-1") + record("foo", "2.0-1") +
           record("foo", "3.0-1"));
    cpkgs_t list;
    auto resolver = s.resolver(list);
    // Banned by writing straight into blackList, which is keyed by the package itself. With 3.0-1
    // out, 2.0-1 is the highest version left.
    resolver->blackList[s.pkg("foo-3.0-1.x86_64")] =
        std::make_shared<ReasonClash>(s.pkg("foo-3.0-1.x86_64"), s.pkg("foo-1.0-1.x86_64"));
    // Of the two equal versions the first in the name index's order counts: the first package read,
    // then the others from the last read back.
    EXPECT_EQ(s.repository.findByName(s.pkg("foo-1.0-1.x86_64")->name).at(2), s.pkg("foo-2.0-1.x86_64", 1));
    // The index order here is 1.0-1, 3.0-1, the second 2.0-1, the first 2.0-1. 3.0-1 is black, so
    // the second 2.0-1 is met first, and the other one is not higher and does not replace it.
    EXPECT_EQ(resolver->findNewerNonBlackPackage(s.pkg("foo-1.0-1.x86_64")), s.pkg("foo-2.0-1.x86_64", 1));
    // An equal version is not newer and 3.0-1 is black, so nothing is left.
    EXPECT_EQ(resolver->findNewerNonBlackPackage(s.pkg("foo-2.0-1.x86_64", 0)), nullptr);
}

TEST(ResolverIndirect, TheRemoveModeSparesRequestedPackagesAndSharesOneRemoverPerName) {
    Scenario s;
    s.options.removePackagesTree = true;
    s.load("#@ s\n" + record("old", "1.0-1") + record("old", "1.0-1", "", "i686") + "#@ b\n" + record("app", "1.0-1"));
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    auto resolver = s.resolver(list);
    // app is on the list, so the first call changes nothing. The second makes the remover for old;
    // the i686 package of the third call shares it by name, and the list gets no second entry.
    resolver->removeModeSolution(s.pkg("app-1.0-1.x86_64"));
    resolver->removeModeSolution(s.pkg("old-1.0-1.x86_64"));
    resolver->removeModeSolution(s.pkg("old-1.0-1.i686"));
    EXPECT_EQ(labels(list), (Strings{"app-1.0-1.x86_64~b", "dummy_obsoleter_old-0.0~d"}));
    EXPECT_EQ(s.repository.removers.size(), 1u);
}

namespace {

// newpkg conflicts with the installed oldlib; the obsoleters of oldlib are the repairs.
const std::string kObsoletedByRepairs = "#@ b\n" + record("app", "1.0-1", "R:newpkg\nP:app = 1.0-1\n") + "#@ s\n" +
                                        record("oldlib", "1.0-1", "P:oldlib = 1.0-1\n") +
                                        record("sysrepl", "1.0-1", "P:sysrepl = 1.0-1\nO:oldlib\n") + "#@ u\n" +
                                        record("newpkg", "1.0-1", "P:newpkg = 1.0-1\nC:oldlib\n");

}  // namespace

TEST(ResolverIndirect, TheObsoleteModeSkipsInstalledObsoletersAndPostponesATie) {
    // repl-b needs one more package, which only the second level tells.
    Scenario s;
    // The constant ends inside the u group, so these records join it without a heading.
    s.load(kObsoletedByRepairs + record("repl-a", "1.0-1", "P:repl-a = 1.0-1\nO:oldlib\n") +
           record("repl-b", "1.0-1", "P:repl-b = 1.0-1\nO:oldlib\nR:libb\n") + record("libb", "1.0-1", "P:libb\n"));
    const Outcome got = resolve_app(s);
    EXPECT_EQ(got.failure, "");
    EXPECT_EQ(got.list, (Strings{"app-1.0-1.x86_64~b", "newpkg-1.0-1.x86_64~u", "repl-a-1.0-1.x86_64~u"}));
    // sysrepl appears with its skip mark, so it was seen and passed over rather than missed. Of
    // the other two, repl-a wins on level 2 because it needs nothing while repl-b needs libb.
    EXPECT_EQ(resolvertest::log_lines(s.log, {"obsoleteModeSolution", "skip_system", "  repl-", "with selectBest",
                                              "on this level", "Resolve deffered", "without any packages"}),
              (Strings{"   try obsoleteModeSolution, select from:", " [skip_system]sysrepl-1.0-1.x86_64",
                       "  repl-a-1.0-1.x86_64", "  repl-b-1.0-1.x86_64", " with selectBestResolvers.",
                       // Postponed on the first level, decided on the second by the deferred step.
                       "      packages are equal on this level",
                       "selectBestResolvers: can't resolve 'obsolete_mode_solution for oldlib' on this level (1)",
                       "Resolve deffered dependencies.", "      packages are equal on this level",
                       "selectBestResolvers: can't resolve 'obsolete_mode_solution for oldlib' on this level (1)",
                       "      select currBest: we can install it without any packages.",
                       "      reject currBest: we can install currTest without any packages.",
                       "Resolve deffered dependencies."}));
}

TEST(ResolverIndirect, AnObsoleteRepairWithoutAnyMatchingEntryEndsTheResolution) {
    // The only obsoleter counts as used but gives no link; the empty solution cannot be met.
    Scenario s;
    s.load(kObsoletedByRepairs + record("repl", "1.0-1", "P:repl = 1.0-1\nO:oldlib\n"));
    Package* repl = s.repository.packages.back();
    ASSERT_EQ(resolvertest::label(repl), "repl-1.0-1.x86_64~u");
    // The obsoletes index is built; the entry then no longer names oldlib.
    ASSERT_EQ(s.repository.findObsoleters(s.pkg("oldlib-1.0-1.x86_64")).size(), 2u);
    // Has to come after the index was built. The index still gives repl as an obsoleter of oldlib,
    // but repl itself no longer names it, so there is a candidate and yet no entry to link.
    // Changed earlier, repl would not be found as an obsoleter at all.
    repl->obsoleteList[0] = repl->makeDependency("unrelated");
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    error e = pkgtest::raised([&] { s.resolve(list); });
    // The owner is the dummy master, which is never black-listed: the error ends it all.
    pkgtest::expect_class(e, 5, 1, 1, 2);
    EXPECT_EQ(e.getText(),
              "Can't find solution for 'obsolete_mode_solution for oldlib' of "
              "dummy_masterpackage_for_dependency-1.2.3.\n");
    // The search for black list lines finds none: nothing was banned, and the error left through
    // the search for conflicts.
    EXPECT_EQ(resolvertest::log_lines(s.log, {"Can't find solution", "Problem occured", "to black list"}),
              (Strings{"selectBestResolvers(): Can't find solution for 'obsolete_mode_solution for oldlib' of "
                       "dummy_masterpackage_for_dependency-1.2.3.",
                       "Problem occured during searching conflicts for package newpkg-1.0-1.x86_64 "}));
}

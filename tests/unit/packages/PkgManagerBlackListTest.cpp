/*
 * Checks how PkgManager bans packages while it resolves an install list, how it picks the loser of
 * a conflict, and how it sums up the result. Each test fills a Scenario from a fixture or from
 * inline records, where a "#@" line opens a section whose letter comes back as the suffix of a
 * label, such as "~u". The resolver works on the caller's list in place, so tests read the outcome
 * from that list, from blackList and from the captured log. Log wording is compared literally, so
 * rewording a message in the resolver breaks tests here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PkgManagerScenario.h"

using resolvertest::label;
using resolvertest::labels;
using resolvertest::record;
using resolvertest::Scenario;
using resolvertest::Strings;

namespace {

// Keeps the iteration order of blackList and does not merge equal labels, so two duplicates with
// the same name, version and architecture show up as two entries.
Strings black_labels(const PkgManager& resolver) {
    Strings result;
    for (const auto& entry : resolver.blackList) result.push_back(label(entry.first));
    return result;
}

}  // namespace

TEST(ResolverBlackList, ABannedPackageTakesItsDuplicatesAndTheRequirersLeftWithoutProvider) {
    Scenario s;
    s.loadFixture("black_list_spread.cache");
    cpkgs_t list;
    auto resolver = s.resolver(list);
    const Package* lib = s.pkg("lib-1.0-1.x86_64");
    // The second argument picks among packages that share a label; 1 selects the copy after the
    // one returned above.
    const Package* duplicate = s.pkg("lib-1.0-1.x86_64", 1);
    auto reason = std::make_shared<ReasonUnresolved>(lib->getRequire(0));

    // The exception reports a ban that has already been carried out: the entries checked below
    // must be in blackList before unhappy leaves the call.
    EXPECT_THROW(resolver->appendBlackPackage(lib, reason), PkgManager::unhappy);

    // In order of arrival; the other architecture and the requirers with another way out stay.
    EXPECT_EQ(black_labels(*resolver),
              (Strings{"lib-1.0-1.x86_64~u", "lib-1.0-1.x86_64~u", "strict-1.0-1.x86_64~u", "top-1.0-1.x86_64~u"}));
    // Each duplicate is banned for its own requirement.
    const auto* own = dynamic_cast<const ReasonUnresolved*>(resolver->blackList.at(duplicate).get());
    // An ASSERT, because the next line dereferences the pointer; the cast gives null if the
    // duplicate was banned for another kind of reason.
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->dependency, duplicate->getRequire(0));
    // The ban travels in steps: lib takes strict down, and strict takes top down, so the reason of
    // top names strict and not lib.
    EXPECT_EQ(resolver->blackList.at(s.pkg("top-1.0-1.x86_64"))->text(), "dependency 'strict' is unresolved");
    EXPECT_EQ(s.log.count("Black list package lib-1.0-1.x86_64 too (same name,ver,arch)"), 1);

    // Banning a banned package again changes nothing and does not restart.
    EXPECT_NO_THROW(resolver->appendBlackPackage(duplicate, reason));
    // Still the two copies of lib plus strict and top.
    EXPECT_EQ(resolver->blackList.size(), 4u);
}

TEST(ResolverBlackList, ARemovedPackageIsBlackWithoutAnEntry) {
    Scenario s;
    s.load("#@ u\n" + record("gone", "1.0-1"));
    cpkgs_t list;
    auto resolver = s.resolver(list);
    Package* gone = s.repository.packages.front();
    // The type is changed after the resolver was made, so isBlack has to look at the package's
    // current type and not at something noted earlier.
    gone->setType('z');
    // With true as second argument the answer comes without a log line. This call has to precede
    // the logging one, since the captured log only grows and the count of 0 would no longer hold.
    EXPECT_TRUE(resolver->isBlack(gone, true));
    EXPECT_EQ(s.log.count(" [black REMOVED] "), 0);
    EXPECT_TRUE(resolver->isBlack(gone, false));
    EXPECT_EQ(s.log.count(" [black REMOVED] gone-1.0-1.x86_64"), 1);
    EXPECT_TRUE(resolver->blackList.empty());
}

TEST(ResolverBlackList, ARequestedPackageWithAnUnresolvableRequirementFailsBeforeTheFirstPass) {
    Scenario s;
    s.load("#@ b\n" + record("app", "1.0-1", "R:missing-lib\nP:app = 1.0-1\n"));
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    error e = pkgtest::raised([&] { s.resolve(list); });
    pkgtest::expect_class(e, 5, 1, 1, 3);
    EXPECT_EQ(e.getText(), "Unable to install the \"app-1.0-1.x86_64\" package.\n");
    // No pass was started, so the error comes from the check for unresolvable requirements that
    // precedes the search.
    EXPECT_EQ(s.log.count("findNecessaryPackages(): start pass"), 0);
}

TEST(ResolverBlackList, ARequestedBuildPackageGivesWayToANewerOneOfItsName) {
    Scenario s;
    // The requested tool 1.0-1 cannot meet "tool >= 2", while 2.0-1 from the u section can.
    s.load("#@ b\n" + record("app", "1.0-1", "R:tool >= 2\nP:app = 1.0-1\n") +
           record("tool", "1.0-1", "P:tool = 1.0-1\n") + "#@ u\n" + record("tool", "2.0-1", "P:tool = 2.0-1\n"));
    cpkgs_t list = s.list({"app-1.0-1.x86_64", "tool-1.0-1.x86_64"});
    auto resolver = s.resolver(list);
    resolver->blackListUnresolved();
    resolver->findNecessaryPackages(false);
    // The banned tool 1.0-1 stays in the list beside its replacement, so being listed does not
    // mean a package is still accepted; blackList has to be consulted too.
    EXPECT_EQ(labels(list), (Strings{"app-1.0-1.x86_64~b", "tool-1.0-1.x86_64~b", "tool-2.0-1.x86_64~u"}));
    EXPECT_EQ(black_labels(*resolver), (Strings{"tool-1.0-1.x86_64~b"}));
    EXPECT_EQ(s.log.count("Allow to replace build packagetool-1.0-1.x86_64\n  with newer package tool-2.0-1.x86_64"),
              1);
}

TEST(ResolverBlackList, OfTwoConflictingRequestedPackagesBothGoWithoutTrials) {
    Scenario s;
    s.load("#@ u\n" + record("pa", "1.0-1", "P:pa = 1.0-1\nC:pb\n") + record("pb", "1.0-1", "P:pb = 1.0-1\n") +
           record("pc", "1.0-1", "P:pc = 1.0-1\n"));
    const Package* pa = s.pkg("pa-1.0-1.x86_64");
    const Package* pb = s.pkg("pb-1.0-1.x86_64");
    const Package* pc = s.pkg("pc-1.0-1.x86_64");
    cpkgs_t list = {pa, pb};
    auto resolver = s.resolver(list);
    auto reason = std::make_shared<ReasonClash>(pa, pb);
    // The result tells which argument to ban: 0 the first, 1 the second, 2 both.
    EXPECT_EQ(resolver->selectBlackPackage(pa, pb, reason), 2);
    // Otherwise the one not requested goes.
    EXPECT_EQ(resolver->selectBlackPackage(pa, pc, reason), 1);
    // Here pc is the first argument, so the same loser as above now gives 0.
    EXPECT_EQ(resolver->selectBlackPackage(pc, pb, reason), 0);
    EXPECT_EQ(s.log.count("select with pre-resolving"), 0);
}

TEST(ResolverBlackList, OfTwoConflictingPackagesTheOneWhoseTrialFailsGoes) {
    Scenario s;
    // Only mysql provides db, and apache 2.0-1 conflicts with it, so a trial that keeps that
    // apache cannot satisfy app. Banning it leaves apache 1.0-1 to provide web.
    s.load("#@ b\n" + record("app", "1.0-1", "R:web\nR:db\nP:app = 1.0-1\n") + "#@ u\n" +
           record("apache", "2.0-1", "P:web\nP:apache = 2.0-1\nC:mysql\n") +
           record("apache", "1.0-1", "P:web\nP:apache = 1.0-1\n") +
           record("mysql", "5.0-1", "P:db\nP:mysql = 5.0-1\n"));
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    auto resolver = s.resolver(list);
    resolver->findNecessaryPackages(false);
    EXPECT_EQ(labels(list), (Strings{"app-1.0-1.x86_64~b", "apache-1.0-1.x86_64~u", "mysql-5.0-1.x86_64~u"}));
    EXPECT_EQ(s.log.count("  selectBlackPackage: resolving with apache-2.0-1.x86_64 ends with error."), 1);
    EXPECT_EQ(black_labels(*resolver), (Strings{"apache-2.0-1.x86_64~u"}));
    // The trials' own bans stay with them.
    EXPECT_EQ(Log::nesting, 0);
}

TEST(ResolverBlackList, TwoEquallyGoodConflictingPackagesAreDecidedByAStableKey) {
    const std::string pa = record("pa", "1.0-1", "P:cap\nP:pa = 1.0-1\nC:pb\n");
    const std::string pb = record("pb", "1.0-1", "P:cap\nP:pb = 1.0-1\n");
    // Whichever of them arrives first, the same one stays.
    for (const std::string& order : {pa + pb, pb + pa}) {
        Scenario s;
        s.load("#@ b\n" + record("app", "1.0-1", "R:cap\nP:app = 1.0-1\n") + "#@ u\n" + order);
        // A static call that acts on PkgManager as a whole; it has to be made before resolve runs.
        PkgManager::addGravity("cap", "");
        cpkgs_t list = s.list({"app-1.0-1.x86_64"});
        s.resolve(list);
        EXPECT_EQ(labels(list), (Strings{"app-1.0-1.x86_64~b", "pb-1.0-1.x86_64~u"}));
        // Neither package costs more than the other, so the choice falls through to the index. As
        // pb stays for both orders, that index does not follow the order of loading.
        EXPECT_EQ(s.log.count("  selectBlackPackage: compare by index."), 1);
    }
}

TEST(ResolverBlackList, TheSummaryCountsBuildAndUpdatePackagesAndRemovers) {
    Scenario s;
    s.load("#@ s\n" + record("inst-a", "1.0-1") + record("inst-b", "1.0-1") + "#@ b\n" +
           record("new-build", "1.0-1", "s:1000\n") + record("inst-a", "2.0-1", "s:3000\n") + "#@ u\n" +
           record("new-upd", "1.0-1", "s:500\n") + record("inst-b", "2.0-1", "s:700\n") + "#@ t\n" +
           record("third", "1.0-1", "s:50\n"));
    // The remover is the one entry counted as a removal; the installed inst-a in the list adds to
    // no counter.
    const Package* remover = s.repository.addRemoverFor("inst-a");
    cpkgs_t list = s.list({"inst-a-1.0-1.x86_64", "new-build-1.0-1.x86_64", "inst-a-2.0-1.x86_64",
                           "new-upd-1.0-1.x86_64", "inst-b-2.0-1.x86_64", "third-1.0-1.x86_64"});
    list.push_back(remover);
    // The dummy master must not affect any count either.
    list.push_back(Dependency::dummyMaster());
    auto resolver = s.resolver(list);

    PkgManager::Summary summary;
    resolver->getSummary(summary);
    // A package replaces when its name is already installed: inst-b does, new-upd does not. Their
    // sizes give 500 + 700 = 1200.
    EXPECT_EQ(summary.updNew, 1);
    EXPECT_EQ(summary.updReplace, 1);
    EXPECT_EQ(summary.updSize, 1200u);
    EXPECT_EQ(summary.buildNew, 1);
    EXPECT_EQ(summary.buildReplace, 1);
    // new-build and inst-a 2.0-1 give 1000 + 3000.
    EXPECT_EQ(summary.buildSize, 4000u);
    EXPECT_EQ(summary.removals, 1);
    EXPECT_EQ(summary.totalNew, 2);
    EXPECT_EQ(summary.totalReplace, 2);
    EXPECT_EQ(summary.totalRemovals, 1);
    // The sum 1200 + 4000; the 50 of the package from the t section is left out.
    EXPECT_EQ(summary.totalSize, 5200u);

    // The resolver sees the caller's list being emptied, and the reused summary must be reset by
    // getSummary instead of being added to.
    list.clear();
    resolver->getSummary(summary);
    EXPECT_EQ(summary.totalNew + summary.totalReplace + summary.totalRemovals, 0);
    EXPECT_EQ(summary.totalSize, 0u);
}

TEST(ResolverBlackList, OfTwoConflictingPackagesTheTrialsKeepTheOneWithFewerRemovalsThenFewerNewPackages) {
    // Both pa and pb are appended for cap and conflict; what each of them costs decides.
    struct Case {
        const char* behaviour;
        std::string paCost;
        std::string pbCost;
        Strings result;
        std::string decision;
    };
    // A conflict with the installed package old, which therefore has to be removed.
    const std::string removal = "C:old\n";
    // A requirement met by the extra package of the u section, so one more package gets installed.
    const std::string newPackage = "R:extra\n";
    // The two messages name opposite sides: "less packages to remove" names the package that
    // stays, "great packages to install" the one that goes.
    const std::vector<Case> cases = {
        {"pa needs a removal",
         removal,
         "",
         {"app-1.0-1.x86_64~b", "pb-1.0-1.x86_64~u"},
         "  selectBlackPackage: with pb-1.0-1.x86_64 less packages to remove."},
        {"pb needs a removal",
         "",
         removal,
         {"app-1.0-1.x86_64~b", "pa-1.0-1.x86_64~u"},
         "  selectBlackPackage: with pa-1.0-1.x86_64 less packages to remove."},
        {"pa needs one more package",
         newPackage,
         "",
         {"app-1.0-1.x86_64~b", "pb-1.0-1.x86_64~u"},
         "  selectBlackPackage: with pa-1.0-1.x86_64 great packages to install."},
        {"pb needs one more package",
         "",
         newPackage,
         {"app-1.0-1.x86_64~b", "pa-1.0-1.x86_64~u"},
         "  selectBlackPackage: with pb-1.0-1.x86_64 great packages to install."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        Scenario s;
        s.options.removePackagesTree = true;
        s.load("#@ b\n" + record("app", "1.0-1", "R:cap\nP:app = 1.0-1\n") + "#@ s\n" +
               record("old", "1.0-1", "P:old = 1.0-1\n") + "#@ u\n" +
               record("pa", "1.0-1", "P:cap\nP:pa = 1.0-1\nC:pb\n" + c.paCost) +
               record("pb", "1.0-1", "P:cap\nP:pb = 1.0-1\n" + c.pbCost) + record("extra", "1.0-1", "P:extra\n"));
        PkgManager::addGravity("cap", "");
        cpkgs_t list = s.list({"app-1.0-1.x86_64"});
        s.resolve(list);
        EXPECT_EQ(labels(list), c.result);
        // Exactly one line may match, which shows that a single criterion decided and the
        // comparison by index was not reached. The leading blanks in the filter matter, as the
        // line announcing the trials has none.
        EXPECT_EQ(resolvertest::log_lines(s.log, {"  selectBlackPackage: "}), (Strings{c.decision}));
    }
}

TEST(ResolverBlackList, WhenBothTrialsFailTheListedPackageGoesFirstAndTheResolutionFails) {
    Scenario s;
    s.loadFixture("conflict_unsolvable.cache");
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    auto resolver = s.resolver(list);
    // The resolver lives outside the lambda, so its blackList can still be read after the error.
    error e = pkgtest::raised([&] { resolver->findNecessaryPackages(false); });
    pkgtest::expect_class(e, 5, 1, 1, 3);
    EXPECT_EQ(e.getText(), "Unable to install the \"app-1.0-1.x86_64\" package.\n");
    // Black-listing apache restarts the resolution at once, so mysql never joins it.
    EXPECT_EQ(black_labels(*resolver), (Strings{"app-1.0-1.x86_64~b", "apache-2.4-1.x86_64~u"}));
    // The complete sequence is compared, so a second round of trials for the same pair would fail
    // the test.
    EXPECT_EQ(resolvertest::log_lines(s.log, {"selectBlackPackage", "Can't select", "Unable to install both"}),
              (Strings{"selectBlackPackage: apache-2.4-1.x86_64 or mysql-5.5-1.x86_64: select with pre-resolving",
                       "selectBlackPackage: both branch of resolving ends with error",
                       "Can't select which of conflicting packages add to blacklist: apache-2.4-1.x86_64 or "
                       "mysql-5.5-1.x86_64: adding them both.",
                       "Unable to install both apache-2.4-1.x86_64 and mysql-5.5-1.x86_64 because they conflict "
                       "with each other."}));
}

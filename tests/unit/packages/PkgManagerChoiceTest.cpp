/*
 * Checks which package the resolver takes when several could meet one requirement. The tests write
 * a small repository as text, load it into a Scenario, put app on the list, resolve, and compare
 * the list. Candidates that share a name are ranked by priority, while candidates of different
 * names go through numbered levels and may be put off until more is known. The log is read too,
 * because two rules can give the same winner and the line tells which one spoke. Later tests drive
 * a resolver by hand to reach its trial resolutions, nesting bound and handling of a cancel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PkgManagerScenario.h"
#include "common/RunState.h"

using resolvertest::labels;
using resolvertest::record;
using resolvertest::Scenario;
using resolvertest::Strings;

namespace {

// R: lines state what a package needs, P: lines what it gives. The need for libfoo has no version,
// so whichever version a case offers would satisfy it and the choice is left to the ranking.
const std::string kApp = "#@ b\n" + record("app", "1.0-1", "R:libfoo\nP:app = 1.0-1\n");

std::string libfoo(const std::string& version, const std::string& arch = "x86_64") {
    return record("libfoo", version, "P:libfoo = " + version + "\n", arch);
}

// One row of the priority table. chosen and nth together name a single package: nth counts from 0,
// in reading order, among the packages with that label. With two records of libfoo-1.0-1.x86_64,
// nth 1 is the second one read.
struct SameNameCase {
    const char* behaviour;
    std::string candidates;
    bool upgradeSystemPackages;
    const char* osArch;
    // A label to put on the list beside app, or an empty text for none. It must not be null, since
    // its first character is read.
    const char* alsoRequested;
    const char* chosen;
    int nth;
};

}  // namespace

// The rows for plain ties go down the priority one rule at a time: installed type, version, host
// architecture, downloadable source, link index. The last rows show what overrides this order, and
// how the upgrade option moves installed type behind version and architecture.
TEST(ResolverChoice, CandidatesOfOneNameArePickedByPriority) {
    const std::vector<SameNameCase> cases = {
        {"installed beats an update", "#@ s\n" + libfoo("1.0-1") + "#@ u\n" + libfoo("2.0-1"), false, "x86_64", "",
         "libfoo-1.0-1.x86_64", 0},
        {"with upgrade-system-packages the higher version wins",
         "#@ s\n" + libfoo("1.0-1") + "#@ u\n" + libfoo("2.0-1"), true, "x86_64", "", "libfoo-2.0-1.x86_64", 0},
        {"equal types: the higher version", "#@ u\n" + libfoo("2.0-1") + libfoo("1.0-1") + libfoo("1.5-1"), false,
         "x86_64", "", "libfoo-2.0-1.x86_64", 0},
        {"equal versions: the host architecture", "#@ u\n" + libfoo("1.0-1", "i686") + libfoo("1.0-1"), false, "x86_64",
         "", "libfoo-1.0-1.x86_64", 0},
        {"i386 host: i686 beats i586", "#@ u\n" + libfoo("1.0-1", "i586") + libfoo("1.0-1", "i686"), false, "i386", "",
         "libfoo-1.0-1.i686", 0},
        {"then a downloadable source", "#@ u\n" + libfoo("1.0-1") + "#@ u downloadable\n" + libfoo("1.0-1"), false,
         "x86_64", "", "libfoo-1.0-1.x86_64", 1},
        {"then the lower link index", "#@ u\n" + libfoo("1.0-1") + libfoo("1.0-1") + libfoo("1.0-1"), false, "x86_64",
         "", "libfoo-1.0-1.x86_64", 0},
        {"a newer build package beats the installed one", "#@ s\n" + libfoo("1.0-1") + "#@ b\n" + libfoo("2.0-1"),
         false, "x86_64", "", "libfoo-2.0-1.x86_64", 0},
        {"a requested package beats a newer one", "#@ u\n" + libfoo("2.0-1") + libfoo("1.0-1"), true, "x86_64",
         "libfoo-1.0-1.x86_64", "libfoo-1.0-1.x86_64", 0},
        {"installed type before architecture", "#@ s\n" + libfoo("1.0-1", "i686") + "#@ u\n" + libfoo("1.0-1"), false,
         "x86_64", "", "libfoo-1.0-1.i686", 0},
        {"with upgrade-system-packages architecture before installed type",
         "#@ s\n" + libfoo("1.0-1", "i686") + "#@ u\n" + libfoo("1.0-1"), true, "x86_64", "", "libfoo-1.0-1.x86_64", 0},
    };
    for (const SameNameCase& c : cases) {
        SCOPED_TRACE(c.behaviour);
        Scenario s;
        s.options.upgradeSystemPackages = c.upgradeSystemPackages;
        s.osArch = c.osArch;
        s.load(kApp + c.candidates);
        cpkgs_t list = s.list({"app-1.0-1.x86_64"});
        // The requested libfoo is on the list before the resolver starts and has to keep its
        // place: 1.0-1 wins over 2.0-1 even with upgradeSystemPackages on.
        if (*c.alsoRequested) list.push_back(s.pkg(c.alsoRequested));
        s.resolve(list);
        cpkgs_t chosen;
        for (const Package* p : list)
            if (std::string(p->name) == "libfoo") chosen.push_back(p);
        ASSERT_EQ(chosen.size(), 1u) << ::testing::PrintToString(labels(list));
        // Compares the packages themselves and not their labels. In the downloadable case both
        // candidates are labelled libfoo-1.0-1.x86_64, and only the identity shows that the second
        // was taken.
        EXPECT_EQ(chosen[0], s.pkg(c.chosen, c.nth)) << resolvertest::label(chosen[0]);
    }
}

namespace {

const std::string kMtaApp = "#@ b\n" + record("app", "1.0-1", "R:mta\nP:app = 1.0-1\n");

struct OtherNameCase {
    const char* behaviour;
    std::string packages;
    std::vector<std::string> preferred;
    Strings result;
    const char* decidingLine;
};

}  // namespace

TEST(ResolverChoice, CandidatesOfDifferentNamesClimbTheLevelsUntilOneDecides) {
    // In the rows for levels 3 to 5 the candidates tie on the levels below. Level 4 counts
    // packages: exim brings libexim, which is 1, sendmail brings libsm and libsm2, which is 2, so
    // exim wins. In the last row glibc and extra are installed, so neither provider needs a new
    // package, and exim wins with 1 requirement against 2.
    const std::vector<OtherNameCase> cases = {
        {"level 2: an installed provider",
         "#@ s\n" + record("postfix", "2.0-1", "P:mta\nP:postfix = 2.0-1\n") + "#@ u\n" +
             record("sendmail", "8.0-1", "P:mta\nP:sendmail = 8.0-1\n"),
         {},
         {"app-1.0-1.x86_64~b", "postfix-2.0-1.x86_64~s"},
         "select currBest: it has some version already installed."},
        {"level 2: no conflict with the system",
         "#@ s\n" + record("glibc", "2.17-1", "P:glibc = 2.17-1\n") + "#@ u\n" +
             record("exim", "4.0-1", "P:mta\nP:exim = 4.0-1\nC:glibc\n") +
             record("sendmail", "8.0-1", "P:mta\nP:sendmail = 8.0-1\n"),
         {},
         {"app-1.0-1.x86_64~b", "sendmail-8.0-1.x86_64~u"},
         "reject currBest: currBest conflicts with system or necessary package."},
        {"level 2: nothing more to install",
         "#@ u\n" + record("exim", "4.0-1", "P:mta\nR:libexim\n") + record("libexim", "4.0-1", "P:libexim\n") +
             record("sendmail", "8.0-1", "P:mta\n"),
         {},
         {"app-1.0-1.x86_64~b", "sendmail-8.0-1.x86_64~u"},
         "reject currBest: we can install currTest without any packages."},
        {"level 3: a preferred package",
         "#@ u\n" + record("exim", "4.0-1", "P:mta\nR:libexim\n") + record("libexim", "4.0-1", "P:libexim\n") +
             record("sendmail", "8.0-1", "P:mta\nR:libsm\n") + record("libsm", "8.0-1", "P:libsm\n"),
         {"sendmail"},
         {"app-1.0-1.x86_64~b", "sendmail-8.0-1.x86_64~u", "libsm-8.0-1.x86_64~u"},
         "reject currBest: currTest is a preferred package."},
        {"level 4: fewer packages to install",
         "#@ u\n" + record("exim", "4.0-1", "P:mta\nR:libexim\n") + record("libexim", "4.0-1", "P:libexim\n") +
             record("sendmail", "8.0-1", "P:mta\nR:libsm\n") + record("libsm", "8.0-1", "P:libsm\nR:libsm2\n") +
             record("libsm2", "8.0-1", "P:libsm2\n"),
         {},
         {"app-1.0-1.x86_64~b", "exim-4.0-1.x86_64~u", "libexim-4.0-1.x86_64~u"},
         "select currBest: less packages to install."},
        {"level 4: a branch that fails on dependencies loses",
         "#@ u\n" + record("exim", "4.0-1", "P:mta\nR:libexim\n") +
             record("libexim", "4.0-1", "P:libexim\nR:nowhere\n") + record("sendmail", "8.0-1", "P:mta\nR:libsm\n") +
             record("libsm", "8.0-1", "P:libsm\n"),
         {},
         {"app-1.0-1.x86_64~b", "sendmail-8.0-1.x86_64~u", "libsm-8.0-1.x86_64~u"},
         "reject currBest by resolving of branch error."},
        {"level 5: the higher satisfying provide",
         "#@ u\n" + record("sendmail", "8.0-1", "P:mta = 1.0\n") + record("exim", "4.0-1", "P:mta = 2.0\n"),
         {},
         {"app-1.0-1.x86_64~b", "exim-4.0-1.x86_64~u"},
         "reject currBest: satisfying logical provide of currTest has higher version."},
        {"level 5: fewer requirements",
         "#@ s\n" + record("glibc", "2.17-1", "P:libc.so.6\n") + record("extra", "1.0-1", "P:extra\n") + "#@ u\n" +
             record("sendmail", "8.0-1", "P:mta\nR:libc.so.6\nR:extra\n") +
             record("exim", "4.0-1", "P:mta\nR:libc.so.6\n"),
         {},
         {"app-1.0-1.x86_64~b", "exim-4.0-1.x86_64~u", "glibc-2.17-1.x86_64~s"},
         "reject currBest: currTest has less dependencies."},
    };
    for (const OtherNameCase& c : cases) {
        SCOPED_TRACE(c.behaviour);
        Scenario s;
        // preferredPackages is shared by the whole process. The row after the one that prefers
        // sendmail expects exim, so a name left over would decide that row on level 3.
        for (const std::string& name : c.preferred) PkgManager::preferredPackages.insert(name);
        s.load(kMtaApp + c.packages);
        cpkgs_t list = s.list({"app-1.0-1.x86_64"});
        s.resolve(list);
        EXPECT_EQ(labels(list), c.result);
        // Level 1 never decides between two names unlisted: the requirement is postponed, and
        // tried on level 1 once more before it climbs.
        EXPECT_EQ(s.log.count("selectBestResolvers: can't resolve 'mta' on this level (1)"), 2);
        EXPECT_EQ(s.log.count("Will try to resolve it later, put to deffered list"), 1);
        EXPECT_GE(s.log.count(c.decidingLine), 1);
    }
}

// app needs mta, which exim and sendmail both give, and sendmail by name, which has one provider.
// Once that need has put sendmail on the list, mta has a candidate there already and level 1 can
// decide.
TEST(ResolverChoice, AProviderAlreadyListedWinsOnTheFirstLevel) {
    Scenario s;
    s.load("#@ b\n" + record("app", "1.0-1", "R:mta\nR:sendmail\nP:app = 1.0-1\n") + "#@ u\n" +
           record("exim", "4.0-1", "P:mta\n") + record("sendmail", "8.0-1", "P:mta\nP:sendmail\n"));
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    auto resolver = s.resolver(list);
    resolver->findNecessaryPackages(false);
    EXPECT_EQ(labels(list), (Strings{"app-1.0-1.x86_64~b", "sendmail-8.0-1.x86_64~u"}));
    EXPECT_EQ(s.log.count("reject currBest: currTest is already in necessaryList."), 1);
    EXPECT_TRUE(resolver->defferedList.empty());
}

// A gravity entry takes the choice away from the levels. postfix is installed and would win on
// level 2, yet the entry that names sendmail leaves it out; the other entry lists all three
// providers, though one would do for mta.
TEST(ResolverChoice, GravityNamesTheProviderOrAcceptsThemAll) {
    const std::string packages = "#@ s\n" + record("postfix", "2.0-1", "P:mta\n") + "#@ u\n" +
                                 record("sendmail", "8.0-1", "P:mta\n") + record("exim", "4.0-1", "P:mta\n");
    struct Case {
        const char* solution;
        Strings result;
    };
    for (const Case& c :
         {Case{"sendmail", {"app-1.0-1.x86_64~b", "sendmail-8.0-1.x86_64~u"}},
          // All of them, in link order: the provides index gives the first provider
          // read, then the others from the last read back.
          Case{"",
               {"app-1.0-1.x86_64~b", "postfix-2.0-1.x86_64~s", "exim-4.0-1.x86_64~u", "sendmail-8.0-1.x86_64~u"}}}) {
        SCOPED_TRACE(c.solution);
        Scenario s;
        s.load(kMtaApp + packages);
        // The entry is keyed by name: a version in its text does not narrow it.
        PkgManager::addGravity("mta >= 9", c.solution);
        cpkgs_t list = s.list({"app-1.0-1.x86_64"});
        s.resolve(list);
        EXPECT_EQ(labels(list), c.result);
    }
}

// The higher version, user-2.0-1, is tried first and needs cap. Its one provider, lib, needs
// nowhere, which nothing gives, so cap has no usable candidate. user-2.0-1 is then banned and the
// search starts over with user-1.0-1, which needs nothing.
TEST(ResolverChoice, WhenEveryCandidateIsBlackTheRequirerIsGivenUpAndTheResolutionRestarts) {
    Scenario s;
    s.load("#@ b\n" + record("app", "1.0-1", "R:usercap\nP:app = 1.0-1\n") + "#@ u\n" +
           record("lib", "1.0-1", "P:cap\nR:nowhere\n") + record("user", "2.0-1", "P:usercap\nR:cap\n") +
           record("user", "1.0-1", "P:usercap\n"));
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    s.resolve(list);
    EXPECT_EQ(labels(list), (Strings{"app-1.0-1.x86_64~b", "user-1.0-1.x86_64~u"}));
    EXPECT_EQ(s.log.count("Add user-2.0-1.x86_64 to black list"), 1);
    EXPECT_EQ(s.log.count("Unhappy caught; try to resolve again."), 1);
}

namespace {

// Two providers that only pre-resolving tells apart.
const std::string kPreResolved =
    kMtaApp + "#@ u\n" + record("exim", "4.0-1", "P:mta\nR:libexim\n") + record("libexim", "4.0-1", "P:libexim\n") +
    record("sendmail", "8.0-1", "P:mta\nR:libsm\n") + record("libsm", "8.0-1", "P:libsm\nR:libsm2\n") +
    record("libsm2", "8.0-1", "P:libsm2\n");

}  // namespace

// exim and sendmail are told apart on level 4 by trial resolutions, and nesting counts how deep
// those are stacked. One below maxTrialNesting there is room for one more trial and exim wins; at
// the bound the trial is refused and the resolution ends with an error instead of going deeper.
TEST(ResolverChoice, TrialResolutionsNestOnlyToTheBound) {
    {
        Scenario s;
        s.load(kPreResolved);
        cpkgs_t list = s.list({"app-1.0-1.x86_64"});
        auto resolver = s.resolver(list);
        resolver->nesting = PkgManager::maxTrialNesting - 1;
        resolver->findNecessaryPackages(false);
        EXPECT_EQ(labels(list), (Strings{"app-1.0-1.x86_64~b", "exim-4.0-1.x86_64~u", "libexim-4.0-1.x86_64~u"}));
    }
    {
        Scenario s;
        s.load(kPreResolved);
        cpkgs_t list = s.list({"app-1.0-1.x86_64"});
        auto resolver = s.resolver(list);
        resolver->nesting = PkgManager::maxTrialNesting;
        error e = pkgtest::raised([&] { resolver->findNecessaryPackages(false); });
        pkgtest::expect_class(e, 5, 1, 1, 3);
        EXPECT_EQ(e.getText(), pkgtest::message("err_bad_deps") + "\n");
        // Log::nesting is shared by the process. It has to be back at 0 although the error left
        // the nested steps early, or later log lines would start at the wrong depth.
        EXPECT_EQ(Log::nesting, 0);
    }
}

// A trial takes a dependency error as a lost branch and lets the other provider win. A cancel
// raised in the same place must pass through to the caller, otherwise the resolver would answer it
// by choosing a package.
TEST(ResolverChoice, ACancelInsideATrialResolutionIsNotTakenForALostBranch) {
    Scenario s;
    s.load(kPreResolved);
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    auto resolver = s.resolver(list);
    request_interruption(0);
    error e =
        pkgtest::raised([&] { resolver->preResolve(s.pkg("exim-4.0-1.x86_64"), s.pkg("sendmail-8.0-1.x86_64")); });
    EXPECT_EQ(e.e_class, 2);
    EXPECT_EQ(Log::nesting, 0);
    EXPECT_EQ(s.log.count("reject currBest by resolving of branch error."), 0);
}

TEST(ResolverChoice, PreResolvingPrefersTheBranchWithFewerRemovals) {
    // Each provider of mta needs one library; one of the two libraries conflicts with the
    // installed old package, which then has to be removed.
    struct Case {
        const char* heavier;
        Strings result;
        Strings decisions;
    };
    const std::string clash = "C:old\n";
    for (const Case& c :
         {Case{"libexim",
               {"app-1.0-1.x86_64~b", "sendmail-8.0-1.x86_64~u", "libsm-8.0-1.x86_64~u"},
               {"      reject currBest: more packages to remove.", "      select currBest: less packages to remove."}},
          Case{"libsm",
               {"app-1.0-1.x86_64~b", "exim-4.0-1.x86_64~u", "libexim-4.0-1.x86_64~u"},
               {"      select currBest: less packages to remove.",
                "      reject currBest: more packages to remove."}}}) {
        SCOPED_TRACE(c.heavier);
        const bool eximHeavier = std::string(c.heavier) == "libexim";
        Scenario s;
        // Lets the resolver remove installed packages. Without it the heavier branch would end in
        // an error and lose for that reason, not by its number of removals.
        s.options.removePackagesTree = true;
        // Both providers bring one library, so the count of packages to install is equal. The
        // heavier one also costs the removal of old, 1 against 0, and that decides.
        s.load(kMtaApp + "#@ s\n" + record("old", "1.0-1", "P:old = 1.0-1\n") + "#@ u\n" +
               record("exim", "4.0-1", "P:mta\nR:libexim\n") +
               record("libexim", "4.0-1", "P:libexim\n" + (eximHeavier ? clash : "")) +
               record("sendmail", "8.0-1", "P:mta\nR:libsm\n") +
               record("libsm", "8.0-1", "P:libsm\n" + (eximHeavier ? "" : clash)));
        cpkgs_t list = s.list({"app-1.0-1.x86_64"});
        s.resolve(list);
        EXPECT_EQ(labels(list), c.result);
        // Every candidate is compared with the other: exim with sendmail first, then the reverse,
        // each with a trial that makes the remover of old in its repository copy.
        EXPECT_EQ(resolvertest::log_lines(s.log, {"packages to remove.", "packages to install."}), c.decisions);
    }
}

// Level 2 otherwise favours an installed provider, as the postfix row of the table shows. This one
// is on its way out, and choosing it would bring back what breaker conflicts with.
TEST(ResolverChoice, AnInstalledProviderDueForRemovalLosesOnTheSecondLevel) {
    // breaker pushes the installed postfix out; mta, postponed on the first level, then goes to
    // sendmail.
    Scenario s;
    s.options.removePackagesTree = true;
    s.load("#@ b\n" + record("app", "1.0-1", "R:breaker\nR:mta\nP:app = 1.0-1\n") + "#@ s\n" +
           record("postfix", "2.0-1", "P:mta\nP:postfix = 2.0-1\n") + "#@ u\n" +
           record("breaker", "1.0-1", "P:breaker\nC:postfix\n") + record("sendmail", "8.0-1", "P:mta\n"));
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    s.resolve(list);
    EXPECT_EQ(labels(list), (Strings{"app-1.0-1.x86_64~b", "breaker-1.0-1.x86_64~u", "dummy_obsoleter_postfix-0.0~d",
                                     "sendmail-8.0-1.x86_64~u"}));
    // The search also collects the line of the ordinary rule for installed providers. It must not
    // appear, so the check for obsoletion comes before that rule.
    EXPECT_EQ(resolvertest::log_lines(s.log, {"obsoleted and installed.", "already installed."}),
              (Strings{"      reject currBest: currBest is obsoleted and installed.",
                       "      select currBest: currTest is obsoleted and installed."}));
}

/*
 * Drives the package resolver through small repositories and checks how it grows a start list,
 * drops candidates and begins again. Each test fills a Scenario with package records, picks start
 * packages by printed name and either runs whole passes or calls a single resolver step. The list
 * goes in by reference and is both input and result, so the assertions read it back together with
 * the captured log and any raised error. When a candidate fails, the resolver black-lists it and
 * throws unhappy; findNecessaryPackages catches that and starts another pass with the original
 * start list. Exact list order and exact log wording are part of what is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "PkgManagerScenario.h"
#include "common/RunState.h"

using resolvertest::labels;
using resolvertest::record;
using resolvertest::Scenario;
using resolvertest::Strings;

namespace {

// Packages that were resolved, in the order their requirements were examined.
Strings examined(const Scenario& s) {
    // The names are read back from the log text, so a package examined in two passes appears
    // twice. The restart tests depend on these repeats to tell the passes apart.
    Strings names;
    const std::string marker = "Find directly required packages for ";
    const std::string text = s.log.text();
    for (auto pos = text.find(marker); pos != std::string::npos; pos = text.find(marker, pos + 1)) {
        const auto start = pos + marker.size();
        // If the last line has no newline, find returns npos and the huge length makes substr stop
        // at the end of the text.
        names.push_back(text.substr(start, text.find('\n', start) - start));
    }
    return names;
}

// A start package that the repository does not hold, so black-listing it finds nothing to enter.
std::unique_ptr<Package> ghost(const std::string& requirement) {
    // The caller owns the ghost. Scenario deletes just the packages its repository knows, and the
    // start list holds only a raw pointer, so the returned unique_ptr must stay alive as long as
    // the resolver uses the list.
    std::unique_ptr<Package> p(Package::createFromFile("ghost", "1.0", "ghost-1.0.rpm"));
    p->setType('b');
    p->setArch("x86_64");
    p->addRequire(requirement.c_str());
    return p;
}

}  // namespace

TEST(ResolverMainLoop, GrowsTheStartListIntoItsInstallClosureInDiscoveryOrder) {
    Scenario s;
    s.loadFixture("install_closure.cache");
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    s.resolve(list);
    EXPECT_EQ(labels(list), (Strings{"app-1.0-1.x86_64~b", "libfoo-1.2-1.x86_64~u", "glibc-2.17-1.x86_64~s",
                                     "libbar-0.9-1.x86_64~u", "bash-4.2-1.x86_64~u"}));
    // Installed packages are listed but their own requirements are not examined.
    EXPECT_EQ(examined(s),
              (Strings{"app-1.0-1.x86_64", "libfoo-1.2-1.x86_64", "libbar-0.9-1.x86_64", "bash-4.2-1.x86_64"}));
    // The success line is expected once, since a restart abandons its pass before reaching it.
    EXPECT_EQ(s.log.count("=== Package resolving sucessfuly ends ==="), 1);
}

TEST(ResolverMainLoop, AnInstalledStartPackageNeedsNothing) {
    Scenario s;
    s.loadFixture("install_closure.cache");
    cpkgs_t list = s.list({"glibc-2.17-1.x86_64"});
    s.resolve(list);
    EXPECT_EQ(labels(list), (Strings{"glibc-2.17-1.x86_64~s"}));
    EXPECT_TRUE(examined(s).empty());
}

TEST(ResolverMainLoop, RefusesAnEmptyStartList) {
    Scenario s;
    s.loadFixture("install_closure.cache");
    cpkgs_t list;
    // The resolver is driven directly, because Scenario::resolve would call blackListUnresolved
    // first and the error has to come from findNecessaryPackages.
    auto resolver = s.resolver(list);
    error e = pkgtest::raised([&] { resolver->findNecessaryPackages(false); });
    pkgtest::expect_class(e, 3, 0, 0, 2);
    EXPECT_EQ(e.getText(), "start packages list for resolver is empty\n");
}

TEST(ResolverMainLoop, OnlyLastStartsTheFirstPassAtTheLastPackageAndLaterPassesAtTheFirst) {
    Scenario s;
    // Package b needs y, and the newest y requires something that no record provides. Package a
    // needs x, which tells whether a was examined, because x can enter the list only through a.
    s.load("#@ b\n" + record("a", "1-1", "R:x\nP:a = 1-1\n") + record("b", "1-1", "R:y\nP:b = 1-1\n") + "#@ u\n" +
           record("y", "2-1", "R:nowhere\nP:y = 2-1\n") + record("y", "1-1", "P:y = 1-1\n") +
           record("x", "1-1", "P:x = 1-1\n"));
    cpkgs_t list = s.list({"a-1-1.x86_64", "b-1-1.x86_64"});
    // blackListUnresolved is not called, so y-2-1 is still a candidate when the first pass begins
    // and its failure shows up in the middle of that pass.
    auto resolver = s.resolver(list);
    resolver->findNecessaryPackages(true);

    // The newest y fails, is black-listed, and the second pass starts over from the first package.
    EXPECT_EQ(examined(s), (Strings{"b-1-1.x86_64", "y-2-1.x86_64", "a-1-1.x86_64", "b-1-1.x86_64", "x-1-1.x86_64",
                                    "y-1-1.x86_64"}));
    // The list was reset between passes, so y-2-1 leaves no trace. x comes before y because the
    // second pass examined a before b.
    EXPECT_EQ(labels(list), (Strings{"a-1-1.x86_64~b", "b-1-1.x86_64~b", "x-1-1.x86_64~u", "y-1-1.x86_64~u"}));
    EXPECT_EQ(s.log.count("Unhappy caught; try to resolve again."), 1);
    // The debug trace tells a restart from a return.
    EXPECT_EQ(s.log.count("DEBUG: function exception [findRequiredFor y-2-1.x86_64]"), 1);
    EXPECT_EQ(s.log.count("DEBUG: function return [findRequiredFor y-1-1.x86_64]"), 1);
    // Two passes ran but the function returned once: the restart is a loop inside
    // findNecessaryPackages, not a second call.
    EXPECT_EQ(s.log.count("DEBUG: function return [findNecessaryPackages]"), 1);
}

TEST(ResolverMainLoop, RestartsEndInTheResolverErrorAfterPassLimit) {
    struct Case {
        int packages;
        int passes;
    };
    // One pass per package of the repository, but never fewer than three.
    for (const Case c : {Case{0, 3}, Case{2, 3}, Case{5, 5}}) {
        SCOPED_TRACE(c.packages);
        Scenario s;
        std::string text = "#@ u\n";
        // With no packages the text is just the section line. Scenario::load then sees no records
        // and adds nothing, which leaves the repository empty.
        for (int i = 0; i < c.packages; ++i) text += record("filler" + std::to_string(i), "1-1");
        s.load(text);
        // No filler provides "missing", and the ghost is not in the repository, so black-listing
        // changes nothing. Each pass therefore fails in the same way until the limit is reached.
        auto start = ghost("missing");
        cpkgs_t list{start.get()};
        auto resolver = s.resolver(list);
        error e = pkgtest::raised([&] { resolver->findNecessaryPackages(false); });
        pkgtest::expect_class(e, 5, 1, 1, 3);
        EXPECT_EQ(e.getText(), pkgtest::message("err_bad_deps") + "\n");
        EXPECT_EQ(s.log.count("findNecessaryPackages(): start pass "), c.passes);
        EXPECT_EQ(s.log.count("passCount is reached passLimit"), 1);
    }
}

TEST(ResolverMainLoop, AResolutionThatSucceedsOnTheLastPermittedPassReturns) {
    Scenario s;
    // Three packages give a limit of three passes. Pass 0 tries x-3-1 and black-lists it, pass 1
    // does the same with x-2-1, and pass 2 succeeds with x-1-1, so a limit check that came one
    // pass too early would turn this success into an error.
    s.load("#@ u\n" + record("x", "3-1", "R:nowhere3\nP:x = 3-1\n") + record("x", "2-1", "R:nowhere2\nP:x = 2-1\n") +
           record("x", "1-1", "P:x = 1-1\n"));
    auto start = ghost("x");
    cpkgs_t list{start.get()};
    // The ghost's requirement was never linked by the repository; link it as the repository would.
    for (const Package* p : s.repository.packages) start->getRequire(0)->addResolver(p->getProvide(0));
    auto resolver = s.resolver(list);
    resolver->findNecessaryPackages(false);
    EXPECT_EQ(labels(list), (Strings{"ghost-1.0.x86_64~b", "x-1-1.x86_64~u"}));
    EXPECT_EQ(s.log.count("findNecessaryPackages(): start pass "), 3);
}

TEST(ResolverMainLoop, AppendingSkipsWhatIsListedAlreadyButNotAnotherArchitecture) {
    Scenario s;
    // The two identical x86_64 records both stay in the repository because Scenario loads with
    // DUPS_APPEND. That is what lets index 1 below pick a second, distinct Package object with the
    // same printed form.
    s.load("#@ u\n" + record("foo", "1.0-1") + record("foo", "1.0-1") + record("foo", "1.0-1", "", "i686") +
           record("foo", "2.0-1"));
    cpkgs_t list = s.list({"foo-1.0-1.x86_64"});
    auto resolver = s.resolver(list);
    EXPECT_FALSE(resolver->appendNecessaryPackage(s.pkg("foo-1.0-1.x86_64"), false));
    // The same name, version and architecture from another source counts as listed.
    EXPECT_FALSE(resolver->appendNecessaryPackage(s.pkg("foo-1.0-1.x86_64", 1), false));
    EXPECT_TRUE(resolver->appendNecessaryPackage(s.pkg("foo-1.0-1.i686"), true));
    EXPECT_EQ(labels(list), (Strings{"foo-1.0-1.x86_64~u", "foo-1.0-1.i686~u"}));
    // The i686 package was appended with true as the second argument, which is expected to record
    // it in indirectPackages as well as in the list.
    EXPECT_EQ(resolver->indirectPackages.count(s.pkg("foo-1.0-1.i686")), 1u);
}

TEST(ResolverMainLoop, AnotherVersionOfAListedNameBlackListsTheOlderOneAndRestarts) {
    struct Case {
        const char* listed;
        const char* appended;
        const char* black;
    };
    // The two cases swap the order in which the versions arrive. Version 1.0-1 must be
    // black-listed both times, so age decides and not which one was listed first.
    for (const Case c : {Case{"foo-1.0-1.x86_64", "foo-2.0-1.x86_64", "foo-1.0-1.x86_64"},
                         Case{"foo-2.0-1.x86_64", "foo-1.0-1.x86_64", "foo-1.0-1.x86_64"}}) {
        SCOPED_TRACE(c.appended);
        Scenario s;
        s.load("#@ u\n" + record("foo", "1.0-1") + record("foo", "2.0-1") + record("bar", "1.0-1"));
        // The start list holds only bar, so neither version of foo is a start package and the
        // clash is between two packages added during resolution.
        cpkgs_t list = s.list({"bar-1.0-1.x86_64"});
        auto resolver = s.resolver(list);
        ASSERT_TRUE(resolver->appendNecessaryPackage(s.pkg(c.listed), false));
        // Called outside findNecessaryPackages, the append has nothing around it to catch the
        // restart signal, so the exception reaches the test.
        EXPECT_THROW(resolver->appendNecessaryPackage(s.pkg(c.appended), false), PkgManager::unhappy);
        // This has to be an ASSERT, since the next lines dereference begin() and an empty black
        // list would make that undefined.
        ASSERT_EQ(resolver->blackList.size(), 1u);
        EXPECT_EQ(resolver->blackList.begin()->first, s.pkg(c.black));
        // The reason names the black-listed package first and the surviving one second. In case
        // one the black one is the listed one, so the survivor is the appended 2.0-1; in case two
        // it is the listed 2.0-1. Both give "foo-1.0-1.x86_64 is conflicting with newly installed
        // foo-2.0-1.x86_64".
        EXPECT_EQ(resolver->blackList.begin()->second->text(),
                  std::string(c.black) + " is conflicting with newly installed " +
                      (std::string(c.black) == c.listed ? c.appended : c.listed));
    }
}

TEST(ResolverMainLoop, PostponesARequirementOnlyOncePerName) {
    Scenario s;
    // Two requirements share the name libx but differ in version bounds, so the test shows that
    // the name alone decides whether an entry is a duplicate.
    s.load("#@ u\n" + record("a", "1-1", "R:libx >= 1\nR:libx < 3\nR:liby\n"));
    cpkgs_t list = s.list({"a-1-1.x86_64"});
    auto resolver = s.resolver(list);
    const Package* a = s.pkg("a-1-1.x86_64");
    for (std::size_t i = 0; i < 3; ++i) resolver->addToDefferedList(a->getRequire(i), false);
    ASSERT_EQ(resolver->defferedList.size(), 2u);
    // The first requirement for a name is the one kept: "libx >= 1" stays, "libx < 3" is skipped
    // with a log line, and liby follows as the second entry.
    EXPECT_EQ(resolver->defferedList.front().dependency, a->getRequire(0));
    EXPECT_EQ(resolver->defferedList.back().dependency, a->getRequire(2));
    EXPECT_EQ(s.log.count(" is already in deffered list, skip"), 1);
}

TEST(ResolverMainLoop, HostArchitectureMustBeSetAndI386ComparesAsI686) {
    Scenario s;
    cpkgs_t list;
    auto resolver = s.resolver(list);
    // This replaces the x86_64 that Scenario::resolver copied in. getOsArch maps the value when it
    // is read, so changing the field between calls is enough.
    resolver->os_arch = "i386";
    EXPECT_EQ(resolver->getOsArch(), "i686");
    resolver->os_arch = "x86_64";
    EXPECT_EQ(resolver->getOsArch(), "x86_64");
    resolver->os_arch.clear();
    error e = pkgtest::raised([&] { resolver->getOsArch(); });
    pkgtest::expect_class(e, 3, 1, 1, 3);
    EXPECT_EQ(e.getText(), "os_arch is not defined in packages resolver\n");
}

TEST(ResolverMainLoop, ACancelStopsTheResolutionAtTheStartOfAPass) {
    Scenario s;
    s.loadFixture("install_closure.cache");
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    auto resolver = s.resolver(list);
    // The request is process-wide state. Scenario's destructor calls reset_interruption, without
    // which the following tests would be cancelled too.
    request_interruption(0);
    error e = pkgtest::raised([&] { resolver->findNecessaryPackages(false); });
    EXPECT_EQ(e.e_class, 2);
    EXPECT_EQ(e.getText(), pkgtest::message("user_canceled") + "\n");
    EXPECT_TRUE(examined(s).empty());
    // The cancel is noticed before any package is examined, so the caller gets its start list back
    // unchanged.
    EXPECT_EQ(labels(list), (Strings{"app-1.0-1.x86_64~b"}));
}

TEST(ResolverMainLoop, EveryPassEndsWithTheDeferredStepEvenWithNothingPostponed) {
    struct Case {
        const char* behaviour;
        std::string packages;
        Strings steps;
    };
    const std::string app = "#@ b\n" + record("app", "1.0-1", "R:mta\nP:app = 1.0-1\n");
    // The steps are full log lines in order. In the second case mta has two providers, so the
    // choice is postponed until the deferred step picks sendmail; exim and its libexim never
    // appear among the examined packages.
    const std::vector<Case> cases = {
        {"nothing postponed",
         "#@ b\n" + record("app", "1.0-1", "R:sendmail\nP:app = 1.0-1\n") + "#@ u\n" +
             record("sendmail", "8.0-1", "P:sendmail\n"),
         {"Find directly required packages for app-1.0-1.x86_64",
          "Find directly required packages for sendmail-8.0-1.x86_64", "Resolve deffered dependencies.",
          "=== Package resolving sucessfuly ends ==="}},
        // The postponed requirement brings sendmail; its requirements are examined, and the
        // deferred step runs once more, now with an empty list, before the pass completes.
        {"a postponed requirement that appends a package",
         app + "#@ u\n" + record("exim", "4.0-1", "P:mta\nR:libexim\n") + record("libexim", "4.0-1", "P:libexim\n") +
             record("sendmail", "8.0-1", "P:mta\n"),
         {"Find directly required packages for app-1.0-1.x86_64", "Resolve deffered dependencies.",
          "Find directly required packages for sendmail-8.0-1.x86_64", "Resolve deffered dependencies.",
          "=== Package resolving sucessfuly ends ==="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        Scenario s;
        s.load(c.packages);
        cpkgs_t list = s.list({"app-1.0-1.x86_64"});
        s.resolve(list);
        EXPECT_EQ(resolvertest::log_lines(s.log, {"Find directly required packages for ",
                                                  "Resolve deffered dependencies.", "=== Package resolving"}),
                  c.steps);
        // Each step is traced at debug level.
        const int deferredSteps =
            static_cast<int>(std::count(c.steps.begin(), c.steps.end(), "Resolve deffered dependencies."));
        // Equal entry and return counts show that each deferred step ended normally, since a step
        // left by an exception is traced as "function exception" instead. The first case expects
        // one of each, the second two.
        EXPECT_EQ(s.log.count("DEBUG: function entry [resolveDefferedDependencies]"), deferredSteps);
        EXPECT_EQ(s.log.count("DEBUG: function return [resolveDefferedDependencies]"), deferredSteps);
    }
}

TEST(ResolverMainLoop, OnlyLastGivesUpWhenTheLastPackageItselfIsBlackListed) {
    // The last start package brings, through helper, a newer tool that pushes it out.
    Scenario s;
    // The chain is tool-1.0-1, helper, then "tool >= 2", which only tool-2.0-1 meets. Appending it
    // clashes with the listed 1.0-1 of the same name, and the older one is black-listed.
    s.load("#@ b\n" + record("app", "1.0-1", "P:app = 1.0-1\n") +
           record("tool", "1.0-1", "R:helper\nP:tool = 1.0-1\n") + "#@ u\n" +
           record("helper", "1.0-1", "R:tool >= 2\nP:helper = 1.0-1\n") + record("tool", "2.0-1", "P:tool = 2.0-1\n"));
    // The order matters: with true passed below, the last entry is the package to be solved, so
    // tool must come after app.
    cpkgs_t list = s.list({"app-1.0-1.x86_64", "tool-1.0-1.x86_64"});
    // The message catalog logs its locale when first used; that happens before the capture.
    pkgtest::message("err_deps_nochance");
    // Loading the scenario may have logged lines of its own, and the whole log is compared below,
    // so the capture starts from empty here.
    s.log.clear();
    // The expected text has no DEBUG lines, so the log level is set for this exact comparison.
    Log::fileLevel = 2;
    auto resolver = s.resolver(list);
    error e = pkgtest::raised([&] { resolver->findNecessaryPackages(true); });
    pkgtest::expect_class(e, 5, 1, 1, 3);
    EXPECT_EQ(e.getText(), pkgtest::message("err_deps_nochance") + "\n");
    // The list is back at the start of a pass.
    EXPECT_EQ(labels(list), (Strings{"app-1.0-1.x86_64~b", "tool-1.0-1.x86_64~b"}));
    // Called without pieces, log_lines returns each line with its time stamp removed, so an added,
    // missing or reordered message fails the test. There is no "start pass 1": the resolver gives
    // up before a second pass.
    EXPECT_EQ(resolvertest::log_lines(s.log),
              (Strings{"PkgManager: start resolving packages", "findNecessaryPackages(): start pass 0",
                       "(regen conflicts cache) ", " (update package names cache) ", "(regen obsoletes cache) ",
                       " - there is another package 'tool-1.0-1.x86_64' with same name in necessaryList",
                       "Migrating tool-1.0-1.x86_64 to blacklist ",
                       "The requested package \"tool\" could not be installed: tool-1.0-1.x86_64 is conflicting "
                       "with newly installed tool-2.0-1.x86_64",
                       "Allow to replace build packagetool-1.0-1.x86_64", "  with newer package tool-2.0-1.x86_64",
                       "appendBlackPackage: throw unhappy exception", "Unhappy caught; try to resolve again.",
                       "Can't find solution with predictionally for package tool-1.0-1.x86_64: it was added to "
                       "blacklist"}));
}

TEST(ResolverMainLoop, OnTheLastLevelATieBetweenProvidersGivesUpTheRequirerAndRestarts) {
    // helper 2.0 needs an mta, and its two providers tie on every level.
    Scenario s;
    // Pass 0 prefers helper-2.0-1, cannot choose between exim and sendmail for mta, and
    // black-lists helper-2.0-1. Pass 1 falls back to helper-1.0-1, which has no requirements, so
    // neither mta provider is installed.
    s.load("#@ b\n" + record("app", "1.0-1", "R:helper\nP:app = 1.0-1\n") + "#@ u\n" +
           record("helper", "2.0-1", "R:mta\nP:helper = 2.0-1\n") + record("helper", "1.0-1", "P:helper = 1.0-1\n") +
           record("exim", "4.0-1", "P:mta\n") + record("sendmail", "8.0-1", "P:mta\n"));
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    auto resolver = s.resolver(list);
    resolver->level = 5;
    // Clearing after the resolver is built loses nothing that is expected, because the first
    // expected line is logged by findNecessaryPackages itself.
    s.log.clear();
    Log::fileLevel = 2;
    resolver->findNecessaryPackages(false);
    EXPECT_EQ(labels(list), (Strings{"app-1.0-1.x86_64~b", "helper-1.0-1.x86_64~u"}));
    EXPECT_EQ(resolvertest::log_lines(s.log),
              (Strings{"PkgManager: start resolving packages", "findNecessaryPackages(): start pass 0",
                       "(regen conflicts cache) ", " (update package names cache) ", "(regen obsoletes cache) ",
                       "selectBestResolvers(): Can't find solution for 'mta' of helper-2.0-1.x86_64.",
                       "Add helper-2.0-1.x86_64 to black list", "Migrating helper-2.0-1.x86_64 to blacklist ",
                       "appendBlackPackage: throw unhappy exception", "Unhappy caught; try to resolve again.",
                       "findNecessaryPackages(): start pass 1", "=== Package resolving sucessfuly ends ===",
                       " (b) dummy_filename_app-1.0-1.rpm", " (u) dummy_filename_helper-1.0-1.rpm"}));
    // Nothing was postponed: the last level gives up at once.
    EXPECT_EQ(s.log.count("Will try to resolve it later"), 0);
}

TEST(ResolverMainLoop, RegisteredRequestedPackagesWinTheChoiceOfAnInstallGroup) {
    // As the install-step preparation drives it: an empty list of its own, level 5, the whole
    // install list registered, and the group package's requirements resolved directly.
    struct Case {
        const char* behaviour;
        Strings registered;
        Strings result;
    };
    for (const Case& c :
         {Case{"the registered older version", {"app-1.0-1.x86_64", "libfoo-1.0-1.x86_64"}, {"libfoo-1.0-1.x86_64~u"}},
          Case{"nothing registered: the newer version", {}, {"libfoo-2.0-1.x86_64~u"}}}) {
        SCOPED_TRACE(c.behaviour);
        Scenario s;
        // The requirement on libfoo has no version bound, so both versions satisfy it and the
        // result depends purely on how the resolver ranks them.
        s.load("#@ b\n" + record("app", "1.0-1", "R:libfoo\nP:app = 1.0-1\n") + "#@ u\n" +
               record("libfoo", "2.0-1", "P:libfoo = 2.0-1\n") + record("libfoo", "1.0-1", "P:libfoo = 1.0-1\n"));
        cpkgs_t list;
        auto resolver = s.resolver(list);
        resolver->level = 5;
        cpkgs_t install;
        for (const std::string& printed : c.registered) install.push_back(s.pkg(printed));
        resolver->addRequestedPackages(install);
        resolver->resolvedDependencies.clear();
        // findNecessaryPackages would refuse the empty list, so the requirements are resolved by a
        // direct call. app itself is never appended, and the result holds libfoo alone.
        resolver->findRequiredFor(s.pkg("app-1.0-1.x86_64"));
        EXPECT_EQ(labels(list), c.result);
        EXPECT_EQ(resolver->requestedList, install);
        EXPECT_EQ(resolver->isRequested(s.pkg("libfoo-1.0-1.x86_64")), !c.registered.empty());
        // The log line shows that registration decided the choice. With nothing registered it must
        // be absent, and the newer version wins by the ordinary ranking.
        EXPECT_EQ(s.log.count("select currBest by cmpPriority (requested)"), c.registered.empty() ? 0 : 1);
    }
}

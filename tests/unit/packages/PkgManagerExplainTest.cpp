/*
 * Checks what the user gets to read when a resolution fails. The error itself names just the
 * requested package; the causes are gathered in the resolver's reportLines while it follows the
 * chain of banned packages, and reportDependencies then joins them into one text under a heading.
 * Some tests run a failing resolution from start to end, others call explainClash or
 * explainProblem directly or fill reportLines by hand, so that wording, walk and numbering are
 * checked apart.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "PkgManagerScenario.h"

using resolvertest::record;
using resolvertest::Scenario;
using resolvertest::Strings;

namespace {

const std::string kHead = "\n\nThe following could cause the installation failure:\n";

Strings lines_of(const PkgManager& resolver) {
    return Strings(resolver.reportLines.begin(), resolver.reportLines.end());
}

}  // namespace

TEST(ResolverExplanation, ARequirementWithoutAnyProviderIsExplainedInTwoLines) {
    Scenario s;
    s.load("#@ b\n" + record("app", "1.0-1", "R:missing-lib >= 2\nP:app = 1.0-1\n"));
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    auto resolver = s.resolver(list);
    error e = pkgtest::raised([&] {
        resolver->blackListUnresolved();
        resolver->findNecessaryPackages(false);
    });
    EXPECT_EQ(e.getText(), "Unable to install the \"app-1.0-1.x86_64\" package.\n");
    // A stored line ends with its own newline and the report adds one more, which leaves a blank
    // line between entries. unsolvable is kept without a newline because the two checks below need
    // it with one and with two.
    const std::string unresolved =
        "app-1.0-1.x86_64: No suitable solutions were found\nfor the \"missing-lib >= 2\" dependency.\n";
    const std::string unsolvable =
        "The dependency for \"missing-lib >= 2\" required\n by the \"app-1.0-1.x86_64\" package could not be resolved.";
    EXPECT_EQ(lines_of(*resolver), (Strings{unresolved, unsolvable + "\n"}));
    EXPECT_EQ(resolver->reportDependencies(), kHead + "1) " + unresolved + "\n" + "2) " + unsolvable + "\n\n");
}

TEST(ResolverExplanation, AConflictThatCannotBeSolvedIsExplainedWithWhatAskedForEachSide) {
    Scenario s;
    s.loadFixture("conflict_unsolvable.cache");
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    auto resolver = s.resolver(list);
    error e = pkgtest::raised([&] {
        resolver->blackListUnresolved();
        resolver->findNecessaryPackages(false);
    });
    EXPECT_EQ(e.getText(), "Unable to install the \"app-1.0-1.x86_64\" package.\n");
    EXPECT_EQ(s.log.count("Unable to install both apache-2.4-1.x86_64 and mysql-5.5-1.x86_64 because they conflict"),
              1);
    // The first entry follows the need that failed, web; the second tells why its candidate apache
    // was unusable. Both sides of the clash are shown with the need that asked for them, so the
    // reader sees that web and db cannot be met together.
    EXPECT_EQ(resolver->reportDependencies(),
              kHead +
                  "1) app-1.0-1.x86_64: No suitable solutions were found\nfor the \"web\" dependency.\n\n"
                  "2) Packages \"apache-2.4-1.x86_64\" and \"mysql-5.5-1.x86_64\" cannot be installed at the same "
                  "time\n"
                  "because \"apache-2.4-1.x86_64\" conflicts with \"mysql\".\n"
                  "The package \"apache-2.4-1.x86_64\" was chosen because of the following dependencies:\n"
                  "    \"web\" from \"app-1.0-1.x86_64\"\n"
                  "The package \"mysql-5.5-1.x86_64\" was chosen because of the following dependencies:\n"
                  "    \"db\" from \"app-1.0-1.x86_64\"\n\n");
}

TEST(ResolverExplanation, ACycleOfBannedPackagesIsExplainedOncePerPackage) {
    Scenario s;
    s.loadFixture("explain_cycle.cache");
    // The entry names a provider that leaves ycap unmet, so x fails. The explanation goes on from
    // x to y and y2, which both need xcap and so lead back to x.
    PkgManager::addGravity("ycap", "nobody");
    Log::fileName = "/var/log/velmo/install/setwright.log";
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    auto resolver = s.resolver(list);
    error e = pkgtest::raised([&] { resolver->findNecessaryPackages(false); });
    EXPECT_EQ(e.getText(), "Unable to install the \"app-1.0-1.x86_64\" package.\n");

    auto unresolved = [](const std::string& package, const std::string& dependency) {
        return package + ": No suitable solutions were found\nfor the \"" + dependency + "\" dependency.\n";
    };
    EXPECT_EQ(lines_of(*resolver),
              (Strings{unresolved("app-1.0-1.x86_64", "xcap"), unresolved("x-1.0-1.x86_64", "ycap"),
                       unresolved("y-1.0-1.x86_64", "xcap"), unresolved("y2-1.0-1.x86_64", "xcap")}));
    // Since y and y2 lead back to x, a walk that did not remember its visits would not end. One
    // search line per package shows that it does remember.
    for (const char* name : {"app", "x", "y", "y2"})
        EXPECT_EQ(s.log.count(std::string("Searching problems for the \"") + name + "\" package."), 1) << name;

    // Only three lines reach the report; a note sends the reader to the log for the rest.
    EXPECT_EQ(resolver->reportDependencies(),
              kHead + "1) " + unresolved("app-1.0-1.x86_64", "xcap") + "\n2) " + unresolved("x-1.0-1.x86_64", "ycap") +
                  "\n3) " + unresolved("y-1.0-1.x86_64", "xcap") +
                  "\nThere were also other problems encountered. For details,\nrefer to the log file: "
                  "/var/log/velmo/install/setwright.log.\n\n");
}

TEST(ResolverExplanation, AClashIsExplainedByVersionFileOrDeclaredConflict) {
    Scenario s;
    s.load(
        "#@ b\n" + record("app", "1.0-1", "R:cap-a\nR:cap-b\nP:app = 1.0-1\n") + "#@ u\n" + record("tool", "1.0-1") +
        record("tool", "2.0-1") +
        record("fa", "1.0-1",
               "P:/usr/share/doc\nm:16877\n5:\nP:/usr/bin/y\nm:33261\n5:0123456789abcdef0123456789abcdef\n"
               "P:/usr/bin/x\nm:33261\n5:0123456789abcdef0123456789abcdef\nC:fb\n") +
        record(
            "fb", "1.0-1",
            "P:fb = 1.0-1\nP:/usr/share/doc\nm:16877\n5:\nP:/usr/bin/x\nm:33261\n5:fedcba9876543210fedcba9876543210\n"
            "P:/usr/bin/y\nm:33261\n5:fedcba9876543210fedcba9876543210\n") +
        record("na", "1.0-1") + record("nb", "1.0-1") + record("pa", "1.0-1", "P:cap-a\nC:pb\n") +
        record("pb", "1.0-1", "P:pb = 1.0-1\nP:cap-b\n"));
    cpkgs_t list = s.list({"app-1.0-1.x86_64"});
    // No resolution is run. app is on the list with its needs for cap-a and cap-b, and that is
    // enough for explainClash to say why pa and pb were chosen.
    auto resolver = s.resolver(list);

    // The because sentence names the package that declares the conflict, pa, whichever argument it
    // is. The opening sentence and the order of the chosen parts follow the arguments.
    const std::string pab =
        "Packages \"pa-1.0-1.x86_64\" and \"pb-1.0-1.x86_64\" cannot be installed at the same time\n"
        "because \"pa-1.0-1.x86_64\" conflicts with \"pb\".\n";
    const std::string paChosen =
        "The package \"pa-1.0-1.x86_64\" was chosen because of the following dependencies:\n"
        "    \"cap-a\" from \"app-1.0-1.x86_64\"\n";
    const std::string pbChosen =
        "The package \"pb-1.0-1.x86_64\" was chosen because of the following dependencies:\n"
        "    \"cap-b\" from \"app-1.0-1.x86_64\"\n";
    struct Case {
        const char* behaviour;
        const char* a;
        const char* b;
        std::string text;
    };
    // A shared file is reported ahead of a declared conflict: fa has a C: line for fb, yet the
    // text names the file. fa lists /usr/bin/y before /usr/bin/x and fb the other way round, so
    // the y in the text shows that the order of the first package counts. The directory
    // /usr/share/doc, which both hold, is passed over.
    const std::vector<Case> cases = {
        {"an older version is a downgrade, nothing more", "tool-1.0-1.x86_64", "tool-2.0-1.x86_64",
         "Unable to downgrade 'tool' package to version 1.0-1:\n  version 2.0-1 is currently installed.\n"},
        {"the first shared file that is not a directory", "fa-1.0-1.x86_64", "fb-1.0-1.x86_64",
         "Packages \"fa-1.0-1.x86_64\" and \"fb-1.0-1.x86_64\" cannot be installed at the same time\n"
         "because of the conflict with the file \"/usr/bin/y\"\n"},
        {"no known cause", "na-1.0-1.x86_64", "nb-1.0-1.x86_64",
         "Packages \"na-1.0-1.x86_64\" and \"nb-1.0-1.x86_64\" cannot be installed at the same time\n.\n"},
        {"a conflict declared by the first", "pa-1.0-1.x86_64", "pb-1.0-1.x86_64", pab + paChosen + pbChosen},
        {"a conflict declared by the second", "pb-1.0-1.x86_64", "pa-1.0-1.x86_64",
         "Packages \"pb-1.0-1.x86_64\" and \"pa-1.0-1.x86_64\" cannot be installed at the same time\n"
         "because \"pa-1.0-1.x86_64\" conflicts with \"pb\".\n" +
             pbChosen + paChosen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // explainClash appends, and one resolver serves the whole table.
        resolver->reportLines.clear();
        resolver->explainClash(s.pkg(c.a), s.pkg(c.b));
        EXPECT_EQ(lines_of(*resolver), (Strings{c.text}));
    }
}

// A package that is not on the black list has no reason to tell: the call leaves a log line and
// adds nothing to the report.
TEST(ResolverExplanation, APackageThatIsNotBannedHasNoExplanation) {
    Scenario s;
    s.load("#@ u\n" + record("fine", "1.0-1"));
    cpkgs_t list;
    auto resolver = s.resolver(list);
    PkgManager::PackageSet visited;
    resolver->explainProblem(s.pkg("fine-1.0-1.x86_64"), visited);
    EXPECT_TRUE(resolver->reportLines.empty());
    EXPECT_EQ(s.log.count("There is no explanation for the \"fine\" package."), 1);
}

TEST(ResolverExplanation, TheReportNumbersSeveralLinesAndKeepsTheFirstThree) {
    Scenario s;
    // Log::fileName is shared by the process and the note quotes it, so the test sets its own
    // path.
    Log::fileName = "/tmp/install.log";
    cpkgs_t list;
    auto resolver = s.resolver(list);
    const std::string note =
        "There were also other problems encountered. For details,\nrefer to the log file: /tmp/install.log.\n\n";
    struct Case {
        std::list<std::string> lines;
        std::string report;
    };
    // A single line stands without a number, two or three are numbered, and beyond three the rest
    // gives way to the note. With five lines, four and five are dropped; exactly three get no
    // note, and no lines at all still give the heading.
    const std::vector<Case> cases = {
        {{}, kHead},
        {{"one"}, kHead + "one\n"},
        {{"one", "two"}, kHead + "1) one\n2) two\n"},
        {{"one", "two", "three"}, kHead + "1) one\n2) two\n3) three\n"},
        {{"one", "two", "three", "four", "five"}, kHead + "1) one\n2) two\n3) three\n" + note},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.size());
        resolver->reportLines = c.lines;
        EXPECT_EQ(resolver->reportDependencies(), c.report);
    }
}

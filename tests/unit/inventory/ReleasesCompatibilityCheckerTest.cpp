// The check of the selected releases against each other: products that must not share a server
// and releases that work better with another version of a selected product.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/error.h"
#include "inventory/BuildManager.h"
#include "inventory/BuildsTestSupport.h"
#include "inventory/Release.h"
#include "inventory/ReleasesCompatibilityChecker.h"

namespace {

using buildstest::LogLines;
using Checker = ReleasesCompatibilityChecker;

// The product whose release is being checked and whose list names the other comes first, so the
// order of the names tells which side declared the incompatibility.
const std::string kAlphaBeta = "The products 'Alpha' and 'Beta' cannot be installed on the same server.";
const std::string kBetaAlpha = "The products 'Beta' and 'Alpha' cannot be installed on the same server.";

// Each test fills the manager with releases and then runs the checker over them. The products are
// shared by the releases of a test, so a list set on alpha applies to all its releases, also to
// those added before the list was set.
class CompatibilityCheckTest : public ::testing::Test {
protected:
    // INSTALLED is not a state of its own: it is an actual release whose installed version equals
    // its version.
    enum Status { NOT_ACTUAL, ACTUAL, INSTALLED };

    // Releases are checked in the order they are added, and errors, warnings, records and log
    // lines follow that order. The id is made of product id and version, as in alpha_0.8. The
    // release is returned so that a test can still change it before the check.
    std::shared_ptr<Release> add(const std::shared_ptr<Product>& product, const std::string& name,
                                 const std::string& version, bool selected, Status status = ACTUAL,
                                 const std::multimap<std::string, std::string>& bestWith = {}) {
        auto r = buildstest::release(product, product->id + "_" + version, name, version);
        r->selected = selected;
        r->state = status == NOT_ACTUAL ? Release::STATE_NOT_ACTUAL : Release::STATE_ACTUAL;
        if (status == INSTALLED) r->installedVersion = version;
        r->bestWith = bestWith;
        manager.releases.push_back(r);
        return r;
    }

    // Passes the checker through the manager, which leads it over the releases, and returns it
    // with its findings. Each call starts with a new checker, so findings do not add up across the
    // rows of a test.
    Checker check() {
        Checker checker(manager, nullptr);
        manager.accept(checker);
        return checker;
    }

    LogLines log;
    BuildManager manager;
    std::shared_ptr<Product> alpha = buildstest::product("alpha", "Alpha");
    std::shared_ptr<Product> beta = buildstest::product("beta", "Beta");
    std::shared_ptr<Product> gamma = buildstest::product("gamma", "Gamma");
};

// Checks flags, texts and records together, so that a finding kept in one place but missing in
// another is noticed. The text passed in names the row in the failure message.
void expectClean(const Checker& checker, const std::string& what) {
    EXPECT_FALSE(checker.isError()) << what;
    EXPECT_FALSE(checker.isWarning()) << what;
    EXPECT_EQ("", checker.getErrorText()) << what;
    EXPECT_EQ("", checker.getWarningText()) << what;
    EXPECT_TRUE(checker.getRecords().empty()) << what;
}

TEST_F(CompatibilityCheckTest, FindsNothingWithoutTwoSelectedProducts) {
    // Both products exclude each other and alpha also asks for another beta, so the pair would
    // give errors and a warning if both were selected. The selection alone keeps the result empty.
    alpha->incompatibleProducts = {"beta"};
    beta->incompatibleProducts = {"alpha"};
    const std::multimap<std::string, std::string> betaAt3 = {{"beta", "3.0"}};
    struct Case {
        const char* what;
        bool alphaSelected;
        bool betaSelected;
    };
    const std::vector<Case> cases = {
        {"nothing selected", false, false},
        {"only alpha selected", true, false},
        {"only beta selected", false, true},
    };
    for (const auto& c : cases) {
        // The rows share one fixture, so the releases of the previous row have to go first.
        manager.releases.clear();
        add(alpha, "Alpha 1", "1.0", c.alphaSelected, ACTUAL, betaAt3);
        add(beta, "Beta 2", "2.0", c.betaSelected);
        expectClean(check(), c.what);
    }
}

TEST_F(CompatibilityCheckTest, NeverComparesTwoReleasesOfOneProduct) {
    // Alpha names itself both as incompatible and as better with 3.0. Two selected releases of it
    // would give an error and a warning if they were compared.
    alpha->incompatibleProducts = {"alpha"};
    add(alpha, "Alpha 1", "1.0", true, ACTUAL, {{"alpha", "3.0"}});
    add(alpha, "Alpha 2", "2.0", true, ACTUAL, {{"alpha", "3.0"}});
    expectClean(check(), "two releases of alpha");
}

TEST_F(CompatibilityCheckTest, ReportsAOneSidedIncompatibilityOnce) {
    // Gamma stands first in the list but has no release here, so it must neither be reported nor
    // stop the search before beta. Beta's own turn adds nothing, since its list is empty.
    alpha->incompatibleProducts = {"gamma", "beta"};
    add(alpha, "Alpha 1", "1.0", true);
    add(beta, "Beta 2", "2.0", true);
    const Checker checker = check();
    EXPECT_TRUE(checker.isError());
    EXPECT_FALSE(checker.isWarning());
    EXPECT_EQ(kAlphaBeta, checker.getErrorText());
}

TEST_F(CompatibilityCheckTest, ReportsAMutualIncompatibilityFromBothSides) {
    alpha->incompatibleProducts = {"beta"};
    beta->incompatibleProducts = {"alpha"};
    add(alpha, "Alpha 1", "1.0", true);
    add(beta, "Beta 2", "2.0", true);
    // Each release reports from its own turn, so one pair gives two messages, alpha's first
    // because it was added first. They are joined by a line break with none at the end.
    EXPECT_EQ(kAlphaBeta + "\n" + kBetaAlpha, check().getErrorText());
}

TEST_F(CompatibilityCheckTest, ExaminesOnlySelectedActualReleasesThatAreNotInstalled) {
    alpha->incompatibleProducts = {"beta"};
    beta->incompatibleProducts = {"alpha"};
    struct Case {
        const char* what;
        Status alphaStatus;
        bool alphaSelected;
        Status betaStatus;
        bool betaSelected;
        std::string errors;
    };
    // A release plays two parts: it is examined in its own turn and it is the other side in the
    // turns of the others. Being installed or unselected rules out both parts. Not being actual
    // rules out the first alone, so in the third row alpha's message is missing while beta still
    // reports alpha.
    const std::vector<Case> cases = {
        {"both examined", ACTUAL, true, ACTUAL, true, kAlphaBeta + "\n" + kBetaAlpha},
        {"an installed release is neither examined nor the other side", INSTALLED, true, ACTUAL, true, ""},
        {"a release that is not actual is still the other side", NOT_ACTUAL, true, ACTUAL, true, kBetaAlpha},
        {"an unselected release is neither examined nor the other side", ACTUAL, false, ACTUAL, true, ""},
        {"an unselected release that is not actual", NOT_ACTUAL, false, ACTUAL, true, ""},
    };
    for (const auto& c : cases) {
        manager.releases.clear();
        add(alpha, "Alpha 1", "1.0", c.alphaSelected, c.alphaStatus);
        add(beta, "Beta 2", "2.0", c.betaSelected, c.betaStatus);
        const Checker checker = check();
        EXPECT_EQ(c.errors, checker.getErrorText()) << c.what;
        EXPECT_EQ(!c.errors.empty(), checker.isError()) << c.what;
    }
}

TEST_F(CompatibilityCheckTest, ReportsTheHighestBestWithVersionUnlessTheSelectedOneIsListed) {
    struct Case {
        const char* what;
        std::vector<const char*> listed;
        const char* betaVersion;
        // The best version found; empty when there is no finding.
        const char* best;
    };
    // If the selected version is among those listed there is no finding, wherever it stands and
    // however high the others are. Otherwise the highest listed version is reported, even when it
    // is below the selected one: 1.5 is named although 2.1 was selected. The version 0.0 never
    // becomes the best one, so a list of 0.0 alone gives nothing, and 0.0 with 2.5 gives 2.5.
    const std::vector<Case> cases = {
        {"the higher of two listed versions", {"2.0", "2.5"}, "2.1", "2.5"},
        {"the highest wherever it is listed", {"2.5", "3.0", "2.0"}, "2.1", "3.0"},
        {"a lower listed version", {"1.5"}, "2.1", "1.5"},
        {"the selected version is listed though a higher one is too", {"2.0", "2.5"}, "2.0", ""},
        {"the selected version is listed after a finding", {"3.0", "2.1"}, "2.1", ""},
        {"the selected version matches as a version, not as text", {"2.1.0", "2.01"}, "2.1", ""},
        {"only 0.0 listed", {"0.0"}, "7.0", ""},
        {"0.0 before a real version", {"0.0", "2.5"}, "2.1", "2.5"},
    };
    for (const auto& c : cases) {
        manager.releases.clear();
        std::multimap<std::string, std::string> bestWith;
        // A multimap keeps entries with equal keys in the order they were inserted, so the
        // versions are examined in the order the row lists them.
        for (const char* v : c.listed) bestWith.emplace("beta", v);
        // An entry for another product, which must not be taken for a version of beta.
        bestWith.emplace("gamma", "1.0");
        add(alpha, "Alpha 1", "1.0", true, ACTUAL, bestWith);
        add(beta, "Beta 2", c.betaVersion, true);
        const Checker checker = check();
        EXPECT_FALSE(checker.isError()) << c.what;
        if (*c.best == '\0') {
            expectClean(checker, c.what);
            continue;
        }
        EXPECT_TRUE(checker.isWarning()) << c.what;
        // Each warning begins with a line break, also the first one, unlike the error texts, which
        // have it only between them.
        EXPECT_EQ(std::string("\nAlpha 1 works better with Beta ") + c.best + ", but Beta 2 was selected",
                  checker.getWarningText())
            << c.what;
        // Has to stop the test when there is no record, because front() on an empty vector is
        // undefined.
        ASSERT_EQ(1u, checker.getRecords().size()) << c.what;
        const auto& record = checker.getRecords().front();
        EXPECT_EQ("alpha", record.id);
        EXPECT_EQ("Alpha", record.description);
        EXPECT_EQ("1.0", record.version);
        ASSERT_EQ(1u, record.bestwith.size()) << c.what;
        EXPECT_EQ("beta", record.bestwith[0].id);
        EXPECT_EQ("Beta", record.bestwith[0].description);
        EXPECT_EQ(c.best, record.bestwith[0].version) << c.what;
        EXPECT_EQ(c.betaVersion, record.bestwith[0].instead_of) << c.what;
    }
}

TEST_F(CompatibilityCheckTest, RecordsPlainVersionsButWarnsWithTheFullOne) {
    // Epoch and release part differ from version to version, so each place shows which form it
    // uses: the warning keeps 2:2.5-1, while the records reduce it to 2.5, the selected 1:2.1-4 to
    // 2.1 and alpha's own 1:1.0-3 to 1.0.
    add(alpha, "Alpha 1", "1:1.0-3", true, ACTUAL, {{"beta", "2:2.5-1"}});
    add(beta, "Beta 2", "1:2.1-4", true);
    const Checker checker = check();
    EXPECT_EQ("\nAlpha 1 works better with Beta 2:2.5-1, but Beta 2 was selected", checker.getWarningText());
    ASSERT_EQ(1u, checker.getRecords().size());
    EXPECT_EQ("1.0", checker.getRecords()[0].version);
    ASSERT_EQ(1u, checker.getRecords()[0].bestwith.size());
    EXPECT_EQ("2.5", checker.getRecords()[0].bestwith[0].version);
    EXPECT_EQ("2.1", checker.getRecords()[0].bestwith[0].instead_of);
}

// Whether two products are linked is asked for the product as a whole, so the unselected Alpha 0
// is enough for a "yes". The best version is then looked up in the entries of the examined release
// itself; Alpha 1 has none, so the link leads to no finding.
TEST_F(CompatibilityCheckTest, ALinkFromAnotherReleaseOfTheProductGivesNoFinding) {
    add(alpha, "Alpha 0", "0.9", false, ACTUAL, {{"beta", "3.0"}});
    add(alpha, "Alpha 1", "1.0", true);
    add(beta, "Beta 2", "2.0", true);
    expectClean(check(), "only the unselected alpha names beta");
    EXPECT_TRUE(
        log.has("debug: ReleasesCompatibilityChecker::isBestWith: have products Alpha 1 and Beta 2 any best with "
                "link?... yes"));
    EXPECT_TRUE(log.has(
        "debug: ReleasesCompatibilityChecker::isBestWith: have products Beta 2 and Alpha 1 any best with link?... no"));
}

TEST_F(CompatibilityCheckTest, CollectsTheFindingsOfOneProductInOneRecord) {
    // Alpha is compared with beta and then with gamma. Each comparison adds its own warning, but
    // both findings go into the single record kept for alpha.
    add(alpha, "Alpha 1", "1.0", true, ACTUAL, {{"gamma", "5.0"}, {"beta", "3.0"}});
    add(beta, "Beta 2", "2.0", true);
    add(gamma, "Gamma 4", "4.0", true);
    const Checker checker = check();
    EXPECT_EQ(
        "\nAlpha 1 works better with Beta 3.0, but Beta 2 was selected"
        "\nAlpha 1 works better with Gamma 5.0, but Gamma 4 was selected",
        checker.getWarningText());
    ASSERT_EQ(1u, checker.getRecords().size());
    const auto& findings = checker.getRecords()[0].bestwith;
    ASSERT_EQ(2u, findings.size());
    EXPECT_EQ("beta", findings[0].id);
    EXPECT_EQ("3.0", findings[0].version);
    EXPECT_EQ("gamma", findings[1].id);
    EXPECT_EQ("5.0", findings[1].version);
}

TEST_F(CompatibilityCheckTest, KeepsOneRecordPerProductInTheOrderOfTheFirstFinding) {
    // Two selected releases of alpha: their findings share the record of the first.
    add(beta, "Beta 2", "2.0", true, ACTUAL, {{"alpha", "1.5"}});
    // Alpha 1 opens the record for its product, which keeps version 1.0 from then on. The finding
    // of Alpha 1.1 is appended to it, so best version 3.1 stands under a record that names 1.0.
    add(alpha, "Alpha 1", "1.0", true, ACTUAL, {{"beta", "3.0"}});
    add(alpha, "Alpha 1.1", "1.1", true, ACTUAL, {{"beta", "3.1"}});
    const Checker checker = check();
    const auto& records = checker.getRecords();
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ("beta", records[0].id);
    EXPECT_EQ("2.0", records[0].version);
    // Beta is compared with both releases of alpha.
    ASSERT_EQ(2u, records[0].bestwith.size());
    EXPECT_EQ("1.0", records[0].bestwith[0].instead_of);
    EXPECT_EQ("1.1", records[0].bestwith[1].instead_of);
    EXPECT_EQ("alpha", records[1].id);
    EXPECT_EQ("1.0", records[1].version);
    ASSERT_EQ(2u, records[1].bestwith.size());
    EXPECT_EQ("3.0", records[1].bestwith[0].version);
    EXPECT_EQ("3.1", records[1].bestwith[1].version);
}

// The two checks of a pair are independent: an incompatibility found first does not keep the
// best-with comparison from running.
TEST_F(CompatibilityCheckTest, AnIncompatiblePairCanAlsoGiveAWarning) {
    alpha->incompatibleProducts = {"beta"};
    add(alpha, "Alpha 1", "1.0", true, ACTUAL, {{"beta", "3.0"}});
    add(beta, "Beta 2", "2.0", true);
    const Checker checker = check();
    EXPECT_EQ(kAlphaBeta, checker.getErrorText());
    EXPECT_EQ("\nAlpha 1 works better with Beta 3.0, but Beta 2 was selected", checker.getWarningText());
}

TEST_F(CompatibilityCheckTest, AReleaseWithoutStateStopsTheCheck) {
    add(alpha, "Alpha 1", "1.0", true);
    // The state is taken back after adding, since add always sets a checked one. The error leaves
    // through the manager's accept, so check returns no checker and no partial findings.
    add(beta, "Beta 2", "2.0", true)->state = Release::STATE_NOT_CHECKED;
    try {
        check();
        FAIL() << "no error raised";
    } catch (const error& e) {
        // Only the phrase naming the release is looked for, so the rest of the text may change
        // freely.
        EXPECT_NE(std::string::npos, e.getText().find("release Beta 2 installation state not checked yet"))
            << e.getText();
    }
}

TEST_F(CompatibilityCheckTest, LogsHowTheBestVersionIsFound) {
    struct Case {
        const char* what;
        std::vector<const char*> listed;
        const char* betaVersion;
        std::vector<std::string> lines;
    };
    // The lines show the search step by step. It starts without a best version, takes the first
    // one listed and replaces it only by a higher one, so 2.0 after 2.5 leaves no replacement
    // line. When the selected 2.1 turns up the search ends at once: neither 3.0 nor the gamma
    // entry is visited, and no closing warning is logged.
    const std::vector<Case> cases = {
        {"a higher version replaces the first",
         {"2.0", "2.5"},
         "2.1",
         {"   iter: beta - 2.0", "    check: currVersion=2.0", "     bestVersion is None, = currVersion, 2.0",
          "   iter: beta - 2.5", "    check: currVersion=2.5",
          "     currVersion > bestVersion, bestVersion = currVersion, 2.5", "   iter: gamma - 1.0",
          "Alpha 1 works better with Beta 2.5, but Beta 2 was selected"}},
        {"a lower version keeps the first",
         {"2.5", "2.0"},
         "2.1",
         {"   iter: beta - 2.5", "    check: currVersion=2.5", "     bestVersion is None, = currVersion, 2.5",
          "   iter: beta - 2.0", "    check: currVersion=2.0", "   iter: gamma - 1.0",
          "Alpha 1 works better with Beta 2.5, but Beta 2 was selected"}},
        {"the selected version ends the search",
         {"2.1", "3.0"},
         "2.1",
         {"   iter: beta - 2.1", "    check: currVersion=2.1",
          "   currVersion == b->ver() == 2.1 - bestMatch set to true"}},
    };
    for (const auto& c : cases) {
        manager.releases.clear();
        // Gamma is put in first but sorts after beta in the multimap, so its line comes last in
        // the expected search.
        std::multimap<std::string, std::string> bestWith = {{"gamma", "1.0"}};
        for (const char* v : c.listed) bestWith.emplace("beta", v);
        add(alpha, "Alpha 1", "1.0", true, ACTUAL, bestWith);
        add(beta, "Beta 2", c.betaVersion, true);
        log.clear();
        check();
        const auto all = log.lines();
        const auto first = std::find(all.begin(), all.end(),
                                     "    ReleasesCompatibilityChecker::reportBest: iterate by Alpha 1 "
                                     "best_with records");
        // Stops the test if the search was never logged, because first + 1 below would then step
        // beyond the end.
        ASSERT_NE(all.end(), first) << c.what;
        // The turn of Beta 2 ends the part that is compared. If its line were missing, the range
        // would run to the end of the log and the comparison would fail.
        const auto last = std::find(first, all.end(), "ReleasesCompatibilityChecker: check Beta 2");
        EXPECT_EQ(c.lines, std::vector<std::string>(first + 1, last)) << c.what;
    }
}

TEST_F(CompatibilityCheckTest, LogsWhyEachReleaseIsSkippedOrChecked) {
    // The releases cover each reason for skipping: not actual, not selected and currently
    // installed. The one without a name shows what the log puts in its place: the id alpha_0.8 in
    // its own turn, and ~empty when it is the other side.
    add(alpha, "Alpha 1", "1.0", true, ACTUAL, {{"beta", "2.5"}});
    add(alpha, "Alpha 0", "0.9", true, NOT_ACTUAL);
    add(alpha, "", "0.8", false);
    add(beta, "Beta 2", "2.0", true, INSTALLED);
    add(beta, "Beta 3", "3.0", true);
    add(gamma, "Gamma 4", "4.0", false);
    log.clear();
    check();
    // The whole log is compared, so extra lines fail as well. Releases of the same product leave
    // no line: the turn of Alpha 1 does not mention Alpha 0. Alpha 0 is skipped in its own turn
    // but compared in that of Beta 3. The outer parentheses keep the macro from splitting its
    // arguments at the commas of the list.
    EXPECT_EQ((std::vector<std::string>{
                  "DEBUG: Checking selected releases for compatibility with each others.",
                  "ReleasesCompatibilityChecker: check Alpha 1",
                  "  secondary Beta 2 is current, skip",
                  "  secondary is Beta 3 checked and current, check it",
                  "debug: ReleasesCompatibilityChecker::isBestWith: have products Alpha 1 and Beta 3 any best with "
                  "link?... yes",
                  "  ReleasesCompatibilityChecker::reportBest: here I need report that Alpha 1 fit to Beta 3",
                  "    ReleasesCompatibilityChecker::reportBest: iterate by Alpha 1 best_with records",
                  "   iter: beta - 2.5",
                  "    check: currVersion=2.5",
                  "     bestVersion is None, = currVersion, 2.5",
                  "Alpha 1 works better with Beta 2.5, but Beta 3 was selected",
                  "  secondary Gamma 4 is not checked for install, skip",
                  "Alpha 0 not actual, skip check",
                  "alpha_0.8 not checked, skip check",
                  "Beta 2 is currently installed, skip check",
                  "ReleasesCompatibilityChecker: check Beta 3",
                  "  secondary is Alpha 1 checked and current, check it",
                  "debug: ReleasesCompatibilityChecker::isBestWith: have products Beta 3 and Alpha 1 any best with "
                  "link?... no",
                  "  secondary is Alpha 0 checked and current, check it",
                  "debug: ReleasesCompatibilityChecker::isBestWith: have products Beta 3 and Alpha 0 any best with "
                  "link?... no",
                  "  secondary ~empty is not checked for install, skip",
                  "  secondary Gamma 4 is not checked for install, skip",
                  "Gamma 4 not checked, skip check",
              }),
              log.lines());
}

}  // namespace

// The inventory walk, the lookups by product, release id and version, the selection of releases
// and the removal of a release that failed to load.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Opsys.h"
#include "common/Version.h"
#include "common/error.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/BuildManager.h"
#include "inventory/InventoryTestSupport.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "packages/PackagesTestSupport.h"
#include "packages/Repository.h"

namespace {

// Ending shared by the two selection errors, a missing product and a missing release. The tests
// join it to the message with a newline and compare the whole text, so a change of one character
// here fails each failing selection case.
const std::string kAdvice =
    "Run Velmo Installer with the --show-releases option or the 'list' command to get the list of products and "
    "their latest releases available for installation. Use the --show-all-releases option or the 'list-all' "
    "command to get the list of all products and their releases from the installation source.";

// Adds to the shared test inventory a way to write a release's state by hand and to set or read
// the selection. The using declaration is needed because the add declared below would otherwise
// hide the base overloads, which both the tests and that add itself call.
class Inventory : public invtest::Inventory {
public:
    using invtest::Inventory::add;

    // A release whose state is calculated: installedVersion empty means the product is absent.
    std::shared_ptr<Release> add(const std::string& productId, const std::string& id, const std::string& version,
                                 int state, const std::string& installedVersion) {
        // Four arguments can only match a base overload, so this doesn't recurse. State and
        // installed version are then written directly, which lets the lookup tests run without
        // calculateReleasesState and without depending on the host.
        auto release = add(productId, id, version, "0");
        release->state = state;
        release->installedVersion = installedVersion;
        return release;
    }

    // The ids come back in inventory order, not in the order of selection, so expected lists have
    // to be written in the order the releases were added.
    std::vector<std::string> selectedIds() const { return bm.getSelectedReleaseIds(); }

    // Replaces the whole selection: a release whose id is not listed is cleared, so a second call
    // doesn't add to the first. Ids that match no release are ignored, and releases sharing a
    // listed id are all selected.
    void select(const std::vector<std::string>& ids) {
        for (const auto& r : bm.releases) r->selected = std::find(ids.begin(), ids.end(), r->id) != ids.end();
    }
};

const int kActual = Release::STATE_ACTUAL;
const int kNotActual = Release::STATE_NOT_ACTUAL;

// ---------------------------------------------------------------------------------------------
// Walk

class RecordingVisitor : public BuildManager::Visitor {
public:
    // The call is recorded before the throw, so the release that stops the walk is still the last
    // entry in calls.
    void visitRelease(std::shared_ptr<Release> release) override {
        calls.push_back("release " + release->id);
        if (release->id == failAt) throw std::runtime_error("stop");
    }
    void leaveRelease(std::shared_ptr<Release> release) override { calls.push_back("leave " + release->id); }
    void visitAddon(Addon* addon) override { calls.push_back("addon " + addon->id); }
    // Builds are told apart by config, the one value that differs between the builds of a walk
    // case.
    void visitBuild(Build* build) override { calls.push_back("build " + build->config); }

    std::vector<std::string> calls;
    // Id of the release at which visitRelease throws. Left empty it matches no release here, since
    // the walk tests give every release a non-empty id.
    std::string failAt;
};

struct WalkCase {
    const char* name;
    // Release id to the configs of its builds, in list order.
    std::vector<std::pair<std::string, std::vector<std::string>>> releases;
    std::vector<std::string> addons;
    std::vector<std::string> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// WalkCase. Failures then show the case name instead of a dump of the object's bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class InventoryWalkTest : public ::testing::TestWithParam<WalkCase> {};

// Builds the inventory from the case, walks it once and compares the full sequence of callbacks,
// so a missing, extra or misplaced call fails. For R1 with B1 and B2 the builds must fall between
// "release R1" and "leave R1", and addons follow the last release.
TEST_P(InventoryWalkTest, VisitsReleasesWithTheirBuildsThenAddons) {
    const WalkCase& c = GetParam();
    Inventory inv;
    for (const auto& [id, configs] : c.releases) {
        auto release = inv.add("velmo", id, "1.0");
        for (const auto& config : configs)
            release->builds.push_back(
                std::make_shared<Build>(nullptr, "Linux", "Debian", "12", "x86_64", "", "", config, "false"));
    }
    for (const auto& id : c.addons) inv.bm.addons.push_back(std::make_shared<Addon>(id, "Addon " + id, "1", false));

    RecordingVisitor visitor;
    // Walking through a const reference makes the test stop compiling if accept ceases to be a
    // const member.
    const BuildManager& readOnly = inv.bm;
    readOnly.accept(visitor);
    EXPECT_EQ(c.expected, visitor.calls);
}

// The lambda at the end turns the case name into part of the test name. GoogleTest accepts only
// letters, digits and underscores there and needs the names to be unique within the suite, hence
// the snake_case names.
INSTANTIATE_TEST_SUITE_P(
    Inventories, InventoryWalkTest,
    ::testing::Values(
        WalkCase{"releases_builds_and_addon",
                 {{"R1", {"B1", "B2"}}, {"R2", {}}},
                 {"A"},
                 {"release R1", "build B1", "build B2", "leave R1", "release R2", "leave R2", "addon A"}},
        WalkCase{"addons_without_releases", {}, {"A1", "A2"}, {"addon A1", "addon A2"}}, WalkCase{"empty", {}, {}, {}},
        WalkCase{"two_addons_after_all_releases",
                 {{"R1", {"B1"}}, {"R2", {"B2"}}},
                 {"A1", "A2"},
                 {"release R1", "build B1", "leave R1", "release R2", "build B2", "leave R2", "addon A1", "addon A2"}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// The visitor throws at R1, so build B1, the leave call for R1, release R2 and addon A must all be
// absent from the record. In particular, leaveRelease is not called to balance a visitRelease that
// threw.
TEST(InventoryWalkFailureTest, AnExceptionFromTheVisitorEndsTheWalk) {
    Inventory inv;
    inv.add("velmo", "R1", "1.0")
        ->builds.push_back(std::make_shared<Build>(nullptr, "Linux", "Debian", "12", "x86_64", "", "", "B1", "false"));
    inv.add("velmo", "R2", "2.0");
    inv.bm.addons.push_back(std::make_shared<Addon>("A", "Addon", "1", false));

    RecordingVisitor visitor;
    visitor.failAt = "R1";
    EXPECT_THROW(inv.bm.accept(visitor), std::runtime_error);
    EXPECT_EQ((std::vector<std::string>{"release R1"}), visitor.calls);
}

TEST(InventoryStateTest, EveryReleaseGetsItsStateCalculated) {
    pkgtest::LogCapture log;
    // The fitting build takes its platform values from the running host, so the expected state
    // doesn't depend on the machine that runs the test.
    const Opsys host;
    Inventory inv;
    auto fits = inv.add("velmo", "FITS", "1.0");
    fits->builds.push_back(std::make_shared<Build>(nullptr, host.name(), host.vendor(), host.version(), host.arch(), "",
                                                   "", "fits.inf3", "false"));
    auto elsewhere = inv.add("other", "ELSEWHERE", "1.0");
    elsewhere->builds.push_back(
        std::make_shared<Build>(nullptr, "Plan9", "Bell", "4", "mips", "", "", "elsewhere.inf3", "false"));
    // A release without builds has nothing that could match the host and must come out as not
    // actual, the same as one whose only build is for another platform.
    auto noBuilds = inv.add("velmo", "NONE", "2.0");

    Repository rep;
    // One call covers the releases of both products. The three states are checked separately
    // because a calculation that stopped after the first release would still get FITS right.
    inv.bm.calculateReleasesState(&rep);
    EXPECT_EQ(Release::STATE_ACTUAL, fits->state);
    EXPECT_EQ(Release::MODE_INSTALL, fits->updateMode);
    EXPECT_EQ(Release::STATE_NOT_ACTUAL, elsewhere->state);
    EXPECT_EQ(Release::STATE_NOT_ACTUAL, noBuilds->state);
}

// ---------------------------------------------------------------------------------------------
// Lookups

TEST(InventoryLookupTest, InstalledAndCurrentReleasesFollowInventoryOrder) {
    // A release counts as current when it is actual and its version equals the installed one. With
    // 11.0 installed, V10 fails on both counts and V12 on the version, while V11A and V11B both
    // qualify and the earlier one is returned. O1 is actual but has no installed version, so its
    // product has no current release.
    Inventory inv;
    inv.add("velmo", "V10", "10.0", kNotActual, "11.0");
    inv.add("velmo", "V11A", "11.0", kActual, "11.0");
    inv.add("other", "O1", "1.0", kActual, "");
    inv.add("velmo", "V11B", "11.0", kActual, "11.0");
    inv.add("velmo", "V12", "12.0", kActual, "11.0");

    EXPECT_EQ("V11A", inv.bm.getCurrentReleaseId("velmo"));
    EXPECT_EQ("11.0", inv.bm.getCurrentReleaseVersion("velmo"));
    EXPECT_EQ("", inv.bm.getCurrentReleaseId("other"));
    EXPECT_EQ("", inv.bm.getCurrentReleaseVersion("other"));
    EXPECT_EQ("", inv.bm.getCurrentReleaseId("absent"));
    // One entry per installed release, duplicates kept.
    EXPECT_EQ((std::vector<std::string>{"velmo", "velmo"}), inv.bm.getInstalledProductIds());
}

TEST(InventoryLookupTest, InstalledVersionComesFromTheFirstActualReleaseThatKnowsIt) {
    Inventory inv;
    // Not actual: its installed version is not asked.
    inv.add("velmo", "OLD", "9.0", kNotActual, "10.5");
    // Both remaining velmo releases are actual but report different installed versions, 11.0 and
    // 11.5. The expected 11.0 shows that list order decides, not the higher value.
    inv.add("velmo", "NEW", "12.0", kActual, "11.0");
    inv.add("velmo", "NEWER", "12.5", kActual, "11.5");
    inv.add("other", "O1", "1.0", kActual, "");

    EXPECT_EQ("11.0", inv.bm.getInstalledVersion("velmo"));
    EXPECT_EQ("", inv.bm.getInstalledVersion("other"));
    EXPECT_EQ("", inv.bm.getInstalledVersion("absent"));
}

TEST(InventoryLookupTest, CurrentReleaseVersionStaysWithinTheProductWhenReleaseIdsRepeat) {
    Inventory inv;
    // The release of the other product comes first on purpose. Finding the current id "SHARED" and
    // then looking it up by id alone would land here and give 3.0 instead of 11.0.
    inv.add("other", "SHARED", "3.0", kActual, "");
    inv.add("velmo", "SHARED", "11.0", kActual, "11.0");

    EXPECT_EQ("SHARED", inv.bm.getCurrentReleaseId("velmo"));
    EXPECT_EQ("11.0", inv.bm.getCurrentReleaseVersion("velmo"));
}

// Lookups by id and by product compare case-sensitively and give a null pointer when nothing
// matches. The expected values are the stored pointers, so an equal copy would not pass.
TEST(InventoryLookupTest, ProductAndReleaseLookupsTakeTheFirstMatch) {
    Inventory inv;
    auto first = inv.add("velmo", "SHARED", "11.0");
    auto second = inv.add("other", "SHARED", "1.0");
    inv.add("other", "O2", "2.0");

    EXPECT_EQ(first, inv.bm.findRelease("SHARED"));
    EXPECT_EQ(nullptr, inv.bm.findRelease("shared"));
    EXPECT_EQ(nullptr, inv.bm.findRelease("MISSING"));
    EXPECT_EQ(inv.products["other"], inv.bm.getProduct("other"));
    EXPECT_EQ(inv.products["velmo"], inv.bm.getProduct("velmo"));
    EXPECT_EQ(nullptr, inv.bm.getProduct("Velmo"));
    // Here the product narrows the search, so the second SHARED release is reached, although
    // findRelease with the same id stops at the first.
    EXPECT_EQ(second, inv.bm.findReleaseByVersion("other", "1.0"));
}

struct ByVersionCase {
    const char* name;
    std::string productId;
    std::string version;
    std::string expectedId;  // empty: no release
};

void PrintTo(const ByVersionCase& c, std::ostream* os) { *os << c.name; }

class ReleaseByVersionTest : public ::testing::TestWithParam<ByVersionCase> {};

// The list order is V11, O12, V12A, V12B. Asking for velmo 12.0 has to pass over O12, which has
// the right version but the wrong product, and then stop at V12A before V12B.
TEST_P(ReleaseByVersionTest, FindsTheFirstReleaseOfTheProductWithAnEqualVersion) {
    const ByVersionCase& c = GetParam();
    Inventory inv;
    inv.add("velmo", "V11", "11.0");
    inv.add("other", "O12", "12.0");
    inv.add("velmo", "V12A", "12.0");
    inv.add("velmo", "V12B", "12.0");
    auto found = inv.bm.findReleaseByVersion(c.productId, c.version);
    // A null result is mapped to the empty string so that found and not found cases share one
    // comparison and a miss doesn't dereference null.
    EXPECT_EQ(c.expectedId, found ? found->id : std::string());
}

INSTANTIATE_TEST_SUITE_P(Versions, ReleaseByVersionTest,
                         ::testing::Values(ByVersionCase{"first_of_equal_versions", "velmo", "12.0", "V12A"},
                                           ByVersionCase{"other_product_skipped", "other", "12.0", "O12"},
                                           ByVersionCase{"no_such_version", "velmo", "13.0", ""},
                                           ByVersionCase{"no_such_product", "absent", "12.0", ""},
                                           ByVersionCase{"version_of_another_product", "other", "11.0", ""}),
                         [](const ::testing::TestParamInfo<ByVersionCase>& info) {
                             return std::string(info.param.name);
                         });

// The first call throws while the inventory is still empty, so the version text has to be parsed
// before the releases are scanned. If parsing moved into the loop, bad input would pass unnoticed
// whenever there was nothing to compare with.
TEST(ReleaseByVersionTest, AVersionTextThatIsNoVersionIsRefusedEvenWithoutReleases) {
    Inventory inv;
    EXPECT_THROW(inv.bm.findReleaseByVersion("velmo", ""), error);
    inv.add("velmo", "V11", "11.0");
    EXPECT_THROW(inv.bm.findReleaseByVersion("velmo", "-1"), error);
}

struct LatestCase {
    const char* name;
    // Release id and version, in list order, all of product "velmo" unless the id starts with "o".
    std::vector<std::pair<std::string, std::string>> releases;
    std::string expected;
};

void PrintTo(const LatestCase& c, std::ostream* os) { *os << c.name; }

class LatestReleaseTest : public ::testing::TestWithParam<LatestCase> {};

TEST_P(LatestReleaseTest, HighestVersionWinsAndTheFirstOfEqualOnes) {
    const LatestCase& c = GetParam();
    Inventory inv;
    // The first letter of the id picks the product, so an id in a case table must not start with a
    // lowercase "o" unless the release is meant to belong to "other".
    for (const auto& [id, version] : c.releases) inv.add(id[0] == 'o' ? "other" : "velmo", id, version);
    EXPECT_EQ(c.expected, inv.bm.getLatestReleaseId("velmo"));
}

// A lone release of version 0 gives the empty result, the same as no release at all, so a version
// must be above 0 to be reported. The last case separates numeric from text order: 10.0 beats 9.5,
// though as text "9.5" sorts after "10.0".
INSTANTIATE_TEST_SUITE_P(
    Versions, LatestReleaseTest,
    ::testing::Values(LatestCase{"later_higher_version", {{"A", "1.0"}, {"B", "2.0"}}, "B"},
                      LatestCase{"earlier_higher_version", {{"A", "2.0"}, {"B", "1.0"}}, "A"},
                      LatestCase{"equal_versions_keep_the_first", {{"A", "2.0"}, {"B", "2.0"}}, "A"},
                      LatestCase{"only_version_zero", {{"A", "0"}}, ""},
                      LatestCase{"other_product_ignored", {{"A", "1.0"}, {"o1", "9.0"}}, "A"},
                      LatestCase{"no_release_of_the_product", {{"o1", "9.0"}}, ""},
                      LatestCase{"numeric_not_textual_order", {{"A", "9.0"}, {"B", "10.0"}, {"C", "9.5"}}, "B"}),
    [](const ::testing::TestParamInfo<LatestCase>& info) { return std::string(info.param.name); });

TEST(SelectedLookupTest, SelectedReleasesAreReportedPerProductInInventoryOrder) {
    Inventory inv;
    inv.add("velmo", "V11", "11.0-3");
    inv.add("other", "O1", "1.0");
    inv.add("velmo", "V12", "12.0");
    inv.add("third", "T1", "1.0");
    // The ids are given in a different order from the inventory. The results below must still
    // follow the inventory: V11 is the one reported for velmo, and the full list is V11, O1, V12.
    inv.select({"V12", "O1", "V11"});

    EXPECT_TRUE(inv.bm.isProductSelected("velmo"));
    EXPECT_TRUE(inv.bm.isProductSelected("other"));
    EXPECT_FALSE(inv.bm.isProductSelected("third"));
    EXPECT_FALSE(inv.bm.isProductSelected("absent"));
    EXPECT_EQ("V11", inv.bm.getSelectedReleaseId("velmo"));
    // The release was added as "11.0-3", but the selected version is reported without the part
    // after the dash.
    EXPECT_EQ("11.0", inv.bm.getSelectedVersion("velmo"));
    EXPECT_EQ("", inv.bm.getSelectedReleaseId("third"));
    EXPECT_EQ("", inv.bm.getSelectedVersion("third"));
    EXPECT_EQ((std::vector<std::string>{"V11", "O1", "V12"}), inv.bm.getSelectedReleaseIds());
}

// The release is added without a state and calculateReleasesState is not called, so each of these
// lookups has to raise an error instead of giving an empty answer that would look like "not
// installed".
TEST(StateLookupTest, LookupsThatNeedTheStateRefuseBeforeItIsCalculated) {
    Inventory inv;
    inv.add("velmo", "V11", "11.0");

    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"getCurrentReleaseId", [&] { inv.bm.getCurrentReleaseId("velmo"); }},
        {"getCurrentReleaseVersion", [&] { inv.bm.getCurrentReleaseVersion("velmo"); }},
        {"getInstalledVersion", [&] { inv.bm.getInstalledVersion("velmo"); }},
        {"getInstalledProductIds", [&] { inv.bm.getInstalledProductIds(); }},
        {"selectDefaultProductRelease", [&] { inv.bm.selectDefaultProductRelease(); }},
    };
    pkgtest::LogCapture log;
    for (const auto& [name, call] : calls) {
        // The try block sits inside the loop so that each call is checked and named in its own
        // failure. EXPECT_THROW alone could not inspect the error class and text.
        try {
            call();
            ADD_FAILURE() << name << " answered without a calculated state";
        } catch (const error& e) {
            EXPECT_EQ(3, e.e_class) << name;
            // The word "release" appears twice because the message puts it before the release
            // name, which is itself "Release V11".
            EXPECT_NE(std::string::npos, e.getText().find("release Release V11 installation state not checked yet"))
                << name << ": " << e.getText();
        }
    }
    // The selectDefaultProductRelease call above must fail before it changes the selection.
    EXPECT_FALSE(inv.bm.releases.front()->selected);
}

// ---------------------------------------------------------------------------------------------
// Selection

struct SelectCase {
    const char* name;
    std::vector<std::string> selectedBefore;
    std::string productId;
    std::string releaseId;
    // Listed in inventory order, so B1 comes before A2 even when A2 is the release just selected.
    std::vector<std::string> selectedAfter;
    std::string error;  // the one message line, empty when the selection succeeds
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class SelectReleaseTest : public ::testing::TestWithParam<SelectCase> {};

// The selection is compared after failures too, because a failed call can still change it. The
// product is checked first: an unknown product leaves the selection as it was. With a known
// product the releases in scope are cleared before the id is found missing, so asking A for B1
// drops A1 but keeps B2. An empty product id puts every release in scope.
TEST_P(SelectReleaseTest, SelectionIsExclusiveWithinTheScannedReleases) {
    const SelectCase& c = GetParam();
    Inventory inv;
    inv.add("A", "A1", "1.0");
    inv.add("B", "B1", "1.0");
    inv.add("A", "A2", "2.0");
    inv.add("B", "B2", "2.0");
    inv.select(c.selectedBefore);

    if (c.error.empty()) {
        inv.bm.selectRelease(c.productId, c.releaseId);
    } else {
        try {
            inv.bm.selectRelease(c.productId, c.releaseId);
            ADD_FAILURE() << "no error raised";
        } catch (const error& e) {
            // The message and the advice form a single element of lines, with the newline inside
            // it. Splitting them into two elements would fail this comparison.
            EXPECT_EQ((std::deque<std::string>{c.error}), e.lines);
            EXPECT_EQ(2, e.e_class);
            EXPECT_EQ(1, e.e_rep);
            EXPECT_EQ(1, e.e_sys);
            EXPECT_EQ(2, e.e_supp);
        }
    }
    EXPECT_EQ(c.selectedAfter, inv.selectedIds());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectReleaseTest,
    ::testing::Values(
        SelectCase{"within_product_keeps_others", {"A1", "B1"}, "A", "A2", {"B1", "A2"}, ""},
        SelectCase{"empty_product_id_is_exclusive_across_products", {"B1", "B2"}, "", "A2", {"A2"}, ""},
        SelectCase{"release_id_of_another_product",
                   {"A1", "B2"},
                   "A",
                   "B1",
                   {"B2"},
                   "There is no release with ID 'B1' of product 'A' at the installation source.\n" + kAdvice},
        SelectCase{"unknown_release_id",
                   {"A2", "B1"},
                   "A",
                   "X",
                   {"B1"},
                   "There is no release with ID 'X' of product 'A' at the installation source.\n" + kAdvice},
        SelectCase{
            "unknown_release_without_product",
            {"A1", "B1"},
            "",
            "X",
            {},
            "There is no release with ID 'X' of product '<default=velmo>' at the installation source.\n" + kAdvice},
        SelectCase{"unknown_product",
                   {"A1"},
                   "C",
                   "A1",
                   {"A1"},
                   "There is no product with ID 'C' at the installation source.\n" + kAdvice},
        SelectCase{"product_id_case_matters",
                   {},
                   "a",
                   "A1",
                   {},
                   "There is no product with ID 'a' at the installation source.\n" + kAdvice}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

// With no releases at all, the error names the missing product rather than the missing release.
// The same call on a filled inventory, in the unknown_release_without_product case, reports the
// release id instead.
TEST(SelectReleaseEmptyInventoryTest, NamesTheDefaultProductWhenNoProductIsGiven) {
    BuildManager bm;
    try {
        bm.selectRelease("", "ANY");
        ADD_FAILURE() << "no error raised";
    } catch (const error& e) {
        EXPECT_EQ((std::deque<std::string>{"There is no product with ID '<default=velmo>' at the installation "
                                           "source.\n" +
                                           kAdvice}),
                  e.lines);
        EXPECT_EQ(2, e.e_class);
    }
}

TEST(UnselectTest, UnselectingAProductLeavesTheOthers) {
    Inventory inv;
    inv.add("A", "A1", "1.0");
    inv.add("B", "B1", "1.0");
    inv.add("A", "A2", "2.0");
    inv.select({"A1", "B1", "A2"});

    inv.bm.unselectProduct("A");
    EXPECT_EQ((std::vector<std::string>{"B1"}), inv.selectedIds());
    // The selection is restored first so that unselectAll has releases of both products to clear,
    // not just the B1 left over from the step above.
    inv.select({"A1", "B1", "A2"});
    inv.bm.unselectAll();
    EXPECT_TRUE(inv.selectedIds().empty());
}

// A starting inventory and selection for selectDefaultProductRelease, with the expected selection
// and the outcome it logs.
struct DefaultSelectionCase {
    const char* name;
    // Product, release id, version, installed version (state is actual for every release).
    std::vector<std::vector<std::string>> releases;
    std::vector<std::string> selectedBefore;
    std::vector<std::string> selectedAfter;
    // Only the part after the fixed beginning of the closing log message; the test adds that
    // beginning and the final newline.
    std::string logEnding;
};

void PrintTo(const DefaultSelectionCase& c, std::ostream* os) { *os << c.name; }

class DefaultSelectionTest : public ::testing::TestWithParam<DefaultSelectionCase> {};

TEST_P(DefaultSelectionTest, SelectsTheLatestDefaultReleaseOnlyWhenNothingIsCurrent) {
    const DefaultSelectionCase& c = GetParam();
    pkgtest::LogCapture log;
    Inventory inv;
    // Each row must hold exactly the four strings in the order given in the struct, since the
    // indexes are not checked. An empty fourth string means the product is not installed.
    for (const auto& r : c.releases) inv.add(r[0], r[1], r[2], kActual, r[3]);
    inv.select(c.selectedBefore);

    inv.bm.selectDefaultProductRelease();
    EXPECT_EQ(c.selectedAfter, inv.selectedIds());
    // The opening message is expected in every case, also when there turns out to be nothing to
    // do.
    EXPECT_TRUE(log.has("DEBUG: Selecting release of default product if no releases are current...\n")) << log.text();
    EXPECT_TRUE(
        log.has("DEBUG: Selecting release of default product if no releases are current: " + c.logEnding + "\n"))
        << log.text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultSelectionTest,
    ::testing::Values(
        DefaultSelectionCase{
            "installed_release_of_another_product",
            {{"velmo", "V11", "11.0", ""}, {"velmo", "V12", "12.0", ""}, {"other", "O1", "1.0", "1.0"}},
            {"O1"},
            {"O1"},
            "nothing to do, there are current releases"},
        DefaultSelectionCase{"nothing_installed",
                             {{"velmo", "V12", "12.0", ""}, {"other", "O1", "1.0", ""}, {"velmo", "V11", "11.0", ""}},
                             {"O1"},
                             {"V12", "O1"},
                             "done, selected velmo/V12"},
        DefaultSelectionCase{"older_version_installed_is_not_current",
                             {{"velmo", "V12", "12.0", "11.0"}, {"other", "O1", "1.0", ""}},
                             {},
                             {"V12"},
                             "done, selected velmo/V12"},
        DefaultSelectionCase{"no_release_of_the_default_product",
                             {{"other", "O1", "1.0", ""}},
                             {"O1"},
                             {"O1"},
                             "nothing to do, cannot select latest release id for velmo"}),
    [](const ::testing::TestParamInfo<DefaultSelectionCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Removal

TEST(RemoveReleaseTest, RemovesTheSameReleaseObjectAndKeepsTheOrder) {
    Inventory inv;
    inv.add("velmo", "R1", "1.0");
    // Holding this pointer keeps the object alive after it leaves the list, which the repeated
    // removal at the end needs: an expired pointer would throw there, because the list is not
    // empty.
    auto r2 = inv.add("velmo", "R2", "2.0");
    inv.add("velmo", "R3", "3.0");

    // A different object with the same id is not that release.
    auto lookalike =
        std::make_shared<Release>(inv.product("velmo"), "R2", "Release R2", "", Version("2.0"), Version("0"));
    // Removal goes by object identity, not by id or version, and a release that is not in the list
    // is ignored without an error.
    inv.bm.removeRelease(lookalike);
    EXPECT_EQ((std::vector<std::string>{"R1", "R2", "R3"}), inv.ids());

    inv.bm.removeRelease(r2);
    EXPECT_EQ((std::vector<std::string>{"R1", "R3"}), inv.ids());

    // Removing the same release again changes nothing, so callers don't have to check first
    // whether it is still listed.
    inv.bm.removeRelease(r2);
    EXPECT_EQ((std::vector<std::string>{"R1", "R3"}), inv.ids());
}

TEST(RemoveReleaseTest, TheSameObjectListedTwiceLosesOnlyItsFirstPlace) {
    Inventory inv;
    auto r1 = inv.add("velmo", "R1", "1.0");
    inv.add("velmo", "R2", "2.0");
    // The list is now R1, R2, R1 with the same object at both ends. Removing one place must give
    // R2, R1; dropping the last place would give R1, R2, and dropping both would leave only R2.
    inv.bm.releases.push_back(r1);

    inv.bm.removeRelease(r1);
    EXPECT_EQ((std::vector<std::string>{"R2", "R1"}), inv.ids());
}

// The pointer is turned into an owning one only while the list is scanned, so an empty list
// returns without noticing that it has expired. With releases present the conversion throws
// std::bad_weak_ptr, as constructing a shared_ptr from an expired weak_ptr does.
TEST(RemoveReleaseTest, AnExpiredPointerIsRefusedUnlessTheListIsEmpty) {
    std::weak_ptr<Release> expired;
    {
        // This is the only owner, so the object is destroyed at the end of the block and the weak
        // pointer outside it expires.
        auto gone = std::make_shared<Release>();
        expired = gone;
    }
    BuildManager empty;
    EXPECT_NO_THROW(empty.removeRelease(expired));

    Inventory inv;
    inv.add("velmo", "R1", "1.0");
    inv.add("velmo", "R2", "2.0");
    EXPECT_THROW(inv.bm.removeRelease(expired), std::bad_weak_ptr);
    // The exception must leave the list as it was, with no release removed or moved.
    EXPECT_EQ((std::vector<std::string>{"R1", "R2"}), inv.ids());
}

}  // namespace

// The release filters that narrow the inventory to what this server may be offered, and the
// warnings about upgrades that the source cannot serve.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/OptionValues.h"
#include "common/Version.h"
#include "common/error.h"
#include "inventory/BuildManager.h"
#include "inventory/InventoryTestSupport.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "packages/PackagesTestSupport.h"

namespace {

// One release of a hand-built inventory with its calculated state.
struct R {
    // Rows are written as positional braces, so the order of these members is part of every table
    // below: inserting or moving one would silently shift values between strings or between the
    // two ints.
    std::string product;
    std::string id;
    std::string version = "1.0";
    // An empty set means an untagged release, which the tag filters treat as "stable"; a set
    // holding one empty string is a different thing and does not match "stable".
    std::set<std::string> tags = {};
    // Empty: the product is not installed.
    std::string installed = "";
    // The state is set by hand and not calculated, so a row can describe a release as actual or
    // not whatever its minimum and installed version say.
    int state = Release::STATE_ACTUAL;
    int mode = Release::MODE_INSTALL;
    std::string minimum = "0";
};

// Both overloads of add hide the four-argument add of the base class, which is why the call to it
// has to be qualified.
class Inventory : public invtest::Inventory {
public:
    // The base class creates the release from product, id, version and minimum; the calculated
    // fields are then overwritten, so the filters under test see exactly the state and mode of the
    // row.
    std::shared_ptr<Release> add(const R& r) {
        auto release = invtest::Inventory::add(r.product, r.id, r.version, r.minimum);
        release->tags = r.tags;
        release->installedVersion = r.installed;
        release->state = r.state;
        release->updateMode = r.mode;
        return release;
    }

    // Releases enter in row order, and the tests depend on it: the tag filter favours earlier
    // releases, and expected lists are compared in order.
    void add(const std::vector<R>& rs) {
        for (const auto& r : rs) add(r);
    }

    // Each remaining release as "id:label".
    std::vector<std::string> labelled() const {
        std::vector<std::string> result;
        // A release without a label leaves a bare colon, so "R3:" means that R3 survived without
        // claiming a tag.
        for (const auto& r : bm.releases) result.push_back(r->id + ":" + r->tierLabel);
        return result;
    }
};

// ---------------------------------------------------------------------------------------------
// Cropping by tags

struct CropCase {
    // Used as the suffix of the generated test name, so it must be unique in its table and hold
    // nothing but letters, digits and underscores.
    const char* name;
    std::vector<R> releases;
    std::vector<std::string> tiers;
    // Ids of releases that stay even when they claim no wanted tag.
    std::vector<std::string> keep;
    std::vector<std::string> expected;  // "id:label" of the remaining releases
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type; without it a failure would print the raw bytes of the struct.
void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }

class CropByTagsTest : public ::testing::TestWithParam<CropCase> {};

// Releases are visited in list order, and a wanted tag belongs to the first release of a product
// that carries it. A release stays if it claims at least one tag, if it is the installed one, or
// if its id is in the keep list. Its label is the first tag it claims, in the order of the tiers.
TEST_P(CropByTagsTest, KeepsTheFirstReleaseOfEachWantedTagPerProduct) {
    const CropCase& c = GetParam();
    pkgtest::LogCapture log;
    Inventory inv;
    inv.add(c.releases);
    inv.bm.cropReleasesByTags(c.tiers, c.keep);
    // Comparing vectors checks the surviving releases, their labels and their order in one go.
    EXPECT_EQ(c.expected, inv.labelled());
}

// In the claims_pass_on case R1 takes "a" and "b"; R2 finds "b" taken but claims "c" and is
// labelled with it; R3 then has nothing left to claim and goes. Claims are counted per product, so
// A1 and B1 can both hold "stable". A tier is matched after trimming and lower-casing, yet the
// label keeps the spelling it was given, hence "R1: Testing " with its spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CropByTagsTest,
    ::testing::Values(
        CropCase{"later_release_of_a_claimed_tag_goes_installed_stays",
                 {{"velmo", "R1", "1.0", {"stable"}},
                  {"velmo", "R2", "2.0", {"stable"}},
                  {"velmo", "R3", "3.0", {"testing"}, "3.0"}},
                 {"stable"},
                 {},
                 {"R1:stable", "R3:"}},
        CropCase{"release_with_two_wanted_tags_claims_both",
                 {{"velmo", "R1", "1.0", {"testing", "stable"}}, {"velmo", "R2", "2.0", {"stable"}}},
                 {"testing", "stable"},
                 {},
                 {"R1:testing"}},
        CropCase{"label_follows_the_filter_order_not_the_tag_order",
                 {{"velmo", "R1", "1.0", {"alpha", "beta"}}},
                 {"beta", "alpha"},
                 {},
                 {"R1:beta"}},
        CropCase{
            "claims_pass_on_to_the_next_carrier",
            {{"velmo", "R1", "1.0", {"a", "b"}}, {"velmo", "R2", "2.0", {"b", "c"}}, {"velmo", "R3", "3.0", {"c"}}},
            {"a", "b", "c"},
            {},
            {"R1:a", "R2:c"}},
        CropCase{
            "named_release_without_a_wanted_tag_stays",
            {{"velmo", "R1", "1.0", {"stable"}}, {"velmo", "R2", "2.0", {"beta"}}, {"velmo", "R3", "3.0", {"beta"}}},
            {"stable"},
            {"R3"},
            {"R1:stable", "R3:"}},
        CropCase{"remaining_tags_are_per_product",
                 {{"A", "A1", "1.0", {"stable"}},
                  {"B", "B1", "1.0", {"stable"}},
                  {"A", "A2", "2.0", {"stable"}},
                  {"B", "B2", "2.0", {"stable"}}},
                 {"stable"},
                 {},
                 {"A1:stable", "B1:stable"}},
        CropCase{"release_without_tags_counts_as_stable",
                 {{"velmo", "R1", "1.0", {}}, {"velmo", "R2", "2.0", {"stable"}}, {"velmo", "R3", "3.0", {}}},
                 {"stable"},
                 {},
                 {"R1:stable"}},
        CropCase{"release_without_tags_carries_nothing_else",
                 {{"velmo", "R1", "1.0", {}}, {"velmo", "R2", "2.0", {"testing"}}},
                 {"testing"},
                 {},
                 {"R2:testing"}},
        CropCase{"an_empty_tag_is_not_stable",
                 {{"velmo", "R1", "1.0", {""}}, {"velmo", "R2", "2.0", {}}},
                 {"stable"},
                 {},
                 {"R2:stable"}},
        CropCase{"wanted_tags_are_looked_up_trimmed_and_lower_cased",
                 {{"velmo", "R1", "1.0", {"testing"}}, {"velmo", "R2", "2.0", {"stable"}}},
                 {" Testing "},
                 {},
                 {"R1: Testing "}},
        CropCase{"nothing_wanted_is_carried",
                 {{"velmo", "R1", "1.0", {"beta"}}, {"velmo", "R2", "2.0", {"beta"}, "2.0"}},
                 {"stable"},
                 {},
                 {"R2:"}}),
    [](const ::testing::TestParamInfo<CropCase>& info) { return std::string(info.param.name); });

// A second crop does not clear labels left by the first, so a label can name a tier that the
// latest call did not ask for.
TEST(CropByTagsRunsTest, AKeptReleaseThatClaimsNoTagKeepsItsEarlierLabel) {
    pkgtest::LogCapture log;
    Inventory inv;
    inv.add({{"velmo", "R1", "1.0", {"stable"}}, {"velmo", "R2", "2.0", {"testing"}}});
    inv.bm.cropReleasesByTags({"stable", "testing"}, {});
    EXPECT_EQ((std::vector<std::string>{"R1:stable", "R2:testing"}), inv.labelled());

    // R1 has no "testing" tag and survives through the keep list alone, still labelled "stable"
    // from the first run; R2 claims "testing" again.
    inv.bm.cropReleasesByTags({"testing"}, {"R1"});
    EXPECT_EQ((std::vector<std::string>{"R1:stable", "R2:testing"}), inv.labelled());
}

// An empty tier list means no filtering, not that nothing is wanted. The call logs its arguments
// and leaves the list alone before any state is looked at, so the unchecked R1 raises no error.
TEST(CropByTagsRunsTest, NoWantedTierChangesNothingAndAsksNoState) {
    pkgtest::LogCapture log;
    Inventory inv;
    R unchecked{"velmo", "R1", "1.0", {"beta"}};
    unchecked.state = Release::STATE_NOT_CHECKED;
    inv.add(unchecked);
    inv.add(R{"velmo", "R2", "2.0", {"stable"}});
    // The release added last is R2; the made-up label shows that labels are not reset either.
    inv.bm.releases.back()->tierLabel = "old";

    // R9 is not in the inventory: an unknown id in the keep list is logged like the others and
    // causes no error.
    inv.bm.cropReleasesByTags({}, {"R2", "R9"});
    EXPECT_EQ((std::vector<std::string>{"R1:", "R2:old"}), inv.labelled());
    // Each logged item brings its own leading space, so an empty list prints as a bare pair of
    // brackets.
    EXPECT_TRUE(log.has("DEBUG: Cropping releases by tags ()\n")) << log.text();
    EXPECT_TRUE(log.has("DEBUG: Keep releases ( 'R2' 'R9')\n")) << log.text();
}

TEST(CropByTagsRunsTest, LogsTheWantedTiersAndNoKeepLineWithoutKeptIds) {
    pkgtest::LogCapture log;
    Inventory inv;
    inv.add(R{"velmo", "R1", "1.0", {"stable"}});
    // The tiers are logged in the order given, and an empty keep list suppresses its line
    // altogether instead of printing empty brackets.
    inv.bm.cropReleasesByTags({"testing", "stable"}, {});
    EXPECT_TRUE(log.has("DEBUG: Cropping releases by tags ( 'testing' 'stable')\n")) << log.text();
    EXPECT_FALSE(log.has("DEBUG: Keep releases")) << log.text();
}

// With a tier to look for, the state of a release does matter: an uncalculated one stops the crop,
// in contrast to the call with no tiers.
TEST(CropByTagsRunsTest, RefusesReleasesWhoseStateIsNotCalculated) {
    pkgtest::LogCapture log;
    Inventory inv;
    R unchecked{"velmo", "R1", "1.0", {"stable"}};
    unchecked.state = Release::STATE_NOT_CHECKED;
    inv.add(unchecked);
    // The helper runs the lambda and hands back the error it raised, so the inventory can still be
    // examined afterwards.
    const error e = pkgtest::raised([&] { inv.bm.cropReleasesByTags({"stable"}, {}); });
    EXPECT_EQ(3, e.e_class);
    // Only this part of the message is pinned; a search instead of a full comparison leaves room
    // for text around it.
    EXPECT_NE(std::string::npos, e.getText().find("release Release R1 installation state not checked yet"))
        << e.getText();
    EXPECT_EQ((std::vector<std::string>{"R1"}), inv.ids());
}

// ---------------------------------------------------------------------------------------------
// Releases that are not actual or conflict with an installed product

struct NotActualCase {
    // As with the crop cases, this ends up in the generated test name and must be unique and made
    // of word characters.
    const char* name;
    // Product id to the products it lists as incompatible.
    std::map<std::string, std::vector<std::string>> incompatible;
    std::vector<R> releases;
    std::vector<std::string> expected;
    // Lines expected for releases dropped over a conflict. Releases dropped for not being actual
    // are not logged one by one, so a case that loses just those has an empty list here.
    std::vector<std::string> dropLines;
};

void PrintTo(const NotActualCase& c, std::ostream* os) { *os << c.name; }

class RemoveNotActualTest : public ::testing::TestWithParam<NotActualCase> {};

// Releases that are not actual go first, and the installed products are determined from what is
// left. A conflict then counts in both directions: it is enough that either product lists the
// other.
TEST_P(RemoveNotActualTest, DropsReleasesNotActualHereAndThoseOfConflictingProducts) {
    const NotActualCase& c = GetParam();
    pkgtest::LogCapture log;
    Inventory inv;
    // The conflicts are set on the product before its releases are added, so they are in place
    // when the filter runs.
    for (const auto& [id, others] : c.incompatible) inv.product(id)->incompatibleProducts = others;
    inv.add(c.releases);

    inv.bm.removeNotActualReleases();
    EXPECT_EQ(c.expected, inv.ids());
    // The count catches surplus drop lines, which the search for each expected line below would
    // miss.
    EXPECT_EQ(static_cast<int>(c.dropLines.size()), log.count("DEBUG: drop ")) << log.text();
    // The appended newline pins the end of the message, so a longer line with the same beginning
    // does not pass.
    for (const auto& line : c.dropLines) EXPECT_TRUE(log.has(line + "\n")) << line << "\n" << log.text();
    EXPECT_TRUE(log.has("DEBUG: Removing not actual releases...\n")) << log.text();
    EXPECT_TRUE(log.has("DEBUG: Removing not actual releases: done\n")) << log.text();
}

const int kNotActual = Release::STATE_NOT_ACTUAL;
const int kUpdate = Release::MODE_UPDATE;
const int kUp2date = Release::MODE_UP2DATE;

// When A and B are both installed and list each other, both disappear: A drops B2, and B still
// counts as installed afterwards, so it drops A11 and just C1 remains. A conflict with a product
// that is not installed has no effect. Nor does an installed version known only from a release
// that is not actual: A10 is removed first, so nothing speaks for A any more and B1 stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveNotActualTest,
    ::testing::Values(
        NotActualCase{
            "not_actual_releases_go_the_rest_keep_their_order",
            {},
            {{"A", "A1", "1.0"}, {"A", "A2", "2.0", {}, "", kNotActual}, {"B", "B1", "1.0"}, {"A", "A3", "3.0"}},
            {"A1", "B1", "A3"},
            {}},
        NotActualCase{"installed_product_lists_the_other",
                      {{"A", {"B"}}},
                      {{"A", "A12", "12.0", {}, "11.0", 2, kUpdate},
                       {"B", "B1", "1.0"},
                       {"A", "A11", "11.0", {}, "11.0", 2, kUp2date},
                       {"B", "B2", "2.0"}},
                      {"A12", "A11"},
                      {"DEBUG: drop B1 because version 11.0 of conflicting product 'A' is already installed.",
                       "DEBUG: drop B2 because version 11.0 of conflicting product 'A' is already installed."}},
        NotActualCase{"other_product_lists_the_installed_one",
                      {{"B", {"A"}}},
                      {{"B", "B1", "1.0"}, {"A", "A11", "11.0", {}, "11.0", 2, kUp2date}, {"B", "B2", "2.0"}},
                      {"A11"},
                      {"DEBUG: drop B1 because version 11.0 of conflicting product 'A' is already installed.",
                       "DEBUG: drop B2 because version 11.0 of conflicting product 'A' is already installed."}},
        NotActualCase{"conflict_with_a_product_that_is_not_installed_drops_nothing",
                      {{"A", {"B"}}, {"B", {"A"}}},
                      {{"A", "A1", "1.0"}, {"B", "B1", "1.0"}},
                      {"A1", "B1"},
                      {}},
        NotActualCase{"two_installed_products_that_list_each_other",
                      {{"A", {"B"}}, {"B", {"A"}}},
                      {{"A", "A11", "11.0", {}, "11.0", 2, kUp2date},
                       {"B", "B2", "2.0", {}, "2.0", 2, kUp2date},
                       {"C", "C1", "1.0"}},
                      {"C1"},
                      {"DEBUG: drop B2 because version 11.0 of conflicting product 'A' is already installed.",
                       "DEBUG: drop A11 because version 2.0 of conflicting product 'B' is already installed."}},
        NotActualCase{"installed_release_that_is_not_actual_does_not_count",
                      {{"A", {"B"}}},
                      {{"A", "A10", "10.0", {}, "11.0", kNotActual}, {"B", "B1", "1.0"}},
                      {"B1"},
                      {}},
        NotActualCase{"unrelated_products_are_kept",
                      {{"A", {"B"}}},
                      {{"A", "A11", "11.0", {}, "11.0", 2, kUp2date}, {"C", "C1", "1.0"}, {"B", "B1", "1.0"}},
                      {"A11", "C1"},
                      {"DEBUG: drop B1 because version 11.0 of conflicting product 'A' is already installed."}}),
    [](const ::testing::TestParamInfo<NotActualCase>& info) { return std::string(info.param.name); });

TEST(RemoveNotActualStateTest, RefusesReleasesWhoseStateIsNotCalculated) {
    pkgtest::LogCapture log;
    Inventory inv;
    // The unchecked release sits between two good ones, so the unchanged list afterwards shows
    // that the error leaves no half-filtered inventory behind.
    inv.add({{"A", "A1", "1.0"}, {"A", "A2", "2.0", {}, "", Release::STATE_NOT_CHECKED}, {"A", "A3", "3.0"}});
    const error e = pkgtest::raised([&] { inv.bm.removeNotActualReleases(); });
    EXPECT_NE(std::string::npos, e.getText().find("release Release A2 installation state not checked yet"))
        << e.getText();
    EXPECT_EQ((std::vector<std::string>{"A1", "A2", "A3"}), inv.ids());
}

// ---------------------------------------------------------------------------------------------
// Releases of products hidden from clean installation

TEST(RemoveHiddenProductsTest, HiddenProductsKeepOnlyReleasesThatChangeAnInstallation) {
    pkgtest::LogCapture log;
    Inventory inv;
    inv.product("hidden")->hiddenToInstall = true;
    // The decision is made per release from its update mode. For the hidden product just the clean
    // install goes, while update, upgrade and up-to-date releases stay; the same install mode on
    // the shown product is left alone.
    inv.add({{"hidden", "H-install", "1.0", {}, "", 2, Release::MODE_INSTALL},
             {"shown", "S-install", "1.0", {}, "", 2, Release::MODE_INSTALL},
             {"hidden", "H-update", "2.0", {}, "1.0", 2, Release::MODE_UPDATE},
             {"hidden", "H-upgrade", "3.0", {}, "1.0", 2, Release::MODE_UPGRADE},
             {"hidden", "H-up2date", "1.0", {}, "1.0", 2, Release::MODE_UP2DATE},
             {"shown", "S-update", "2.0", {}, "1.0", 2, Release::MODE_UPDATE}});

    inv.bm.removeHiddenProductsReleases();
    EXPECT_EQ((std::vector<std::string>{"S-install", "H-update", "H-upgrade", "H-up2date", "S-update"}), inv.ids());
    EXPECT_TRUE(log.has("DEBUG: Removing releases of products that are hidden for clean installation...\n"));
    EXPECT_TRUE(log.has("DEBUG: Removing releases of products that are hidden for clean installation: done\n"));
}

// Both rows rely on the default install mode, so the filter has nothing to keep; an empty
// inventory is a valid result, not an error.
TEST(RemoveHiddenProductsTest, HiddenProductThatIsNotInstalledLosesAllItsReleases) {
    pkgtest::LogCapture log;
    Inventory inv;
    inv.product("hidden")->hiddenToInstall = true;
    inv.add({{"hidden", "H1", "1.0"}, {"hidden", "H2", "2.0"}});
    inv.bm.removeHiddenProductsReleases();
    EXPECT_TRUE(inv.ids().empty());
}

TEST(RemoveHiddenProductsTest, AnActualReleaseWithoutUpdateModeIsAnInternalErrorAndTheListStays) {
    pkgtest::LogCapture log;
    Inventory inv;
    inv.product("hidden")->hiddenToInstall = true;
    // The release without a mode belongs to a product that is not hidden, so the mode is required
    // there too. H1 comes earlier and would be filtered out, yet it is still listed after the
    // error: the list is not touched until the pass succeeds.
    inv.add({{"hidden", "H1", "1.0"}, {"velmo", "V1", "1.0", {}, "", 2, Release::MODE_NOT_CALCULATED}});
    const error e = pkgtest::raised([&] { inv.bm.removeHiddenProductsReleases(); });
    EXPECT_EQ(3, e.e_class);
    // ASSERT stops the test here if there is no line, because front() on an empty container is
    // undefined.
    ASSERT_EQ(1u, e.lines.size());
    // The message is compared in full, with the revision taken from the running program so that
    // the test does not depend on one build.
    EXPECT_EQ(
        std::string("An internal error occured in set-wright, rev.") + program_revision() + " BuildManager, line 50.",
        e.lines.front());
    EXPECT_EQ((std::vector<std::string>{"H1", "V1"}), inv.ids());
}

// ---------------------------------------------------------------------------------------------
// Upgrade warnings

const std::string kVelmoArticle = "https://kb.example/velmo";

// Builds the full expected warning: from is the installed version and to is the highest version
// that can be reached from it. The article address ends in the product id, so it differs per
// product.
std::string not_reachable(const std::string& product, const std::string& from, const std::string& to) {
    return "You can upgrade Product-" + product + " " + from + " only to Product-" + product + " " + to +
           " or earlier. If you want to upgrade to the latest version, refer to the following article: "
           "https://kb.example/" +
           product;
}

struct WarningCase {
    const char* name;
    std::vector<R> releases;
    // A release is considered if it carries at least one of these tags; an empty list therefore
    // yields no candidates and no upgrade warning.
    std::vector<std::string> tiers;
    std::vector<std::string> expected;
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class UpgradeWarningsTest : public ::testing::TestWithParam<WarningCase> {};

// Candidates are releases of an installed product that are newer than the installed version and
// carry a wanted tag. A warning appears when the highest actual candidate is older than a
// candidate that is not actual, and it names that actual one as the target. Without an actual
// candidate there is nothing to suggest, so no warning is given.
TEST_P(UpgradeWarningsTest, WarnsWhenTheNewestActualReleaseIsBehindAnUnreachableOne) {
    const WarningCase& c = GetParam();
    pkgtest::LogCapture log;
    Inventory inv;
    inv.add(c.releases);
    inv.bm.getUpgradeWarnings(c.tiers);
    EXPECT_EQ(c.expected, inv.bm.getWarnings());
    // Collecting warnings must not filter the inventory, so the number of releases has to stay the
    // same.
    EXPECT_EQ(c.releases.size(), inv.bm.releases.size());
}

// Installed 11.0; its own release is up to date.
const R kInstalled11{"velmo", "V11", "11.0", {"stable"}, "11.0", 2, Release::MODE_UP2DATE};
// Nothing derives actual from minimum, so each row must keep them consistent by hand: from 11.0, a
// minimum of 11.5 goes with false and a minimum of 11.0 with true.
R candidate(const std::string& id, const std::string& version, const std::string& minimum, bool actual,
            std::set<std::string> tags = {"stable"}, const std::string& product = "velmo",
            const std::string& installed = "11.0") {
    R r{product,
        id,
        version,
        std::move(tags),
        installed,
        actual ? Release::STATE_ACTUAL : Release::STATE_NOT_ACTUAL,
        Release::MODE_UPDATE};
    r.minimum = minimum;
    return r;
}

// With 11.0 installed, 12.0 is reachable but 12.5 needs 11.5, so the advice is to go to 12.0. List
// order does not decide the target: with 12.2, 13.0 and 12.1 in that order and 13.0 out of reach,
// 12.2 wins. It does decide the order of the warnings: O2 comes before the velmo releases, so
// "other" warns first although its unreachable O3 is last.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeWarningsTest,
    ::testing::Values(
        WarningCase{"newest_release_needs_a_higher_start",
                    {kInstalled11, candidate("V12", "12.0", "11.0", true), candidate("V125", "12.5", "11.5", false)},
                    {"stable"},
                    {not_reachable("velmo", "11.0", "12.0")}},
        WarningCase{"no_actual_release_to_offer_instead",
                    {kInstalled11, candidate("V125", "12.5", "11.5", false)},
                    {"stable"},
                    {}},
        WarningCase{"every_newer_release_reachable",
                    {kInstalled11, candidate("V12", "12.0", "11.0", true), candidate("V125", "12.5", "10.0", true)},
                    {"stable"},
                    {}},
        WarningCase{"best_is_the_highest_actual_candidate_in_any_order",
                    {candidate("V122", "12.2", "11.0", true), kInstalled11, candidate("V13", "13.0", "12.0", false),
                     candidate("V121", "12.1", "11.0", true)},
                    {"stable"},
                    {not_reachable("velmo", "11.0", "12.2")}},
        WarningCase{"candidates_outside_the_tiers_are_ignored",
                    {kInstalled11, candidate("V12", "12.0", "11.0", true, {"testing"}),
                     candidate("V125", "12.5", "11.5", false, {"testing"})},
                    {"stable"},
                    {}},
        WarningCase{"any_wanted_tier_makes_a_candidate",
                    {kInstalled11, candidate("V12", "12.0", "11.0", true, {"testing"}),
                     candidate("V125", "12.5", "11.5", false, {"beta"})},
                    {"stable", "beta", "testing"},
                    {not_reachable("velmo", "11.0", "12.0")}},
        WarningCase{
            "release_without_tags_counts_as_stable",
            {kInstalled11, candidate("V12", "12.0", "11.0", true, {}), candidate("V125", "12.5", "11.5", false, {})},
            {"stable"},
            {not_reachable("velmo", "11.0", "12.0")}},
        WarningCase{"no_tiers_no_candidates",
                    {kInstalled11, candidate("V12", "12.0", "11.0", true), candidate("V125", "12.5", "11.5", false)},
                    {},
                    {}},
        WarningCase{"releases_not_newer_than_the_installed_version_are_no_candidates",
                    {kInstalled11, candidate("V105", "10.5", "11.5", false), candidate("V12", "12.0", "11.0", true)},
                    {"stable"},
                    {}},
        WarningCase{"product_not_installed",
                    {candidate("V12", "12.0", "11.0", true, {"stable"}, "velmo", ""),
                     candidate("V125", "12.5", "11.5", false, {"stable"}, "velmo", "")},
                    {"stable"},
                    {}},
        WarningCase{"other_products_releases_are_no_candidates",
                    {kInstalled11, candidate("O12", "12.0", "11.0", true, {"stable"}, "other", ""),
                     candidate("V125", "12.5", "11.5", false)},
                    {"stable"},
                    {}},
        WarningCase{"products_warn_in_the_order_of_their_first_releases",
                    {candidate("O2", "2.0", "1.0", true, {"stable"}, "other", "1.0"), kInstalled11,
                     candidate("V12", "12.0", "11.0", true), candidate("V125", "12.5", "11.5", false),
                     candidate("O3", "3.0", "2.0", false, {"stable"}, "other", "1.0")},
                    {"stable"},
                    {not_reachable("other", "1.0", "2.0"), not_reachable("velmo", "11.0", "12.0")}}),
    [](const ::testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

// The warnings are kept in the manager between calls, so each run has to replace them. Two
// identical runs leave one warning instead of two, and a run whose tier matches nothing leaves
// none.
TEST(UpgradeWarningsRunsTest, EachCallStartsFromAnEmptyList) {
    pkgtest::LogCapture log;
    Inventory inv;
    inv.add({kInstalled11, candidate("V12", "12.0", "11.0", true), candidate("V125", "12.5", "11.5", false)});
    inv.bm.getUpgradeWarnings({"stable"});
    inv.bm.getUpgradeWarnings({"stable"});
    EXPECT_EQ((std::vector<std::string>{not_reachable("velmo", "11.0", "12.0")}), inv.bm.getWarnings());
    inv.bm.getUpgradeWarnings({"testing"});
    EXPECT_TRUE(inv.bm.getWarnings().empty());
}

TEST(UpgradeWarningsRunsTest, RefusesACandidateWhoseStateIsNotCalculated) {
    pkgtest::LogCapture log;
    Inventory inv;
    R unchecked = candidate("V12", "12.0", "11.0", true);
    // Overrides the state that candidate() has just set; the release is newer and tagged "stable",
    // so it qualifies and its state has to be asked for.
    unchecked.state = Release::STATE_NOT_CHECKED;
    inv.add({kInstalled11, unchecked});
    const error e = pkgtest::raised([&] { inv.bm.getUpgradeWarnings({"stable"}); });
    EXPECT_NE(std::string::npos, e.getText().find("release Release V12 installation state not checked yet"))
        << e.getText();
}

// The host notices need a host detected as Windows Server; detection happens once per process, so
// each case runs in a fresh copy of the test program.
struct HostCase {
    const char* name;
    // Version string of the simulated host, handed over through osOverrides.
    const char* version;
    bool velmoInstalled;
    // Key of the catalog text that is expected as the whole output of the child process.
    const char* expectedKey;
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }

// The DeathTest suffix matters to GoogleTest, which runs suites named this way before the others.
class UpgradeWarningsHostDeathTest : public ::testing::TestWithParam<HostCase> {};

// Runs in the child process and never returns. The parent cannot see the child's inventory, so the
// warnings are passed back through standard error, which is what EXPECT_EXIT matches against.
void report_warnings_on_windows(const HostCase& c) {
    pkgtest::LogCapture log;
    // Must be set before anything asks for the host, since the detected result is kept for the
    // rest of the process.
    osOverrides = {"Windows-server", "Microsoft", c.version, "x86_64", ""};
    Inventory inv;
    // The velmo release is present either way; just its installed version changes, so a notice
    // that differs must come from the installation and not from the inventory.
    inv.add(R{"velmo", "V11", "11.0", {"stable"}, c.velmoInstalled ? "11.0" : "", 2, Release::MODE_UP2DATE});
    // A second product is installed in each case, so "velmo absent" does not mean that nothing is
    // installed. Neither product has a newer release, which keeps upgrade warnings out of the
    // output.
    inv.add(R{"other", "O1", "1.0", {"stable"}, "1.0", 2, Release::MODE_UP2DATE});
    inv.bm.getUpgradeWarnings({"stable"});
    for (const auto& w : inv.bm.getWarnings()) std::cerr << w << "\n";
    // _exit skips destructors, exit handlers and stream flushing, so anything still buffered would
    // be lost.
    std::cerr.flush();
    ::_exit(0);
}

TEST_P(UpgradeWarningsHostDeathTest, WindowsServerHostsGetTheirNotice) {
    // This style starts the test program anew for the child. A plain fork would inherit a host
    // already detected by an earlier test, and the overrides would have no effect.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const HostCase& c = GetParam();
    // Eq compares the complete standard error, so a second notice or stray output fails the case
    // as well as a wrong text.
    EXPECT_EXIT(report_warnings_on_windows(c), ::testing::ExitedWithCode(0),
                ::testing::Eq(catalog_text(c.expectedKey) + "\n"));
}

// For 6.0 the notice depends on whether velmo is installed, so that version needs two rows; 5.2 is
// covered with velmo installed.
INSTANTIATE_TEST_SUITE_P(Hosts, UpgradeWarningsHostDeathTest,
                         ::testing::Values(HostCase{"server_2003", "5.2", true, "os_win2003_not_supported"},
                                           HostCase{"server_2008_default_product_installed", "6.0", true,
                                                    "os_win2008_not_supported_product_installed"},
                                           HostCase{"server_2008_default_product_absent", "6.0", false,
                                                    "os_win2008_not_supported_product_not_installed"}),
                         [](const ::testing::TestParamInfo<HostCase>& info) { return std::string(info.param.name); });

}  // namespace

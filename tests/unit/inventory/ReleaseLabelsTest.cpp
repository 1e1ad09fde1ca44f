// What a release shows beside its name: the display tag and the hide policy per display, the
// caution and the details link.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/OptionValues.h"
#include "common/Version.h"
#include "common/error.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/Messages.h"
#include "packages/PackagesTestSupport.h"

namespace {

// Control words of the hide policy as the loader turns them into bits.
constexpr int kCli = 1;
constexpr int kWeb = 2;
// Equals kCli | kWeb, so a policy with this value names both the wizard and the web display.
constexpr int kInteractive = 3;
constexpr int kQuery = 4;
constexpr int kOther = 8;
// The four display bits together: 1 | 2 | 4 | 8 = 15. The condition bits start at 256, so displays
// and conditions can be combined in one int without overlapping.
constexpr int kAll = 15;
constexpr int kFiltered = 256;
constexpr int kNonFiltered = 512;
constexpr int kAutoassigned = 1024;
// The three condition bits together: 256 + 512 + 1024 = 1792.
constexpr int kInAnyCase = 1792;

// Display contexts as the text wizard, the web back end and the releases report pass them.
constexpr int kWizard = 1;
constexpr int kWebList = 2;
constexpr int kReport = 4;

enum Filtering { TIER_FILTER, NO_TIER_FILTER, TIER_FILTER_UNDER_LIST_ALL };

// The labels depend on the process-wide OptionValues as well as on the release, so the fixture
// saves the tiers and the command before each test and puts them back afterwards. Without that, a
// filter set by one test would still hold in the next one.
class ReleaseLabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        OptionValues& options = OptionValues::instance();
        savedTiers = options.tiers;
        savedCommand = options.command;
    }
    void TearDown() override {
        OptionValues& options = OptionValues::instance();
        options.tiers = savedTiers;
        options.command = savedCommand;
    }

    // Sets both options that decide whether the releases count as filtered. Listing all releases
    // keeps the tiers set but changes the command, which lets a test tell "no filter given" from
    // "filter given but ignored".
    static void setFiltering(Filtering filtering) {
        OptionValues& options = OptionValues::instance();
        options.tiers =
            filtering == NO_TIER_FILTER ? std::vector<std::string>{} : std::vector<std::string>{"testing", "stable"};
        options.command =
            filtering == TIER_FILTER_UNDER_LIST_ALL ? OptionValues::CMD_ALL_RELEASES : OptionValues::CMD_RELEASES;
    }

    // A release whose state is known: installed or not.
    static std::shared_ptr<Release> release(bool installed) {
        // The state, installed version and mode are written directly and no repository is read.
        // The three values have to agree: an installed release carries its own version, 17.5.0, as
        // the installed one.
        auto product = std::make_shared<Product>();
        product->id = "velmo";
        product->_keypackages = {{"velmo-core"}};
        auto r = std::make_shared<Release>(product, "r175", "Velmo 17.5", "", Version("17.5.0"), Version("12.0"));
        r->state = Release::STATE_ACTUAL;
        r->installedVersion = installed ? "17.5.0" : "";
        r->updateMode = installed ? Release::MODE_UP2DATE : Release::MODE_INSTALL;
        return r;
    }

    pkgtest::LogCapture log;
    std::vector<std::string> savedTiers;
    int savedCommand = 0;
};

TEST_F(ReleaseLabelsTest, HidePolicyDecidesPerDisplayWhetherTheLabelShows) {
    struct Case {
        const char* title;
        // The display bits of the policy have the same values as the contexts passed to showTags:
        // 1 for the wizard, 2 for the web list and 4 for the report. A row's policy therefore
        // shows which of the three results may turn false.
        int policy;
        std::set<std::string> tags;
        bool installed;
        Filtering filtering;
        bool wizard;
        bool web;
        bool report;
    };
    const std::set<std::string> none;
    const std::set<std::string> stable{"stable"};
    // A label is hidden when the policy names the display and one of its conditions holds; a
    // display bit or a condition bit alone hides nothing. For example kWeb | kNonFiltered is 514:
    // with no tier filter the web list loses the label, while the wizard and the report keep it.
    // An installed release shows its label even under kAll | kInAnyCase. For the autoassigned
    // condition a set holding one empty string counts as having a tag, unlike an empty set.
    const Case cases[] = {
        {"no policy", 0, none, false, NO_TIER_FILTER, true, true, true},
        {"web hidden when not filtered: filter set", kWeb | kNonFiltered, stable, false, TIER_FILTER, true, true, true},
        {"web hidden when not filtered: no filter", kWeb | kNonFiltered, stable, false, NO_TIER_FILTER, true, false,
         true},
        {"web hidden when not filtered: list-all ignores the filter", kWeb | kNonFiltered, stable, false,
         TIER_FILTER_UNDER_LIST_ALL, true, false, true},
        {"wizard hidden when filtered: filter set", kCli | kFiltered, stable, false, TIER_FILTER, false, true, true},
        {"wizard hidden when filtered: no filter", kCli | kFiltered, stable, false, NO_TIER_FILTER, true, true, true},
        {"context without condition: filter set", kQuery, stable, false, TIER_FILTER, true, true, true},
        {"context without condition: no filter", kQuery, none, false, NO_TIER_FILTER, true, true, true},
        {"conditions without context", kInAnyCase, none, false, TIER_FILTER, true, true, true},
        {"everywhere in any case: filter set", kAll | kInAnyCase, stable, false, TIER_FILTER, false, false, false},
        {"everywhere in any case: no filter", kAll | kInAnyCase, stable, false, NO_TIER_FILTER, false, false, false},
        {"everywhere in any case, but installed", kAll | kInAnyCase, stable, true, TIER_FILTER, true, true, true},
        {"interactive and autoassigned: no tags of its own", kInteractive | kAutoassigned, none, false, TIER_FILTER,
         false, false, true},
        {"interactive and autoassigned: own tag", kInteractive | kAutoassigned, stable, false, TIER_FILTER, true, true,
         true},
        {"interactive and autoassigned: present but empty tags attribute",
         kInteractive | kAutoassigned,
         {""},
         false,
         NO_TIER_FILTER,
         true,
         true,
         true},
        {"other display only names no context that a caller passes", kOther | kInAnyCase, none, false, TIER_FILTER,
         true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The options are global, so they are set anew for each row before showTags is asked.
        setFiltering(c.filtering);
        auto r = release(c.installed);
        r->hideTagsPolicy = c.policy;
        r->tags = c.tags;
        EXPECT_EQ(r->showTags(kWizard), c.wizard);
        EXPECT_EQ(r->showTags(kWebList), c.web);
        EXPECT_EQ(r->showTags(kReport), c.report);
    }
}

TEST_F(ReleaseLabelsTest, TierLabelPrefersInstalledThenCropLabelThenTags) {
    struct Case {
        const char* title;
        bool installed;
        std::string tierLabel;
        std::set<std::string> tags;
        std::string label;
    };
    // The rows run from the strongest source to the weakest. Joined tags come out in the sorted
    // order of std::set, so {"testing", "stable"} gives "stable,testing", and an empty tag sorts
    // first and leaves a leading comma. An empty set falls back to "stable", but a set holding
    // only an empty string joins to an empty label.
    const Case cases[] = {
        {"installed", true, "testing", {"testing"}, "currently installed"},
        {"labelled by the crop", false, "testing", {"testing", "stable"}, "testing"},
        {"before any crop: the tags joined", false, "", {"testing", "stable"}, "stable,testing"},
        {"no tags of its own", false, "", {}, "stable"},
        {"present but empty tags attribute", false, "", {""}, ""},
        {"an empty tag still takes its place in the list", false, "", {"", "beta"}, ",beta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto r = release(c.installed);
        r->tierLabel = c.tierLabel;
        r->tags = c.tags;
        EXPECT_EQ(r->getTierLabel(), c.label);
    }
}

TEST_F(ReleaseLabelsTest, CautionIsShownOnlyBeforeInstallation) {
    struct Case {
        bool installed;
        std::string caution;
        std::string shown;
    };
    // The second row has a caution text and still expects nothing, because the release is already
    // installed.
    const Case cases[] = {
        {false, "Back up the mail store first.", "Back up the mail store first."},
        {true, "Back up the mail store first.", ""},
        {false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed);
        auto r = release(c.installed);
        r->caution = c.caution;
        EXPECT_EQ(r->getCaution(), c.shown);
    }
}

TEST_F(ReleaseLabelsTest, DetailsLinkCarriesTheLanguageOfTheCatalog) {
    struct Case {
        const char* locale;
        std::string url;
        std::string expected;
    };
    // The encoding is dropped from the locale and the underscore becomes a hyphen: de_DE.UTF-8
    // puts de-DE in place of [LOCALE]. Other bracketed words such as [VERSION] stay as they are,
    // and an empty link stays empty.
    const Case cases[] = {
        {"de_DE.UTF-8", "https://docs.example/[LOCALE]/notes/17.5[VERSION]",
         "https://docs.example/de-DE/notes/17.5[VERSION]"},
        {"en_US.UTF-8", "https://docs.example/[LOCALE]/notes", "https://docs.example/en-US/notes"},
        {"en_US.UTF-8", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        Messages::setLocale(c.locale);
        auto r = release(false);
        r->details_url = c.url;
        EXPECT_EQ(r->getDetailsUrl(), c.expected);
        // The link is built on request and the stored template keeps its placeholder, so a later
        // call under another locale can still fill it in.
        EXPECT_EQ(r->details_url, c.url);
    }
    // The locale is global and the fixture does not save it, so the test itself sets a fixed one
    // for the tests that follow.
    Messages::setLocale("en_US");
}

TEST_F(ReleaseLabelsTest, LabelsBeforeTheStateIsCheckedRaiseTheNotCheckedError) {
    struct Case {
        const char* title;
        std::function<void(const Release&)> call;
    };
    const Case cases[] = {
        {"display tag shown", [](const Release& r) { r.showTags(kWizard); }},
        {"tier label", [](const Release& r) { r.getTierLabel(); }},
        {"caution", [](const Release& r) { r.getCaution(); }},
        {"details link", [](const Release& r) { r.getDetailsUrl(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto r = release(false);
        // The other fields still hold valid values, so the unchecked state is the one reason left
        // for the error.
        r->state = Release::STATE_NOT_CHECKED;
        const error e = pkgtest::raised([&] { c.call(*r); });
        EXPECT_EQ(e.getText(), "release Velmo 17.5 installation state not checked yet\n");
        EXPECT_EQ(e.e_class, 3);
    }
}

}  // namespace

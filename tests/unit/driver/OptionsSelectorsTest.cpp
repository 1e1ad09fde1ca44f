// The selector stage of the command syntax: free arguments classified against the inventory and
// turned into selectors, product requests and the command of the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include "LedgerTestKey.h"
#include "OptionsTestSupport.h"
#include "common/OpenWork.h"
#include "inventory/InventoryTestSupport.h"
#include "packages/PackagesTestSupport.h"

using namespace options_test;

namespace {

using Names = std::vector<std::string>;

// velmo 18.0 (installed) and 18.1 (tagged testing), webmolder 2.0 (tagged testing and beta).
class OptionsSelectorsTest : public OptionsTest {
protected:
    // The base SetUp() runs first because it clears the process-wide option state. The order of
    // the three add() calls matters: later tests reach into the inventory by position, with
    // releases[0] as velmo 18.0, releases[1] as velmo 18.1 and releases[2] as webmolder 2.0, so a
    // new release belongs at the end.
    void SetUp() override {
        OptionsTest::SetUp();
        installed(inventory.add("velmo", "VELMO_18_0", "18.0"));
        inventory.add("velmo", "VELMO_18_1", "18.1")->tags = {"testing"};
        actual(inventory.add("webmolder", "WM_2_0", "2.0"))->tags = {"testing", "beta"};
    }

    // Changes the release in place and hands back the same pointer, so a call can wrap
    // inventory.add() and still be chained into setting tags.
    static std::shared_ptr<Release> actual(std::shared_ptr<Release> release) {
        release->state = Release::STATE_ACTUAL;
        release->updateMode = Release::MODE_INSTALL;
        return release;
    }
    // actual() has to come first: it sets MODE_INSTALL, which the next statement replaces with
    // MODE_UP2DATE. The installed version is the release's own, so the release counts as installed
    // and current at once.
    static std::shared_ptr<Release> installed(std::shared_ptr<Release> release) {
        actual(release)->installedVersion = release->version.asString();
        release->updateMode = Release::MODE_UP2DATE;
        return release;
    }
    // Covers releases that a test body added without a state. The check for STATE_NOT_CHECKED
    // keeps installed releases out; running actual() on them would turn their MODE_UP2DATE back
    // into MODE_INSTALL.
    void markAllActual() {
        for (const auto& release : inventory.bm.releases) {
            if (release->state == Release::STATE_NOT_CHECKED) actual(release);
        }
    }

    // The record after the command line and its selector stage.
    Options interpret(std::initializer_list<std::string> args) {
        markAllActual();
        Args a(args);
        Options options(a.argc(), a.argv());
        options.interpretSelectors(inventory.bm);
        return options;
    }

    // Returns the text of the error that the selector stage raises, after checking its class and
    // supplementary code. The Options constructor stays outside raised_error(), so an error from
    // parsing the command line itself escapes and fails the test instead of passing for a selector
    // error. The text ends with a newline, which callers add to what they expect.
    std::string failure(std::initializer_list<std::string> args) {
        markAllActual();
        Args a(args);
        Options options(a.argc(), a.argv());
        error e = raised_error([&] { options.interpretSelectors(inventory.bm); });
        EXPECT_EQ(2, e.e_class);
        EXPECT_EQ(2, e.e_supp);
        return e.getText();
    }

    // Flattens the selectors to "kind:product:release " with a space after each one. Kind 2 with
    // velmo and VELMO_18_1 gives "2:velmo:VELMO_18_1 ", and an empty part leaves its colon, as in
    // "1:velmo: " or "2::VELMO_18_1 ". The kind is printed as a number, so renumbering the
    // selector kinds changes the expected texts.
    static std::string selectorsOf(const Options& o) {
        std::string text;
        for (const Options::Selector& s : o.selectors)
            text += std::to_string(s.kind) + ":" + s.productId + ":" + s.releaseId + " ";
        return text;
    }

    // Each test gets a fresh inventory, but within one test it lives through all cases:
    // Options::resetForTests() clears option state, not releases added or marked installed here.
    invtest::Inventory inventory;
};

// The more exact the selectors, the deeper the listing: nothing selected lists products, a product
// or tag lists releases, and an exact release lists its components, or its installation types with
// --presets. A tag alone names no product and falls to velmo, although webmolder carries "testing"
// too. A release ID alone leaves the selector's product empty, while product plus version fills in
// both.
TEST_F(OptionsSelectorsTest, ListChoosesTheListingFromTheSelectors) {
    // An initializer_list does not own its strings. They stay alive here because the array is
    // initialized in place; cases copied into a longer-lived container would need a vector
    // instead.
    struct Case {
        std::initializer_list<std::string> args;
        int command;
        const char* selectors;
        Names releaseIds;
    } cases[] = {
        {{"list"}, Options::CMD_PRODUCTS, "", {}},
        {{"list", "testing"}, Options::CMD_RELEASES, "1:velmo: ", {}},
        {{"list", "webmolder"}, Options::CMD_RELEASES, "1:webmolder: ", {}},
        {{"list", "VELMO_18_1"}, Options::CMD_COMPONENTS, "2::VELMO_18_1 ", {"VELMO_18_1"}},
        {{"list", "VELMO_18_1", "--presets"}, Options::CMD_INSTALL_TYPES, "2::VELMO_18_1 ", {"VELMO_18_1"}},
        {{"list", "velmo", "18.1", "--components"}, Options::CMD_COMPONENTS, "2:velmo:VELMO_18_1 ", {"VELMO_18_1"}},
    };
    for (const Case& c : cases) {
        // Options keeps process-wide state, so each case needs the reset before it constructs its
        // own record; otherwise the outcome could depend on the order of the rows.
        Options::resetForTests();
        Options o = interpret(c.args);
        std::string line = *c.args.begin();
        for (auto it = c.args.begin() + 1; it != c.args.end(); ++it) line += " " + *it;
        EXPECT_EQ(c.command, o.command) << line;
        EXPECT_EQ(c.selectors, selectorsOf(o)) << line;
        EXPECT_EQ(c.releaseIds, o.releaseIds) << line;
        EXPECT_EQ(Options::WM_COMMAND_LINE, o.workMode) << line;
    }
}

// An empty tier list and the default one are different states, and tiersDefaulted tells whether
// the user chose the filter. Explicit tags replace the default tiers rather than adding to them.
TEST_F(OptionsSelectorsTest, TagsBecomeTheTierFilterAndAllRemovesIt) {
    Options two = interpret({"list", "beta", "testing"});
    EXPECT_EQ((Names{"beta", "testing"}), two.tiers);
    EXPECT_FALSE(two.tiersDefaulted);

    Options::resetForTests();
    // "all" is a tier although no release carries it, and it wins over the other tags.
    Options all = interpret({"list", "testing", "all", "webmolder"});
    // Empty means no filtering by tier at all. The flag must still be false, since dropping the
    // filter was the user's choice, and the product named after the tags is classified
    // independently of them.
    EXPECT_TRUE(all.tiers.empty());
    EXPECT_FALSE(all.tiersDefaulted);
    EXPECT_EQ("webmolder", all.selectedProductId);

    Options::resetForTests();
    Options none = interpret({"list", "velmo"});
    // With no tag given, the three default tiers apply even though no release of the fixture
    // carries one of them.
    EXPECT_EQ((Names{"stable", "release", "current"}), none.tiers);
    EXPECT_TRUE(none.tiersDefaulted);
}

// The extra kestrin release stays in the inventory for the whole table, but only the row that
// lists "testing" depends on it. The lookup is case-sensitive, so "Velmo" matches nothing although
// "velmo" is a product.
TEST_F(OptionsSelectorsTest, UnclassifiableOrConflictingSelectorsAreRefused) {
    // "testing" is also the version of a release now: a tag and a version at once.
    inventory.add("kestrin", "KESTRIN_T", "testing");
    // The rows go from words that cannot be classified, through two values of one kind or a
    // release ID beside a version, to selectors that a command does not accept. A bare version is
    // refused for install because no product is known, while upgrade can take the product from the
    // installed one. Version 18.1 exists, but not for webmolder, so that pair gets its own
    // message. Update and add accept a product ID as their only selector.
    struct Case {
        std::initializer_list<std::string> args;
        std::string text;
    } cases[] = {
        {{"list", "nosuch"}, fmt("err_opt_selector_no_match", "nosuch") + msg("err_opt_selector_use_list")},
        {{"list", "Velmo"}, fmt("err_opt_selector_no_match", "Velmo") + msg("err_opt_selector_use_list")},
        {{"list", "testing"}, fmt("err_opt_selector_ambigous", "testing") + msg("err_opt_selector_use_list")},
        {{"list", "velmo", "webmolder"},
         fmt("err_opt_selector_multiple_prod_ids", "velmo, webmolder") + msg("err_opt_selector_only_one")},
        {{"install", "VELMO_18_0", "WM_2_0"},
         fmt("err_opt_selector_multiple_rel_ids", "VELMO_18_0, WM_2_0") + msg("err_opt_selector_only_one")},
        {{"list", "18.0", "2.0"},
         fmt("err_opt_selector_multiple_versions", "18.0, 2.0") + msg("err_opt_selector_only_one")},
        {{"list", "WM_2_0", "18.1"},
         fmt("err_opt_selector_rel_id_and_version", "WM_2_0", "18.1") + msg("err_opt_selector_only_one")},
        {{"list", "--components"}, msg("err_opt_list_requires_exact_release")},
        {{"list", "velmo", "--options"}, msg("err_opt_list_requires_exact_release")},
        {{"install", "18.1"}, fmt("err_opt_version_requires_prod_id", "18.1")},
        {{"upgrade", "webmolder", "18.1"}, fmt("err_opt_no_rel_for_version_in_prod_id", "18.1", "webmolder")},
        {{"update", "beta"}, fmt("err_opt_only_prod_id_selector", "update")},
        {{"update", "webmolder", "--panel-only"}, fmt("err_opt_panel_only_requires_velmo", "velmo", "webmolder")},
        {{"add", "VELMO_18_1", "--components", "a"}, fmt("err_opt_only_prod_id_selector", "add")},
    };
    for (const Case& c : cases) {
        Options::resetForTests();
        // The second argument labels a failing row, so a row in this table needs at least two
        // arguments.
        EXPECT_EQ(c.text + "\n", failure(c.args)) << *(c.args.begin() + 1);
    }
}

// Without a product, install falls back to velmo, and without a preset or component list it
// requests the "Custom" type. A preset and an explicit component list lead to different actions,
// INSTALL_TYPE and EXPLICIT.
TEST_F(OptionsSelectorsTest, InstallRequestsAPresetExplicitComponentsOrTheCustomType) {
    Options plain = interpret({"install"});
    EXPECT_EQ("0:velmo: ", selectorsOf(plain));
    EXPECT_EQ(Options::CMD_CHANGE, plain.command);
    // Asserted before the lookups below, because operator[] would create a missing request and
    // hide that none was made.
    ASSERT_EQ(1u, plain.productRequests.count("velmo"));
    EXPECT_EQ(Options::ProductRequest::INSTALL_TYPE, plain.productRequests["velmo"].action);
    EXPECT_EQ("Custom", plain.productRequests["velmo"].installationType);

    Options::resetForTests();
    Options preset = interpret({"install", "webmolder", "--preset", "Typical", "--with", "a,b", "--without", "c",
                                "--options", "admin_email=x@example.com", "db_name=wm"});
    EXPECT_EQ("0:webmolder: ", selectorsOf(preset));
    const Options::ProductRequest& request = preset.productRequests["webmolder"];
    EXPECT_EQ(Options::ProductRequest::INSTALL_TYPE, request.action);
    EXPECT_EQ("Typical", request.installationType);
    // With a preset, --with and --without adjust the chosen type: "a,b" is split at the comma into
    // the components to install, and "c" goes to those to remove.
    EXPECT_EQ((Names{"a", "b"}), request.componentsToInstall);
    EXPECT_EQ((Names{"c"}), request.componentsToRemove);
    // Both key=value arguments after --options are stored under the product of the command, so
    // settings of different products stay apart.
    EXPECT_EQ("x@example.com", preset.componentSettings["webmolder"]["admin_email"]);
    EXPECT_EQ("wm", preset.componentSettings["webmolder"]["db_name"]);

    Options::resetForTests();
    // The dry run changes only the command, from CMD_CHANGE to CMD_PACKAGES; the selector and the
    // request are built as for a real installation. Product and version together resolve to a
    // release ID.
    Options components = interpret({"install", "velmo", "18.1", "--components", "web,mail", "--dry-run"});
    EXPECT_EQ("2:velmo:VELMO_18_1 ", selectorsOf(components));
    EXPECT_EQ((Names{"VELMO_18_1"}), components.releaseIds);
    EXPECT_EQ(Options::CMD_PACKAGES, components.command);
    EXPECT_EQ(Options::ProductRequest::EXPLICIT, components.productRequests["velmo"].action);
    EXPECT_EQ((Names{"web", "mail"}), components.productRequests["velmo"].componentsToInstall);
}

// A product alone does not say what to upgrade to, so it only lists releases and creates no
// request. A tier is enough to proceed, with a kind 0 selector and no release ID; a release ID or
// a version gives a kind 2 selector naming the release. A release ID also supplies its product,
// and a bare version takes the installed one.
TEST_F(OptionsSelectorsTest, UpgradeNeedsAReleaseOrATierOtherwiseItLists) {
    struct Case {
        std::initializer_list<std::string> args;
        int command;
        const char* selectors;
        const char* upgraded;  // product with an upgrade request, or empty
    } cases[] = {
        // Only velmo is installed: it is the product to upgrade.
        {{"upgrade"}, Options::CMD_RELEASES, "1:velmo: ", ""},
        {{"upgrade", "webmolder"}, Options::CMD_RELEASES, "1:webmolder: ", ""},
        {{"upgrade", "webmolder", "beta"}, Options::CMD_CHANGE, "0:webmolder: ", "webmolder"},
        {{"upgrade", "VELMO_18_1"}, Options::CMD_CHANGE, "2:velmo:VELMO_18_1 ", "velmo"},
        {{"upgrade", "18.1"}, Options::CMD_CHANGE, "2:velmo:VELMO_18_1 ", "velmo"},
        {{"upgrade", "VELMO_18_1", "--dry-run"}, Options::CMD_PACKAGES, "2:velmo:VELMO_18_1 ", "velmo"},
    };
    for (const Case& c : cases) {
        Options::resetForTests();
        Options o = interpret(c.args);
        const std::string line = c.args.size() > 1 ? *(c.args.begin() + 1) : "(none)";
        EXPECT_EQ(c.command, o.command) << line;
        EXPECT_EQ(c.selectors, selectorsOf(o)) << line;
        // The verb stays the same in each row, even where the command turns into a listing or a
        // package list, so the two must be checked separately.
        EXPECT_EQ(3, o.commandVerb) << line;
        // Tests the first character: an empty product name means that no request at all may exist.
        if (*c.upgraded) {
            EXPECT_EQ(Options::ProductRequest::UPGRADE_INSTALLED, o.productRequests[c.upgraded].action) << line;
        } else {
            EXPECT_TRUE(o.productRequests.empty()) << line;
        }
    }

    // Calls interpretUpgrade() directly with a release ID that has vanished from the inventory.
    // Through the normal path an unknown word would already be refused as unclassifiable, as
    // "nosuch" is in the refusal table. The erased element at position 1 is VELMO_18_1, and since
    // the inventory loses it for good, this step has to follow the loop above.
    Options::resetForTests();
    EXPECT_EQ(fmt("err_opt_no_rel_id", "VELMO_18_1") + "\n",
              raised_error([&] {
                  Args a({"upgrade"});
                  Options o(a.argc(), a.argv());
                  o.selectedReleaseId = "VELMO_18_1";
                  inventory.bm.releases.erase(inventory.bm.releases.begin() + 1);
                  o.interpretUpgrade(inventory.bm);
              }).getText());
}

// An older release would be dropped by the release filter and reported as missing.
TEST_F(OptionsSelectorsTest, UpgradeToAnOlderReleaseSaysItIsOlder) {
    inventory.add("velmo", "VELMO_17_0", "17.0");
    // The message takes the requested version, the product and the installed version, in this
    // order: 17.0 for velmo, where 18.0 is installed.
    const std::string older = fmt("err_opt_rel_older_than_installed", "17.0", "velmo", "18.0");
    EXPECT_EQ(older + "\n", failure({"upgrade", "velmo", "17.0"}));
    Options::resetForTests();
    EXPECT_EQ(older + "\n", failure({"upgrade", "VELMO_17_0"}));
    Options::resetForTests();
    // The counterpart: with the older release still in the inventory, a newer one is accepted.
    EXPECT_EQ(Options::CMD_CHANGE, interpret({"upgrade", "VELMO_18_1"}).command);
}

// Marking webmolder as installed leaves two candidates, so upgrade cannot infer a product. Neither
// a version nor a tier settles the choice, and the stage answers with the product list and no
// selectors instead of an error.
TEST_F(OptionsSelectorsTest, UpgradeWithoutOneInstalledProductListsProducts) {
    installed(inventory.bm.releases[2]);
    for (std::initializer_list<std::string> args :
         {std::initializer_list<std::string>{"upgrade", "18.1"}, {"upgrade"}, {"upgrade", "beta"}}) {
        Options::resetForTests();
        Options o = interpret(args);
        EXPECT_EQ(Options::CMD_PRODUCTS, o.command) << args.size();
        EXPECT_TRUE(o.selectors.empty());
    }
}

// Selectors follow the inventory, not the order of installation: kestrin is marked installed
// before webmolder but comes last. Velmo has two releases and still gets a single selector and
// request.
TEST_F(OptionsSelectorsTest, UpdateUpgradesEveryInstalledProductOrTheNamedOne) {
    installed(inventory.add("kestrin", "KESTRIN_1", "1.0"));
    installed(inventory.bm.releases[2]);
    Options all = interpret({"update"});
    EXPECT_EQ("1:velmo: 1:webmolder: 1:kestrin: ", selectorsOf(all));
    EXPECT_EQ(3u, all.productRequests.size());
    for (const auto& [id, request] : all.productRequests) {
        EXPECT_EQ(Options::ProductRequest::UPGRADE_INSTALLED, request.action) << id;
        EXPECT_TRUE(request.componentClasses.empty()) << id;
    }
    // With several products updated, none of them may count as the selected one.
    EXPECT_EQ("", all.selectedProductId);

    Options::resetForTests();
    // The option narrows the update to velmo although three products are installed, and the
    // request carries a component class. The plain update above leaves that list empty, which
    // means no restriction.
    Options panel = interpret({"update", "--panel-only"});
    EXPECT_EQ("1:velmo: ", selectorsOf(panel));
    EXPECT_EQ((Names{"aspect=panel"}), panel.productRequests["velmo"].componentClasses);

    Options::resetForTests();
    Options named = interpret({"update", "webmolder", "--dry-run"});
    EXPECT_EQ("1:webmolder: ", selectorsOf(named));
    EXPECT_EQ(Options::CMD_PACKAGES, named.command);
}

// With a single installed product, update treats it as if it had been named, so selectedProductId
// is filled in.
TEST_F(OptionsSelectorsTest, UpdateOnlyInstalledProductBecomesTheSelectedOne) {
    Options o = interpret({"update"});
    EXPECT_EQ("velmo", o.selectedProductId);
    EXPECT_EQ("1:velmo: ", selectorsOf(o));

    Options::resetForTests();
    // Clearing installedVersion alone is enough for the product to count as not installed; its
    // state and update mode stay as they were.
    inventory.bm.releases[0]->installedVersion.clear();
    EXPECT_EQ(msg("err_opt_no_installed_prods") + "\n", failure({"update"}));
}

// Each product's unfinished installation has its own ledger entry: an update takes each product
// to the release of its own entry, whichever entry stands first, and another product's entry
// changes nothing for it.
TEST_F(OptionsSelectorsTest, UpdateTakesEachProductToTheReleaseOfItsOwnEntry) {
    OpenWork ledger;
    // Removes the ledger file when the test ends, also when an assertion or an exception leaves it
    // early, so that no entry reaches a later test.
    struct Cleanup {
        std::string path;
        ~Cleanup() { ::unlink(path.c_str()); }
    } cleanup{ledger.path()};
    OpenWork::Record velmo;
    velmo.productId = "velmo";
    velmo.version = "18.1";
    velmo.remaining = OpenWork::PACKAGES | OpenWork::POST;
    // Copies the remaining work from velmo's record, so the two entries differ only in product and
    // version.
    OpenWork::Record webmolder = velmo;
    webmolder.productId = "webmolder";
    webmolder.version = "2.0";
    // An entry turns the product's kind 1 selector into kind 2 with the release found by product
    // and version: velmo with 18.1 becomes VELMO_18_1, although 18.0 is installed. Webmolder is
    // not installed here, yet its entry alone brings it into a plain update. Velmo comes first in
    // the result whichever entry was written first, and naming a product leaves the other's entry
    // out.
    struct Case {
        const char* what;
        std::vector<OpenWork::Record> entries;
        std::initializer_list<std::string> args;
        std::string selectors;
    } cases[] = {
        {"velmo's entry alone", {velmo}, {"update"}, "2:velmo:VELMO_18_1 "},
        {"another product's entry first", {webmolder, velmo}, {"update"}, "2:velmo:VELMO_18_1 2:webmolder:WM_2_0 "},
        {"another product's entry after", {velmo, webmolder}, {"update"}, "2:velmo:VELMO_18_1 2:webmolder:WM_2_0 "},
        {"the named product's entry after another's",
         {velmo, webmolder},
         {"update", "webmolder"},
         "2:webmolder:WM_2_0 "},
        {"the named product without an entry", {webmolder}, {"update", "velmo"}, "1:velmo: "},
        {"only another product's entry", {webmolder}, {"update"}, "1:velmo: 2:webmolder:WM_2_0 "},
    };
    for (const Case& c : cases) {
        ::unlink(ledger.path().c_str());
        // Entries are opened in the order of the case, on a ledger whose file was just removed, so
        // each row controls which entry stands first.
        for (const OpenWork::Record& entry : c.entries) ledger.open(entry, test_ledger_key());
        Options::resetForTests();
        EXPECT_EQ(c.selectors, selectorsOf(interpret(c.args))) << c.what;
    }
}

TEST_F(OptionsSelectorsTest, AddAndRemoveActOnTheOnlyInstalledProductOrTheNamedOne) {
    // Quotes protect a comma inside a component name: the value splits into "mail" and "dns,ext",
    // and the quotes themselves are dropped.
    Options add = interpret({"add", "--components", "mail,\"dns,ext\""});
    EXPECT_EQ("1:velmo: ", selectorsOf(add));
    EXPECT_EQ(Options::ProductRequest::EXPLICIT, add.productRequests["velmo"].action);
    EXPECT_EQ((Names{"mail", "dns,ext"}), add.productRequests["velmo"].componentsToInstall);
    EXPECT_TRUE(add.productRequests["velmo"].componentsToRemove.empty());

    Options::resetForTests();
    // A second installed product makes the target ambiguous. The error names both candidates, and
    // the next command shows that giving one of them resolves it.
    installed(inventory.bm.releases[2]);
    EXPECT_EQ(fmt("err_opt_need_prod_id", "velmo, webmolder") + "\n", failure({"remove", "--components", "x"}));

    Options::resetForTests();
    Options remove = interpret({"remove", "webmolder", "--components", "x"});
    EXPECT_EQ("1:webmolder: ", selectorsOf(remove));
    // The same --components option fills componentsToRemove here and componentsToInstall for add;
    // the verb decides.
    EXPECT_EQ((Names{"x"}), remove.productRequests["webmolder"].componentsToRemove);

    Options::resetForTests();
    for (const auto& release : inventory.bm.releases) release->installedVersion.clear();
    EXPECT_EQ(msg("err_opt_no_installed_prods") + "\n", failure({"add", "--components", "x"}));
}

// With the extended syntax the stage has no free arguments to classify, so it logs what would be
// valid and leaves the record alone. The logged values are distinct and sorted: velmo appears once
// for its two releases, and "beta" precedes "testing" although the fixture sets them the other way
// round.
TEST_F(OptionsSelectorsTest, ExtendedSyntaxOnlyLogsTheValidSelectors) {
    pkgtest::LogCapture log;
    markAllActual();
    Args a({"--show-releases", "--enable-xml-output"});
    Options o(a.argc(), a.argv());
    // Taken before the stage runs, so the later comparison shows that the selectors were not
    // touched.
    const std::string before = selectorsOf(o);
    o.interpretSelectors(inventory.bm);
    EXPECT_TRUE(log.has("Options::interpretSelectors(): valid product ids: 'velmo' 'webmolder'")) << log.text();
    EXPECT_TRUE(log.has("Options::interpretSelectors(): valid tags (tiers): 'beta' 'testing'"));
    EXPECT_TRUE(log.has("Options::interpretSelectors(): valid versions: '18.0' '18.1' '2.0'"));
    EXPECT_TRUE(log.has("Options::interpretSelectors(): prod_id_selector=, rel_id_selector=, version_selector=\n"));
    EXPECT_TRUE(log.has("classified selectors: prod_ids = (), tags = (), rel_ids = (), versions = ()")) << log.text();
    EXPECT_EQ(before, selectorsOf(o));
    EXPECT_EQ(Options::CMD_RELEASES, o.command);
    EXPECT_TRUE(o.tiersDefaulted);
}

}  // namespace

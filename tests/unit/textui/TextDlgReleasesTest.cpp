/*
 * Drives the page that picks products and releases, with typed numbers and letters, against a test
 * inventory. The page changes the selection in the build manager as answers arrive, so tests read
 * selected() beside the printed text. Items are numbered afresh as the list changes, so what a
 * typed number means depends on the answers before it.
 */
#include "common/Opsys.h"
#include "inventory/Build.h"
#include "inventory/InventoryTestSupport.h"
#include "packages/Repository.h"
#include "textui/ConsoleTestSupport.h"
#include "textui/SimplePages.h"
#include "textui/TextDlgReleases.h"

using wiztest::occurrences;

namespace {

// Stops before the bracketed choices, whose number range changes with the list, as in
// [F/b/q/s/1-2] and [F/b/q/s/1-4].
const std::string LEGEND =
    "Available actions:\n(F) Go forward\n(B) Go back\n(Q) Cancel installation\n(S) Show advanced settings\n\n"
    "Select an action or a number";
const std::string RETRY = "Type a number or a character of the action from the legend above";

}  // namespace

class TextDlgReleasesTest : public wiztest::Console {
protected:
    // A release with a build for this host (or for another system), checked and new.
    std::shared_ptr<Release> add(const std::string& product, const std::string& id, const std::string& version,
                                 bool forThisHost = true) {
        auto release = inventory.add(product, id, version);
        const Opsys host;
        // A foreign build differs from the host in its vendor alone, which is enough for the page
        // to leave its product out.
        release->addBuild(std::make_shared<Build>(nullptr, host.name(), forThisHost ? host.vendor() : "Nowhere",
                                                  host.version(), host.arch(), "", host.environment(), "cfg", ""));
        release->state = Release::STATE_ACTUAL;
        release->updateMode = Release::MODE_INSTALL;
        release->tierLabel = "stable";
        return release;
    }

    // Gives a page with two products: velmo with two releases and mail with one. The product
    // "other" has no build for this host.
    void standard() {
        add("velmo", "V18", "18.0");
        add("velmo", "V185", "18.5");
        add("other", "O1", "1.0", false);
        add("mail", "M1", "1.0");
    }

    std::vector<std::string> selected() const { return inventory.bm.getSelectedReleaseIds(); }

    invtest::Inventory inventory;
    Repository repository;
};

TEST_F(TextDlgReleasesTest, ProductsAreCheckedAndTheirReleasesChosenByNumber) {
    standard();
    TextDlgReleases page(&inventory.bm, &repository);
    EXPECT_TRUE(selected().empty());
    // Check velmo (its first release is chosen), choose its second release, check mail, uncheck
    // velmo, quit.
    type("1\n3\n4\n1\nq\n");
    // After the first 1, velmo's releases are 2 and 3, and mail moves from 2 to 4. So 3 picks V185
    // and 4 checks mail. The last 1 unchecks velmo, which hides its releases and moves mail back
    // to 2 and M1 to 3.
    EXPECT_EQ(Dialog::DLG_QUIT, page.run());
    const std::string text = output();
    EXPECT_EQ(0u, text.find(header("Select the products to install and their versions") +
                            "The following product versions are available:\n"
                            "\n1. [ ] Product-velmo\n"
                            "\n2. [ ] Product-mail\n"
                            "\n" +
                            LEGEND + " [F/b/q/s/1-2]: "))
        << text;
    EXPECT_NE(std::string::npos, text.find("\n1. [*] Product-velmo\n"
                                           "  2. (*) Release V18 (stable)\n"
                                           "  3. ( ) Release V185 (stable)\n"
                                           "\n4. [ ] Product-mail\n\n" +
                                           LEGEND + " [F/b/q/s/1-4]: "))
        << text;
    EXPECT_NE(std::string::npos, text.find("  2. ( ) Release V18 (stable)\n  3. (*) Release V185 (stable)\n")) << text;
    EXPECT_NE(std::string::npos,
              text.find("\n1. [ ] Product-velmo\n\n2. [*] Product-mail\n  3. (*) Release M1 (stable)\n"))
        << text;
    EXPECT_EQ(std::vector<std::string>{"M1"}, selected());
    EXPECT_EQ(std::string::npos, text.find("Product-other"));
}

TEST_F(TextDlgReleasesTest, InstalledReleaseIsSelectedAtStart) {
    standard();
    for (const auto& release : inventory.bm.releases) {
        if (release->product->id != "velmo") continue;
        // Set on both velmo releases, so it is the match with the release's own version that
        // singles out V185. V18 is selected beforehand to show that the page replaces an earlier
        // choice.
        release->installedVersion = "18.5";
        if (release->id == "V18") inventory.bm.selectRelease("velmo", "V18");
    }
    TextDlgReleases page(&inventory.bm, &repository);
    // Read before any run(), so the constructor has already made the selection.
    EXPECT_EQ(std::vector<std::string>{"V185"}, selected());
    EXPECT_TRUE(page.items.front().checked);
}

TEST_F(TextDlgReleasesTest, RefusedAnswersAndTheEmptySelection) {
    standard();
    TextDlgReleases page(&inventory.bm, &repository);
    // With two products on offer 0, 3, -1, "fw" and 2147483649, which is beyond a 32-bit int, are
    // refused. F with nothing checked shows a message, Enter dismisses it, and B leaves.
    type("0\n3\n-1\nfw\n2147483649\nf\n\nb\n");
    EXPECT_EQ(Dialog::DLG_BACK, page.run());
    EXPECT_EQ(5, occurrences(output(), RETRY));
    EXPECT_NE(std::string::npos, output().find("\n\nNo product version was selected.\n(press Enter to continue) "));
    // The five refusals only repeat the prompt; the second drawing follows the message.
    EXPECT_EQ(2, occurrences(output(), "The following product versions are available:"));
}

TEST_F(TextDlgReleasesTest, DeclinedUpgradeKeepsThePage) {
    auto old = add("velmo", "V18", "18.0");
    auto next = add("velmo", "V185", "18.5");
    old->installedVersion = next->installedVersion = "18.0";
    next->updateMode = Release::MODE_UPGRADE;
    TextDlgReleases page(&inventory.bm, &repository);
    // The installed V18 is selected from the start, so velmo is already open and 3 is V185. F asks
    // about the upgrade, N returns to the page, and Q leaves. That makes three drawings: at the
    // start, after 3 and after N.
    type("3\nf\nn\nq\n");
    EXPECT_EQ(Dialog::DLG_QUIT, page.run());
    EXPECT_NE(std::string::npos, output().find("\nYou have the product version Product-velmo 18.0 installed.\n"
                                               "Do you want to upgrade it? [Y/n]: "))
        << output();
    EXPECT_EQ(3, occurrences(output(), "The following product versions are available:"));
}

TEST_F(TextDlgReleasesTest, AdvancedSettingsAreShownAndMayQuit) {
    standard();
    TextDlgReleases page(&inventory.bm, &repository);
    type("s\nq\n");
    EXPECT_EQ(Dialog::DLG_QUIT, page.run());  // no settings page: S only redraws
    EXPECT_EQ(2, occurrences(output(), "The following product versions are available:"));

    TextDlgAdvSettings settings("/media/inv.inf3", "/t", ProxySettings());
    // The page gets a pointer to this local, so settings must live through the run() below.
    page.advSettings = &settings;
    // B on the settings page returns to the list; Q there ends the releases page as well.
    type("s\nb\ns\nq\n");
    EXPECT_EQ(Dialog::DLG_QUIT, page.run());
    EXPECT_EQ(2, occurrences(output(), "Advanced Settings"));
}

TEST_F(TextDlgReleasesTest, AnEmptyInventoryNamesTheHost) {
    TextDlgReleases page(&inventory.bm, &repository);
    // With no products there are no numbers and no F to offer, so 1 is refused.
    type("1\nq\n");
    EXPECT_EQ(Dialog::DLG_QUIT, page.run());
    EXPECT_NE(std::string::npos, output().find("[b/q]: " + RETRY)) << output();
    std::ostringstream host;
    // The expected name is printed from Opsys itself, so the check follows the machine the test
    // runs on.
    host << Opsys();
    EXPECT_NE(std::string::npos, output().find("your operating system\n\"" + host.str() + "\" is not supported.\n"))
        << output();
}

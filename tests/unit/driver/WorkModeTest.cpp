/*
 * Checks how Options settles competing requests and turns given values into a final choice. Work
 * modes, commands and product actions go through setters that either accept a value or throw, and
 * a clash message names the refused setter first and a remembered earlier one second, so the order
 * of calls decides both outcome and text. Selectors and selected versions are checked for their
 * defaults and for leaving the object unchanged on failure. The version tests search a small
 * inventory built by their fixture, and two free parsing functions are tested without one.
 */
#include <gtest/gtest.h>

#include "OptionsTestSupport.h"
#include "common/Log.h"
#include "common/Version.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"

using namespace options_test;

namespace {

class WorkModeTest : public OptionsTest {};

// The refused call must leave the first mode in force. The message arguments are the new name,
// then the one that holds the mode; getText() adds the line end.
TEST_F(WorkModeTest, SecondDifferentWorkModeIsRefusedAndChangesNothing) {
    Options o;
    o.setWorkMode("web-interface", Options::WM_WEB_UI);
    error e = raised_error([&] { o.setWorkMode("version", Options::WM_VERSION); });
    EXPECT_EQ(e.getText(), fmt("err_cmd_override", "version", "web-interface") + "\n");
    EXPECT_EQ(e.e_class, 2);
    EXPECT_EQ(e.e_supp, 2);
    EXPECT_EQ(o.workMode, Options::WM_WEB_UI);
}

TEST_F(WorkModeTest, MirroringMayBeRequestedAgain) {
    Options o;
    o.setWorkMode("mirror-os", Options::WM_MIRROR);
    EXPECT_NO_THROW(o.setWorkMode("mirror-os", Options::WM_MIRROR));
    EXPECT_EQ(o.workMode, Options::WM_MIRROR);
}

// WM_TEXT_UI does not block a later mode: web-interface replaces it, where two other differing
// modes would clash.
TEST_F(WorkModeTest, TextWizardModeLeavesRoomForALaterMode) {
    Options o;
    o.setWorkMode("console-interface", Options::WM_TEXT_UI);
    o.setWorkMode("web-interface", Options::WM_WEB_UI);
    EXPECT_EQ(o.workMode, Options::WM_WEB_UI);
}

TEST_F(WorkModeTest, InteractionModeOverridesAndIsRemembered) {
    Options o;
    o.setWorkMode("version", Options::WM_VERSION);
    // Unlike setWorkMode, this call replaces WM_VERSION without a clash. Its own name is
    // remembered, so the later usage request is refused in its favour.
    o.setUserInteractionMode("set-user-interaction-mode", "webUI");
    EXPECT_EQ(o.workMode, Options::WM_WEB_UI);
    EXPECT_TRUE(o.interactionModeGiven);
    error e = raised_error([&] { o.setWorkMode("usage", Options::WM_USAGE); });
    EXPECT_EQ(e.getText(), fmt("err_cmd_override", "usage", "set-user-interaction-mode") + "\n");

    Options bad;
    // The rejected value must leave no trace: the flag stays false and the mode is still
    // WM_TEXT_UI.
    error invalid = raised_error([&] { bad.setUserInteractionMode("set-user-interaction-mode", "TextUI"); });
    EXPECT_EQ(invalid.e_class, 3);
    EXPECT_FALSE(bad.interactionModeGiven);
    EXPECT_EQ(bad.workMode, Options::WM_TEXT_UI);
}

// CMD_CHANGE and CMD_PACKAGES go together in either order and end as CMD_PACKAGES, so a later
// change request does not undo the listing. CMD_RELEASES fits neither and throws.
TEST_F(WorkModeTest, CommandCodesCombineOrClash) {
    Options o;
    o.setCommand("install-component", Options::CMD_CHANGE);
    EXPECT_EQ(o.workMode, Options::WM_COMMAND_LINE);
    o.setCommand("show-packages", Options::CMD_PACKAGES);
    EXPECT_EQ(o.command, Options::CMD_PACKAGES);
    o.setCommand("install-everything", Options::CMD_CHANGE);
    EXPECT_EQ(o.command, Options::CMD_PACKAGES);
    // The packages listing keeps the name of the setter that chose it first.
    error e = raised_error([&] { o.setCommand("show-releases", Options::CMD_RELEASES); });
    EXPECT_EQ(e.getText(), fmt("err_cmd_override", "show-releases", "install-component") + "\n");

    // Two different names for one command code do not clash; the codes are compared, not the
    // names.
    Options same;
    same.setCommand("show-components", Options::CMD_COMPONENTS);
    EXPECT_NO_THROW(same.setCommand("list", Options::CMD_COMPONENTS));
}

// The rule is one-sided: a command replaces the web mode, but a work mode set after a command is
// refused.
TEST_F(WorkModeTest, CommandAfterAnotherWorkModeTakesOver) {
    Options o;
    o.setWorkMode("web-interface", Options::WM_WEB_UI);
    o.setCommand("show-components", Options::CMD_COMPONENTS);
    EXPECT_EQ(o.workMode, Options::WM_COMMAND_LINE);
    error e = raised_error([&] { o.setWorkMode("version", Options::WM_VERSION); });
    EXPECT_EQ(e.getText(), fmt("err_cmd_override", "version", "show-components") + "\n");
}

TEST_F(WorkModeTest, ProductActionsClashPerProduct) {
    Options o;
    // The opposite actions of a and b coexist because each product keeps its own. Repeating a's
    // action is accepted; only a different one for a throws.
    o.setProductAction("a", "install-everything", Options::ProductRequest::INSTALL_ALL);
    o.setProductAction("b", "remove-everything", Options::ProductRequest::REMOVE_ALL);
    o.setProductAction("a", "install-everything", Options::ProductRequest::INSTALL_ALL);
    error e = raised_error([&] { o.setProductAction("a", "remove-component", Options::ProductRequest::EXPLICIT); });
    // The remembered name is the last successful setter, whatever product it served.
    EXPECT_EQ(e.getText(), fmt("err_cmd_override", "remove-component", "install-everything") + "\n");
    EXPECT_EQ(o.productRequests["a"].action, Options::ProductRequest::INSTALL_ALL);
    EXPECT_EQ(o.productRequests["b"].action, Options::ProductRequest::REMOVE_ALL);
}

TEST_F(WorkModeTest, SelectorsDefaultTheirProduct) {
    Options o;
    // An INSTALLED selector without a product falls back to velmo and drops its release text.
    // BY_ID does not fall back: its product stays empty and only R1 is kept.
    o.addSelector(Options::Selector::INSTALLED, "", "ignored");
    o.addSelector(Options::Selector::LATEST, "mail", "");
    o.addSelector(Options::Selector::BY_ID, "", "R1");
    ASSERT_EQ(o.selectors.size(), 3u);
    EXPECT_EQ(o.selectors[0].productId, "velmo");
    EXPECT_EQ(o.selectors[0].releaseId, "");
    EXPECT_EQ(o.selectors[1].productId, "mail");
    EXPECT_EQ(o.selectors[2].productId, "");
    EXPECT_EQ(o.selectors[2].releaseId, "R1");
    EXPECT_TRUE(o.isProdIDSelected("velmo"));
    EXPECT_TRUE(o.isProdIDSelected("mail"));
    EXPECT_FALSE(o.isProdIDSelected("Mail"));

    // BY_ID needs a release id. The check comes before the selector is stored, so the count stays
    // at 3.
    error e = raised_error([&] { o.addSelector(Options::Selector::BY_ID, "mail", ""); });
    EXPECT_EQ(e.e_class, 3);
    // The expected text includes a source position, so it must be kept in step with the message
    // that addSelector raises.
    EXPECT_NE(e.getText().find("Options.h, line 118."), std::string::npos);
    EXPECT_EQ(o.selectors.size(), 3u);
}

TEST_F(WorkModeTest, NoSelectorsSelectNoProduct) {
    // Log state is shared by the whole test program, so it is reset before and after to keep tests
    // independent. A failed EXPECT does not end the test, so the second reset still runs.
    Log::resetForTests();
    Options o;
    EXPECT_FALSE(o.isProdIDSelected("velmo"));
    Log::resetForTests();
}

TEST(ReadPositiveIntTest, AcceptsOnlyPositive32BitNumbers) {
    // The caller supplies the error to throw, so each bad input must give this same text.
    error failure = error(2, 1, 1, 2) << "bad";
    EXPECT_EQ(readPositiveInt("5", failure), 5);
    EXPECT_EQ(readPositiveInt("+5", failure), 5);
    EXPECT_EQ(readPositiveInt("2147483647", failure), 2147483647);
    // 2147483648 is one above the largest accepted value, and the 20 digit number does not even
    // fit in 64 bits. Blanks on either side are refused too, although the usual C conversions skip
    // leading ones.
    for (const char* bad : {"", "0", "-3", "5x", " 5", "5 ", "+", "2147483648", "99999999999999999999"}) {
        error e = raised_error([&] { readPositiveInt(bad, failure); });
        EXPECT_EQ(e.getText(), "bad\n") << bad;
    }
}

TEST(AppendQuotedListTest, AppendsWithoutClearing) {
    std::vector<std::string> list{"kept"};
    // The comma inside the quotes does not split, the quotes are dropped and the blank after the
    // first comma is skipped, so two items join "kept".
    appendQuotedList(list, "a, \"b,c\"");
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "a", "b,c"}));
    // A blank alone does not separate items. The failed call adds nothing, not even x, so the size
    // stays 3.
    EXPECT_THROW(appendQuotedList(list, "x y"), error);
    EXPECT_EQ(list.size(), 3u);
}

}  // namespace

namespace {

// Sets only what the version search needs: product, id and version.
std::shared_ptr<Release> release_of(const std::shared_ptr<Product>& product, const std::string& id,
                                    const std::string& version) {
    auto release = std::make_shared<Release>();
    release->product = product;
    release->id = id;
    release->version = Version(version);
    return release;
}

class SelectedVersionTest : public OptionsTest {
protected:
    SelectedVersionTest() {
        auto velmo = std::make_shared<Product>();
        velmo->id = "velmo";
        auto mail = std::make_shared<Product>();
        mail->id = "mail";
        // The order matters. MAIL_12 comes first with 12.5, so a search that ignored the product
        // would give it for velmo too, and VELMO_17_AGAIN repeats 17.0 to show that the earlier
        // entry wins.
        inventory.releases = {release_of(mail, "MAIL_12", "12.5"), release_of(velmo, "VELMO_12_5", "12.5"),
                              release_of(velmo, "VELMO_12_5_B", "12.5.0"), release_of(velmo, "VELMO_17", "17.0"),
                              release_of(velmo, "VELMO_17_AGAIN", "17.0")};
    }
    BuildManager inventory;
};

TEST_F(SelectedVersionTest, VersionBecomesTheFirstReleaseOfItsProductWithThatVersion) {
    struct Case {
        std::string product, version, release;
    };
    // 12.5 and 12.5.0 count as different versions: the last case passes over VELMO_12_5, which
    // stands earlier, and ends at VELMO_12_5_B.
    const Case cases[] = {
        {"velmo", "12.5", "VELMO_12_5"},
        {"mail", "12.5", "MAIL_12"},
        {"velmo", "17.0", "VELMO_17"},
        // Versions compare as versions, not as texts.
        {"velmo", "12.5.0", "VELMO_12_5_B"},
    };
    for (const Case& c : cases) {
        // A new object for each case, so no release id is left from the one before.
        Options o;
        o.selectedProductId = c.product;
        o.selectedVersion = c.version;
        o.resolveSelectedVersion(inventory);
        EXPECT_EQ(o.selectedReleaseId, c.release) << c.product << " " << c.version;
        EXPECT_EQ(o.selectedVersion, c.version);
    }
}

// An empty version means there is nothing to resolve: a release id given directly survives, and
// the missing product is no error.
TEST_F(SelectedVersionTest, NoVersionChangesNothing) {
    Options o;
    o.selectedReleaseId = "GIVEN";
    o.resolveSelectedVersion(inventory);
    EXPECT_EQ(o.selectedReleaseId, "GIVEN");
}

TEST_F(SelectedVersionTest, VersionWithoutProductOrReleaseIsAUserErrorThatChangesNothing) {
    Options o;
    o.selectedVersion = "12.5";
    error e = raised_error([&] { o.resolveSelectedVersion(inventory); });
    EXPECT_EQ(e.getText(), fmt("err_opt_version_requires_prod_id", "12.5") + "\n");
    EXPECT_EQ(e.e_class, 2);
    EXPECT_EQ(o.selectedReleaseId, "");

    // 17.0 exists in the inventory, but only under velmo, so the search for mail finds nothing and
    // throws before a release id is set.
    o.selectedProductId = "mail";
    o.selectedVersion = "17.0";
    e = raised_error([&] { o.resolveSelectedVersion(inventory); });
    EXPECT_EQ(e.getText(), fmt("err_opt_no_rel_for_version_in_prod_id", "17.0", "mail") + "\n");
    EXPECT_EQ(e.e_class, 2);
    EXPECT_EQ(e.e_supp, 2);
    EXPECT_EQ(o.selectedReleaseId, "");
}

}  // namespace

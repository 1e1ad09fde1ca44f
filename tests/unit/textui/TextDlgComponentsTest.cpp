/*
 * Plays whole sessions on the component selection page and compares the screens, the returned code
 * and the marks left on the components. A test describes one or two products and checks the tree,
 * then calls makePage(), which fills an inventory from the fixture's releases and builds and opens
 * the page over both. All answers of a session are queued at once with type(), so their order has
 * to match the prompts the page will show, including those that wait for Enter. The output holds
 * all the screens of a session one after another, so searches in it may hit any of them.
 */
#include "components/ComponentsTestSupport.h"
#include "inventory/BuildManager.h"
#include "textui/ConsoleTestSupport.h"
#include "textui/TextDlgComponents.h"

using comptest::keyed;
using wiztest::occurrences;

namespace {

// Builds the XML of one group, described as its name plus " set". Members are given by name and
// have to be described as components of the same product.
std::string group(const std::string& name, const std::vector<std::string>& members, bool radio) {
    std::string xml =
        "<group name='" + name + "' description='" + name + " set'" + (radio ? " type='radio'" : "") + ">";
    for (const std::string& member : members) xml += "<component name='" + member + "'/>";
    return xml + "</group>";
}

const std::string RETRY = "Type a number or a character of the action from the legend above";

}  // namespace

class TextDlgComponentsTest : public comptest::ComponentTree, public wiztest::ConsoleIO {
protected:
    // The product "velmo" with a base, a plain, a hidden component, a sub-group and a radio group.
    void velmo() {
        // Seven components are described and one is hidden, which is why the screens speak of 6.
        describe(keyed("base", "1") + keyed("web", "1") + keyed("secret", "1", "", "hidden='true'") +
                 keyed("mail", "1") + keyed("dns", "1") + keyed("mysql", "1") + keyed("pgsql", "1") +
                 "<component_groups>" + group("extras", {"mail", "dns"}, false) +
                 group("db", {"mysql", "pgsql"}, true) + "</component_groups>");
        // The name appears in the page's headings, while makePage() selects products by id, such
        // as "velmo". back() is the release described last, so this has to follow its describe()
        // directly.
        releases.back()->product->name = "Velmo";
    }

    // The page over the checked tree.
    void makePage(const std::set<std::string>& ids) {
        // Call this once per test, since a second call would add the same releases to the
        // inventory again.
        for (const auto& release : releases) {
            release->selected = true;
            inventory.releases.push_back(release);
        }
        // Builds and releases are paired by position, so there must be a release for each build.
        for (std::size_t i = 0; i < builds.size(); ++i) releases[i]->builds.push_back(builds[i]);
        // As the wizard's preparation of the model leaves it: a base to be installed is selected.
        QzComponent* base = tree->getBaseComponent("");
        if (base->getInstallMode() == QzComponent::INSTALL) tree->selectBaseComponent();
        page = std::make_unique<TextDlgComponents>(tree.get(), &inventory);
        page->productIds = ids;
    }

    // The page holds pointers to the inventory and the tree, so it goes first. The inventory then
    // lets go of the releases it shares with the base fixture before that is torn down.
    ~TextDlgComponentsTest() override {
        page.reset();
        inventory.releases.clear();
    }

    BuildManager inventory;
    std::unique_ptr<TextDlgComponents> page;
};

// Stops before the hint, whose number range depends on the rows shown.
const std::string LEGEND_TOP =
    "Available actions:\n(F) Go forward\n(B) Go back\n(Q) Cancel installation\n(A) Select all\n(D) Deselect all\n\n"
    "Select an action or a number";

TEST_F(TextDlgComponentsTest, OneProductScreenNumbersItsComponentsFromOne) {
    velmo();
    check();
    makePage({"velmo"});
    type("q\n");
    EXPECT_EQ(Dialog::DLG_QUIT, page->run());
    // The hidden component takes no number, the radio group's heading neither.
    EXPECT_EQ(header("Main components list for Velmo") + " 1 of 6 components selected\n" +
                  "\nPlease select the components of Velmo you want to install:\n\n"
                  " 1.  *  base part\n"
                  " 2. [ ] web part\n"
                  " 3. [ ] <+> extras set // 0 of 2 components selected\n"
                  "\n  db set\n"
                  " 4. ( ) mysql part\n"
                  " 5. ( ) pgsql part\n"
                  "\n\n"
                  "Enter a number to toggle the respective component or view the group (marked with <+>).\n\n" +
                  LEGEND_TOP + " [F/b/q/a/d/1-5]: ",
              output());
}

TEST_F(TextDlgComponentsTest, GroupsOpenAndCloseAndRefuseForward) {
    velmo();
    check();
    makePage({"velmo"});
    // Open the group, toggle its first member, F is refused inside, B closes it, B leaves.
    type("3\n1\nf\nb\nb\n");
    EXPECT_EQ(Dialog::DLG_BACK, page->run());
    const std::string text = output();
    // Numbering starts again at 1 inside the group, and neither the legend nor the hint offers F.
    EXPECT_NE(std::string::npos, text.find(header("Primary components list / extras") +
                                           "Select the components you want to install:\n"
                                           " 1. [ ] mail part\n 2. [ ] dns part\n\n"
                                           "Enter a number to toggle the respective component.\n\n"
                                           "Available actions:\n(B) Go back\n(Q) Cancel installation\n(A) Select all\n"
                                           "(D) Deselect all\n\nSelect an action or a number [B/q/a/d/1-2]: "))
        << text;
    EXPECT_NE(std::string::npos, text.find(" 1. [*] mail part\n")) << text;
    // The refused F is answered with the retry text and the hint alone; the list is not printed
    // again.
    EXPECT_NE(std::string::npos, text.find("[B/q/a/d/1-2]: " + RETRY + " [B/q/a/d/1-2]: ")) << text;
    // Back on the main list, the mark [.] shows a group that is selected in part, here 1 of 2.
    EXPECT_NE(std::string::npos, text.find(" 3. [.] <+> extras set // 1 of 2 components selected\n")) << text;
    // Leaving the page with B does not undo the toggle.
    EXPECT_EQ('*', comp("mail")->getMark());
}

TEST_F(TextDlgComponentsTest, NumbersThatNameNoRowAreRetried) {
    velmo();
    check();
    makePage({"velmo"});
    // The rows are 1 to 5, so 0, 6, -1 and the oversized number name none and zz is no action
    // letter: five retries, with the list printed once.
    type("0\n6\n-1\n99999999999\nzz\nq\n");
    EXPECT_EQ(Dialog::DLG_QUIT, page->run());
    EXPECT_EQ(5, occurrences(output(), RETRY));
    EXPECT_EQ(1, occurrences(output(), "Main components list"));
}

TEST_F(TextDlgComponentsTest, SelectAllDeselectAllAndForward) {
    velmo();
    check();
    makePage({"velmo"});
    // Deselect all keeps the required base; select all takes every visible component.
    type("d\na\nf\n");
    EXPECT_EQ(Dialog::DLG_FORWARD, page->run());
    // The mail component belongs to the group extras, which was not opened; Select all reaches it
    // all the same. The hidden one is left alone.
    EXPECT_EQ('*', comp("web")->getMark());
    EXPECT_EQ('*', comp("mail")->getMark());
    EXPECT_EQ(' ', comp("secret")->getMark());
    EXPECT_NE(std::string::npos, output().find(" 1.  *  base part\n 2. [ ] web part\n"));
}

TEST_F(TextDlgComponentsTest, ForwardNeedsASelectedComponent) {
    describe(keyed("web", "1"));
    releases.back()->product->name = "Velmo";
    builds.back()->uninstallSupport = true;  // the base stays optional
    check();
    makePage({"velmo"});
    // With nothing selected F does not leave the page. The empty line acknowledges the message,
    // after which the page goes on reading answers until q.
    type("f\n\n2\nq\n");
    EXPECT_EQ(Dialog::DLG_QUIT, page->run());
    EXPECT_NE(std::string::npos,
              output().find("\n\nTo continue, you must select at least one component.\n(press Enter to continue) "));
    EXPECT_EQ(2, occurrences(output(), "Main components list for Velmo"));
}

TEST_F(TextDlgComponentsTest, TwoProductsAreListedAndSwitched) {
    velmo();
    describe(keyed("imap", "1") + keyed("smtp", "1"), "mail");
    releases.back()->product->name = "Mail";
    check();
    // The ids are a sorted set, so "mail" comes before "velmo" whatever the order written here.
    makePage({"velmo", "mail"});
    // The products keep the inventory's order; the first shown is the first id in sorted order.
    type("1\nq\n");
    EXPECT_EQ(Dialog::DLG_QUIT, page->run());
    const std::string text = output();
    // The products take the numbers 1 and 2, so the components of the shown product start at 3.
    // Answering 1 moves the (*) to Velmo and lists its components from 3 instead.
    EXPECT_NE(std::string::npos, text.find(header("Primary components list") +
                                           "Show components for the product:\n\n"
                                           "1. ( ) Velmo  ........ 1 of 6 components selected\n"
                                           "2. (*) Mail  ........ 0 of 3 components selected\n"
                                           "\nPlease select the components of Mail you want to install:\n\n"
                                           " 3. [ ] imap part\n 4. [ ] smtp part\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("1. (*) Velmo  ........ 1 of 6 components selected\n"
                                           "2. ( ) Mail  ........ 0 of 3 components selected\n"
                                           "\nPlease select the components of Velmo you want to install:\n\n"
                                           " 3.  *  base part\n"))
        << text;
}

TEST_F(TextDlgComponentsTest, RefusedToggleShowsTheErrorAndKeepsTheMark) {
    velmo();
    check();
    // Set before the page is made, so the page finds web installed and without a request.
    comp("web")->installMode = QzComponent::UP2DATE;
    comp("web")->request = QzComponent::REQ_LEAVE;
    makePage({"velmo"});
    // Row 2 is web. The toggle raises an error, which the page catches and shows as a message; the
    // empty line acknowledges it and q still works.
    type("2\n\nq\n");
    EXPECT_EQ(Dialog::DLG_QUIT, page->run());
    // The blank line before the prompt is there because the error text ends with a line break of
    // its own.
    EXPECT_NE(std::string::npos,
              output().find("\n\nThe component web part is already installed.\n\n(press Enter to continue) "));
    EXPECT_EQ('=', comp("web")->getMark());
}

TEST_F(TextDlgComponentsTest, EverythingInstalledWithoutRemovalQuitsAtOnce) {
    describe(keyed("base", "1"));
    check();
    // Being up to date, the base is not selected by makePage(), and nothing is left to install.
    comp("base")->installMode = QzComponent::UP2DATE;
    makePage({"velmo"});
    // No answer is queued: a page that tried to read one would raise the lost-user error instead
    // of returning.
    type("");
    EXPECT_EQ(Dialog::DLG_QUIT, page->run());
    EXPECT_EQ(
        "\nYou already have the latest version of product(s) and all the selected components\n"
        "installed. Installation will not continue.\n",
        output());
}

TEST_F(TextDlgComponentsTest, EndOfInputLeavesThePage) {
    velmo();
    check();
    makePage({"velmo"});
    type("");
    // Unlike a refused toggle, the end of the input is not turned into a message but passes out of
    // run().
    EXPECT_EQ(wiztest::USER_LOST, wiztest::Console::raised([&] { page->run(); }));
}

TEST_F(TextDlgComponentsTest, HiddenComponentsShownWhenInstalledTakeANumberOnlyThen) {
    describe(keyed("base", "1") + keyed("agent", "1", "", "hidden='true' show_installed_hidden='true'") +
             keyed("web", "1"));
    releases.back()->product->name = "Velmo";
    check();
    makePage({"velmo"});
    type("q\n");
    page->run();
    EXPECT_NE(std::string::npos, output().find(" 1.  *  base part\n 2. [ ] web part\n")) << output();

    // The mode changes while the page exists, and the next run of the same page takes it into
    // account: agent gets number 2 and web moves from 2 to 3.
    comp("agent")->installMode = QzComponent::UP2DATE;
    type("q\n");
    page->run();
    EXPECT_NE(std::string::npos, output().find(" 1.  *  base part\n 2. [=] agent part\n 3. [ ] web part\n"))
        << output();
}

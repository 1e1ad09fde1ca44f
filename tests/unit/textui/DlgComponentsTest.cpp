/*
 * Checks how toggling a component moves its mark, using a page class whose run() just returns
 * DLG_QUIT. A test describes a product as XML, checks the tree, sets install modes and requests by
 * hand, and then builds the page over that tree. It calls toggle() directly and compares the
 * marks, the text of a raised error and the console output. Answers for a toggle that asks
 * something must be queued with type() before the call.
 */
#include "components/ComponentsTestSupport.h"
#include "textui/ConsoleTestSupport.h"
#include "textui/DlgComponents.h"
#include "textui/TextDlgComponents.h"

using comptest::keyed;

namespace {

// The toggle logic alone: the console page adds nothing to it.
class Toggler : public DlgComponents {
public:
    using DlgComponents::DlgComponents;
    int run() override { return DLG_QUIT; }
};

}  // namespace

class DlgComponentsTest : public comptest::ComponentTree, public wiztest::ConsoleIO {
protected:
    // One product with the named components, checked, in the given install mode.
    QzComponent* single(int mode, int request, bool buildRemoves, bool componentRemoves = true) {
        // The base is described along with x, so the tree holds two named components and the tests
        // toggle the second.
        describe(keyed("base", "1") + keyed("x", "1"));
        check();
        builds.back()->uninstallSupport = buildRemoves;
        QzComponent* c = comp("x");
        // Mode and request are set after check(), so a case starts from exactly the state it
        // names.
        c->installMode = mode;
        c->request = request;
        c->uninstall_support = componentRemoves;
        page = std::make_unique<Toggler>(tree.get());
        return c;
    }

    // Returns the mark before the first toggle followed by the mark after each one, so 4 toggles
    // give five characters, such as "=X=X=".
    std::string marks(QzComponent* c, int toggles) {
        std::string seen(1, c->getMark());
        for (int i = 0; i < toggles; ++i) {
            page->toggle(c);
            seen += c->getMark();
        }
        return seen;
    }

    // The page gets a raw pointer to the tree. As a member of the derived class it is destroyed
    // before the tree in the base class.
    std::unique_ptr<Toggler> page;
};

TEST_F(DlgComponentsTest, ToggleCyclesThroughTheMarksOfTheKind) {
    struct Case {
        const char* what;
        int mode;
        int request;
        bool removable;
        const char* marks;
    };
    // An upgradable component goes from '*' to ' ' to 'X' and back to '*' when removal is allowed,
    // and swaps between '*' and ' ' when it is not. An installable one does not reach 'X' although
    // removal is allowed, since nothing is installed yet.
    const Case cases[] = {
        {"upgradable, removal allowed", QzComponent::UPGRADE, QzComponent::REQ_INSTALL, true, "* X* "},
        {"upgradable, removal not allowed", QzComponent::UPGRADE, QzComponent::REQ_INSTALL, false, "* * *"},
        {"installable", QzComponent::INSTALL, QzComponent::REQ_LEAVE, true, " * * "},
        {"up to date, removal allowed", QzComponent::UP2DATE, QzComponent::REQ_LEAVE, true, "=X=X="},
    };
    for (const Case& c : cases) {
        restart();
        QzComponent* x = single(c.mode, c.request, c.removable);
        // Nothing is implied, so nothing is asked: no input is there to answer.
        type("");
        EXPECT_EQ(c.marks, marks(x, 4)) << c.what;
        EXPECT_EQ("", output()) << c.what;
    }
}

TEST_F(DlgComponentsTest, RefusedTogglesSayWhyAndChangeNothing) {
    struct Case {
        const char* what;
        int mode;
        int request;
        bool buildRemoves;
        bool componentRemoves;
        std::string text;
    };
    // Removal needs the consent of both the build and the component, so the first two cases
    // withhold one each. The error text differs accordingly.
    const Case cases[] = {
        {"up to date, the build cannot remove", QzComponent::UP2DATE, QzComponent::REQ_LEAVE, false, true,
         "The component x part is already installed.\n"},
        {"up to date, the component cannot be removed", QzComponent::UP2DATE, QzComponent::REQ_LEAVE, true, false,
         "The component x part cannot be removed.\n"},
        {"not available", QzComponent::ERROR, QzComponent::REQ_LEAVE, true, true,
         "The component velmo/x is not available.\n"},
    };
    for (const Case& c : cases) {
        restart();
        QzComponent* x = single(c.mode, c.request, c.buildRemoves, c.componentRemoves);
        const char before = x->getMark();
        // raised() returns "" when nothing is raised, so a toggle that wrongly succeeds fails this
        // comparison too.
        EXPECT_EQ(c.text, wiztest::Console::raised([&] { page->toggle(x); })) << c.what;
        EXPECT_EQ(before, x->getMark()) << c.what;
    }
}

TEST_F(DlgComponentsTest, ARemovalMarkOnAComponentNotInstalledIsAnInternalError) {
    QzComponent* x = single(QzComponent::INSTALL, QzComponent::REQ_REMOVE, true);
    const std::string text = wiztest::Console::raised([&] { page->toggle(x); });
    // Only two fragments are compared, which leaves the rest of the wording free to change.
    EXPECT_NE(std::string::npos, text.find("DlgComponents")) << text;
    EXPECT_NE(std::string::npos, text.find("304")) << text;
}

TEST_F(DlgComponentsTest, ImpliedChangesAreAskedAndAppliedOnlyOnYes) {
    describe(keyed("base", "1") + keyed("web", "1", "<requires>db</requires>") + keyed("db", "1"));
    check();
    page = std::make_unique<Toggler>(tree.get());
    QzComponent* web = comp("web");
    QzComponent* db = comp("db");

    // The refusal comes first, so that both marks are still blank when the same toggle is repeated
    // below.
    type("n\n");
    page->toggle(web);
    EXPECT_EQ(
        "\nTo toggle this component state you also need to\n"
        "install or upgrade the following components: db\n\n"
        "Do you want to do this? [Y/n]: ",
        output());
    EXPECT_EQ(' ', web->getMark());
    EXPECT_EQ(' ', db->getMark());

    // An empty line takes the default, which the capital in [Y/n] shows to be yes.
    type("\n");
    page->toggle(web);
    EXPECT_EQ('*', web->getMark());
    EXPECT_EQ('*', db->getMark());
}

TEST_F(DlgComponentsTest, DeniedImplicitRemovalIsShownAndChangesNothing) {
    // The panel requires db, so removing db would have to take the panel along, and the panel's
    // attribute forbids that.
    describe(keyed("base", "1") + keyed("panel", "1", "<requires>db</requires>", "deny_implicit_removal='true'") +
             keyed("db", "1"));
    check();
    builds.back()->uninstallSupport = true;
    for (const char* name : {"panel", "db"}) {
        comp(name)->installMode = QzComponent::UP2DATE;
        comp(name)->request = QzComponent::REQ_LEAVE;
    }
    page = std::make_unique<Toggler>(tree.get());
    // This refusal is a message on the console and not a raised error; the empty line acknowledges
    // it.
    type("\n");
    page->toggle(comp("db"));
    EXPECT_EQ(
        "\n\nTo remove this component, you need first to remove components that cannot be implicitly removed: \n"
        "panel part (panel)\n\n(press Enter to continue) ",
        output());
    EXPECT_EQ('=', comp("db")->getMark());
    EXPECT_EQ('=', comp("panel")->getMark());
}

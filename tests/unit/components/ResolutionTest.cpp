/*
 * Runs component resolution, request marking and changeset queries against one fixed tree that
 * SetUp rebuilds for each test. Most tests put requests into a ComponentsChangeset or straight
 * onto components, let the tree or a visitor work on them, and compare sorted name lists, the
 * requests left on the components, or the error raised. A changeset is only a proposal: resolving
 * one changes the changeset, and components change when it is applied. Because components are
 * keyed by pointer, two products can each own a db without their requests mixing.
 */
#include <gtest/gtest.h>

#include "ComponentsTestSupport.h"

using comptest::bare;
using comptest::keyed;
using comptest::pkg;

namespace {

using Names = std::vector<std::string>;
const int L = QzComponent::REQ_LEAVE;
const int I = QzComponent::REQ_INSTALL;
const int R = QzComponent::REQ_REMOVE;

// One product with requirements, conflicts, a radio group and hard-wired components, and a
// second product that has a component of the same name.
class ResolutionTest : public comptest::ComponentTree {
protected:
    // Packages marked 's' act as installed and those marked 'b' as offered. So base, lite and
    // plugin are installed and up to date, core and panel are installed at 1 with 2 on offer, and
    // the others are new. Packages are declared before the components that use them, and check()
    // comes last, once both products are described.
    void SetUp() override {
        packages(pkg("base-pkg", "1") + pkg("lite-pkg", "1") + pkg("plugin-pkg", "1") + pkg("core-pkg", "1") +
                     pkg("panel-pkg", "1"),
                 's');
        std::string offered;
        for (const char* name : {"base", "web", "db", "lite", "app", "mysql", "pgsql", "plugin", "x", "y", "chain1",
                                 "chain2", "chain3", "needy", "enemy"})
            offered += pkg(std::string(name) + "-pkg", "1");
        packages(offered + pkg("core-pkg", "2") + pkg("panel-pkg", "2"), 'b');
        // Each entry serves a particular test. web requires one component that can be installed
        // and one, broken, that has no package; needy requires a component that conflicts with it;
        // chain1 to chain3 form a chain two steps deep; core and panel carry different classes
        // although panel is hard-wired to core.
        describe(keyed("base", "1") + keyed("web", "1", "<requires>db</requires><requires>broken</requires>") +
                 keyed("db", "1") + keyed("lite", "1", "<conflicts>web</conflicts>") +
                 keyed("app", "1", "<requires>engine</requires>") + keyed("mysql", "1") + keyed("pgsql", "1") +
                 keyed("plugin", "1", "<requires>base</requires>") + keyed("x", "1", "<conflicts>y</conflicts>") +
                 keyed("y", "1") + bare("broken") + keyed("core", "2", "", "classes='a'") +
                 keyed("panel", "2", "<hardwired_with>core</hardwired_with>", "classes='b'") +
                 keyed("chain1", "1", "<requires>chain2</requires>") +
                 keyed("chain2", "1", "<requires>chain3</requires>") + keyed("chain3", "1") +
                 keyed("needy", "1", "<requires>enemy</requires>") +
                 keyed("enemy", "1", "<conflicts>needy</conflicts>") +
                 "<component_groups><group name='engine' type='radio' description='Engine'>"
                 "<component name='mysql' default='true'/><component name='pgsql'/></group></component_groups>");
        packages(pkg("db-pkg", "1"), 'b');
        // The second db requires web, the reverse of the first product, where web requires db.
        // Code that looked components up by bare name would mix the two up.
        describe(keyed("db", "1", "<requires>web</requires>"), "mail");
        check();
    }

    // Builds a changeset for components of the first product only. It fills requests and leaves
    // requestedNames empty, so implied changes can be told apart only after something else has
    // recorded the requested names.
    ComponentsChangeset requested(const std::vector<std::pair<std::string, int>>& entries) {
        ComponentsChangeset changeset;
        for (const auto& [name, code] : entries) changeset.requests[comp(name, "velmo")] = code;
        return changeset;
    }
};

// One row holds the requests and everything expected after resolving them. The name lists are in
// alphabetical order, whatever the order of the requests. The implied lists hold the part of
// install and remove that was not asked for, and an empty warning means that no warning may be
// logged.
struct Scenario {
    const char* label;
    std::vector<std::pair<std::string, int>> requests;
    bool resolved;
    Names install, remove, leave;
    Names impliedInstall, impliedRemove, conflicting;
    std::string warning;
};

// In the first row web pulls in db, and the installed lite goes because it conflicts with web. In
// the radio row pgsql is in the remove list but not in the implied one: unlike lite and plugin, it
// is not installed. When x and y are both requested neither gives way, so both stay in the install
// list and the result is false.
TEST_F(ResolutionTest, ResolutionScenarios) {
    const std::vector<Scenario> scenarios = {
        {"required component installed, conflicting one removed",
         {{"web", I}},
         true,
         {"db", "web"},
         {"lite"},
         {},
         {"db"},
         {"lite"},
         {},
         ""},
        {"requirement on a radio group installs its default member",
         {{"app", I}},
         true,
         {"app", "mysql"},
         {"pgsql"},
         {},
         {"mysql"},
         {},
         {},
         ""},
        {"two members of one radio group",
         {{"mysql", I}, {"pgsql", I}},
         true,
         {"mysql"},
         {"pgsql"},
         {},
         {},
         {},
         {},
         ""},
        {"removal takes what requires it along",
         {{"base", R}},
         true,
         {},
         {"base", "plugin"},
         {},
         {},
         {"plugin"},
         {},
         ""},
        {"hard-wired component follows the upgrade",
         {{"core", I}},
         true,
         {"core", "panel"},
         {},
         {},
         {"panel"},
         {},
         {},
         ""},
        {"mutual conflict",
         {{"x", I}, {"y", I}},
         false,
         {"x", "y"},
         {},
         {},
         {},
         {},
         {"x", "y"},
         "Warning: found inter-component dependencies conflict between 'x' (will be installed: 1, request = "
         "REQ_INSTALL) and 'y' (will be installed: 1, request = REQ_INSTALL) while trying to resolve REQ_INSTALL of "
         "component 'x' and 1 more change(s)"},
        {"conflict among three requests",
         {{"x", I}, {"y", I}, {"db", I}},
         false,
         {"db", "x", "y"},
         {},
         {},
         {},
         {},
         {"x", "y"},
         "Warning: found inter-component dependencies conflict between 'x' (will be installed: 1, request = "
         "REQ_INSTALL) and 'y' (will be installed: 1, request = REQ_INSTALL) while trying to resolve REQ_INSTALL of "
         "component 'db' and 2 more change(s)"},
        {"nothing requested", {}, true, {}, {}, {}, {}, {}, {}, ""},
    };
    // The conflict warning is an information line.
    Log::fileLevel = 2;
    // All rows share one tree, since SetUp runs once per test and not once per row. A row that
    // left a request on a component would disturb those after it, which is why each row ends by
    // checking that nothing is selected.
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.label);
        // Without this, the row with three requests would also collect the warning logged by the
        // mutual conflict row before it.
        log.clear();
        ComponentsChangeset changeset = requested(s.requests);
        EXPECT_EQ(s.resolved, tree->resolveComponents(&changeset));
        EXPECT_EQ(s.install, changeset.getInstallNames());
        EXPECT_EQ(s.remove, changeset.getRemoveNames());
        EXPECT_EQ(s.leave, changeset.getLeaveNames());
        EXPECT_EQ(s.impliedInstall, changeset.getImpliedInstallNames());
        EXPECT_EQ(s.impliedRemove, changeset.getImpliedRemoveNames());
        EXPECT_EQ(s.conflicting, changeset.getConflictingNames());
        Names warnings;
        for (const std::string& line : log.lines())
            if (line.rfind("Warning:", 0) == 0) warnings.push_back(line);
        // The whole list is compared, so a warning logged twice fails as surely as a missing one.
        EXPECT_EQ(s.warning.empty() ? Names{} : Names{s.warning}, warnings);
        // Resolution never touches the components.
        EXPECT_FALSE(tree->isAnySelected());
    }
    // This is why web resolves although it requires broken: a component without a package has the
    // install mode ERROR, and the requirement on it is passed over instead of failing the
    // resolution.
    EXPECT_EQ(QzComponent::ERROR, comp("broken")->getInstallMode());
}

// Applying alone does not resolve. The changeset names web and the second product's db, so the
// first product's db stays at leave even though web requires it.
TEST_F(ResolutionTest, ApplyingReachesEachEntrysOwnComponent) {
    ComponentsChangeset changeset = requested({{"web", I}});
    changeset.requests[comp("db", "mail")] = I;
    tree->applyChangeset(changeset);
    EXPECT_EQ(I, comp("web")->request);
    EXPECT_EQ(I, comp("db", "mail")->request);
    EXPECT_EQ(L, comp("db", "velmo")->request);
}

// Covers both outcomes of resolving and applying in one call, then the same for a single
// component. A failed resolution must leave the components as they were.
TEST_F(ResolutionTest, ResolveAndApplyOrReportTheConflict) {
    ComponentsChangeset good = requested({{"web", I}});
    tree->resolveAndApplyChangeset(good);
    // The selection follows the order in which the components were described, web before db, and
    // not the alphabet. It lists installs only, so the removal of lite needs its own check.
    EXPECT_EQ((Names{"velmo/web", "velmo/db"}), tree->getSelection());
    EXPECT_EQ(R, comp("lite")->request);

    ComponentsChangeset bad = requested({{"x", I}, {"y", I}});
    const error e = pkgtest::raised([&] { tree->resolveAndApplyChangeset(bad); });
    EXPECT_EQ(
        "Unable to resolve components request mode changeset due to inter-component dependencies. You possibly "
        "need to remove some of the conflicting components. Check '" +
            Log::getFileName() + "' for more details.\n",
        e.getText());
    pkgtest::expect_class(e, 5, 1, 1, 2);
    // x was in the refused changeset, and its request is still leave: nothing is applied when the
    // resolution fails.
    EXPECT_EQ(L, comp("x")->request);

    // What the request implies conflicts with it.
    const error single = pkgtest::raised([&] { tree->changeComponentState(comp("needy"), I); });
    EXPECT_EQ("Unable to change state for velmo/needy due to inter-component dependencies. Check '" +
                  Log::getFileName() + "' for more details.\n",
              single.getText());
    // needy requires enemy, and enemy conflicts with needy, so the request defeats itself. The
    // refusal comes before needy's own request is changed.
    EXPECT_EQ(L, comp("needy")->request);
    // x conflicts with y, but y is neither installed nor requested here, so the same component
    // that failed above is now accepted.
    tree->changeComponentState(comp("x"), I);
    EXPECT_EQ(I, comp("x")->request);
}

// Resolution quietly settles on one member when two of a radio group are requested. This check is
// stricter: a sibling that was marked as directly selected may not be replaced without an error.
// The text names the requested member first, then the marked one, and the group by its
// description.
TEST_F(ResolutionTest, DirectlySelectedRadioSiblingIsRefused) {
    comp("mysql")->markDirectlySelected();
    ComponentsChangeset changeset = requested({{"pgsql", I}});
    const error e = pkgtest::raised([&] { tree->checkRadioGroupSelection(changeset); });
    EXPECT_EQ(
        "The components pgsql and mysql are alternatives (Engine): only one of them can be installed. Choose "
        "one of them.\n",
        e.getText());
    pkgtest::expect_class(e, 5, 1, 1, 2);
    ComponentsChangeset other = requested({{"mysql", I}});
    // Asking for the marked member itself is no clash. The call is the whole check, since an
    // exception would fail the test.
    tree->checkRadioGroupSelection(other);
}

// Only core and panel have a newer version on offer, so they are the only candidates. An empty
// class list takes both, "a" takes core alone, and an unknown class takes nothing.
TEST_F(ResolutionTest, UpgradeMarkingByClass) {
    struct Case {
        Names classes;
        Names install;
    };
    for (const Case& c : std::vector<Case>{{{}, {"core", "panel"}}, {{"a"}, {"core"}}, {{"z"}, {}}}) {
        ComponentManager::MarkComponentsForUpgrade upgrade(c.classes);
        // The visit only collects into the visitor's own changeset. Nothing is resolved yet, so
        // class "a" gives core without its hard-wired partner, and requestedNames is still empty.
        tree->accept(upgrade);
        EXPECT_EQ(c.install, upgrade.changeset.getInstallNames());
        EXPECT_TRUE(upgrade.changeset.requestedNames.empty());
    }
    ComponentManager::MarkComponentsForUpgrade upgrade({"a"});
    tree->accept(upgrade);
    // apply() resolves before it changes the tree, which is how panel gets selected although its
    // class "b" was not asked for.
    upgrade.apply(tree.get());
    // The hard-wired panel comes along.
    EXPECT_EQ((Names{"velmo/core", "velmo/panel"}), tree->getSelection());
}

TEST_F(ResolutionTest, NeededComponentsAreMarked) {
    // The requirements are followed through the whole chain: chain1 needs chain2, which needs
    // chain3.
    EXPECT_EQ((Names{"chain2", "chain3"}), tree->getComponentsForCheckWith(comp("chain1")));
    comp("chain2")->request = I;
    // The walk stops at a component that is already requested. chain3 is not reported either,
    // although it has no request of its own.
    EXPECT_EQ(Names{}, tree->getComponentsForCheckWith(comp("chain1")));
    comp("chain2")->request = L;

    comp("web")->request = I;
    ComponentManager::MarkNeedForChecked checked(tree.get());
    tree->accept(checked);
    // web's requirement is met within its own product. The db of the other product keeps its
    // request.
    EXPECT_EQ(I, comp("db", "velmo")->request);
    EXPECT_EQ(L, comp("db", "mail")->request);
    EXPECT_TRUE(log.has("MarkNeedForChecked: for web web part also need:  'db' 'broken'"));
    EXPECT_TRUE(log.has(" skip component broken: not available"));

    // Being required works like being checked: both further links of the chain get an install
    // request.
    comp("chain1")->setRequired();
    ComponentManager::MarkNeedForRequired required(tree.get());
    tree->accept(required);
    EXPECT_EQ(I, comp("chain2")->request);
    EXPECT_EQ(I, comp("chain3")->request);
}

// A request counts as a change only if it differs from what is installed. Of the four requests
// below, web (new) and plugin (installed, to be removed) count, while base and db ask for the
// state they are already in.
TEST_F(ResolutionTest, CurrentChangesAndQueries) {
    EXPECT_FALSE(tree->isAllInstalled());
    comp("web")->request = I;
    comp("base")->request = I;  // up to date: not a change
    comp("plugin")->request = R;
    comp("db")->request = R;  // not installed: not a change
    ComponentsChangeset changeset;
    tree->getCurrentChanges(&changeset);
    EXPECT_EQ(Names{"web"}, changeset.getInstallNames());
    EXPECT_EQ(Names{"plugin"}, changeset.getRemoveNames());
    // Here the requested names are recorded along with the entries, so a later resolution can tell
    // them from implied ones.
    EXPECT_EQ((std::set<std::string>{"plugin", "web"}), changeset.requestedNames);
    EXPECT_EQ(3, pkgtest::raised([&] { tree->getCurrentChanges(nullptr); }).e_class);
    // The selection goes by the request alone. base is listed although installing it would change
    // nothing, and plugin is not, because its request is a removal.
    EXPECT_EQ((Names{"velmo/base", "velmo/web"}), tree->getSelection());
    EXPECT_TRUE(tree->isAnySelected());
}

// A bulk request goes to many components but still respects the state of each one. The flags set
// first give each kind of exception a component of its own.
TEST_F(ResolutionTest, BulkRequestKeepsTheChecksOfRemoval) {
    comp("base")->setRequired();
    comp("lite")->hidden = true;
    // Hidden but shown once installed, as it is.
    comp("plugin")->hidden = comp("plugin")->show_installed_hidden = true;
    comp("x")->legacy = true;
    set_product_components_request(tree->nodes.begin(), tree->nodes.end(), L, "velmo", false);
    // The bulk request was to leave, yet a required component ends up with install.
    EXPECT_EQ(I, comp("base")->request);
    EXPECT_EQ(L, comp("web")->request);

    // Those left out each have their own reason: lite is hidden, x is legacy, pgsql is not the
    // default of its radio group, broken has no package, and the last db belongs to the other
    // product.
    set_product_components_request(tree->nodes.begin(), tree->nodes.end(), I, "velmo", true);
    EXPECT_EQ(L, comp("lite")->request);
    EXPECT_EQ(I, comp("plugin")->request);
    EXPECT_EQ(L, comp("x")->request);
    EXPECT_EQ(I, comp("y")->request);
    EXPECT_EQ(I, comp("mysql")->request);
    EXPECT_EQ(L, comp("pgsql")->request);
    EXPECT_EQ(L, comp("broken")->request);
    EXPECT_EQ(L, comp("db", "mail")->request);

    // A required installed component refuses removal as when marked directly.
    const error e =
        pkgtest::raised([&] { set_product_components_request(tree->nodes.begin(), tree->nodes.end(), R, "", false); });
    EXPECT_EQ("Unable to remove the component velmo/base:\nit is required component.\n", e.getText());
}

// An entry in the changeset takes precedence over the request on the component, which is consulted
// only when there is no entry.
TEST_F(ResolutionTest, ChangesetAnswersFromItsEntryOrTheComponent) {
    comp("db")->request = I;
    struct Case {
        std::string name;
        int entry;  // -1: no entry
        bool installed, older, newer, notInstalled;
    };
    // db has an install request on the component, so without an entry it will be installed, while
    // an entry of REQ_UNSPECIFIED hides that request and every answer is false. base with install
    // counts as newer although both versions are 1. core left alone stays at 1 while 2 is offered,
    // so it is installed and older.
    const std::vector<Case> cases = {
        {"db", -1, true, false, true, false},      {"db", QzComponent::REQ_UNSPECIFIED, false, false, false, false},
        {"broken", I, false, false, false, false}, {"base", I, true, false, true, false},
        {"core", L, true, true, false, false},     {"db", L, false, false, false, true},
        {"base", R, false, false, false, true},    {"base", 7, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.entry));
        ComponentsChangeset changeset;
        if (c.entry >= 0) changeset.requests[comp(c.name)] = c.entry;
        EXPECT_EQ(c.installed, changeset.willBeInstalled(comp(c.name)));
        EXPECT_EQ(c.older, changeset.willBeInstalledOlder(comp(c.name)));
        EXPECT_EQ(c.newer, changeset.willBeInstalledNew(comp(c.name)));
        EXPECT_EQ(c.notInstalled, changeset.willBeNotInstalled(comp(c.name)));
    }
    // Codes beyond either end of the known range get a fixed name.
    EXPECT_STREQ("REQ_UNKNOWN", ComponentsChangeset::requestName(7));
    EXPECT_STREQ("REQ_UNKNOWN", ComponentsChangeset::requestName(-1));
    ComponentsChangeset none;
    EXPECT_EQ(3, pkgtest::raised([&] { none.willBeInstalled(nullptr); }).e_class);
}

// requestedNames is filled by hand here, because no resolution runs that would do it.
TEST_F(ResolutionTest, ImpliedNamesAndDeniedRemovals) {
    ComponentsChangeset changeset = requested({{"web", I}, {"db", I}, {"lite", R}, {"plugin", R}});
    changeset.requests[comp("db", "mail")] = I;
    changeset.requestedNames = {"web", "lite"};
    comp("plugin")->deny_implicit_removal = true;
    comp("lite")->deny_implicit_removal = true;
    // db appears twice, once for each product: the lists carry bare names and do not merge equal
    // ones.
    EXPECT_EQ((Names{"db", "db", "web"}), changeset.getInstallNames());
    EXPECT_EQ((Names{"db", "db"}), changeset.getImpliedInstallNames());
    EXPECT_EQ(Names{"plugin"}, changeset.getImpliedRemoveNames());
    EXPECT_TRUE(changeset.hasImpliedChanges());
    // lite denies implicit removal as well, but its removal was requested by name, so only plugin
    // is reported.
    EXPECT_EQ(std::vector<const QzComponent*>{comp("plugin")}, changeset.getDeniedImplicitRemovals());
    EXPECT_FALSE(ComponentsChangeset().hasImpliedChanges());
}

TEST_F(ResolutionTest, SelectedCounterCountsRadioGroupsAsOneItem) {
    // Starts from an empty tree, so that the totals below come from the five components declared
    // here and not from the fixture's.
    restart();
    packages(pkg("p1-pkg", "1") + pkg("p2-pkg", "1") + pkg("q1-pkg", "1") + pkg("q2-pkg", "1") + pkg("q3-pkg", "1"),
             'b');
    describe(keyed("p1", "1") + keyed("p2", "1"), "p");
    describe(keyed("q1", "1") + keyed("q2", "1") + keyed("q3", "1") +
                 "<component_groups><group name='g' type='radio' description='G'><component name='q1'/>"
                 "<component name='q2'/></group></component_groups>",
             "q");
    check();
    comp("p1")->request = I;
    comp("q2")->request = I;
    ComponentManager::SelectedCounter counter("p");
    tree->accept(counter);
    // Five components give three items. Merging q1 and q2 alone would leave four, so the radio
    // group by itself does not account for this number.
    EXPECT_EQ(3, counter.items);
    EXPECT_EQ(2, counter.selected);
}

}  // namespace

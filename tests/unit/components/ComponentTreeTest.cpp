/*
 * Builds small component trees from XML snippets and checks how visitors walk, mark and reshape
 * them. A typical test lists packages for the installed system ('s') and the build ('b'),
 * describes a product, runs check() to settle component states, and then sends a visitor through
 * tree->accept(). Results are read back as component requests, as the shape of the node lists, or
 * as exact log lines, so the log is often cleared just before the step under test. Components
 * named in a group move out of the top-level list, which decides the indexes passed to node().
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ComponentsTestSupport.h"

using comptest::bare;
using comptest::keyed;
using comptest::pkg;

namespace {

// A group element of component_groups; members are "name" or "name*" for the default member.
std::string group(const std::string& name, const std::vector<std::string>& members, bool radio,
                  const std::string& inner = "") {
    // Members are written first and inner last, so nested groups follow the components among the
    // parent's children. The inner text may also be a switch_rules element.
    std::string xml =
        "<group name='" + name + "' description='" + name + " set'" + (radio ? " type='radio'" : "") + ">";
    for (std::string member : members) {
        // For "m2*" the star is cut off and default='true' is added. An empty string is tested
        // first because back() needs at least one character.
        const bool isDefault = !member.empty() && member.back() == '*';
        if (isDefault) member.pop_back();
        xml += "<component name='" + member + "'" + (isDefault ? " default='true'" : "") + "/>";
    }
    return xml + inner + "</group>";
}

std::string groups(const std::string& inner) { return "<component_groups>" + inner + "</component_groups>"; }

// An address as the debug lines print it.
std::string address(const void* p) {
    // Streaming the pointer gives the same text as the logged addresses, so whole debug lines can
    // be compared although addresses differ from run to run.
    std::ostringstream out;
    out << p;
    return out.str();
}

// Records the walk as a list of events.
struct Recorder : ComponentManager::Visitor {
    // Brackets show nesting: "[g", "a", "g]" is a radio group g with one visited member, and
    // braces do the same for a sub-group.
    std::vector<std::string> events;
    void visit(QzComponent* c) override { events.push_back(c->name); }
    void enterRadioGroup(QzRadioGroup* g) override { events.push_back("[" + g->name); }
    void leaveRadioGroup(QzRadioGroup* g) override { events.push_back(g->name + "]"); }
    void enterSubGroup(QzSubGroup* g) override { events.push_back("{" + g->name); }
    void leaveSubGroup(QzSubGroup* g) override { events.push_back(g->name + "}"); }
};

class ComponentTreeTest : public comptest::ComponentTree {
protected:
    std::vector<std::string> walk() {
        Recorder recorder;
        tree->accept(recorder);
        return recorder.events;
    }
    // Gives null when the node at that index is of another kind, so callers can use it as a type
    // test. An index past the end throws from at() instead.
    template <class T>
    T* node(std::size_t index) {
        return dynamic_cast<T*>(tree->nodes.at(index).get());
    }
};

TEST_F(ComponentTreeTest, WalkIsPreOrderAndVisitsRadioMembers) {
    // All components but c1 are group members, so the top level is c1 followed by outer. The group
    // empty names a component that was not described; it is still entered and left, with nothing
    // visited between.
    describe(keyed("c1", "1") + keyed("a", "1") + keyed("b", "1") + keyed("m", "1") + keyed("x", "1") +
             groups(group(
                 "outer", {"a"}, false,
                 group("inner", {"b"}, false) + group("radio", {"m", "x"}, true) + group("empty", {"nothing"}, true))));
    const std::vector<std::string> expected = {"c1", "{outer", "a",      "{inner", "b",      "inner}", "[radio",
                                               "m",  "x",      "radio]", "[empty", "empty]", "outer}"};
    EXPECT_EQ(expected, walk());
    EXPECT_TRUE(
        log.has("components group warning: unable to find specified component nothing for group empty, ignore"));
}

TEST_F(ComponentTreeTest, MembersTakenOutOnEnteringAreNotVisited) {
    describe(keyed("a", "1") + keyed("b", "1") + groups(group("g", {"a", "b"}, true)));
    // The last member is removed inside the enter callback. Since b is then absent from the
    // events, the walk must read the member list after entering, not from a copy made earlier.
    // Visitors that reduce groups rely on this.
    struct Dropper : Recorder {
        void enterRadioGroup(QzRadioGroup* g) override {
            Recorder::enterRadioGroup(g);
            g->members.pop_back();
        }
    } dropper;
    tree->accept(dropper);
    EXPECT_EQ((std::vector<std::string>{"[g", "a", "g]"}), dropper.events);
}

TEST_F(ComponentTreeTest, RadioGroupDefaultAndChosenMembers) {
    packages(pkg("a-pkg", "1") + pkg("b-pkg", "1") + pkg("c-pkg", "1"), 'b');
    // Member a is both the marked default and legacy, so the default moves on to b. Group l holds
    // only the legacy d, which leaves it with no member to offer.
    describe(keyed("a", "1", "", "legacy='true'") + keyed("b", "1") + keyed("c", "1") +
             keyed("d", "1", "", "legacy='true'") +
             groups(group("g", {"a*", "b", "c"}, true) + group("l", {"d"}, true)));
    check();
    auto* g = node<QzRadioGroup>(0);
    ASSERT_NE(nullptr, g);
    EXPECT_EQ("b", g->getDefaultMember()->name);
    EXPECT_EQ("b", g->getCurrent()->name);
    // A blank mark means nothing is chosen yet: getCurrent() returned b only by falling back to
    // the default.
    EXPECT_EQ(' ', g->getMark());

    // A legacy member that will be installed is not chosen.
    comp("a")->request = QzComponent::REQ_INSTALL;
    EXPECT_FALSE(g->hasChosen());
    // A request on the non-legacy c counts as a choice, so c replaces the default b as current and
    // the mark turns to '*'.
    comp("c")->request = QzComponent::REQ_INSTALL;
    EXPECT_EQ("c", g->getCurrent()->name);
    EXPECT_EQ('*', g->getMark());

    // The changeset is consulted ahead of the requests stored in the components: c still carries
    // its install request, yet b is the answer.
    ComponentsChangeset changeset;
    changeset.requests[comp("b")] = QzComponent::REQ_INSTALL;
    EXPECT_EQ("b", g->getChosen(&changeset)->name);

    // Index 1 is group l, because all four components sit in groups and the top level is just g
    // and l. With no usable member, getCurrent() raises an error rather than returning null.
    const error e = pkgtest::raised([&] { node<QzRadioGroup>(1)->getCurrent(); });
    EXPECT_EQ(3, e.e_class);
    EXPECT_NE(std::string::npos, e.getText().find("QzRadioGroup"));
}

TEST_F(ComponentTreeTest, SubGroupMarkAndCount) {
    // Only u is installed, which explains the first row: 1 of 3 selected and the mark '.', before
    // any request is made.
    packages(pkg("u-pkg", "1"), 's');
    packages(pkg("u-pkg", "1") + pkg("x1-pkg", "1") + pkg("x2-pkg", "1") + pkg("n-pkg", "1"), 'b');
    describe(keyed("u", "1") + keyed("x1", "1") + keyed("x2", "1") + keyed("n", "1") +
             groups(group("three", {"u", "x1", "n"}, false) + group("removed", {"x2"}, false) +
                    group("holder", {}, false, group("none", {}, false))));
    check();
    // An empty sub-group stays only inside another group.
    auto top = [this](std::size_t index) { return [this, index] { return node<QzSubGroup>(index); }; };
    auto none = [this] { return dynamic_cast<QzSubGroup*>(node<QzSubGroup>(2)->children.at(0).get()); };
    // The rows run in order on one tree, so requests made by a setup stay in force for later rows.
    // The group is looked up by find only after setup has run.
    struct Case {
        std::function<QzSubGroup*()> find;
        std::function<void()> setup;
        char mark;
        std::string description;
    };
    const std::vector<Case> cases = {
        {top(0), [] {}, '.', "<+> three set // 1 of 3 components selected"},
        {top(0),
         [&] {
             // A removal request counts as selected too, so the description reads 3 of 3, and 'X'
             // appears once the whole group is to be removed.
             comp("x1")->request = comp("n")->request = QzComponent::REQ_REMOVE;
             comp("u")->request = QzComponent::REQ_REMOVE;
         },
         'X', "<+> three set // 3 of 3 components selected"},
        {top(1), [&] { comp("x2")->request = QzComponent::REQ_INSTALL; }, '*',
         "<+> removed set // 1 of 1 components selected"},
        {none, [] {}, ' ', "<+> none set // 0 of 0 components selected"},
    };
    for (const Case& c : cases) {
        c.setup();
        auto* sub = c.find();
        ASSERT_NE(nullptr, sub);
        EXPECT_EQ(c.mark, sub->getMark());
        EXPECT_EQ(c.description, sub->getDescription());
    }
}

// Both outcomes fit one rule: the component takes the group's slot, then changes places with the
// first group still in the list. For c1, g1, g2 with g2 replaced, c1, g1, m2 becomes c1, m2, g1.
// With g1 replaced, c1, m1, g2 becomes c1, g2, m1.
TEST_F(ComponentTreeTest, ReplacingAGroupSwapsWithTheFirstGroup) {
    const std::string body = keyed("c1", "1") + keyed("m1", "1") + keyed("m2", "1") + keyed("x", "1") +
                             groups(group("g1", {"m1", "x"}, true) + group("g2", {"m2"}, true));
    describe(body);
    auto* g2 = node<QzRadioGroup>(2);
    // Fetched before the edit, since replacing the group also takes it out of the tree. The
    // component itself lives on, with its radioGroup pointer cleared.
    QzComponent* m2 = g2->members[0];
    edit_components_tree_replace(tree.get(), g2, m2);
    EXPECT_EQ((std::vector<std::string>{"c:c1", "c:m2", "r:g1"}), shape(tree->nodes));
    EXPECT_EQ(nullptr, m2->radioGroup);

    // The first edit changed the tree, so the second half starts from a new one, where g1 is at
    // index 1 again.
    restart();
    describe(keyed("c1", "1") + keyed("m1", "1") + keyed("m2", "1") + keyed("x", "1") +
             groups(group("g1", {"m1"}, true) + group("g2", {"m2", "x"}, true)));
    auto* g1 = node<QzRadioGroup>(1);
    edit_components_tree_replace(tree.get(), g1, g1->members[0]);
    EXPECT_EQ((std::vector<std::string>{"c:c1", "r:g2", "c:m1"}), shape(tree->nodes));

    // Gone already: only the debug line.
    log.clear();
    edit_components_tree_remove(tree.get(), g1);
    EXPECT_EQ((std::vector<std::string>{"c:c1", "r:g2", "c:m1"}), shape(tree->nodes));
    const std::vector<std::string> lines = log.lines();
    // The address in the middle varies, so the line is matched by its start and its ending.
    // Exactly one such line is expected, and the node list must stay as it was.
    EXPECT_EQ(1, static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                  return l.rfind("DEBUG: edit_components_tree_remove: 0x", 0) == 0 &&
                         l.find(" not found!") != std::string::npos;
              })));
}

TEST_F(ComponentTreeTest, RemovingAGroupInsideASubGroup) {
    // The radio group has no members but is kept as the second child of outer, after a. Removal
    // therefore has to search nested child lists, not just the top level.
    describe(keyed("a", "1") + groups(group("outer", {"a"}, false, group("r", {}, true))));
    auto* outer = node<QzSubGroup>(0);
    auto* radio = dynamic_cast<QzRadioGroup*>(outer->children.at(1).get());
    ASSERT_NE(nullptr, radio);
    edit_components_tree_remove(tree.get(), radio);
    EXPECT_EQ((std::vector<std::string>{"c:a"}), shape(outer->children));
}

TEST_F(ComponentTreeTest, BaseComponentIsATopLevelComponentOfTheProduct) {
    // Asked before any describe(), so the tree has no components at all. The error carries its own
    // text and codes, unlike the later case of a product whose components are all grouped.
    const error empty = pkgtest::raised([&] { tree->getBaseComponent("velmo"); });
    EXPECT_EQ("The list of product components is empty.\n", empty.getText());
    pkgtest::expect_class(empty, 3, 1, 1, 3);
    // Here base is inside a sub-group and does not qualify, so velmo yields first. In mail both
    // components are top-level, and base is returned although other precedes it.
    describe(keyed("first", "1") + keyed("base", "1") + groups(group("s", {"base"}, false)));
    describe(keyed("other", "1") + keyed("base", "1"), "mail");
    EXPECT_EQ("first", tree->getBaseComponent("velmo")->name);
    EXPECT_EQ("base", tree->getBaseComponent("mail")->name);
    EXPECT_EQ("mail", tree->getBaseComponent("")->getProductId());
    // The product exists and has a component, but none at the top level, so the lookup fails with
    // a class 3 error.
    describe(keyed("solo", "1") + groups(group("s", {"solo"}, false)), "grouped");
    EXPECT_EQ(3, pkgtest::raised([&] { tree->getBaseComponent("grouped"); }).e_class);
}

TEST_F(ComponentTreeTest, DiskSpaceRequirementsAddUpAndKeepTheCallersEntries) {
    const std::string space =
        "<diskspace><directory_use path='/opt' value='2'/><directory_use path='/var' value='1'/>"
        "<directory_use path='/zero' value='0'/></diskspace>";
    // Two products state the same needs. For /opt that gives (2 + 2) * 1024 = 4096. The caller's 7
    // for /var is neither replaced nor added to, and /zero gets no entry because its value is 0.
    describe(keyed("a", "1") + space);
    describe(keyed("b", "1") + space, "mail");
    std::map<std::string, std::int64_t> wanted = {{"/var", 7}};
    tree->getDiskSpaceRequirements(wanted);
    EXPECT_EQ((std::map<std::string, std::int64_t>{{"/opt", 4096}, {"/var", 7}}), wanted);
}

TEST_F(ComponentTreeTest, BaseComponentBecomesRequiredWithoutUninstallSupport) {
    // The same version is installed and on offer, so nothing needs updating. The install request
    // seen below can therefore come only from the missing uninstall support, which also makes the
    // component required.
    packages(pkg("base-pkg", "1"), 's');
    packages(pkg("base-pkg", "1"), 'b');
    describe(keyed("base", "1"));
    check();
    builds.back()->uninstallSupport = true;
    tree->selectBaseComponent();
    EXPECT_EQ(QzComponent::REQ_LEAVE, comp("base")->request);
    builds.back()->uninstallSupport = false;
    tree->selectBaseComponent();
    EXPECT_EQ(QzComponent::REQ_INSTALL, comp("base")->request);
    EXPECT_TRUE(comp("base")->required);
}

TEST_F(ComponentTreeTest, MarkingByName) {
    // The versions set up the different outcomes: up is already current, old can go from 1 to 2,
    // new is not installed, and gone has no package. The name new exists in both products, to test
    // the product filter.
    packages(pkg("up-pkg", "1") + pkg("old-pkg", "1"), 's');
    packages(pkg("up-pkg", "1") + pkg("old-pkg", "2") + pkg("new-pkg", "1") + pkg("m1-pkg", "1") + pkg("m2-pkg", "1"),
             'b');
    describe(keyed("up", "1") + keyed("old", "2") + keyed("new", "1") + bare("gone") + keyed("m1", "1") +
             keyed("m2", "1") + groups(group("radio", {"m1", "m2*"}, true)));
    describe(keyed("new", "1"), "mail");
    check();
    struct Case {
        std::string product;
        std::vector<std::string> names;
        int request;
        std::vector<std::pair<std::string, int>> expected;
        std::string warning;
    };
    const int L = QzComponent::REQ_LEAVE, I = QzComponent::REQ_INSTALL, R = QzComponent::REQ_REMOVE;
    // Rows share one tree and build on each other. Installing leaves up alone because it is
    // current. The removal row then turns new from install back to leave, as it was never
    // installed, and reports the repeated "missing" once. Naming the radio group acts on m2, its
    // default, and not on m1.
    const std::vector<Case> cases = {
        {"", {"new", "up", "old"}, I, {{"new", I}, {"up", L}, {"old", I}}, ""},
        {"",
         {"new", "up", "old", "missing", "missing"},
         R,
         {{"new", L}, {"up", R}, {"old", R}},
         "Warning: following component(s) not found:  'missing'"},
        {"mail", {"new", "up"}, I, {{"new", I}}, "Warning: following component(s) not found in product mail:  'up'"},
        {"", {"gone"}, I, {{"gone", L}}, ""},
        {"", {"radio"}, I, {{"m2", I}, {"m1", L}}, ""},
        {"", {"radio"}, R, {{"m2", R}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front() + " " + std::to_string(c.request));
        log.clear();
        {
            // The inner block destroys the marker before the log is read, so anything it reports
            // at the end of its life is included.
            ComponentManager::MarkSpecifiedNamesComponents marker(tree.get(), c.product, c.names, c.request);
            tree->accept(marker);
        }
        for (const auto& [name, request] : c.expected) EXPECT_EQ(request, comp(name, c.product)->request) << name;
        // Comparing the text alone would pass if no warning came at all. The flag makes a missing
        // warning fail, and also an unexpected one in rows with an empty text.
        bool warned = false;
        for (const std::string& line : log.lines())
            if (line.find("not found") != std::string::npos) {
                warned = true;
                EXPECT_EQ(c.warning, line);
            }
        EXPECT_EQ(!c.warning.empty(), warned);
    }
    EXPECT_TRUE(comp("up")->isDirectlySelected());
    // The mail row requested new only in its own product; the component of the same name in velmo
    // keeps the state left by the removal row.
    EXPECT_EQ(QzComponent::REQ_LEAVE, comp("new", "velmo")->request);

    // Information lines only: the skipped component counts as found.
    Log::fileLevel = 2;
    log.clear();
    {
        ComponentManager::MarkSpecifiedNamesComponents marker(tree.get(), "", {"gone", "ghost"},
                                                              QzComponent::REQ_INSTALL);
        tree->accept(marker);
    }
    EXPECT_EQ((std::vector<std::string>{" skip component gone: not available",
                                        "Warning: following component(s) not found:  'ghost'"}),
              log.lines());
}

// One row of the switch rule table. An empty members list goes with a shape in which the group has
// become a component, so there are no members to compare.
struct SwitchCase {
    const char* label;
    std::vector<std::string> installed;
    std::string rules;
    std::vector<std::string> shape;
    std::vector<std::string> members;
};

TEST_F(ComponentTreeTest, SwitchRulesReduceAndDissolveRadioGroups) {
    // Rules start from the installed member. With a installed and a to c allowed, b is dropped. If
    // nothing may be switched to, one member remains and replaces the group under its name, giving
    // "c:g". An empty switch_rules element permits no switch, while leaving the element out
    // permits all. With nothing installed, the rules have no effect.
    const std::vector<SwitchCase> cases = {
        {"rule from the installed member",
         {"a"},
         "<switch_rules><allow from='a' to='c'/></switch_rules>",
         {"c:x", "r:g"},
         {"a", "c"}},
        {"no rule from the installed member",
         {"a"},
         "<switch_rules><allow from='c' to='b'/></switch_rules>",
         {"c:x", "c:g"},
         {}},
        {"no installed member", {}, "<switch_rules/>", {"c:x", "r:g"}, {"a", "b", "c"}},
        {"empty rules", {"b"}, "<switch_rules/>", {"c:x", "c:g"}, {}},
        {"two installed",
         {"a", "c"},
         "<switch_rules><allow from='a' to='c'/></switch_rules>",
         {"c:x", "r:g"},
         {"a", "c"}},
        {"without rules", {"a"}, "", {"c:x", "r:g"}, {"a", "b", "c"}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The remover changes the tree for good, so each row needs its own tree and package lists.
        restart();
        std::string installed;
        for (const std::string& name : c.installed) installed += pkg(name + "-pkg", "1");
        packages(installed, 's');
        packages(pkg("a-pkg", "1") + pkg("b-pkg", "1") + pkg("c-pkg", "1") + pkg("x-pkg", "1"), 'b');
        describe(keyed("x", "1") + keyed("a", "1") + keyed("b", "1") + keyed("c", "1") +
                 groups(group("g", {"a", "b", "c"}, true, c.rules)));
        check();
        {
            // There is no finish() call here, so the queued replacement must be carried out by the
            // time the block ends. The shape is read after that.
            ComponentManager::ShriveledRadioGroupsRemover remover(tree.get());
            tree->accept(remover);
        }
        EXPECT_EQ(c.shape, shape(tree->nodes));
        // Null when the group was dissolved, since index 1 then holds a component. The shape check
        // above has already covered that case.
        if (auto* g = node<QzRadioGroup>(1)) {
            std::vector<std::string> names;
            for (const QzComponent* m : g->members) names.push_back(m->name);
            EXPECT_EQ(c.members, names);
        }
    }
}

TEST_F(ComponentTreeTest, OneMemberGroupsAreReplacedAndEmptyOnesRemoved) {
    packages(pkg("m-pkg", "1") + pkg("x-pkg", "1") + pkg("y-pkg", "1"), 'b');
    // The two requirements use different names: x asks for the member m, and y for the group solo.
    // Both must still be met after m takes the group's place and name.
    describe(keyed("m", "1", "", "") + keyed("x", "1", "<requires>m</requires>") +
             keyed("y", "1", "<requires>solo</requires>") +
             groups(group("outer", {"x"}, false, group("solo", {"m*"}, true) + group("none", {"ghost"}, true))));
    check();
    QzComponent* m = comp("m");
    auto* none = dynamic_cast<QzRadioGroup*>(node<QzSubGroup>(1)->children.at(2).get());
    auto* solo = dynamic_cast<QzRadioGroup*>(node<QzSubGroup>(1)->children.at(1).get());
    ASSERT_NE(nullptr, none);
    ASSERT_NE(nullptr, solo);
    // The groups are destroyed by the edits, so their addresses are saved as text while the
    // pointers are still valid.
    const std::string noneAt = address(none), soloAt = address(solo), mAt = address(m);
    log.clear();
    {
        ComponentManager::ShriveledRadioGroupsRemover remover(tree.get());
        tree->accept(remover);
        // Makes the queued edits at once. The destructor runs before the log is compared, so it
        // must not repeat them or log them again.
        remover.finish();
    }
    // Removals first, then the replacement and the rename.
    const std::vector<std::string> edits = {
        "DEBUG: find_and_edit: erase " + noneAt,
        "DEBUG: ~QzRadioGroup: none (" + noneAt + ")",
        "DEBUG: find_and_edit: replace solo (" + soloAt + ") with m (" + mAt + ")",
        "DEBUG: ~QzRadioGroup: solo (" + soloAt + ")",
        "rename component m(" + mAt + ") to solo",
    };
    EXPECT_EQ(edits, log.lines());
    EXPECT_EQ((std::vector<std::string>{"c:y", "s:outer"}), shape(tree->nodes));
    EXPECT_EQ((std::vector<std::string>{"c:x", "c:solo"}), shape(node<QzSubGroup>(1)->children));
    EXPECT_EQ("solo", m->name);
    EXPECT_EQ(nullptr, m->radioGroup);
    // Requirements written against the group and against the member both still reach it.
    EXPECT_TRUE(comp("x")->needs(m));
    EXPECT_TRUE(comp("y")->needs(m));
    // The component is now called solo, but its former name m still finds it. A matched name
    // leaves marker.names, so an empty list proves the match.
    ComponentManager::MarkSpecifiedNamesComponents marker(tree.get(), "", {"m"}, QzComponent::REQ_INSTALL);
    tree->accept(marker);
    EXPECT_EQ(QzComponent::REQ_INSTALL, m->request);
    EXPECT_TRUE(marker.names.empty());
}

TEST_F(ComponentTreeTest, ReductionBeforeTheStateCheckStillMakesTheQueuedEdits) {
    // No check() is run, so the installed state is unknown. The group none needs no state and is
    // queued for removal first; ruled has switch rules, needs the state of its members, and raises
    // the error.
    describe(keyed("a", "1") + keyed("b", "1") +
             groups(group("none", {"ghost"}, true) +
                    group("ruled", {"a", "b"}, true, "<switch_rules><allow from='a' to='b'/></switch_rules>")));
    {
        ComponentManager::ShriveledRadioGroupsRemover remover(tree.get());
        const error e = pkgtest::raised([&] { tree->accept(remover); });
        EXPECT_EQ(3, e.e_class);
        EXPECT_NE(std::string::npos, e.getText().find("QzComponent")) << e.getText();
    }
    // The removal queued before the error is still made when the remover goes out of scope, while
    // ruled stays in place.
    EXPECT_EQ((std::vector<std::string>{"r:ruled"}), shape(tree->nodes));
}

TEST_F(ComponentTreeTest, DroppedMembersStayAliveAndDefaultFallsBack) {
    packages(pkg("a-pkg", "1"), 's');
    packages(pkg("a-pkg", "1") + pkg("b-pkg", "1") + pkg("c-pkg", "1"), 'b');
    describe(keyed("a", "1") + keyed("b", "1") + keyed("c", "1") +
             groups(group("g", {"a", "b*", "c"}, true, "<switch_rules><allow from='a' to='c'/></switch_rules>")));
    check();
    // Kept from before the reduction, because b can no longer be reached through the group
    // afterwards.
    QzComponent* b = comp("b");
    log.clear();
    {
        ComponentManager::ShriveledRadioGroupsRemover remover(tree.get());
        tree->accept(remover);
    }
    // The scan starts again after each member it takes out.
    const std::vector<std::string> scan = {
        "DEBUG: drop_not_allowed_switches: from=a",
        "DEBUG: drop_not_allowed_switches: to=b",
        "DEBUG: drop_not_allowed_switches: allowed=false",
        "DEBUG: drop_not_allowed_switches: erase component " + address(b) + " b",
        "DEBUG: drop_not_allowed_switches: to=c",
        "DEBUG: drop_not_allowed_switches: allowed=true",
    };
    EXPECT_EQ(scan, log.lines());
    auto* g = node<QzRadioGroup>(0);
    // The stored default name is not rewritten when its member is dropped. The lookup finds no
    // member called b and falls back to a.
    EXPECT_EQ("b", g->defaultName);
    EXPECT_EQ("a", g->getDefaultMember()->name);
    // Under the sanitizer a freed member would fail here.
    EXPECT_EQ("b", b->name);
    EXPECT_EQ(nullptr, b->radioGroup);
    EXPECT_EQ((std::vector<std::string>{"[g", "a", "c", "g]"}), walk());
}

}  // namespace

namespace {

TEST_F(ComponentTreeTest, StateCheckOfAnEmptyTreeStillAnnouncesItself) {
    // Nothing has been described, so the walk has no component to collect package names from, and
    // the state check must cope with an empty list.
    ComponentManager::PreparePackagesList list;
    tree->accept(list);
    EXPECT_TRUE(list.names.empty());
    check();
    EXPECT_TRUE(log.has("Detecting installed product components."));
}

}  // namespace

namespace {

TEST_F(ComponentTreeTest, MarkingStoppedByAnErrorStillReportsTheNamesLeft) {
    packages(pkg("a-pkg", "1") + pkg("req-pkg", "1"), 's');
    packages(pkg("a-pkg", "1") + pkg("req-pkg", "1") + pkg("z-pkg", "1"), 'b');
    describe(keyed("a", "1") + keyed("req", "1") + keyed("z", "1"));
    check();
    // Makes the removal fail at the second of three components: a is already marked, and z is not
    // yet reached.
    comp("req")->setRequired();
    {
        ComponentManager::MarkSpecifiedNamesComponents marker(tree.get(), "", {"a", "req", "z"},
                                                              QzComponent::REQ_REMOVE);
        EXPECT_EQ("Unable to remove the component velmo/req:\nit is required component.\n",
                  pkgtest::raised([&] { tree->accept(marker); }).getText());
    }
    EXPECT_EQ(QzComponent::REQ_REMOVE, comp("a")->request);
    EXPECT_EQ(QzComponent::REQ_LEAVE, comp("z")->request);
    // The name z is listed although the component exists, because the walk stopped before it. The
    // list holds names not yet matched, and req was taken off before its error was raised.
    EXPECT_TRUE(log.has("Warning: following component(s) not found:  'z'"));
}

}  // namespace

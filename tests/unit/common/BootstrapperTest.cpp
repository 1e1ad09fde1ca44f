/*
 * Checks how bootstrapper actions are read from XML, chosen, sorted and run, and how a value is
 * spliced into a shell command. The stage cases load a scenario into a component tree, run a stage
 * and compare the names that its commands wrote to a marks file, whose path reaches them through
 * ACTIONS_LOG. That variable, the log and the interruption flag are shared by the whole process,
 * so the fixture sets them up before a case and clears them after it. The reading and action cases
 * work on XML strings and plain objects. The splicer cases feed text, a value and more text in
 * that order, then run the result in a shell, compare its text, or expect a refusal.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Bootstrapper.h"
#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/RunState.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/Messages.h"

namespace fs = std::filesystem;

namespace {

// Expected error texts are looked up here by message id, so the cases do not depend on the
// wording.
Messages msgs;

std::string fixture(const std::string& name) { return std::string(SETWRIGHT_TEST_FIXTURES) + "/actions/" + name; }

// The comparison is exact and an unknown word throws, so a typo in a fixture ends the test instead
// of quietly picking some request or mode.
int code_of(const std::string& text, const std::vector<std::pair<const char*, int>>& table) {
    for (const auto& [word, code] : table) {
        if (text == word) return code;
    }
    throw std::runtime_error("bad word in fixture: " + text);
}

// A component tree made from a scenario fixture: each 'product' element gives a product, its
// release and build (with the build's actions), and each 'component' child a top-level component
// with its request, install mode and actions. The releases stay alive for the test, as the
// inventory keeps them for a run.
std::vector<std::shared_ptr<Release>> scenarioReleases;

// Products and components are added in document order, which lets a fixture put them in an order
// that differs from the one the actions must run in.
void load_scenario(const std::string& name, ComponentManager& components) {
    tinybind::Document document(fixture(name));
    for (tinybind::child_iterator p(document.root("scenario"), "product"); p; ++p) {
        auto product = std::make_shared<Product>();
        product->id = tinybind::get_attribute(*p, "id");
        auto release = std::make_shared<Release>();
        release->product = product;
        release->id = tinybind::get_attribute(*p, "release");
        scenarioReleases.push_back(release);
        auto build = std::make_shared<Build>();
        build->parent = release;
        // The last argument becomes the parent_name of the actions read: the release id for a
        // build's actions, the component's name for those of a component.
        Bootstrapper::readActions(build->actions, (*p)->FirstChildElement("bootstrapper"), release->id);
        for (tinybind::child_iterator c(*p, "component"); c; ++c) {
            const std::string componentName = tinybind::get_attribute(*c, "name");
            auto* component = new QzComponent(build, componentName, componentName + " description");
            // The node is filled in after it joins the tree, through the same pointer, so a stage
            // may run only once this function has returned.
            components.addNode(component);
            component->request = code_of(tinybind::get_attribute(*c, "request"), {{"leave", QzComponent::REQ_LEAVE},
                                                                                  {"install", QzComponent::REQ_INSTALL},
                                                                                  {"remove", QzComponent::REQ_REMOVE}});
            component->installMode = code_of(tinybind::get_attribute(*c, "mode"), {{"install", QzComponent::INSTALL},
                                                                                   {"upgrade", QzComponent::UPGRADE},
                                                                                   {"up2date", QzComponent::UP2DATE}});
            Bootstrapper::readActions(component->actions, (*c)->FirstChildElement("bootstrapper"), componentName);
        }
    }
}

// Gives a case its own folder and marks file, so the names read back come from that case's
// commands alone.
class BootstrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::resetForTests();
        // The levels are set after the reset, so the reset cannot undo them; several cases read
        // the text back from Log::pending.
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
        // A writable array, because mkdtemp puts the unique name over the six X's in place.
        char name[] = "/tmp/bootstrapper-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        marks = dir + "/actions.log";
        ::setenv("ACTIONS_LOG", marks.c_str(), 1);
    }
    void TearDown() override {
        // The cancel case leaves the interruption set; without this a later case in the same
        // process would start out cancelled.
        reset_interruption();
        scenarioReleases.clear();
        ::unsetenv("ACTIONS_LOG");
        fs::remove_all(dir);
        Log::resetForTests();
    }

    // The names that the commands wrote, in the order they ran.
    std::vector<std::string> ran() const {
        std::vector<std::string> lines;
        // If no command has written yet the file does not exist, the stream fails to open and the
        // list stays empty, so "nothing ran" needs no special case.
        std::ifstream in(marks);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::string dir;
    // The path exported as ACTIONS_LOG; it is not created here, so its existence shows that a
    // command ran.
    std::string marks;
};

TEST_F(BootstrapperTest, StagesRunSortedActionsOfEveryProductThenCommit) {
    ComponentManager components;
    load_scenario("ordering.xml", components);

    EXPECT_TRUE(Bootstrapper::performStage(components, "prep"));
    // Sorted by sequence-order; on a tie component actions (walk order) come before build actions
    // (product id order), whatever the order of the products in the tree.
    const std::vector<std::string> prep = {"zeta-comp-neg", "zeta-comp-0",  "alpha-build-0", "zeta-build-0",
                                           "alpha-comp-5",  "zeta-build-5", "zeta-commit"};
    EXPECT_EQ(ran(), prep);

    EXPECT_TRUE(Bootstrapper::performStage(components, "post"));
    EXPECT_TRUE(Bootstrapper::rollbackPackages(components));
    // "validate" actions and "pkgs" actions of other stages than "rollback" never run.
    std::vector<std::string> all = prep;
    // The marks file grows across stages, so the second comparison expects the seven names of
    // "prep" followed by one new name. A command run by the rollbackPackages call would show up as
    // an extra line.
    all.push_back("zeta-post");
    EXPECT_EQ(ran(), all);
}

TEST_F(BootstrapperTest, GatheringLeavesTheCallersMatchAndSelectsByAllThreeSelectors) {
    ComponentManager components;
    load_scenario("ordering.xml", components);
    // The operation is left empty because it depends on the product: install or remove, by what
    // happens to its components. The choice made while gathering must not show in the caller's
    // match afterwards.
    const Bootstrapper::SequenceMatch match{"prep", "rollback", ""};
    Bootstrapper::ActionList list;
    Bootstrapper::getActionsSequence(components, match, list);
    // Fatal on a mismatch, since the next line indexes the list.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->parent_name, "zeta-1.0");
    EXPECT_EQ(match.operation, "");
}

// A non-critical failure lets the list go on to the next action, while a critical one ends it and
// starts the rollback list. Comparing the whole list also proves that no other action ran after
// "fail-critical".
TEST_F(BootstrapperTest, CriticalFailureStopsExecuteAndRunsTheRollbackList) {
    ComponentManager components;
    load_scenario("failure.xml", components);

    EXPECT_FALSE(Bootstrapper::performStage(components, "prep"));
    // "critical" is false only for the exact text "false"; the rollback list holds every rollback
    // action and itself stops at its own critical failure.
    EXPECT_EQ(ran(), (std::vector<std::string>{"ok-1", "fail-noncritical", "fail-critical", "rollback-early",
                                               "rollback-late"}));
}

TEST_F(BootstrapperTest, NonCriticalFailurePassesAndAFailedCommitKeepsTheResult) {
    ComponentManager components;
    load_scenario("failure.xml", components);

    // The stage still returns true, and "post-ok" after "post-fail" shows that the failure did not
    // cut the list short.
    EXPECT_TRUE(Bootstrapper::performStage(components, "post"));
    EXPECT_EQ(ran(), (std::vector<std::string>{"post-fail", "post-ok", "post-commit"}));
}

TEST_F(BootstrapperTest, ProductsTakePartByWhatHappensToTheirComponents) {
    ComponentManager components;
    load_scenario("selection.xml", components);

    EXPECT_TRUE(Bootstrapper::performStage(components, "prep"));
    // gone: every component removed, so its build's "remove" actions; kept and mixed: something
    // stays, so "install"; absent: nothing installed or asked. Components that are not to be
    // installed contribute no actions of their own.
    EXPECT_EQ(ran(), (std::vector<std::string>{"gone-build-remove", "kept-build-install", "mixed-build-install"}));

    EXPECT_TRUE(Bootstrapper::rollbackPackages(components));
    EXPECT_EQ(ran().back(), "kept-pkgs-rollback");
    // Three names from the "prep" stage plus one: the package rollback ran a single command over
    // all the products of the scenario.
    EXPECT_EQ(ran().size(), 4u);
}

TEST_F(BootstrapperTest, WithoutActionsStagesPassAndRunNothing) {
    ComponentManager empty;
    EXPECT_TRUE(Bootstrapper::performStage(empty, "prep"));
    EXPECT_TRUE(Bootstrapper::rollbackPackages(empty));

    // The second half has a component that is to be installed, so its product takes part, but
    // neither the build nor the component holds an action.
    ComponentManager components;
    auto release = std::make_shared<Release>();
    release->product = std::make_shared<Product>();
    auto build = std::make_shared<Build>();
    build->parent = release;
    auto* component = new QzComponent(build, "base", "Base");
    component->request = QzComponent::REQ_INSTALL;
    component->installMode = QzComponent::INSTALL;
    components.addNode(component);
    EXPECT_TRUE(Bootstrapper::performStage(components, "post"));
    EXPECT_FALSE(fs::exists(marks));
}

// Exit code 255 counts as a failure to run the command at all, not as a failed action: it raises
// an error at once, where an ordinary critical failure returns false after the rollback list.
TEST_F(BootstrapperTest, ShellFailureEndsTheStageAtOnce) {
    ComponentManager components;
    load_scenario("aborted.xml", components);
    try {
        Bootstrapper::performStage(components, "prep");
        FAIL() << "exit code 255 must raise";
    } catch (const error& e) {
        EXPECT_EQ(e.lines.front(), msgs.getMessage("err_exec_execfail"));
    }
    EXPECT_EQ(ran(), std::vector<std::string>{"first"});
    // An action that ends normally logs this line, as the finish line case shows. Its absence
    // means that the command which wrote "first" is the one that raised.
    EXPECT_EQ(Log::pending.str().find("Bootstrapper has finished action"), std::string::npos);
}

TEST_F(BootstrapperTest, CancelDuringAnActionEndsTheStageAsACancel) {
    ComponentManager components;
    load_scenario("aborted.xml", components);
    // The interruption is set before the stage begins, so the case needs no timing to hit a
    // running command.
    request_interruption(0);
    try {
        Bootstrapper::performStage(components, "post");
        FAIL() << "a cancel must raise";
    } catch (const error& e) {
        EXPECT_EQ(e.lines.front(), msgs.getMessage("user_canceled"));
    }
    EXPECT_TRUE(is_interrupted());
    // The command may or may not get to write its mark before the cancel ends it, so an empty list
    // passes too; a name from any later action does not.
    for (const std::string& name : ran()) EXPECT_EQ(name, "post-started");
}

TEST_F(BootstrapperTest, FinishLineDescribesTheActionAndItsOutput) {
    TiXmlDocument document;
    // The entities are needed inside the attribute; parsed, the first command reads "echo oops
    // >&2" and writes to standard error alone.
    document.Parse(
        "<bootstrapper><action sequence='prep' sequence-order='-2' arch='x86_64' exec-cmd='echo oops &gt;&amp;2'/>"
        "<action sequence='prep' exec-cmd='echo hello'/></bootstrapper>");
    Build build;
    Bootstrapper::readActions(build.actions, document.RootElement(), "rel-1");
    ASSERT_EQ(build.actions.size(), 2u);

    EXPECT_TRUE(build.actions[0]->execute());
    EXPECT_TRUE(build.actions[1]->execute());
    const std::string log = Log::pending.str();
    EXPECT_NE(log.find(" Execute bootstrapper action: echo oops >&2\n"), std::string::npos) << log;
    // Only standard output is kept: a command that writes to standard error alone shows none.
    EXPECT_NE(log.find(" sec.): parent_name='rel-1', sequence='prep', stage='execute', sequence_order='-2', "
                       "operation='install', exec_cmd='echo oops >&2', m_arch='x86_64', output: ~empty\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("m_arch='', output: hello\n"), std::string::npos) << log;
    // The measured time varies from run to run, so the checks match the text on both sides of the
    // number and leave the number out.
    EXPECT_NE(log.find("Bootstrapper has finished action (exec time: "), std::string::npos) << log;
}

TEST(BootstrapperReading, AttributesAndTheirDefaults) {
    TiXmlDocument document;
    // An absent attribute and an empty one differ: without stage the action reads "execute", with
    // stage="" it stays empty. An empty sequence-order still gives 0, and "+4" gives 4. For
    // critical, "False", "no" and "" leave it true. The package element and the unknown attribute
    // are passed over without an error.
    document.Parse(R"(<bootstrapper>
        <action sequence="prep" exec-cmd="a"/>
        <package name="not-an-action"/>
        <action sequence="post" stage="commit" sequence-order="-3" operation="remove" critical="false"
                exec-cmd="b" arch="x86_64" unknown="ignored"/>
        <action sequence="s" sequence-order="+4" critical="False" exec-cmd="c"/>
        <action sequence="s" sequence-order="" critical="no" exec-cmd="d"/>
        <action sequence="" critical="" stage="" operation="" exec-cmd=""/>
    </bootstrapper>)");
    Build build;
    Bootstrapper::readActions(build.actions, document.RootElement(), "rel-1");

    struct Row {
        const char* sequence;
        const char* stage;
        int order;
        const char* operation;
        bool critical;
        const char* command;
        const char* arch;
    };
    // The rows stand in document order, with sequence orders 0, -3, 4, 0, 0: reading does not
    // sort, that is left to the gathering of a stage.
    const std::vector<Row> expected = {
        {"prep", "execute", 0, "install", true, "a", ""},
        {"post", "commit", -3, "remove", false, "b", "x86_64"},
        {"s", "execute", 4, "install", true, "c", ""},
        {"s", "execute", 0, "install", true, "d", ""},
        {"", "", 0, "", true, "", ""},
    };
    // Fatal on a mismatch, so that the loop below does not index past the actions that were read.
    ASSERT_EQ(build.actions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* action = dynamic_cast<const Bootstrapper::Action_ExecCmd*>(build.actions[i]);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->sequence, expected[i].sequence);
        EXPECT_EQ(action->stage, expected[i].stage);
        EXPECT_EQ(action->sequence_order, expected[i].order);
        EXPECT_EQ(action->operation, expected[i].operation);
        EXPECT_EQ(action->critical, expected[i].critical);
        EXPECT_EQ(action->exec_cmd, expected[i].command);
        EXPECT_EQ(action->m_arch, expected[i].arch);
        EXPECT_EQ(action->parent_name, "rel-1");
    }
}

TEST(BootstrapperReading, FaultsAreReportedInAttributeOrderAndKeepEarlierActions) {
    struct Case {
        const char* bad;
        bool tinybindError;
        // Literal text to find when tinybindError is set, otherwise the id of a message that is
        // looked up first.
        const char* mentions;
    };
    // Entries with two faults fix the order of the checks. With sequence missing and "1x" as the
    // order, sequence is reported; with "1x" and exec-cmd missing, the number is. A missing
    // attribute raises tinybind::err, a bad number raises error. 99999999999 is all digits but
    // exceeds a 32-bit int, and is reported like a non-digit.
    const std::vector<Case> cases = {
        {R"(<action exec-cmd="x"/>)", true, "'sequence'"},
        {R"(<action sequence-order="1x"/>)", true, "'sequence'"},
        {R"(<action sequence="prep"/>)", true, "'exec-cmd'"},
        {R"(<action sequence="prep" sequence-order="1x" exec-cmd="x"/>)", false, "err_non_digit"},
        {R"(<action sequence="prep" sequence-order="1x"/>)", false, "err_non_digit"},
        {R"(<action sequence="prep" sequence-order="99999999999" exec-cmd="x"/>)", false, "err_non_digit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        TiXmlDocument document;
        document.Parse(("<bootstrapper><action sequence='ok' exec-cmd='true'/>" + std::string(c.bad) +
                        "<action sequence='later' exec-cmd='true'/></bootstrapper>")
                           .c_str());
        Build build;
        std::string text;
        try {
            Bootstrapper::readActions(build.actions, document.RootElement(), "rel");
            ADD_FAILURE() << "reading must fail";
        } catch (const tinybind::err& e) {
            EXPECT_TRUE(c.tinybindError);
            EXPECT_EQ(e.code, 1);
            text = e.text;
        } catch (const error& e) {
            EXPECT_FALSE(c.tinybindError);
            text = e.getText();
        }
        const std::string mentions = c.tinybindError ? c.mentions : msgs.getMessage(c.mentions);
        EXPECT_NE(text.find(mentions), std::string::npos) << text;
        // The action before the fault stays in the list; neither the faulty one nor "later" joins
        // it.
        ASSERT_EQ(build.actions.size(), 1u);
        EXPECT_EQ(build.actions[0]->sequence, "ok");
    }
}

TEST(BootstrapperAction, SubstitutePutsTheValueInPlaceOfEveryOccurrence) {
    struct Case {
        const char* command;
        const char* search;
        const char* value;
        const char* expected;
    };
    // "7.5" goes in bare, while a value with a blank or a '$' is put in single quotes. Inside the
    // author's double quotes these are closed first and opened again after: "v + 1 2 + " becomes
    // "v"'1 2'"", one word for the shell. An empty search text matches nothing and leaves the
    // command alone.
    const std::vector<Case> cases = {
        {"echo $MICROUPDATE_VERSION and $MICROUPDATE_VERSION", "$MICROUPDATE_VERSION", "7.5", "echo 7.5 and 7.5"},
        // One pass: a value holding the search text is not searched again.
        {"x $MICROUPDATE_VERSION", "$MICROUPDATE_VERSION", "$MICROUPDATE_VERSION", "x '$MICROUPDATE_VERSION'"},
        {"echo abc", "", "zzz", "echo abc"},
        {"echo abc", "none", "zzz", "echo abc"},
        {"echo \"v$MICROUPDATE_VERSION\"", "$MICROUPDATE_VERSION", "1 2", "echo \"v\"'1 2'\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Bootstrapper::Action_ExecCmd action;
        action.exec_cmd = c.command;
        action.substitute(c.search, c.value);
        EXPECT_EQ(action.exec_cmd, c.expected);
    }
}

TEST(BootstrapperAction, CloneCopiesEveryFieldIntoAnIndependentAction) {
    // The values differ from the defaults that reading applies (commit for execute, remove for
    // install, false for true), so a clone that fell back to those would show.
    Bootstrapper::Action_ExecCmd action;
    action.sequence = "post-patch";
    action.stage = "commit";
    action.sequence_order = 7;
    action.operation = "remove";
    action.parent_name = "rel";
    action.critical = false;
    action.exec_cmd = "echo $MICROUPDATE_VERSION";
    action.m_arch = "i386";

    // clone() hands back a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<Bootstrapper::Action> copy(action.clone());
    const auto* clone = dynamic_cast<const Bootstrapper::Action_ExecCmd*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->sequence, "post-patch");
    EXPECT_EQ(clone->stage, "commit");
    EXPECT_EQ(clone->sequence_order, 7);
    EXPECT_EQ(clone->operation, "remove");
    EXPECT_EQ(clone->parent_name, "rel");
    EXPECT_FALSE(clone->critical);
    EXPECT_EQ(clone->m_arch, "i386");
    // Substituting in the copy must leave the original's placeholder standing, which proves that
    // the two do not share their command text.
    copy->substitute("$MICROUPDATE_VERSION", "3");
    EXPECT_EQ(clone->exec_cmd, "echo 3");
    EXPECT_EQ(action.exec_cmd, "echo $MICROUPDATE_VERSION");
}

// Supplies a value full of shell syntax and a marker path. The marker file appears only if a shell
// runs a part of the value as a command.
class ShellSplicerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::resetForTests();
        Log::consoleLevel = -1;
        char name[] = "/tmp/splicer-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        pwned = dir + "/pwned";
        // Holds a blank, both kinds of quote, both forms of command substitution, a backslash, a
        // semicolon, a comment sign, a newline and a glob star. It embeds the marker's path, so
        // pwned must be set first.
        hostile = "a b'c\"d$(touch " + pwned + ")`touch " + pwned + "`\\e;touch " + pwned + " #\n*";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string dir;
    std::string pwned;
    std::string hostile;
};

TEST_F(ShellSplicerTest, AValueArrivesAsItIsWhereverTheAuthorsQuotesStand) {
    struct Case {
        const char* before;
        const char* after;
        const char* expectedBefore;
        const char* expectedAfter;
    };
    // The expected text shows how the author's part is read. A backslash left open at the end
    // ("x\") neither shows in the output nor escapes the value's first character. An escaped quote
    // and the apostrophe in a comment open no quoting, and the double quotes inside $( ) end with
    // it.
    const std::vector<Case> cases = {
        {"printf '<%s>\\n' ", "", "<", ">"},
        {"printf '<%s>\\n' \"pre-", "-post\"", "<pre-", "-post>"},
        {"printf '<%s>\\n' 'pre-", "-post'", "<pre-", "-post>"},
        {"printf '<%s>\\n' \"it's-", "\"", "<it's-", ">"},
        {"printf '<%s>\\n' x\\", "", "<x", ">"},
        {"printf '<%s>\\n' \"x\\", "\"", "<x", ">"},
        {"printf '<%s>\\n' \\'", "", "<'", ">"},
        {"printf '<%s>\\n' \"\\\"", "\"", "<\"", ">"},
        {"# it's a comment\nprintf '<%s>\\n' ", "", "<", ">"},
        {"printf '<%s>\\n' $(printf %s \"in\")-", "", "<in-", ">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ShellSplicer command;
        command.text(c.before);
        command.value(hostile);
        command.text(c.after);
        std::ostringstream output;
        check_exit_status(command.str(), false, true, &output);
        // The final newline comes from the printf format and is kept in the captured output, as is
        // the newline inside the value.
        EXPECT_EQ(output.str(), c.expectedBefore + hostile + c.expectedAfter + "\n") << command.str();
        EXPECT_FALSE(fs::exists(pwned)) << command.str();
    }
}

TEST_F(ShellSplicerTest, PlainValuesGoInAsTheyStandAndOthersAreRefusedWhereQuotingIsNotFollowed) {
    const std::vector<std::string> involved = {
        "echo \"$(echo ", "echo `echo ", "echo \"${X:-", "cat <<EOF\n", "echo x # ", "echo \"`",
        // Read differently by bash and dash, or as arithmetic, which bash reads like double quotes.
        "echo $'a\\'", "echo x$'", "echo $((1+", "((x=", "echo $[1+", "echo $(\\\n(1+"};
    for (const std::string& before : involved) {
        SCOPED_TRACE(before);
        // A refused value may leave the splicer in some half-way state, so the plain value below
        // gets a splicer of its own.
        ShellSplicer refused;
        refused.text(before);
        EXPECT_THROW(refused.value(hostile), error);

        ShellSplicer plain;
        plain.text(before);
        // Besides letters and digits this holds the characters that need no quoting, so it goes in
        // unchanged even where quoting could not be added.
        plain.value("/opt/x_y-1.2+3,4@5%:6");
        EXPECT_EQ(plain.str(), before + "/opt/x_y-1.2+3,4@5%:6");
    }
    // Where quoting is not followed, a '$' before the value would make it a parameter name.
    for (const std::string before : {"echo `echo $", "echo $((1+$", "echo `echo $\\\n"}) {
        ShellSplicer afterDollar;
        afterDollar.text(before);
        EXPECT_THROW(afterDollar.value("HOME"), error) << before;
    }
    // An empty value adds nothing, not even a pair of quotes.
    ShellSplicer empty;
    empty.text("echo a");
    empty.value("");
    empty.text(" b");
    EXPECT_EQ(empty.str(), "echo a b");
}

// dash is the Debian family's /bin/sh, bash the RedHat family's; bash reads $'...' even in
// POSIX mode.
std::string run_under(const std::string& shell, const std::string& command) {
    std::ostringstream output;
    // The whole command is quoted once more, so the outer shell hands it on as one argument and
    // the named shell is the one that reads the quoting under test. The shell's name stays
    // unquoted because it may carry an option, as "bash --posix" does.
    check_exit_status(shell + " -c " + shell_quote(command), false, true, &output);
    return output.str();
}

TEST_F(ShellSplicerTest, NoCharacterBeforeAValueChangesItsQuotingUnderDashOrBash) {
    struct Case {
        const char* before;
        const char* after;
        const char* expectedBefore;
        const char* expectedAfter;
    };
    // Here the author's text ends in a '$' that must come out as a plain character. In the last
    // entry a backslash and newline follow it; the shell drops that pair, so the '$' still touches
    // the value.
    const std::vector<Case> cases = {
        {"printf '<%s>\\n' $", "", "<$", ">"},           {"printf '<%s>\\n' pre$", "-post", "<pre$", "-post>"},
        {"printf '<%s>\\n' \"pre$", "\"", "<pre$", ">"}, {"printf '<%s>\\n' \\$", "", "<$", ">"},
        {"printf '<%s>\\n' \"\\$", "\"", "<$", ">"},     {"printf '<%s>\\n' '$", "'", "<$", ">"},
        {"printf '<%s>\\n' x$\\\n", "", "<x$", ">"},
    };
    // Bash reads '$' followed by a single quote as its own kind of string, in which a backslash
    // escapes the quote; the first value would break out of it if it were simply put in single
    // quotes. "HOME", "@" and "1" need no quotes, but would turn the '$' into $HOME, $@ or $1.
    const std::vector<std::string> values = {"\\'; touch " + pwned + " #", hostile, "HOME", "@", "1"};
    for (const std::string shell : {"dash", "bash --posix"}) {
        for (const Case& c : cases) {
            for (const std::string& value : values) {
                SCOPED_TRACE(shell + " | " + c.before + " | " + value);
                ShellSplicer command;
                command.text(c.before);
                command.value(value);
                command.text(c.after);
                EXPECT_EQ(run_under(shell, command.str()), c.expectedBefore + value + c.expectedAfter + "\n")
                    << command.str();
                EXPECT_FALSE(fs::exists(pwned)) << command.str();
            }
        }
    }
}

TEST_F(ShellSplicerTest, ADollarPairBeforeAValueStaysTheAuthorsExpansion) {
    // Dollars pair up from the left, and "$$" is the shell's process id. With three, the first two
    // stay a pair and the third is escaped; a line continuation between two of them does not part
    // them. Only the text is compared, since the id differs between runs.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"echo $$", "echo $$x"},
        {"echo $$$", "echo $$\\$x"},
        {"echo $\\\n$", "echo $\\\n$x"},
    };
    for (const auto& [before, expected] : cases) {
        ShellSplicer command;
        command.text(before);
        command.value("x");
        EXPECT_EQ(command.str(), expected);
    }
}

TEST_F(ShellSplicerTest, AValueStartingWithADashIsRefusedWhereItWouldBeginAWord) {
    struct Case {
        const char* before;
        bool refused;
    };
    // A command would take such a value for an option. An opened quote, an empty pair of quotes or
    // a line continuation puts no character into the word, so the dash would still come first: rm
    // ""-rf runs as rm -rf. One real character is enough, as in ./-rf. In a comment the value has
    // no effect.
    const std::vector<Case> cases = {
        {"rm ", true},
        {"rm -f ", true},
        {"rm \"", true},
        {"rm '", true},
        {"rm \"\"", true},
        {"rm \\\n", true},
        {"(rm ", true},
        {"true;", true},
        {"rm ./", false},
        {"rm --file=", false},
        {"rm \"x", false},
        {"rm 'x", false},
        {"rm x\\\n", false},
        {"rm \"$(echo x", false},
        {"echo # ", false},
        // Where quoting is not followed, only a word's character before the value makes it safe.
        {"rm \"$(echo ", true},
        {"echo `rm ''", true},
        {"echo `rm x", false},
    };
    for (const Case& c : cases) {
        for (const std::string value : {"-rf", "--no-preserve-root", "-"}) {
            SCOPED_TRACE(std::string(c.before) + " | " + value);
            ShellSplicer command;
            command.text(c.before);
            if (c.refused) {
                EXPECT_THROW(command.value(value), error);
            } else {
                EXPECT_NO_THROW(command.value(value));
                EXPECT_EQ(command.str(), c.before + value);
            }
        }
    }
    // Word state must carry over from values as well as from text: "a" begins the word, so "-b"
    // only continues it.
    ShellSplicer later;
    later.text("rm ");
    later.value("a");
    EXPECT_NO_THROW(later.value("-b")) << "inside a word begun by another value";
}

TEST_F(ShellSplicerTest, AnExpansionThatMayBeEmptyLeavesTheWordUnbegun) {
    struct Case {
        const char* before;
        bool refused;
    };
    // An unset variable vanishes, so rm $UNSET-n would run as rm -n. Two expansions in a row are
    // no better than one. The rule does not look at which parameter it is: "$#" is refused too,
    // though it expands to a number. A literal character on either side of the expansion begins
    // the word.
    const std::vector<Case> cases = {
        {"rm $UNSET", true},   {"rm ${UNSET}", true}, {"rm \"$UNSET", true}, {"rm $1", true},
        {"rm $A$B", true},     {"rm $@", true},       {"rm \"$#", true},     {"rm \"${UNSET}", true},
        {"rm x$UNSET", false}, {"rm ${A}x", false},   {"rm \"x$A", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ShellSplicer command;
        command.text(c.before);
        if (c.refused) {
            EXPECT_THROW(command.value("-n"), error);
        } else {
            EXPECT_NO_THROW(command.value("-n"));
        }
    }
}

TEST_F(ShellSplicerTest, AValueNeitherLengthensAParameterNameNorEntersItsBraces) {
    struct Case {
        const char* before;
        const char* after;
        const char* value;
    };
    // The variables are unset: only the value may show.
    const std::vector<Case> cases = {
        {"printf '<%s>\\n' $SPLICER_UNSET", "", "abc"},
        {"printf '<%s>\\n' \"$SPLICER_UNSET", "\"", "abc"},
        {"printf '<%s>\\n' $SPLICER_UNSET", "", "_1"},
        {"printf '<%s>\\n' ${SPLICER_UNSET:-", "}", "a/b-1"},
    };
    for (const std::string shell : {"dash", "bash --posix"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(shell + " | " + c.before);
            ShellSplicer command;
            command.text(c.before);
            command.value(c.value);
            command.text(c.after);
            EXPECT_EQ(run_under(shell, command.str()), std::string("<") + c.value + ">\n") << command.str();
        }
    }
    // Inside the braces a value that needs quoting is refused, unlike the plain one above.
    ShellSplicer braced;
    braced.text("echo ${X:-");
    EXPECT_THROW(braced.value(hostile), error);
}

TEST_F(ShellSplicerTest, ACommaOrRangeInsideTheAuthorsBracesIsRefused) {
    struct Case {
        const char* before;
        const char* after;
        bool refused;
    };
    // With "1,2" spliced in, {x,1,2} would become three words, and pre{1..3} likewise. In {{a} the
    // inner pair is closed but the outer brace is still open, so it is refused too.
    const std::vector<Case> cases = {
        {"printf '<%s>\\n' {x,", "}", true},
        {"printf '<%s>\\n' pre{", "}", true},
        {"printf '<%s>\\n' {{a}", "}", true},
        // Outside braces, in quotes or in a command group, bash expands nothing.
        {"printf '<%s>\\n' {a}", "", false},
        {"printf '<%s>\\n' '{'", "'}'", false},
        {"printf '<%s>\\n' \"{", "}\"", false},
        {"{ printf '<%s>\\n' ", "; }", false},
    };
    // Commas and dots count as plain characters, so quoting alone would let these values through
    // unchanged; the open brace has to be noticed separately.
    for (const char* value : {"1,2", "1..3"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.before) + " | " + value);
            ShellSplicer command;
            command.text(c.before);
            if (c.refused) {
                EXPECT_THROW(command.value(value), error);
                continue;
            }
            command.value(value);
            command.text(c.after);
            // Run under bash only, as dash has no brace expansion.
            const std::string shown = run_under("bash", command.str());
            // printf repeats its format for each further argument, so a value that had expanded
            // into several words would print more than one line.
            EXPECT_EQ(1, std::count(shown.begin(), shown.end(), '\n')) << command.str() << " -> " << shown;
            EXPECT_NE(std::string::npos, shown.find(value)) << command.str() << " -> " << shown;
        }
    }
}

}  // namespace

/*
 * Runs package actions and version detectors from XML through real shell commands and checks what
 * they leave behind. Tests build an action tree from a fixture package or inline XML, run it, and
 * compare three traces: marks that the commands append to the file named by ACTIONS_LOG, failure
 * texts in ReportError::messages, and log text in Log::pending. The marks show which commands ran
 * and in what order, so a step that must be skipped is proved by its missing mark. The log, the
 * report stream, the environment variable and the interruption flag are shared by the whole
 * process, so the fixture resets them around the tests.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/XmlActions.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "messages/Messages.h"
#include "packages/Package.h"

namespace fs = std::filesystem;

namespace {

// Has static lifetime so that message lookups work in every test; the cancel test takes its
// expected text from here.
Messages msgs;

std::string fixture(const std::string& name) { return std::string(SETWRIGHT_TEST_FIXTURES) + "/actions/" + name; }

// GoogleTest makes a new fixture object for each test, which renews the package and the paths but
// not the static log, report and interruption state. SetUp and TearDown handle those by hand.
class XmlActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
        // str("") drops the text, while clear() resets the stream's error flags; neither does the
        // other's work.
        ReportError::messages.str("");
        ReportError::messages.clear();
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/xml-actions-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        // The path is absolute, so commands reach the same file from whatever working directory
        // they run in. Nothing creates it until a command writes its first mark.
        marks = dir + "/actions.log";
        ::setenv("ACTIONS_LOG", marks.c_str(), 1);
        package.setProperty("NAME", "ext");
        package.setProperty("MARK", fixture("mark.sh"));
    }
    void TearDown() override {
        // An interruption requested by one test would otherwise still be pending when the next one
        // starts its commands.
        reset_interruption();
        ::unsetenv("ACTIONS_LOG");
        fs::remove_all(dir);
        ReportError::messages.str("");
        ReportError::messages.clear();
        Log::resetForTests();
    }

    // The sequence of the fixture package with that name, parsed for the test's package.
    std::unique_ptr<ActionsSequence> sequence(const std::string& name) {
        // The document is parsed anew on each call and destroyed on return, so the returned
        // actions must hold everything they need without pointing into it.
        tinybind::Document document(fixture("package.xml"));
        for (tinybind::child_iterator it(document.root("package"), "actions"); it; ++it) {
            if (tinybind::get_attribute(*it, "sequence") != name) continue;
            std::unique_ptr<Action> action(Action::create(*it, &package));
            auto* parsed = dynamic_cast<ActionsSequence*>(action.get());
            // Ownership moves to the returned pointer when the cast succeeds. When it fails, the
            // action is deleted here and the caller gets null.
            if (parsed) action.release();
            return std::unique_ptr<ActionsSequence>(parsed);
        }
        // Throwing makes a misspelt sequence name fail the test at once instead of handing back a
        // null that would be dereferenced.
        throw std::runtime_error("no sequence " + name + " in the fixture");
    }

    // Returns the marks in the order the commands wrote them, one per line. If no command has run,
    // the file does not exist, the stream fails to open and the result is empty.
    std::vector<std::string> ran() const {
        std::vector<std::string> lines;
        std::ifstream in(marks);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static std::string report() { return ReportError::messages.str(); }
    static std::string logged() { return Log::pending.str(); }

    // Actions keep a pointer to this package, so it has to outlive them. Sequences held in a test
    // body are gone before the fixture's members are destroyed.
    Package package{"ext", nullptr};
    std::string dir;
    std::string marks;
};

TEST_F(XmlActionsTest, ReadingBuildsTheTreeAndExpandsDisplayNamesOnce) {
    std::unique_ptr<ActionsSequence> remove = sequence("remove");
    ASSERT_TRUE(remove);
    package.setProperty("NAME", "renamed");

    // The package was renamed after reading, so the display names below still saying "ext" proves
    // that they were expanded while reading.
    EXPECT_EQ(remove->getSequence(), "remove");
    EXPECT_EQ(remove->displayname, "Removing ext");
    EXPECT_TRUE(remove->critical);
    EXPECT_EQ(remove->package, &package);
    // This must be an ASSERT, since the elements are indexed below and a shorter list would be
    // read past its end.
    ASSERT_EQ(remove->actions.size(), 4u);

    const auto* first = dynamic_cast<const Action_Execute*>(remove->actions[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->displayname, "First step of ext");
    EXPECT_EQ(first->program, "/bin/sh");
    // Unlike the display name, the command line keeps its [MARK] placeholder after reading; it is
    // expanded when the action runs.
    EXPECT_EQ(first->commandLine, "[MARK] remove-1");
    EXPECT_EQ(first->workingDir, "");
    EXPECT_EQ(first->context, "ctx");
    EXPECT_EQ(first->arch, "noarch");
    // The element itself, printed on one line, names the action in failure messages.
    EXPECT_EQ(first->source.find('\n'), std::string::npos);
    // A result of 0 from rfind with start position 0 means that the text begins with this prefix.
    EXPECT_EQ(first->source.rfind("<execute ", 0), 0u) << first->source;
    EXPECT_NE(first->source.find("command-line=\"[MARK] remove-1\""), std::string::npos) << first->source;

    const auto* inner = dynamic_cast<const ActionsSequence*>(remove->actions[1]);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getSequence(), "inner");
    ASSERT_EQ(inner->actions.size(), 2u);
    // This flag is what lets the nested sequence pass in the run test below, although its second
    // child exits with 1.
    EXPECT_FALSE(dynamic_cast<const BaseAction*>(inner->actions[1])->critical);
    EXPECT_EQ(inner->source.rfind("<actions sequence=\"inner\"", 0), 0u) << inner->source;
    // The source of a sequence includes its children, so text from a nested command shows up in
    // it.
    EXPECT_NE(inner->source.find("inner-fail 1"), std::string::npos) << inner->source;
}

TEST_F(XmlActionsTest, ReadingFaults) {
    struct Case {
        const char* xml;
        const char* tinybindMentions;  // null: the internal error below
        const char* internalText;
    };
    // Each row sets one of the two expected texts, and that choice decides which exception must
    // arrive: tinybind::err for a missing attribute, error for an unknown child element. The row
    // with a bare execute lacks both attributes, and 'program' is the one reported.
    const std::vector<Case> cases = {
        {R"(<actions sequence="s"><execute program="a" command-line="b"/><note/></actions>)", nullptr,
         "Unable to parse 'action' element note "},
        {R"(<actions sequence="s"><actions sequence="t"><rule/></actions></actions>)", nullptr,
         "Unable to parse 'action' element rule "},
        {R"(<actions><execute program="a" command-line="b"/></actions>)", "'sequence'", nullptr},
        {R"(<actions sequence="s"><execute command-line="b"/></actions>)", "'program'", nullptr},
        {R"(<actions sequence="s"><execute/></actions>)", "'program'", nullptr},
        {R"(<actions sequence="s"><execute program="a"/></actions>)", "'command-line'", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        TiXmlDocument document;
        document.Parse(c.xml);
        try {
            std::unique_ptr<Action> action(Action::create(document.RootElement(), &package));
            ADD_FAILURE() << "reading must fail";
        } catch (const tinybind::err& e) {
            // A null here means that the row expected the other exception type; the ASSERT also
            // keeps the null from reaching find().
            ASSERT_NE(c.tinybindMentions, nullptr) << e.text;
            EXPECT_EQ(e.code, 1);
            EXPECT_NE(e.text.find(c.tinybindMentions), std::string::npos) << e.text;
        } catch (const error& e) {
            ASSERT_NE(c.internalText, nullptr) << e.getText();
            EXPECT_EQ(e.lines, std::deque<std::string>{c.internalText});
            EXPECT_EQ(e.e_class, 3);
        }
    }

    TiXmlDocument other;
    other.Parse("<note/>");
    // An unknown element gives null when it is passed directly, but raises an error when it is a
    // child of a sequence, as the rows above show.
    EXPECT_EQ(Action::create(other.RootElement(), &package), nullptr);
    try {
        Action::create(tinybind::Element(), &package);
        ADD_FAILURE() << "an empty handle must raise";
    } catch (const tinybind::err& e) {
        // Code 0 marks a missing element, as opposed to code 1 for a missing attribute.
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.text, "no element pointer");
    }
}

TEST_F(XmlActionsTest, SequenceStopsAtTheFirstCriticalFailureAndReportsEveryFailure) {
    std::unique_ptr<ActionsSequence> remove = sequence("remove");
    const int status = remove->run();

    // The status is in the form wait() gives, with the exit code in the second byte: 1 * 256 =
    // 256, or 0x100.
    EXPECT_EQ(status, 256);  // exit code 1
    // The failure of inner-fail does not stop the run, but fail-critical does, so the fourth
    // action of the sequence leaves no mark.
    EXPECT_EQ(ran(), (std::vector<std::string>{"remove-1", "inner-1", "inner-fail", "fail-critical"}));

    const auto* nested = dynamic_cast<const BaseAction*>(remove->actions[1]);
    const auto* innerFail =
        dynamic_cast<const BaseAction*>(dynamic_cast<ActionsSequence*>(remove->actions[1])->actions[1]);
    const auto* critical = dynamic_cast<const BaseAction*>(remove->actions[2]);
    const std::string mark = fixture("mark.sh");
    const std::string text = report();
    // The report names a failure twice: first with the expanded command and its output, then with
    // the action's source, where [MARK] is still unexpanded.
    EXPECT_NE(text.find("/bin/sh " + mark +
                        " inner-fail 1 failed with error 256(0x00000100). Output: out inner-fail\n"
                        "\nSTDERR:err inner-fail\n\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Action '" + innerFail->source + "' failed with error 256(0x00000100)\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Action '" + critical->source + "' failed with error 256(0x00000100)\n"), std::string::npos)
        << text;
    // The nested sequence itself passed: its only failure was not critical.
    EXPECT_EQ(text.find("Action '" + nested->source + "'"), std::string::npos) << text;

    // Display names show before their action runs, the nested sequence's before its first child.
    const std::string log = logged();
    const auto firstStep = log.find("First step of ext\n");
    const auto innerName = log.find("Inner of ext\n");
    const auto innerRun = log.find("command-line='" + mark + " inner-1'");
    // npos is the largest value of its type, so without these checks a missing innerRun would
    // satisfy the comparison below.
    ASSERT_NE(firstStep, std::string::npos) << log;
    ASSERT_NE(innerName, std::string::npos) << log;
    ASSERT_NE(innerRun, std::string::npos) << log;
    EXPECT_LT(firstStep, innerName);
    EXPECT_LT(innerName, innerRun);
    EXPECT_NE(log.find("Package action: Execute, package: ext, exec time: "), std::string::npos) << log;
    EXPECT_NE(log.find(" sec. desc: program='/bin/sh', command-line='" + mark +
                       " remove-1', working-dir='', context='ctx', arch='noarch', output='~empty'\n"),
              std::string::npos)
        << log;
}

TEST_F(XmlActionsTest, NonCriticalFailuresPassAndCommandsAreExpandedAtEachRun) {
    std::unique_ptr<ActionsSequence> upgrade = sequence("upgrade");
    package.setProperty("STEP", "a");
    // Passes although up-fail exits with 2, because that failure is not critical and the sequence
    // goes on to the next action.
    EXPECT_EQ(upgrade->run(), 0);
    package.setProperty("STEP", "b");
    EXPECT_EQ(upgrade->run(), 0);
    // One parsed sequence gives up-a and then up-b, so STEP is looked up at each run and not
    // stored at reading.
    EXPECT_EQ(ran(), (std::vector<std::string>{"up-fail", "up-a", "up-fail", "up-b"}));
    // Exit code 2 appears as 2 * 256 = 512, or 0x200. The failure is reported even though the run
    // returned 0.
    EXPECT_NE(report().find("failed with error 512(0x00000200)"), std::string::npos) << report();

    // A sequence without actions counts as a success.
    EXPECT_EQ(sequence("empty")->run(), 0);
}

TEST_F(XmlActionsTest, ProgramRunsInTheExpandedWorkingDirectory) {
    const std::string work = dir + "/work";
    fs::create_directory(work);
    package.setProperty("WORKDIR", work);
    EXPECT_EQ(sequence("workdir")->run(), 0);
    // The mark is the directory in which the program found itself, so it must equal the value of
    // WORKDIR.
    EXPECT_EQ(ran(), std::vector<std::string>{work});
}

// Property values come from outside: they reach the program as the words they are, and never
// change what the command does.
TEST_F(XmlActionsTest, PropertyValuesAreQuotedForTheShell) {
    // The space in the name makes the program's own path depend on quoting too, not just its
    // arguments.
    const std::string tools = dir + "/tool dir";
    fs::create_directory(tools);
    fs::copy_file(fixture("args.sh"), tools + "/args.sh");
    const std::string pwned = dir + "/pwned";
    // Mixes a space, both kinds of quotes, two forms of command substitution and a command
    // separator. If the shell acted on one of the touch commands, the file pwned would appear.
    const std::string value = "x y'z\"$(touch " + pwned + ")`touch " + pwned + "`;touch " + pwned;
    package.setProperty("TOOL_DIR", tools);
    package.setProperty("VALUE", value);

    EXPECT_EQ(sequence("quoting")->run(), 0) << logged();
    // The value must arrive unchanged as one word in each position: bare, inside double quotes and
    // inside single quotes. An undefined property stays as its bracketed name and is noted in the
    // log.
    EXPECT_EQ(ran(), (std::vector<std::string>{"<" + value + ">", "<in-double-" + value + ">",
                                               "<in-single-" + value + ">", "<[UNDEFINED]>"}));
    EXPECT_FALSE(fs::exists(pwned));
    EXPECT_NE(logged().find("undefined property UNDEFINED"), std::string::npos);
}

TEST_F(XmlActionsTest, AValueThatCannotBeQuotedSafelyFailsItsActionWithoutRunningIt) {
    const std::string pwned = dir + "/pwned";
    package.setProperty("VALUE", "$(touch " + pwned + ")");
    std::unique_ptr<ActionsSequence> unsafe = sequence("unsafe");

    // The refusal gives -1, which is no exit status of a program, and ends the sequence before its
    // second action can leave a mark.
    EXPECT_EQ(unsafe->run(), -1);
    EXPECT_FALSE(fs::exists(pwned));
    EXPECT_TRUE(ran().empty());
    const auto* refused = dynamic_cast<const BaseAction*>(unsafe->actions[0]);
    EXPECT_NE(logged().find("Error occured while performing action '" + refused->source + "': "), std::string::npos)
        << logged();
    // The hexadecimal part shows the status as an unsigned 32-bit number, so -1 becomes
    // 0xffffffff.
    EXPECT_NE(report().find("Action '" + refused->source + "' failed with error -1(0xffffffff)\n"), std::string::npos)
        << report();

    // A plain value needs no quoting and runs as written.
    package.setProperty("VALUE", "plain-1.0");
    EXPECT_EQ(unsafe->run(), 0);
    // The first action leaves no mark of its own; the second one's mark shows that the same
    // sequence object now gets past it.
    EXPECT_EQ(ran(), std::vector<std::string>{"after-unsafe"});
}

// Gives the detector tests their own suite name while reusing the marks file, the log capture and
// the cleanup.
class DetectingTest : public XmlActionsTest {};

TEST_F(DetectingTest, FirstDetectorWithAValueWinsAndFailuresMeanNotFound) {
    tinybind::Document document(fixture("detection.xml"));
    bool found = false;
    EXPECT_EQ(Detecting::detect(document.root("detection"), found), "4.2.1");
    EXPECT_TRUE(found);
    // The earlier detectors ran and gave no value, each for its own reason, and none of them ended
    // the search.
    EXPECT_EQ(ran(), (std::vector<std::string>{"first", "second", "third", "fourth", "fifth"}));

    const std::string log = logged();
    EXPECT_NE(log.find("Execution of echo first >>\"$ACTIONS_LOG\"; exit 2 failed: "), std::string::npos) << log;
    EXPECT_NE(log.find("Execution of echo second >>\"$ACTIONS_LOG\"; echo not xml failed: no XML root node in "
                       "output\n. Output: not xml\n"),
              std::string::npos)
        << log;
    // The third detector ran, as its mark shows, but finding no value there is not logged as a
    // failed execution.
    EXPECT_EQ(log.find("Execution of echo third"), std::string::npos) << log;
}

// Output deep enough to overflow the XML parser's stack, were it let in, finds nothing.
TEST_F(DetectingTest, OutputNestedTooDeepFindsNothing) {
    TiXmlDocument document;
    // The command prints an info element with version="1" and then 100000 nested opening tags on
    // one line. The outer element does carry the wanted attribute, so an empty result shows that
    // the output was turned away as a whole.
    document.Parse(
        "<detection><read-exec-xml-output value-attr='version' command-line=\""
        "printf '&lt;info version=&quot;1&quot;&gt;'; yes '&lt;e&gt;' | head -n 100000 | tr -d '\\n'\"/>"
        "</detection>");
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    bool found = true;
    EXPECT_EQ(Detecting::detect(document.RootElement(), found), "");
    EXPECT_FALSE(found);
    EXPECT_NE(logged().find("no XML root node in output"), std::string::npos);
}

TEST_F(DetectingTest, EmptyDetectionFindsNothing) {
    TiXmlDocument document;
    document.Parse("<detection/>");
    // Starts as true so that the check below proves that detect() itself sets it to false.
    bool found = true;
    EXPECT_EQ(Detecting::detect(document.RootElement(), found), "");
    EXPECT_FALSE(found);
}

TEST_F(DetectingTest, MalformedDetectorsReachTheCaller) {
    TiXmlDocument unknown;
    unknown.Parse("<detection><registry key='x'/></detection>");
    bool found = true;
    try {
        Detecting::detect(unknown.RootElement(), found);
        ADD_FAILURE() << "an unknown detector must raise";
    } catch (const error& e) {
        // A detector that fails to run is skipped, but an element of unknown type is a fault in
        // the package description and must not pass as "not found".
        EXPECT_EQ(e.lines, std::deque<std::string>{"Unknown detection type 'registry' has been occured"});
    }

    TiXmlDocument incomplete;
    incomplete.Parse("<detection><read-exec-xml-output command-line='true'/></detection>");
    try {
        Detecting::detect(incomplete.RootElement(), found);
        ADD_FAILURE() << "a detector without value-attr must raise";
    } catch (const tinybind::err& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_NE(e.text.find("'value-attr'"), std::string::npos) << e.text;
    }
    EXPECT_THROW(Detecting::createDetector(tinybind::Element()), tinybind::err);
}

TEST_F(DetectingTest, CancelInsideADetectorEndsTheRunAsACancel) {
    TiXmlDocument document;
    document.Parse(
        "<detection>"
        "<read-exec-xml-output command-line='echo c1 &gt;&gt;\"$ACTIONS_LOG\"; exec sleep 30' value-attr='v'/>"
        "<read-exec-xml-output command-line='echo c2 &gt;&gt;\"$ACTIONS_LOG\"; echo \"&lt;r v=&apos;1&apos;/&gt;\"' "
        "value-attr='v'/>"
        "</detection>");
    // The request is pending before detection starts, so the first command must be cut short
    // instead of sleeping for 30 seconds. The second detector would yield a value, which would
    // expose a cancel treated as an ordinary failure.
    request_interruption(0);
    bool found = true;
    try {
        Detecting::detect(document.RootElement(), found);
        ADD_FAILURE() << "the cancel must not be swallowed";
    } catch (const error& e) {
        EXPECT_EQ(e.lines.front(), msgs.getMessage("user_canceled"));
    }
    EXPECT_TRUE(is_interrupted());
    EXPECT_FALSE(found);
    // The first command may be stopped before or after it writes its mark, so an empty list is
    // accepted too; a c2 would mean that the search went on after the cancel.
    for (const std::string& name : ran()) EXPECT_EQ(name, "c1");
}

}  // namespace

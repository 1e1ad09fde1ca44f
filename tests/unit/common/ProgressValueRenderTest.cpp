/*
 * Checks that progress counters notify their observers and that the download and patching
 * renderers turn counter states into console and log lines. A test sets a counter's fields, then
 * notifies it or hands it to a renderer, and compares the result with literal lines. The console
 * is std::cerr redirected into a string and replayed by a tiny terminal model, while the log is
 * read back at three levels of detail. Log settings, the environment and the last notified counter
 * state outlive a single test, so the fixture resets the first two and the counter tests start
 * from values not used before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/ProgressValue.h"
#include "common/ProgressValueRender.h"
#include "common/error.h"
#include "messages/Messages.h"

namespace {

using Counter = ProgressValue<unsigned int>;
using ::testing::HasSubstr;
using ::testing::Not;

// Filling the fields notifies nobody. A line appears only once a test calls notify or hands the
// counter to a renderer, which draws it on observing.
std::shared_ptr<Counter> counter(unsigned value, unsigned total, const std::string& text = "") {
    auto c = std::make_shared<Counter>();
    c->value = value;
    c->total = total;
    c->text = text;
    return c;
}

// Records every update it is told of, under a name, in one shared journal.
class RecordingObserver : public ProgressValueObserver {
public:
    // The journal is held by reference, so it has to outlive the observer; the tests declare it
    // first for that reason.
    RecordingObserver(std::vector<std::string>& journal, std::string name) : journal(journal), name(std::move(name)) {}
    void update() override { journal.push_back(name); }
    std::vector<std::string>& journal;
    std::string name;
};

// A notification state that no earlier test has left behind.
unsigned freshValue() {
    // The first call returns 1010, the next 1020. Steps of ten leave room for a test to raise its
    // value a little, as the step table below does by one, without reaching the value of the next
    // caller.
    static unsigned next = 1000;
    return next += 10;
}

TEST(ProgressValueTest, NotifiesLiveObserversOnceEachInRegistrationOrder) {
    std::vector<std::string> journal;
    auto first = std::make_shared<RecordingObserver>(journal, "first");
    auto second = std::make_shared<RecordingObserver>(journal, "second");
    auto gone = std::make_shared<RecordingObserver>(journal, "gone");
    auto c = counter(freshValue(), 5, "x");
    c->addObserver(first);
    c->addObserver(gone);
    c->addObserver(second);
    c->addObserver(first);  // already registered
    // Drops the only owner while the counter still has the registration, so notify has to step
    // over a dead entry between two live ones.
    gone.reset();
    c->notify(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
    // The expired entry stays, the duplicate was never added.
    EXPECT_EQ(c->observers.size(), 3u);
}

TEST(ProgressValueTest, RepeatedStateIsDroppedUnlessForced) {
    std::vector<std::string> journal;
    auto observer = std::make_shared<RecordingObserver>(journal, "o");
    auto c = counter(freshValue(), 9, "file");
    c->addObserver(observer);

    // The deltas add up from step to step while the text is set outright. After "value changed"
    // the counter stays one higher, so "text changed" differs from the state before it in the text
    // alone.
    struct Step {
        const char* what;
        int valueDelta;
        const char* text;
        bool force;
        size_t expectedCalls;
    } steps[] = {
        {"first state", 0, "file", false, 1},      {"same state", 0, "file", false, 1},
        {"same state forced", 0, "file", true, 2}, {"value changed", 1, "file", false, 3},
        {"text changed", 0, "other", false, 4},    {"same again", 0, "other", false, 4},
    };
    // expectedCalls is the running total, not the calls of one step: a dropped notification shows
    // as the same number twice, as in 1, 1 and 4, 4.
    for (const auto& step : steps) {
        c->value += step.valueDelta;
        c->text = step.text;
        c->notify(step.force);
        EXPECT_EQ(journal.size(), step.expectedCalls) << step.what;
    }
}

TEST(ProgressValueTest, LastNotifiedStateIsSharedByAllCounters) {
    std::vector<std::string> journal;
    auto observer = std::make_shared<RecordingObserver>(journal, "b");
    const unsigned v = freshValue();
    auto a = counter(v, 3, "same");
    auto b = counter(v, 3, "same");
    b->addObserver(observer);
    // Counter a has no observer, yet its forced notification records value, total and text as the
    // last state. Counter b then holds the same three and is dropped, although b itself never
    // notified before; changing only its total to 4 gets it through.
    a->notify(true);
    b->notify(false);
    EXPECT_TRUE(journal.empty());
    b->total = 4;
    b->notify(false);
    EXPECT_EQ(journal.size(), 1u);
}

// Minimal terminal: text overwrites at the cursor, a backspace moves it left, a newline starts a line.
std::vector<std::string> screenOf(const std::string& raw) {
    // Starts with one open line, so that text before any newline has a place to go. For example
    // "abc", three backspaces, "x" and two spaces leave "x  " in the line, which is trimmed to
    // "x".
    std::vector<std::string> lines(1);
    size_t col = 0;
    for (char c : raw) {
        if (c == '\n') {
            lines.emplace_back();
            col = 0;
        } else if (c == '\b') {
            if (col > 0) --col;
        } else {
            // The column never passes the end of the line, because it moves right only after a
            // character was stored there. Appending therefore always lands at the cursor.
            std::string& line = lines.back();
            if (col < line.size())
                line[col] = c;
            else
                line.push_back(c);
            ++col;
        }
    }
    // A shorter text drawn over a longer one needs blanks to cover the rest; trimming them lets
    // the tests compare the visible text only.
    for (auto& line : lines)
        while (!line.empty() && line.back() == ' ') line.pop_back();
    // A final newline opens a line that holds nothing yet, and this drops it. Only one such line
    // goes, so a deliberate blank line before it remains. With no output at all the result is an
    // empty vector, so back() may be used only after something was drawn.
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

std::vector<std::string> linesOf(const std::string& text) {
    // A closing newline adds no entry, but an empty line does: "a\n\n" gives "a" and "". This is
    // why the closing messages below are expected with an empty string after them.
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the locale switch, which changes these variables. The values are
        // copied into strings because the pointer from getenv need not stay valid once the
        // environment is modified.
        for (auto& [name, saved] : savedEnv) {
            const char* value = std::getenv(name);
            saved = value ? std::optional<std::string>(value) : std::nullopt;
        }
        Messages::setLocale("en_US");
        // The English texts these lines are made of, where the catalog does not hold them yet.
        useText("download_file", "Downloading file ");
        useText("download_total_progress", "(%s of %s) ");
        useText("download_retry_progress", " (retry %s of %s)");
        useText("download_completed", "completed.");
        useText("download_done", "was finished.");
        useText("download_all_done", "All files were downloaded.");
        useText("mu_all_done", "All patches were applied.");

        // The reset comes first, since the settings after it would otherwise be lost. Level 0 then
        // goes to the message buffer and levels 0 and 1 to the collected text, which is what
        // level0() and level01() read.
        Log::resetForTests();
        Log::fileLevel = 3;
        Log::collectLevel = 1;
        Log::messageBuffer = std::make_unique<std::stringstream>();
        Log::messageBufferLevel = 0;
        // Keeps the previous buffer for TearDown, which must put it back before the console member
        // is destroyed, or std::cerr would write into a dead object.
        savedCerr = std::cerr.rdbuf(console.rdbuf());
    }
    void TearDown() override {
        std::cerr.rdbuf(savedCerr);
        Log::resetForTests();
        // The locale switch put its name into the environment.
        for (const auto& [name, saved] : savedEnv) {
            if (saved)
                ::setenv(name, saved->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }

    static void useText(const char* key, const char* text) {
        static Messages msgs;
        const std::string& current = msgs.getMessage(key);
        // The suffix marks a key the catalog has no text for. Only such a key takes the English
        // text given here; a text the catalog does hold is left as it is, and the expected lines
        // have to agree with it.
        if (current.ends_with("_(non_localized)")) const_cast<std::string&>(current) = text;
    }

    void enableProgressLines() { Log::textMode = true; }

    std::vector<std::string> screen() const { return screenOf(console.str()); }
    std::string rawConsole() const { return console.str(); }
    // Lines logged at level 0, at levels 0 and 1, and at every level.
    std::vector<std::string> level0() const { return linesOf(Log::messageBuffer->str()); }
    std::vector<std::string> level01() const { return linesOf(Log::collected.str()); }
    std::string allLogged() const { return Log::pending.str(); }

    std::ostringstream console;
    std::streambuf* savedCerr = nullptr;
    // An empty optional means the variable was not set, which is different from being set to an
    // empty string: TearDown unsets the first and restores the second.
    std::pair<const char*, std::optional<std::string>> savedEnv[2] = {{"LC_ALL", {}}, {"LANG", {}}};
};

// A renderer positioned in a batch: the given number of files, the current one begun by a scope.
struct Batch {
    std::shared_ptr<DownloadProgressRenderer> renderer = DownloadProgressRenderer::create();
    std::shared_ptr<Counter> bytes = counter(0, 0);
    std::shared_ptr<Counter> attempts = counter(0, 3);
    // Declared last so that it is destroyed first: its end may still draw a final line and
    // detaches the counters, while the renderer and both counters are still held.
    std::unique_ptr<DownloadProgressScope> scope;

    Batch(unsigned files, unsigned position, const std::string& name, unsigned size) {
        renderer->total->total = files;
        // The scope advances the position by one, so the batch starts one short: position 2 is
        // stored as 1 and becomes 2 in the next statement. Position must be at least 1, as 0 would
        // wrap around in unsigned arithmetic.
        renderer->total->value = position - 1;
        scope = std::make_unique<DownloadProgressScope>(renderer, name);
        // The size is set before the renderer observes the counter, because observing draws a line
        // at once and that line already needs the total.
        bytes->total = size;
        renderer->observeFile(bytes, attempts);
    }
    // Goes through the unforced notify, so receiving the same count twice in a row draws nothing
    // the second time.
    void receive(unsigned value) {
        bytes->value = value;
        bytes->notify(false);
    }
};

TEST_F(RenderTest, DownloadLineShowsPositionNameRetryAndPercentage) {
    enableProgressLines();
    Batch batch(7, 2, "name.rpm", 1000);
    // The retry part appears because the attempt count is no longer 0; the other tests that leave
    // it at 0 expect lines without it. The percentage is 450 * 100 / 1000 = 45.
    batch.attempts->value = 1;
    batch.attempts->notify(false);
    batch.receive(450);
    EXPECT_EQ(screen().back(), "Downloading file (2 of 7) name.rpm (retry 1 of 3): 45%");
}

TEST_F(RenderTest, DownloadLineOfUnsizedBatchHasNoPosition) {
    enableProgressLines();
    Batch batch(0, 1, "pkg.deb", 200);
    batch.receive(50);
    EXPECT_EQ(screen().back(), "Downloading file pkg.deb: 25%");
}

TEST_F(RenderTest, PercentageIsTheTruncatedShareOfBytesReceived) {
    // The finishing text belongs to a value equal to the total, not to a percentage of 100 or
    // more: 1500 of 1000 shows a bare "150%". Truncation keeps 999 of 1000 at 99%, so 100% is not
    // shown early. A total of 0 gives 0% whatever was received, which also keeps the division from
    // being reached with 0.
    struct Case {
        unsigned value, total;
        const char* tail;
    } cases[] = {
        {0, 0, "0%"},
        {5000, 0, "0%"},  // size not announced
        {0, 1000, "0%"},
        {999, 1000, "99%"},
        {1000, 1000, "100% was finished."},
        {1500, 1000, "150%"},
        {3000000000u, 4000000000u, "75%"},  // past 32 bits once multiplied by 100
        {4000000000u, 4000000000u, "100% was finished."},
    };
    enableProgressLines();
    for (const auto& c : cases) {
        auto renderer = DownloadProgressRenderer::create();
        // No scope is used here, so the name is set by hand. The batch total stays 0, which leaves
        // the position out of the line.
        renderer->total->text = "f";
        renderer->observeFile(counter(c.value, c.total), nullptr);
        EXPECT_EQ(screen().back(), std::string("Downloading file f: ") + c.tail) << c.value << "/" << c.total;
    }
}

TEST_F(RenderTest, LogGetsALineOnlyWhenTheKindOfLineChanges) {
    enableProgressLines();
    Batch batch(2, 1, "a.rpm", 100);
    batch.receive(10);
    batch.receive(20);
    batch.attempts->value = 1;
    // While the attempts counter has a text, the line shows that text in place of the percentage.
    // That is a change of kind and logs the first expected line; going from 10% to 20% before it
    // was none.
    batch.attempts->text = "connection reset. Will retry in 5 second(s)...";
    batch.attempts->notify(false);
    // Cleared without a notification of its own, so that the bytes that follow draw the return to
    // percentages as a single change, logged at 30%.
    batch.attempts->text.clear();
    batch.bytes->value = 30;  // the retry resumes; the notice is cleared in the same step
    batch.bytes->notify(false);
    batch.receive(100);
    batch.scope->completed = true;
    // With completed set, the console line is redrawn with the completion text. The log keeps
    // "100% was finished." as its last line, so the file is not reported twice.
    batch.scope->finish();

    // Console progress lines are enabled, so the changes of kind go to the log at level 1 only; the
    // file's opening percentage is no change worth a line.
    EXPECT_TRUE(level0().empty());
    EXPECT_EQ(level01(), (std::vector<std::string>{
                             "Downloading file (1 of 2) a.rpm (retry 1 of 3): connection reset. Will retry in 5 "
                             "second(s)...",
                             "Downloading file (1 of 2) a.rpm (retry 1 of 3): 30%",
                             "Downloading file (1 of 2) a.rpm (retry 1 of 3): 100% was finished.",
                         }));
    // The console line was rewritten in place, ending with the completion text.
    EXPECT_EQ(screen(), (std::vector<std::string>{"Downloading file (1 of 2) a.rpm (retry 1 of 3): completed."}));
}

// Without lines rewritten in place the console would show the first percentage until the file
// is complete: it gets a line for each further tenth of the file as the bytes arrive.
TEST_F(RenderTest, PlainConsoleFollowsTheBytesByTenths) {
    Batch batch(1, 1, "big.rpm", 1000);
    // Only entering a new tenth writes a line: 5% is still in the opening tenth, 12% enters the
    // second, 18% stays in it, 35% skips one and enters the fourth, 36% stays, 99% enters the
    // last. At 1000 the finishing text is a change of kind and gets its line as such.
    for (unsigned value : {50u, 120u, 180u, 350u, 360u, 999u, 1000u}) batch.receive(value);
    EXPECT_EQ(level0(), (std::vector<std::string>{
                            "Downloading file (1 of 1) big.rpm: 12%",
                            "Downloading file (1 of 1) big.rpm: 35%",
                            "Downloading file (1 of 1) big.rpm: 99%",
                            "Downloading file (1 of 1) big.rpm: 100% was finished.",
                        }));
    // Lines rewritten in place, or a quiet renderer, keep the log to the changes of kind.
    for (bool quiet : {false, true}) {
        // The collected text still holds the first batch's lines, and the second round would hold
        // those of the first, so it is emptied each time.
        Log::collected.str("");
        // The two rounds switch on one reason each: progress lines with a renderer that is not
        // quiet, then a quiet renderer on a plain console. Each alone must suppress the lines by
        // tenths.
        Log::textMode = !quiet;
        Batch other(1, 1, "other.rpm", 1000);
        other.renderer->quiet = quiet;
        for (unsigned value : {120u, 350u, 999u, 1000u}) other.receive(value);
        EXPECT_EQ(level01(), (std::vector<std::string>{"Downloading file (1 of 1) other.rpm: 100% was finished."}))
            << quiet;
    }
}

TEST_F(RenderTest, QuietAndPlainConsolesChooseWhereTheLinesGo) {
    struct Case {
        bool progressLines, quiet;
        bool onConsole;       // the line is shown on the console
        int kindChangeLevel;  // level of the logged copy
    } cases[] = {
        {true, false, true, 1},
        {false, false, true, 0},  // the logged copy is the console's line
        {true, true, false, 1},
        {false, true, false, 1},
    };
    // Every case needs the log emptied and the text mode set anew. The counter is already full
    // when observed, so its first drawing is a final line and is logged, unlike an opening
    // percentage.
    for (const auto& c : cases) {
        Log::resetForTests();
        Log::fileLevel = 3;
        Log::messageBuffer = std::make_unique<std::stringstream>();
        console.str("");
        Log::textMode = c.progressLines;
        auto renderer = DownloadProgressRenderer::create();
        renderer->quiet = c.quiet;
        renderer->total->text = "q.rpm";
        renderer->observeFile(counter(100, 100), nullptr);
        const std::string line = "Downloading file q.rpm: 100% was finished.";
        SCOPED_TRACE(testing::Message() << "progress lines " << c.progressLines << ", quiet " << c.quiet);
        EXPECT_EQ(screen(), c.onConsole ? std::vector<std::string>{line} : std::vector<std::string>{});
        EXPECT_EQ(level01(), std::vector<std::string>{line});
        // A line logged at level 0 is found by level01() as well, so this check is the one that
        // tells the two levels apart.
        EXPECT_EQ(level0(), c.kindChangeLevel == 0 ? std::vector<std::string>{line} : std::vector<std::string>{});
    }
}

// Files fetched one by one, as the inventory and build descriptions are: a command line on a
// terminal draws each file's line in place and ends it there, a plain console gets the file's
// final line; either way the log holds one line per file.
TEST_F(RenderTest, EachFileIsOneLineOnTheConsoleAndInTheLog) {
    struct Case {
        bool terminal;
        std::vector<std::string> screen;
    } cases[] = {
        {true, {"Downloading file a.xml: completed.", "Downloading file b.xml: completed."}},
        {false, {"Downloading file a.xml: 100% was finished.", "Downloading file b.xml: 100% was finished."}},
    };
    for (const auto& c : cases) {
        Log::resetForTests();
        Log::fileLevel = 3;
        console.str("");
        Log::terminalMode = c.terminal;
        auto renderer = DownloadProgressRenderer::create();
        for (const char* name : {"a.xml", "b.xml"}) {
            // The scope lives for one pass of the loop. Its end draws the completion text on a
            // terminal and finishes the line, so the next file starts on a fresh one; completed
            // therefore has to be set before the closing brace.
            DownloadProgressScope scope(renderer, name);
            auto bytes = counter(0, 0);
            renderer->observeFile(bytes, counter(0, 3));
            // The total is announced only with the first notification, as in a download whose size
            // is unknown at the start. On the plain console 0% and 5% stay within the first tenth,
            // so only the final line appears.
            for (unsigned received : {0u, 5u, 100u}) {
                bytes->value = received;
                bytes->total = 100;
                bytes->notify(false);
            }
            scope.completed = true;
        }
        SCOPED_TRACE(c.terminal ? "terminal" : "plain console");
        EXPECT_EQ(screen(), c.screen);
        // Besides the empty line that ends a terminal's line.
        std::vector<std::string> logged = level01();
        // Ending a terminal's line logs an empty line, a plain console has none to end. Removing
        // them lets both cases share one expectation.
        std::erase(logged, "");
        EXPECT_EQ(logged, (std::vector<std::string>{"Downloading file a.xml: 100% was finished.",
                                                    "Downloading file b.xml: 100% was finished."}));
    }
}

TEST_F(RenderTest, FinishingAFileClosesTheBatchOnlyAfterItsLastFinalLine) {
    // The closing message needs a batch of known size, its last file, a renderer that is not
    // quiet, and a final line for that file. Either completion or reaching 100% provides the final
    // line: 20 received with completed set closes the batch, 20 without it does not, and 100
    // without it does.
    struct Case {
        const char* what;
        unsigned files, position, received;
        bool completed, quiet;
        bool allDone;
    } cases[] = {
        {"last file completed", 3, 3, 20, true, false, true},
        {"last file at 100% and completed", 3, 3, 100, true, false, true},
        {"last file failed before a final text", 3, 3, 20, false, false, false},
        {"last file at 100% but not completed", 3, 3, 100, false, false, true},
        {"not the last file", 3, 2, 100, true, false, false},
        {"quiet renderer", 3, 3, 100, true, true, false},
        {"batch of unknown size", 0, 1, 100, true, false, false},
    };
    for (const auto& c : cases) {
        Log::collected.str("");
        Log::messageBuffer = std::make_unique<std::stringstream>();
        Batch batch(c.files, c.position, "x.rpm", 100);
        batch.renderer->quiet = c.quiet;
        batch.receive(c.received);
        batch.scope->completed = c.completed;
        batch.scope->finish();
        SCOPED_TRACE(c.what);
        auto logged = level0();
        // The size is tested first because the index would wrap around with fewer than two lines.
        const bool announced =
            logged.size() >= 2 && logged[logged.size() - 2] == "All files were downloaded." && logged.back().empty();
        EXPECT_EQ(announced, c.allDone);
        // The kind is cleared whatever the outcome, failed and quiet files included, so that the
        // next file does not inherit the state of this one.
        EXPECT_EQ(batch.renderer->kind, DownloadProgressRenderer::KIND_NONE);
    }
}

// Drawn in place, the last file's final line is kept and the batch's end follows on a line of its
// own, also where the backspaces are not obeyed (a terminal recording read as text).
TEST_F(RenderTest, LastFileLineStaysAboveTheEndOfTheBatch) {
    enableProgressLines();
    Batch batch(2, 2, "last.deb", 100);
    batch.receive(100);
    // Finishes without setting completed, so the line keeps its "100% was finished." instead of
    // being redrawn with the completion text.
    batch.scope->finish();
    const std::vector<std::string> shown = screen();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], "Downloading file (2 of 2) last.deb: 100% was finished.");
    EXPECT_EQ(shown.back(), "All files were downloaded.");
    std::string plain;
    // Dropping the backspaces shows the raw order of the output. The newline must come directly
    // after the file's line, otherwise the closing message would run on behind it in such a
    // recording.
    for (char c : rawConsole())
        if (c != '\b') plain += c;
    EXPECT_THAT(plain, HasSubstr("100% was finished.\nAll files were downloaded."));
    EXPECT_TRUE(rawConsole().ends_with("\n"));
}

TEST_F(RenderTest, UnsizedBatchClosesTheConsoleLineWhenProgressLinesAreDrawn) {
    enableProgressLines();
    Batch batch(0, 1, "u.rpm", 0);
    // The size is 0, so 777 bytes still show 0%. With no batch size either, finishing ends the
    // console line but cannot know that this was the last file, and no closing message is logged.
    batch.receive(777);
    EXPECT_EQ(screen().back(), "Downloading file u.rpm: 0%");
    batch.scope->completed = true;
    batch.scope->finish();
    EXPECT_EQ(screen().back(), "Downloading file u.rpm: completed.");
    EXPECT_TRUE(rawConsole().ends_with("\n"));
    EXPECT_THAT(allLogged(), Not(HasSubstr("All files were downloaded.")));
}

TEST_F(RenderTest, EndOfScopeDetachesTheFileCounters) {
    Batch batch(2, 1, "d.rpm", 100);
    batch.scope.reset();
    EXPECT_EQ(batch.renderer->bytes, nullptr);
    EXPECT_EQ(batch.renderer->attempts, nullptr);
    const std::string before = allLogged() + rawConsole();
    // The counter is still alive and notifies normally; nothing may be written because the end of
    // the scope released it from the renderer.
    batch.receive(60);
    EXPECT_EQ(allLogged() + rawConsole(), before);
}

TEST_F(RenderTest, BeginningAFileAdvancesTheBatchAndWritesNothing) {
    auto renderer = DownloadProgressRenderer::create();
    renderer->total->total = 2;
    {
        DownloadProgressScope scope(renderer, "one.rpm");
        EXPECT_EQ(renderer->total->value, 1u);
        EXPECT_EQ(renderer->total->text, "one.rpm");
    }
    // The first scope has ended by now, and its end does not take the position back: the second
    // file goes on to 2 rather than reusing 1.
    DownloadProgressScope scope(renderer, "two.rpm");
    EXPECT_EQ(renderer->total->value, 2u);
    EXPECT_EQ(rawConsole(), "");
    EXPECT_THAT(allLogged(), Not(HasSubstr("Downloading")));
}

TEST_F(RenderTest, ObservingAnOutsideTotalCounterRendersWithIt) {
    auto renderer = DownloadProgressRenderer::create();
    auto outside = counter(4, 9, "p.rpm");
    renderer->observeFile(counter(10, 100), nullptr);
    // Replaces the renderer's own total counter, so later changes to the outside one reach the
    // line. The text passed to render stands where the percentage would be, which is why 10 of 100
    // does not appear in the result.
    renderer->observeTotal(outside);
    EXPECT_EQ(renderer->total, outside);
    outside->value = 5;
    outside->text = "q.rpm";
    outside->notify(false);
    renderer->render("done");
    EXPECT_EQ(level0().back(), "Downloading file (5 of 9) q.rpm: done");
}

// The internal error's text names the file and line that reports of every release name.
void expectInternalError(const std::function<void()>& action, int line) {
    try {
        action();
        // Does not end the test, so the remaining misuses are still checked after one that raised
        // nothing.
        ADD_FAILURE() << "no error raised";
    } catch (const error& e) {
        EXPECT_EQ(e.e_class, 3);
        EXPECT_THAT(e.getText(), HasSubstr("ProgressValueRender.cpp, line " + std::to_string(line) + "."));
    }
}

TEST_F(RenderTest, MisusesOfTheDownloadRendererAreInternalErrors) {
    auto full = DownloadProgressRenderer::create();
    full->total->total = 1;
    full->total->value = 1;
    auto withoutTotal = DownloadProgressRenderer::create();
    withoutTotal->total.reset();

    // One file of one has already begun, so another would go past the batch size. The check has to
    // come before the position is advanced, which the unchanged value confirms.
    expectInternalError([&] { DownloadProgressScope scope(full, "extra.rpm"); }, 101);
    EXPECT_EQ(full->total->value, 1u);
    expectInternalError([&] { DownloadProgressScope scope(nullptr, "f"); }, 14);
    expectInternalError([&] { DownloadProgressScope scope(withoutTotal, "f"); }, 14);
    expectInternalError([&] { withoutTotal->render(""); }, 61);
}

TEST_F(RenderTest, FailedLastLineIsRaisedByFinishAndOnlyLoggedAtTheEndOfScope) {
    for (bool explicitFinish : {true, false}) {
        SCOPED_TRACE(explicitFinish ? "finish" : "destructor");
        Log::pending.str("");
        Batch batch(2, 1, "e.rpm", 100);
        batch.scope->completed = true;
        batch.renderer->total.reset();  // the completion text cannot be rendered now
        if (explicitFinish) {
            expectInternalError([&] { batch.scope->finish(); }, 61);
            // The failed finish counts as done: destroying the scope afterwards must not try
            // again, or the warning would show up in the log.
            batch.scope.reset();
            EXPECT_THAT(allLogged(), Not(HasSubstr("could not be shown")));
        } else {
            // A destructor must not let an exception out, so on this path the same error ends up
            // as a warning in the log. Both paths still detach the counters.
            EXPECT_NO_THROW(batch.scope.reset());
            EXPECT_THAT(allLogged(), HasSubstr("Warning: download progress could not be shown: An internal error"));
        }
        EXPECT_EQ(batch.renderer->bytes, nullptr);
        EXPECT_EQ(batch.renderer->attempts, nullptr);
    }
}

TEST_F(RenderTest, PatchingLinesFollowTheCounter) {
    // The places take the value first and the total second; numbered ones may swap them, so
    // "[%2%:%1%]" with 2 of 3 gives "[3:2]". A text without two places cannot be formatted: the
    // error is caught, leaves a debug message and writes no line. An empty text is skipped without
    // any message.
    struct Case {
        const char* what;
        const char* text;
        unsigned value, total;
        std::vector<std::string> level0;
        const char* debug;
    } cases[] = {
        {"an item", "Patching file (%s of %s) /etc/a.conf", 1, 3, {"Patching file (1 of 3) /etc/a.conf"}, nullptr},
        {"positional places", "Executing     [%2%:%1%] cmd", 2, 3, {"Executing     [3:2] cmd"}, nullptr},
        // Written before the action runs: whether all were applied is known only at the end.
        {"the last item", "Executing     (%s of %s) restart", 3, 3, {"Executing     (3 of 3) restart"}, nullptr},
        {"no text", "", 3, 3, {}, nullptr},
        {"text without places",
         "Patching everything",
         1,
         3,
         {},
         "Exception occured during logging progress information: "},
        {"failed text of the last item",
         "Patching %s",
         3,
         3,
         {},
         "Exception occured during logging progress information: "},
    };
    for (const auto& c : cases) {
        Log::pending.str("");
        Log::messageBuffer = std::make_unique<std::stringstream>();
        auto renderer = PatchingProgressRenderer::create();
        renderer->observe(counter(c.value, c.total, c.text));
        SCOPED_TRACE(c.what);
        EXPECT_EQ(level0(), c.level0);
        if (c.debug) {
            EXPECT_THAT(allLogged(), HasSubstr(c.debug));
        } else {
            EXPECT_THAT(allLogged(), Not(HasSubstr("Exception occured")));
        }
    }
}

// An item's text keeps its two places for the renderer and takes its command or file literally,
// a '%' in it too.
TEST_F(RenderTest, PatchingItemTextsRenderWithTheirCountAndSubject) {
    // The subject passes through two rounds of formatting, itemText and then the renderer. A "%s"
    // in a command must not take the count in either round, and "%%" must not shrink to "%".
    const struct {
        const char* key;
        const char* subject;
        const char* expected;
    } cases[] = {
        {"mu_executing", "echo velmo >>/var/lib/velmo/patches.log",
         "Executing     (2 of 3) echo velmo >>/var/lib/velmo/patches.log"},
        {"mu_executing", "date +%s >/tmp/stamp; printf '%d%%' 5",
         "Executing     (2 of 3) date +%s >/tmp/stamp; printf '%d%%' 5"},
        {"mu_patching_file", "/etc/velmo/100%.conf", "Patching file (2 of 3) /etc/velmo/100%.conf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        Log::pending.str("");
        Log::messageBuffer = std::make_unique<std::stringstream>();
        auto renderer = PatchingProgressRenderer::create();
        renderer->observe(counter(2, 3, PatchingProgressRenderer::itemText(c.key, c.subject)));
        EXPECT_EQ(level0(), std::vector<std::string>{c.expected});
        EXPECT_THAT(allLogged(), Not(HasSubstr("Exception occured")));
    }
}

TEST_F(RenderTest, PatchingRendererWritesEveryNotifiedChange) {
    enableProgressLines();
    auto renderer = PatchingProgressRenderer::create();
    auto steps = counter(0, 2, "Patching file (%s of %s) f");
    renderer->observe(steps);
    for (unsigned i = 1; i <= 2; ++i) {
        steps->value = i;
        steps->notify(false);
    }
    renderer->finish();
    // Observing writes the 0 of 2 line before any step is taken. Unlike the download lines, these
    // stay at level 0 even when the console draws in place, where each one overwrites the last.
    EXPECT_EQ(level0(), (std::vector<std::string>{"Patching file (0 of 2) f", "Patching file (1 of 2) f",
                                                  "Patching file (2 of 2) f", "All patches were applied.", ""}));
    EXPECT_EQ(screen(), (std::vector<std::string>{"All patches were applied."}));
}

// The closing line only when every planned action was done.
TEST_F(RenderTest, PatchingFinishesWithAllAppliedOnlyWhenEveryActionWasDone) {
    // Equal numbers alone are not enough: 0 of 0 means nothing was planned, and a counter without
    // text does not announce anything even at 2 of 2.
    struct Case {
        const char* what;
        const char* text;
        unsigned value, total;
        bool allDone;
    } cases[] = {
        {"every action", "Patching file (%s of %s) f", 2, 2, true},
        {"an action short", "Patching file (%s of %s) f", 1, 2, false},
        {"nothing planned", "Patching file (%s of %s) f", 0, 0, false},
        {"no text", "", 2, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log::pending.str("");
        Log::messageBuffer = std::make_unique<std::stringstream>();
        auto renderer = PatchingProgressRenderer::create();
        renderer->observe(counter(c.value, c.total, c.text));
        // Observing may already have written the item's own line, so only what finish adds after
        // this point is compared.
        const std::size_t before = level0().size();
        renderer->finish();
        const std::vector<std::string> after = level0();
        const std::vector<std::string> closing(after.begin() + static_cast<std::ptrdiff_t>(before), after.end());
        const std::vector<std::string> expected =
            c.allDone ? std::vector<std::string>{"All patches were applied.", ""} : std::vector<std::string>{};
        EXPECT_EQ(closing, expected);
    }
}

}  // namespace

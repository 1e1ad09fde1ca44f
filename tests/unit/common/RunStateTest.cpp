#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/Log.h"
#include "common/RunState.h"
#include "common/StopReport.h"
#include "common/error.h"
#include "messages/Messages.h"

namespace {

const char* const withSignal = " process has received termination signal and stopped working (signal number ";
const char* const withoutSignal = " process has received termination signal and stopped working.";

class RunStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_interruption();
        Log::resetForTests();
        Log::consoleLevel = -1;
    }
    void TearDown() override {
        reset_interruption();
        Log::resetForTests();
    }

    // Runs check_interruption and returns the error it raised; fails when it raised none.
    static error raised() {
        try {
            check_interruption();
        } catch (const error& e) {
            return e;
        }
        ADD_FAILURE() << "no interruption error";
        return error();
    }

    static std::string logged() { return Log::pending.str(); }
};

TEST_F(RunStateTest, NoRequestMeansNothingHappens) {
    EXPECT_NO_THROW(check_interruption());
    EXPECT_FALSE(take_interruption_request());
    EXPECT_FALSE(is_interrupted());
    EXPECT_EQ(logged(), "");
}

TEST_F(RunStateTest, SignalRequestRaisesOneInterruptionNamingTheSignal) {
    static Messages msgs;
    request_interruption(SIGINT);
    EXPECT_FALSE(is_interrupted());
    error e = raised();
    EXPECT_EQ(e.getText(), "Interrupted by signal INT\n");
    EXPECT_EQ(e.e_class, 2);
    EXPECT_EQ(e.e_rep, 2);
    EXPECT_EQ(e.e_sys, 2);
    EXPECT_EQ(e.e_supp, 1);
    EXPECT_TRUE(e.flags.empty());
    EXPECT_TRUE(is_interrupted());
    EXPECT_NE(logged().find("\n" + msgs.getMessage("Setwright") + withSignal + "2)."), std::string::npos) << logged();
}

// The last words name what stopped the run: a signal by its name, the web cancel as the user.
TEST_F(RunStateTest, TheErrorSaysWhichSignalStoppedTheRun) {
    static Messages msgs;
    const struct {
        int signal;
        std::string text;
    } cases[] = {
        {SIGINT, "Interrupted by signal INT"}, {SIGTERM, "Interrupted by signal TERM"},
        {SIGHUP, "Interrupted by signal HUP"}, {SIGUSR1, "Interrupted by signal " + std::to_string(SIGUSR1)},
        {0, msgs.getMessage("user_canceled")},
    };
    for (const auto& c : cases) {
        reset_interruption();
        request_interruption(c.signal);
        try {
            check_interruption();
            ADD_FAILURE() << c.signal << ": nothing raised";
        } catch (const interruption& e) {
            EXPECT_EQ(e.getText(), c.text + "\n") << c.signal;
        }
    }
}

// A stop that was asked for is told as a stop: the interruption's own line becomes the stop's
// words, the lines of what it left stay; only the whole line counts.
TEST_F(RunStateTest, StopReportTellsAStopInItsOwnWords) {
    static Messages msgs;
    const std::string cancel = msgs.getMessage("user_canceled");
    const struct {
        const char* what;
        int signal;
        std::string report;
        std::string expected;
    } cases[] = {
        {"signal with outcome", SIGINT, "Interrupted by signal INT\nNothing was installed.\n",
         "Stopped at your request (SIGINT).\nNothing was installed.\n"},
        {"after context lines", SIGTERM, "Downloading failed\nInterrupted by signal TERM\n",
         "Downloading failed\nStopped at your request (SIGTERM).\n"},
        {"cancel", 0, cancel + "\nNothing was installed.", "Stopped at your request.\nNothing was installed."},
        {"another signal's line stays", SIGHUP, "Interrupted by signal INT\n",
         "Stopped at your request (SIGHUP).\nInterrupted by signal INT\n"},
        {"a longer line stays", SIGINT, "Interrupted by signal INTX\n",
         "Stopped at your request (SIGINT).\nInterrupted by signal INTX\n"},
        {"empty", SIGINT, "", "Stopped at your request (SIGINT)."},
        // A front end's outcome line that says it already: the interruption's own line goes.
        {"outcome said after the line", SIGINT, "Interrupted by signal INT\nStopped at your request (SIGINT). Done.\n",
         "Stopped at your request (SIGINT). Done.\n"},
        {"outcome said first", SIGINT, "Stopped at your request (SIGINT). Done.\nInterrupted by signal INT",
         "Stopped at your request (SIGINT). Done.\n"},
        {"outcome said without the line", SIGTERM, "Stopped at your request (SIGTERM). Done.\n",
         "Stopped at your request (SIGTERM). Done.\n"},
        {"cancel's outcome said", 0, cancel + "\nStopped at your request. Done.\n", "Stopped at your request. Done.\n"},
        // Another stop's words are not these.
        {"a signal's outcome for a cancel", 0, cancel + "\nStopped at your request (SIGINT). Done.\n",
         "Stopped at your request.\nStopped at your request (SIGINT). Done.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, stop_report(c.report, c.signal));
    }
}

TEST_F(RunStateTest, FirstRequestWinsAndLaterOnesAreLost) {
    request_interruption(SIGINT);
    request_interruption(SIGHUP);
    raised();
    EXPECT_NE(logged().find(std::string(withSignal) + "2)."), std::string::npos) << logged();
    EXPECT_EQ(logged().find(std::string(withSignal) + "1)."), std::string::npos);
}

TEST_F(RunStateTest, UserCancelLogsNoSignalNumber) {
    static Messages msgs;
    request_interruption(0);
    error e = raised();
    EXPECT_EQ(e.getText(), msgs.getMessage("user_canceled") + "\n");
    EXPECT_NE(logged().find(withoutSignal), std::string::npos) << logged();
    EXPECT_EQ(logged().find("signal number"), std::string::npos);
}

TEST_F(RunStateTest, ClaimedRequestIsClaimedOnceAndStillRaises) {
    request_interruption(SIGHUP);
    EXPECT_TRUE(take_interruption_request());
    EXPECT_FALSE(take_interruption_request());
    EXPECT_FALSE(is_interrupted());
    raised();
    EXPECT_TRUE(is_interrupted());
    EXPECT_NE(logged().find(std::string(withSignal) + "1)."), std::string::npos) << logged();
}

// The interruption's life: requested, taken, raised, in force until the reset, and held back while
// a deferral lives. Each row starts from a fresh run and is then looked at from outside.
TEST_F(RunStateTest, StatesOfTheInterruption) {
    enum Op { REQUEST_INT, REQUEST_HUP, TAKE, CHECK_SWALLOWED, RESET, DEFER, UNDEFER };
    const struct {
        const char* name;
        std::vector<Op> steps;
        bool pending, interrupted, takeClaims, checkRaises;
        int signal;
    } cases[] = {
        {"running", {}, false, false, false, false, 0},
        {"requested", {REQUEST_INT}, true, false, true, true, SIGINT},
        {"taken", {REQUEST_INT, TAKE}, true, false, false, true, SIGINT},
        // A handler that swallowed the error does not end the stop: every later check raises it.
        {"raised and swallowed", {REQUEST_INT, CHECK_SWALLOWED}, false, true, false, true, SIGINT},
        {"raised twice", {REQUEST_INT, CHECK_SWALLOWED, CHECK_SWALLOWED}, false, true, false, true, SIGINT},
        {"raised, then another signal", {REQUEST_INT, CHECK_SWALLOWED, REQUEST_HUP}, false, true, false, true, SIGINT},
        {"taken and raised", {REQUEST_INT, TAKE, CHECK_SWALLOWED}, false, true, false, true, SIGINT},
        {"raised, then reset", {REQUEST_INT, CHECK_SWALLOWED, RESET}, false, false, false, false, 0},
        {"requested during a deferral", {DEFER, REQUEST_INT}, true, false, false, false, SIGINT},
        {"requested before a deferral", {REQUEST_HUP, DEFER}, true, false, false, false, SIGHUP},
        {"deferral ended", {DEFER, REQUEST_INT, UNDEFER}, true, false, true, true, SIGINT},
        {"raised, then deferred", {REQUEST_INT, CHECK_SWALLOWED, DEFER}, false, true, false, false, SIGINT},
        {"two deferrals, one ended", {DEFER, DEFER, REQUEST_INT, UNDEFER}, true, false, false, false, SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_interruption();
        std::vector<std::unique_ptr<InterruptionDeferral>> deferrals;
        for (Op op : c.steps) {
            switch (op) {
                case REQUEST_INT:
                    request_interruption(SIGINT);
                    break;
                case REQUEST_HUP:
                    request_interruption(SIGHUP);
                    break;
                case TAKE:
                    take_interruption_request();
                    break;
                case CHECK_SWALLOWED:
                    try {
                        check_interruption();
                    } catch (const interruption&) {
                    }
                    break;
                case RESET:
                    reset_interruption();
                    break;
                case DEFER:
                    deferrals.push_back(std::make_unique<InterruptionDeferral>());
                    break;
                case UNDEFER:
                    deferrals.pop_back();
                    break;
            }
        }
        EXPECT_EQ(interruption_pending(), c.pending);
        EXPECT_EQ(is_interrupted(), c.interrupted);
        EXPECT_EQ(interruption_signal(), c.signal);
        EXPECT_EQ(take_interruption_request(), c.takeClaims);
        bool raisedNow = false;
        try {
            check_interruption();
        } catch (const interruption&) {
            raisedNow = true;
        }
        EXPECT_EQ(raisedNow, c.checkRaises);
        // Only the first raise of a run is logged.
        const std::string log = logged();
        std::size_t lines = 0;
        for (std::size_t at = log.find("stopped working"); at != std::string::npos;
             at = log.find("stopped working", at + 1))
            ++lines;
        EXPECT_LE(lines, 1u) << log;
        deferrals.clear();
        Log::resetForTests();
        Log::consoleLevel = -1;
    }
}

// Before its package tool starts, the installation's transaction lets a stop act at once (a download
// is cut short); from the tool's start the stop waits until the transaction has ended, and then
// says that the package step is whole.
TEST_F(RunStateTest, TheTransactionHoldsAStopFromThePackageToolsStartToItsEnd) {
    const struct {
        const char* name;
        bool toolStarts;
        bool stopInside;
        bool raisedInside, raisedAfter;
        PackageStep step;
    } cases[] = {
        {"stop before the tool", false, true, true, true, PackageStep::NotStarted},
        {"stop while the tool runs", true, true, false, true, PackageStep::Started},
        {"no stop", true, false, false, false, PackageStep::Started},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_interruption();
        bool raisedInside = false;
        bool toolStarted = false;
        {
            PackageTransaction transaction("dpkg --configure -a");
            // Without a transaction a tool call starts nothing.
            if (c.toolStarts) package_tool_starting();
            toolStarted = transaction.toolStarted();
            if (c.stopInside) request_interruption(SIGTERM);
            EXPECT_EQ(take_interruption_request(), c.stopInside && !c.toolStarts);
            try {
                check_interruption();
            } catch (const interruption&) {
                raisedInside = true;
            }
        }
        EXPECT_EQ(toolStarted, c.toolStarts);
        EXPECT_EQ(raisedInside, c.raisedInside);
        EXPECT_EQ(package_step(), c.step);
        bool raisedAfter = false;
        try {
            check_interruption();
        } catch (const interruption&) {
            raisedAfter = true;
        }
        EXPECT_EQ(raisedAfter, c.raisedAfter);
    }
    reset_interruption();
    package_tool_starting();
    EXPECT_EQ(package_step(), PackageStep::NotStarted) << "a tool call outside an installation";
    request_interruption(SIGINT);
    EXPECT_TRUE(take_interruption_request()) << "a tool call outside an installation defers nothing";
}

// A catch-all can tell the interruption from other failures and pass it on.
TEST_F(RunStateTest, TheInterruptionHasATypeOfItsOwn) {
    request_interruption(SIGTERM);
    bool passed = false;
    try {
        try {
            check_interruption();
        } catch (const interruption&) {
            throw;
        } catch (...) {
        }
    } catch (const error& e) {
        passed = true;
        EXPECT_NE(dynamic_cast<const interruption*>(&e), nullptr);
    }
    EXPECT_TRUE(passed);
}

// What an interrupted run says it left: by how far its package step got, with the one command
// that finishes it.
TEST_F(RunStateTest, LastWordsSayWhatTheRunLeftAndHowToFinishIt) {
    const struct {
        PackageStep step;
        std::string repair;
        std::string expectedPart;
        std::string expectedCommand;
    } cases[] = {
        {PackageStep::NotStarted, "", "Nothing was installed", "run the same command again: AGAIN"},
        {PackageStep::Started, "dpkg --configure -a", "installed only in part", "run: dpkg --configure -a"},
        {PackageStep::Started, "", "installed only in part", "run: AGAIN"},
        {PackageStep::Whole, "", "after the packages were installed", "to apply them, run: UPDATE"},
    };
    for (const auto& c : cases) {
        note_package_step(c.step, c.repair);
        const std::string words = interrupted_run_summary("AGAIN", "UPDATE");
        EXPECT_NE(words.find(c.expectedPart), std::string::npos) << words;
        EXPECT_NE(words.find(c.expectedCommand), std::string::npos) << words;
    }
    reset_interruption();
    EXPECT_EQ(package_step(), PackageStep::NotStarted);
}

// A repair before the installation changed the package system: a stop before the run's own
// package step says what the repair finished, not that nothing changed.
TEST_F(RunStateTest, LastWordsAfterARepairSayWhatItFinished) {
    const struct {
        std::string finished;
        std::string expectedPart;
    } cases[] = {
        {"adminpkg, velmo-mail", "finished these packages that an earlier run had left half-way: adminpkg, velmo-mail"},
        {"", "finished no package"},
    };
    for (const auto& c : cases) {
        reset_interruption();
        note_package_repair("dpkg --configure -a", c.finished);
        const std::string words = interrupted_run_summary("AGAIN", "UPDATE");
        EXPECT_EQ(words.find("Nothing was installed"), std::string::npos) << words;
        EXPECT_NE(words.find("(dpkg --configure -a)"), std::string::npos) << words;
        EXPECT_NE(words.find(c.expectedPart), std::string::npos) << words;
        EXPECT_NE(words.find("run the same command again: AGAIN"), std::string::npos) << words;
        // once the run's own packages have started, those words tell the rest
        note_package_step(PackageStep::Started, "dpkg --configure -a");
        EXPECT_NE(interrupted_run_summary("AGAIN", "UPDATE").find("installed only in part"), std::string::npos);
    }
    reset_interruption();
    EXPECT_NE(interrupted_run_summary("AGAIN", "UPDATE").find("Nothing was installed"), std::string::npos);
}

// A stop in the patch step says which patches this run applied, and that the rest is one update
// away; a stop at the very end says that nothing is left. The packages' words no longer apply.
TEST_F(RunStateTest, LastWordsOfAStopInThePatchStepNameThePatchesApplied) {
    const struct {
        const char* name;
        PackageStep step;
        std::vector<std::string> applied;
        bool stepDone;
        std::vector<std::string> expected;
        const char* absent;
    } cases[] = {
        {"before the first patch",
         PackageStep::Whole,
         {},
         false,
         {"The patches were not applied", "run: UPDATE"},
         "applied whole"},
        {"between patches",
         PackageStep::Whole,
         {"velmo-18.5.0~patch1"},
         false,
         {"applied whole: velmo-18.5.0~patch1.", "left were not applied", "run: UPDATE"},
         "The patches were not applied"},
        {"patches alone, two applied",
         PackageStep::NotStarted,
         {"velmo-18.5.0~patch1", "velmo-18.5.0~patch2"},
         false,
         {"velmo-18.5.0~patch1, velmo-18.5.0~patch2", "run: UPDATE"},
         "Nothing was installed"},
        {"after the step", PackageStep::Whole, {"velmo-18.5.0~patch1"}, true, {"nothing is left to do"}, "to apply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_interruption();
        note_package_step(c.step);
        for (const std::string& name : c.applied) note_patch_applied(name);
        if (c.stepDone) note_patch_step_done();
        const std::string words = interrupted_run_summary("AGAIN", "UPDATE");
        for (const std::string& part : c.expected) EXPECT_NE(words.find(part), std::string::npos) << words;
        EXPECT_EQ(words.find(c.absent), std::string::npos) << words;
    }
    reset_interruption();
    EXPECT_NE(interrupted_run_summary("AGAIN", "UPDATE").find("Nothing was installed"), std::string::npos)
        << "a reset forgets the patches";
    // The patch step an earlier run owed, finished before this run's own, is forgotten.
    note_patch_step_done();
    forget_patch_step_done();
    EXPECT_NE(interrupted_run_summary("AGAIN", "UPDATE").find("Nothing was installed"), std::string::npos)
        << "an earlier run's patch step";
}

// A stop before the run's own package step, after it took steps that an earlier run had left
// unfinished, names those steps instead of saying that nothing changed; the finishing's whole patch
// step is not this run's; once the run's own packages have started, their words tell the rest.
TEST_F(RunStateTest, LastWordsAfterTheFinishingOfAnEarlierRunNameTheStepsTaken) {
    reset_interruption();
    note_package_repair("dpkg --configure -a", "velmo-core");
    note_open_work_taken("post actions, extensions");
    std::string words = interrupted_run_summary("AGAIN", "UPDATE");
    EXPECT_EQ(words.find("Nothing was installed"), std::string::npos) << words;
    EXPECT_NE(words.find("earlier run had left unfinished: post actions, extensions."), std::string::npos) << words;
    EXPECT_NE(words.find("run the same command again: AGAIN"), std::string::npos) << words;

    note_patch_applied("velmo-18.5.0~patch1");
    note_patch_step_done();
    forget_patch_step();
    note_open_work_taken("post actions, extensions, patches");
    words = interrupted_run_summary("AGAIN", "UPDATE");
    EXPECT_EQ(words.find("The patches left were not applied"), std::string::npos) << words;
    EXPECT_EQ(words.find("nothing is left to do"), std::string::npos) << words;
    EXPECT_NE(words.find("unfinished: post actions, extensions, patches."), std::string::npos) << words;

    note_package_step(PackageStep::Started, "dpkg --configure -a");
    EXPECT_NE(interrupted_run_summary("AGAIN", "UPDATE").find("installed only in part"), std::string::npos);
    reset_interruption();
    EXPECT_NE(interrupted_run_summary("AGAIN", "UPDATE").find("Nothing was installed"), std::string::npos)
        << "a reset forgets the steps taken";
}

// A deferral holds a stop back and says so while it lives, in any thread.
TEST_F(RunStateTest, ADeferralIsSeenWhileItHoldsAStop) {
    EXPECT_FALSE(interruption_deferred());
    request_interruption(SIGTERM);
    {
        InterruptionDeferral held;
        EXPECT_TRUE(interruption_deferred());
        bool seen = false;
        std::thread([&] { seen = interruption_deferred(); }).join();
        EXPECT_TRUE(seen);
        EXPECT_NO_THROW(check_interruption());
        EXPECT_FALSE(take_interruption_request());
    }
    EXPECT_FALSE(interruption_deferred());
    EXPECT_THROW(check_interruption(), interruption);
}

TEST_F(RunStateTest, ResetAcceptsANewRequestWithItsOwnSignal) {
    request_interruption(SIGINT);
    raised();
    reset_interruption();
    EXPECT_FALSE(is_interrupted());
    EXPECT_NO_THROW(check_interruption());
    Log::resetForTests();
    Log::consoleLevel = -1;
    request_interruption(SIGHUP);
    raised();
    EXPECT_NE(logged().find(std::string(withSignal) + "1)."), std::string::npos) << logged();
}

void record_signal(int number) { request_interruption(number); }

TEST_F(RunStateTest, EverySignalIsCountedOnceAndAPendingRequestCanBeSeenWithoutClaimingIt) {
    EXPECT_FALSE(interruption_pending());
    const int before = termination_signal_count();
    request_interruption(SIGINT);
    request_interruption(0);
    request_interruption(SIGINT);
    request_interruption(SIGHUP);
    // Only the first is the run's request; a repeated Ctrl-C still counts, a web cancel is no signal.
    EXPECT_EQ(termination_signal_count() - before, 3);
    EXPECT_EQ(last_termination_signal(), SIGHUP);
    EXPECT_EQ(interruption_signal(), SIGINT);
    EXPECT_TRUE(interruption_pending());
    EXPECT_TRUE(interruption_pending());
    EXPECT_TRUE(take_interruption_request());
    EXPECT_TRUE(interruption_pending());
    EXPECT_NE(raised().getText(), "");
    EXPECT_FALSE(interruption_pending());
    // The count is the process's: a reset for a further installation does not lose a signal.
    reset_interruption();
    EXPECT_EQ(termination_signal_count() - before, 3);
}

TEST_F(RunStateTest, SignalHandlerRecordsTheRequest) {
    struct sigaction action {};
    struct sigaction old {};
    action.sa_handler = record_signal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGHUP, &action, &old), 0);
    ::raise(SIGHUP);
    ::raise(SIGHUP);
    sigaction(SIGHUP, &old, nullptr);

    EXPECT_TRUE(take_interruption_request());
    raised();
    EXPECT_NE(logged().find(std::string(withSignal) + "1)."), std::string::npos) << logged();
}

// Threads that poll at the same moment: the claim happens once, every thread sees the stop, and
// it is logged once.
TEST_F(RunStateTest, RacingThreadsClaimOnceAndAllSeeTheStop) {
    const int threads = 8;
    const int rounds = 300;
    std::atomic<int> claims{0};
    std::atomic<int> errors{0};
    // Phases of a round: the main thread sets up, the workers claim, then they check.
    std::barrier sync(threads + 1);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (int round = 0; round < rounds; ++round) {
                sync.arrive_and_wait();
                if (take_interruption_request()) claims.fetch_add(1);
                sync.arrive_and_wait();
                try {
                    check_interruption();
                } catch (const interruption&) {
                    errors.fetch_add(1);
                }
                sync.arrive_and_wait();
            }
        });
    }
    int badClaims = 0, badErrors = 0, badLogs = 0;
    for (int round = 0; round < rounds; ++round) {
        reset_interruption();
        Log::resetForTests();
        Log::consoleLevel = -1;
        claims = 0;
        errors = 0;
        request_interruption(round % 2 ? SIGINT : 0);
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        if (claims.load() != 1) ++badClaims;
        sync.arrive_and_wait();
        if (errors.load() != threads || !is_interrupted()) ++badErrors;
        const std::string log = logged();
        const std::size_t first = log.find("stopped working");
        if (first == std::string::npos || log.find("stopped working", first + 1) != std::string::npos) ++badLogs;
    }
    for (auto& t : pool) t.join();
    EXPECT_EQ(badClaims, 0) << "rounds in which the request was not claimed exactly once";
    EXPECT_EQ(badErrors, 0) << "rounds in which a thread did not see the stop";
    EXPECT_EQ(badLogs, 0) << "rounds in which the stop was not logged exactly once";
}

}  // namespace

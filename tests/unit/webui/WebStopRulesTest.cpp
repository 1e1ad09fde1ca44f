/*
 * Checks, table by table, how web mode's loop goes on after a request, a failure or a signal. One
 * function sorts the exception that left a stage into an event, the next weighs that event with
 * the signal counts and the state of the job into a verdict, and the last narrows the verdict to
 * what a failed command leads to. The result type of each is the input type of the next, so the
 * tables can be read as one path. The functions are called directly with plain values; no signal
 * is raised and no job runs.
 */
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/error.h"
#include "common/tinybind.h"
#include "driver/Driver.h"
#include "inventory/RequiredVersion.h"
#include "webui/WebStopRules.h"
#include "webui/WebUiTransport.h"

namespace {

using Event = WebStopRules::Event;
using Verdict = WebStopRules::Verdict;

// The program's exit passes on whatever was signalled. Otherwise a signal outranks the exit
// command, failures and the time-out: without a job it means Stop, beside one it waits for the
// tool, the transaction or the step. During a plain step, StopAtOnce needs more than one signal
// and more than came during the tool: 2 signals with 2 during the tool still wait, 3 with 2 stop
// at once, and so do 2 with none.
TEST(WebStopRules, SignalsExitsAndFailuresDecideHowTheLoopGoesOn) {
    struct Case {
        const char* name;
        int signals;
        Event event;
        bool exitRequested;
        bool jobRunning;
        Verdict expected;
        // The defaults describe a job with no tool call behind it and no stop put off, so rows
        // that are not about these leave them out.
        bool toolRunning = false;
        // A part of signals, not an addition to it: "a signal during the step after the tool" has
        // 3 in all, 2 of them from the call, which leaves one new signal.
        int signalsDuringTool = 0;
        bool stopDeferred = false;
    } cases[] = {
        {"a pass without news", 0, Event::Done, false, false, Verdict::GoOn},
        {"the exit command", 0, Event::Done, true, false, Verdict::Leave},
        {"a failed stage", 0, Event::StageError, false, false, Verdict::AnswerFailure},
        {"a failed stage beside a job", 0, Event::StageError, false, true, Verdict::AnswerFailure},
        {"an unexpected exception", 0, Event::Unexpected, false, false, Verdict::AnswerFailure},
        {"a build that needs another installer", 0, Event::SelfUpgradeNeeded, false, false, Verdict::StartSelfUpgrade},
        {"the program's exit", 0, Event::ProgramExit, false, false, Verdict::PassOn},
        {"the program's exit after a signal", 1, Event::ProgramExit, false, true, Verdict::PassOn},
        {"idle without a job", 0, Event::TimeOut, false, false, Verdict::TimedOut},
        {"idle while the job runs", 0, Event::TimeOut, false, true, Verdict::GoOn},
        {"a signal between requests", 1, Event::Done, false, false, Verdict::Stop},
        {"a signal during a stage", 1, Event::StageError, false, false, Verdict::Stop},
        {"a signal and an unexpected exception", 1, Event::Unexpected, false, false, Verdict::Stop},
        {"a signal beats the exit command", 1, Event::Done, true, false, Verdict::Stop},
        {"a signal beats the time-out", 1, Event::TimeOut, false, false, Verdict::Stop},
        {"a signal while the job's step runs", 1, Event::Done, false, true, Verdict::WaitForStep},
        {"a signal while idle beside the job", 1, Event::TimeOut, false, true, Verdict::WaitForStep},
        {"a second signal while the step runs", 2, Event::Done, false, true, Verdict::StopAtOnce},
        {"a third signal while the step runs", 3, Event::Done, false, true, Verdict::StopAtOnce},
        {"a second signal once the job ended", 2, Event::Done, false, false, Verdict::Stop},
        // A package tool call is never cut short, however often the user signals.
        {"a signal while the package tool runs", 1, Event::Done, false, true, Verdict::WaitForTool, true},
        {"a second signal while the package tool runs", 2, Event::Done, false, true, Verdict::WaitForTool, true},
        {"a fifth signal while the package tool runs", 5, Event::Done, false, true, Verdict::WaitForTool, true},
        {"idle beside the job's package tool", 1, Event::TimeOut, false, true, Verdict::WaitForTool, true},
        {"the package tool runs, no signal", 0, Event::Done, false, true, Verdict::GoOn, true},
        {"the program's exit while the tool runs", 2, Event::ProgramExit, false, true, Verdict::PassOn, true},
        // After the tool call the job's step has the request; what came during the call stops it
        // no sooner, a signal while the step runs does.
        {"the step after a tool that got two signals", 2, Event::Done, false, true, Verdict::WaitForStep, false, 2},
        {"the step after a tool that got one signal", 1, Event::Done, false, true, Verdict::WaitForStep, false, 1},
        {"a signal during the step after the tool", 3, Event::Done, false, true, Verdict::StopAtOnce, false, 2},
        {"the job ended after the tool", 2, Event::Done, false, false, Verdict::Stop, false, 2},
        // Inside the package transaction (a post action, the extension tool) or a patch, as on the
        // command line: the step is let finish however often the user signals.
        {"a signal during a post action", 1, Event::Done, false, true, Verdict::WaitForTransaction, false, 1, true},
        {"a second signal during a post action", 2, Event::Done, false, true, Verdict::WaitForTransaction, false, 2,
         true},
        {"a fifth signal during a patch", 5, Event::Done, false, true, Verdict::WaitForTransaction, false, 5, true},
        {"the step after the transaction", 3, Event::Done, false, true, Verdict::WaitForStep, false, 3},
        {"a signal after the transaction", 4, Event::Done, false, true, Verdict::StopAtOnce, false, 3},
        {"the job ended after the transaction", 3, Event::Done, false, false, Verdict::Stop, false, 3, true},
    };
    // The braces fill the input by position, in another order than Case, where expected stands in
    // the middle. Neighbouring flags are all bool, so swapping two would still compile and merely
    // test something else.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, WebStopRules::decide({c.signals, c.event, c.exitRequested, c.jobRunning, c.toolRunning,
                                                    c.signalsDuringTool, c.stopDeferred}))
            << c.name;
    }
}

// A stop request becomes Done because the signal count carries the stop: Done with one signal and
// no job gives Stop in the table above. StageError and Unexpected stay separate events, though
// without a signal both lead to AnswerFailure.
TEST(WebStopRules, WhatLeftAStageIsSortedIntoItsEvent) {
    struct Case {
        const char* name;
        // An exception pointer lets one table hold failures of unrelated types, even a thrown int,
        // which has no common base with the others. Null stands for a stage that ended without
        // throwing.
        std::exception_ptr failure;
        Event expected;
    } cases[] = {
        {"nothing", nullptr, Event::Done},
        {"an error of the run", std::make_exception_ptr(error(4, 1, 1, 2)), Event::StageError},
        {"an XML binding error", std::make_exception_ptr(tinybind::notfound("no element")), Event::StageError},
        {"a standard exception", std::make_exception_ptr(std::runtime_error("boom")), Event::Unexpected},
        {"something else", std::make_exception_ptr(42), Event::Unexpected},
        {"a self-upgrade request", std::make_exception_ptr(RequiredVersion::NeedSelfUpgrade()),
         Event::SelfUpgradeNeeded},
        {"the program's exit", std::make_exception_ptr(driver::SystemExit(0)), Event::ProgramExit},
        {"a stop request", std::make_exception_ptr(WebStopRules::StopRequested()), Event::Done},
        {"the idle time-out of the wait", std::make_exception_ptr(WebUiTransport::timeout()), Event::TimeOut},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, WebStopRules::eventOf(c.failure)) << c.name;
}

// Has a row for each verdict that the first table expects, so a new verdict there needs one here
// too. The three waiting verdicts also end in Stop: whether the job may still finish its step
// makes no difference to the command that failed.
TEST(WebStopRules, AFailedCommandIsAnsweredPassedOnOrStopsWebMode) {
    using End = WebStopRules::CommandEnd;
    const std::pair<Verdict, End> cases[] = {
        {Verdict::AnswerFailure, End::Answer},
        {Verdict::PassOn, End::PassOn},
        // Not the user's stop: the need for another installer leaves as it came.
        {Verdict::StartSelfUpgrade, End::PassOn},
        {Verdict::GoOn, End::GoOn},
        {Verdict::Stop, End::Stop},
        {Verdict::WaitForStep, End::Stop},
        {Verdict::WaitForTool, End::Stop},
        {Verdict::WaitForTransaction, End::Stop},
        {Verdict::StopAtOnce, End::Stop},
        {Verdict::TimedOut, End::Stop},
        {Verdict::Leave, End::Stop},
    };
    // The verdict is cast to a number to name the failing row, since the rows carry no text of
    // their own.
    for (const auto& [verdict, expected] : cases)
        EXPECT_EQ(expected, WebStopRules::afterCommand(verdict)) << static_cast<int>(verdict);
}

}  // namespace

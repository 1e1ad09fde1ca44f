// When web mode ends and how: after every processing stage, every command and every termination
// signal the request loop asks these rules whether it goes on, answers a failure, or ends.
#pragma once

#include <exception>

class WebStopRules {
public:
    // What a stage or a command ended with.
    enum class Event {
        Done,               // nothing raised
        StageError,         // an error of the run (or an XML binding error)
        Unexpected,         // any other exception
        SelfUpgradeNeeded,  // a build needs another installer version
        ProgramExit,        // the program's own exit
        TimeOut,            // no activity on the socket for the idle limit
    };

    // What the loop does next.
    enum class Verdict {
        GoOn,                // the next pass
        AnswerFailure,       // the failure becomes the pending error or the error answer; the loop goes on
        StartSelfUpgrade,    // fetch the installer version that the build needs
        PassOn,              // the exception leaves web mode as it is
        Leave,               // the exit command: the loop ends normally
        TimedOut,            // web mode ends by its idle time-out
        Stop,                // a termination signal: end once the job's current step has stopped
        WaitForStep,         // stopping: the job's current step is still running
        WaitForTool,         // stopping: a package tool call runs, which no signal cuts short
        WaitForTransaction,  // stopping: the package transaction (or a patch) runs, which no signal cuts short
        StopAtOnce,          // a further signal while an ordinary step runs: restore and end without waiting
    };

    struct Situation {
        int signals = 0;  // termination signals received so far
        Event event = Event::Done;
        bool exitRequested = false;
        bool jobRunning = false;
        // A package tool call (dpkg, apt-get, rpm, yum) is running now.
        bool toolRunning = false;
        // Of the signals, those that came while a package tool call ran or a stop was held back.
        int signalsDuringTool = 0;
        // The job is inside its package transaction (or another step that a stop lets finish): as
        // on the command line, no number of signals cuts it short.
        bool stopDeferred = false;
    };

    static Verdict decide(const Situation& situation);

    // What a failed command of the browser leads to: its failure is the answer, the exception
    // leaves web mode as it is, the loop just goes on, or web mode stops.
    enum class CommandEnd { Answer, PassOn, GoOn, Stop };
    static CommandEnd afterCommand(Verdict verdict);
    // The event of an exception that left a stage, a command or a wait; a null one is Done, and so
    // is a stop request, which the count of signals carries.
    static Event eventOf(const std::exception_ptr& failure);

    // Raised where a wait or a stage learns of a termination signal; the loop then asks decide.
    struct StopRequested {};
};

// The spine of the program: the start-up sequence, the one-shot modes, the installer lock, the
// switch into the background, the dispatch to the front end of the work mode and the top-level
// handling of failures; and the two ways every run ends, with the exit notification.
#pragma once

#include <ctime>
#include <string>

#include "common/BuildStamp.h"

class Progress;
class error;

namespace driver {

// Carries the process exit code to main; the only way the driver ends the program.
struct SystemExit {
    explicit SystemExit(int code_) : code(code_) {}
    int code;
};

// The start-up sequence; ends by throwing SystemExit or another exception, never returns. The
// flow of the run's work mode is that of the front end registered for it (driver/FrontEndRegistry.h).
[[noreturn]] void run(int argc, char** argv);

// What main does with an exception that left run unhandled: logs and prints it; the exit code.
int report_unexpected_exception();

// Runs the command-line flow: a failure that leaves it is filed in the error report (unless the
// run was interrupted or the failure was expected), marks the progress failed and is passed on.
void run_reported_flow(Progress& progress, void (*flow)());
// The handling of a failure that left the flow of a work mode, called from a catch block: logs
// and prints it and ends the run; SystemExit is passed on.
[[noreturn]] void report_flow_failure();

// Adds to the interruption of an installing run its last words: what it installed and what not,
// and the one command that finishes it. Other errors are left as they are.
void add_interruption_outcome(error& e);
// Those last words alone, on one line: what the interrupted run installed and what not, with
// the command that finishes it.
std::string interruption_outcome();

// The report of a failed run that changes nothing (a listing, a dry run): the error's lines, and
// the call for support when it needs that, without the report's lines on packages not installed
// and on installing them again, which would be untrue there. A user's error reads as always.
std::string listing_report(const error& e);

}  // namespace driver

// The mirroring of builds, deprecated.
void run_mirror_mode();

// The banner logged at start: display name, version, build, start time with its time zone and
// the command line with its secrets masked.
std::string start_banner(std::time_t start, int argc, char** argv);

// End the run: notification, exit line, the wait for Enter when asked; then SystemExit with 0,
// or for an error with 1 (0 with XML output, whose status document carries the error).
[[noreturn]] void exit_with_success();
[[noreturn]] void exit_with_error();

// Mails the collected errors and warnings to the notification address, when there is one.
void send_exit_notification(bool success);
// After an interactive removal of everything, waits until the user presses Enter.
void wait_for_enter_at_exit();

// SIGINT and SIGHUP: records the interruption request, nothing else.
void handle_termination_signal(int signal_number);
// Routes SIGINT and SIGHUP to handle_termination_signal.
void install_termination_handlers();

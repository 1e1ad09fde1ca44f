// The last words of a run that a stop request ended, in the words of a stop and not of a failure.
#pragma once

#include <string>

// The interruption's own line in the report (of that signal, 0 for a cancel) becomes
// "Stopped at your request (SIGINT)."; the other lines stay. A report without that line gets the
// stop's line first. A report with a line that begins with those words (a front end's own outcome)
// says them already: its interruption line goes, and nothing is added.
std::string stop_report(const std::string& report, int signal_number);

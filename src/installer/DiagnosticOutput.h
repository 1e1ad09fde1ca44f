// The output of a command that tells about the package system (its exit code does not matter).
#pragma once

#include <sstream>
#include <string>

#include "common/ChildProcess.h"
#include "common/RunState.h"
#include "common/error.h"

// Standard output of a diagnostic command; a failure to run it is its text. A stop asked for while
// it runs is no output: it ends the run.
inline std::string diagnostic_output(const std::string& command) {
    std::ostringstream output;
    try {
        check_exit_status(command, false, false, &output);
    } catch (const interruption&) {
        throw;
    } catch (const error& e) {
        output << e.getText();
    }
    return output.str();
}

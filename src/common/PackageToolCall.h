// The package tool call that runs now: dpkg, apt-get install or remove, rpm, yum, up2date, the
// calls that change the package system. A stop never cuts such a call short: the tool runs in a
// process group of its own (a terminal's Ctrl-C reaches only the installer), its output is read
// until it ends, and a stop request takes effect once it has ended. One record per process; any
// thread may ask, none of these is for a signal handler.
//
// While a call runs, the pump that runs it tells the user itself: on the first stop request the
// text of package_tool_deferral_text(), on every further signal package_tool_still_running_text()
// with the tool and its pid. A front end that stops on a signal only has to wait until no call
// runs (package_tool_running) and must keep the pipes of the call open until then.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

struct PackageToolCall {
    // The program, as the command names it ("apt-get", "rpm", ...).
    std::string tool;
    // The tool's own process when it could be found among the group, else the group's leader.
    pid_t pid = 0;
    // The call's process group: "kill -- -group" ends all of it.
    pid_t group = 0;
};

// Whether a package tool call is running now.
bool package_tool_running();
// The running call; nothing when none runs.
std::optional<PackageToolCall> running_package_tool();

// "the package tool is installing; stopping when it has finished", in the run's language.
std::string package_tool_deferral_text();
// The text for a further signal: names the tool and its pid, so that an admin can end it.
std::string package_tool_still_running_text(const PackageToolCall& call);

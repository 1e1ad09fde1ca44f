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
#include <vector>

// How the installer runs one command and what a stop does to it; command_policy() is the one place
// that says which commands are package tool calls.
struct CommandPolicy {
    // A package tool call: recorded as the running call, never started after a stop, and a stop
    // waits for its end. Otherwise a stop sends the command SIGTERM when terminateOnStop is set.
    bool packageTool = false;
    bool terminateOnStop = false;
    // In a session of its own: no controlling terminal, so a maintainer script that opens /dev/tty
    // gets an error instead of stopping the tool for ever, and no signal of the installer's
    // terminal reaches it.
    bool ownSession = false;
    // Its output and errors go to files that the pump follows, not to pipes: when the installer
    // dies (SIGKILL, the OOM killer, a crash) the tool's next write does not kill it.
    bool outputToFile = false;
    // NAME=value settings for the command's environment.
    std::vector<std::string> environment;
};

// The policy of a call that changes the package system.
CommandPolicy package_tool_policy();
// The policy of an ordinary command run to its end: a stop sends it SIGTERM.
CommandPolicy ordinary_command_policy();
// Whether the shell line executes a package tool in a way that changes the package system: dpkg,
// dpkg-reconfigure, apt-get, apt, aptitude, rpm, yum, dnf, yum-complete-transaction, up2date or the
// installer's yum helper, in any of its simple commands, also when run through env, nice, ionice,
// timeout, sudo, exec, nohup or a shell's -c (queries, downloads and index updates do not count).
// Every start of a command (ChildProcess) asks it.
bool is_package_tool_command(const std::string& command);
// package_tool_policy() for a package tool command, else ordinary_command_policy().
CommandPolicy command_policy(const std::string& command);
// A dpkg command line with the settings of an unattended run: a changed configuration file keeps
// the admin's version, or takes the package's default where dpkg offers one.
std::string dpkg_command(const std::string& arguments);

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

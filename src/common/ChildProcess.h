// The installer's external commands: ChildProcess pumps one shell command's three standard
// streams, check_exit_status turns a command's end into the installer's errors, and the
// helpers run a command through popen, start one detached, or leave the service's cgroups.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/PackageToolCall.h"
#include "common/SystemCmd.h"

// What the pump says while a command is silent: once no byte of its output or errors has come for
// `after`, and again after each further `every` of silence, it calls `notice` with the whole
// seconds of silence so far. Without a notice nothing is looked at.
struct SilenceNotice {
    std::chrono::milliseconds after{0};
    std::chrono::milliseconds every{0};
    std::function<void(int seconds)> notice;
};

class ChildProcess {
public:
    class Impl;

    // Starts the command (/bin/sh -c) at once, as command_policy() says: an ordinary command gets
    // SIGTERM on a stop (setTerminateOnCancel(false) keeps it from that). input must not be null;
    // an empty stream means no input. The streams are not owned and must outlive the object.
    ChildProcess(const std::string& command, std::istream* input, std::ostream* output, std::ostream* errors);
    // The same in workDir when it is not empty.
    ChildProcess(const std::string& command, std::istream* input, std::ostream* output, std::ostream* errors,
                 const std::string& workDir);
    // The command started as the policy says (PackageToolCall.h). For a package tool call run()
    // follows its output until it ends and meanwhile tells the user that a stop waits for it; the
    // stop request stays pending for the check after the call.
    ChildProcess(const CommandPolicy& policy, const std::string& command, std::istream* input, std::ostream* output,
                 std::ostream* errors);
    // The same with package_tool_policy().
    struct PackageTool {};
    ChildProcess(PackageTool, const std::string& command, std::istream* input, std::ostream* output,
                 std::ostream* errors);
    // A command that must not hold the run for ever (a restore at the end of a run): it runs in a
    // process group of its own, which gets SIGTERM when the time is up and SIGKILL two seconds
    // later; run() returns when the command has ended.
    struct Bounded {
        int seconds;
    };
    ChildProcess(Bounded, const std::string& command, std::istream* input, std::ostream* output, std::ostream* errors);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Closes the descriptors; neither waits for nor signals the child: call run() first.
    ~ChildProcess();

    // Whether run() sends the child SIGTERM once when the user cancels the run.
    void setTerminateOnCancel(bool terminate);
    // What run() says while the command is silent.
    void setSilenceNotice(const SilenceNotice& notice);
    // Pumps the streams until the child ends and returns its raw wait status. With echo, input
    // goes to standard error and output and errors to the log as well.
    int run(bool echo);
    // Whether a Bounded command ran out of its time.
    bool timedOut() const;

private:
    std::unique_ptr<Impl> impl;
};

// Runs the command to its end (echoing when asked) as command_policy() says, and returns its exit
// code; raises the interruption error after a cancel, and errors for a signal, exit code 255, and
// (with throwOnError) 127 and any other code but 0.
int check_exit_status(const std::string& command, bool echo, bool throwOnError, std::ostream* output = nullptr,
                      std::ostream* errors = nullptr, const SilenceNotice& silence = {});

// check_exit_status with package_tool_policy() whatever the command is (a script that drives a
// package tool): a stop requested before the call raises at once and the tool never starts; one
// requested while it runs is raised when it has ended.
int check_package_tool_status(const std::string& command, bool echo, bool throwOnError, std::ostream* output = nullptr,
                              std::ostream* errors = nullptr);

// Runs the command as a Bounded ChildProcess with empty input, echoed, its output and errors into
// output. Its exit code; -1 when it ran out of time (or was ended by a signal).
int run_bounded(const std::string& command, int seconds, std::ostream& output);

// The output lines of "program arguments" run through popen, each trimmed.
std::vector<std::string> get_command_output(const std::string& program, const std::string& arguments);
// The lines of a command's output, each trimmed and cut at a NUL byte; a line longer than the
// read buffer comes in pieces of up to 4095 bytes.
std::vector<std::string> read_output_lines(std::FILE* output);
// The first of those lines; no line at all is an error.
std::string get_command_output_line(const std::string& program, const std::string& arguments);

// Starts the command in the background, out of the service manager's cgroups, with its output
// discarded and the input text (when given) on its standard input; does not wait for it. A command
// leads a session of its own, out of reach of the installer's terminal; the installer's own copy
// (service mode) stays in the caller's process group, so that a Ctrl-C there reaches it.
void run_detached(const std::string& command, const std::string* input,
                  ShellExec::Start start = ShellExec::Start::NewSession);

// Moves the calling thread to the root cgroups, so that stopping the service that started the
// installer does not kill it. Call it only where no other thread exists.
void detach_from_cgroups();

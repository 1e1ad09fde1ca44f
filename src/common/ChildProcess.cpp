#include "common/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/format.hpp>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "common/Log.h"
#include "common/PackageToolCall.h"
#include "common/PackageToolRecord.h"
#include "common/ProcessTable.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"

namespace {

// The processes below root.
std::vector<ProcessEntry> descendants_of(pid_t root) {
    std::map<pid_t, std::vector<ProcessEntry>> children;
    for (const ProcessEntry& process : read_process_table()) children[process.parent].push_back(process);
    std::vector<ProcessEntry> found;
    std::vector<pid_t> todo{root};
    while (!todo.empty()) {
        const pid_t next = todo.back();
        todo.pop_back();
        for (const ProcessEntry& child : children[next]) {
            found.push_back(child);
            todo.push_back(child.pid);
        }
    }
    return found;
}

// The shell may be waiting for the command it runs: a signal to the shell alone would leave
// that command running (a package tool holding its database lock) after the run gave up on it.
// So the whole tree below the shell gets the signal once, as a terminal's interrupt key would do:
// the shell's process group at a stroke, and each process that left the group on its own.
void signal_process_tree(pid_t root, int signal_number) {
    const std::vector<ProcessEntry> below = descendants_of(root);
    if (::kill(-root, signal_number) != 0) ::kill(root, signal_number);
    for (const ProcessEntry& process : below)
        if (process.group != root) ::kill(process.pid, signal_number);
}

Messages& messages() {
    static Messages msgs;
    return msgs;
}

// A catalog text used as a format; a text with fewer or more places than arguments is no failure.
std::string fill_format(const std::string& pattern, const std::string& argument) {
    boost::format f(pattern);
    f.exceptions(boost::io::no_error_bits);
    f % argument;
    return f.str();
}

void close_fd(int& fd) {
    if (fd != -1) {
        ::close(fd);
        fd = -1;
    }
}

void close_pair(int fds[2]) {
    close_fd(fds[0]);
    close_fd(fds[1]);
}

}  // namespace

class ChildProcess::Impl {
public:
    Impl(const std::string& command, std::istream* input, std::ostream* output, std::ostream* errors,
         const std::string& workDir, const CommandPolicy& policy, int limitSeconds = -1);
    ~Impl();
    int run(bool echo);

    int inputPipe[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    int errorPipe[2] = {-1, -1};
    int pid = -1;
    std::istream* input;
    std::ostream* output;
    std::ostream* errors;
    const CommandPolicy policy;
    bool terminateOnCancel = false;
    const std::string toolName;
    // Seconds a Bounded command may run; -1 for no limit.
    const int limitSeconds;
    bool timedOut = false;
    using Clock = std::chrono::steady_clock;
    SilenceNotice silence;
    // When the command last said something, and when its silence is told next.
    Clock::time_point heard = Clock::now();
    Clock::time_point noticeAt{};

private:
    // The output files of a command whose output goes to files: their private directory, and the
    // installer's reading ends (-1 for errors when both streams are one).
    struct OutputFiles {
        std::string dir;
        int output = -1;
        int errors = -1;
        // Tells when a file grew; -1 when it could not be set up (the pump then looks every pass).
        int changes = -1;
    } files;
    // Becomes readable when the child has ended; -1 when the kernel has no process descriptors.
    int childEnd = -1;

    // Makes the output files; the child's writing ends in childOut and childErr.
    void openOutputFiles(int& childOut, int& childErr);
    // For a package tool call: tells the user once that a stop waits for the call, and on every
    // further signal which process to end when it must not wait.
    void announceDeferredStop(bool& announced, int& seenRequests);
    // Reads one chunk from a descriptor into a stream; false once it reached end of file or failed.
    bool pump(int fd, std::ostream* stream, bool echo);
    // Collects what the ended child left in a pipe, without waiting for anyone still holding it.
    void drain(int fd, std::ostream* stream, bool echo);
    // Reads what was added to the output files since the last look.
    void follow(bool echo);
};

void ChildProcess::Impl::openOutputFiles(int& childOut, int& childErr) {
    files.dir = "/tmp/setwright-tool.XXXXXX";
    if (::mkdtemp(files.dir.data()) == nullptr) {
        files.dir.clear();
        throw error(4, 1, 0, 2) << messages().getMessage("err_exec_pipefail");
    }
    const auto open_pair = [&](const char* name, int& writeEnd, int& readEnd) {
        const std::string path = files.dir + "/" + name;
        writeEnd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
        readEnd = writeEnd < 0 ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (readEnd < 0) throw error(4, 1, 0, 2) << messages().getMessage("err_exec_pipefail");
        if (files.changes >= 0) ::inotify_add_watch(files.changes, path.c_str(), IN_MODIFY);
    };
    files.changes = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    open_pair("output", childOut, files.output);
    // One file for both when the caller collects both in one stream: the order of the lines stays.
    if (errors == output)
        childErr = childOut;
    else
        open_pair("errors", childErr, files.errors);
}

namespace {

// Every start comes here: what the command executes decides whether it is a package tool call,
// whatever policy its caller asked for.
CommandPolicy effective_policy(const CommandPolicy& asked, const std::string& command) {
    if (asked.packageTool || !is_package_tool_command(command)) return asked;
    return package_tool_policy();
}

}  // namespace

ChildProcess::Impl::Impl(const std::string& command, std::istream* in, std::ostream* out, std::ostream* err,
                         const std::string& workDir, const CommandPolicy& policy_, int limitSeconds_)
    : input(in),
      output(out),
      errors(err),
      policy(effective_policy(policy_, command)),
      toolName(policy.packageTool ? get_command_name(command) : std::string()),
      limitSeconds(limitSeconds_) {
    terminateOnCancel = policy.terminateOnStop;
    Log::Line(3) << "Impl: " << command;
    // No new package tool call starts once a stop was asked for, and the first one begins the
    // installation's package transaction, which a stop then lets finish whole. A bounded command
    // (a restore at the end of a run, also after a stop) always runs.
    if (policy.packageTool && limitSeconds < 0) {
        check_interruption();
        package_tool_starting();
    }

    int childOut = -1;
    int childErr = -1;
    const auto close_all = [&] {
        close_pair(inputPipe);
        close_pair(outputPipe);
        close_pair(errorPipe);
        if (childErr != childOut) close_fd(childErr);
        close_fd(childOut);
    };
    try {
        if (!open_pipe_cloexec(inputPipe)) throw error(4, 1, 0, 2) << messages().getMessage("err_exec_pipefail");
        if (policy.outputToFile) {
            openOutputFiles(childOut, childErr);
        } else {
            if (!open_pipe_cloexec(outputPipe) || !open_pipe_cloexec(errorPipe))
                throw error(4, 1, 0, 2) << messages().getMessage("err_exec_pipefail");
            childOut = outputPipe[1];
            childErr = errorPipe[1];
        }
    } catch (...) {
        close_all();
        throw;
    }

    // The child only redirects, changes directory and execs: it must not allocate or log.
    ShellExec image("sh", command, true, policy.environment);
    const char* dir = workDir.empty() ? nullptr : workDir.c_str();
    // Never in the installer's own process group: a terminal's Ctrl-C reaches the installer
    // alone, which decides what a stop does to the command.
    const ShellExec::Start start = policy.ownSession ? ShellExec::Start::NewSession : ShellExec::Start::NewGroup;

    pid_t child = image.spawn({{inputPipe[0], 0}, {childOut, 1}, {childErr, 2}}, dir, start);
    if (child < 0) child = ::fork();
    if (child < 0) {
        int e = errno;
        const std::string& text = messages().getMessage("err_exec_forkfail");
        Log::Line(1) << text << " (" << errno_text(e) << ").";
        close_all();
        throw error(4, 1, 0, 2) << text;
    }
    if (child == 0) {
        if (start == ShellExec::Start::NewSession)
            ::setsid();
        else if (start == ShellExec::Start::NewGroup)
            ::setpgid(0, 0);
        // Every pipe end is close-on-exec; only the three copies made here survive the exec.
        if (::dup2(inputPipe[0], 0) < 0 || ::dup2(childOut, 1) < 0 || ::dup2(childErr, 2) < 0) ::_exit(255);
        // A directory that cannot be entered leaves the child where the installer is.
        if (dir && ::chdir(dir) != 0) errno = 0;
        image.exec();
        int e = errno;
        write_raw(2, "execl: ");
        write_raw(2, errno_text(e));
        write_raw(2, "\n");
        ::_exit(255);
    }
    pid = child;
    // Also here, so that the group exists before the pump names it, whichever process runs first.
    if (start == ShellExec::Start::NewGroup) ::setpgid(child, child);
    // The files' writing ends belong to the child alone; the pipes' stay open here, so that the
    // pipes never reach end of file while this object lives and the child's end ends the pumping.
    if (policy.outputToFile) {
        if (childErr != childOut) close_fd(childErr);
        close_fd(childOut);
    }
    childEnd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    // The pump must never block on a slow reader.
    ::fcntl(inputPipe[1], F_SETFL, ::fcntl(inputPipe[1], F_GETFL) | O_NONBLOCK);
}

ChildProcess::Impl::~Impl() {
    close_pair(inputPipe);
    close_pair(outputPipe);
    close_pair(errorPipe);
    close_fd(childEnd);
    close_fd(files.changes);
    close_fd(files.output);
    close_fd(files.errors);
    if (!files.dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(files.dir, ignored);
    }
}

bool ChildProcess::Impl::pump(int fd, std::ostream* stream, bool echo) {
    char buffer[8192];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) return false;
    heard = Clock::now();
    noticeAt = heard + silence.after;
    if (stream) stream->write(buffer, n);
    if (echo) log_child_output(buffer, static_cast<std::size_t>(n));
    return true;
}

void ChildProcess::Impl::drain(int fd, std::ostream* stream, bool echo) {
    if (fd == -1) return;
    int available = 0;
    // Only what is there now: a process the child left running may go on writing.
    if (::ioctl(fd, FIONREAD, &available) != 0) return;
    char buffer[8192];
    while (available > 0) {
        ssize_t n = ::read(fd, buffer, static_cast<std::size_t>(available) < sizeof buffer ? available : sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        if (stream) stream->write(buffer, n);
        if (echo) log_child_output(buffer, static_cast<std::size_t>(n));
        available -= static_cast<int>(n);
    }
}

void ChildProcess::Impl::follow(bool echo) {
    if (files.changes >= 0) {
        alignas(inotify_event) char events[4096];
        while (::read(files.changes, events, sizeof events) > 0) {
        }
    }
    // Up to the present end of each file: a process the child left running may go on writing.
    if (files.output >= 0)
        while (pump(files.output, output, echo)) {
        }
    if (files.errors >= 0)
        while (pump(files.errors, errors, echo)) {
        }
}

void ChildProcess::Impl::announceDeferredStop(bool& announced, int& seenRequests) {
    if (!interruption_pending()) return;
    const int requests = termination_signal_count();
    if (!announced) {
        announced = true;
        seenRequests = requests;
        // A line of its own: the terminal's "^C", or the tool's unfinished line, may stand before it.
        Log::Line(0) << "\n" << package_tool_deferral_text();
        return;
    }
    if (requests == seenRequests) return;
    seenRequests = requests;
    if (const std::optional<PackageToolCall> call = running_package_tool())
        Log::Line(0) << package_tool_still_running_text(*call);
}

int ChildProcess::Impl::run(bool echo) {
    char chunk[4096];
    std::size_t filled = 0;
    std::size_t sent = 0;
    if (!input) close_fd(inputPipe[1]);

    struct CallRecord {
        explicit CallRecord(bool active, const std::string& tool, pid_t group) : active(active) {
            if (active) package_tool_record::begin(PackageToolCall{tool, group, group});
        }
        ~CallRecord() {
            if (active) package_tool_record::end();
        }
        bool active;
    } record(policy.packageTool, toolName, pid);
    bool announced = false;
    int seenRequests = 0;
    heard = Clock::now();
    noticeAt = heard + silence.after;
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(limitSeconds < 0 ? 0 : limitSeconds);
    Clock::time_point killAt{};
    bool killed = false;
    // A stop request gives no event to wake on: while one matters, the pump looks for it this often.
    const int stopLookMs = 100;

    while (policy.outputToFile || inputPipe[1] != -1 || outputPipe[0] != -1 || errorPipe[0] != -1) {
        pollfd set[5] = {{inputPipe[1], POLLOUT, 0},
                         {outputPipe[0], POLLIN, 0},
                         {errorPipe[0], POLLIN, 0},
                         {files.changes, POLLIN, 0},
                         {childEnd, POLLIN, 0}};
        // The child's end and its output wake the pump; only what gives no event is looked at
        // after a time: a stop request, a time limit, and, without process or file events, the
        // child and its files.
        int waitMs = -1;
        const auto at_most = [&](int ms) { waitMs = waitMs < 0 ? ms : std::min(waitMs, ms); };
        if (childEnd < 0) at_most(20);
        if (policy.outputToFile && files.changes < 0) at_most(20);
        if (policy.packageTool || terminateOnCancel || interruption_deferred()) at_most(stopLookMs);
        if (limitSeconds >= 0 && !killed) {
            const Clock::time_point next = timedOut ? killAt : limit;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
            at_most(static_cast<int>(std::max<long long>(0, left) + 1));
        }
        if (silence.notice) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(noticeAt - Clock::now()).count();
            at_most(static_cast<int>(std::max<long long>(0, left) + 1));
        }
        ::poll(set, 5, waitMs);

        if (inputPipe[1] != -1 && (set[0].revents & (POLLHUP | POLLERR))) {
            close_fd(inputPipe[1]);
        } else if (inputPipe[1] != -1 && (set[0].revents & POLLOUT)) {
            if (sent == filled) {
                filled = sent = 0;
                if (!input->good()) {
                    close_fd(inputPipe[1]);
                } else {
                    input->read(chunk, sizeof chunk);
                    filled = static_cast<std::size_t>(input->gcount());
                    if (filled == 0 && !input->good()) close_fd(inputPipe[1]);
                }
            }
            if (inputPipe[1] != -1 && sent < filled) {
                ssize_t n = ::write(inputPipe[1], chunk + sent, filled - sent);
                if (n < 0) {
                    if (errno != EAGAIN && errno != EINTR) close_fd(inputPipe[1]);
                } else {
                    if (echo) write_raw(2, chunk + sent, static_cast<std::size_t>(n));
                    sent += static_cast<std::size_t>(n);
                }
            }
        }

        if (outputPipe[0] != -1 && (set[1].revents & (POLLIN | POLLHUP | POLLERR)) &&
            !pump(outputPipe[0], output, echo))
            close_fd(outputPipe[0]);
        if (errorPipe[0] != -1 && (set[2].revents & (POLLIN | POLLHUP | POLLERR)) && !pump(errorPipe[0], errors, echo))
            close_fd(errorPipe[0]);
        if (policy.outputToFile && (files.changes < 0 || (set[3].revents & POLLIN))) follow(echo);

        if (policy.packageTool) {
            announceDeferredStop(announced, seenRequests);
        } else if (interruption_deferred()) {
            // A step that a stop lets finish (the transaction's post action, a patch): the user
            // learns why the run goes on.
            if (!announced && interruption_pending()) {
                announced = true;
                // Once per stop, whichever of the step's commands runs.
                if (claim_stop_announcement()) Log::Line(0) << "\n" << catalog_text("step_stop_deferred");
            }
        } else if (terminateOnCancel && take_interruption_request()) {
            Log::Line(3) << "DEBUG: send SIGTERM to child process because Quorvatel Installer was canceled by user.";
            signal_process_tree(pid, SIGTERM);
        }

        if (silence.notice && Clock::now() >= noticeAt) {
            const Clock::time_point now = Clock::now();
            noticeAt = now + std::max(silence.every, std::chrono::milliseconds(1));
            silence.notice(static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now - heard).count()));
        }

        if (limitSeconds >= 0 && !killed) {
            const Clock::time_point now = Clock::now();
            if (!timedOut && now >= limit) {
                timedOut = true;
                killAt = now + std::chrono::seconds(2);
                Log::Line(2) << "Warning: the command did not end within " << limitSeconds << " seconds; stopping it";
                ::kill(-pid, SIGTERM);
            } else if (timedOut && now >= killAt) {
                killed = true;
                ::kill(-pid, SIGKILL);
            }
        }

        int status = 0;
        if (wait_for_process(pid, &status, WNOHANG) == pid) {
            pid = -1;
            drain(outputPipe[0], output, echo);
            drain(errorPipe[0], errors, echo);
            if (policy.outputToFile) follow(echo);
            return status;
        }
    }

    int status = 0;
    wait_for_process(pid, &status, 0);
    pid = -1;
    return status;
}

// Out of the installer's process group a command no longer gets the terminal's Ctrl-C: a stop
// sends it SIGTERM instead, unless a step that must end whole holds the stop back.
ChildProcess::ChildProcess(const std::string& command, std::istream* input, std::ostream* output, std::ostream* errors)
    : impl(std::make_unique<Impl>(command, input, output, errors, std::string(), ordinary_command_policy())) {}

ChildProcess::ChildProcess(const std::string& command, std::istream* input, std::ostream* output, std::ostream* errors,
                           const std::string& workDir)
    : impl(std::make_unique<Impl>(command, input, output, errors, workDir, ordinary_command_policy())) {}

ChildProcess::ChildProcess(const CommandPolicy& policy, const std::string& command, std::istream* input,
                           std::ostream* output, std::ostream* errors)
    : impl(std::make_unique<Impl>(command, input, output, errors, std::string(), policy)) {}

ChildProcess::ChildProcess(PackageTool, const std::string& command, std::istream* input, std::ostream* output,
                           std::ostream* errors)
    : ChildProcess(package_tool_policy(), command, input, output, errors) {}

ChildProcess::ChildProcess(Bounded bound, const std::string& command, std::istream* input, std::ostream* output,
                           std::ostream* errors)
    : impl(std::make_unique<Impl>(command, input, output, errors, std::string(), CommandPolicy{},
                                  bound.seconds < 0 ? 0 : bound.seconds)) {}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::timedOut() const { return impl->timedOut; }

void ChildProcess::setTerminateOnCancel(bool terminate) { impl->terminateOnCancel = terminate; }

void ChildProcess::setSilenceNotice(const SilenceNotice& notice) { impl->silence = notice; }

int ChildProcess::run(bool echo) { return impl->run(echo); }

namespace {

int judged_exit_status(const std::string& command, bool echo, bool throwOnError, std::ostream* output,
                       std::ostream* errors, const CommandPolicy& policy, const SilenceNotice& silence = {}) {
    std::istringstream input;
    std::ostringstream local;
    int status;
    {
        std::ostream* out = output ? output : &local;
        std::ostream* err = errors ? errors : &local;
        ChildProcess child(policy, command, &input, out, err);
        child.setSilenceNotice(silence);
        status = child.run(echo);
    }
    check_interruption();

    Messages& msgs = messages();
    if (WIFSIGNALED(status)) {
        Log::Line(1) << msgs.getMessage("err_exec_signal") << " (" << WTERMSIG(status) << ")";
        throw error(4, 2, 0, 2) << msgs.getMessage("err_exec_signal");
    }
    const int code = WEXITSTATUS(status);
    if (code == 255) throw error(4, 1, 0, 3) << msgs.getMessage("err_exec_execfail");
    if (code == 0 || !throwOnError) return code;
    const std::string name = get_command_name(command);
    if (code == 127) throw error(4, 1, 0, 3) << fill_format(msgs.getMessage("err_exec_cmd_not_found"), name);
    throw error(0, 0, 0, 0) << (boost::format("Command (%s) exited with non-zero status (%s).") % name % code);
}

}  // namespace

int check_exit_status(const std::string& command, bool echo, bool throwOnError, std::ostream* output,
                      std::ostream* errors, const SilenceNotice& silence) {
    return judged_exit_status(command, echo, throwOnError, output, errors, command_policy(command), silence);
}

int check_package_tool_status(const std::string& command, bool echo, bool throwOnError, std::ostream* output,
                              std::ostream* errors) {
    return judged_exit_status(command, echo, throwOnError, output, errors, package_tool_policy());
}

int run_bounded(const std::string& command, int seconds, std::ostream& output) {
    std::istringstream input;
    ChildProcess child(ChildProcess::Bounded{seconds}, command, &input, &output, &output);
    const int status = child.run(true);
    if (child.timedOut() || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::vector<std::string> get_command_output(const std::string& program, const std::string& arguments) {
    const std::string commandLine = arguments.empty() ? program : program + " " + arguments;
    Log::Line(3) << "Get output from command '" << commandLine << "'";

    // As popen() would run it, but in a process group of its own: a terminal's Ctrl-C reaches the
    // installer alone. The installer's end of the pipe is close-on-exec.
    ShellExec image("sh", commandLine, false);
    int pipe[2] = {-1, -1};
    pid_t child = -1;
    errno = 0;
    if (open_pipe_cloexec(pipe)) child = image.spawn({{pipe[1], 1}}, nullptr, ShellExec::Start::NewGroup);
    FILE* stream = child < 0 ? nullptr : ::fdopen(pipe[0], "r");
    if (!stream) {
        int e = errno;
        if (child > 0) {
            close_fd(pipe[1]);
            int ignored = 0;
            wait_for_process(child, &ignored, 0);
        }
        close_pair(pipe);
        Log::Line(2) << "popen() error: " << errno_text(e);
        throw error(4, 2, 2, 2) << "Can't execute '" << program << "'";
    }
    pipe[0] = -1;
    close_fd(pipe[1]);

    std::vector<std::string> lines = read_output_lines(stream);
    ::fclose(stream);

    int rc = 0;
    wait_for_process(child, &rc, 0);
    if (rc != 0) {
        Log::Line(3) << "Execution of '" << program << "' via popen() failed - pclose() returned " << rc;
        throw error(4, 2, 2, 2) << "Error in execution of '" << program << "'";
    }
    return lines;
}

std::vector<std::string> read_output_lines(std::FILE* output) {
    std::vector<std::string> lines;
    char buffer[4096];
    for (;;) {
        if (::fgets(buffer, sizeof buffer, output)) {
            trim_in_place(buffer);
            lines.emplace_back(buffer);
            continue;
        }
        // A signal that interrupts the read is no end of the output.
        if (::ferror(output) && errno == EINTR) {
            ::clearerr(output);
            continue;
        }
        break;
    }
    return lines;
}

std::string get_command_output_line(const std::string& program, const std::string& arguments) {
    std::vector<std::string> lines = get_command_output(program, arguments);
    if (lines.empty())
        throw error(0, 0, 0, 0) << fill_format(messages().getMessage("err_empty_output"), get_command_name(program));
    return lines.front();
}

namespace {

// The first four are the task files of the first cgroup version; the last two the process files
// of the root of the second, alone or mounted beside the first ("unified").
const char* const cgroup_task_files[] = {
    "/sys/fs/cgroup/systemd/user/root/tasks",
    "/sys/fs/cgroup/systemd/system.slice/tasks",
    "/sys/fs/cgroup/cpu/tasks",
    "/sys/fs/cgroup/cpuacct/tasks",
    "/sys/fs/cgroup/cgroup.procs",
    "/sys/fs/cgroup/unified/cgroup.procs",
};
constexpr int CGROUP_V1_FILES = 4;

// What detaching met; reported by the caller's sink (the log, or a pipe from a forked child).
enum CgroupEvent { CGROUP_DETACHING, CGROUP_FAILED, CGROUP2_DETACHING };
using CgroupSink = void (*)(CgroupEvent event, int fileIndex, void* context);

// Writes "0" to the file: in a tasks file it stands for the writing thread, in a cgroup.procs
// file for the writing process.
bool write_zero(const char* path) {
    int fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = fd >= 0;
    if (ok) {
        ssize_t n;
        do {
            n = ::write(fd, "0\n", 2);
        } while (n < 0 && errno == EINTR);
        ok = (n == 2);
        if (::close(fd) != 0) ok = false;
    }
    return ok;
}

// Only system calls, so that a forked child can run it.
void detach_cgroups_with(CgroupSink sink, void* context) {
    struct stat st;
    if (::stat("/sys/fs/cgroup/systemd", &st) == 0 && S_ISDIR(st.st_mode)) {
        sink(CGROUP_DETACHING, 0, context);
        for (int index = 0; index < CGROUP_V1_FILES; ++index)
            if (!write_zero(cgroup_task_files[index])) sink(CGROUP_FAILED, index, context);
    }
    // A host with the second version keeps the service's processes there: the root's process
    // file takes this process out of the service's group.
    for (int index = CGROUP_V1_FILES; index < static_cast<int>(std::size(cgroup_task_files)); ++index) {
        if (::stat(cgroup_task_files[index], &st) != 0) continue;
        sink(CGROUP2_DETACHING, index, context);
        if (!write_zero(cgroup_task_files[index])) sink(CGROUP_FAILED, index, context);
    }
}

void log_cgroup_event(CgroupEvent event, int fileIndex) {
    if (event == CGROUP_DETACHING)
        Log::Line(3) << "DEBUG: detaching from current cgroups (systemd, cpu, cpuacct)";
    else if (event == CGROUP2_DETACHING)
        Log::Line(3) << "DEBUG: detaching from the current cgroup through " << cgroup_task_files[fileIndex];
    else
        Log::Line(2) << "Warning: Failed to attach to cgroup " << cgroup_task_files[fileIndex]
                     << ", installer might be unexpectedly killed later by the system";
}

// Reports from the two children of run_detached to the parent, one record per write.
enum DetachReport {
    DETACH_DEVNULL_FAILED = 1,
    DETACH_STDIN_FAILED,
    DETACH_FORK_FAILED,
    DETACH_EXEC_FAILED,
    DETACH_CGROUP
};
struct DetachRecord {
    int kind;
    int value;
    int event;
};

void send_record(int fd, int kind, int value, int event = 0) {
    DetachRecord record{kind, value, event};
    write_raw(fd, reinterpret_cast<const char*>(&record), sizeof record);
}

void send_cgroup_event(CgroupEvent event, int fileIndex, void* context) {
    send_record(*static_cast<int*>(context), DETACH_CGROUP, fileIndex, event);
}

// Writes the text to the command's input. SIGPIPE stays blocked meanwhile, so a command that
// ends without reading its input makes the write fail instead of killing the installer.
void write_detached_input(int fd, const std::string& text) {
    sigset_t pipeSet, oldSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);

    const char* data = text.data();
    std::size_t left = text.size();
    bool broken = false;
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            broken = (errno == EPIPE);
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (broken && !wasPending) {
        timespec none{0, 0};
        while (sigtimedwait(&pipeSet, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
}

}  // namespace

void detach_from_cgroups() {
    detach_cgroups_with([](CgroupEvent event, int fileIndex, void*) { log_cgroup_event(event, fileIndex); }, nullptr);
}

void run_detached(const std::string& command, const std::string* input, ShellExec::Start start) {
    // The command line may carry a password given to the installer.
    Log::Line(2) << "Execute command " << mask_secrets(command);
    Messages& msgs = messages();

    int inputPipe[2] = {-1, -1};
    int reportPipe[2] = {-1, -1};
    if ((input && !open_pipe_cloexec(inputPipe)) || !open_pipe_cloexec(reportPipe)) {
        close_pair(inputPipe);
        close_pair(reportPipe);
        throw error(4, 1, 0, 2) << msgs.getMessage("err_exec_pipefail");
    }

    // The command inherits the installer's environment; LC_ALL and LANG stay as they are.
    ShellExec image("/bin/sh", command, false);
    const std::string& forkFailed = msgs.getMessage("err_exec_forkfail");

    pid_t first = ::fork();
    if (first < 0) {
        int e = errno;
        Log::Line(1) << forkFailed << " (" << errno_text(e) << ").";
        close_pair(inputPipe);
        close_pair(reportPipe);
        throw error(4, 1, 0, 2) << forkFailed;
    }
    if (first == 0) {
        // The children report through reportPipe; that end closes itself at the exec.
        int report = reportPipe[1];
        int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull < 0 || ::dup2(devnull, 1) < 0 || ::dup2(devnull, 2) < 0) {
            send_record(report, DETACH_DEVNULL_FAILED, errno);
            ::_exit(1);
        }
        if (devnull > 2) ::close(devnull);
        if (input) {
            ::close(inputPipe[1]);
            if (::dup2(inputPipe[0], 0) < 0) {
                send_record(report, DETACH_STDIN_FAILED, errno);
                ::_exit(1);
            }
        }
        pid_t second = ::fork();
        if (second < 0) {
            send_record(report, DETACH_FORK_FAILED, errno);
            ::_exit(1);
        }
        if (second == 0) {
            // A command: nothing of the installer's terminal reaches it.
            if (start == ShellExec::Start::NewSession)
                ::setsid();
            else if (start == ShellExec::Start::NewGroup)
                ::setpgid(0, 0);
            detach_cgroups_with(send_cgroup_event, &report);
            image.exec();
            send_record(report, DETACH_EXEC_FAILED, errno);
            ::_exit(127);
        }
        ::_exit(0);
    }

    close_fd(inputPipe[0]);
    close_fd(reportPipe[1]);

    // End of file comes when the command has started (its copy closed at the exec) or failed.
    std::vector<DetachRecord> records;
    for (;;) {
        DetachRecord record;
        ssize_t n = ::read(reportPipe[0], &record, sizeof record);
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(sizeof record)) break;
        records.push_back(record);
    }
    close_fd(reportPipe[0]);
    int status = 0;
    wait_for_process(first, &status, 0);

    int failure = 0;
    int failureErrno = 0;
    for (const DetachRecord& r : records) {
        if (r.kind == DETACH_CGROUP) {
            if (r.value >= 0 && r.value < static_cast<int>(std::size(cgroup_task_files)))
                log_cgroup_event(static_cast<CgroupEvent>(r.event), r.value);
        } else if (failure == 0) {
            failure = r.kind;
            failureErrno = r.value;
        }
    }

    if (input && failure == 0) write_detached_input(inputPipe[1], *input);
    close_fd(inputPipe[1]);

    switch (failure) {
        case DETACH_DEVNULL_FAILED:
            throw error(4, 1, 0, 2) << "Unable to read from '/dev/null'";
        case DETACH_STDIN_FAILED:
            throw error(4, 1, 0, 2) << msgs.getMessage("err_exec_pipefail");
        case DETACH_FORK_FAILED:
            Log::Line(1) << forkFailed << " (" << errno_text(failureErrno) << ").";
            throw error(4, 1, 0, 2) << forkFailed;
        case DETACH_EXEC_FAILED:
            Log::Line(1) << msgs.getMessage("err_exec_systemfail") << " (" << errno_text(failureErrno) << ").";
            break;
        default:
            break;
    }
}

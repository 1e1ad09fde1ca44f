/*
 * Runs a shell command with a stdio stream on its input or output while a thread copies its error
 * output into the log. The SystemCmd constructor builds the ShellExec vectors, starts /bin/sh on
 * two Pipes, closes the child's ends and wraps its own data end in a FILE. The caller uses that
 * stream and then calls finish(), which closes it, reaps the command and joins the logger, in that
 * order. The destructor takes the same path for an exchange left early. A null file, a zero pid
 * and the finished flag mark what is done, so no step runs twice.
 */
#include "common/SystemCmd.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "common/Log.h"
#include "common/PackageToolCall.h"
#include "common/RunState.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/Messages.h"

extern char** environ;

namespace {

// Moves a descriptor that landed on 0, 1 or 2 (a closed standard descriptor) above them.
int above_standard(int fd) {
    // With standard input closed, pipe2 may give 0 and 3: the 0 is then copied to the lowest free
    // number from 3 up, here 4, and closed.
    if (fd > 2) return fd;
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    int err = errno;
    ::close(fd);
    // close() may change errno; the caller needs the reason why fcntl failed.
    errno = err;
    return moved;
}

}  // namespace

bool open_pipe_cloexec(int fds[2]) {
    int raw[2];
    if (::pipe2(raw, O_CLOEXEC) != 0) return false;
    int r = above_standard(raw[0]);
    int w = above_standard(raw[1]);
    // An end that could not be moved was already closed by above_standard, so just the ends that
    // did come through are closed here. The caller's array stays untouched on failure.
    if (r < 0 || w < 0) {
        int err = errno;
        if (r >= 0) ::close(r);
        if (w >= 0) ::close(w);
        errno = err;
        return false;
    }
    fds[0] = r;
    fds[1] = w;
    return true;
}

void write_raw(int fd, const char* data, std::size_t count) {
    while (count > 0) {
        // write() may take fewer bytes than offered: of 10 with 4 taken, the next round offers the
        // last 6. An error other than EINTR drops the rest without a report.
        ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        count -= static_cast<std::size_t>(n);
    }
}

void write_raw(int fd, const char* text) { write_raw(fd, text, std::strlen(text)); }

const char* errno_text(int err) {
    // The result is null for a number the C library does not know, and callers stream or measure
    // the text, hence the fixed one.
    const char* text = ::strerrordesc_np(err);
    return text ? text : "Unknown error";
}

pid_t wait_for_process(pid_t pid, int* status, int options) {
    for (;;) {
        pid_t r = ::waitpid(pid, status, options);
        // With WNOHANG among the options, 0 means that the child still runs, and the caller gets
        // it as it is.
        if (r >= 0) return r;
        if (errno == EINTR) continue;
        int err = errno;
        Log::Line(1) << "Can't wait for child process " << pid << ": " << errno_text(err);
        *status = 127 << 8;
        // The pid goes back as if the child had been reaped. The status 127 << 8 is that of a
        // normal exit, from which WEXITSTATUS reads 127, so callers need no path of their own for
        // a failed wait.
        return pid;
    }
}

void log_child_output(const char* bytes, std::size_t count) {
    std::size_t start = 0;
    while (start < count) {
        // For "ab\ncd" the newline is found at 2: "ab" is logged as a whole line, start becomes 3,
        // and "cd" goes out as an open line.
        const void* newline = std::memchr(bytes + start, '\n', count - start);
        if (newline) {
            std::size_t end = static_cast<std::size_t>(static_cast<const char*>(newline) - bytes);
            Log::Line line(0, 1);
            line.writeRaw(bytes + start, static_cast<int>(end - start));
            start = end + 1;
        } else {
            Log::Line line(0, 0);
            line.writeRaw(bytes + start, static_cast<int>(count - start));
            start = count;
        }
    }
}

ShellExec::ShellExec(const char* arg0, const std::string& command, bool cLocale, const std::vector<std::string>& extra)
    : ownEnvironment(cLocale || !extra.empty()) {
    strings.push_back(arg0);
    strings.push_back("-c");
    strings.push_back(command);
    // Strings before this index go to argv, later ones to envp. Without an environment of its own,
    // envp gets just the closing null and is not used.
    std::size_t argc = strings.size();
    if (ownEnvironment) {
        std::vector<std::string> replaced;
        if (cLocale) replaced = {"LC_ALL=", "LANG="};
        // The name keeps its '=', so that "PATH=/bin" replaces PATH but leaves a variable such as
        // PATHS alone.
        for (const std::string& setting : extra) replaced.push_back(setting.substr(0, setting.find('=') + 1));
        for (char** e = environ; e && *e; ++e) {
            bool keep = true;
            for (const std::string& name : replaced)
                if (std::strncmp(*e, name.c_str(), name.size()) == 0) keep = false;
            if (keep) strings.push_back(*e);
        }
        if (cLocale) {
            strings.push_back("LC_ALL=C");
            strings.push_back("LANG=C");
        }
        for (const std::string& setting : extra) strings.push_back(setting);
    }
    // Pointers are taken only once the strings no longer move.
    for (std::size_t i = 0; i < strings.size(); ++i) (i < argc ? argv : envp).push_back(strings[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
}

void ShellExec::exec() const {
    if (ownEnvironment)
        ::execve("/bin/sh", argv.data(), envp.data());
    else
        ::execv("/bin/sh", argv.data());
}

// The posix_spawn family returns its error number instead of setting errno. The first failure
// stays in rc, skips the remaining steps and is put into errno at the end, after the cleanup.
pid_t ShellExec::spawn(std::initializer_list<std::pair<int, int>> redirections, const char* dir, Start start) const {
    posix_spawn_file_actions_t actions;
    if (int e = ::posix_spawn_file_actions_init(&actions)) {
        errno = e;
        return -1;
    }
    int rc = 0;
    // The copies are made in the order given, so a target must not be the source of a later pair.
    // Pipe ends lie above 2 and cannot collide with standard targets.
    for (const auto& [from, to] : redirections) {
        if (rc == 0) rc = ::posix_spawn_file_actions_adddup2(&actions, from, to);
    }
    if (rc == 0 && dir) rc = ::posix_spawn_file_actions_addchdir_np(&actions, dir);
    posix_spawnattr_t attributes;
    // Destroying attributes that were never initialised is undefined, so this records whether
    // there are some.
    bool attributesMade = false;
    if (rc == 0 && start != Start::SameGroup) {
        rc = ::posix_spawnattr_init(&attributes);
        attributesMade = rc == 0;
        if (rc == 0 && start == Start::NewGroup) {
            rc = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
            // Group 0 stands for the child's own pid; the destructor's kill(-pid) relies on that
            // number.
            if (rc == 0) rc = ::posix_spawnattr_setpgroup(&attributes, 0);
        } else if (rc == 0) {
            rc = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        }
    }
    pid_t pid = -1;
    if (rc == 0)
        rc = ::posix_spawn(&pid, "/bin/sh", &actions, attributesMade ? &attributes : nullptr, argv.data(),
                           ownEnvironment ? envp.data() : environ);
    if (attributesMade) ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return pid;
}

Pipe::Pipe() {
    int fds[2];
    if (!open_pipe_cloexec(fds)) {
        int err = errno;
        throw error(4, 2, 1, 1) << "Pipe: Can't create pipe: " << errno_text(err);
    }
    readEnd = fds[0];
    writeEnd = fds[1];
}

Pipe::~Pipe() {
    if (readEnd != 0) ::close(readEnd);
    if (writeEnd != 0) ::close(writeEnd);
}

int Pipe::in() const {
    if (writeEnd == 0) throw error(3, 2, 1, 3) << "Pipe: in() end is already closed";
    return writeEnd;
}

int Pipe::out() const {
    if (readEnd == 0) throw error(3, 2, 1, 3) << "Pipe: out() end is already closed";
    return readEnd;
}

void Pipe::closeIn() {
    if (writeEnd == 0) return;
    int fd = writeEnd;
    // The descriptor is gone after close() even when it reports a failure: never close it twice.
    writeEnd = 0;
    if (::close(fd) != 0) {
        int err = errno;
        throw error(4, 2, 1, 1) << "Pipe: " << this << " Can't close in fd " << fd << ":" << errno_text(err);
    }
}

void Pipe::closeOut() {
    if (readEnd == 0) return;
    int fd = readEnd;
    readEnd = 0;
    if (::close(fd) != 0) {
        int err = errno;
        throw error(4, 2, 1, 1) << "Pipe: " << this << " Can't close out fd " << fd << ":" << errno_text(err);
    }
}

// From here on the new owner must close the descriptor, as the destructor and closeIn() pass over
// the end. The result is 0 if the end was closed before.
int Pipe::releaseIn() {
    int fd = writeEnd;
    writeEnd = 0;
    return fd;
}

int Pipe::releaseOut() {
    int fd = readEnd;
    readEnd = 0;
    return fd;
}

// End of file comes once each copy of the write end is closed, including those inherited by
// processes the command started. One left in the background with that error output open keeps this
// loop, and a joinLogger(), waiting.
void SystemCmd::StderrLogger::operator()() {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            try {
                log_child_output(buffer, static_cast<std::size_t>(n));
            } catch (...) {
                // Keep draining: a command blocked on a full error pipe would never end.
            }
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return;
    }
}

SystemCmd::SystemCmd(const std::string& cmd, open_mode_t mode, bool throwOnErr)
    : command(cmd), throwOnError(throwOnErr), writing(mode == WRITE) {
    const bool reading = (mode == READ);
    Log::Line(2) << "setwright: read output of " << command;

    // Everything the child needs is made here: after the fork it must not allocate or log.
    static Messages msgs;
    const std::string execFailed = msgs.getMessage("err_exec_systemfail");
    const std::string forkFailed = msgs.getMessage("err_exec_forkfail");
    ShellExec image("sh", command, true);
    const int childErr = errorPipe.in();
    // For READ the child writes into the data pipe as its descriptor 1; for WRITE it reads from
    // the pipe as its descriptor 0.
    const int childData = reading ? dataPipe.in() : dataPipe.out();
    const int childTarget = reading ? 1 : 0;

    // In a process group of its own: a terminal's Ctrl-C reaches the installer alone.
    pid_t child = image.spawn({{childErr, 2}, {childData, childTarget}}, nullptr, ShellExec::Start::NewGroup);
    if (child < 0) child = ::fork();
    if (child < 0) throw error(4, 2, 1, 1) << forkFailed;
    // Does by hand what spawn() would have done. The copies made by dup2 lose the close-on-exec
    // flag and survive the exec, while the pipe's own descriptors close there.
    if (child == 0) {
        ::setpgid(0, 0);
        if (::dup2(childErr, 2) < 0 || ::dup2(childData, childTarget) < 0) {
            int err = errno;
            write_raw(2, "ERROR (child): Can't redirect standard descriptors: ");
            write_raw(2, errno_text(err));
            write_raw(2, "\n");
            ::_exit(127);
        }
        image.exec();
        // Descriptor 2 is the error pipe by now, so this message reaches the log through the
        // parent's logger thread. _exit skips the exit handlers and stdio buffers copied from the
        // parent.
        int err = errno;
        write_raw(2, execFailed.c_str());
        write_raw(2, " (");
        write_raw(2, errno_text(err));
        write_raw(2, ").\n");
        ::_exit(127);
    }

    pid = child;
    try {
        // The parent's copies of the child's ends must go: while a write end stays open here, its
        // reader never sees end of file.
        errorPipe.closeIn();
        if (reading) {
            dataPipe.closeIn();
            file = ::fdopen(dataPipe.out(), "r");
        } else {
            dataPipe.closeOut();
            file = ::fdopen(dataPipe.in(), "w");
        }
        if (!file) {
            int err = errno;
            throw error(4, 2, 1, 1) << "SystemCmd: Can't create FILE from FD: " << errno_text(err);
        }
        // fclose() will close the descriptor, so the pipe gives it up, but only now: had fdopen
        // failed, the pipe would still have to close it.
        if (reading)
            dataPipe.releaseOut();
        else
            dataPipe.releaseIn();
        logger = std::make_unique<StderrLogger>(errorPipe.out());
        // The thread works on the object that logger owns, not on a copy, so that object must
        // outlive the thread.
        loggerThread = std::make_unique<std::thread>(std::ref(*logger));
    } catch (...) {
        // No destructor runs after a constructor that throws, and file is a plain pointer, so the
        // stream is closed here.
        if (file) {
            ::fclose(file);
            file = nullptr;
        }
        throw;
    }
}

// A zero pid means reaped: later calls just decode the stored status, and a process number the
// system has reused is not waited for. A status of 768 (3 << 8) gives 3.
int SystemCmd::wait() {
    if (pid != 0) {
        wait_for_process(pid, &status, 0);
        pid = 0;
    }
    if (WIFSIGNALED(status)) return 127;
    return WEXITSTATUS(status);
}

void SystemCmd::closeStream() {
    if (file) {
        // Closing flushes what is still buffered for the command; when that fails, the command
        // got only part of its input.
        if (::fclose(file) != 0 && writing) {
            const int err = errno;
            Log::Line(1) << "Can't finish the input of " << get_command_name(command) << ": " << errno_text(err);
        }
        file = nullptr;
    }
}

void SystemCmd::joinLogger() {
    if (loggerThread && loggerThread->joinable()) loggerThread->join();
}

int SystemCmd::finish() {
    if (!finished) {
        // Closing comes before waiting: a command that reads its input may end only at end of
        // file, and one still writing would block on a full pipe that nobody reads.
        closeStream();
        sleep_milliseconds(100);
        wait();
        joinLogger();
        finished = true;
    }
    // The pid is 0 by now, so this reads the stored status; a repeated finish() gives the same
    // code or throws again.
    int code = wait();
    if (throwOnError && code != 0)
        throw error(4, 2, 2, 2) << "setwright: Error in execution of " << get_command_name(command);
    return code;
}

SystemCmd::~SystemCmd() {
    try {
        Log::Line(3) << "SystemCmd::~SystemCmd() entry";
        if (!finished) {
            if (file) {
                closeStream();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            // Left early by a stop: in a process group of its own the command never saw the
            // terminal's Ctrl-C, so it is told here, unless it is a package tool call or a step
            // that must end whole holds the stop back.
            if (pid > 0 && (is_interrupted() || interruption_pending()) && !interruption_deferred() &&
                !is_package_tool_command(command))
                ::kill(-pid, SIGTERM);
            int code = wait();
            joinLogger();
            // A destructor must not throw: callers that judge the result call finish().
            if (throwOnError && code != 0)
                Log::Line(1) << "setwright: Error in execution of " << get_command_name(command);
        }
        Log::Line(3) << "SystemCmd::~SystemCmd() out";
    } catch (...) {
    }
    // Also reached when something above threw; both calls do nothing if their work is done.
    closeStream();
    try {
        joinLogger();
    } catch (...) {
    }
    // A thread object destroyed while joinable would end the process; the thread keeps its
    // logger and descriptor then.
    if (loggerThread && loggerThread->joinable()) {
        loggerThread->detach();
        (void)logger.release();
        errorPipe.releaseOut();
    }
}

// "env LANG=C ls -l" gives "ls": "env" and the assignment are skipped, as are the empty words
// between double blanks. "sh A=1" has no word left and comes back whole.
std::string get_command_name(const std::string& command) {
    std::size_t pos = 0;
    for (;;) {
        std::size_t end = command.find(' ', pos);
        if (end == std::string::npos) end = command.size();
        std::string word = command.substr(pos, end - pos);
        if (!word.empty() && word != "env" && word != "sh" && word.find('=') == std::string::npos) return word;
        if (end >= command.size()) return command;
        pos = end + 1;
    }
}

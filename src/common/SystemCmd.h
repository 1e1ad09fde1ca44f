// SystemCmd runs one shell command and joins a stdio stream to its standard output (or input)
// while a thread copies its standard error into the log. Also the helpers that every forked
// command of the installer shares: close-on-exec pipes and a fork-safe exec of /bin/sh.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <ios>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// One pipe(): out() is the read end (where data comes out), in() the write end. Both ends are
// close-on-exec, so other children never inherit them, and never 0, 1 or 2, so that 0 can
// mark a closed end and a child's dup2 onto its standard descriptors cannot clobber them.
class Pipe {
public:
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int in() const;
    int out() const;
    void closeIn();
    void closeOut();
    // Hands an end over to another owner (a stdio stream); the pipe forgets it.
    int releaseIn();
    int releaseOut();

private:
    int readEnd = 0;
    int writeEnd = 0;
};

class SystemCmd : public virtual std::basic_ios<char, std::char_traits<char>> {
public:
    enum open_mode_t { READ = 0, WRITE = 1 };

    // Copies what arrives on one descriptor into the log, line by line, until end of file.
    class StderrLogger {
    public:
        explicit StderrLogger(int fd) : fd(fd) {}
        void operator()();
        int fd;
    };

    SystemCmd(const std::string& command, open_mode_t mode, bool throwOnError);
    SystemCmd(const SystemCmd&) = delete;
    SystemCmd& operator=(const SystemCmd&) = delete;
    // Ends the exchange like finish() but never throws: a failure is only logged.
    ~SystemCmd() override;

    // Waits for the command unless that was done; its exit code, 127 when a signal ended it.
    int wait();
    // Closes the stream, waits for the command and its error output and returns the exit
    // code; raises the execution error when the command failed and throwOnError was given.
    int finish();

    std::string command;
    FILE* file = nullptr;
    bool throwOnError;
    int pid = 0;
    int status = 0;

private:
    void closeStream();
    void joinLogger();

    Pipe dataPipe;
    Pipe errorPipe;
    std::unique_ptr<StderrLogger> logger;
    std::unique_ptr<std::thread> loggerThread;
    bool finished = false;
    bool writing = false;
};

// The program name of a command line, for messages: the first blank-separated word that is
// not "env", not "sh" and holds no '='; the whole line when there is none.
std::string get_command_name(const std::string& command);

// The argument and environment vectors of an exec of /bin/sh -c COMMAND, made before a fork so
// that the child calls only async-signal-safe functions (another thread may hold the log's
// mutex or the allocator's lock at the moment of the fork).
class ShellExec {
public:
    // With cLocale, LC_ALL and LANG are "C" in the child; otherwise the environment is inherited.
    // Each NAME=value of extra replaces the variable of that name.
    ShellExec(const char* arg0, const std::string& command, bool cLocale, const std::vector<std::string>& extra = {});
    // Where a spawned shell runs: in the caller's process group, leading a group of its own (a
    // terminal's interrupt key, which signals the terminal's foreground group, does not reach it),
    // or leading a session of its own (no controlling terminal at all: /dev/tty cannot be opened,
    // and nothing that the terminal does reaches it).
    enum class Start { SameGroup, NewGroup, NewSession };
    // Returns only when the exec failed; errno tells why.
    void exec() const;
    // Starts the shell without copying this process's memory (a fork of a large process costs
    // tens of milliseconds), each {from, to} descriptor copied onto `to` and, with dir, in that
    // directory. -1 when the start failed, errno telling why; the caller then forks and execs so
    // that the failure reaches the child's error output and exit code exactly as before.
    pid_t spawn(std::initializer_list<std::pair<int, int>> redirections, const char* dir = nullptr,
                Start start = Start::SameGroup) const;

private:
    std::vector<std::string> strings;
    std::vector<char*> argv;
    std::vector<char*> envp;
    bool ownEnvironment;
};

// Makes a close-on-exec pipe whose ends are above the standard descriptors; false on failure.
bool open_pipe_cloexec(int fds[2]);
// Writes all the bytes to the descriptor with write() alone (usable in a forked child).
void write_raw(int fd, const char* data, std::size_t count);
void write_raw(int fd, const char* text);
// The system's text for an error number without locale lookups (safe in a forked child).
const char* errno_text(int err);
// waitpid that resumes after EINTR; on any other failure the status reads as exit code 127 and
// the failure is logged.
pid_t wait_for_process(pid_t pid, int* status, int options);
// Writes output of a child into the log at level 0: each complete line as a line of its own
// (time-stamped in the log file), a trailing part as an open line that the next chunk continues.
void log_child_output(const char* bytes, std::size_t count);

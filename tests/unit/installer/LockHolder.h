// Another process holding an fcntl lock on a file, as dpkg and apt hold theirs, until the test
// releases it or ends.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace insttest {

class LockHolder {
public:
    explicit LockHolder(const std::string& path, short type = F_WRLCK) {
        int ready[2], release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        pid = ::fork();
        if (pid < 0) throw std::runtime_error("fork");
        if (pid == 0) {
            // Only system calls here: the test's other threads may hold locks of the allocator.
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
            struct flock lock {};
            lock.l_type = type;
            lock.l_whence = SEEK_SET;
            if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0) ::_exit(1);
            char c = 'x';
            if (::write(ready[1], &c, 1) != 1) ::_exit(1);
            // Held until the test closes its end (or dies).
            while (::read(release[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        releaseFd = release[1];
        char c;
        const bool held = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        if (!held) {
            this->~LockHolder();
            throw std::runtime_error("the lock holder could not take " + path);
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() {
        if (releaseFd >= 0) ::close(releaseFd);
        releaseFd = -1;
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    // The name the kernel gives the holder: this program's own, as it is a fork of it.
    static std::string name() {
        std::string comm;
        std::getline(std::ifstream("/proc/self/comm"), comm);
        return comm;
    }

    pid_t pid = -1;

private:
    int releaseFd = -1;
};

// A shell that waits on its standard input, started by the path given (its name, as the kernel
// shows it, is that file's), with the arguments after its "-c" script; it has started once the
// constructor returns and ends with the object.
class WaitingShell {
public:
    explicit WaitingShell(const std::string& path, const std::vector<std::string>& before = {}) {
        int input[2], output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        std::vector<std::string> words = before;
        words.push_back(path);
        if (before.empty()) {
            words.push_back("-c");
            words.push_back("echo r; read x");
        }
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid = ::fork();
        if (pid < 0) throw std::runtime_error("fork");
        if (pid == 0) {
            ::dup2(input[0], 0);
            ::dup2(output[1], 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        stdinFd = input[1];
        char c;
        const bool started = ::read(output[0], &c, 1) == 1;
        ::close(output[0]);
        if (!started) {
            this->~WaitingShell();
            throw std::runtime_error("the shell did not start: " + path);
        }
    }
    WaitingShell(const WaitingShell&) = delete;
    WaitingShell& operator=(const WaitingShell&) = delete;
    ~WaitingShell() {
        if (stdinFd >= 0) ::close(stdinFd);
        stdinFd = -1;
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    // A link named `name` in the directory to the system's shell, to start it by.
    static std::string linked_as(const std::string& dir, const std::string& name) {
        const std::string link = dir + "/" + name;
        std::filesystem::remove(link);
        std::filesystem::create_symlink("/bin/sh", link);
        return link;
    }
    // A script named `name` in the directory for the shell, run as "sh SCRIPT".
    static std::string script_named(const std::string& dir, const std::string& name) {
        const std::string path = dir + "/" + name;
        // Never written through a link of linked_as.
        std::filesystem::remove(path);
        std::ofstream(path) << "echo r; read x\n";
        return path;
    }

    pid_t pid = -1;

private:
    int stdinFd = -1;
};

}  // namespace insttest

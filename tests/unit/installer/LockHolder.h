// Another process holding an fcntl lock on a file, as dpkg and apt hold theirs, until the test
// releases it or ends.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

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

}  // namespace insttest

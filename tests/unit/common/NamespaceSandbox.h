// Runs a piece of a test in a forked child inside fresh mount, UTS and network namespaces, so that
// tests can set the host name, the hosts file, interface addresses and small file systems
// without touching the machine. Needs root; callers skip when it is not available.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "HostIsolation.h"
#include "common/error.h"

namespace sandbox {

inline void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// Puts a private copy of the file with the given content over path (this namespace only).
inline void replace_file(const std::string& path, const std::string& content) {
    char name[] = "/tmp/sandbox-file-XXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0) fail("mkstemp");
    if (::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) fail("write");
    ::fchmod(fd, 0644);
    ::close(fd);
    if (::mount(name, path.c_str(), nullptr, MS_BIND, nullptr) != 0) fail("bind " + path);
    ::unlink(name);
}

// The host name and the name service: only the given hosts file is consulted.
inline void set_host(const std::string& hostname, const std::string& hosts) {
    if (::sethostname(hostname.data(), hostname.size()) != 0) fail("sethostname");
    replace_file("/etc/nsswitch.conf", "hosts: files\n");
    replace_file("/etc/hosts", hosts);
}

inline void set_ipv4(int sock, unsigned long request, const std::string& label, const char* text) {
    ifreq r{};
    std::strncpy(r.ifr_name, label.c_str(), IFNAMSIZ - 1);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    ::inet_pton(AF_INET, text, &in.sin_addr);
    std::memcpy(&r.ifr_addr, &in, sizeof in);
    if (::ioctl(sock, request, &r) != 0) fail("ioctl " + label);
}

// Gives the interface label (e.g. "lo:1") an IPv4 address and netmask.
inline void add_address(const std::string& label, const char* address, const char* netmask) {
    int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) fail("socket");
    set_ipv4(sock, SIOCSIFADDR, label, address);
    set_ipv4(sock, SIOCSIFNETMASK, label, netmask);
    ::close(sock);
}

inline void loopback_up() {
    if (!host_isolation::loopback_up()) fail("loopback up");
}

// Mounts a tmpfs of the given size ("1m", "5t") on a new directory and returns its path.
inline std::string mount_tmpfs(const std::string& size) {
    char name[] = "/tmp/sandbox-fs-XXXXXX";
    if (::mkdtemp(name) == nullptr) fail("mkdtemp");
    std::string options = "size=" + size;
    if (::mount("tmpfs", name, "tmpfs", 0, options.c_str()) != 0) fail("mount tmpfs");
    return name;
}

// In a body: from now on the commands that it starts detached become its children when their
// parent leaves, so that wait_for_descendants() sees them end.
inline void adopt_descendants() {
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) fail("adopting descendants");
}

// In a body that adopts its descendants: reaps the commands that it started, detached ones too,
// until none is left, so that whatever they would do is done. False when one still runs at the
// bound.
inline bool wait_for_descendants(std::chrono::seconds bound = std::chrono::seconds(60)) {
    // Each end raises SIGCHLD; held blocked, it stays pending between the look and the wait.
    sigset_t child_ended, before;
    sigemptyset(&child_ended);
    sigaddset(&child_ended, SIGCHLD);
    ::pthread_sigmask(SIG_BLOCK, &child_ended, &before);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool none_left = false;
    for (;;) {
        const pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
        if (pid < 0 && errno == ECHILD) {
            none_left = true;
            break;
        }
        if (pid > 0) continue;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds(0)) break;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec wait{static_cast<time_t>(seconds.count()),
                            static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
        ::sigtimedwait(&child_ended, nullptr, &wait);
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return none_left;
}

// The body's result, or nothing when namespaces cannot be made here (not root). A failure in
// the body comes back as "EXCEPTION: " and its text.
inline std::optional<std::string> run(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return std::string("EXCEPTION: pipe");
    pid_t pid = ::fork();
    if (pid < 0) return std::string("EXCEPTION: fork");
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        if (::unshare(CLONE_NEWNS | CLONE_NEWUTS | CLONE_NEWNET) != 0) {
            result = "\x01SKIP";
        } else {
            try {
                if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) fail("private mounts");
                // A private /tmp: mount points and files made here leave nothing behind.
                if (::mount("tmpfs", "/tmp", "tmpfs", 0, "size=16m") != 0) fail("private /tmp");
                loopback_up();
                result = body();
            } catch (const error& e) {
                result = "EXCEPTION: " + e.getText();
            } catch (const std::exception& e) {
                result = std::string("EXCEPTION: ") + e.what();
            }
        }
        size_t done = 0;
        while (done < result.size()) {
            ssize_t n = ::write(fds[1], result.data() + done, result.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (result == "\x01SKIP") return std::nullopt;
    if (!WIFEXITED(status)) return std::string("EXCEPTION: child died");
    return result;
}

}  // namespace sandbox

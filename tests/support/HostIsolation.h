// The installer's fixed host-wide names (the lock file in /tmp, the status record's shared-memory
// key) are real in tests and benchmarks too. A process that runs the real code enters private
// mount and IPC namespaces first, with an empty /tmp of its own, so nothing it makes there
// reaches the machine and runs in parallel never meet. Its network namespace is its own as well,
// with only a loopback: a port that a test finds free cannot be taken meanwhile by another run.
#pragma once

#include <fcntl.h>
#include <net/if.h>
#include <pwd.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace host_isolation {

// Set for the processes started inside the namespaces: it names them.
constexpr char kInheritedVariable[] = "SETWRIGHT_HOST_ISOLATED";

// The namespaces that keep a process apart from the machine.
constexpr const char* kKinds[] = {"mnt", "ipc", "net"};

// The identities of those namespaces of a process ("self", "1"), as "mnt:[4026531841]" and so on;
// empty when one cannot be read (another user's process needs root).
inline std::vector<std::string> namespaces_of(const std::string& process) {
    std::vector<std::string> ids;
    for (const char* kind : kKinds) {
        char target[128] = {};
        const std::string link = "/proc/" + process + "/ns/" + kind;
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) return {};
        ids.emplace_back(target, static_cast<size_t>(n));
    }
    return ids;
}

inline std::string joined(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) text += (text.empty() ? "" : " ") + id;
    return text;
}

// The machine's namespaces: the init process's. Where it cannot be looked at (some hosts shield
// it even from root), the kernel's thread starter shares them; none when neither can be read.
inline std::vector<std::string> machine_namespaces() {
    std::vector<std::string> ids = namespaces_of("1");
    if (!ids.empty()) return ids;
    std::ifstream comm("/proc/2/comm");
    std::string name;
    if (std::getline(comm, name) && name == "kthreadd") ids = namespaces_of("2");
    return ids;
}

// Whether this process already runs in namespaces apart from the machine, entered by the process
// that started it: each of them differs from the machine's. The variable alone proves nothing: a
// process started outside with it (copied from a run's environment) would touch the machine.
// Where the machine's cannot be read (no root), the IPC and network namespaces must be those that
// the starting process named (a process may have made a mount namespace of its own below that
// one's).
inline bool inside_inherited_namespaces() {
    const char* named = std::getenv(kInheritedVariable);
    const std::vector<std::string> own = namespaces_of("self");
    if (named == nullptr || own.empty()) return false;
    const std::vector<std::string> machine = machine_namespaces();
    if (!machine.empty()) {
        for (size_t i = 0; i < machine.size(); ++i)
            if (machine[i] == own[i]) return false;
        return true;
    }
    const std::string recorded = std::string(" ") + named + " ";
    return recorded.find(" " + own[1] + " ") != std::string::npos &&
           recorded.find(" " + own[2] + " ") != std::string::npos;
}

// Set once the process has entered its namespaces.
inline bool& entered() {
    static bool value = false;
    return value;
}

// What the process had before: the machine's IPC namespace and /tmp, kept open so that a check
// can look at them from inside.
struct Machine {
    int mnt = -1;
    int ipc = -1;
    int net = -1;
    int tmp = -1;
};
inline Machine& machine() {
    static Machine value;
    return value;
}

inline bool write_text(const char* path, const std::string& text) {
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Without root, a user namespace that maps this user to itself gives the rights for the mounts
// while the process keeps its identity (the tests that need root still see that they lack it).
inline bool unshare_namespaces() {
    if (::unshare(CLONE_NEWNS | CLONE_NEWIPC | CLONE_NEWNET) == 0) return true;
    if (errno != EPERM) return false;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWIPC | CLONE_NEWNET) != 0) return false;
    return write_text("/proc/self/setgroups", "deny") &&
           write_text("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
           write_text("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

// A new network namespace has its loopback down.
inline bool loopback_up() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags |= IFF_UP | IFF_RUNNING;
        up = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    ::close(fd);
    return up;
}

// The folders of a ':'-separated list: the sources and the build, which a process apart must still
// reach when they lie under /tmp (fixtures, scripts, the executables it starts).
inline std::vector<std::string> folders_of(const std::string& list) {
    std::vector<std::string> folders;
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

// The installer keeps state of its own in the home directory (settings, the patch database, the
// record of a run's open work). Over the home goes a layer whose writes stay in memory of this
// process's namespace, while what the machine holds there (the build, when it lies there) is still
// read. Made before the private /tmp, which then hides the layer's own folders. Best effort: without
// the layer a run prints why and goes on as before.
inline void private_home() {
    const passwd* entry = ::getpwuid(::geteuid());
    if (entry == nullptr || entry->pw_dir == nullptr) return;
    const std::string home = entry->pw_dir;
    struct stat info {};
    if (home.empty() || home == "/" || home.find_first_of(",:\\") != std::string::npos) return;
    if (::stat(home.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    const std::string options = "lowerdir=" + home + ",upperdir=/tmp/home-layer/upper,workdir=/tmp/home-layer/work";
    if (::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=0700") != 0 || ::mkdir("/tmp/home-layer", 0700) != 0 ||
        ::mkdir("/tmp/home-layer/upper", 0700) != 0 || ::mkdir("/tmp/home-layer/work", 0700) != 0 ||
        ::mount("overlay", home.c_str(), "overlay", 0, options.c_str()) != 0) {
        std::fprintf(stderr, "host isolation: no private layer over %s: %s\n", home.c_str(), std::strerror(errno));
        return;
    }
    // What an installer on the machine left there is none of the tests' business; removed in the
    // layer only.
    std::error_code ignored;
    std::filesystem::remove_all(home + "/.setwright", ignored);
}

// Enters the namespaces; must run while the process has one thread. Directories under /tmp that
// the caller must still reach (a benchmark's work directory) are bound into the fresh /tmp at
// their own paths. False, with the reason on standard error, when it cannot.
inline bool enter(const std::vector<std::string>& keep_under_tmp = {}) {
    // A process that this one runs again (a test case in a fresh process, a benchmark's peer)
    // shares its namespaces and /tmp: it finds its files there.
    if (inside_inherited_namespaces()) {
        entered() = true;
        return true;
    }
    std::vector<int> kept;
    std::vector<std::string> keptPaths;
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "host isolation: %s: %s\n", what, std::strerror(errno));
        for (int fd : kept)
            if (fd >= 0) ::close(fd);
        return false;
    };
    machine().mnt = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    machine().ipc = ::open("/proc/self/ns/ipc", O_RDONLY | O_CLOEXEC);
    machine().net = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    machine().tmp = ::open("/tmp", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (!unshare_namespaces()) return fail("private mount, IPC and network namespaces");
    if (!loopback_up()) return fail("the private loopback");
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return fail("private mounts");
    // Opened in the new namespace: a bind needs a source from the namespace it is made in.
    for (const std::string& given : keep_under_tmp) {
        char* real = ::realpath(given.c_str(), nullptr);
        const std::string path = real ? real : given;
        std::free(real);
        if (path.rfind("/tmp/", 0) != 0) continue;
        int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return fail(path.c_str());
        kept.push_back(fd);
        keptPaths.push_back(path);
    }
    private_home();
    if (::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0) return fail("a private /tmp");
    for (size_t i = 0; i < kept.size(); ++i) {
        const std::string& path = keptPaths[i];
        for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
            ::mkdir(path.substr(0, at).c_str(), 0700);
            if (at == std::string::npos) break;
        }
        const std::string source = "/proc/self/fd/" + std::to_string(kept[i]);
        if (::mount(source.c_str(), keptPaths[i].c_str(), nullptr, MS_BIND, nullptr) != 0)
            return fail(keptPaths[i].c_str());
        ::close(kept[i]);
        kept[i] = -1;
    }
    ::setenv(kInheritedVariable, joined(namespaces_of("self")).c_str(), 1);
    entered() = true;
    return true;
}

}  // namespace host_isolation

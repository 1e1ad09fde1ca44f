#include "installer/PackageSystemLock.h"

#include <fcntl.h>

#include <cerrno>
#include <fstream>

#include "common/UniqueFd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "messages/CatalogText.h"

namespace package_lock {

const char* const DPKG_FRONTEND_LOCK = "/var/lib/dpkg/lock-frontend";
const char* const DPKG_DATABASE_LOCK = "/var/lib/dpkg/lock";

namespace {

Holder holder_named(pid_t pid) {
    Holder holder;
    holder.pid = pid;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::getline(comm, holder.name);
    return holder;
}

bool is_yum_program(const std::string& name) {
    const std::string base = name.substr(name.rfind('/') + 1);
    return base.compare(0, 3, "yum") == 0 || base == "package-cleanup";
}

bool runs_yum(pid_t pid, const Holder& holder) {
    if (is_yum_program(holder.name)) return true;
    // yum is a script: started through its interpreter, the script is the second word.
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string word;
    for (int i = 0; i < 2 && std::getline(cmdline, word, '\0'); ++i)
        if (is_yum_program(word)) return true;
    return false;
}

bool is_zombie(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the command name, which ends with the last ')'.
    const std::string::size_type close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

}  // namespace

std::optional<Holder> lock_holder(const std::string& path) {
    // Read-only: the test never creates the file nor needs to write it.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return std::nullopt;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int rc;
    do {
        rc = ::fcntl(fd.get(), F_GETLK, &lock);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0 || lock.l_type == F_UNLCK) return std::nullopt;
    return holder_named(lock.l_pid);
}

std::optional<Holder> first_lock_holder(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (std::optional<Holder> holder = lock_holder(path)) return holder;
    }
    return std::nullopt;
}

std::optional<Holder> pid_file_holder(const std::string& path) {
    std::ifstream in(path);
    long pid = 0;
    if (!(in >> pid) || pid <= 0) return std::nullopt;
    // A pid file that outlived its yum (killed, or a crash) is no lock, nor is its pid once the
    // system gave it to another program.
    if (!fileops::exists("/proc/" + std::to_string(pid)) || is_zombie(static_cast<pid_t>(pid))) return std::nullopt;
    Holder holder = holder_named(static_cast<pid_t>(pid));
    if (!runs_yum(holder.pid, holder)) return std::nullopt;
    return holder;
}

std::string holder_name(const Holder& holder) { return holder.name.empty() ? std::string("?") : holder.name; }

error busy_error(const Holder& holder) {
    error e(4, 2, 1, 1);
    e << catalog_text("pkg_system_busy", holder.pid, holder_name(holder));
    e.setFlag(error::FLAG_EXPECTED);
    return e;
}

}  // namespace package_lock

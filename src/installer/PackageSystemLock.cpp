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
    // A pid file that outlived its yum (killed, or a crash) is no lock.
    if (!fileops::exists("/proc/" + std::to_string(pid))) return std::nullopt;
    return holder_named(static_cast<pid_t>(pid));
}

error busy_error(const Holder& holder) {
    error e(4, 2, 1, 1);
    e << catalog_text("pkg_system_busy", holder.pid, holder.name.empty() ? std::string("?") : holder.name);
    e.setFlag(error::FLAG_EXPECTED);
    return e;
}

}  // namespace package_lock

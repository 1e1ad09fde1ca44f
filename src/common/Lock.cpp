#include "common/Lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>

#include "common/Log.h"
#include "common/MoveAside.h"
#include "common/error.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"

const char* const Lock::path = "/tmp/vmz-installer.lock";

namespace {

// The descriptor and the nesting count are shared by every Lock of the process. The mutex
// keeps threads from closing the file under each other; it is never held while waiting for
// another process, so a long wait does not stall a release on another thread.
std::mutex stateMutex;
int lockFd = -1;
int nesting = 0;

std::string system_text(int err) { return std::generic_category().message(err); }

error lock_error(int e_class, int e_rep, int e_sys, int e_supp, const std::string& text) {
    error e(e_class, e_rep, e_sys, e_supp);
    e << text;
    return e;
}

void check_slot(int slot) {
    if (static_cast<unsigned>(slot) > 2) throw lock_error(3, 1, 1, 3, catalog_text("err_bad_semnum"));
}

error file_error(int err) {
    return lock_error(4, 1, 1, 2, catalog_text("err_lock_file", Lock::path, system_text(err)));
}

const int NOT_OURS = -2;

// The open descriptor when the path is a regular file of this user; NOT_OURS when something
// else stands there; -1 with errno set when the open fails for another reason.
int open_own_file(int flags) {
    int fd = ::open(Lock::path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags, 0600);
    if (fd < 0) {
        // A symbolic link, a FIFO without reader, a directory, a file we may not open.
        if (errno == ELOOP || errno == ENXIO || errno == EISDIR || errno == EACCES) return NOT_OURS;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    if (st.st_uid != ::geteuid() || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return NOT_OURS;
    }
    return fd;
}

// Moves what stands at the path aside. Removing would fail on a directory with content and keep
// the installer from running; the lock itself must stay at the path that other tools know.
void move_aside() {
    const std::string aside = fileops::move_aside(Lock::path, file_error);
    if (!aside.empty())
        Log::Line(1) << "Moved " << Lock::path << ", which was not a regular file of this user, aside to " << aside
                     << ".";
}

// Opens the lock file unless it is open. /tmp is writable by everybody: whatever another user
// planted at the path (a symbolic link, a FIFO, a directory, a file of theirs) is neither followed
// nor used, nor may it keep the installer from running: it is moved aside and the file made anew,
// exclusively.
void open_file_locked() {
    if (lockFd >= 0) return;
    // Each round ends in our own file unless somebody keeps planting things at the path.
    for (int round = 0; round < 5; ++round) {
        int fd = open_own_file(0);
        if (fd >= 0) {
            lockFd = fd;
            return;
        }
        if (fd == NOT_OURS) {
            move_aside();
        } else if (errno != ENOENT) {
            throw file_error(errno);
        }
        fd = open_own_file(O_CREAT | O_EXCL);
        if (fd >= 0) {
            lockFd = fd;
            return;
        }
        if (fd == -1 && errno != EEXIST) throw file_error(errno);
    }
    throw file_error(EEXIST);
}

struct flock byte_of(int slot, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = slot;
    fl.l_len = 1;
    return fl;
}

// True when taken, false when another process holds the slot (only when not waiting).
bool take(int fd, int slot, bool wait) {
    for (;;) {
        struct flock fl = byte_of(slot, F_WRLCK);
        if (::fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) == 0) return true;
        int err = errno;
        // A signal handler only records a request; the wait goes on.
        if (err == EINTR) {
            errno = 0;
            continue;
        }
        if (!wait && (err == EAGAIN || err == EACCES)) return false;
        throw lock_error(4, 2, 1, 2, catalog_text("err_lock_failed", Lock::path, system_text(err)));
    }
}

void release_locked(int slot) {
    for (;;) {
        struct flock fl = byte_of(slot, F_UNLCK);
        if (::fcntl(lockFd, F_SETLK, &fl) == 0) return;
        int err = errno;
        if (err == EINTR) continue;
        throw lock_error(4, 1, 1, 2, catalog_text("err_unlock_failed", Lock::path, system_text(err)));
    }
}

// Linux frees the descriptor even when close reports an error, so the file counts as closed
// either way: keeping the number would later lock whatever file reuses it.
void close_file_locked() {
    int fd = lockFd;
    lockFd = -1;
    if (::close(fd) != 0) {
        int err = errno;
        Log::Line(1) << catalog_text("err_lock_shutdown", Lock::path) << ": " << system_text(err);
        throw lock_error(4, 1, 1, 1, catalog_text("err_lock_shutdown", Lock::path));
    }
}

}  // namespace

Lock::Lock(int slot_, bool wait) : slot(slot_) {
    int fd;
    {
        std::lock_guard<std::mutex> guard(stateMutex);
        check_slot(slot);
        open_file_locked();
        fd = lockFd;
        // Counted before the wait so that no other thread closes the file meanwhile.
        ++nesting;
    }
    bool taken;
    try {
        taken = take(fd, slot, wait);
    } catch (...) {
        std::lock_guard<std::mutex> guard(stateMutex);
        --nesting;
        throw;
    }
    if (!taken) {
        {
            std::lock_guard<std::mutex> guard(stateMutex);
            --nesting;
        }
        throw lock_error(4, 2, 1, 1, catalog_text("err_lock_locked"));
    }
}

Lock::~Lock() {
    if (released) return;
    std::string problem;
    try {
        unlock();
    } catch (const error& e) {
        problem = e.getText();
        if (!problem.empty() && problem.back() == '\n') problem.pop_back();
    } catch (const std::exception& e) {
        problem = e.what();
    } catch (...) {
        problem = "unknown failure while releasing the lock";
    }
    if (problem.empty()) return;
    try {
        Log::Line(1) << "Warning: " << problem;
    } catch (...) {
    }
}

void Lock::unlock() {
    if (released) return;
    released = true;
    std::lock_guard<std::mutex> guard(stateMutex);
    check_slot(slot);
    if (lockFd < 0) return;
    release_locked(slot);
    if (--nesting == 0) close_file_locked();
}

int Lock::holder(int slot) {
    std::lock_guard<std::mutex> guard(stateMutex);
    check_slot(slot);
    open_file_locked();
    struct flock fl = byte_of(slot, F_WRLCK);
    if (::fcntl(lockFd, F_GETLK, &fl) != 0) {
        int err = errno;
        throw lock_error(4, 2, 1, 2, catalog_text("err_lock_test", Lock::path, system_text(err)));
    }
    return fl.l_type == F_UNLCK ? 0 : static_cast<int>(fl.l_pid);
}

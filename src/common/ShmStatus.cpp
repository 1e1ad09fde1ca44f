#include "common/ShmStatus.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "common/Log.h"
#include "common/error.h"

namespace {

std::recursive_mutex& thread_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::string system_text(int err) { return std::generic_category().message(err); }

// Allocated zeroed with the process and never freed: it must outlive every access.
StatusRecord fallbackRecord{};

void log_unavailable(const std::string& reason) {
    Log::Line(0, 1) << "Error: Can't create/access to shm segment: " << reason;
    Log::Line(0, 1) << "Remove status reporter feature will unavailable.";
}

// The attachment that ShmStatus::KeepAttached keeps, under thread_mutex().
int keepers = 0;
int keptId = -1;
StatusRecord* keptAddress = nullptr;

void drop_kept() {
    if (keptAddress != nullptr && ::shmdt(keptAddress) != 0) {
        Log::Line(0, 1) << "Warning: shmdt error: " << system_text(errno);
    }
    keptAddress = nullptr;
    keptId = -1;
}

// The record carries the cookie of the status requests: only this user may read or write it.
// A segment under our key that another user created or owns is not ours to publish into; one
// that we own but that is open to others (left by an older run) is closed to them.
bool segment_is_private(int id, std::string& reason, bool* removed = nullptr) {
    struct shmid_ds ds {};
    if (::shmctl(id, IPC_STAT, &ds) != 0) {
        reason = system_text(errno);
        return false;
    }
    if (removed) *removed = (ds.shm_perm.mode & SHM_DEST) != 0;
    uid_t me = ::geteuid();
    if (ds.shm_perm.uid != me || ds.shm_perm.cuid != me) {
        reason = "the segment belongs to another user";
        return false;
    }
    if ((ds.shm_perm.mode & 0077) != 0) {
        ds.shm_perm.mode = (ds.shm_perm.mode & ~0777) | 0600;
        if (::shmctl(id, IPC_SET, &ds) != 0) {
            reason = system_text(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

ShmStatus::KeepAttached::KeepAttached() {
    std::lock_guard<std::recursive_mutex> guard(thread_mutex());
    ++keepers;
}

ShmStatus::KeepAttached::~KeepAttached() {
    std::lock_guard<std::recursive_mutex> guard(thread_mutex());
    if (--keepers == 0) drop_kept();
}

bool ShmStatus::borrowKept() {
    if (keptAddress == nullptr) return false;
    std::string reason;
    bool removed = false;
    // Marked for deletion (the status server has stopped): the next attach makes a fresh one.
    if (!segment_is_private(keptId, reason, &removed) || removed) {
        drop_kept();
        return false;
    }
    id = keptId;
    address = keptAddress;
    borrowed = true;
    return true;
}

ShmStatus::ShmStatus() : threads(thread_mutex()), lock(Lock::SLOT_STATUS_RECORD, true) {
    if (keepers > 0 && borrowKept()) return;
    int shmid = ::shmget(key, sizeof(StatusRecord), IPC_CREAT | 0600);
    std::string reason;
    if (shmid < 0) {
        log_unavailable(system_text(errno));
        return;
    }
    if (!segment_is_private(shmid, reason)) {
        log_unavailable(reason);
        return;
    }
    void* at = ::shmat(shmid, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        int err = errno;
        // Leaving the constructor releases slot 2 through the members.
        error e(4, 1, 1, 2);
        e << "Can't access to shm segment: " << system_text(err);
        throw e;
    }
    id = shmid;
    address = static_cast<StatusRecord*>(at);
    if (keepers > 0) {
        drop_kept();
        keptId = id;
        keptAddress = address;
        borrowed = true;
    }
}

ShmStatus::~ShmStatus() {
    std::string problem;
    try {
        detach();
    } catch (const error& e) {
        problem = e.getText();
        if (!problem.empty() && problem.back() == '\n') problem.pop_back();
    } catch (...) {
        problem = "unknown failure while releasing the status record";
    }
    if (problem.empty()) return;
    try {
        Log::Line(1) << "Warning: " << problem;
    } catch (...) {
    }
}

void ShmStatus::detach() {
    if (detached) return;
    detached = true;
    if (address != nullptr && !borrowed && ::shmdt(address) != 0) {
        Log::Line(0, 1) << "Warning: shmdt error: " << system_text(errno);
    }
    address = nullptr;
    id = -1;
    lock.unlock();
    threads.unlock();
}

StatusRecord& ShmStatus::record() {
    if (detached) throw INTERNAL_ERROR;
    return address != nullptr ? *address : fallbackRecord;
}

void ShmStatus::remove() {
    if (address == nullptr) return;
    if (::shmctl(id, IPC_RMID, nullptr) != 0) {
        Log::Line(0, 1) << "Warning: can't set delete flag for shm: " << system_text(errno);
    }
}

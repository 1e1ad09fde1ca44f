// Linked into every unit-test executable: the lock file and the status record that its cases
// reach are not those of the machine. Sound while other runs use the machine's at the same time:
// it compares identities (the file, the segment's creator and last user), not presence.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "HostIsolation.h"
#include "common/Lock.h"
#include "common/ShmStatus.h"

namespace {

std::string namespace_of(const std::string& path) {
    char target[128] = {};
    ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, n) : "";
}

// Whether the machine's segment under the status record's key was created or last attached by
// this process; looked at, without attaching it, from a thread that joins the IPC namespace that
// the process started in. Another process attaching it in between hides a fault, never makes one.
bool host_segment_is_ours() {
    bool ours = false;
    std::string problem;
    std::thread look([&] {
        if (::setns(host_isolation::machine().ipc, CLONE_NEWIPC) != 0) {
            problem = std::string("joining the machine's IPC namespace: ") + std::strerror(errno);
            return;
        }
        const int id = ::shmget(ShmStatus::key, 0, 0);
        struct shmid_ds ds {};
        if (id < 0 || ::shmctl(id, IPC_STAT, &ds) != 0) return;
        ours = ds.shm_cpid == ::getpid() || ds.shm_lpid == ::getpid();
    });
    look.join();
    EXPECT_EQ(problem, "");
    return ours;
}

}  // namespace

TEST(HostIsolation, LockFileAndStatusRecordOfTheTestsAreNotTheMachines) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to look into the machine's namespaces";
    ASSERT_TRUE(host_isolation::entered());
    if (host_isolation::machine().ipc < 0) GTEST_SKIP() << "in the namespaces of the process that started this one";
    ASSERT_GE(host_isolation::machine().tmp, 0);
    const std::string machineIpc = "/proc/self/fd/" + std::to_string(host_isolation::machine().ipc);
    EXPECT_NE(namespace_of("/proc/self/ns/ipc"), namespace_of(machineIpc));

    Lock lock(Lock::SLOT_INSTALLER, false);
    struct stat ours {};
    ASSERT_EQ(::stat(Lock::path, &ours), 0);
    struct stat machines {};
    const std::string name = std::string(Lock::path).substr(std::string("/tmp/").size());
    if (::fstatat(host_isolation::machine().tmp, name.c_str(), &machines, 0) == 0) {
        EXPECT_FALSE(ours.st_dev == machines.st_dev && ours.st_ino == machines.st_ino)
            << "the tests take the machine's " << Lock::path;
    }

    ShmStatus status;
    ASSERT_TRUE(status.attached());
    EXPECT_FALSE(host_segment_is_ours()) << "the tests publish into the machine's status record";
    // The cases after this one find no segment, as in a fresh namespace.
    status.remove();
}

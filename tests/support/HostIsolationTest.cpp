// Linked into every unit-test executable: the lock file and the status record that its cases
// reach are not those of the machine. Sound while other runs use the machine's at the same time:
// it compares identities (the file, the segment's creator and last user), not presence.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// The installer keeps its own state in the home directory (the record of a run's open work among
// it): what the tests write there must not be left on the machine for its next run, or the next test
// executable, to find.
TEST(HostIsolation, WhatTheTestsWriteInTheHomeStaysOffTheMachine) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to look into the machine's namespaces";
    ASSERT_TRUE(host_isolation::entered());
    if (host_isolation::machine().mnt < 0) GTEST_SKIP() << "in the namespaces of the process that started this one";
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    const std::string folder = std::string(entry->pw_dir) + "/.setwright";
    const std::string probe = folder + "/isolation-probe-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    std::ofstream(probe) << "test\n";
    ASSERT_EQ(::access(probe.c_str(), F_OK), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A forked child has one thread, so it may go back into the machine's mount namespace.
        if (::setns(host_isolation::machine().mnt, CLONE_NEWNS) != 0) ::_exit(2);
        ::_exit(::access(probe.c_str(), F_OK) == 0 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::filesystem::remove(probe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == 1
                                              ? "the probe reached the machine's " + folder
                                              : std::string("could not join the machine's mounts"));
}

// A process started outside the namespaces with the variable of a run inside them (copied from its
// environment, or naming the machine's own namespaces) still enters namespaces of its own; one
// started inside them, as a fresh process of this one is, shares them.
TEST(HostIsolation, TheNamespacesThemselvesTellWhetherAProcessIsApart) {
    ASSERT_TRUE(host_isolation::entered());
    const char* set = std::getenv(host_isolation::kInheritedVariable);
    ASSERT_NE(nullptr, set);
    const std::string inside = set;
    EXPECT_TRUE(host_isolation::inside_inherited_namespaces());

    if (::geteuid() != 0) GTEST_SKIP() << "needs root to go back into the machine's namespaces";
    const host_isolation::Machine& machine = host_isolation::machine();
    if (machine.mnt < 0 || machine.ipc < 0 || machine.net < 0)
        GTEST_SKIP() << "in the namespaces of the process that started this one";
    const std::string machineIpc = namespace_of("/proc/self/fd/" + std::to_string(machine.ipc));
    // Empty: the variable names the machine's own namespaces, as read out there.
    for (const std::string& variable : {std::string("1"), inside, std::string()}) {
        SCOPED_TRACE("variable: '" + variable + "'");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Back on the machine, as a process started outside; the child's own namespaces
            // keep anything it does from the machine again once it has entered them.
            if (::setns(machine.mnt, CLONE_NEWNS) != 0 || ::setns(machine.ipc, CLONE_NEWIPC) != 0 ||
                ::setns(machine.net, CLONE_NEWNET) != 0)
                ::_exit(2);
            const std::string named =
                variable.empty() ? host_isolation::joined(host_isolation::namespaces_of("self")) : variable;
            ::setenv(host_isolation::kInheritedVariable, named.c_str(), 1);
            if (host_isolation::inside_inherited_namespaces()) ::_exit(3);
            host_isolation::entered() = false;
            if (!host_isolation::enter()) ::_exit(4);
            ::_exit(namespace_of("/proc/self/ns/ipc") == machineIpc ? 5 : 0);
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        // 3: taken for a process apart; 5: still in the machine's IPC namespace after entering.
        EXPECT_EQ(0, WEXITSTATUS(status));
    }
}

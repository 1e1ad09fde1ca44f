#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/format.hpp>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "IsolatedRun.h"
#include "SyscallState.h"
#include "common/Lock.h"
#include "common/error.h"
#include "messages/Messages.h"

namespace {

const std::string lockPath = "/tmp/vmz-installer.lock";

// Runs the function in another process (a child of the isolated one) and returns its result.
int in_other_process(const std::function<int()>& fn) {
    int fds[2];
    if (::pipe(fds) != 0) return INT_MIN;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        int result = INT_MIN + 1;
        try {
            result = fn();
        } catch (...) {
        }
        (void)!::write(fds[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(fds[1]);
    int result = INT_MIN;
    if (::read(fds[0], &result, sizeof result) != sizeof result) result = INT_MIN;
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return result;
}

int other_holder(int slot) {
    return in_other_process([slot] { return Lock::holder(slot); });
}

// 1 when another process can take the slot without waiting, 0 when it is busy.
int other_can_take(int slot) {
    return in_other_process([slot] {
        try {
            Lock lock(slot, false);
            return 1;
        } catch (const error&) {
            return 0;
        }
    });
}

// Another process that holds a slot until release() or destruction.
class OtherHolder {
public:
    explicit OtherHolder(int slot) {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) throw std::runtime_error("pipe");
        pid = ::fork();
        if (pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            try {
                Lock lock(slot, false);
                (void)!::write(up[1], "h", 1);
                char c;
                (void)!::read(down[0], &c, 1);
            } catch (...) {
            }
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        release_fd = down[1];
        char c;
        bool held = ::read(up[0], &c, 1) == 1;
        ::close(up[0]);
        if (!held) throw std::runtime_error("the other process could not take the slot");
    }
    ~OtherHolder() { release(); }
    void release() {
        if (release_fd < 0) return;
        ::close(release_fd);
        release_fd = -1;
        ::waitpid(pid, nullptr, 0);
    }

    pid_t pid = -1;

private:
    int release_fd = -1;
};

// How many descriptors of this process are open on the lock file.
int open_lock_files() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) == lockPath) ++n;
    }
    return n;
}

// The error the statement raised; a failure when it raised none.
template <class F>
error raised_by(F statement) {
    try {
        statement();
    } catch (const error& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return error();
}

void expect_class(const error& e, int c, int r, int s, int p) {
    EXPECT_EQ(e.e_class, c);
    EXPECT_EQ(e.e_rep, r);
    EXPECT_EQ(e.e_sys, s);
    EXPECT_EQ(e.e_supp, p);
}

TEST(LockTest, SlotHeldByAnotherProcessIsBusyAndNamesItsHolder) {
    RUN_ISOLATED([] {
        static Messages msgs;
        OtherHolder other(0);
        error e = raised_by([] { Lock lock(0, false); });
        EXPECT_EQ(e.getText(), msgs.getMessage("err_lock_locked") + "\n");
        expect_class(e, 4, 2, 1, 1);
        EXPECT_EQ(Lock::holder(0), other.pid);
        EXPECT_EQ(Lock::holder(1), 0);
        EXPECT_EQ(Lock::holder(2), 0);
        other.release();
        EXPECT_EQ(Lock::holder(0), 0);
        Lock lock(0, false);
    });
}

TEST(LockTest, SlotHeldByTheCallerHasNoOtherHolder) {
    RUN_ISOLATED([] {
        Lock lock(1, false);
        EXPECT_EQ(Lock::holder(1), 0);
        EXPECT_EQ(other_holder(1), ::getpid());
    });
}

TEST(LockTest, SlotNumbersOutsideZeroToTwoAreInternalErrors) {
    RUN_ISOLATED([] {
        static Messages msgs;
        for (int slot : {3, -1, 255, INT_MIN, INT_MAX}) {
            SCOPED_TRACE(slot);
            for (bool wait : {false, true}) {
                error e = raised_by([&] { Lock lock(slot, wait); });
                EXPECT_EQ(e.getText(), msgs.getMessage("err_bad_semnum") + "\n");
                expect_class(e, 3, 1, 1, 3);
            }
            error e = raised_by([&] { Lock::holder(slot); });
            EXPECT_EQ(e.getText(), msgs.getMessage("err_bad_semnum") + "\n");
            expect_class(e, 3, 1, 1, 3);
        }
        // The slot number is checked before the file is touched.
        EXPECT_FALSE(std::filesystem::exists(lockPath));
    });
}

TEST(LockTest, LockFileIsCreatedPrivateAndClosedWithTheLastSlot) {
    RUN_ISOLATED([] {
        ::umask(022);
        {
            Lock lock(0, false);
            struct stat st {};
            ASSERT_EQ(::lstat(lockPath.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            EXPECT_EQ(st.st_uid, ::geteuid());
            EXPECT_EQ(open_lock_files(), 1);
        }
        EXPECT_EQ(open_lock_files(), 0);
        EXPECT_EQ(other_can_take(0), 1);
        // Nothing is ever written into the file.
        EXPECT_EQ(std::filesystem::file_size(lockPath), 0u);
    });
}

TEST(LockTest, ReleasingAnInnerSlotKeepsTheOuterSlotAndTheFile) {
    RUN_ISOLATED([] {
        Lock outer(0, false);
        {
            Lock inner(2, true);
            EXPECT_EQ(other_holder(2), ::getpid());
        }
        EXPECT_EQ(other_holder(2), 0);
        EXPECT_EQ(other_holder(0), ::getpid());
        EXPECT_EQ(open_lock_files(), 1);
    });
}

TEST(LockTest, TwoLocksOfOneProcessShareTheSlotAndEitherReleaseFreesIt) {
    RUN_ISOLATED([] {
        auto first = std::make_unique<Lock>(2, false);
        auto second = std::make_unique<Lock>(2, false);
        EXPECT_EQ(other_holder(2), ::getpid());
        first.reset();
        // Record locks belong to the process: the first release frees the slot for others.
        EXPECT_EQ(other_holder(2), 0);
        EXPECT_EQ(open_lock_files(), 1);
        second.reset();
        EXPECT_EQ(open_lock_files(), 0);
    });
}

TEST(LockTest, ExplicitUnlockReleasesOnceAndLeavesOtherSlotsHeld) {
    RUN_ISOLATED([] {
        auto installer = std::make_unique<Lock>(0, false);
        Lock record(2, false);
        installer->unlock();
        EXPECT_EQ(other_holder(0), 0);
        installer.reset();
        // The destruction after unlock must not count the release again and close the file,
        // which would drop slot 2 as well.
        EXPECT_EQ(other_holder(2), ::getpid());
        EXPECT_EQ(open_lock_files(), 1);
    });
}

TEST(LockTest, BusySlotLeavesTheCountUnchanged) {
    RUN_ISOLATED([] {
        OtherHolder other(0);
        // A lookup opens the file without counting it; a failed attempt counts nothing either.
        EXPECT_EQ(Lock::holder(0), other.pid);
        EXPECT_EQ(open_lock_files(), 1);
        raised_by([] { Lock lock(0, false); });
        EXPECT_EQ(open_lock_files(), 1);
        { Lock lock(2, false); }
        EXPECT_EQ(open_lock_files(), 0);
    });
}

volatile sig_atomic_t interruptions = 0;
// Where the handler tells another process that it ran.
int interruption_noted = -1;
void count_interruption(int) {
    interruptions = interruptions + 1;
    if (interruption_noted >= 0) (void)!::write(interruption_noted, "i", 1);
}

TEST(LockTest, WaitForASlotGoesOnAfterASignal) {
    RUN_ISOLATED([] {
        struct sigaction action {};
        action.sa_handler = count_interruption;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: the signal interrupts the wait with EINTR
        ASSERT_EQ(::sigaction(SIGINT, &action, nullptr), 0);

        int up[2], noted[2];
        ASSERT_EQ(::pipe(up), 0);
        ASSERT_EQ(::pipe(noted), 0);
        interruption_noted = noted[1];
        pid_t waiter = ::getpid();
        pid_t pid = ::fork();
        if (pid == 0) {
            Lock lock(2, false);
            (void)!::write(up[1], "h", 1);
            // Signal the waiter once it sits in the record-lock call, and let go once its handler
            // has run and it waits again (each for a minute at most).
            const std::string syscall = "/proc/" + std::to_string(waiter) + "/syscall";
            await_blocked_in(syscall, SYS_fcntl);
            ::kill(waiter, SIGINT);
            pollfd handled{noted[0], POLLIN, 0};
            if (::poll(&handled, 1, 60 * 1000) == 1) await_blocked_in(syscall, SYS_fcntl);
            ::_exit(0);
        }
        char c;
        ASSERT_EQ(::read(up[0], &c, 1), 1);
        Lock lock(2, true);
        EXPECT_EQ(interruptions, 1);
        EXPECT_EQ(other_holder(2), ::getpid());
        ::waitpid(pid, nullptr, 0);
    });
}

// What another user may leave at the lock file's path in /tmp.
struct Planted {
    const char* what;
    std::function<void()> plant;
};

TEST(LockTest, WhatOthersPlantAtThePathIsReplacedByAFileOfOurOwn) {
    RUN_ISOLATED([] {
        const std::string target = "/tmp/lock-target";
        const uid_t nobody = 65534;
        const Planted cases[] = {
            {"dangling symbolic link", [&] { std::filesystem::create_symlink(target, lockPath); }},
            {"symbolic link to a root file",
             [&] {
                 std::ofstream(target) << "data";
                 std::filesystem::create_symlink(target, lockPath);
             }},
            {"file of another user",
             [&] {
                 std::ofstream(lockPath).close();
                 ASSERT_EQ(::chown(lockPath.c_str(), nobody, nobody), 0);
             }},
            {"FIFO of another user",
             [&] {
                 ASSERT_EQ(::mkfifo(lockPath.c_str(), 0666), 0);
                 ASSERT_EQ(::chown(lockPath.c_str(), nobody, nobody), 0);
             }},
            {"empty directory", [&] { std::filesystem::create_directory(lockPath); }},
            {"directory with content", [&] { std::filesystem::create_directories(lockPath + "/inside"); }},
        };
        for (const Planted& c : cases) {
            SCOPED_TRACE(c.what);
            for (auto attempt : std::initializer_list<std::function<void()>>{
                     [] { Lock lock(0, false); }, [] { Lock lock(2, true); }, [] { Lock::holder(0); }}) {
                c.plant();
                // In a process of its own: a holder lookup keeps the file open.
                EXPECT_EQ(in_other_process([&] {
                              attempt();
                              return 1;
                          }),
                          1);
                struct stat st {};
                ASSERT_EQ(::lstat(lockPath.c_str(), &st), 0);
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(st.st_uid, ::geteuid());
                EXPECT_EQ(st.st_mode & 07777, 0600u);
                EXPECT_EQ(open_lock_files(), 0);
                if (std::filesystem::exists(target)) {
                    EXPECT_EQ(std::filesystem::file_size(target), 4u);
                }
                std::filesystem::remove(lockPath);
                std::filesystem::remove(target);
            }
        }

        // What was planted is kept aside, content and all.
        std::size_t aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/tmp")) {
            if (entry.path().string().rfind(lockPath + ".aside-", 0) != 0) continue;
            ++aside;
            if (std::filesystem::exists(entry.path() / "inside")) {
                EXPECT_TRUE(std::filesystem::is_directory(entry.path()));
            }
        }
        EXPECT_EQ(aside, 3u * 6u);

        // What cannot be moved aside (a mount point) is an error, and stays.
        std::filesystem::create_directories(lockPath);
        ASSERT_EQ(::mount("tmpfs", lockPath.c_str(), "tmpfs", 0, nullptr), 0);
        std::ofstream(lockPath + "/inside").close();
        static Messages msgs;
        const std::string prefix = (boost::format(msgs.getMessage("err_lock_file")) % lockPath % "").str();
        error e = raised_by([] { Lock lock(0, false); });
        expect_class(e, 4, 1, 1, 2);
        EXPECT_EQ(e.getText().rfind(prefix, 0), 0u) << e.getText();
        EXPECT_TRUE(std::filesystem::exists(lockPath + "/inside"));
        ::umount(lockPath.c_str());
        std::filesystem::remove_all(lockPath);
    });
}

}  // namespace

/*
 * Checks how package_lock finds the process that keeps the package system busy, and how that
 * finding becomes an error. Most tests run real processes: a LockHolder keeps a lock on a file, a
 * WaitingShell stays alive under a chosen program name, and the reported pid and name are compared
 * with theirs. The locks sit in a second process because a POSIX record lock never conflicts with
 * the process that owns it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "LockHolder.h"
#include "common/error.h"
#include "installer/PackageSystemLock.h"
#include "packages/PackagesTestSupport.h"

namespace {

using insttest::LockHolder;
using insttest::WaitingShell;
using package_lock::Holder;

TEST(PackageSystemLock, ALockIsSeenOnlyWhileAnotherProcessHoldsIt) {
    pkgtest::ScratchDir dir;
    const std::string path = dir.file("lock", "");
    const struct {
        const char* what;
        const char* file;
        int held;  // the lock another process holds; 0 for none
    } cases[] = {
        {"no lock file", "missing", 0},
        {"a free lock file", "lock", 0},
        {"a write lock", "lock", F_WRLCK},
        // dpkg asks whether it could write-lock: a reader is in its way too
        {"a read lock", "lock", F_RDLCK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<LockHolder> other;
        if (c.held != 0) other = std::make_unique<LockHolder>(path, static_cast<short>(c.held));
        const std::optional<Holder> holder = package_lock::lock_holder(dir.path + "/" + c.file);
        ASSERT_EQ(holder.has_value(), c.held != 0);
        // Past this point other is set: the assertion above ties a reported holder to held != 0,
        // the same condition under which other was created.
        if (!holder) continue;
        EXPECT_EQ(holder->pid, other->pid);
        EXPECT_EQ(holder->name, LockHolder::name());
        other.reset();
        EXPECT_FALSE(package_lock::lock_holder(path)) << "a released lock is still seen";
    }
}

TEST(PackageSystemLock, TheFirstHeldOfSeveralLocksNamesItsHolder) {
    pkgtest::ScratchDir dir;
    const std::string frontend = dir.file("lock-frontend", "");
    const std::string database = dir.file("lock", "");
    EXPECT_FALSE(package_lock::first_lock_holder({frontend, database}));
    // Only the second file of the list is locked now, so the search has to pass over the free
    // frontend lock and go on to the next path.
    LockHolder dpkg(database);
    std::optional<Holder> holder = package_lock::first_lock_holder({frontend, database});
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->pid, dpkg.pid);
    // With both files locked, the order of the list decides: the answer moves from dpkg's pid to
    // apt's, although dpkg took its lock first.
    LockHolder apt(frontend);
    holder = package_lock::first_lock_holder({frontend, database});
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->pid, apt.pid);
}

// yum's pid file is a lock only while its yum lives: a pid left by a yum that ended, or taken
// since by some other program, locks nothing.
TEST(PackageSystemLock, APidFileLocksOnlyWhileItsYumLives) {
    pkgtest::ScratchDir dir;
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    // Reaping the child matters: until waitpid() collects it, an ended child remains as a zombie
    // and its pid still belongs to a process.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const WaitingShell yum(WaitingShell::linked_as(dir.path, "yum"));
    const WaitingShell completion(WaitingShell::linked_as(dir.path, "yum-complete-transaction"));
    std::filesystem::create_directory(dir.path + "/scripts");
    // This process runs as /bin/sh with a script called yum, so its own name is "sh", yet it has
    // to count as yum. The script gets a separate directory because the link made above already
    // uses the name yum in dir.path.
    const WaitingShell script(WaitingShell::script_named(dir.path + "/scripts", "yum"), {"/bin/sh"});
    const WaitingShell sleeper(WaitingShell::linked_as(dir.path, "sleep"));
    const struct {
        const char* what;
        std::string content;  // empty: no file
        pid_t holder;         // 0: no holder
        // The name is the kernel's, which Linux cuts to 15 characters: yum-complete-transaction is
        // expected as "yum-complete-tr".
        const char* name;
    } cases[] = {
        {"no pid file", "", 0, ""},
        {"not a pid", "yum\n", 0, ""},
        {"no process", "0\n", 0, ""},
        {"a process that has ended", std::to_string(ended) + "\n", 0, ""},
        {"yum at work", std::to_string(yum.pid) + "\n", yum.pid, "yum"},
        {"a tool of yum's at work", std::to_string(completion.pid) + "\n", completion.pid, "yum-complete-tr"},
        {"yum run by its interpreter", std::to_string(script.pid) + "\n", script.pid, "sh"},
        {"a program that is no yum", std::to_string(sleeper.pid) + "\n", 0, ""},
        {"this test, no yum either", std::to_string(::getpid()) + "\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.content.empty() ? dir.path + "/missing" : dir.file("yum.pid", c.content);
        const std::optional<Holder> holder = package_lock::pid_file_holder(path);
        ASSERT_EQ(holder.has_value(), c.holder != 0);
        if (!holder) continue;
        EXPECT_EQ(holder->pid, c.holder);
        EXPECT_EQ(holder->name, c.name);
    }
}

TEST(PackageSystemLock, BusyIsTheAdminsSituationToTryAgain) {
    // The pid and the name both go into the text, and getText() ends it with a newline, so the
    // comparison includes one.
    const error e = package_lock::busy_error(Holder{4242, "dpkg"});
    EXPECT_EQ(e.getText(), "the package system is busy: process 4242 (dpkg)\n");
    EXPECT_EQ(e.e_rep, 2);
    EXPECT_TRUE(e.hasFlag(error::FLAG_EXPECTED)) << "no error report for another program at work";
    // A holder whose name could not be read still reads as a sentence.
    EXPECT_EQ(package_lock::busy_error(Holder{7, ""}).getText(), "the package system is busy: process 7 (?)\n");
}

}  // namespace

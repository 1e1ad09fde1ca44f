#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/mount.h>
#include <sys/shm.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "IsolatedRun.h"
#include "Polling.h"
#include "SyscallState.h"
#include "common/Lock.h"
#include "common/Log.h"
#include "common/Progress.h"
#include "common/ShmStatus.h"
#include "common/error.h"
#include "messages/Messages.h"

namespace {

const std::size_t recordSize = 20564;

// The isolated part logs only into the pending buffer, at every level.
void quiet_log() {
    Log::resetForTests();
    Log::consoleLevel = -1;
    Log::fileLevel = 3;
}

#define RUN_ISOLATED_LOGGED(...) EXPECT_ISOLATED_RUN_PASSED(run_isolated(__VA_ARGS__, quiet_log))

std::string logged() { return Log::pending.str(); }

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The segment's bytes as another process sees them, read without the installer's code.
std::vector<char> segment_bytes() {
    int id = ::shmget(ShmStatus::key, 0, 0);
    if (id < 0) return {};
    struct shmid_ds ds {};
    ::shmctl(id, IPC_STAT, &ds);
    void* at = ::shmat(id, nullptr, SHM_RDONLY);
    if (at == reinterpret_cast<void*>(-1)) return {};
    std::vector<char> bytes(static_cast<const char*>(at), static_cast<const char*>(at) + ds.shm_segsz);
    ::shmdt(at);
    return bytes;
}

std::uint32_t u32_at(const std::vector<char>& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The zero-terminated text at the offset; empty when no terminator lies within the field.
std::string text_at(const std::vector<char>& bytes, std::size_t offset, std::size_t size) {
    const char* start = bytes.data() + offset;
    const void* end = std::memchr(start, '\0', size);
    return end == nullptr ? std::string("<unterminated>") : std::string(start, static_cast<const char*>(end));
}

// The record as this process reads it through the installer's own access.
StatusRecord current() {
    ShmStatus status;
    StatusRecord copy = status.record();
    status.detach();
    return copy;
}

// The record once it satisfies the condition, or as it is when the bound runs out: a step reaches
// it within a fraction of a second on its own.
template <class Condition>
StatusRecord published(Condition condition) {
    StatusRecord r = current();
    polling::wait_until([&] { return condition(r = current()); }, std::chrono::seconds(10));
    return r;
}

StatusRecord published_step(const std::string& id) {
    return published([&id](const StatusRecord& r) { return id == r.step_id; });
}

// A segment under the installer's key, made by the given user with the given size and open to
// all, filled with 'x'.
void plant_segment(std::size_t size, uid_t owner) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::setuid(owner) != 0) ::_exit(1);
        int id = ::shmget(ShmStatus::key, size, IPC_CREAT | 0666);
        if (id < 0) ::_exit(2);
        void* at = ::shmat(id, nullptr, 0);
        if (at == reinterpret_cast<void*>(-1)) ::_exit(3);
        std::memset(at, 'x', size);
        ::shmdt(at);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "planting the segment failed";
}

bool all_x(const std::vector<char>& bytes) {
    return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 'x'; });
}

TEST(ProgressTest, FreshSegmentIsZeroAndPrivateToItsOwner) {
    RUN_ISOLATED_LOGGED([] {
        ShmStatus status;
        EXPECT_TRUE(status.attached());
        const StatusRecord& r = status.record();
        const char* bytes = reinterpret_cast<const char*>(&r);
        EXPECT_TRUE(std::all_of(bytes, bytes + sizeof r, [](char c) { return c == 0; }));
        status.detach();

        int id = ::shmget(ShmStatus::key, 0, 0);
        ASSERT_GE(id, 0);
        struct shmid_ds ds {};
        ASSERT_EQ(::shmctl(id, IPC_STAT, &ds), 0);
        EXPECT_EQ(ds.shm_segsz, recordSize);
        EXPECT_EQ(ds.shm_perm.mode & 0777, 0600u);
        EXPECT_EQ(ds.shm_perm.uid, ::geteuid());
        EXPECT_EQ(ds.shm_nattch, 0u);
    });
}

struct StageCase {
    unsigned stage;
    const char* id;
    const char* titleKey;
};

TEST(ProgressTest, StagesPublishTheirNumberIdAndTitleAtTheFixedOffsets) {
    RUN_ISOLATED_LOGGED([] {
        static Messages msgs;
        const StageCase cases[] = {
            {0, "init", "progress_stage_init"},     {1, "prep", "progress_stage_prep"},
            {2, "resolv", "progress_stage_resolv"}, {3, "download", "progress_stage_download"},
            {4, "inst", "install_start"},
        };
        Progress progress;
        for (const StageCase& c : cases) {
            SCOPED_TRACE(c.id);
            progress.stage(c.stage, 7);
            const std::string title = msgs.getMessage(c.titleKey);
            std::vector<char> bytes = segment_bytes();
            ASSERT_EQ(bytes.size(), recordSize);
            EXPECT_EQ(u32_at(bytes, 0x0000), c.stage);
            EXPECT_EQ(u32_at(bytes, 0x0004), 4u);
            EXPECT_EQ(text_at(bytes, 0x0008, 80), c.id);
            EXPECT_EQ(text_at(bytes, 0x0058, 4096), title);
            EXPECT_EQ(u32_at(bytes, 0x1058), 0u);
            EXPECT_EQ(u32_at(bytes, 0x105C), 7u);
            EXPECT_NE(logged().find("Progress::stage: --- " + std::to_string(c.stage) + "/4 (7 steps) " + title + "\n"),
                      std::string::npos)
                << logged();
        }
        // A stage beyond the table keeps the last id and title.
        progress.stage(9, 1);
        std::vector<char> bytes = segment_bytes();
        EXPECT_EQ(u32_at(bytes, 0x0000), 9u);
        EXPECT_EQ(text_at(bytes, 0x0008, 80), "inst");
    });
}

TEST(ProgressTest, StepsCountUpAndPublishIdAndTitle) {
    RUN_ISOLATED_LOGGED([] {
        Progress progress;
        progress.stage(Progress::STAGE_DOWNLOAD, 3);
        progress.step("pkg-a", "Downloading a");
        progress.step("pkg-b", "Downloading b");
        // Logged at once, published on its own shortly after.
        EXPECT_NE(logged().find("Progress::step: 2/3 Downloading b\n"), std::string::npos) << logged();
        published_step("pkg-b");
        std::vector<char> bytes = segment_bytes();
        EXPECT_EQ(u32_at(bytes, 0x1058), 2u);
        EXPECT_EQ(u32_at(bytes, 0x105C), 3u);
        EXPECT_EQ(text_at(bytes, 0x1060, 80), "pkg-b");
        EXPECT_EQ(text_at(bytes, 0x10B0, 4096), "Downloading b");

        // More steps than announced raise the count with them.
        progress.step("pkg-c", "Downloading c");
        progress.step("pkg-d", "Downloading d");
        EXPECT_NE(logged().find("Progress::step: 4/4 Downloading d\n"), std::string::npos) << logged();
        StatusRecord r = published_step("pkg-d");
        EXPECT_EQ(r.step, 4u);
        EXPECT_EQ(r.step_n, 4u);
    });
}

struct EndCase {
    const char* name;
    std::function<void(Progress&)> end;
    unsigned char finished;
    unsigned char failed;
    std::uint32_t stage;
    std::uint32_t step;
};

// Steps made faster than they are published are never lost: whatever ends them (the run's end,
// a failure, a stop, a new stage) publishes at once, and a burst counts every step.
TEST(ProgressTest, EndingsPublishTheStepsMadeBeforeThemAtOnce) {
    const unsigned burst = 1000;
    const EndCase cases[] = {
        {"finish", [](Progress& p) { p.finish(); }, 1, FAILED_NOT, Progress::STAGE_INST, burst},
        {"fail", [](Progress& p) { p.fail("rpm failed"); }, 1, FAILED_YES, Progress::STAGE_INST, burst},
        {"stop", [](Progress& p) { p.stop("stopped"); }, 1, FAILED_STOPPED, Progress::STAGE_INST, burst},
        {"new stage", [](Progress& p) { p.stage(Progress::STAGE_DOWNLOAD, 2); }, 0, FAILED_NOT,
         Progress::STAGE_DOWNLOAD, 0},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        RUN_ISOLATED_LOGGED([&c, burst] {
            Progress progress;
            progress.stage(Progress::STAGE_INST, burst / 2);
            for (unsigned i = 1; i <= burst; ++i) progress.step("group", "g" + std::to_string(i));
            c.end(progress);
            // Read at once, as another process would.
            std::vector<char> bytes = segment_bytes();
            EXPECT_EQ(u32_at(bytes, 0x0000), c.stage);
            EXPECT_EQ(u32_at(bytes, 0x1058), c.step);
            EXPECT_EQ(text_at(bytes, 0x10B0, 4096), c.step == 0 ? "" : "g" + std::to_string(burst));
            EXPECT_EQ(bytes[0x20B0], c.finished);
            EXPECT_EQ(bytes[0x20B1], c.failed);
            EXPECT_EQ(count(logged(), "Progress::step: "), burst);
        });
    }
}

// A child made while steps wait to be published leaves them to its parent, which publishes each
// once.
TEST(ProgressTest, ForkedChildNeverPublishesItsParentsSteps) {
    RUN_ISOLATED_LOGGED([] {
        Progress progress;
        progress.stage(Progress::STAGE_INST, 3);
        progress.step("group", "first");
        progress.step("group", "second");
        const pid_t pid = ::fork();
        if (pid == 0) {
            Progress().finish();
            ::_exit(0);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        progress.finish();
        StatusRecord r = current();
        EXPECT_EQ(r.step, 2u);
        EXPECT_STREQ(r.step_title, "second");
        EXPECT_EQ(r.finished, 1);
    });
}

// A run killed right after it entered a new kind of step is told to have stopped there: only the
// steps of one kind wait to be published.
TEST(ProgressTest, ANewKindOfStepIsPublishedAtOnce) {
    RUN_ISOLATED_LOGGED([] {
        Progress progress;
        progress.stage(Progress::STAGE_INST, 3);
        progress.step("install_post", "Running the post-installation actions");
        progress.step("install_patches", "Installing patches...");
        // Read at once, as the status query after a SIGKILL would.
        std::vector<char> bytes = segment_bytes();
        EXPECT_EQ(u32_at(bytes, 0x1058), 2u);
        EXPECT_EQ(text_at(bytes, 0x1060, 80), "install_patches");
        EXPECT_EQ(text_at(bytes, 0x10B0, 4096), "Installing patches...");
    });
}

// Processes attached to the segment under the key; -1 when there is none.
long attachments() {
    int id = ::shmget(ShmStatus::key, 0, 0);
    struct shmid_ds ds {};
    if (id < 0 || ::shmctl(id, IPC_STAT, &ds) != 0) return -1;
    return static_cast<long>(ds.shm_nattch);
}

TEST(ProgressTest, KeptAttachmentServesEveryAccessUntilItEnds) {
    RUN_ISOLATED_LOGGED([] {
        Progress progress;
        {
            const ShmStatus::KeepAttached keep;
            progress.stage(Progress::STAGE_INST, 3);
            progress.step("a", "first");
            progress.step("b", "second");
            // One attachment, kept between the accesses, and what they wrote is published.
            published_step("b");
            EXPECT_EQ(attachments(), 1);
            std::vector<char> bytes = segment_bytes();
            EXPECT_EQ(u32_at(bytes, 0x1058), 2u);
            EXPECT_EQ(text_at(bytes, 0x1060, 80), "b");

            // The status server stops and removes the segment: the next access publishes into a
            // fresh one under the key, not into the removed one.
            const int before = ::shmget(ShmStatus::key, 0, 0);
            {
                ShmStatus status;
                status.remove();
                status.detach();
            }
            progress.step("c", "third");
            published_step("c");
            const int after = ::shmget(ShmStatus::key, 0, 0);
            EXPECT_GE(after, 0);
            EXPECT_NE(before, after);
            bytes = segment_bytes();
            EXPECT_EQ(u32_at(bytes, 0x1058), 1u);
            EXPECT_EQ(text_at(bytes, 0x1060, 80), "c");
            EXPECT_EQ(attachments(), 1);
        }
        EXPECT_EQ(attachments(), 0);
        // Without a keeper every access attaches and detaches again.
        progress.step("d", "fourth");
        EXPECT_STREQ(published_step("d").step_id, "d");
        EXPECT_EQ(attachments(), 0);
    });
}

TEST(ProgressTest, EndOfRunFlagsAndTheErrorText) {
    RUN_ISOLATED_LOGGED([] {
        Progress progress;
        progress.stage(Progress::STAGE_INST, 1);
        progress.step("install", "Installing");
        progress.setCookie("cookie");
        progress.fail("dpkg failed");
        std::vector<char> bytes = segment_bytes();
        EXPECT_EQ(bytes[0x20B0], 1);
        EXPECT_EQ(bytes[0x20B1], 1);
        EXPECT_EQ(text_at(bytes, 0x20B2, 8096), "dpkg failed");

        // finish after fail: no longer failed, the text stays.
        progress.finish();
        StatusRecord r = current();
        EXPECT_EQ(r.finished, 1);
        EXPECT_EQ(r.failed, 0);
        EXPECT_STREQ(r.error_text, "dpkg failed");

        // A new stage clears the flags and the steps but keeps the error text and the cookie.
        progress.fail("second failure");
        progress.stage(Progress::STAGE_RESOLV, 5);
        r = current();
        EXPECT_EQ(r.finished, 0);
        EXPECT_EQ(r.failed, 0);
        EXPECT_EQ(r.step, 0u);
        EXPECT_EQ(r.step_n, 5u);
        EXPECT_STREQ(r.step_id, "");
        EXPECT_STREQ(r.step_title, "");
        EXPECT_STREQ(r.error_text, "second failure");
        EXPECT_STREQ(r.cookie, "cookie");
    });
}

struct CutCase {
    const char* field;
    std::size_t length;
    std::size_t kept;
    std::function<void(Progress&, const std::string&)> write;
    std::function<std::string(const StatusRecord&)> read;
};

TEST(ProgressTest, TextsAreCutToTheirFieldsWithATerminator) {
    RUN_ISOLATED_LOGGED([] {
        const CutCase cases[] = {
            {"step id", 79, 79, [](Progress& p, const std::string& t) { p.step(t, "title"); },
             [](const StatusRecord& r) { return std::string(r.step_id); }},
            {"step id", 80, 79, [](Progress& p, const std::string& t) { p.step(t, "title"); },
             [](const StatusRecord& r) { return std::string(r.step_id); }},
            {"step title", 5000, 4095, [](Progress& p, const std::string& t) { p.step("id", t); },
             [](const StatusRecord& r) { return std::string(r.step_title); }},
            {"error", 9000, 8095, [](Progress& p, const std::string& t) { p.fail(t); },
             [](const StatusRecord& r) { return std::string(r.error_text); }},
            {"cookie", 5000, 4095, [](Progress& p, const std::string& t) { p.setCookie(t); },
             [](const StatusRecord& r) { return std::string(r.cookie); }},
        };
        Progress progress;
        for (const CutCase& c : cases) {
            SCOPED_TRACE(std::string(c.field) + " of " + std::to_string(c.length));
            std::string text;
            for (std::size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
            c.write(progress, text);
            // Reading with strlen proves the terminator sits inside the field.
            const std::string kept = text.substr(0, c.kept);
            EXPECT_EQ(c.read(published([&](const StatusRecord& r) { return c.read(r) == kept; })), kept);
        }
        // The step's log line carries the whole title, not the cut one.
        const std::string longTitle(5000, 'T');
        progress.step("id", longTitle);
        EXPECT_NE(logged().find(" " + longTitle + "\n"), std::string::npos);
    });
}

TEST(ProgressTest, CookieIsNeverLogged) {
    RUN_ISOLATED_LOGGED([] {
        Progress progress;
        const std::string cookie = "s3cr3t-status-cookie";
        progress.setCookie(cookie);
        progress.stage(Progress::STAGE_INIT, 0);
        progress.step("id", "title");
        EXPECT_STREQ(current().cookie, cookie.c_str());
        EXPECT_EQ(logged().find(cookie), std::string::npos) << logged();
    });
}

TEST(ProgressTest, UpdateWaitsWhileAnotherProcessHoldsTheRecord) {
    RUN_ISOLATED_LOGGED([] {
        int up[2], done[2];
        ASSERT_EQ(::pipe(up), 0);
        ASSERT_EQ(::pipe(done), 0);
        const pid_t waiter = ::getpid();
        pid_t pid = ::fork();
        if (pid == 0) {
            try {
                Lock lock(Lock::SLOT_STATUS_RECORD, false);
                (void)!::write(up[1], "h", 1);
                // Held until the update waits in the record-lock call (a minute at most).
                const std::string syscall = "/proc/" + std::to_string(waiter) + "/syscall";
                await_blocked_in(syscall, SYS_fcntl);
                // Marked just before the slot goes with the process.
                (void)!::write(done[1], "d", 1);
            } catch (...) {
            }
            ::_exit(0);
        }
        ::close(done[1]);
        char c;
        ASSERT_EQ(::read(up[0], &c, 1), 1);
        Progress().step("waited", "after the other process");
        // The step can only have got the slot after the other process marked its end.
        ASSERT_EQ(::fcntl(done[0], F_SETFL, O_NONBLOCK), 0);
        EXPECT_EQ(::read(done[0], &c, 1), 1) << "the update did not wait for slot 2";
        ::waitpid(pid, nullptr, 0);
        EXPECT_STREQ(current().step_id, "waited");
    });
}

TEST(ProgressTest, RemovedSegmentComesBackZeroed) {
    RUN_ISOLATED_LOGGED([] {
        Progress progress;
        progress.stage(Progress::STAGE_PREP, 10);
        progress.setCookie("cookie");
        {
            ShmStatus status;
            status.remove();
            // Still usable until this access ends.
            EXPECT_EQ(status.record().stage, 1u);
            status.detach();
        }
        EXPECT_LT(::shmget(ShmStatus::key, 0, 0), 0);
        StatusRecord r = current();
        EXPECT_EQ(r.stage, 0u);
        EXPECT_STREQ(r.cookie, "");
    });
}

struct UnusableSegment {
    const char* what;
    std::size_t size;
    uid_t owner;
};

TEST(ProgressTest, UnusableSegmentLeavesTheProgressPrivateToTheProcess) {
    const UnusableSegment cases[] = {
        {"too small", 100, 0},
        {"of another user", recordSize, 65534},
    };
    for (const UnusableSegment& c : cases) {
        SCOPED_TRACE(c.what);
        RUN_ISOLATED_LOGGED([&c] {
            plant_segment(c.size, c.owner);
            Progress progress;
            progress.stage(Progress::STAGE_RESOLV, 3);
            progress.step("id", "title");
            progress.fail("failed");

            // Every access says so again: the stage's, the failure's, and the step's when it
            // was published on its own before the failure carried it.
            const std::string text = logged();
            const std::size_t told = count(text, "Error: Can't create/access to shm segment: ");
            EXPECT_GE(told, 2u) << text;
            EXPECT_LE(told, 3u) << text;
            EXPECT_EQ(count(text, "Remove status reporter feature will unavailable.\n"), told) << text;

            // The process still reads back its own progress...
            ShmStatus status;
            EXPECT_FALSE(status.attached());
            EXPECT_EQ(status.record().stage, 2u);
            EXPECT_EQ(status.record().step, 1u);
            EXPECT_STREQ(status.record().error_text, "failed");
            status.detach();
            // ...while the foreign segment is left exactly as it was.
            EXPECT_TRUE(all_x(segment_bytes()));
        });
    }
}

TEST(ProgressTest, ReusedSegmentOfTheSameUserIsClosedToOthers) {
    RUN_ISOLATED_LOGGED([] {
        plant_segment(recordSize, ::geteuid());
        Progress().stage(Progress::STAGE_PREP, 2);
        int id = ::shmget(ShmStatus::key, 0, 0);
        struct shmid_ds ds {};
        ASSERT_EQ(::shmctl(id, IPC_STAT, &ds), 0);
        EXPECT_EQ(ds.shm_perm.mode & 0777, 0600u);
        // A segment left by an earlier run keeps what the new stage does not overwrite.
        StatusRecord r = current();
        EXPECT_EQ(r.stage, 1u);
        EXPECT_EQ(r.error_text[0], 'x');
    });
}

TEST(ProgressTest, ReportsSurviveAnUnusableLockButTheCookieFails) {
    RUN_ISOLATED_LOGGED([] {
        // A mount point at the lock path can be neither used nor moved aside.
        std::filesystem::create_directories(Lock::path);
        ASSERT_EQ(::mount("tmpfs", Lock::path, "tmpfs", 0, nullptr), 0);
        std::filesystem::create_directories(std::string(Lock::path) + "/taken");
        Progress progress;
        progress.stage(Progress::STAGE_INIT, 0);
        progress.step("id", "title");
        progress.finish();
        progress.fail("text");
        for (const char* op : {"stage", "step", "finish", "fail"}) {
            EXPECT_NE(logged().find(std::string("Progress::") + op + "() was interrupted by exception\n"),
                      std::string::npos)
                << logged();
        }
        EXPECT_THROW(progress.setCookie("cookie"), error);
        EXPECT_TRUE(std::filesystem::exists(std::string(Lock::path) + "/taken"));
        ::umount(Lock::path);
    });
}

}  // namespace

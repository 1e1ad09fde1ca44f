#include "common/Progress.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "common/Log.h"
#include "common/ShmStatus.h"
#include "messages/Messages.h"

namespace {

// A field as a text, stopping at its end should another process have left it unterminated.
template <std::size_t N>
std::string field_text(const char (&field)[N]) {
    return std::string(field, ::strnlen(field, N));
}

struct StageName {
    const char* id;
    const char* titleKey;
};

const StageName stageNames[] = {
    {"init", "progress_stage_init"},         {"prep", "progress_stage_prep"}, {"resolv", "progress_stage_resolv"},
    {"download", "progress_stage_download"}, {"inst", "install_start"},
};

const unsigned lastStage = 4;

// The latest stage this process has begun, above the record's reach: kept also when publishing fails.
std::atomic<int> latestStage{-1};

// The record belongs to the run that holds the installer lock, not to this one.
std::atomic<bool> holderOwnsRecord{false};

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;

// A step reaches the record at most this often: each publication takes the record's lock slot,
// and a run of quick package groups would otherwise spend its time there. The latest step
// reaches the record at the latest this long after it was made, even when no call follows.
constexpr auto publishInterval = std::chrono::milliseconds(200);

// The steps made since the last publication, and the thread that publishes them when no later
// call does. Never destroyed: the thread outlives the static objects.
struct PendingSteps {
    std::mutex mutex;
    std::condition_variable due;
    unsigned count = 0;
    std::string id;
    std::string title;
    // The kind of step the record names: a new kind is published at once, so that a run killed
    // in it is told where it stopped; only a run of steps of one kind waits.
    std::string publishedId;
    Clock::time_point published{};
    // The record's step and count as of the last publication, for the log lines of the steps
    // made since; known once this process has published.
    bool known = false;
    std::uint32_t step = 0;
    std::uint32_t stepN = 0;
    bool publisherRunning = false;
    bool exiting = false;

    PendingSteps() { ::pthread_atfork(beforeFork, afterForkParent, afterForkChild); }

    // A child never publishes its parent's steps, and its record may be another one (the status
    // server's, a test's own namespace): it reads the record again at its first step.
    static void beforeFork();
    static void afterForkParent();
    static void afterForkChild();
};

PendingSteps& pending() {
    static PendingSteps* steps = new PendingSteps;
    return *steps;
}

void PendingSteps::beforeFork() { pending().mutex.lock(); }
void PendingSteps::afterForkParent() { pending().mutex.unlock(); }
void PendingSteps::afterForkChild() {
    PendingSteps& s = pending();
    s.count = 0;
    s.known = false;
    s.publisherRunning = false;
    s.mutex.unlock();
}

// Adds the steps made since the last publication to the record; the caller holds the mutex and
// the record.
void apply_pending(PendingSteps& s, StatusRecord& r) {
    if (s.count > 0) {
        r.step = r.step + s.count;
        if (r.step_n < r.step) r.step_n = r.step;
        bounded_copy(r.step_id, s.id);
        bounded_copy(r.step_title, s.title);
        s.publishedId = s.id;
        s.count = 0;
    }
    s.step = r.step;
    s.stepN = r.step_n;
    s.known = true;
    s.published = Clock::now();
}

// The caller holds the mutex. A failure drops the steps, as an unpublished step was dropped
// before: the next one tries afresh.
bool publish_pending(PendingSteps& s) {
    try {
        ShmStatus status;
        apply_pending(s, status.record());
        status.detach();
        return true;
    } catch (...) {
    }
    s.count = 0;
    s.known = false;
    return false;
}

void publish_when_due() {
    PendingSteps& s = pending();
    std::unique_lock<std::mutex> guard(s.mutex);
    for (;;) {
        s.due.wait(guard, [&] { return s.count > 0 || s.exiting; });
        if (s.exiting) return;
        // A later call may have published them meanwhile.
        if (s.due.wait_until(guard, s.published + publishInterval, [&] { return s.count == 0 || s.exiting; })) {
            continue;
        }
        if (!publish_pending(s)) Log::Line(2, 1) << "Progress::step() was interrupted by exception";
    }
}

// What is still pending when the process ends normally reaches the record.
void publish_at_exit() {
    PendingSteps& s = pending();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (s.count > 0 && !publish_pending(s)) Log::Line(2, 1) << "Progress::step() was interrupted by exception";
    s.exiting = true;
    s.due.notify_all();
}

// The caller holds the mutex.
void start_publisher(PendingSteps& s) {
    if (s.publisherRunning) return;
    static std::once_flag atExit;
    // Without the exit hook a step made just before a plain exit may stay unpublished, as with
    // a killed run: the run's end (finish, fail, stop) publishes it either way.
    std::call_once(atExit, [] { (void)std::atexit(publish_at_exit); });
    std::thread(publish_when_due).detach();
    s.publisherRunning = true;
}

}  // namespace

bool Progress::reached(unsigned stage) { return latestStage.load() >= static_cast<int>(stage); }

void Progress::leaveRecordToHolder() { holderOwnsRecord.store(true); }

void Progress::forgetStagesForTests() { latestStage.store(-1); }

void Progress::stage(unsigned stage, unsigned steps, const char* titleKey) {
    int before = latestStage.load();
    while (before < static_cast<int>(stage) && !latestStage.compare_exchange_weak(before, static_cast<int>(stage))) {
    }
    if (holderOwnsRecord.load()) return;
    PendingSteps& s = pending();
    std::lock_guard<std::mutex> guard(s.mutex);
    // The steps of the stage before are gone with it.
    s.count = 0;
    s.known = false;
    try {
        static Messages msgs;
        ShmStatus status;
        StatusRecord& r = status.record();
        r.stage = stage;
        r.stage_n = lastStage;
        r.finished = 0;
        r.failed = 0;
        r.step = 0;
        r.step_n = steps;
        r.step_id[0] = '\0';
        r.step_title[0] = '\0';
        if (stage <= lastStage) {
            bounded_copy(r.stage_id, stageNames[stage].id);
            bounded_copy(r.stage_title, msgs.getMessage(titleKey ? titleKey : stageNames[stage].titleKey));
        }
        Log::Line(3, 1) << "Progress::stage: --- " << r.stage << "/" << r.stage_n << " (" << r.step_n << " steps) "
                        << field_text(r.stage_title);
        apply_pending(s, r);
        status.detach();
        return;
    } catch (...) {
    }
    Log::Line(2, 1) << "Progress::stage() was interrupted by exception";
}

void Progress::step(const std::string& id, const std::string& title) {
    if (holderOwnsRecord.load()) return;
    PendingSteps& s = pending();
    std::lock_guard<std::mutex> guard(s.mutex);
    ++s.count;
    s.id = id;
    s.title = title;
    if (s.exiting || !s.known || id != s.publishedId || Clock::now() - s.published >= publishInterval) {
        if (!publish_pending(s)) {
            Log::Line(2, 1) << "Progress::step() was interrupted by exception";
            return;
        }
        Log::Line(3, 1) << "Progress::step: " << s.step << "/" << s.stepN << " " << title;
        return;
    }
    const std::uint32_t step = s.step + s.count;
    Log::Line(3, 1) << "Progress::step: " << step << "/" << std::max(s.stepN, step) << " " << title;
    try {
        start_publisher(s);
        // Only the first step of a wait wakes the publisher; the later ones would wake it for
        // nothing, each.
        if (s.count == 1) s.due.notify_one();
    } catch (...) {
        // No thread to be had: published now, as every step was.
        if (!publish_pending(s)) Log::Line(2, 1) << "Progress::step() was interrupted by exception";
    }
}

void Progress::finish() {
    if (holderOwnsRecord.load()) return;
    PendingSteps& s = pending();
    std::lock_guard<std::mutex> guard(s.mutex);
    try {
        ShmStatus status;
        StatusRecord& r = status.record();
        // The last steps are part of the final state.
        apply_pending(s, r);
        r.finished = 1;
        r.failed = 0;
        status.detach();
        return;
    } catch (...) {
    }
    Log::Line(2, 1) << "Progress::finish() was interrupted by exception";
}

namespace {
bool end_record(unsigned char outcome, const std::string& text) {
    if (holderOwnsRecord.load()) return true;
    PendingSteps& s = pending();
    std::lock_guard<std::mutex> guard(s.mutex);
    try {
        ShmStatus status;
        StatusRecord& r = status.record();
        // Where the run stopped is part of the final state.
        apply_pending(s, r);
        r.finished = 1;
        r.failed = outcome;
        bounded_copy(r.error_text, text);
        status.detach();
        return true;
    } catch (...) {
    }
    return false;
}
}  // namespace

void Progress::fail(const std::string& text) {
    if (!end_record(FAILED_YES, text)) Log::Line(2, 1) << "Progress::fail() was interrupted by exception";
}

void Progress::stop(const std::string& text) {
    if (!end_record(FAILED_STOPPED, text)) Log::Line(2, 1) << "Progress::stop() was interrupted by exception";
}

void Progress::setCookie(const std::string& cookie) {
    if (holderOwnsRecord.load()) return;
    ShmStatus status;
    bounded_copy(status.record().cookie, cookie);
    status.detach();
}

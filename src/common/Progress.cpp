#include "common/Progress.h"

#include <atomic>
#include <cstddef>
#include <cstring>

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

bool Progress::reached(unsigned stage) { return latestStage.load() >= static_cast<int>(stage); }

void Progress::leaveRecordToHolder() { holderOwnsRecord.store(true); }

void Progress::forgetStagesForTests() { latestStage.store(-1); }

void Progress::stage(unsigned stage, unsigned steps) {
    int before = latestStage.load();
    while (before < static_cast<int>(stage) && !latestStage.compare_exchange_weak(before, static_cast<int>(stage))) {
    }
    if (holderOwnsRecord.load()) return;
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
            bounded_copy(r.stage_title, msgs.getMessage(stageNames[stage].titleKey));
        }
        Log::Line(3, 1) << "Progress::stage: --- " << r.stage << "/" << r.stage_n << " (" << r.step_n << " steps) "
                        << field_text(r.stage_title);
        status.detach();
        return;
    } catch (...) {
    }
    Log::Line(2, 1) << "Progress::stage() was interrupted by exception";
}

void Progress::step(const std::string& id, const std::string& title) {
    if (holderOwnsRecord.load()) return;
    try {
        ShmStatus status;
        StatusRecord& r = status.record();
        r.step = r.step + 1;
        if (r.step_n < r.step) r.step_n = r.step;
        bounded_copy(r.step_id, id);
        bounded_copy(r.step_title, title);
        Log::Line(3, 1) << "Progress::step: " << r.step << "/" << r.step_n << " " << title;
        status.detach();
        return;
    } catch (...) {
    }
    Log::Line(2, 1) << "Progress::step() was interrupted by exception";
}

void Progress::finish() {
    if (holderOwnsRecord.load()) return;
    try {
        ShmStatus status;
        StatusRecord& r = status.record();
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
    try {
        ShmStatus status;
        StatusRecord& r = status.record();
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

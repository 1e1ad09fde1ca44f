// The shared-memory status record through which a running installation publishes its stage
// and step to other processes (the status server, the status query), and the short-lived
// access object that guards every read and update of it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "common/Lock.h"

// The byte layout other processes read: integers in host order, texts zero-terminated within
// their fields. Neither a version nor a magic number: the layout is fixed.
struct StatusRecord {
    std::uint32_t stage;
    std::uint32_t stage_n;
    char stage_id[80];
    char stage_title[4096];
    std::uint32_t step;
    std::uint32_t step_n;
    char step_id[80];
    char step_title[4096];
    std::uint8_t finished;
    // FAILED_NOT, FAILED_YES, or FAILED_STOPPED: the run was stopped on request, which is no failure.
    std::uint8_t failed;
    char error_text[8096];
    char cookie[4096];
    char padding[2];
};

// Writes a text field of the record: at most N-1 bytes of the text and a terminating zero; the
// cut may split a character.
template <std::size_t N>
void bounded_copy(char (&field)[N], const std::string& text) {
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

enum : std::uint8_t { FAILED_NOT = 0, FAILED_YES = 1, FAILED_STOPPED = 2 };

static_assert(sizeof(StatusRecord) == 20564);
static_assert(offsetof(StatusRecord, stage_n) == 0x0004);
static_assert(offsetof(StatusRecord, stage_id) == 0x0008);
static_assert(offsetof(StatusRecord, stage_title) == 0x0058);
static_assert(offsetof(StatusRecord, step) == 0x1058);
static_assert(offsetof(StatusRecord, step_n) == 0x105C);
static_assert(offsetof(StatusRecord, step_id) == 0x1060);
static_assert(offsetof(StatusRecord, step_title) == 0x10B0);
static_assert(offsetof(StatusRecord, finished) == 0x20B0);
static_assert(offsetof(StatusRecord, failed) == 0x20B1);
static_assert(offsetof(StatusRecord, error_text) == 0x20B2);
static_assert(offsetof(StatusRecord, cookie) == 0x4052);

// One access to the status record: constructing it takes lock slot 2 (waiting) and attaches
// the segment, creating it when missing. When the segment cannot be had, the access falls back
// to a record private to this process, so that callers keep working while nothing is published.
class ShmStatus {
public:
    static constexpr key_t key = 321456;

    ShmStatus();
    // Detaches and releases slot 2 unless detach() did already; failures are only logged.
    ~ShmStatus();
    ShmStatus(const ShmStatus&) = delete;
    ShmStatus& operator=(const ShmStatus&) = delete;

    // Detaches and releases slot 2 now; raises error when the slot cannot be released.
    void detach();

    // The attached segment's record, or the process's fallback record.
    StatusRecord& record();
    // Marks the attached segment for deletion once the last process has detached it.
    void remove();

    bool attached() const { return address != nullptr; }

    // While one lives, the accesses of this process share one attachment of the segment instead
    // of attaching and detaching it each time (a run publishes a step per package group); each
    // access still takes slot 2 and looks whether the segment is still the one under the key.
    class KeepAttached {
    public:
        KeepAttached();
        ~KeepAttached();
        KeepAttached(const KeepAttached&) = delete;
        KeepAttached& operator=(const KeepAttached&) = delete;
    };

private:
    // The kept attachment, when it is still the live segment of this user.
    bool borrowKept();

    // Record locks do not exclude the threads of one process from each other; this does.
    std::unique_lock<std::recursive_mutex> threads;
    Lock lock;
    int id = -1;
    StatusRecord* address = nullptr;
    bool detached = false;
    // The attachment is the kept one, which outlives this access.
    bool borrowed = false;
};

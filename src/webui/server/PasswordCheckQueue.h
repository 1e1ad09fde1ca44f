// Password checks off the serve loop: one thread takes them from a bounded queue, so that a slow
// PAM module never holds up the requests of other clients, and reports each result to the request
// that waits for it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class PasswordCheckQueue {
public:
    using Check = bool (*)(const std::string& login, const std::string& password);

    // What the waiting request holds of its check; shared with the thread.
    class Ticket {
    public:
        // Pending: queued; Running: PAM is asked; Cancelled: dropped before it ran, never checked.
        enum class Outcome { Pending, Running, Accepted, Refused, Failed, Cancelled };
        Outcome outcome() const { return outcome_.load(std::memory_order_acquire); }
        // The error text of a failed check (valid once the outcome is Failed).
        const std::string& error_text() const { return error_text_; }
        // Drops a check that has not started: true when it will never run.
        bool cancel() const {
            Outcome expected = Outcome::Pending;
            return outcome_.compare_exchange_strong(expected, Outcome::Cancelled, std::memory_order_acq_rel);
        }

    private:
        friend class PasswordCheckQueue;
        mutable std::atomic<Outcome> outcome_{Outcome::Pending};
        std::string error_text_;
    };

    // Checks waiting at most; past it a new one is not taken.
    static constexpr size_t kMaxQueued = 16;

    explicit PasswordCheckQueue(size_t max_queued = kMaxQueued);
    // Waits for the check under way; the queued ones are dropped.
    ~PasswordCheckQueue();
    PasswordCheckQueue(const PasswordCheckQueue&) = delete;
    PasswordCheckQueue& operator=(const PasswordCheckQueue&) = delete;

    // Queues a check of the password; done() runs on the thread once the ticket has its outcome.
    // Null when the queue is full. The password is wiped once checked. A cancelled ticket is
    // dropped unchecked.
    std::shared_ptr<const Ticket> submit(Check check, const std::string& login, const std::string& password,
                                         std::function<void()> done);
    // How long a check submitted now may wait for its result: the checks ahead of it (and the one
    // under way) at the time recent checks took; at least a second.
    std::chrono::milliseconds expected_wait();
    // Checks waiting to begin.
    size_t queued();
    // When the check under way began, on the queue's clock; none when no check runs.
    std::optional<std::chrono::steady_clock::time_point> running_since();
    // How long a check usually takes: recent checks smoothed, at least a second.
    std::chrono::milliseconds usual_check() const;
    // The clock that running_since() is read on; a check's cost is measured on the steady clock.
    using Clock = std::chrono::steady_clock::time_point (*)();
    std::chrono::steady_clock::time_point now() const { return clock.load(std::memory_order_relaxed)(); }
    // Another clock (null: the steady clock again), for tests that must not wait for a check to be late.
    void set_clock(Clock other) {
        clock.store(other != nullptr ? other : &std::chrono::steady_clock::now, std::memory_order_relaxed);
    }

private:
    struct Job {
        Check check = nullptr;
        std::string login;
        std::string password;
        std::function<void()> done;
        std::shared_ptr<Ticket> ticket;
    };
    void run();
    // Clears the whole buffer, also the bytes that a move out of a short string leaves behind.
    static void wipe(std::string& text);

    size_t max_queued;
    // How long recent checks took, smoothed; what a check is taken to cost before the first one.
    std::atomic<int64_t> check_ms{1000};
    std::atomic<Clock> clock{&std::chrono::steady_clock::now};
    bool running = false;
    std::chrono::steady_clock::time_point started;
    std::mutex lock;
    std::condition_variable wanted;
    std::deque<Job> jobs;
    bool stopping = false;
    std::thread thread;
};

// The queue of the login page.
PasswordCheckQueue& password_check_queue();

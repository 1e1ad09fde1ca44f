/*
 * Runs password checks one after another on a single thread. submit queues a job and hands back
 * its ticket; run takes the job, claims the ticket, makes the check and publishes the outcome
 * there before it calls done. Queue, stop flag and running state are guarded by one mutex, while
 * the outcome, the clock and the smoothed check time are atomics. The check and done run outside
 * the mutex, so a slow check does not block submit.
 */
#include "webui/server/PasswordCheckQueue.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "common/Log.h"
#include "common/error.h"

PasswordCheckQueue::PasswordCheckQueue(size_t max) : max_queued(max) {}

PasswordCheckQueue::~PasswordCheckQueue() {
    {
        const std::lock_guard<std::mutex> guard(lock);
        // Set under the mutex, so the thread cannot miss it between testing its condition and
        // going to sleep. Dropped jobs get no outcome and their done is not called.
        stopping = true;
        for (Job& job : jobs) wipe(job.password);
        jobs.clear();
    }
    wanted.notify_all();
    if (thread.joinable()) thread.join();
}

void PasswordCheckQueue::wipe(std::string& text) {
    OPENSSL_cleanse(text.data(), text.capacity());
    text.clear();
}

std::shared_ptr<const PasswordCheckQueue::Ticket> PasswordCheckQueue::submit(Check check, const std::string& login,
                                                                             const std::string& password,
                                                                             std::function<void()> done) {
    auto ticket = std::make_shared<Ticket>();
    {
        const std::lock_guard<std::mutex> guard(lock);
        // A stopping queue refuses like a full one. The check under way is no longer in jobs, so
        // it takes none of the places.
        if (stopping || jobs.size() >= max_queued) return nullptr;
        // Started with the first check: a process that never sees a login has no thread.
        if (!thread.joinable()) thread = std::thread(&PasswordCheckQueue::run, this);
        // Filled in place: the password is copied once, into the job that wipes it.
        Job& job = jobs.emplace_back();
        job.check = check;
        job.login = login;
        job.password = password;
        job.done = std::move(done);
        job.ticket = ticket;
    }
    wanted.notify_one();
    return ticket;
}

std::chrono::milliseconds PasswordCheckQueue::expected_wait() {
    size_t ahead = 0;
    {
        const std::lock_guard<std::mutex> guard(lock);
        ahead = jobs.size() + (running ? 1 : 0);
    }
    const int64_t each = check_ms.load(std::memory_order_relaxed);
    // With two jobs queued, one running and 1500 ms per check, a new one is told 4 * 1500 = 6000
    // ms.
    return std::chrono::milliseconds(std::max<int64_t>(1000, each * static_cast<int64_t>(ahead + 1)));
}

std::optional<std::chrono::steady_clock::time_point> PasswordCheckQueue::running_since() {
    const std::lock_guard<std::mutex> guard(lock);
    if (!running) return std::nullopt;
    return started;
}

std::chrono::milliseconds PasswordCheckQueue::usual_check() const {
    return std::chrono::milliseconds(std::max<int64_t>(1000, check_ms.load(std::memory_order_relaxed)));
}

size_t PasswordCheckQueue::queued() {
    const std::lock_guard<std::mutex> guard(lock);
    return jobs.size();
}

void PasswordCheckQueue::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> guard(lock);
            running = false;
            wanted.wait(guard, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            job = std::move(jobs.front());
            wipe(jobs.front().password);
            jobs.pop_front();
            // Nobody waits for it any more (the client went away, or its wait ran out): no check
            // is made for it.
            Ticket::Outcome expected = Ticket::Outcome::Pending;
            // This exchange races with the ticket's cancel(): only one of them can move it on from
            // Pending, so a cancelled check never runs and a running one cannot be cancelled.
            running = job.ticket->outcome_.compare_exchange_strong(expected, Ticket::Outcome::Running,
                                                                   std::memory_order_acq_rel);
            if (running) started = now();
        }
        const auto began = std::chrono::steady_clock::now();
        // Only this thread changes running, so it can read it here without the mutex.
        if (!running) {
            wipe(job.password);
            continue;
        }
        // Stays Failed when the check throws.
        Ticket::Outcome outcome = Ticket::Outcome::Failed;
        try {
            outcome = job.check(job.login, job.password) ? Ticket::Outcome::Accepted : Ticket::Outcome::Refused;
        } catch (const error& e) {
            job.ticket->error_text_ = e.getText();
        } catch (const std::exception& e) {
            job.ticket->error_text_ = e.what();
        }
        wipe(job.password);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
        // The newest check weighs a quarter: 1000 ms before and 3000 ms now give 1500 ms.
        check_ms.store((3 * check_ms.load(std::memory_order_relaxed) + took) / 4, std::memory_order_relaxed);
        // The release store comes after error_text_ is written, so a reader that sees Failed also
        // sees the text; done comes later still and finds the outcome set.
        job.ticket->outcome_.store(outcome, std::memory_order_release);
        if (job.done) job.done();
    }
}

PasswordCheckQueue& password_check_queue() {
    static PasswordCheckQueue queue;
    return queue;
}

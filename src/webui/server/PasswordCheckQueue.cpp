#include "webui/server/PasswordCheckQueue.h"

#include <openssl/crypto.h>

#include "common/Log.h"
#include "common/error.h"

PasswordCheckQueue::PasswordCheckQueue(size_t max) : max_queued(max) {}

PasswordCheckQueue::~PasswordCheckQueue() {
    {
        const std::lock_guard<std::mutex> guard(lock);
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

void PasswordCheckQueue::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> guard(lock);
            wanted.wait(guard, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            job = std::move(jobs.front());
            wipe(jobs.front().password);
            jobs.pop_front();
        }
        // Nobody waits for it any more (the client went away): no check is made for it.
        if (job.ticket.use_count() == 1) {
            wipe(job.password);
            continue;
        }
        Ticket::Outcome outcome = Ticket::Outcome::Failed;
        try {
            outcome = job.check(job.login, job.password) ? Ticket::Outcome::Accepted : Ticket::Outcome::Refused;
        } catch (const error& e) {
            job.ticket->error_text_ = e.getText();
        } catch (const std::exception& e) {
            job.ticket->error_text_ = e.what();
        }
        wipe(job.password);
        job.ticket->outcome_.store(outcome, std::memory_order_release);
        if (job.done) job.done();
    }
}

PasswordCheckQueue& password_check_queue() {
    static PasswordCheckQueue queue;
    return queue;
}

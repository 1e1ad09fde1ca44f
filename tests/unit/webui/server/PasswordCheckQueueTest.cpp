// The queue that runs password checks on a thread of its own: results reach the ticket and the
// wake-up, a full queue takes no more, and a check cancelled before it ran is never made.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "common/error.h"
#include "webui/server/PasswordCheckQueue.h"

namespace {

using namespace std::chrono_literals;
using Outcome = PasswordCheckQueue::Ticket::Outcome;

// A check that blocks until the test opens it, and what it was asked.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int running = 0;
    int done = 0;
    std::vector<std::string> logins;
} gate;

bool gated_check(const std::string& login, const std::string& password) {
    std::unique_lock<std::mutex> guard(gate.lock);
    gate.logins.push_back(login);
    ++gate.running;
    gate.changed.notify_all();
    gate.changed.wait_for(guard, 10s, [] { return gate.open; });
    if (login == "broken") {
        error e(4, 1, 1, 3);
        e << "unable to start PAM facility other";
        throw e;
    }
    return password == "right";
}

void note_done() {
    {
        const std::lock_guard<std::mutex> guard(gate.lock);
        ++gate.done;
    }
    gate.changed.notify_all();
}

TEST(PasswordCheckQueue, ChecksOneAtATimeOffTheCallersThreadWithinItsBound) {
    gate.open = false;
    gate.running = gate.done = 0;
    gate.logins.clear();
    PasswordCheckQueue queue(2);
    auto first = queue.submit(gated_check, "right-user", "right", note_done);
    ASSERT_NE(first, nullptr);
    {
        std::unique_lock<std::mutex> guard(gate.lock);
        ASSERT_TRUE(gate.changed.wait_for(guard, 10s, [] { return gate.running == 1; }));
    }
    // The caller was not held up: the check is still under way, too far to be called off.
    EXPECT_EQ(first->outcome(), Outcome::Running);
    EXPECT_FALSE(first->cancel());
    auto gone = queue.submit(gated_check, "gone", "right", note_done);
    auto broken = queue.submit(gated_check, "broken", "x", note_done);
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(broken, nullptr);
    // Full: one under way and two waiting.
    EXPECT_EQ(queue.submit(gated_check, "more", "right", note_done), nullptr);
    // Its request went away before the check began.
    EXPECT_EQ(gone->outcome(), Outcome::Pending);
    EXPECT_TRUE(gone->cancel());
    EXPECT_FALSE(gone->cancel());
    {
        const std::lock_guard<std::mutex> guard(gate.lock);
        gate.open = true;
    }
    gate.changed.notify_all();
    {
        std::unique_lock<std::mutex> guard(gate.lock);
        ASSERT_TRUE(gate.changed.wait_for(guard, 10s, [] { return gate.done == 2; }));
        EXPECT_EQ(gate.logins, (std::vector<std::string>{"right-user", "broken"}));
    }
    EXPECT_EQ(first->outcome(), Outcome::Accepted);
    EXPECT_EQ(gone->outcome(), Outcome::Cancelled);
    EXPECT_EQ(broken->outcome(), Outcome::Failed);
    EXPECT_NE(broken->error_text().find("unable to start PAM facility"), std::string::npos);
    // Room again.
    auto wrong = queue.submit(gated_check, "right-user", "wrong", note_done);
    ASSERT_NE(wrong, nullptr);
    std::unique_lock<std::mutex> guard(gate.lock);
    ASSERT_TRUE(gate.changed.wait_for(guard, 10s, [] { return gate.done == 3; }));
    EXPECT_EQ(wrong->outcome(), Outcome::Refused);
}

}  // namespace

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include "common/Log.h"
#include "common/RunState.h"
#include "common/error.h"
#include "webui/Readable.h"
#include "webui/WebSignals.h"
#include "webui/WebStopRules.h"

namespace {

// Every termination signal is counted and wakes the loop, also the ones after the first, which the
// run state no longer takes; the first is left for a running job as the run's stop request.
TEST(WebSignals, EverySignalIsCountedAndWakesTheLoop) {
    reset_interruption();
    {
        WebSignals signals;
        ASSERT_GE(signals.wakeFd(), 0);
        EXPECT_EQ(0, signals.count());
        EXPECT_FALSE(signals.waitForSignal(0));
        // Without a signal the transport's check is the run state's: a web cancel ends the wait.
        EXPECT_NO_THROW(signals.interruptionCheck()());
        request_interruption(0);
        EXPECT_THROW(signals.interruptionCheck()(), error);
        reset_interruption();

        ASSERT_EQ(0, std::raise(SIGTERM));
        EXPECT_EQ(1, signals.count());
        EXPECT_EQ(SIGTERM, signals.lastSignal());
        EXPECT_TRUE(readable(signals.wakeFd()));
        EXPECT_THROW(signals.interruptionCheck()(), WebStopRules::StopRequested);
        // The request stays pending for the job's loops to take.
        EXPECT_TRUE(take_interruption_request());

        ASSERT_EQ(0, std::raise(SIGINT));
        EXPECT_EQ(2, signals.count());
        EXPECT_EQ(SIGINT, signals.lastSignal());
        ASSERT_EQ(0, std::raise(SIGHUP));
        EXPECT_EQ(3, signals.count());
        // A broken pipe is harmless and no stop.
        ASSERT_EQ(0, std::raise(SIGPIPE));
        EXPECT_EQ(3, signals.count());
    }
    reset_interruption();
    // The handlers go with the object: a later one starts from nothing.
    struct sigaction current {};
    ASSERT_EQ(0, ::sigaction(SIGTERM, nullptr, &current));
    EXPECT_EQ(SIG_DFL, current.sa_handler);
    WebSignals again;
    EXPECT_EQ(0, again.count());
}

// The wait of a stopping loop ends with the next signal, not with its time; wake-ups of earlier
// signals are taken and do not count as a new one, nor do they end the wait.
TEST(WebSignals, WaitForSignalEndsWithTheNextSignal) {
    reset_interruption();
    WebSignals signals;
    ASSERT_EQ(0, std::raise(SIGTERM));
    EXPECT_FALSE(signals.waitForSignal(0));
    EXPECT_FALSE(readable(signals.wakeFd()));
    // An earlier signal whose wake-up is still there when the wait begins: as when a signal lands
    // between the wait's look at the count and its look at the descriptor.
    ASSERT_EQ(0, std::raise(SIGTERM));
    ASSERT_TRUE(readable(signals.wakeFd()));
    const int before = signals.count();

    // Sent once the wait has taken the earlier wake-up, and again until the wait has seen one.
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    std::thread sender([&] {
        std::unique_lock<std::mutex> lock(mutex);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ended && readable(signals.wakeFd()) && std::chrono::steady_clock::now() < limit)
            changed.wait_for(lock, std::chrono::milliseconds(1), [&] { return ended; });
        while (!ended) {
            lock.unlock();
            std::raise(SIGTERM);
            lock.lock();
            changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return ended; });
        }
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(signals.waitForSignal(60 * 1000));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    {
        std::lock_guard<std::mutex> guard(mutex);
        ended = true;
    }
    changed.notify_all();
    sender.join();
    EXPECT_GT(signals.count(), before);
    reset_interruption();
}

// Once the job runs, a signal opens the console in the handler itself: what the job's thread logs
// about the stop right after it (the package tool's "stopping when it has finished") reaches the
// terminal, though the request loop has not taken the signal yet.
TEST(WebSignals, OnceAskedASignalOpensTheConsoleAtOnce) {
    reset_interruption();
    const int before = Log::consoleLevel.load();
    Log::consoleLevel = -1;
    {
        WebSignals signals;
        ASSERT_EQ(0, std::raise(SIGTERM));
        EXPECT_EQ(-1, Log::consoleLevel.load()) << "opened without a job";
        signals.openConsoleOnSignal();
        ASSERT_EQ(0, std::raise(SIGINT));
        EXPECT_EQ(0, Log::consoleLevel.load());
    }
    Log::consoleLevel = -1;
    {
        // A later web mode starts with the console kept closed again.
        WebSignals again;
        ASSERT_EQ(0, std::raise(SIGTERM));
        EXPECT_EQ(-1, Log::consoleLevel.load());
    }
    Log::consoleLevel = before;
    reset_interruption();
}

}  // namespace

// A client that a test plays beside the one it checks (a crowd that drips, a watcher that samples):
// its step runs again and again in a thread of its own, a pause after each, until the object goes
// out of scope, however the case ends (a failed assertion too). The pause is the client's pace; it
// is spent waiting for the end, so the end comes at once and no check ever waits on the pace.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class Repeating {
public:
    Repeating(std::function<void()> step, std::chrono::milliseconds pace)
        : thread_([this, step = std::move(step), pace] {
              std::unique_lock<std::mutex> lock(mutex_);
              while (!ended_) {
                  lock.unlock();
                  step();
                  lock.lock();
                  end_.wait_for(lock, pace, [this] { return ended_; });
              }
          }) {}
    Repeating(const Repeating&) = delete;
    Repeating& operator=(const Repeating&) = delete;
    ~Repeating() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        end_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable end_;
    bool ended_ = false;
    // Last: the thread starts once the rest is made.
    std::thread thread_;
};

// An observable progress counter (a value out of a total, with a text) and the interface of
// its observers. Owners change the fields directly and then call notify.
#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ProgressValueObserver {
public:
    virtual ~ProgressValueObserver() = default;
    virtual void update() = 0;
};

template <class T>
class ProgressValue {
public:
    T value{};
    T total{};  // 0 when not announced
    std::string text;
    std::list<std::weak_ptr<ProgressValueObserver>> observers;

    // Tells every live observer, unless the state repeats the last one notified by any counter
    // of this type and the call is not forced.
    void notify(bool force = false);
    // Registers an observer once; expired entries stay in the list.
    void addObserver(const std::shared_ptr<ProgressValueObserver>& observer);

private:
    struct State {
        T value{};
        T total{};
        std::string text;
    };
    // Transfer callbacks report the same byte count many times; one remembered state for the
    // whole process drops the repeats before any observer runs.
    static State lastNotified;
    static std::mutex lastNotifiedMutex;
};

template <class T>
typename ProgressValue<T>::State ProgressValue<T>::lastNotified;

template <class T>
std::mutex ProgressValue<T>::lastNotifiedMutex;

template <class T>
void ProgressValue<T>::notify(bool force) {
    State now{value, total, text};
    if (!force) {
        std::lock_guard<std::mutex> guard(lastNotifiedMutex);
        if (now.value == lastNotified.value && now.total == lastNotified.total && now.text == lastNotified.text) return;
    }
    // A snapshot: an observer may register further observers while it is told.
    std::vector<std::shared_ptr<ProgressValueObserver>> live;
    for (const auto& entry : observers)
        if (auto observer = entry.lock()) live.push_back(std::move(observer));
    for (const auto& observer : live) observer->update();
    std::lock_guard<std::mutex> guard(lastNotifiedMutex);
    lastNotified = std::move(now);
}

template <class T>
void ProgressValue<T>::addObserver(const std::shared_ptr<ProgressValueObserver>& observer) {
    for (const auto& entry : observers)
        if (auto existing = entry.lock(); existing && existing == observer) return;
    observers.push_back(observer);
}

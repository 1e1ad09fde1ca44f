#include "common/ProductsProgress.h"

#include <cstdint>

#include "common/Log.h"
#include "common/error.h"
// Releases are kept by identity: their names come with them from the callers.

namespace {
// Internal errors of the record keep fixed line numbers, so that reports of every release name
// the same place for the same fault.
enum { LINE_TWO_RECORDS = 31, LINE_ALL_FAILED = 110 };
}  // namespace

std::set<ProductsProgress*> ProductsProgress::registry;
std::mutex ProductsProgress::mutex;

ProductsProgress::ProductsProgress() {
    std::lock_guard<std::mutex> guard(mutex);
    registry.insert(this);
    try {
        Log::Line(3) << "ProductsProgress::ProductsProgress(): _instance=" << this;
    } catch (...) {
        registry.erase(this);
        throw;
    }
}

ProductsProgress::~ProductsProgress() {
    try {
        std::lock_guard<std::mutex> guard(mutex);
        registry.erase(this);
        Log::Line(3) << "ProductsProgress::~ProductsProgress(): this=" << this;
    } catch (...) {
        // The debug line is not worth a failed destruction.
    }
}

ProductsProgress* ProductsProgress::instanceLocked() {
    if (registry.empty()) return nullptr;
    if (registry.size() > 1) throw internal_error(__FILE__, LINE_TWO_RECORDS);
    return *registry.begin();
}

ProductsProgress* ProductsProgress::instance() {
    // Under the lock: the installation job creates and deletes records while the web request
    // loop asks for them.
    std::lock_guard<std::mutex> guard(mutex);
    return instanceLocked();
}

bool ProductsProgress::get_current_progress(std::vector<ReleaseProgress>& list) {
    std::lock_guard<std::mutex> guard(mutex);
    ProductsProgress* record = instanceLocked();
    if (!record) return false;
    record->summarizeLocked(list);
    return true;
}

void ProductsProgress::setStarted() { started = true; }

void ProductsProgress::addItem(const std::shared_ptr<Release>& release, const std::string& releaseName,
                               const std::string& name) {
    if (!release) throw INTERNAL_ERROR;
    // Logged before the lock is taken: the log's mutex is never held while waiting for ours.
    Log::Line(3) << "ProductsProgress::add_product_package: '" << releaseName << "': " << name;
    std::lock_guard<std::mutex> guard(mutex);
    items[name] = Item{release, STAGE_REGISTERED};
}

void ProductsProgress::set_progress(int stage, const std::string& name) {
    Log::Line(3) << "ProductsProgress::set_progress: " << name << " stage " << stage;
    std::lock_guard<std::mutex> guard(mutex);
    auto it = items.find(name);
    if (it != items.end()) it->second.stage = stage;
}

void ProductsProgress::get_progress(std::vector<ReleaseProgress>& list) {
    std::lock_guard<std::mutex> guard(mutex);
    summarizeLocked(list);
}

void ProductsProgress::summarizeLocked(std::vector<ReleaseProgress>& list) {
    if (items.empty()) {
        Log::Line(3) << "ProductsProgress::get_progress: no data for now";
        return;
    }

    // Per release, in the order of the objects' identities. Sums are 64-bit: stages are stored
    // unchecked, and a sum of arbitrary ones must not overflow.
    struct Sums {
        std::shared_ptr<Release> release;
        std::int64_t total = 0;
        std::int64_t done = 0;
        bool hasDone = false;  // at least one item that is not marked failed
        bool failed = false;
    };
    std::map<const Release*, Sums> releases;
    for (const auto& [name, item] : items) {
        Sums& sums = releases[item.release.get()];
        if (!sums.release) sums.release = item.release;
        sums.total += STAGE_INSTALLED;
        if (item.stage == STAGE_FAILED) {
            sums.failed = true;
        } else {
            sums.done += item.stage;
            sums.hasDone = true;
        }
    }

    bool anyDone = false;
    for (const auto& [key, sums] : releases) anyDone = anyDone || sums.hasDone;
    if (!anyDone) throw internal_error(__FILE__, LINE_ALL_FAILED);

    for (const auto& [key, sums] : releases) {
        ReleaseProgress* entry = nullptr;
        for (auto& candidate : list) {
            if (candidate.release.get() == key) {
                entry = &candidate;
                break;
            }
        }
        if (!entry) {
            list.push_back(ReleaseProgress{sums.release, STATE_WAITING, 0});
            entry = &list.back();
        }

        if (sums.failed)
            entry->state = STATE_FAILED;
        else if (sums.done == 0)
            entry->state = started ? STATE_STARTED : STATE_WAITING;
        else
            entry->state = STATE_IN_PROGRESS;

        const std::int64_t done = sums.hasDone ? sums.done : 0;
        if (done < 0) {
            Log::Line(1) << "WARNING: Internal error in ProductsProgress::get_progress(): "
                         << "num_done[rel]=" << done << " - percent is negative, dropped";
            entry->percent = 0;
        } else {
            const std::int64_t percent = done * 100 / sums.total;
            if (percent > 100) {
                Log::Line(3) << "DEBUG: ProductsProgress::get_progress(): percents too big- " << percent
                             << ", strip to 100";
                entry->percent = 100;
            } else {
                entry->percent = static_cast<int>(percent);
            }
        }
    }
}

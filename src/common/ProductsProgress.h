// How far the installation of each product release has come in this run: the steps register
// packages and patched components per release and advance them through stages; the web back end
// reads a state and a percentage per release.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class Release;

class ProductsProgress {
public:
    // Stages of an item; each item counts STAGE_INSTALLED towards its release's total.
    enum { STAGE_REGISTERED = 0, STAGE_DOWNLOADED = 1, STAGE_INSTALLED = 3, STAGE_FAILED = -10000 };
    // States of a release; STATE_COMPLETED is reported by the web back end, never by the record.
    enum { STATE_WAITING = 0, STATE_STARTED = 1, STATE_IN_PROGRESS = 2, STATE_COMPLETED = 3, STATE_FAILED = -10000 };

    struct ReleaseProgress {
        std::shared_ptr<Release> release;
        int state = STATE_WAITING;
        int percent = 0;
    };

    ProductsProgress();
    ~ProductsProgress();
    ProductsProgress(const ProductsProgress&) = delete;
    ProductsProgress& operator=(const ProductsProgress&) = delete;

    // The one live record, or null; two live records are an internal error.
    static ProductsProgress* instance();
    // The summary of the live record, looked up and read under one lock, so that a reader on
    // another thread cannot reach a record that its installer is deleting. False when none lives.
    static bool get_current_progress(std::vector<ReleaseProgress>& list);

    void setStarted();
    // The release is kept as an identity only; its name, for the log, is read where the caller
    // knows the inventory's releases. A null release is an internal error.
    template <class ReleaseType>
    void add_product_package(const std::shared_ptr<ReleaseType>& release, const std::string& name) {
        addItem(release, release ? release->name : std::string(), name);
    }
    void add_product_package(std::nullptr_t, const std::string& name) { addItem(nullptr, std::string(), name); }
    void set_progress(int stage, const std::string& name);
    // Updates the entry of each release in the list, appending the missing ones.
    void get_progress(std::vector<ReleaseProgress>& list);

private:
    struct Item {
        std::shared_ptr<Release> release;
        int stage = STAGE_REGISTERED;
    };

    void addItem(const std::shared_ptr<Release>& release, const std::string& releaseName, const std::string& name);
    static ProductsProgress* instanceLocked();
    void summarizeLocked(std::vector<ReleaseProgress>& list);

    // Written by the installation job, read by the web request loop.
    std::atomic<bool> started{false};
    std::map<std::string, Item> items;

    // One lock for the registry and every record's items; it is always taken before the log's.
    static std::set<ProductsProgress*> registry;
    static std::mutex mutex;
};

// Console progress of downloads and of the install-patches step: observers that turn counter
// changes into lines rewritten in place on the console, and into log lines when a line's kind changes.
#pragma once

#include <memory>
#include <string>

#include "common/ProgressValue.h"

// One line per downloaded file: position in the batch, name, retry and percentage received.
class DownloadProgressRenderer : public ProgressValueObserver,
                                 public std::enable_shared_from_this<DownloadProgressRenderer> {
public:
    using Counter = ProgressValue<unsigned int>;

    // Kinds of the last line written for the current file.
    enum { KIND_NONE = 0, KIND_PERCENT = 1, KIND_RETRY = 2, KIND_FINAL = 3 };

    // The renderer registers itself through its own shared pointer, so it is only made here.
    static std::shared_ptr<DownloadProgressRenderer> create();

    void observeTotal(const std::shared_ptr<Counter>& counter);
    void observeFile(const std::shared_ptr<Counter>& bytesCounter, const std::shared_ptr<Counter>& attemptsCounter);
    void update() override;
    void render(const std::string& extra);
    void finishFile(bool completed);

    int kind = KIND_NONE;
    bool quiet = false;
    long long loggedPercent = -1;       // the percentage of the last line logged for the current file
    std::shared_ptr<Counter> total;     // value: files begun, total: files expected, text: current file
    std::shared_ptr<Counter> attempts;  // value: current retry, total: retries allowed, text: wait notice
    std::shared_ptr<Counter> bytes;     // value: bytes received, total: bytes expected

private:
    DownloadProgressRenderer() = default;
};

// Kept by the file fetcher around one file: advances the batch position when made and ends the
// file's line and detaches its counters when finished.
class DownloadProgressScope {
public:
    DownloadProgressScope(std::shared_ptr<DownloadProgressRenderer> renderer, const std::string& file);
    // Finishes the file when finish() was not called; a failure is logged, not thrown.
    ~DownloadProgressScope();
    DownloadProgressScope(const DownloadProgressScope&) = delete;
    DownloadProgressScope& operator=(const DownloadProgressScope&) = delete;

    // Ends the file's line; the rendering failures that the destructor could only log reach the caller.
    void finish();

    std::shared_ptr<DownloadProgressRenderer> renderer;
    bool completed = false;  // set by the owner when the file arrived complete
};

// One line per action of the install-patches step; the counter's text is a format pattern that
// takes the value and the total.
class PatchingProgressRenderer : public ProgressValueObserver,
                                 public std::enable_shared_from_this<PatchingProgressRenderer> {
public:
    using Counter = ProgressValue<unsigned int>;

    static std::shared_ptr<PatchingProgressRenderer> create();
    // A counter text for one item: the catalog text of the key, the count of items with its two
    // places left for the renderer, and the subject (a command, a file) taken literally.
    static std::string itemText(const char* key, const std::string& subject);

    void observe(const std::shared_ptr<Counter>& observed);
    void update() override;
    void render();
    // Closes the lines once every planned action has been done.
    void finish();

    std::shared_ptr<Counter> counter;

private:
    PatchingProgressRenderer() = default;
};

#include "common/ProgressValueRender.h"

#include <boost/format.hpp>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "common/Log.h"
#include "common/error.h"
#include "messages/Messages.h"

namespace {

// Internal errors of the renderers keep fixed line numbers, so that reports of every release
// name the same place for the same fault.
enum { LINE_NO_RENDERER = 14, LINE_NO_TOTAL = 61, LINE_BEYOND_BATCH = 101 };

const Messages& messages() {
    static Messages msgs;
    return msgs;
}

// For destructors: the failure goes to the log and nowhere else.
void log_swallowed(const std::string& text) noexcept {
    try {
        std::string trimmed = text;
        while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
        Log::Line(1) << "Warning: download progress could not be shown: " << trimmed;
    } catch (...) {
    }
}

// Ends the progress line drawn in place: it stays as it is, and the next line starts below it
// with nothing of it to erase.
void end_console_line() {
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    Log::Line(0);
    Log::lastProgressLength = 0;
}

}  // namespace

std::shared_ptr<DownloadProgressRenderer> DownloadProgressRenderer::create() {
    std::shared_ptr<DownloadProgressRenderer> renderer(new DownloadProgressRenderer());
    renderer->total = std::make_shared<Counter>();
    renderer->total->addObserver(renderer);
    return renderer;
}

void DownloadProgressRenderer::observeTotal(const std::shared_ptr<Counter>& counter) {
    total = counter;
    if (total) total->addObserver(shared_from_this());
    render("");
}

void DownloadProgressRenderer::observeFile(const std::shared_ptr<Counter>& bytesCounter,
                                           const std::shared_ptr<Counter>& attemptsCounter) {
    bytes = bytesCounter;
    attempts = attemptsCounter;
    if (attempts) attempts->addObserver(shared_from_this());
    if (bytes) bytes->addObserver(shared_from_this());
    render("");
}

void DownloadProgressRenderer::update() { render(""); }

void DownloadProgressRenderer::render(const std::string& extra) {
    if (!total) throw internal_error(__FILE__, LINE_NO_TOTAL);
    const Messages& msgs = messages();
    const int previous = kind;
    std::uint64_t percent = 0;

    std::string line = msgs.getMessage("download_file");
    if (total->total != 0)
        line += (boost::format(msgs.getMessage("download_total_progress")) % total->value % total->total).str();
    line += total->text;
    if (attempts && attempts->value != 0)
        line += (boost::format(msgs.getMessage("download_retry_progress")) % attempts->value % attempts->total).str();
    line += ": ";

    if (!extra.empty()) {
        line += extra;
        kind = KIND_FINAL;
    } else if (attempts && !attempts->text.empty()) {
        line += attempts->text;
        kind = KIND_RETRY;
    } else if (!bytes) {
        return;
    } else {
        // 64 bits: bytes times 100 passes 32 bits for files above 42 MB.
        if (bytes->value != 0 && bytes->total != 0)
            percent = static_cast<std::uint64_t>(bytes->value) * 100 / bytes->total;
        if (percent == 100) {
            line += "100% " + msgs.getMessage("download_done");
            kind = KIND_FINAL;
        } else {
            line += std::to_string(percent) + "%";
            kind = KIND_PERCENT;
        }
    }

    if (!quiet) Log::Line(0, 2) << line;
    const long long shown = static_cast<long long>(percent);
    if (kind == KIND_PERCENT && previous == KIND_NONE) {
        // A file's opening percentage is no news of its own: the log and a plain console get the
        // file's final line (and its retries), not a line that only says it has begun.
        loggedPercent = shown;
    } else if (kind != previous) {
        // The console already shows the line in place; a plain console shows the logged copy.
        const int level = (Log::progressLinesEnabled() || quiet) ? 1 : 0;
        Log::Line(level) << line;
        loggedPercent = shown;
    } else if (kind == KIND_PERCENT && !quiet && !Log::progressLinesEnabled() && shown / 10 > loggedPercent / 10) {
        // A plain console rewrites no line in place: it follows the bytes as they arrive, a line
        // for each tenth of the file, instead of staying at the first percentage until the end.
        Log::Line(0) << line;
        loggedPercent = shown;
    }
}

void DownloadProgressRenderer::finishFile(bool completed) {
    if (completed) render(messages().getMessage("download_completed"));
    if (quiet || !total) {
        kind = KIND_NONE;
        return;
    }
    if (total->total == 0) {
        // Closes the console line of a batch of unknown size.
        if (Log::progressLinesEnabled()) end_console_line();
        kind = KIND_NONE;
        return;
    }
    if (kind == KIND_FINAL && total->value == total->total) {
        // The last file's line stays on the console; the batch's end is a line of its own.
        if (Log::progressLinesEnabled()) end_console_line();
        Log::Line(0, 3) << messages().getMessage("download_all_done");
        Log::Line(0);
    }
    kind = KIND_NONE;
}

DownloadProgressScope::DownloadProgressScope(std::shared_ptr<DownloadProgressRenderer> r, const std::string& file)
    : renderer(std::move(r)) {
    if (!renderer || !renderer->total) throw internal_error(__FILE__, LINE_NO_RENDERER);
    DownloadProgressRenderer::Counter& counter = *renderer->total;
    // Written as value >= total so that the test cannot wrap around.
    if (counter.total != 0 && counter.value >= counter.total) throw internal_error(__FILE__, LINE_BEYOND_BATCH);
    counter.value += 1;
    counter.text = file;
    // The previous file's counters are detached, so this writes nothing by itself; the next
    // observeFile starts the new file's line.
    counter.notify(false);
}

DownloadProgressScope::~DownloadProgressScope() {
    try {
        finish();
    } catch (const error& e) {
        log_swallowed(e.getText());
    } catch (const std::exception& e) {
        log_swallowed(e.what());
    } catch (...) {
        log_swallowed("unknown exception");
    }
}

void DownloadProgressScope::finish() {
    if (!renderer) return;
    std::shared_ptr<DownloadProgressRenderer> r = std::move(renderer);
    renderer.reset();
    // The file's counters are detached even when its last line fails, so that the next file
    // does not render through them.
    struct Detach {
        DownloadProgressRenderer& r;
        ~Detach() {
            r.bytes.reset();
            r.attempts.reset();
        }
    } detach{*r};
    r->finishFile(completed);
}

std::shared_ptr<PatchingProgressRenderer> PatchingProgressRenderer::create() {
    return std::shared_ptr<PatchingProgressRenderer>(new PatchingProgressRenderer());
}

std::string PatchingProgressRenderer::itemText(const char* key, const std::string& subject) {
    // The renderer fills the places with the counter's value and total: a '%' of the subject
    // (a command such as "date +%s") must not count as a place.
    std::string literal;
    for (char c : subject) literal += c == '%' ? std::string("%%") : std::string(1, c);
    return messages().getMessage(key) + messages().getMessage("mu_total_progress") + literal;
}

void PatchingProgressRenderer::observe(const std::shared_ptr<Counter>& observed) {
    counter = observed;
    if (counter) counter->addObserver(shared_from_this());
    render();
}

void PatchingProgressRenderer::update() { render(); }

void PatchingProgressRenderer::render() {
    if (!counter || counter->text.empty()) return;
    std::string line;
    bool formatted = false;
    try {
        line = (boost::format(counter->text) % counter->value % counter->total).str();
        formatted = true;
    } catch (const std::exception& e) {
        Log::Line(3) << "Exception occured during logging progress information: " << e.what();
    }
    if (formatted) Log::Line(0, 3) << line;
}

// Not at the last item's line: that line is written before its action runs, which may still fail.
void PatchingProgressRenderer::finish() {
    if (!counter || counter->text.empty()) return;
    if (counter->total != 0 && counter->value == counter->total) {
        Log::Line(0, 3) << messages().getMessage("mu_all_done");
        Log::Line(0);
    }
}

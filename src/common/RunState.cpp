#include "common/RunState.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <vector>

#include "common/Log.h"
#include "common/StopReport.h"
#include "common/StoppedRun.h"
#include "common/error.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"

namespace run_state {

// Written by the installation's thread, read by the flow that reports the stop.
std::mutex stepMutex;
PackageStep step = PackageStep::NotStarted;
std::string repairCommand;
// The repair that ran before the installation, and what it finished.
std::string repairRun;
std::string repairFinished;
std::vector<std::string> patchesApplied;
bool patchStepDone = false;
// The steps of an earlier run's unfinished installation that this run took before its own.
std::string openWorkTaken;

// The armed transaction (one installation at a time) and whether its package tool has started.
std::atomic<int> transactionsArmed{0};
std::atomic<bool> transactionActive{false};
std::string transactionRepair;

std::atomic<std::uint64_t> word{0};
std::atomic<int> signals{0};
std::atomic<int> lastSignal{0};
std::atomic<int> deferrals{0};
// The stop request's wait for its step has been told.
std::atomic<bool> stopAnnounced{false};
// The wake pipe's ends; the handler sees only the write end, once the pipe is whole.
std::atomic<int> wakeRead{-1};
std::atomic<int> wakeWrite{-1};
std::mutex wakeMutex;

namespace {
std::uint32_t state_of(std::uint64_t w) { return static_cast<std::uint32_t>(w); }
int signal_of(std::uint64_t w) { return static_cast<int>(static_cast<std::uint32_t>(w >> 32)); }
std::uint64_t make_word(std::uint32_t state, int signal_number) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(signal_number)) << 32) | state;
}

// What stopped the run: the user's cancel, or the signal by name.
std::string interruption_text(int signal_number) {
    static Messages msgs;
    if (signal_number == 0) return msgs.getMessage("user_canceled");
    return format_text(msgs.getMessage("interrupted_by_signal"), signal_short_name(signal_number));
}

// The error's text says what stopped the run.
interruption interruption_error(int signal_number) {
    interruption e(2, 2, 2, 1);
    e << interruption_text(signal_number);
    return e;
}
}  // namespace

void raise_pending_interruption() {
    if (deferrals.load() > 0) return;
    std::uint64_t current = word.load();
    for (;;) {
        const std::uint32_t state = state_of(current);
        if (state == RUNNING) return;
        // In force: every check after the first raises again, without a second log line.
        if (state == RAISED) throw interruption_error(signal_of(current));
        // The state becomes "raised" before anything is logged, so a nested check does not log again.
        if (word.compare_exchange_weak(current, make_word(RAISED, signal_of(current)))) break;
    }
    const int signal_number = signal_of(current);

    static Messages msgs;
    {
        Log::Line line(2);
        line << "\n" << msgs.getMessage("Setwright");
        if (signal_number != 0)
            line << " process has received termination signal and stopped working (signal number " << signal_number
                 << ").";
        else
            line << " process has received termination signal and stopped working.";
    }
    throw interruption_error(signal_number);
}

}  // namespace run_state

void request_interruption(int signal_number) {
    // No lock, no allocation, no call that is unsafe in a signal handler.
    if (signal_number != 0) {
        run_state::lastSignal.store(signal_number);
        run_state::signals.fetch_add(1);
    }
    std::uint64_t expected = run_state::word.load();
    while (run_state::state_of(expected) == run_state::RUNNING) {
        if (run_state::word.compare_exchange_weak(expected, run_state::make_word(run_state::REQUESTED, signal_number)))
            break;
    }
    // After the state, so that a waiter woken by the byte finds the request.
    if (const int fd = run_state::wakeWrite.load(); fd != -1) {
        const int saved = errno;
        const char byte = 1;
        // A full pipe wakes its reader as well as one more byte would.
        [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
        errno = saved;
    }
}

int interruption_wake_fd() {
    if (const int fd = run_state::wakeRead.load(); fd != -1) return fd;
    std::lock_guard<std::mutex> guard(run_state::wakeMutex);
    if (run_state::wakeRead.load() == -1) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
        run_state::wakeWrite.store(ends[1]);
        run_state::wakeRead.store(ends[0]);
    }
    return run_state::wakeRead.load();
}

void drain_interruption_wake() {
    const int fd = run_state::wakeRead.load();
    if (fd == -1) return;
    char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

bool take_interruption_request() {
    // A deferred stop must not end the children of the step it waits for.
    if (run_state::deferrals.load() > 0) return false;
    std::uint64_t current = run_state::word.load();
    while (run_state::state_of(current) == run_state::REQUESTED) {
        if (run_state::word.compare_exchange_weak(
                current, run_state::make_word(run_state::TAKEN, run_state::signal_of(current))))
            return true;
    }
    return false;
}

bool is_interrupted() { return run_state::state_of(run_state::word.load()) == run_state::RAISED; }

void reset_interruption() {
    run_state::word.store(0);
    run_state::stopAnnounced.store(false);
    note_package_step(PackageStep::NotStarted);
    note_package_repair("", "");
    std::lock_guard<std::mutex> guard(run_state::stepMutex);
    run_state::patchesApplied.clear();
    run_state::patchStepDone = false;
    run_state::openWorkTaken.clear();
}

bool interruption_pending() {
    const std::uint32_t state = run_state::state_of(run_state::word.load());
    return state == run_state::REQUESTED || state == run_state::TAKEN;
}

bool interruption_deferred() { return run_state::deferrals.load() > 0; }

bool claim_stop_announcement() { return interruption_pending() && !run_state::stopAnnounced.exchange(true); }

int termination_signal_count() { return run_state::signals.load(); }

int last_termination_signal() { return run_state::lastSignal.load(); }

int interruption_signal() { return run_state::signal_of(run_state::word.load()); }

std::string signal_short_name(int signal_number) {
    switch (signal_number) {
        case SIGINT:
            return "INT";
        case SIGTERM:
            return "TERM";
        case SIGHUP:
            return "HUP";
        case SIGQUIT:
            return "QUIT";
        default:
            return std::to_string(signal_number);
    }
}

InterruptionDeferral::InterruptionDeferral() { run_state::deferrals.fetch_add(1); }

InterruptionDeferral::~InterruptionDeferral() { run_state::deferrals.fetch_sub(1); }

void note_package_step(PackageStep step, const std::string& repair) {
    std::lock_guard<std::mutex> guard(run_state::stepMutex);
    run_state::step = step;
    run_state::repairCommand = repair;
}

void note_package_repair(const std::string& command, const std::string& finished) {
    std::lock_guard<std::mutex> guard(run_state::stepMutex);
    run_state::repairRun = command;
    run_state::repairFinished = finished;
}

PackageStep package_step() {
    std::lock_guard<std::mutex> guard(run_state::stepMutex);
    return run_state::step;
}

void note_patch_applied(const std::string& name) {
    std::lock_guard<std::mutex> guard(run_state::stepMutex);
    run_state::patchesApplied.push_back(name);
}

void note_patch_step_done() {
    std::lock_guard<std::mutex> guard(run_state::stepMutex);
    run_state::patchStepDone = true;
}

void forget_patch_step_done() {
    std::lock_guard<std::mutex> guard(run_state::stepMutex);
    run_state::patchStepDone = false;
}

void forget_patch_step() {
    std::lock_guard<std::mutex> guard(run_state::stepMutex);
    run_state::patchStepDone = false;
    run_state::patchesApplied.clear();
}

void note_open_work_taken(const std::string& steps) {
    std::lock_guard<std::mutex> guard(run_state::stepMutex);
    run_state::openWorkTaken = steps;
}

std::string interrupted_run_summary(const std::string& again, const std::string& update) {
    std::string repair;
    std::string repairRun;
    std::string repairFinished;
    PackageStep step;
    std::string applied;
    bool patchesDone;
    std::string taken;
    {
        std::lock_guard<std::mutex> guard(run_state::stepMutex);
        step = run_state::step;
        repair = run_state::repairCommand;
        repairRun = run_state::repairRun;
        repairFinished = run_state::repairFinished;
        for (const std::string& name : run_state::patchesApplied) applied += (applied.empty() ? "" : ", ") + name;
        patchesDone = run_state::patchStepDone;
        taken = run_state::openWorkTaken;
    }
    // The patch step comes after the packages (or alone, when no package was due).
    if (patchesDone) return catalog_text("stop_after_patches");
    if (!applied.empty()) return catalog_text("stop_patches_part", applied, update);
    switch (step) {
        case PackageStep::NotStarted:
            // What an earlier run left was taken first: this run did change the system.
            if (!taken.empty()) return catalog_text("stop_after_open_work", taken, again);
            // The repair changed the package system even though this run installed nothing.
            if (!repairRun.empty() && repairFinished.empty())
                return catalog_text("stop_after_repair_nothing", repairRun, again);
            if (!repairRun.empty()) return catalog_text("stop_after_repair", repairRun, repairFinished, again);
            return catalog_text("stop_nothing_installed", again);
        case PackageStep::Started:
            return catalog_text("stop_packages_halfway", repair.empty() ? again : repair);
        case PackageStep::Whole:
            return catalog_text("stop_after_packages", update);
    }
    return std::string();
}

StoppedRun stopped_run() {
    StoppedRun run;
    std::lock_guard<std::mutex> guard(run_state::stepMutex);
    run.step = run_state::step;
    run.repair = run_state::repairCommand;
    run.repairRun = run_state::repairRun;
    run.repairFinished = run_state::repairFinished;
    for (const std::string& name : run_state::patchesApplied)
        run.patchesApplied += (run.patchesApplied.empty() ? "" : ", ") + name;
    run.patchStepDone = run_state::patchStepDone;
    run.openWorkTaken = run_state::openWorkTaken;
    return run;
}

PackageTransaction::PackageTransaction(const std::string& repair) {
    {
        std::lock_guard<std::mutex> guard(run_state::stepMutex);
        run_state::transactionRepair = repair;
    }
    run_state::transactionsArmed.fetch_add(1);
}

PackageTransaction::~PackageTransaction() {
    run_state::transactionsArmed.fetch_sub(1);
    if (run_state::transactionActive.exchange(false)) run_state::deferrals.fetch_sub(1);
}

bool PackageTransaction::toolStarted() const { return run_state::transactionActive.load(); }

void WholeSteps::packages(const std::string& repair) {
    if (!tool) tool.emplace(repair);
}

void WholeSteps::withPackages() {
    if (!rest) rest.emplace();
}

void WholeSteps::end() {
    if (!tool && !rest) return;
    rest.reset();
    tool.reset();
    check_interruption();
}

void package_tool_starting() {
    if (run_state::transactionsArmed.load() == 0 || run_state::transactionActive.exchange(true)) return;
    run_state::deferrals.fetch_add(1);
    std::string repair;
    {
        std::lock_guard<std::mutex> guard(run_state::stepMutex);
        repair = run_state::transactionRepair;
    }
    note_package_step(PackageStep::Started, repair);
}

std::string stop_report(const std::string& report, int signal_number) {
    static Messages msgs;
    const std::string words = signal_number == 0 ? msgs.getMessage("run_stopped_on_cancel")
                                                 : format_text(msgs.getMessage("run_stopped_on_signal"),
                                                               "SIG" + signal_short_name(signal_number));
    const std::string own = run_state::interruption_text(signal_number);
    // A front end that told the stop in its own line, which begins with the same words, has said them.
    const bool said = report.rfind(words, 0) == 0 || report.find("\n" + words) != std::string::npos;
    std::string::size_type at = 0;
    while ((at = report.find(own, at)) != std::string::npos) {
        const std::string::size_type end = at + own.size();
        // Only the whole line: a longer line that begins with the same words is another one.
        if ((at == 0 || report[at - 1] == '\n') && (end == report.size() || report[end] == '\n')) {
            if (!said) return report.substr(0, at) + words + report.substr(end);
            return report.substr(0, at) + report.substr(end < report.size() ? end + 1 : end);
        }
        at = end;
    }
    if (said) return report;
    return report.empty() ? words : words + "\n" + report;
}

// The run state: a process-wide record that somebody (a signal or the web cancel) asked the
// running installation to stop. The next interruption check turns the request into the
// interruption error, and the stop stays in force until the run ends (a reset): every later
// check, in any thread, raises it again, so that a handler that swallowed it cannot lose it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "common/error.h"

// The run's interruption (a stop request turned into an error). A type of its own, so that a
// catch-all around a step that may fail harmlessly lets it pass: `catch (const interruption&) { throw; }`.
class interruption : public error {
public:
    using error::error;
    // What the stop left has been added to the text (a job's error, reported again by web mode).
    bool outcomeAdded = false;
};

// Records a stop request; the first request of a run wins. Safe inside a signal handler.
void request_interruption(int signal_number);
// Claims a pending request for a loop that aborts an outside resource; true once per request.
bool take_interruption_request();
// Raises the interruption error while a stop is requested or in force; else returns at once.
inline void check_interruption();
// True once the interruption error has been raised.
bool is_interrupted();
// Back to running with no signal; a further request is accepted again.
void reset_interruption();
// Whether a request waits to be raised (requested or taken): a package tool call that must not be
// cut short looks without claiming it.
bool interruption_pending();
// A descriptor that turns readable at each stop request, for a wait on outside input that must end
// on one: a request made just before the wait began, or caught by another thread, still wakes it.
// Made on the first call, which must not be in a signal handler; -1 when it cannot be made.
int interruption_wake_fd();
// Empties the descriptor, before the request itself is looked at.
void drain_interruption_wake();
// Whether a deferral (or the package transaction) holds a stop back now.
bool interruption_deferred();
// True once per stop request, for the one caller that tells the user that the stop waits for a
// step: the commands of one step (a patch's) would each tell it again.
bool claim_stop_announcement();
// The process's one count of termination signals: every one, also those the run state ignores (a
// repeated Ctrl-C); a web cancel is no signal. A reset does not clear it.
int termination_signal_count();
// The number of the last of those signals; 0 before the first.
int last_termination_signal();
// The signal of the run's stop request (0: the user's cancel, or no request).
int interruption_signal();
// "INT", "TERM", "HUP", or the number for another signal.
std::string signal_short_name(int signal_number);

// How far the run's package step got, so that an interrupted run can say what it left. Set by the
// installation as it goes; back to "not started" with reset_interruption.
enum class PackageStep { NotStarted, Started, Whole };
// `repair`: the command that finishes a package step that ended half-way (empty: the run's own).
void note_package_step(PackageStep step, const std::string& repair = std::string());
PackageStep package_step();
// A repair of the package system ran before the installation (`command`) and finished these
// packages that an earlier run had left (`finished`, ", "-separated; empty for none): the last words
// of a run stopped before its own package step say so. Forgotten with reset_interruption.
void note_package_repair(const std::string& command, const std::string& finished);
// The patch step's progress, for the same last words: a patch applied (and recorded) by this run,
// and the step ended whole (its patches, their actions and the service's restart).
void note_patch_applied(const std::string& name);
void note_patch_step_done();
// The patch step just taken was an earlier run's, finished before this run's own: its end says
// nothing of how far this run got.
void forget_patch_step_done();
// The same for a patch step that the earlier run's finishing took whole: neither its end nor its
// patches are this run's.
void forget_patch_step();
// The steps of an earlier run's unfinished installation that this run took before its own
// ("post actions, patches"): the last words of a stop before the run's own package step name them.
// Forgotten with reset_interruption.
void note_open_work_taken(const std::string& steps);
// The last words of an interrupted run after its error: what it installed and what not, and the
// one command that finishes it. `again` runs the same installation again, `update` applies the
// patches of an installed product.
std::string interrupted_run_summary(const std::string& again, const std::string& update);

// While one lives (in any thread), a stop waits: checks return and nothing is claimed, so that a
// step that must not be cut in two (the package tool and the steps that belong with it) ends
// whole. The stop takes effect at the first check after the last one ends.
class InterruptionDeferral {
public:
    InterruptionDeferral();
    ~InterruptionDeferral();
    InterruptionDeferral(const InterruptionDeferral&) = delete;
    InterruptionDeferral& operator=(const InterruptionDeferral&) = delete;
};

// The installation's transaction: the package tool and the steps of the installation that belong
// with it. Armed by the installation; the first package tool call that starts under it makes a
// stop wait, as a deferral does, until the transaction ends. Until then a stop acts at once.
class PackageTransaction {
public:
    // `repair`: the command that finishes the package step when its tool is ended half-way.
    explicit PackageTransaction(const std::string& repair);
    ~PackageTransaction();
    PackageTransaction(const PackageTransaction&) = delete;
    PackageTransaction& operator=(const PackageTransaction&) = delete;
    // Whether a package tool has started under it.
    bool toolStarted() const;
};
// Called by a package tool call after its last interruption check, right before the tool starts.
void package_tool_starting();

// Once begun, ends whole: the package step and the steps that belong with it (the post actions and
// the extensions, of a run's own entry as of an earlier run's) are one transaction, as a package's own
// scripts are. A stop asked for once the package tool started, or once the first step that belongs
// with it began, takes effect when the last of them has ended; before that it acts at once. The one
// place that says so: a run and the finishing of an entry take their steps through it.
class WholeSteps {
public:
    // The package step begins: its first package tool call makes a stop wait. `repair`: the command
    // that finishes the package step when its tool is ended half-way.
    void packages(const std::string& repair);
    // Whether a package tool has started in the package step.
    bool toolStarted() const { return tool && tool->toolStarted(); }
    // A step that belongs with the package step begins: a stop waits from now on.
    void withPackages();
    // The last of them has ended: a stop that waited takes effect now (raises the interruption).
    // Left without it (an error passes through), a stop acts again at the next check.
    void end();

private:
    std::optional<PackageTransaction> tool;
    std::optional<InterruptionDeferral> rest;
};

namespace run_state {
// State in the low 32 bits, signal number in the high 32 bits: one lock-free word, so every
// test-and-store is a single compare-and-set, also in the signal handler.
enum : std::uint32_t { RUNNING = 0, REQUESTED = 1, TAKEN = 2, RAISED = 3 };
extern std::atomic<std::uint64_t> word;
extern std::atomic<int> signals;
extern std::atomic<int> lastSignal;
extern std::atomic<int> deferrals;
static_assert(std::atomic<int>::is_always_lock_free, "the signal count is kept in a signal handler");
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the run state must be usable in a signal handler");

// Slow path of check_interruption: throws the interruption unless a deferral holds it back.
void raise_pending_interruption();
}  // namespace run_state

// The polling loops call this per character or per package: a load and a comparison.
inline void check_interruption() {
    if (static_cast<std::uint32_t>(run_state::word.load(std::memory_order_acquire)) != run_state::RUNNING)
        run_state::raise_pending_interruption();
}

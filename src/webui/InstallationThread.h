// The background jobs of web mode: the installation, which runs on its own thread while the
// request loop keeps answering, and the fetch of another installer version for a self-upgrade.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "common/Log.h"
#include "engine/Plan.h"
#include "engine/Run.h"
#include "webui/WebJobWords.h"

class SourceUrl;

namespace engine {
class Session;
}

class InstallationThread {
public:
    // The run of the session, which outlives the job.
    explicit InstallationThread(engine::Session* session);
    // Waits for the thread: the objects it uses outlive it.
    virtual ~InstallationThread();
    InstallationThread(const InstallationThread&) = delete;
    InstallationThread& operator=(const InstallationThread&) = delete;

    // Starts the thread running bg_task.
    void start();
    // The thread's body: the installation, its failures, and finished at the end.
    void do_job();

    std::unique_ptr<std::thread> thread;
    engine::Session* session;
    Log::ConsoleMessages console;
    // Written by the job's thread and polled by the request loop.
    std::atomic<bool> finished{false};
    std::atomic<bool> succeeded{false};
    // Written and read by the request loop only; atomic all the same.
    std::atomic<bool> final_status_asked{false};
    // The error the job ended with; written before finished.
    std::exception_ptr failure;
    // A job stopped at the admin's request: what happened, what is complete and what is left, in
    // one line. Empty otherwise; written before finished.
    std::string stopOutcome;
    // The signal that stopped it (0: the page's cancel, or no stop); written before finished.
    int stopSignal = 0;
    // What the admin chose the job to do, for the words of its outcome; set before start.
    WebJobKind kind = WebJobKind::Install;
    bool removable = false;
    // The admin confirmed on the failure page to give up what an earlier run left owed: the run
    // goes as a command line with --abandon-unfinished goes. Set before start.
    bool abandonUnfinished = false;
    // The plan the admin confirmed, answers included; without one the run resolves its own. Set
    // before start.
    std::optional<engine::Plan> plan;
    // What a job that did not succeed left owed, for the page to offer giving it up; written
    // before finished.
    std::optional<WebOwedWork> owed;
    // What the ledger names as given up after a job that gave up owed work; written before finished.
    std::optional<WebOwedWork> givenUp;
    // The ledger that owed is read from; the installer's own when empty (tests name another).
    std::string ledger;
    // What the job does: the installation below unless a test puts in a body of its own.
    std::function<void(InstallationThread&)> installation;

    // What the job's run takes from web mode: its choices, the give-up among them (the job's own,
    // never written into the process's options).
    engine::FrontEnd frontEnd();

private:
    // Resolution, checks, packages, patches and time statistics; raises what fails.
    void install();
};

struct bg_task {
    InstallationThread* job;
    void operator()() const { job->do_job(); }
};

// The fetch of the installer version that the inventory demands. The state the thread writes is
// shared with it, so a job released while its thread still runs leaves nothing dangling.
class SelfUpgradeJob {
public:
    enum { RUNNING = 0, DONE = 1, FAILED = 2 };
    using Fetch = std::function<void(const SourceUrl&)>;

    struct State {
        explicit State(const std::string& s) : source(s) {}
        // Written last, with release ordering: who reads DONE or FAILED also sees the texts.
        std::atomic<int> state{RUNNING};
        const std::string source;
        std::string errorText;
        std::string errorClass;
    };

    explicit SelfUpgradeJob(const std::string& source, Fetch fetch = Fetch());
    // Detaches the thread: it goes on and ends by itself.
    ~SelfUpgradeJob();
    SelfUpgradeJob(const SelfUpgradeJob&) = delete;
    SelfUpgradeJob& operator=(const SelfUpgradeJob&) = delete;

    void start();
    // For the end of web mode: asks the fetch to stop through the run state (its transfer aborts),
    // waits for it at most the bound and joins it. False when it still runs; it then stays detached.
    bool finish(int boundMs);
    int state() const { return shared->state.load(std::memory_order_acquire); }
    // Valid once state() gave FAILED.
    const std::string& errorText() const { return shared->errorText; }
    const std::string& errorClass() const { return shared->errorClass; }

    std::shared_ptr<State> shared;
    Fetch fetch;
    std::unique_ptr<std::thread> thread;
};

struct bg_self_upgrade_task {
    std::shared_ptr<SelfUpgradeJob::State> job;
    SelfUpgradeJob::Fetch fetch;
    void operator()() const;
};

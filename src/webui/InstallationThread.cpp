#include "webui/InstallationThread.h"

#include <chrono>

#include "common/OptionValues.h"
#include "common/Progress.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/SecretArguments.h"
#include "common/StopReport.h"
#include "common/error.h"
#include "common/utils.h"
#include "driver/Driver.h"
#include "driver/FlowServices.h"
#include "driver/Options.h"
#include "driver/PackagesReporter.h"
#include "driver/SelfUpgrade.h"
#include "engine/Run.h"
#include "engine/Session.h"
#include "messages/CatalogText.h"
#include "packages/PkgManager.h"
#include "sources/Downloader.h"
#include "sources/SourceUrl.h"

InstallationThread::InstallationThread(engine::Session* s) : session(s) {}

InstallationThread::~InstallationThread() {
    if (thread && thread->joinable()) {
        // A job that releases itself would wait for ever.
        if (thread->get_id() == std::this_thread::get_id())
            thread->detach();
        else
            thread->join();
    }
    Log::Line(3) << "DEBUG: ~InstallationThread(), after join";
}

void InstallationThread::start() { thread = std::make_unique<std::thread>(bg_task{this}); }

engine::FrontEnd InstallationThread::frontEnd() {
    // The job is the admin's consent, to the finishing of owed work and the repair too. The log tells
    // what the components page did not show.
    engine::FrontEnd frontEnd;
    frontEnd.holdPackages = Options::instance().holdPackages;
    frontEnd.systemOnly = Options::instance().installSystemOnly;
    frontEnd.logsComponents = true;
    // The job's own choice (the page gives up every entry), else what web mode was started with.
    frontEnd.giveUp = abandonUnfinished ? owed_steps::GiveUp::of(true)
                                        : owed_steps::GiveUp::of(Options::instance().abandonUnfinished,
                                                                 Options::instance().abandonEntry);
    frontEnd.show = [this](const engine::Plan& taken) {
        ReportError::set_packages_report(PackagesReporter(&taken.packages, session->repository(), false));
        return true;
    };
    return frontEnd;
}

void InstallationThread::install() {
    const engine::FrontEnd frontEnd = this->frontEnd();
    // A job that only gives up owed work has done it once the run went through.
    if (engine::run(*session, frontEnd, std::move(plan)) == engine::Outcome::NOTHING && !abandonUnfinished) {
        error e(2, 1, 1, 1);
        e << catalog_text("components_allready_installed");
        e.setFlag(error::FLAG_EXPECTED);
        throw e;
    }
    // A stop that came meanwhile is the outcome, not a success.
    check_interruption();
    succeeded.store(true, std::memory_order_release);
}

void InstallationThread::do_job() {
    Log::Line(3) << "DEBUG: InstallationThread: do_job() entry.";
    try {
        if (installation)
            installation(*this);
        else
            install();
    } catch (error& e) {
        // The page offers the ways out itself; a web user adds no flag to a command and never typed
        // web mode's own command line.
        const std::string own = pastable_command_line(saved_argc, saved_argv);
        for (std::string& line : e.lines) line = web_failure_text(line, own);
        if (!is_interrupted() && !e.hasFlag(error::FLAG_EXPECTED)) {
            ReportError::makeMessage(-1) << "ERROR: "
                                         << "\n"
                                         << e.getReport() << "\n";
            ReportError::send_report(e.getText());
        }
        log_selinux_state();
        const auto* http = dynamic_cast<const http_error*>(&e);
        if (http && http->code == 404 && http->url.rfind(DEFAULT_SOURCE_URL, 0) == 0) e.e_class = 3;
        // What the stop left goes with the error: the progress page shows it, and a signal's end of
        // web mode reports this error again. It is said in the web page's words, for what the admin
        // chose there: the command line of web mode is nobody's to type again.
        if (auto* stop = dynamic_cast<interruption*>(&e); stop != nullptr && !stop->outcomeAdded) {
            const int signal = interruption_signal();
            stopSignal = signal;
            stopOutcome = web_stop_outcome(
                kind, removable, signal == 0 ? std::string() : "SIG" + signal_short_name(signal), stopped_run());
            stop->outcomeAdded = true;
            e.prepend(0, 0, 0, 0).lines.front() = stopOutcome;
        }
        const bool stopped = dynamic_cast<const interruption*>(&e) != nullptr;
        // A stop is told once, in its own words: its outcome line says that it was asked for.
        if (!e.hasFlag(error::FLAG_LOGGED)) {
            if (stopped)
                Log::Line(0, Log::Line::QUIET) << stop_report(e.getReport(), interruption_signal());
            else
                Log::Line(0, is_interrupted() ? Log::Line::QUIET : 1) << "Error: " << e.getReport();
        }
        // Web mode's end reports it again, on the terminal only.
        e.setFlag(error::FLAG_LOGGED);
        // The status query tells how the job ended, as it does for a command-line run: a stop that
        // was asked for as a stop.
        if (stopped)
            Progress().stop(stop_report(e.getReport(), interruption_signal()));
        else
            Progress().fail(e.getReport());
        failure = std::current_exception();
    } catch (const PkgManager::unhappy&) {
        Log::Line(1) << "Unexpected 'unhappy' exception caught";
    } catch (const driver::SystemExit& exit) {
        // Nobody could catch it on this thread; the job ends as failed instead of the process.
        Log::Line(1) << "Unexpected exit request (code " << exit.code << ") in the installation job";
    } catch (...) {
        Log::Line(1) << "Unexpected exception caught";
    }
    if (succeeded.load(std::memory_order_acquire))
        Progress().finish();
    else if (!failure)
        Progress().fail("An unknown internal error has occurred.");
    try {
        if (!succeeded.load(std::memory_order_acquire)) owed = web_owed_work(ledger);
        // What the job gave up, for the page to name in place of a plain success.
        if (abandonUnfinished) givenUp = web_given_up_work(ledger);
    } catch (const error& e) {
        Log::Line(2) << "Error: " << e.getText();
    }
    finished.store(true, std::memory_order_release);
}

SelfUpgradeJob::SelfUpgradeJob(const std::string& source, Fetch f)
    : shared(std::make_shared<State>(source)), fetch(f ? std::move(f) : Fetch(&SelfUpgrade::get_new_version)) {}

SelfUpgradeJob::~SelfUpgradeJob() {
    if (thread && thread->joinable()) thread->detach();
}

bool SelfUpgradeJob::finish(int boundMs) {
    if (!thread || !thread->joinable()) return true;
    if (state() == RUNNING) request_interruption(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (state() == RUNNING && std::chrono::steady_clock::now() < deadline) sleep_milliseconds(20);
    if (state() == RUNNING) return false;
    // The state is the thread's last write: it is about to return.
    thread->join();
    return true;
}

void SelfUpgradeJob::start() { thread = std::make_unique<std::thread>(bg_self_upgrade_task{shared, fetch}); }

void bg_self_upgrade_task::operator()() const {
    try {
        fetch(SourceUrl(job->source));
        job->state.store(SelfUpgradeJob::DONE, std::memory_order_release);
        return;
    } catch (const error& e) {
        Log::Line(2) << "Error: " << e.getText();
        job->errorText = e.getText();
        job->errorClass = e.getClassName();
    } catch (const std::exception& e) {
        // The loop must learn of every failure, or it would wait for ever.
        Log::Line(2) << "Error: " << e.what();
        job->errorText = e.what();
        job->errorClass = "internal";
    } catch (...) {
        Log::Line(2) << "Error: unexpected exception while fetching the installer";
        job->errorText = "unexpected exception while fetching the installer";
        job->errorClass = "internal";
    }
    job->state.store(SelfUpgradeJob::FAILED, std::memory_order_release);
}

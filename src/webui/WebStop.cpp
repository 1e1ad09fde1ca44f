#include "webui/WebStop.h"

#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "common/Log.h"
#include "common/PackageToolCall.h"
#include "common/RunState.h"
#include "common/StoppedRun.h"
#include "common/error.h"
#include "common/utils.h"
#include "driver/Driver.h"
#include "driver/Options.h"
#include "driver/SelfUpgrade.h"
#include "messages/CatalogText.h"
#include "sources/Downloader.h"
#include "sources/SourceUrl.h"
#include "webui/InstallationThread.h"
#include "webui/WebInterface.h"
#include "webui/WebJobWords.h"
#include "webui/WebSignals.h"
#include "webui/WebUiTransport.h"

namespace {

// The longest wait for a self-upgrade's fetch when web mode ends.
constexpr int FETCH_END_MS = 10 * 1000;
// After a stop's job has ended, the installer waits for the page that follows the run to have the
// outcome; a page that has asked nothing for this long since then has gone away (its poll comes a
// second after the answer before it), and no wait lasts longer than the second bound.
constexpr int PAGE_SILENCE_MS = 30 * 1000;
constexpr int LINGER_MS = 120 * 1000;

}  // namespace

bool WebStop::jobRunning() const { return parts.job && !parts.job->finished.load(std::memory_order_acquire); }

void WebStop::jobStarted() {
    parts.signals.openConsoleOnSignal();
    // What the page saw of an earlier job says nothing of this one's: its stop waits for the page again.
    pageFollows = outcomeSent = outcomeSeen = false;
    lastProgressRead = {};
}

WebStopRules::Verdict WebStop::decide(const std::exception_ptr& failure, bool exitRequested) {
    const int signals = parts.signals.count();
    const bool toolRunning = package_tool_running();
    const bool deferred = interruption_deferred();
    // Each signal wakes the stop's wait, which looks again: a signal is seen while the tool still runs.
    if (toolRunning || deferred) signalsDuringTool = signals;
    return WebStopRules::decide({signals, WebStopRules::eventOf(failure), exitRequested, jobRunning(), toolRunning,
                                 signalsDuringTool, deferred});
}

WebStop::Next WebStop::after(const std::exception_ptr& failure, bool exitRequested) {
    return enact(decide(failure, exitRequested), failure);
}

WebStop::Next WebStop::afterCommand(const std::exception_ptr& failure) {
    const WebStopRules::Verdict verdict = decide(failure, false);
    switch (WebStopRules::afterCommand(verdict)) {
        case WebStopRules::CommandEnd::Answer:
            return Next::Answer;
        case WebStopRules::CommandEnd::PassOn:
            std::rethrow_exception(failure);
        case WebStopRules::CommandEnd::GoOn:
            return Next::GoOn;
        case WebStopRules::CommandEnd::Stop:
            break;
    }
    stopOnSignal();
}

WebStop::Next WebStop::enact(WebStopRules::Verdict verdict, const std::exception_ptr& failure) {
    switch (verdict) {
        case WebStopRules::Verdict::GoOn:
            return Next::GoOn;
        case WebStopRules::Verdict::AnswerFailure:
            return Next::Answer;
        case WebStopRules::Verdict::StartSelfUpgrade:
            return Next::SelfUpgrade;
        case WebStopRules::Verdict::Leave:
            return Next::Leave;
        case WebStopRules::Verdict::PassOn:
            std::rethrow_exception(failure);
        case WebStopRules::Verdict::TimedOut:
            finishBackground();
            std::rethrow_exception(failure);
        case WebStopRules::Verdict::Stop:
        case WebStopRules::Verdict::WaitForStep:
        case WebStopRules::Verdict::WaitForTool:
        case WebStopRules::Verdict::WaitForTransaction:
        case WebStopRules::Verdict::StopAtOnce:
            break;
    }
    stopOnSignal();
}

void WebStop::restartSelfUpgrade(const std::string& source, const std::string& target, const BuildManager* inventory) {
    sleep_seconds(2);
    Log::Line(3) << "DEBUG: web_ui: shutting down WebInterface";
    parts.web->stop();
    // A copy that service mode started knows itself by the secret, or by its mark once the secret is
    // used: without either the restarted program would take its --service-mode for a second start
    // of service mode. The session goes to the new image, whose web server takes the browser over.
    const auto environment = parts.web->restartEnvironment();
    parts.web.reset();
    parts.job.reset(nullptr);
    char** argv =
        SelfUpgrade::get_arguments_with_state("webUI", SourceUrl(source), target, Downloader::getProxy(), inventory);
    // The new program listens on the socket itself.
    parts.transport.reset();
    // In the environment, which only root can read, as the proxy password; never on the command line.
    for (const auto& [name, value] : environment) set_env(name, value);
    SelfUpgrade::restart(argv);
}

// The web server ended on its own (a crash, the OOM killer, a kill): nobody reaches web mode without
// it. It is started again a few times; after that web mode ends as a termination signal ends it,
// except that a running installation is let finish: the server's end is no reason to break off
// the package tools halfway.
void WebStop::webServerEnded() {
    const std::string how = parts.web->collect();
    if (how.empty()) return;
    Log::Line(0) << "ERROR: web_ui: the web server ended: " << how;
    if (serverRestarts < SERVER_RESTARTS) {
        ++serverRestarts;
        Log::Line(0) << "web_ui: starting the web server again (" << serverRestarts << " of " << SERVER_RESTARTS << ")";
        try {
            parts.web->start();
            return;
        } catch (const error& e) {
            Log::Line(0) << "Error: " << e.getText();
        }
    }
    if (jobRunning()) {
        // Nobody reaches the run any more: the terminal is where the user learns what it waits for.
        Log::consoleLevel = 0;
        Log::Line(0) << catalog_text("web_server_gone_waiting", how);
    }
    while (jobRunning()) {
        after(nullptr, false);
        sleep_milliseconds(50);
    }
    finishBackground();
    // Only a job that ran and failed left packages uninstalled; else the end is all there is to say.
    const bool jobFailed = parts.job && !parts.job->succeeded.load(std::memory_order_acquire);
    error e(4, 1, jobFailed ? 1 : 0, 0);
    e << "The web server stopped (" << how << "); its log is " << Log::getFileName();
    throw e;
}

// A fetch of another installer version is asked to stop (its transfer aborts) and waited for with a
// bound, so that it does not use the log or the transfer library while the process ends.
void WebStop::finishBackground() {
    if (!parts.selfUpgrade) return;
    const bool ended = parts.selfUpgrade->finish(FETCH_END_MS);
    // Our own stop request must not reach the restore's commands; a signal's stays.
    if (parts.signals.count() == 0) reset_interruption();
    if (!ended) Log::Line(1) << "WARNING: web_ui: the installer download did not stop in time";
}

// A termination signal: a running installation ends first (its own loops take the request), then
// web mode ends with the interruption error, as a command-line run. A package tool call is waited
// for to its end: its process keeps the pipes it writes to, and the package sources and the lock
// stay until it has finished. Another step that does not stop is waited for only until the next
// signal. Meanwhile the browser is still answered: its progress page shows why the run stops,
// what it waits for and how it ended.
void WebStop::stopOnSignal() {
    Log::Line(3) << "DEBUG: web_ui: termination signal " << parts.signals.lastSignal() << ", ending web mode";
    const bool jobAtSignal = jobRunning();
    // A job that ended by itself just before, whose page has not yet shown how: the page is answered
    // until it has, as after a stopped job.
    const bool endUnseen = !jobAtSignal && parts.job && pageFollows && !outcomeSeen;
    if (jobAtSignal || endUnseen) {
        servingStop = serveOne && parts.transport;
        if (!servingStop) {
            // Nothing is answered any more: the browser's port and the socket close now, not after the step.
            parts.web.reset();
            parts.transport.reset();
        }
        announceStop(jobAtSignal);
    }
    int seenSignals = parts.signals.count();
    for (;;) {
        const WebStopRules::Verdict next = decide(nullptr, false);
        if (next == WebStopRules::Verdict::StopAtOnce) stopAtOnce();
        if (next == WebStopRules::Verdict::WaitForTransaction && parts.signals.count() != seenSignals) {
            seenSignals = parts.signals.count();
            Log::Line(3) << "DEBUG: web_ui: signal " << parts.signals.lastSignal()
                         << " while the step is let finish; still waiting";
        }
        if (next != WebStopRules::Verdict::WaitForStep && next != WebStopRules::Verdict::WaitForTool &&
            next != WebStopRules::Verdict::WaitForTransaction)
            break;
        // The job's end is a flag, not an event: looked at between the signals' wake-ups.
        waitWhileStopping(200);
    }
    if (servingStop) lingerForBrowser();
    servingStop = false;
    parts.web.reset();
    parts.transport.reset();
    finishBackground();
    // What a job that the stop found running ended with says best what the stop left (also one that
    // took the signal as it ended); the job has logged it. A job that had ended before is the page's
    // to tell: the stop changed nothing.
    if (parts.job && parts.job->failure && (jobAtSignal || parts.job->stopSignal != 0)) {
        try {
            std::rethrow_exception(parts.job->failure);
        } catch (error& e) {
            e.setFlag(error::FLAG_LOGGED);
            throw;
        }
    }
    std::optional<WebJobEnd> ended;
    if (parts.job && parts.job->finished.load(std::memory_order_acquire) && (jobAtSignal || endUnseen))
        ended = WebJobEnd{parts.job->kind, parts.job->succeeded.load(std::memory_order_acquire)};
    throw stopError(web_stop_without_job(signalName(), ended));
}

std::string WebStop::signalName() const {
    const int number = interruption_signal() != 0 ? interruption_signal() : parts.signals.lastSignal();
    return number == 0 ? std::string() : "SIG" + signal_short_name(number);
}

interruption WebStop::stopError(const std::string& outcome) const {
    try {
        check_interruption();
    } catch (interruption& e) {
        // Said in web mode's words; the command line's way again would be web mode's own command.
        e.outcomeAdded = true;
        e.prepend(0, 0, 0, 0).lines.front() = outcome;
        return e;
    }
    interruption e(2, 2, 2, 1);
    e << outcome;
    e.outcomeAdded = true;
    return e;
}

void WebStop::announceStop(bool jobAtSignal) {
    // The console has been quiet since the address was announced; this the user must see. A
    // package tool's call says itself that it is waited for, and on each further signal which
    // process it is.
    Log::consoleLevel = 0;
    const int number = parts.signals.lastSignal();
    const char* name = number > 0 ? ::sigabbrev_np(number) : nullptr;
    const std::string signal = name ? std::string("SIG") + name : "signal " + std::to_string(number);
    // The job's output, which the progress page shows, takes this line too. On its own line: a
    // terminal has just echoed the Ctrl-C.
    if (!jobAtSignal) {
        Log::Line(0) << "\n" << catalog_text("web_stopping_after_end", signal);
        return;
    }
    const auto tool = running_package_tool();
    if (tool)
        Log::Line(0) << "\n" << catalog_text("web_stopping_for_tool", signal, tool->tool);
    else
        Log::Line(0) << "\n" << catalog_text("web_stopping_for_step", signal);
    // Inside the package transaction (or a patch) no signal cuts the step short, as on the command line.
    if (!tool && interruption_deferred())
        Log::Line(0) << "Waiting for the current installation step to finish; it is not cut short.";
    else if (!tool) {
        Log::Line(0) << "Waiting for the current installation step to stop.";
        // The terminal's user can signal again; the page's cannot, so its log does not say so.
        std::cerr << catalog_text("web_stop_signal_again") << std::endl;
    }
}

void WebStop::waitWhileStopping(int milliseconds) {
    if (servingStop) {
        serveOne(milliseconds);
    } else {
        parts.signals.waitForSignal(milliseconds);
    }
}

void WebStop::progressAsked(bool outcome) {
    lastProgressRead = std::chrono::steady_clock::now();
    pageFollows = true;
    if (outcomeSent) outcomeSeen = true;
    if (outcome) outcomeSent = true;
}

// The answer that carries the outcome may still be on its way through the web server when the
// server is stopped, more so on a busy machine: only the page's next request shows that it has
// arrived. Until then the page is answered; a further signal ends the wait.
void WebStop::lingerForBrowser() {
    using Clock = std::chrono::steady_clock;
    if (!pageFollows || outcomeSeen) return;
    Log::Line(3) << "DEBUG: web_ui: waiting for the progress page to have the outcome";
    const int signals = parts.signals.count();
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(LINGER_MS);
    // The page's silence counts from its last request, and at the earliest from now: a page held
    // up while the job ended gets its whole time.
    while (!outcomeSeen && parts.signals.count() == signals && Clock::now() < deadline &&
           Clock::now() - std::max(start, lastProgressRead) < std::chrono::milliseconds(PAGE_SILENCE_MS))
        serveOne(200);
    Log::Line(3) << "DEBUG: web_ui: the progress page " << (outcomeSeen ? "has" : "did not confirm") << " the outcome";
}

// The job's thread is still in a step of the installer's own (no package tool runs) and uses the
// run's objects: they are neither waited for nor destroyed. The package tools' configuration is restored, the failure
// reported as the driver reports it, and the process ends, which frees the installer lock.
void WebStop::stopAtOnce() {
    Log::Line(0) << "Stopping at once without waiting for the current installation step.";
    // The browser was answered while the step ran: its port and socket go before the process.
    servingStop = false;
    parts.web.reset();
    parts.transport.reset();
    try {
        if (parts.restorePackageTools) parts.restorePackageTools();
    } catch (const error& e) {
        Log::Line(0) << "Error: " << e.getText();
    } catch (...) {
        Log::Line(0) << "Error: the package sources could not be restored";
    }
    // What the stop left, in the page's words: the step that went on is the job's.
    const std::string outcome =
        parts.job ? web_stop_outcome(parts.job->kind, parts.job->removable, signalName(), stopped_run())
                  : web_stop_without_job(signalName(), std::nullopt);
    int code = 1;
    try {
        try {
            throw stopError(outcome);
        } catch (...) {
            driver::report_flow_failure();
        }
    } catch (const driver::SystemExit& exit) {
        code = exit.code;
    } catch (...) {
    }
    std::cout.flush();
    std::cerr.flush();
    ::_exit(code);
}

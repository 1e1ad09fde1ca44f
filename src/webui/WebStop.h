// How web mode ends and restarts: on a termination signal, at the idle time-out, when its web
// server is gone, and into another installer version. The request loop asks it after every stage,
// command and wait; WebStopRules decides, and this is the one place where the decision is carried
// out. It acts on parts that the request loop owns.
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "common/RunState.h"
#include "common/checked_pointer.h"
#include "webui/WebStopRules.h"

class BuildManager;
class InstallationThread;
class SelfUpgradeJob;
class WebInterface;
class WebSignals;
class WebUiTransport;

class WebStop {
public:
    // The request loop's parts that a stop or a restart acts on.
    struct Parts {
        WebSignals& signals;
        std::unique_ptr<WebInterface>& web;
        std::unique_ptr<WebUiTransport>& transport;
        checked_autoclean_pointer<InstallationThread>& job;
        checked_autoclean_pointer<SelfUpgradeJob>& selfUpgrade;
        // Restores the package tools' configuration (unless the options leave it).
        std::function<void()> restorePackageTools;
    };

    explicit WebStop(const Parts& parts) : parts(parts) {}
    // How the request loop answers the browser while a stop waits for the job: one wait for a
    // request of at most the given milliseconds, and its answer. Without it the port and the
    // socket close as the stop begins.
    void serveWhileStopping(std::function<void(int)> serve) { serveOne = std::move(serve); }
    // A stop waits for the job while the browser is still answered.
    bool stopping() const { return servingStop; }
    // The browser asked for the job's progress: it follows the run. `outcome`: the answer carries
    // how the job ended. The page asks again only once an answer has arrived, so a request after
    // that answer shows that the page has the outcome.
    void progressAsked(bool outcome);
    WebStop(const WebStop&) = delete;
    WebStop& operator=(const WebStop&) = delete;

    // What the loop does itself; every other outcome is carried out here and does not return.
    enum class Next {
        GoOn,         // the next pass (or, after a command, nothing more)
        Answer,       // the failure becomes the pending error or the error answer
        SelfUpgrade,  // fetch the installer version that a build needs
        Leave,        // the exit command: the loop ends normally
    };
    // After a processing stage, a wait or a pass (a null failure: nothing was raised). A stop ends
    // web mode from here with the interruption error, the idle time-out with the time-out, and
    // what is no failure of a stage (the program's exit) is raised again.
    Next after(const std::exception_ptr& failure, bool exitRequested);
    // After a command that raised: a build's need of another installer is raised again, since a
    // command has no answer for it.
    Next afterCommand(const std::exception_ptr& failure);

    bool jobRunning() const;
    // The installation job runs: from now on a termination signal opens the console at once, so
    // that what the job says about the stop reaches the terminal.
    void jobStarted();
    // The web server ended on its own; started again a few times, then web mode ends.
    void webServerEnded();
    // The fetched installer version takes the run over; the answer that says so has gone out.
    [[noreturn]] void restartSelfUpgrade(const std::string& source, const std::string& target,
                                         const BuildManager* inventory);
    // Asks a self-upgrade's fetch to stop and waits for it with a bound.
    void finishBackground();

    // How often a web server that ended on its own is started again before web mode gives up.
    static constexpr int SERVER_RESTARTS = 3;

private:
    WebStopRules::Verdict decide(const std::exception_ptr& failure, bool exitRequested);
    Next enact(WebStopRules::Verdict verdict, const std::exception_ptr& failure);
    [[noreturn]] void stopOnSignal();
    [[noreturn]] void stopAtOnce();
    // Says on the terminal and on the progress page why the run stops and what it waits for;
    // `jobAtSignal`: the job was running, else it had ended and only its page is waited for.
    void announceStop(bool jobAtSignal);
    // The stop's error: the run's interruption, with web mode's words for what the stop left.
    interruption stopError(const std::string& outcome) const;
    // "SIGINT" for the stop's signal; empty for none.
    std::string signalName() const;
    // One wait of the stop: the browser's requests are answered meanwhile when they can be.
    void waitWhileStopping(int milliseconds);
    // The job has ended: a page that follows the run has how it ended before the server goes.
    void lingerForBrowser();

    Parts parts;
    int serverRestarts = 0;
    // The signals seen so far while a package tool call ran.
    int signalsDuringTool = 0;
    std::function<void(int)> serveOne;
    bool servingStop = false;
    std::chrono::steady_clock::time_point lastProgressRead{};
    bool pageFollows = false;
    bool outcomeSent = false;
    bool outcomeSeen = false;
};

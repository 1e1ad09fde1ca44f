#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "Polling.h"
#include "common/Log.h"
#include "common/PackageToolCall.h"
#include "common/PackageToolRecord.h"
#include "common/RunState.h"
#include "common/StopReport.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "installer/auto_configurator.h"
#include "webui/InstallationThread.h"
#include "webui/Readable.h"
#include "webui/WebInterface.h"
#include "webui/WebSignals.h"
#include "webui/WebStop.h"
#include "webui/WebUiTransport.h"

namespace {

// The request loop's parts as a stop finds them while the job runs: no web server and no socket
// (the stop closes them first anyway), no package tools configured.
struct Loop {
    WebSignals signals;
    std::unique_ptr<WebInterface> web;
    std::unique_ptr<WebUiTransport> transport;
    checked_autoclean_pointer<InstallationThread> job;
    checked_autoclean_pointer<SelfUpgradeJob> selfUpgrade;
    std::unique_ptr<auto_configurator> configurator = std::make_unique<auto_configurator>(nullptr, true);
    WebStop stop{{signals, web, transport, job, selfUpgrade, [this] { (*configurator)->restoreSystem(); }}};

    void startJob(std::function<void(InstallationThread&)> body) {
        job.reset(new InstallationThread(nullptr));
        job->installation = std::move(body);
        job->start();
        stop.jobStarted();
    }
};

// Counts the restores of the package tools' configuration, and those made while a tool call ran.
class WatchedConfigurator : public auto_configurator::DummyConfigurator {
public:
    struct Seen {
        std::atomic<int> restores{0};
        std::atomic<int> underTool{0};
    };
    explicit WatchedConfigurator(std::shared_ptr<Seen> seen) : seen(std::move(seen)) {}

protected:
    void doRestoreSystem() override {
        ++seen->restores;
        if (package_tool_running()) ++seen->underTool;
    }

private:
    std::shared_ptr<Seen> seen;
};

// The stop waits for a package tool call however often the user signals: the call, which writes
// on after both signals, completes, and only then does web mode end with the interruption. Before,
// the second signal ended the process at once, under the running tool.
void stop_waits_for_the_package_tool() {
    reset_interruption();
    Loop loop;
    auto seen = std::make_shared<WatchedConfigurator::Seen>();
    loop.configurator = std::make_unique<auto_configurator>(new WatchedConfigurator(seen), true);
    (*loop.configurator)->configureSystem();
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    auto toolDone = std::make_shared<std::atomic<bool>>(false);
    loop.startJob([gate, toolDone](InstallationThread&) {
        package_tool_record::begin({"dpkg", ::getpid(), ::getpgrp()});
        gate.wait();
        // The tool's output after the stop.
        Log::Line(2) << "Unpacking velmo-common";
        *toolDone = true;
        package_tool_record::end();
        // The call's end lets the stop request through.
        check_interruption();
    });
    if (!polling::wait_until([] { return package_tool_running(); }, std::chrono::seconds(60))) std::_Exit(10);
    std::raise(SIGINT);
    std::raise(SIGTERM);
    // The stop is in its wait once it has taken the signals' wake-ups; the tool then ends.
    std::thread opener([&] {
        if (!polling::wait_until([&] { return !readable(loop.signals.wakeFd()); }, std::chrono::seconds(60)))
            std::_Exit(11);
        open.set_value();
    });
    int code = 12;
    try {
        loop.stop.after(nullptr, false);
    } catch (const error& e) {
        code = *toolDone && loop.job->finished && e.getText().find("Interrupted by signal INT\n") != std::string::npos
                   ? 0
                   : 13;
    }
    opener.join();
    // The package sources are restored as web mode ends, after the tool, not by the stop under it.
    if (seen->restores != 0) code = 14;
    loop.configurator.reset();
    if (seen->restores != 1 || seen->underTool != 0) code = 15;
    std::_Exit(code);
}

TEST(WebStopDeathTest, SignalsWhileAPackageToolRunsWaitForTheCallToEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(stop_waits_for_the_package_tool(), testing::ExitedWithCode(0), "");
}

// While a stop waits for the job, the request loop still answers the browser through its socket,
// which stays open until the job has ended; web mode then ends with what the job ended with (it
// says what the stop left), already logged by the job. Before, the socket closed at the signal and
// the run ended with a bare "Interrupted by user".
void stop_serves_the_browser_until_the_job_ends() {
    reset_interruption();
    Loop loop;
    const std::string path = "/tmp/web-stop-serving-" + std::to_string(::getpid());
    loop.transport = std::make_unique<WebUiTransport>(1, path);
    std::atomic<int> servedWithSocket{0};
    loop.stop.serveWhileStopping([&](int milliseconds) {
        if (loop.transport && loop.stop.stopping()) ++servedWithSocket;
        loop.signals.waitForSignal(milliseconds);
    });
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    loop.startJob([gate](InstallationThread&) {
        gate.wait();
        error e(2, 2, 2, 1);
        e << "stopped after the packages were installed";
        throw e;
    });
    std::raise(SIGTERM);
    std::thread opener([&] {
        if (!polling::wait_until([&] { return servedWithSocket.load() >= 2; }, std::chrono::seconds(60)))
            std::_Exit(31);
        open.set_value();
    });
    int code = 32;
    try {
        loop.stop.after(nullptr, false);
    } catch (const error& e) {
        if (e.getText() != "stopped after the packages were installed\n")
            code = 33;
        else if (!e.hasFlag(error::FLAG_LOGGED))
            code = 34;
        else if (loop.transport || loop.stop.stopping())
            code = 35;
        else
            code = 0;
    }
    opener.join();
    std::_Exit(code);
}

TEST(WebStopDeathTest, TheBrowserIsAnsweredUntilTheStoppedJobEndsWithItsOwnError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(stop_serves_the_browser_until_the_job_ends(), testing::ExitedWithCode(0), "");
}

// The answer that tells a stopped run's outcome may still be on its way to the page when the web
// server is stopped, more so on a busy machine: web mode ends only once the page has asked again,
// which it does only after that answer arrived, and answers it meanwhile. A run that no page
// follows ends without waiting. Each call of the serving stands for one wait of the request loop;
// a page that follows asks once in each, until the outcome has come.
void stop_waits_for_the_page(bool follows, bool earlierJobShown = false) {
    reset_interruption();
    Loop loop;
    if (earlierJobShown) {
        // The page showed an earlier job's end: it asked, had the outcome and asked again.
        loop.stop.progressAsked(true);
        loop.stop.progressAsked(true);
    }
    const std::string path = "/tmp/web-stop-page-" + std::to_string(::getpid());
    loop.transport = std::make_unique<WebUiTransport>(1, path);
    constexpr int SILENT_WAITS = 3;
    int waitsAfterOutcome = 0;
    bool outcomeSent = false;
    std::atomic<int> serves{0};
    int servesAfterEnd = 0;
    loop.stop.serveWhileStopping([&](int milliseconds) {
        ++serves;
        const bool finished = loop.job->finished.load();
        // The job may end while a wait begins; nobody is waited for after that.
        if (finished && !follows && ++servesAfterEnd > 1) std::_Exit(41);
        if (follows && !outcomeSent) {
            loop.stop.progressAsked(finished);
            outcomeSent = finished;
        } else if (follows && ++waitsAfterOutcome == SILENT_WAITS) {
            // The page's next request: it has the outcome.
            loop.stop.progressAsked(true);
        }
        loop.signals.waitForSignal(milliseconds);
    });
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    loop.startJob([gate](InstallationThread&) {
        gate.wait();
        error e(2, 2, 2, 1);
        e << "stopped";
        throw e;
    });
    std::raise(SIGTERM);
    std::thread opener([&] {
        if (!polling::wait_until([&] { return serves.load() >= 2; }, std::chrono::seconds(60))) std::_Exit(42);
        open.set_value();
    });
    int code = 43;
    try {
        loop.stop.after(nullptr, false);
    } catch (const error& e) {
        if (e.getText() != "stopped\n")
            code = 44;
        else if (follows && (!outcomeSent || waitsAfterOutcome != SILENT_WAITS))
            code = 45;
        else
            code = 0;
    }
    opener.join();
    std::_Exit(code);
}

TEST(WebStopDeathTest, AStoppedRunEndsOnceThePageThatFollowsItHasTheOutcome) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(stop_waits_for_the_page(true), testing::ExitedWithCode(0), "") << "a page follows";
    EXPECT_EXIT(stop_waits_for_the_page(false), testing::ExitedWithCode(0), "") << "no page follows";
    // The page of an add after an installation: what it saw of the installation's end says nothing
    // of the add's. Before, the add's stop ended at once and its page lost the ending.
    EXPECT_EXIT(stop_waits_for_the_page(true, true), testing::ExitedWithCode(0), "") << "a page follows a later job";
    EXPECT_EXIT(stop_waits_for_the_page(false, true), testing::ExitedWithCode(0), "") << "only an earlier job's page";
}

// A step of the installer's own that does not stop is given up on the second signal: the run ends
// at once with the interruption, while the step still waits.
void second_signal_stops_the_installers_own_step() {
    reset_interruption();
    Loop loop;
    std::promise<void> never;
    std::shared_future<void> gate = never.get_future().share();
    loop.startJob([gate](InstallationThread&) { gate.wait(); });
    std::raise(SIGTERM);
    std::raise(SIGINT);
    try {
        loop.stop.after(nullptr, false);
    } catch (...) {
    }
    std::_Exit(20);
}

TEST(WebStopDeathTest, ASecondSignalWhileTheInstallersOwnStepRunsStopsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(second_signal_stops_the_installers_own_step(), testing::ExitedWithCode(1),
                "Stopping at once without waiting for the current installation step");
}

// A signal after the job has ended by itself: a page that has not yet shown how it ended is answered
// until it has, and web mode ends saying that the stop changed nothing, never with the job's own
// failure, which the page tells. Before, the removal whose page still followed it ended at once,
// its page lost the ending, and web mode said "Stopped at your request (SIGINT)." and a command line.
TEST(WebStop, AStopAfterTheJobHasEndedSaysThatItChangedNothing) {
    const std::string idle =
        "Stopped at your request (SIGTERM). No installation was running: the stop changed nothing.\n";
    const struct {
        const char* what;
        bool succeeds;
        bool pageAsked;
        bool endShown;
        std::string expected;
        bool waitsForPage;
    } cases[] = {
        {"a success whose page has not shown its end", true, true, false,
         "Stopped at your request (SIGTERM). The run had already ended when the stop came: the components were "
         "removed. The stop changed nothing.\n",
         true},
        {"a failure whose page has not shown its end", false, true, false,
         "Stopped at your request (SIGTERM). The run had already ended when the stop came, and it had failed; the "
         "stop changed nothing.\n",
         true},
        {"a success whose page has shown its end", true, true, true, idle, false},
        {"a failure whose page has shown its end", false, true, true, idle, false},
        {"a job that no page follows", false, false, false, idle, false},
    };
    const int console = Log::consoleLevel;
    const std::string path = "/tmp/web-stop-ended-" + std::to_string(::getpid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_interruption();
        Loop loop;
        loop.transport = std::make_unique<WebUiTransport>(1, path);
        int serves = 0;
        // Each wait of the loop answers the page's next request.
        loop.stop.serveWhileStopping([&](int) {
            ++serves;
            loop.stop.progressAsked(true);
        });
        loop.job.reset(new InstallationThread(nullptr));
        loop.job->kind = WebJobKind::Remove;
        loop.job->installation = [&c](InstallationThread& self) {
            if (!c.succeeds) throw error(4, 1, 1, 2) << "the post actions failed";
            self.succeeded = true;
        };
        loop.job->start();
        loop.stop.jobStarted();
        loop.job->thread->join();
        if (c.pageAsked) loop.stop.progressAsked(false);
        if (c.endShown) {
            loop.stop.progressAsked(true);
            loop.stop.progressAsked(true);
        }
        ASSERT_EQ(0, std::raise(SIGTERM));
        try {
            loop.stop.after(nullptr, false);
            ADD_FAILURE() << "web mode went on after the signal";
        } catch (const error& e) {
            EXPECT_EQ(c.expected, stop_report(e.getReport(), SIGTERM));
        }
        EXPECT_EQ(c.waitsForPage, serves > 0) << serves;
        EXPECT_FALSE(loop.transport) << "the socket closes as web mode ends";
        reset_interruption();
    }
    Log::consoleLevel = console;
}

// A signal between requests, with no job, ends web mode with the interruption; without a signal
// the loop is left to go on or to leave.
TEST(WebStop, WithoutAJobASignalEndsWebModeAtOnce) {
    reset_interruption();
    Loop loop;
    EXPECT_EQ(WebStop::Next::GoOn, loop.stop.after(nullptr, false));
    EXPECT_EQ(WebStop::Next::Leave, loop.stop.after(nullptr, true));
    EXPECT_EQ(WebStop::Next::Answer, loop.stop.afterCommand(std::make_exception_ptr(error(4, 1, 1, 2))));
    ASSERT_EQ(0, std::raise(SIGTERM));
    try {
        loop.stop.after(nullptr, true);
        ADD_FAILURE() << "web mode went on after the signal";
    } catch (const error& e) {
        // Told once, in web mode's words: no command line to run again, which nobody typed.
        EXPECT_EQ("Stopped at your request (SIGTERM). No installation was running: the stop changed nothing.\n",
                  stop_report(e.getReport(), SIGTERM));
    }
    reset_interruption();
}

}  // namespace

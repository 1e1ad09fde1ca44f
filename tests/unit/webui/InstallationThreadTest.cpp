#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "LedgerTestKey.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/OptionValues.h"
#include "common/RunState.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "driver/ReportersTestSupport.h"
#include "engine/Session.h"
#include "installer/Installer.h"
#include "installer/auto_configurator.h"
#include "inventory/BuildManager.h"
#include "messages/CatalogText.h"
#include "packages/Repository.h"
#include "run/MUPatch.h"
#include "run/MicroUpdateManager.h"
#include "run/RunTestSupport.h"
#include "sources/FileFetcher.h"
#include "sources/SourceUrl.h"
#include "webui/InstallationThread.h"

namespace {

// A job whose installation is the test's own body; the thread and its flags are the real ones.
InstallationThread* scripted(std::function<void(InstallationThread&)> body) {
    auto* job = new InstallationThread(nullptr);
    job->installation = std::move(body);
    return job;
}

error expected_failure() {
    error e(2, 1, 1, 1);
    e << "nothing to do";
    e.setFlag(error::FLAG_EXPECTED);
    return e;
}

TEST(InstallationThread, OutcomeReachesTheFlagsWhateverTheBodyDoes) {
    struct Case {
        const char* what;
        std::function<void(InstallationThread&)> body;
        bool succeeded;
    } cases[] = {
        {"success", [](InstallationThread& job) { job.succeeded = true; }, true},
        {"expected error", [](InstallationThread&) { throw expected_failure(); }, false},
        {"other exception", [](InstallationThread&) { throw std::runtime_error("boom"); }, false},
        {"not even an exception", [](InstallationThread&) { throw 42; }, false},
    };
    for (const auto& c : cases) {
        checked_autoclean_pointer<InstallationThread> holder(scripted(c.body));
        holder->start();
        holder->thread->join();
        EXPECT_TRUE(holder->finished) << c.what;
        EXPECT_EQ(c.succeeded, holder->succeeded.load()) << c.what;
        EXPECT_FALSE(holder->final_status_asked) << c.what;
    }
}

TEST(InstallationThread, ReleasingTheHolderWaitsForTheJob) {
    std::promise<void> go;
    std::shared_future<void> gate = go.get_future().share();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    checked_autoclean_pointer<InstallationThread> holder(scripted([gate, ended](InstallationThread& job) {
        gate.wait();
        job.succeeded = true;
        *ended = true;
    }));
    holder->start();
    // The loop polls the flags while the job runs.
    EXPECT_FALSE(holder->finished.load());
    std::thread release([&] { holder.reset(nullptr); });
    go.set_value();
    release.join();
    EXPECT_TRUE(*ended) << "the holder came back only after the job ended";

    // A job that never started is released at once.
    checked_autoclean_pointer<InstallationThread> idle(scripted([](InstallationThread&) {}));
    idle.reset(nullptr);
}

// A job's thread logs while the request loop creates and releases the console captures of jobs:
// whether a line reaches the capture is decided under the log's lock (a race that ThreadSanitizer
// reports otherwise).
TEST(InstallationThread, LoggingThreadAndCapturesOfTheLoopShareTheLogSafely) {
    const int console = Log::consoleLevel;
    Log::consoleLevel = -1;
    std::atomic<bool> stop{false};
    std::thread logger([&] {
        while (!stop.load()) {
            Log::Line(3) << "detail nobody takes";
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 200; ++i) {
        checked_autoclean_pointer<InstallationThread> job(scripted([](InstallationThread&) {}));
        Log::Line(0) << "job " << i;
        EXPECT_NE(std::string::npos, job->console.getAll().find("job " + std::to_string(i)));
    }
    stop = true;
    logger.join();
    Log::consoleLevel = console;
}

// A back end with nothing to install: the job takes the patches-only path.
class NothingToInstall : public Installer {
public:
    explicit NothingToInstall(ComponentManager* components) : Installer(nullptr, components, nullptr) {}
    cpkgs_t& resolve() override { return resolvedList; }
};

// The session of a job for velmo 18.5.0, installed and up to date: it has nothing to install, and
// its patch inventory is empty until a test gives it patches. The configurator, when given, is the
// session's own.
class UpToDateSession : public engine::Session {
public:
    UpToDateSession(reptest::Tree& tree, const std::shared_ptr<Release>& velmo, const std::string& inventoryFile,
                    const std::string& target, SystemSpecificConfigurator* configurator)
        : Session({false, false}) {
        repo = std::make_unique<Repository>();
        fetch = std::make_unique<FileFetcher>(inventoryFile, target);
        builds = std::make_unique<BuildManager>();
        builds->releases = {velmo};
        model = std::make_unique<ComponentManager>();
        model->addNode(tree.make(velmo, "base", QzComponent::UP2DATE, QzComponent::REQ_LEAVE, "18.5.0-1", "18.5.0-1"));
        patchManager = std::make_unique<MicroUpdateManager>(fetch.get(), model.get());
        if (configurator != nullptr) configuratorHolder->reset(configurator);
        installerHeld = std::make_unique<NothingToInstall>(model.get());
    }
};

struct UpToDateVelmo {
    explicit UpToDateVelmo(SystemSpecificConfigurator* configurator = nullptr)
        : session(tree, velmo, write_inventory(source.path), target.path, configurator) {
        velmo->selected = true;
    }
    static std::string write_inventory(const std::string& dir) {
        std::ofstream(dir + "/inventory.inf3") << "";
        return dir + "/inventory.inf3";
    }
    MicroUpdateManager* patches() { return session.patches(); }

    reptest::Tree tree;
    const std::shared_ptr<Release> velmo = tree.release("velmo", "VELMO_18_5_0", "18.5.0", Release::MODE_UPDATE, true);
    pkgtest::ScratchDir source;
    pkgtest::ScratchDir target;
    UpToDateSession session;
};

// The real job body on the patches-only path, polled as the request loop polls it: whoever sees
// the job finished sees its outcome, every time.
// The two stores are next to each other, so a poll falls between them (and sees the wrong order)
// only by chance: the rounds make that likely, not certain, and a pass is no proof. Both flags are
// atomics, so ThreadSanitizer has no data race to report for a wrong order either.
TEST(InstallationThread, PatchesAloneAreReportedAsSucceededToEveryPoll) {
    runtest::isolated([] {
        int seenFailed = 0;
        for (int round = 0; round < 200; ++round) {
            // A session of its own each round, as each job's back end resolves once; the patch applied
            // in the last round is applied again.
            UpToDateVelmo v;
            v.patches()
                ->getProductPatches("velmo", "18.5.0")
                .patches.insert(std::make_shared<MUPatch>("velmo", "18.5.0", "1", "", false, false, ""));
            InstallationThread job(&v.session);
            if (round > 0) {
                // The admin agreed to reinstall the old patch.
                job.plan.emplace();
                job.plan->answers.insert(engine::Question::OLD_PATCH);
            }
            job.start();
            while (!job.finished.load(std::memory_order_acquire)) {
            }
            if (!job.succeeded.load(std::memory_order_acquire)) ++seenFailed;
            job.thread->join();
            ASSERT_TRUE(job.succeeded.load()) << "round " << round;
        }
        EXPECT_EQ(0, seenFailed) << "polls that saw the finished job without its success";
    });
}

// The failure page's choice to give up owed work is one job's: it goes to the job's run as the run's
// own choice, and no job writes it into the process's options, where the engine would read it back.
TEST(InstallationThread, TheChoiceToGiveUpIsTheJobsRunsOwn) {
    for (const bool abandon : {true, false}) {
        bool seen = false;
        checked_autoclean_pointer<InstallationThread> job(
            scripted([&seen](InstallationThread&) { seen = OptionValues::instance().abandonUnfinished; }));
        job->abandonUnfinished = abandon;
        EXPECT_EQ(owed_steps::GiveUp::of(abandon), job->frontEnd().giveUp) << "abandon " << abandon;
        job->start();
        job->thread->join();
        EXPECT_FALSE(seen) << "the job wrote its choice into the process's options, abandon " << abandon;
        EXPECT_FALSE(OptionValues::instance().abandonUnfinished) << "after a job, abandon " << abandon;
    }
}

// A failed job that leaves work owed offers giving it up in the page's words; a failure that leaves
// nothing owed, and a success, offer nothing.
TEST(InstallationThread, AFailedJobThatLeftWorkOwedOffersToGiveItUp) {
    pkgtest::ScratchDir state;
    const std::string ledger = state.path + "/open-work";
    OpenWork::Record record;
    record.productId = "velmo";
    record.version = "18.5.0";
    record.command = "installer install velmo";
    record.remaining = OpenWork::POST | OpenWork::PATCHES;
    const std::string refusal =
        "An earlier run left the installation of velmo 18.5.0 unfinished.\nWays out:\n"
        "  - run 'installer update';\n"
        "  - add --abandon-unfinished to a command: the owed steps are given up.";
    struct Case {
        const char* what;
        bool recordOpen;
        bool fails;
        bool offered;
    } cases[] = {
        {"failed with work owed", true, true, true},
        {"failed with nothing owed", false, true, false},
        {"succeeded while the ledger still names work", true, false, false},
    };
    const int console = Log::consoleLevel;
    Log::consoleLevel = -1;
    for (const Case& c : cases) {
        ::unlink(ledger.c_str());
        if (c.recordOpen) OpenWork(ledger).open(record, test_ledger_key());
        checked_autoclean_pointer<InstallationThread> job(scripted([&](InstallationThread& self) {
            if (c.fails) throw error(2, 1, 1, 1) << refusal;
            self.succeeded = true;
        }));
        job->ledger = ledger;
        job->start();
        job->thread->join();
        ASSERT_TRUE(job->finished) << c.what;
        EXPECT_EQ(c.offered, job->owed.has_value()) << c.what;
        if (job->owed) {
            EXPECT_EQ("velmo 18.5.0", job->owed->release);
            EXPECT_EQ(OpenWork::stepNames(OpenWork::POST | OpenWork::PATCHES), job->owed->steps);
        }
        if (!c.fails) continue;
        // What the page and its log show: the page's own way, no flag for a command line.
        const std::string shown = job->console.getAll();
        EXPECT_EQ(std::string::npos, shown.find("--abandon-unfinished")) << c.what << ": " << shown;
        EXPECT_NE(std::string::npos, shown.find(catalog_text("web_open_work_way_give_up"))) << c.what << ": " << shown;
        EXPECT_NE(std::string::npos, shown.find("  - run 'installer update';")) << "the other ways stay";
    }
    Log::consoleLevel = console;
}

// A job stopped at the admin's request tells its outcome once, in the stop's own words, in the log
// that the page shows: no "Interrupted by user" beside it, and no placeholder of an empty text.
// Before, the page's log box showed "~emptyInterrupted by ..." and the outcome after it.
TEST(InstallationThread, AStoppedJobTellsItsOutcomeOnceInTheStopsWords) {
    reset_interruption();
    checked_autoclean_pointer<InstallationThread> job(scripted([](InstallationThread&) {
        request_interruption(0);
        check_interruption();
    }));
    job->kind = WebJobKind::Add;
    job->start();
    job->thread->join();
    const std::string shown = job->console.getAll();
    EXPECT_EQ(std::string::npos, shown.find("~empty")) << shown;
    EXPECT_EQ(std::string::npos, shown.find(catalog_text("user_canceled"))) << shown;
    ASSERT_FALSE(job->stopOutcome.empty());
    EXPECT_EQ(0u, job->stopOutcome.rfind("Stopped at your request. No component was added", 0)) << job->stopOutcome;
    const size_t first = shown.find(job->stopOutcome);
    EXPECT_NE(std::string::npos, first) << shown;
    EXPECT_EQ(std::string::npos, shown.find(job->stopOutcome, first + 1)) << "said twice: " << shown;
    EXPECT_EQ(std::string::npos, shown.find("Stopped at your request.\n")) << "the bare stop line: " << shown;
    reset_interruption();
}

// A job that gave owed work up names what the ledger now names as given up, for the page to say
// instead of a plain success; a job without that choice names nothing.
TEST(InstallationThread, AJobThatGaveWorkUpNamesWhatItGaveUp) {
    pkgtest::ScratchDir state;
    const std::string ledger = state.path + "/open-work";
    OpenWork::Record record;
    record.productId = "velmo";
    record.version = "18.5.0";
    record.remaining = OpenWork::POST;
    OpenWork(ledger).open(record, test_ledger_key());
    OpenWork(ledger).change({OpenWork::Change::GIVE_UP, record}, test_ledger_key());
    for (const bool abandon : {true, false}) {
        checked_autoclean_pointer<InstallationThread> job(
            scripted([](InstallationThread& self) { self.succeeded = true; }));
        job->ledger = ledger;
        job->abandonUnfinished = abandon;
        job->start();
        job->thread->join();
        ASSERT_EQ(abandon, job->givenUp.has_value()) << "abandon " << abandon;
        if (abandon) {
            EXPECT_EQ("velmo 18.5.0", job->givenUp->release);
            EXPECT_EQ("post actions", job->givenUp->steps);
        }
    }
}

// The job that gives up owed work succeeds when the run had nothing else to do; without the choice
// the same run is the refusal that there is nothing to install.
TEST(InstallationThread, AGiveUpJobWithNothingElseToDoSucceeds) {
    runtest::isolated([] {
        for (const bool abandon : {true, false}) {
            UpToDateVelmo v;
            InstallationThread job(&v.session);
            job.abandonUnfinished = abandon;
            job.start();
            job.thread->join();
            EXPECT_EQ(abandon, job.succeeded.load()) << "abandon " << abandon;
        }
    });
}

TEST(SelfUpgradeJob, StateTellsTheOutcomeAndTheTexts) {
    {
        SelfUpgradeJob job("/srv/p.inf3", [](const SourceUrl&) {});
        job.start();
        job.thread->join();
        EXPECT_EQ(SelfUpgradeJob::DONE, job.state());
    }
    {
        SelfUpgradeJob job("/srv/p.inf3", [](const SourceUrl&) { throw error(4, 2, 1, 2) << "no such version"; });
        job.start();
        job.thread->join();
        ASSERT_EQ(SelfUpgradeJob::FAILED, job.state());
        EXPECT_EQ("no such version\n", job.errorText());
        EXPECT_EQ("system", job.errorClass());
    }
    {
        SelfUpgradeJob job("/srv/p.inf3", [](const SourceUrl&) { throw std::runtime_error("bad alloc"); });
        job.start();
        job.thread->join();
        EXPECT_EQ(SelfUpgradeJob::FAILED, job.state()) << "no failure leaves the job running for ever";
    }
}

TEST(SelfUpgradeJob, ReleasedJobsThreadWritesNothingFreed) {
    std::promise<void> go;
    std::shared_future<void> gate = go.get_future().share();
    auto state = std::make_shared<std::shared_ptr<SelfUpgradeJob::State>>();
    {
        checked_autoclean_pointer<SelfUpgradeJob> holder(new SelfUpgradeJob("/srv/p.inf3", [gate](const SourceUrl&) {
            gate.wait();
            throw error(4, 2, 1, 2) << "late failure";
        }));
        holder->start();
        *state = holder->shared;
        holder.reset(nullptr);  // detaches the running thread
    }
    go.set_value();
    // The shared state outlives the record; the thread fills it in when it ends.
    while ((*state)->state.load(std::memory_order_acquire) == SelfUpgradeJob::RUNNING) std::this_thread::yield();
    EXPECT_EQ("late failure\n", (*state)->errorText);
}

// At the end of web mode a fetch still running is asked to stop through the run state, as a
// transfer's progress callback sees it, and joined; one that does not stop is left after the bound.
TEST(SelfUpgradeJob, FinishStopsARunningFetchOrGivesUpAfterTheBound) {
    {
        reset_interruption();
        SelfUpgradeJob job("/srv/p.inf3", [](const SourceUrl&) {
            // A transfer: aborts once it can take the request, then the download loop's check raises.
            while (!take_interruption_request()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            check_interruption();
        });
        job.start();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(job.finish(20000));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        EXPECT_FALSE(job.thread->joinable()) << "the ended fetch is joined";
        EXPECT_EQ(SelfUpgradeJob::FAILED, job.state());
        reset_interruption();
    }
    {
        std::promise<void> go;
        std::shared_future<void> gate = go.get_future().share();
        auto job = std::make_unique<SelfUpgradeJob>("/srv/p.inf3", [gate](const SourceUrl&) { gate.wait(); });
        job->start();
        EXPECT_FALSE(job->finish(100)) << "a fetch that does not stop is not waited for beyond the bound";
        auto state = job->shared;
        job.reset();
        go.set_value();
        while (state->state.load(std::memory_order_acquire) == SelfUpgradeJob::RUNNING) std::this_thread::yield();
        EXPECT_EQ(SelfUpgradeJob::DONE, state->state.load());
        reset_interruption();
    }
    {
        SelfUpgradeJob done("/srv/p.inf3", [](const SourceUrl&) {});
        done.start();
        EXPECT_TRUE(done.finish(20000));
        EXPECT_EQ(SelfUpgradeJob::DONE, done.state());
        reset_interruption();
    }
}

// Web mode's job runs on its session's configurator like every front end's run: a change of the
// package tools' configuration that waited for the admin's consent is made once the job, which is
// that consent, runs; a job that never ran leaves it waiting.
class DeferringConfigurator : public auto_configurator::DummyConfigurator {
public:
    explicit DeferringConfigurator(std::shared_ptr<std::atomic<int>> made) : made(std::move(made)) {}

protected:
    void doConfirmInstallation() override { ++*made; }

private:
    std::shared_ptr<std::atomic<int>> made;
};

TEST(InstallationThread, AChangeThatWaitedForConsentIsMadeByTheJob) {
    runtest::isolated([] {
        for (const bool runs : {true, false}) {
            auto made = std::make_shared<std::atomic<int>>(0);
            UpToDateVelmo v(new DeferringConfigurator(made));
            v.session.configurator()->deferChanges();
            v.session.configurator()->configureSystem();
            EXPECT_EQ(0, made->load()) << "made before any job";
            InstallationThread job(&v.session);
            job.abandonUnfinished = true;
            if (runs) {
                job.start();
                job.thread->join();
            }
            EXPECT_EQ(runs ? 1 : 0, made->load()) << (runs ? "the job ran" : "no job ran");
        }
    });
}

}  // namespace

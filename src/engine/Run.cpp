#include "engine/Run.h"

#include <optional>

#include "common/LedgerOpening.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "components/QzComponent.h"
#include "engine/Session.h"
#include "installer/Installer.h"
#include "installer/OpenWorkFinisher.h"
#include "installer/OwedWorkWords.h"
#include "installer/StepBodies.h"
#include "installer/SystemSpecificConfigurator.h"
#include "inventory/BuildManager.h"
#include "messages/CatalogText.h"
#include "run/MicroUpdateManager.h"
#include "run/StatusServer.h"
#include "run/TimeReport.h"
#include "sources/SourceSysStd.h"

namespace engine {

namespace {

// The rows' parts as the session's objects give them.
class SessionParts : public RunParts {
public:
    SessionParts(Session& session, owed_steps::GiveUp giveUp) : session(session), giveUp(std::move(giveUp)) {}

    void confirmConfiguration() override { session.configurator()->confirmInstallation(); }
    bool finishOwedWork(LedgerPen& pen) override {
        // What microupdates.xml of an earlier version still owes is finished from the ledger.
        patches().foldOwedMarks(pen);
        // A plan made before the finishing is made again after it, on the back end that the finishing
        // tells what it takes over.
        Installer& installer = OpenWork().remaining() != 0 ? session.backEndUnresolved() : session.backEnd();
        finisher.emplace(&installer, session.repository(), session.patches(), session.components(), &pen, giveUp);
        return finish_owed_work(*finisher);
    }
    unsigned gaveUp() const override { return finisher ? finisher->gaveUp() : 0; }
    Plan resolve() override { return engine::resolve(session); }
    bool holds(const Plan& plan) const override { return session.holds(plan); }
    void checkCovered(const Plan& plan) override {
        // A new record never replaces an unfinished one that this run does not take over.
        if (finisher) finisher->checkCovered(plan.packages);
    }
    void checkPackageSet(const std::vector<std::string>& holdPackages) override {
        session.backEnd().checkPackageSet(holdPackages);
    }
    void installReportTool() override { ReportError::install_report_tool(); }
    void writeSettings() override {
        if (session.params() != nullptr) session.params()->exportToFiles();
    }
    void readyPackageTool(LedgerPen& pen) override { session.configurator()->readyPackageTool(pen); }
    void keepStatusServer() override { keep_status_server(); }
    void repairPackageSystem() override { session.backEnd().repairPackageSystem(); }
    void install(const Plan& plan, bool systemOnly, LedgerPen& pen, WholeSteps& whole) override {
        if (!session.holds(plan)) throw INTERNAL_ERROR << "the back end does not hold the plan to install";
        session.backEnd().install(systemOnly, pen, whole);
    }
    void post(LedgerPen& pen) override { session.backEnd().post(pen); }
    void extensions(LedgerPen& pen) override { session.backEnd().extensions(pen); }
    void startTiming() override { timing.emplace(); }
    void reportTime(bool withComponents, bool succeeded) override {
        if (timing) timing->report(session.inventory(), withComponents ? session.components() : nullptr, succeeded);
        timing.reset();
    }
    void forgetInstalledDetails() override { fileops::remove(SourceSysRPM::CACHE_FILE); }
    void record(LedgerPen& pen) override {
        checked_pointer(session.inventory())->calculateReleasesState(session.repository());
        step_bodies::record(session.backEnd().openedEntry(), patches().recordedReleases(session.inventory()), pen);
    }
    bool installPatches(LedgerPen& pen, bool reinstallOld) override {
        return patches().installPatches(session.installer(), session.repository(), pen, reinstallOld);
    }
    error patchRefusal(const error& failure) override {
        OpenWork work;
        return owed_words::follow_up_refusal(failure, work);
    }
    std::string owedWorkRefusal() override {
        return owed_work_refusal(catalog_text("open_work_left_owed"), session.components());
    }

private:
    MicroUpdateManager& patches() { return *checked_pointer(session.patches()); }

    Session& session;
    const owed_steps::GiveUp giveUp;
    std::optional<OpenWorkFinisher> finisher;
    std::optional<TimeReport> timing;
};

}  // namespace

Next finish_row(RunState& run) {
    run.finishedOwed = run.parts.finishOwedWork(run.pen);
    return Next::GO_ON;
}

Next resolve_row(RunState& run) {
    // A plan that the front end showed is taken while the back end holds it; the run resolves its
    // own otherwise.
    if (!run.plan || !run.parts.holds(*run.plan)) {
        std::optional<Plan> confirmed = std::move(run.plan);
        run.plan = run.parts.resolve();
        if (confirmed) {
            // Made again after the owed work was finished: the admin agreed to what the shown plan
            // named, and nothing else.
            if (!run.plan->samePackages(*confirmed) || run.plan->questions != confirmed->questions) {
                error e(4, 1, 1, 2);
                e << catalog_text("plan_changed_by_owed_work");
                throw e;
            }
            run.plan->answers = confirmed->answers;
        }
    }
    const Plan& plan = *run.plan;
    run.parts.checkCovered(plan);
    if (run.frontEnd.show && !run.frontEnd.show(plan)) return Next::STOP;
    return plan.empty() ? Next::NO_PACKAGES : Next::GO_ON;
}

Next check_row(RunState& run) {
    const Plan& plan = *run.plan;
    run.parts.checkPackageSet(run.frontEnd.holdPackages);
    // What the front end did not show, the log tells.
    if (run.frontEnd.logsComponents) {
        if (!plan.addedComponents.empty())
            Log::Line(0) << catalog_text("added_comps_by_deps") << quoted_list(plan.addedComponents);
        if (!plan.removedComponents.empty())
            Log::Line(0) << catalog_text("removed_comps_by_deps") << components_list(plan.removedComponents);
    }
    if (run.frontEnd.beforeChange) run.frontEnd.beforeChange(plan);
    run.parts.installReportTool();
    return Next::GO_ON;
}

Next settings_row(RunState& run) {
    run.parts.writeSettings();
    return Next::GO_ON;
}

Next ready_row(RunState& run) {
    run.parts.readyPackageTool(run.pen);
    return Next::GO_ON;
}

Next repair_row(RunState& run) {
    // From here on the run changes the system: progress queries are answered after its end too.
    run.parts.keepStatusServer();
    run.parts.repairPackageSystem();
    return Next::GO_ON;
}

Next install_row(RunState& run) {
    // Timed to the end of the rows that belong with the package step (record_row, or the run's end).
    run.parts.startTiming();
    run.timingPackages = true;
    run.parts.install(*run.plan, run.frontEnd.systemOnly, run.pen, run.whole);
    return Next::GO_ON;
}

Next post_row(RunState& run) {
    run.parts.post(run.pen);
    return Next::GO_ON;
}

Next extensions_row(RunState& run) {
    run.parts.extensions(run.pen);
    return Next::GO_ON;
}

Next record_row(RunState& run) {
    // The package step has ended whole: the details of the installed packages read before it are stale.
    run.timingPackages = false;
    run.parts.reportTime(true, true);
    run.parts.forgetInstalledDetails();
    run.parts.record(run.pen);
    return Next::GO_ON;
}

Next patches_row(RunState& run) {
    // The patches that the run gave up are left alone by the patch step itself; the others it applies.
    run.parts.startTiming();
    try {
        run.patched = run.parts.installPatches(run.pen, run.plan && run.plan->agreed(Question::OLD_PATCH));
    } catch (const interruption&) {
        throw;
    } catch (const error& e) {
        // A failing patch follow-up is owed work: the one refusal names it and the ways out.
        if (e.hasFlag(error::FLAG_LOGGED)) throw;
        throw run.parts.patchRefusal(e);
    }
    if (run.patched) run.parts.reportTime(false, true);
    return Next::GO_ON;
}

Outcome run(RunParts& parts, const FrontEnd& frontEnd, LedgerPen& pen, std::optional<Plan> plan) {
    RunState state{parts, frontEnd, pen, std::move(plan)};
    Stopwatch stopwatch;
    stopwatch.start();
    const auto row = [&state](Next (*body)(RunState&)) { return [&state, body] { return body(state); }; };
    std::map<Step, Transaction::Body> bodies{
        {Step::RESOLVE, row(resolve_row)}, {Step::CHECK, row(check_row)},           {Step::SETTINGS, row(settings_row)},
        {Step::READY, row(ready_row)},     {Step::REPAIR, row(repair_row)},         {Step::INSTALL, row(install_row)},
        {Step::POST, row(post_row)},       {Step::EXTENSIONS, row(extensions_row)}, {Step::RECORD, row(record_row)},
        {Step::PATCHES, row(patches_row)},
    };
    if (frontEnd.finishesOwedWork) bodies[Step::FINISH] = row(finish_row);
    // The configuration changes that waited for the admin's consent take effect before the first
    // step that changes the system.
    Transaction::Result result;
    try {
        result = Transaction::run(
            bodies, [&parts] { parts.confirmConfiguration(); }, &state.whole);
    } catch (...) {
        // A failure or a stop of the package step or of a row that belongs with it.
        if (state.timingPackages) parts.reportTime(true, false);
        throw;
    }
    if (!result.taken.empty() && result.taken.back() != Step::RESOLVE) {
        const double seconds = stopwatch.stop();
        Log::Line(2) << catalog_text("Setwright") << ": installation time " << seconds << " sec.";
    }
    if (frontEnd.finishesOwedWork) {
        const std::string refusal = parts.owedWorkRefusal();
        if (!refusal.empty()) {
            Log::Line(0) << refusal;
            if (frontEnd.refuse) frontEnd.refuse(refusal);
            error e(4, 0, 2, 2);
            e << refusal;
            e.setFlag(error::FLAG_LOGGED);
            throw e;
        }
    }
    if (result.stopped) return Outcome::STOPPED;
    if (result.installedPackages) {
        Log::Line(0) << catalog_text("install_ok");
        return Outcome::INSTALLED;
    }
    return state.patched || state.finishedOwed ? Outcome::FINISHED : Outcome::NOTHING;
}

Outcome run(Session& session, const FrontEnd& frontEnd, std::optional<Plan> plan) {
    // The ledger is open for writing while the run lasts; its pen goes down to each step.
    LedgerOpening ledger;
    SessionParts parts(session, frontEnd.giveUp);
    return run(parts, frontEnd, ledger.pen(), std::move(plan));
}

bool finish_owed_work(OpenWorkFinisher& finisher) {
    for (const OpenWork::Record& begun : finisher.begin()) {
        // As the ledger holds it now: an earlier entry's steps may have written steps of it off.
        const std::optional<OpenWork::Record> entry = finisher.current(begun);
        if (entry) Transaction::finish(*entry, finisher.commandFor(*entry), finisher);
    }
    return finisher.actedOn();
}

std::string owed_work_refusal(const std::string& why, const ComponentManager* components) {
    OpenWork work;
    const std::optional<OpenWork::Record> owed = work.read();
    return owed ? owed_words::refusal(*owed, work.path(), why, std::nullopt, components) : std::string();
}

}  // namespace engine

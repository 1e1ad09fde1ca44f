// One run of the installation for every front end: the rows of the step table (finish owed work,
// resolve, check, settings files, ready the package tool, repair, install, post actions, extensions,
// record, patches), each a function of its own, taken in the table's order on the session's
// objects. The command line, the text wizard and web mode ask and show; they never take a step
// themselves.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/RunState.h"
#include "engine/Plan.h"
#include "engine/Transaction.h"
#include "installer/OwedSteps.h"

class ComponentManager;
class LedgerPen;
class OpenWorkFinisher;
class error;

namespace engine {

class Session;

// What differs between the front ends.
struct FrontEnd {
    // The run finishes what an earlier run left owed before its own work (a listing does not).
    bool finishesOwedWork = true;
    // The log names the components that the plan adds to the run or takes with it; a front end that
    // showed them itself leaves it off.
    bool logsComponents = false;
    // Shows the plan that the run takes, before anything of the run's own changes: may end the
    // process itself (a dry run's listing), raise to refuse, or answer false to end the run here
    // without changing anything more.
    std::function<bool(const Plan&)> show;
    // The front end's own checks before the first change; raises to refuse.
    std::function<void(const Plan&)> beforeChange;
    // How the front end ends a run refused for the work it leaves owed; without it, the refusal is
    // raised as an error.
    std::function<void(const std::string&)> refuse;
    std::vector<std::string> holdPackages;
    bool systemOnly = false;
    // The admin's give-up of owed work (none, one entry, all): the run's own choice.
    owed_steps::GiveUp giveUp;
};

enum class Outcome {
    // The run's own packages are installed (and pending patches applied).
    INSTALLED,
    // No packages of its own: pending patches applied, or owed work finished.
    FINISHED,
    // Nothing was there to do.
    NOTHING,
    // The front end ended the run after the resolution.
    STOPPED,
};

// What the rows ask of the session's objects: the session's own (run() below), or a test's fakes.
class RunParts {
public:
    virtual ~RunParts() = default;
    // The configuration changes that waited for the admin's consent take effect.
    virtual void confirmConfiguration() = 0;
    // Finishes what the ledger owes, the owed marks of an earlier version folded in first; true when
    // there was owed or given-up work that it acted on.
    virtual bool finishOwedWork(LedgerPen& pen) = 0;
    // The steps that the finishing gave up (--abandon-unfinished): the run takes none of them.
    virtual unsigned gaveUp() const = 0;
    // A resolution of the model, and whether the back end resolved the plan (its packages are the ones
    // it would install).
    virtual Plan resolve() = 0;
    virtual bool holds(const Plan& plan) const = 0;
    // The packages of each owed entry that the run's own package step takes must be in the plan, or
    // the run is refused.
    virtual void checkCovered(const Plan& plan) = 0;
    // Refuses held packages and downgrades.
    virtual void checkPackageSet(const std::vector<std::string>& holdPackages) = 0;
    // The error-report sender is put in place before the first change.
    virtual void installReportTool() = 0;
    // The product's settings reach its files, before its packages are configured.
    virtual void writeSettings() = 0;
    // The package tool is made ready for the run (yum upgraded when the builds need a newer one).
    virtual void readyPackageTool(LedgerPen& pen) = 0;
    // From here on the run changes the system: progress queries are answered after its end too.
    virtual void keepStatusServer() = 0;
    virtual void repairPackageSystem() = 0;
    // The package step of the plan's packages, which opens the run's own entry of the ledger and arms
    // `whole`; the back end must hold the plan.
    virtual void install(const Plan& plan, bool systemOnly, LedgerPen& pen, WholeSteps& whole) = 0;
    // The post actions and the extensions of the entry that the package step opened, through the
    // bodies that finish an earlier run's entry.
    virtual void post(LedgerPen& pen) = 0;
    virtual void extensions(LedgerPen& pen) = 0;
    // An entry of the time statistics begins, and ends with the run's components or without them.
    virtual void startTiming() = 0;
    virtual void reportTime(bool withComponents, bool succeeded) = 0;
    // The details of the installed packages read before the installation are stale now.
    virtual void forgetInstalledDetails() = 0;
    // What is installed now, in the inventory and in the record of installed patches (written off the
    // entry that the package step opened, through the body that finishes an earlier run's).
    virtual void record(LedgerPen& pen) = 0;
    // Reinstalls installed and older patches too when the admin agreed to reinstall an old patch.
    virtual bool installPatches(LedgerPen& pen, bool reinstallOld) = 0;
    // A failing patch follow-up, as the refusal of the entry that owes it.
    virtual error patchRefusal(const error& failure) = 0;
    // When work is owed now: the refusal that names it and the ways out; empty otherwise.
    virtual std::string owedWorkRefusal() = 0;
};

// What the rows share while a run lasts.
struct RunState {
    RunParts& parts;
    const FrontEnd& frontEnd;
    LedgerPen& pen;
    // The plan that the front end handed over, then the one the run takes.
    std::optional<Plan> plan;
    // The finishing of owed work acted on some.
    bool finishedOwed = false;
    bool patched = false;
    // The package step and the rows that belong with it end whole.
    WholeSteps whole{};
    // The time of the package step is being taken: the end of the run writes it as failed when
    // it ends before the record row.
    bool timingPackages = false;
};

// The rows of the table, each taking a body in a run. Each answers what the rest of the run does
// next.
Next finish_row(RunState& run);
Next resolve_row(RunState& run);
Next check_row(RunState& run);
Next settings_row(RunState& run);
Next ready_row(RunState& run);
Next repair_row(RunState& run);
Next install_row(RunState& run);
Next post_row(RunState& run);
Next extensions_row(RunState& run);
Next record_row(RunState& run);
Next patches_row(RunState& run);

// Takes the rows in the table's order with the session's objects. A front end that showed its plan
// before the run (and had the admin's consent) hands it over, answers included, and the run takes
// it while the back end holds it. The finishing of owed work makes it again: the run goes on when
// it names the same packages and questions, and is refused otherwise. Without one the run resolves
// the plan after the owed work is finished, and shows it through FrontEnd::show. A run that finishes owed work and
// leaves some owed raises the refusal that names the ways out: it never ends as a success.
Outcome run(Session& session, const FrontEnd& frontEnd, std::optional<Plan> plan = std::nullopt);
// The same with any parts, the ledger written with the pen.
Outcome run(RunParts& parts, const FrontEnd& frontEnd, LedgerPen& pen, std::optional<Plan> plan = std::nullopt);

// Finishes what the ledger owes, each entry walked by the run's step table (Transaction::finish);
// true when there was owed or given-up work that the run acted on.
bool finish_owed_work(OpenWorkFinisher& finisher);

// When work is owed (by this run or an earlier one): the refusal that names it, the record and the
// ways out, `why` being its one line; empty otherwise. The component manager names the product's
// components in the ways out (may be null).
std::string owed_work_refusal(const std::string& why, const ComponentManager* components = nullptr);

}  // namespace engine

// One run of the installation for every front end: the session of the run's objects and the
// transaction that takes the steps of the table (finish owed work, resolve, check, repair, install,
// record, patches). The command line, the text wizard and web mode ask and show; they never take a
// step themselves.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Transaction.h"
#include "packages/Package.h"

class BuildManager;
class ComponentManager;
class Installer;
class MicroUpdateManager;
class OpenWorkFinisher;
class Repository;
class SystemSpecificConfigurator;

namespace engine {

// The objects of a run, owned by the front end that made them.
struct Session {
    BuildManager* inventory = nullptr;
    ComponentManager* components = nullptr;
    Repository* repository = nullptr;
    SystemSpecificConfigurator* configurator = nullptr;
    Installer* installer = nullptr;
    MicroUpdateManager* patches = nullptr;
};

// What differs between the front ends.
struct FrontEnd {
    // The run finishes what an earlier run left owed before its own work (a listing does not).
    bool finishesOwedWork = true;
    // The front end resolved the packages already to show them; the run takes that list.
    bool resolvedAlready = false;
    // Once the packages are resolved: may end the process itself (a dry run's listing), raise to
    // refuse, or answer false to end the run here without changing anything more.
    std::function<bool(const cpkgs_t&)> resolved;
    // Says which components the resolution brings or takes beside those asked for; without it, the
    // log's general lines say so.
    std::function<void(const cpkgs_t&)> tellComponents;
    // The front end's own checks and questions before the first change; raises to refuse.
    std::function<void(const cpkgs_t&)> beforeChange;
    // How the front end ends a run refused for the work it leaves owed; without it, the refusal is
    // raised as an error.
    std::function<void(const std::string&)> refuse;
    std::vector<std::string> holdPackages;
    bool systemOnly = false;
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

// Takes the run's steps in the table's order. A run that finishes owed work and leaves some owed
// raises the refusal that names the ways out: it never ends as a success.
Outcome run(Session& session, const FrontEnd& frontEnd);

// Finishes what the ledger owes, each entry walked by the run's step table (Transaction::finish);
// true when there was owed or given-up work that the run acted on.
bool finish_owed_work(OpenWorkFinisher& finisher);

// When work is owed (by this run or an earlier one): the refusal that names it, the record and the
// ways out, `why` being its one line; empty otherwise. The component manager names the product's
// components in the ways out (may be null).
std::string owed_work_refusal(const std::string& why, const ComponentManager* components = nullptr);

}  // namespace engine

// The steps of a run that changes the system, in their one order, and the runner that takes them.
// The same table orders the finishing of what an earlier run left owed: an entry of the ledger
// owes some of the rows' steps, and each is taken in the table's order once what dpkg holds lets it
// (installer/OwedSteps.h decides). Each front end supplies what it asks and shows; the order and
// what a step leads to are here only.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "common/OpenWork.h"
#include "common/RunState.h"
#include "installer/OwedSteps.h"

namespace engine {

enum class Step { FINISH, RESOLVE, CHECK, SETTINGS, READY, REPAIR, INSTALL, POST, EXTENSIONS, RECORD, PATCHES };

struct StepSpec {
    Step step;
    const char* name;
    // Taken only when the run has packages of its own to install.
    bool needsPackages;
    // Changes the system: what waited for the admin's consent is made before the first such step
    // that a run takes.
    bool changesSystem;
    // The steps of the ledger that the row takes: an entry owes them until they happened. Before
    // each, dpkg must hold what the entry needs (its packages installed at its release, or a
    // removal's gone), for the run's own entry as for an earlier one.
    unsigned owes;
    // Belongs with the package step, in one transaction with the package tool (a package's own
    // scripts end whole, and so do the post actions and extensions that belong with the packages):
    // a stop asked for once the tool started (WholeSteps) waits for it, in a run as in the
    // finishing of an entry.
    bool withPackages;
};

constexpr std::size_t STEP_COUNT = 11;
// The one order of a run's steps.
const std::array<StepSpec, STEP_COUNT>& step_table();
const StepSpec& spec_of(Step step);

// What a step tells the runner about the rest of the run.
enum class Next {
    GO_ON,
    // Nothing of the run's own to install: the package steps are left out, the patch step is not.
    NO_PACKAGES,
    // The front end ends the run here, having changed nothing more.
    STOP,
};

class Transaction {
public:
    using Body = std::function<Next()>;
    // The steps taken and how the run ended.
    struct Result {
        std::vector<Step> taken;
        bool stopped = false;
        bool installedPackages = false;
    };
    // Takes each step of the table that has a body, in the table's order, calling firstChange (when
    // given) once before the first of them that changes the system; a step that raises ends the run
    // with its error. The rows that belong with the package step end whole with it (`whole`, which
    // the package step arms).
    static Result run(const std::map<Step, Body>& bodies, const std::function<void()>& firstChange = {},
                      WholeSteps* whole = nullptr);

    // Finishes one entry of the ledger by the table: before each step it owes, what dpkg holds is
    // read and the step decided (owed_steps::decide); a step whose state does not let it never
    // runs. Steps that no row takes (what an unreadable ledger owed) are decided first. Returns
    // how the walk of the entry ended: RUN when every owed step was taken; REFUSE never returns,
    // the steps raise it.
    static owed_steps::Transition finish(OpenWork::Record entry, owed_steps::Command command,
                                         owed_steps::EntrySteps& steps);
};

}  // namespace engine

// The steps of a run that changes the system, in their one order, and the runner that takes them.
// Each front end supplies what it asks and shows; the order and what a step leads to are here only.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace engine {

enum class Step { FINISH, RESOLVE, CHECK, REPAIR, INSTALL, RECORD, PATCHES };

struct StepSpec {
    Step step;
    const char* name;
    // Taken only when the run has packages of its own to install.
    bool needsPackages;
    // Changes the system: from the first such step on, the run owes what it started.
    bool changesSystem;
};

// The one order of a run's steps.
const std::array<StepSpec, 7>& step_table();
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
    // Takes each step of the table that has a body, in the table's order; a step that raises ends
    // the run with its error.
    static Result run(const std::map<Step, Body>& bodies);
};

}  // namespace engine

#include "engine/Transaction.h"

#include "common/error.h"

namespace engine {

const std::array<StepSpec, 7>& step_table() {
    static const std::array<StepSpec, 7> table{{
        {Step::FINISH, "finish owed work", false, true},
        {Step::RESOLVE, "resolve", false, false},
        {Step::CHECK, "check", true, false},
        {Step::REPAIR, "repair", true, true},
        {Step::INSTALL, "install", true, true},
        {Step::RECORD, "record", true, true},
        {Step::PATCHES, "patches", false, true},
    }};
    return table;
}

const StepSpec& spec_of(Step step) {
    for (const StepSpec& spec : step_table())
        if (spec.step == step) return spec;
    throw INTERNAL_ERROR;
}

Transaction::Result Transaction::run(const std::map<Step, Body>& bodies) {
    Result result;
    bool packages = true;
    for (const StepSpec& spec : step_table()) {
        if (spec.needsPackages && !packages) continue;
        const auto body = bodies.find(spec.step);
        if (body == bodies.end() || !body->second) continue;
        const Next next = body->second();
        result.taken.push_back(spec.step);
        if (spec.step == Step::INSTALL) result.installedPackages = true;
        if (next == Next::STOP) {
            result.stopped = true;
            break;
        }
        if (next == Next::NO_PACKAGES) packages = false;
    }
    return result;
}

}  // namespace engine

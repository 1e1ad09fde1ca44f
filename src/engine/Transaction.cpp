/*
 * Walks one fixed table of steps for two purposes. A run calls the bodies it was given in the
 * table's order, lets their answers leave out the package rows or end the walk, and reports the
 * steps taken. The finishing of a ledger entry goes through the rows whose steps are owed and, for
 * each, reads what dpkg holds, decides, repairs if need be and takes the step. In both walks a
 * WholeSteps object is told, before a row is taken, whether that row belongs with the package
 * step.
 */
#include "engine/Transaction.h"

#include <optional>

#include "common/Log.h"
#include "common/RunState.h"
#include "common/error.h"

namespace engine {

// The values of a row stand in the order of StepSpec's fields: step, name, needsPackages,
// changesSystem, owes, withPackages. Moving a row changes the order of a run and of the finishing
// of an entry alike.
const std::array<StepSpec, STEP_COUNT>& step_table() {
    static const std::array<StepSpec, STEP_COUNT> table{{
        {Step::FINISH, "finish owed work", false, true, 0, false},
        {Step::RESOLVE, "resolve", false, false, 0, false},
        {Step::CHECK, "check", true, false, 0, false},
        // The product's settings files, then the package tool made ready: changes the admin agreed to.
        {Step::SETTINGS, "settings files", true, true, 0, false},
        {Step::READY, "ready the package tool", true, true, 0, false},
        {Step::REPAIR, "repair", true, true, 0, false},
        {Step::INSTALL, "install", true, true, OpenWork::PACKAGES, false},
        {Step::POST, "post actions", true, true, OpenWork::POST, true},
        {Step::EXTENSIONS, "extensions", true, true, OpenWork::EXTENSIONS, true},
        {Step::RECORD, "record", true, true, OpenWork::RECORD, false},
        {Step::PATCHES, "patches", false, true, OpenWork::PATCHES | OpenWork::PATCH_FOLLOW_UPS, false},
    }};
    return table;
}

const StepSpec& spec_of(Step step) {
    for (const StepSpec& spec : step_table())
        if (spec.step == step) return spec;
    // Reached when a Step has no row, so a new enum value needs its row in the table too.
    throw INTERNAL_ERROR;
}

namespace {

// Before a row: one that belongs with the package step keeps the whole open, any other ends it.
void enter(WholeSteps& whole, bool withPackages) {
    if (withPackages)
        whole.withPackages();
    else
        whole.end();
}

}  // namespace

Transaction::Result Transaction::run(const std::map<Step, Body>& bodies, const std::function<void()>& firstChange,
                                     WholeSteps* wholeSteps) {
    WholeSteps own;
    // The caller's object is used when there is one, so that this walk ends the same object that
    // the package step armed.
    WholeSteps& whole = wholeSteps != nullptr ? *wholeSteps : own;
    Result result;
    bool packages = true;
    bool changed = false;
    for (const StepSpec& spec : step_table()) {
        if (spec.needsPackages && !packages) continue;
        const auto body = bodies.find(spec.step);
        // A row without a body, or with an empty one, is passed over entirely: it is not listed as
        // taken and does not set off firstChange.
        if (body == bodies.end() || !body->second) continue;
        // With bodies for RESOLVE, CHECK and INSTALL, firstChange runs between CHECK and INSTALL;
        // if it raises, INSTALL never starts.
        if (spec.changesSystem && !changed) {
            changed = true;
            if (firstChange) firstChange();
        }
        enter(whole, spec.withPackages);
        const Next next = body->second();
        // Listed once the body has returned, so a step that answers STOP is still among those
        // taken.
        result.taken.push_back(spec.step);
        if (spec.step == Step::INSTALL) result.installedPackages = true;
        if (next == Next::STOP) {
            result.stopped = true;
            break;
        }
        // Never set back to true: the later rows with needsPackages are skipped, while PATCHES can
        // still run.
        if (next == Next::NO_PACKAGES) packages = false;
    }
    whole.end();
    return result;
}

namespace {

// Keeps the lowest set bit: 6 (binary 110) gives 2, and 0 gives 0.
unsigned first_of(unsigned steps) { return steps & (~steps + 1); }

unsigned table_steps() {
    unsigned steps = 0;
    for (const StepSpec& spec : step_table()) steps |= spec.owes;
    return steps;
}

}  // namespace

owed_steps::Transition Transaction::finish(OpenWork::Record entry, owed_steps::Command command,
                                           owed_steps::EntrySteps& steps) {
    using owed_steps::Transition;
    // The steps of the table's rows in their order; before them what no row takes.
    struct Row {
        unsigned owes;
        bool withPackages;
    };
    std::vector<Row> order;
    if (const unsigned unknown = entry.remaining & ~table_steps()) order.push_back({unknown, false});
    for (const StepSpec& spec : step_table())
        if (spec.owes != 0) order.push_back({spec.owes, spec.withPackages});
    // The steps that belong with the package step end whole, as in the run that left them.
    WholeSteps whole;
    for (const Row& row : order) {
        const unsigned owed = entry.remaining & row.owes;
        if (owed == 0) continue;
        enter(whole, row.withPackages);
        // A row can owe several steps, as PATCHES does: the lowest is the one decided on, and take
        // gets all that the row owes.
        const unsigned next = first_of(owed);
        bool repaired = false;
        for (;;) {
            // Read again on each turn, because a repair changes the answer; one repair is tried
            // for a row.
            const owed_steps::Held held = steps.held(entry);
            owed_steps::Decision decision = owed_steps::decide(entry, next, held, command);
            Log::Line(3) << "DEBUG: owed " << OpenWork::stepNames(owed) << ": dpkg holds the packages "
                         << owed_steps::name_of(held) << ", the run " << owed_steps::name_of(command) << ": "
                         << owed_steps::name_of(decision.transition);
            if (decision.transition == Transition::REPAIR && repaired) {
                // Repaired, yet dpkg still holds them half-way: nothing gets past it in this run.
                decision = owed_steps::Decision{Transition::REFUSE, owed_steps::failure_ways(entry.kind)};
            }
            if (decision.transition == Transition::REPAIR) {
                steps.repair(entry);
                repaired = true;
                continue;
            }
            if (decision.transition != Transition::RUN) {
                steps.end(entry, next, held, decision);
                return decision.transition;
            }
            // What take returns is what the later rows are matched against; entry is a copy, so
            // the caller's record stays as it was.
            entry.remaining = steps.take(entry, owed);
            break;
        }
    }
    whole.end();
    return Transition::RUN;
}

}  // namespace engine

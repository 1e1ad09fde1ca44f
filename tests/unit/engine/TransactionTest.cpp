// The one order of a run's steps and what each step's answer does to the rest of the run.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/OpenWork.h"
#include "engine/Transaction.h"
#include "installer/OwedSteps.h"

namespace {

using engine::Next;
using engine::Step;

std::string names(const std::vector<Step>& steps) {
    std::string text;
    for (Step step : steps) text += std::string(text.empty() ? "" : ", ") + engine::spec_of(step).name;
    return text;
}

TEST(RunStepTable, TheStepsStandInTheirOneOrder) {
    std::vector<Step> order;
    for (const engine::StepSpec& spec : engine::step_table()) order.push_back(spec.step);
    EXPECT_EQ(names(order),
              "finish owed work, resolve, check, settings files, ready the package tool, repair, install, post "
              "actions, extensions, record, patches");
    // Owed work is finished before anything of the run's own changes the system; only the steps
    // between the resolution and the patches depend on the run having packages of its own.
    for (const engine::StepSpec& spec : engine::step_table()) {
        const bool packageStep = spec.step == Step::CHECK || spec.step == Step::SETTINGS || spec.step == Step::READY ||
                                 spec.step == Step::REPAIR || spec.step == Step::INSTALL || spec.step == Step::POST ||
                                 spec.step == Step::EXTENSIONS || spec.step == Step::RECORD;
        EXPECT_EQ(spec.needsPackages, packageStep) << spec.name;
    }
}

// Each step an entry of the ledger may owe is taken by one row, the rows in the ledger's own order
// of steps; what an unreadable ledger owed is no row's.
TEST(RunStepTable, EachOwedStepIsOneRowsInTheLedgersOrder) {
    unsigned seen = 0;
    unsigned last = 0;
    for (const engine::StepSpec& spec : engine::step_table()) {
        if (spec.owes == 0) continue;
        EXPECT_EQ(0u, seen & spec.owes) << spec.name << " takes a step of another row";
        EXPECT_GT(spec.owes, last) << spec.name << " stands before a step that runs earlier";
        seen |= spec.owes;
        last = spec.owes;
    }
    EXPECT_EQ(seen, static_cast<unsigned>(OpenWork::ALL_STEPS | OpenWork::PATCH_FOLLOW_UPS));
    EXPECT_EQ(0u, seen & OpenWork::UNREAD);
    // The post actions and extensions belong with the package step of a run.
    EXPECT_TRUE(engine::spec_of(Step::POST).withPackages);
    EXPECT_TRUE(engine::spec_of(Step::EXTENSIONS).withPackages);
    EXPECT_FALSE(engine::spec_of(Step::RECORD).withPackages);
}

TEST(RunTransaction, EachAnswerLeadsTheRunOn) {
    struct Case {
        const char* title;
        // The step that answers other than GO_ON, and its answer.
        Step answering;
        Next answer;
        // Steps the front end leaves out (no body).
        std::set<Step> absent;
        const char* taken;
        bool stopped;
        bool installed;
    };
    const Case cases[] = {
        {"a run with packages takes every step",
         Step::RESOLVE,
         Next::GO_ON,
         {},
         "finish owed work, resolve, check, settings files, ready the package tool, repair, install, post actions, "
         "extensions, record, patches",
         false,
         true},
        {"the post actions and extensions taken inside the install step",
         Step::RESOLVE,
         Next::GO_ON,
         {Step::POST, Step::EXTENSIONS},
         "finish owed work, resolve, check, settings files, ready the package tool, repair, install, record, patches",
         false,
         true},
        {"nothing resolved: the package steps are left out, the patches are not",
         Step::RESOLVE,
         Next::NO_PACKAGES,
         {},
         "finish owed work, resolve, patches",
         false,
         false},
        {"the front end ends the run after the resolution: nothing more changes",
         Step::RESOLVE,
         Next::STOP,
         {},
         "finish owed work, resolve",
         true,
         false},
        {"a listing finishes no owed work",
         Step::RESOLVE,
         Next::GO_ON,
         {Step::FINISH},
         "resolve, check, settings files, ready the package tool, repair, install, post actions, extensions, record, "
         "patches",
         false,
         true},
        {"a stop after the install step leaves the record and patches",
         Step::INSTALL,
         Next::STOP,
         {},
         "finish owed work, resolve, check, settings files, ready the package tool, repair, install",
         true,
         true},
    };
    for (const Case& c : cases) {
        std::vector<Step> order;
        std::map<Step, engine::Transaction::Body> bodies;
        for (const engine::StepSpec& spec : engine::step_table()) {
            if (c.absent.count(spec.step) != 0) continue;
            const Step step = spec.step;
            bodies[step] = [&order, &c, step] {
                order.push_back(step);
                return step == c.answering ? c.answer : Next::GO_ON;
            };
        }
        const engine::Transaction::Result result = engine::Transaction::run(bodies);
        EXPECT_EQ(names(result.taken), c.taken) << c.title;
        EXPECT_EQ(names(order), c.taken) << c.title;
        EXPECT_EQ(result.stopped, c.stopped) << c.title;
        EXPECT_EQ(result.installedPackages, c.installed) << c.title;
    }
}

TEST(RunTransaction, AFailingStepEndsTheRunWithItsError) {
    std::vector<Step> order;
    std::map<Step, engine::Transaction::Body> bodies;
    for (const engine::StepSpec& spec : engine::step_table()) {
        const Step step = spec.step;
        bodies[step] = [&order, step]() -> Next {
            order.push_back(step);
            if (step == Step::REPAIR) throw std::runtime_error("repair failed");
            return Next::GO_ON;
        };
    }
    EXPECT_THROW(engine::Transaction::run(bodies), std::runtime_error);
    EXPECT_EQ(names(order), "finish owed work, resolve, check, settings files, ready the package tool, repair");
}

// What waited for the admin's consent is made once, right before the first step that changes the
// system: the finishing of owed work when the run takes it, else the repair, else the patches; a run
// that ends before any such step makes none.
TEST(RunTransaction, TheFirstChangeComesOnceBeforeTheFirstStepThatChangesTheSystem) {
    struct Case {
        const char* title;
        std::set<Step> absent;
        Next resolved;
        const char* order;
    };
    const Case cases[] = {
        {"owed work first",
         {},
         Next::GO_ON,
         "first change, finish owed work, resolve, check, settings files, ready the package tool, repair, install, "
         "post actions, extensions, record, patches"},
        {"no owed work: the repair",
         {Step::FINISH},
         Next::GO_ON,
         "resolve, check, first change, settings files, ready the package tool, repair, install, post actions, "
         "extensions, record, patches"},
        {"nothing resolved: the patches", {Step::FINISH}, Next::NO_PACKAGES, "resolve, first change, patches"},
        {"stopped at the resolution: nothing", {Step::FINISH}, Next::STOP, "resolve"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> order;
        std::map<Step, engine::Transaction::Body> bodies;
        for (const engine::StepSpec& spec : engine::step_table()) {
            if (c.absent.count(spec.step) != 0) continue;
            const Step step = spec.step;
            bodies[step] = [&order, &c, step] {
                order.push_back(engine::spec_of(step).name);
                return step == Step::RESOLVE ? c.resolved : Next::GO_ON;
            };
        }
        engine::Transaction::run(bodies, [&order] { order.push_back("first change"); });
        std::string text;
        for (const std::string& name : order) text += (text.empty() ? "" : ", ") + name;
        EXPECT_EQ(c.order, text) << c.title;
    }
}

// The finishing of one entry walks the same table: before each owed step dpkg is read and the step
// decided; a state that does not let the step run never sees it run.
class ScriptedSteps : public owed_steps::EntrySteps {
public:
    explicit ScriptedSteps(std::vector<owed_steps::Held> states) : states(std::move(states)) {}
    owed_steps::Held held(const OpenWork::Record&) override {
        const owed_steps::Held now = states.front();
        if (states.size() > 1) states.erase(states.begin());
        said.push_back(std::string("read ") + owed_steps::name_of(now));
        return now;
    }
    void repair(const OpenWork::Record&) override { said.push_back("repair"); }
    unsigned take(const OpenWork::Record& entry, unsigned steps) override {
        said.push_back("take " + OpenWork::stepNames(steps));
        done |= steps | alsoWrittenOff;
        return entry.remaining & ~done;
    }
    void end(const OpenWork::Record&, unsigned next, owed_steps::Held, const owed_steps::Decision& decision) override {
        said.push_back(std::string(owed_steps::name_of(decision.transition)) + " before " + OpenWork::stepNames(next));
        if (decision.transition == owed_steps::Transition::REFUSE) throw std::runtime_error("refused");
    }
    std::vector<owed_steps::Held> states;
    std::vector<std::string> said;
    unsigned done = 0;
    // Written off by a step besides its own (the patch step writes off the follow-ups it takes).
    unsigned alsoWrittenOff = 0;
};

std::string joined_words(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : "; ") + word;
    return text;
}

TEST(RunTransaction, FinishingAnEntryTakesItsStepsOnlyOnWhatDpkgHolds) {
    using owed_steps::Command;
    using owed_steps::Held;
    using Kind = OpenWork::Kind;
    const unsigned afterPackages = OpenWork::POST | OpenWork::RECORD | OpenWork::PATCHES;
    struct Case {
        const char* what;
        Kind kind;
        unsigned owed;
        std::vector<Held> states;
        Command command;
        const char* said;
        bool refused;
    };
    const Case cases[] = {
        {"at its release: each step in the table's order, each read first",
         Kind::INSTALL,
         afterPackages,
         {Held::AT_RELEASE},
         Command::UPDATE,
         "read installed at its release; take post actions; read installed at its release; take record of what is "
         "installed; read installed at its release; take patches",
         false},
        {"half-configured: repaired, read again, then taken",
         Kind::INSTALL,
         OpenWork::POST | OpenWork::RECORD,
         {Held::HALF_CONFIGURED, Held::AT_RELEASE},
         Command::UPDATE,
         "read half-configured; repair; read installed at its release; take post actions; read installed at its "
         "release; take record of what is installed",
         false},
        {"still half-configured after the repair: refused, nothing taken",
         Kind::INSTALL,
         OpenWork::POST,
         {Held::HALF_CONFIGURED},
         Command::UPDATE,
         "read half-configured; repair; read half-configured; refuse before post actions",
         true},
        {"repaired into a newer release: written off",
         Kind::INSTALL,
         afterPackages,
         {Held::HALF_CONFIGURED, Held::NEWER_RELEASE},
         Command::ADD,
         "read half-configured; repair; read a newer release; write off before post actions",
         false},
        {"the product half removed: refused before its post actions",
         Kind::INSTALL,
         afterPackages,
         {Held::OTHER_RELEASE},
         Command::ADD,
         "read another release; refuse before post actions",
         true},
        {"the product removed after a step was taken: written off there",
         Kind::INSTALL,
         afterPackages,
         {Held::AT_RELEASE, Held::CONFIG_FILES},
         Command::UPDATE,
         "read installed at its release; take post actions; read config-files only; write off before record of "
         "what is installed",
         false},
        {"a removal with its packages gone: its steps taken",
         Kind::REMOVAL,
         OpenWork::POST | OpenWork::RECORD,
         {Held::REMOVED},
         Command::UPDATE,
         "read removed; take post actions; read removed; take record of what is installed",
         false},
        {"a removal with its packages installed: left to the removal again",
         Kind::REMOVAL,
         OpenWork::PACKAGES | OpenWork::POST,
         {Held::AT_RELEASE},
         Command::REMOVE,
         "read installed at its release; cover before packages",
         false},
        {"an unreadable ledger: refused",
         Kind::ASIDE,
         OpenWork::UNREAD,
         {Held::AT_RELEASE},
         Command::UPDATE,
         "read installed at its release; refuse before unknown steps",
         true},
        {"an unreadable ledger given up",
         Kind::ASIDE,
         OpenWork::UNREAD,
         {Held::AT_RELEASE},
         Command::GIVE_UP_ALL,
         "read installed at its release; give up before unknown steps",
         false},
        {"given up, whatever dpkg holds",
         Kind::INSTALL,
         afterPackages,
         {Held::OTHER_RELEASE},
         Command::GIVE_UP_ONE,
         "read another release; give up before post actions",
         false},
    };
    for (const Case& c : cases) {
        OpenWork::Record entry;
        entry.kind = c.kind;
        entry.productId = "velmo";
        entry.version = "18.5.0";
        entry.remaining = c.owed;
        ScriptedSteps steps(c.states);
        bool refused = false;
        try {
            engine::Transaction::finish(entry, c.command, steps);
        } catch (const std::runtime_error&) {
            refused = true;
        }
        EXPECT_EQ(c.said, joined_words(steps.said)) << c.what;
        EXPECT_EQ(c.refused, refused) << c.what;
    }
}

// A step that writes off later steps too (the patch step its follow-ups) leaves nothing to take
// twice.
TEST(RunTransaction, AStepWrittenOffByAnEarlierOneIsNotTakenAgain) {
    OpenWork::Record entry;
    entry.productId = "velmo";
    entry.version = "18.5.0";
    entry.remaining = OpenWork::POST | OpenWork::RECORD;
    ScriptedSteps steps({owed_steps::Held::AT_RELEASE});
    steps.alsoWrittenOff = OpenWork::RECORD;
    EXPECT_EQ(owed_steps::Transition::RUN, engine::Transaction::finish(entry, owed_steps::Command::UPDATE, steps));
    EXPECT_EQ("read installed at its release; take post actions", joined_words(steps.said));
}

}  // namespace

// The one order of a run's steps and what each step's answer does to the rest of the run.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Transaction.h"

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
    EXPECT_EQ(names(order), "finish owed work, resolve, check, repair, install, record, patches");
    // Owed work is finished before anything of the run's own changes the system; only the steps
    // between the resolution and the patches depend on the run having packages of its own.
    for (const engine::StepSpec& spec : engine::step_table()) {
        const bool packageStep = spec.step == Step::CHECK || spec.step == Step::REPAIR || spec.step == Step::INSTALL ||
                                 spec.step == Step::RECORD;
        EXPECT_EQ(spec.needsPackages, packageStep) << spec.name;
    }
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
         "finish owed work, resolve, check, repair, install, record, patches",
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
         "resolve, check, repair, install, record, patches",
         false,
         true},
        {"a stop after the install step leaves the record and patches",
         Step::INSTALL,
         Next::STOP,
         {},
         "finish owed work, resolve, check, repair, install",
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
    EXPECT_EQ(names(order), "finish owed work, resolve, check, repair");
}

}  // namespace

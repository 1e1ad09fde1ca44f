// The rows of a run, each through fakes of the session's objects: the order the rows take, what each
// row's answer does to the rest of the run, a refusal and a stop.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LedgerTestKey.h"
#include "common/LedgerPen.h"
#include "common/OpenWork.h"
#include "common/RunState.h"
#include "common/error.h"
#include "engine/Plan.h"
#include "engine/Run.h"
#include "packages/Package.h"
#include "packages/PackagesTestSupport.h"

namespace {

using engine::Next;
using engine::Outcome;

// A plan with one package, or none; the component it adds tells one plan from another.
engine::Plan plan_of(bool packages, const char* added = "mail", const char* version = "18.5.0-1") {
    static const Package package("velmo-core", "18.5.0-1");
    static const Package newer("velmo-core", "18.6.0-1");
    engine::Plan plan;
    if (packages) plan.packages = {std::string(version) == "18.5.0-1" ? &package : &newer};
    plan.packageTexts = engine::package_texts(plan.packages);
    plan.addedComponents = {added};
    return plan;
}

// The session's objects as the rows see them: each call is written to the journal by name, and the
// answers are the case's.
class FakeParts : public engine::RunParts {
public:
    std::vector<std::string> calls;
    // The answers.
    bool ownedWorkActedOn = false;
    unsigned given = 0;
    engine::Plan resolution = plan_of(true, "resolved");
    bool planHeld = true;
    bool patched = false;
    std::string owed;
    // The call that raises, and whether as a stop.
    std::string failing;
    bool failingStops = false;
    bool failingLogged = false;
    // A stop comes while the package tool runs.
    bool stopInTool = false;

    std::string journal() const {
        std::string text;
        for (const std::string& call : calls) text += (text.empty() ? "" : ", ") + call;
        return text;
    }

    void confirmConfiguration() override { note("confirm"); }
    bool finishOwedWork(LedgerPen&) override {
        note("finish");
        return ownedWorkActedOn;
    }
    unsigned gaveUp() const override { return given; }
    engine::Plan resolve() override {
        note("resolve");
        return resolution;
    }
    bool holds(const engine::Plan&) const override { return planHeld; }
    void checkCovered(const engine::Plan&) override { note("covered"); }
    void checkPackageSet(const std::vector<std::string>& holds) override {
        note("hold " + (holds.empty() ? std::string("-") : holds.front()));
    }
    void installReportTool() override { note("report tool"); }
    void writeSettings() override { note("settings"); }
    void readyPackageTool(LedgerPen&) override { note("ready"); }
    void keepStatusServer() override { note("keep status"); }
    void repairPackageSystem() override { note("repair"); }
    void install(const engine::Plan&, bool systemOnly, LedgerPen&, WholeSteps& whole) override {
        whole.packages("");
        note(systemOnly ? "install system" : "install");
        if (!stopInTool) return;
        // A stop while the package tool runs.
        package_tool_starting();
        request_interruption(SIGINT);
        check_interruption();
    }
    void post(LedgerPen&) override { note("post"); }
    void extensions(LedgerPen&) override { note("extensions"); }
    void startTiming() override { note("timing"); }
    void reportTime(bool withComponents, bool succeeded) override {
        note(std::string("time ") + (withComponents ? "run " : "patches ") + (succeeded ? "ok" : "failed"));
    }
    void forgetInstalledDetails() override { note("forget details"); }
    void record(LedgerPen&) override { note("record"); }
    bool installPatches(LedgerPen&, bool reinstallOld) override {
        note(reinstallOld ? "patches reinstalling old" : "patches");
        return patched;
    }
    error patchRefusal(const error& failure) override {
        note("patch refusal");
        return error(4, 0, 2, 2) << "owed: " << failure.lines.front();
    }
    std::string owedWorkRefusal() override {
        note("owed?");
        return owed;
    }

private:
    void note(const std::string& call) {
        calls.push_back(call);
        if (call != failing) return;
        if (failingStops) {
            interruption stop(1, 1, 1, 2);
            stop << "Interrupted by user";
            throw stop;
        }
        error e(4, 1, 1, 2);
        e << call << " failed";
        if (failingLogged) e.setFlag(error::FLAG_LOGGED);
        throw e;
    }
};

class RunRows : public ::testing::Test {
protected:
    FakeParts parts;
    engine::FrontEnd frontEnd;
    LedgerPen pen = LedgerTestPen::make("/nonexistent/open-work");
    pkgtest::LogCapture log;

    engine::RunState state(std::optional<engine::Plan> plan = std::nullopt) {
        return engine::RunState{parts, frontEnd, pen, std::move(plan)};
    }
};

// The whole run with packages: owed work finished first, once the configuration waited for is made,
// then the rows in the table's order, and the ledger asked at the end whether work stays owed.
TEST_F(RunRows, ARunWithPackagesTakesEveryRowInTheTablesOrder) {
    frontEnd.holdPackages = {"velmo-core"};
    EXPECT_EQ(Outcome::INSTALLED, engine::run(parts, frontEnd, pen));
    EXPECT_EQ(parts.journal(),
              "confirm, finish, resolve, covered, hold velmo-core, report tool, settings, ready, keep status, repair, "
              "timing, install, post, extensions, time run ok, forget details, record, timing, patches, owed?");
    EXPECT_TRUE(log.has("The changes were applied successfully."));
}

// What each answer does to the rest of the run, case by case.
TEST_F(RunRows, EachAnswerLeadsTheRestOfTheRun) {
    struct Case {
        const char* what;
        bool finishes;
        bool packages;
        bool patched;
        bool actedOn;
        unsigned gaveUp;
        bool showAgrees;
        const char* journal;
        Outcome outcome;
    };
    const Case cases[] = {
        {"nothing resolved: no package row, the patches all the same", true, false, false, false, 0, true,
         "confirm, finish, resolve, covered, timing, patches, owed?", Outcome::NOTHING},
        {"nothing resolved, patches applied", true, false, true, false, 0, true,
         "confirm, finish, resolve, covered, timing, patches, time patches ok, owed?", Outcome::FINISHED},
        {"nothing resolved, owed work finished", true, false, false, true, 0, true,
         "confirm, finish, resolve, covered, timing, patches, owed?", Outcome::FINISHED},
        {"a give-up leaves the patch row to apply what was not given up", true, false, false, true, OpenWork::PATCHES,
         true, "confirm, finish, resolve, covered, timing, patches, owed?", Outcome::FINISHED},
        {"the front end ends the run when it is shown the plan", true, true, false, false, 0, false,
         "confirm, finish, resolve, covered, owed?", Outcome::STOPPED},
        {"a listing finishes nothing: the configuration waits for the repair", false, true, false, false, 0, true,
         "resolve, covered, hold -, report tool, confirm, settings, ready, keep status, repair, timing, install, "
         "post, extensions, time run ok, forget details, record, timing, patches",
         Outcome::INSTALLED},
        {"a listing that resolves nothing changes nothing before the patches", false, false, false, false, 0, true,
         "resolve, covered, confirm, timing, patches", Outcome::NOTHING},
    };
    for (const Case& c : cases) {
        FakeParts fake;
        fake.resolution = plan_of(c.packages, "resolved");
        fake.patched = c.patched;
        fake.ownedWorkActedOn = c.actedOn;
        fake.given = c.gaveUp;
        engine::FrontEnd shown;
        shown.finishesOwedWork = c.finishes;
        const bool agrees = c.showAgrees;
        shown.show = [agrees](const engine::Plan&) { return agrees; };
        EXPECT_EQ(c.outcome, engine::run(fake, shown, pen)) << c.what;
        EXPECT_EQ(c.journal, fake.journal()) << c.what;
    }
}

// The finish row tells the rest of the run that it acted on owed work.
TEST_F(RunRows, TheFinishRowSaysWhetherItActedOnOwedWork) {
    for (const bool acted : {true, false}) {
        parts.ownedWorkActedOn = acted;
        engine::RunState run = state();
        EXPECT_EQ(Next::GO_ON, engine::finish_row(run));
        EXPECT_EQ(acted, run.finishedOwed);
    }
}

// A plan handed over is taken while the back end holds it. One that the back end no longer holds
// (the finishing of owed work made it again) goes on with the admin's answers while the new one names
// the same packages and questions, and is refused otherwise. Without one the run resolves its own.
// Either way the owed entries are checked against the plan taken and the front end is shown it.
TEST_F(RunRows, TheResolveRowTakesTheConfirmedPlanOrRefusesAnother) {
    struct Case {
        const char* what;
        bool handed;
        bool held;
        bool handedHasPackages;
        const char* resolvedVersion;
        bool resolvedAsks;
        const char* journal;
        const char* taken;
        bool answered;
        const char* refused;
    };
    const Case cases[] = {
        {"handed and held", true, true, true, "18.5.0-1", false, "covered", "handed", true, ""},
        {"handed, held, nothing to install", true, true, false, "18.5.0-1", false, "covered", "handed", true, ""},
        {"handed, made again with the same packages", true, false, true, "18.5.0-1", false, "resolve, covered",
         "resolved", true, ""},
        {"handed, made again with other packages", true, false, true, "18.6.0-1", false, "resolve", "", false,
         "no longer the ones you confirmed"},
        {"handed, made again with a new question", true, false, true, "18.5.0-1", true, "resolve", "", false,
         "no longer the ones you confirmed"},
        {"handed empty, made again with packages", true, false, false, "18.5.0-1", false, "resolve", "", false,
         "no longer the ones you confirmed"},
        {"none handed", false, true, false, "18.5.0-1", false, "resolve, covered", "resolved", false, ""},
    };
    for (const Case& c : cases) {
        FakeParts fake;
        fake.planHeld = c.held;
        fake.resolution = plan_of(true, "resolved", c.resolvedVersion);
        if (c.resolvedAsks) fake.resolution.questions.push_back(engine::Question::OLD_PATCH);
        std::string shownPlan;
        engine::FrontEnd shown;
        shown.show = [&shownPlan](const engine::Plan& plan) {
            shownPlan = plan.addedComponents.front();
            return true;
        };
        std::optional<engine::Plan> handed;
        if (c.handed) {
            handed = plan_of(c.handedHasPackages, "handed");
            handed->answers.insert(engine::Question::OLD_PATCH);
        }
        engine::RunState run{fake, shown, pen, std::move(handed)};
        std::string refusal;
        try {
            const Next next = engine::resolve_row(run);
            EXPECT_EQ(c.handedHasPackages || !c.handed || !c.held ? Next::GO_ON : Next::NO_PACKAGES, next) << c.what;
        } catch (const error& e) {
            refusal = e.getText();
        }
        EXPECT_EQ(c.journal, fake.journal()) << c.what;
        if (*c.refused != '\0') {
            EXPECT_NE(std::string::npos, refusal.find(c.refused)) << c.what << ": " << refusal;
            EXPECT_EQ("", shownPlan) << c.what;
            continue;
        }
        EXPECT_EQ("", refusal) << c.what;
        ASSERT_TRUE(run.plan.has_value()) << c.what;
        EXPECT_EQ(c.taken, run.plan->addedComponents.front()) << c.what;
        EXPECT_EQ(c.taken, shownPlan) << c.what;
        EXPECT_EQ(c.answered, run.plan->agreed(engine::Question::OLD_PATCH)) << c.what;
    }
    // A front end that ends the run when shown the plan stops it there.
    engine::RunState run = state();
    frontEnd.show = [](const engine::Plan&) { return false; };
    EXPECT_EQ(Next::STOP, engine::resolve_row(run));
}

// Each front end's run writes the settings files and readies the package tool as rows of its own:
// after the owed work is finished and the front end's checks passed, before the repair and the
// packages; a refusal before them leaves both undone.
TEST_F(RunRows, SettingsAndTheReadyPackageToolAreRowsAfterTheChecks) {
    struct Case {
        const char* what;
        bool handed;
        bool logsComponents;
        bool refuses;
        const char* journal;
    };
    const char* const whole =
        "confirm, finish, %scovered, hold -, report tool, settings, ready, keep status, repair, timing, install, "
        "post, extensions, time run ok, forget details, record, timing, patches, owed?";
    const auto with = [whole](const char* resolve) {
        std::string text = whole;
        return text.replace(text.find("%s"), 2, resolve);
    };
    const std::string commandLine = with("resolve, ");
    const std::string confirmed = with("");
    const Case cases[] = {
        {"the command line resolves its own", false, false, false, commandLine.c_str()},
        {"the text wizard hands the plan it showed", true, false, false, confirmed.c_str()},
        {"web mode hands the plan of the choice", true, true, false, confirmed.c_str()},
        {"a refusal of the front end's checks", false, false, true, "confirm, finish, resolve, covered, hold -"},
    };
    for (const Case& c : cases) {
        FakeParts fake;
        fake.resolution = plan_of(true, "resolved");
        engine::FrontEnd front;
        front.logsComponents = c.logsComponents;
        if (c.refuses) front.beforeChange = [](const engine::Plan&) { throw error(5, 1, 1, 2) << "a kernel"; };
        std::optional<engine::Plan> handed;
        if (c.handed) handed = plan_of(true, "handed");
        if (c.refuses)
            EXPECT_THROW(engine::run(fake, front, pen, std::move(handed)), error) << c.what;
        else
            EXPECT_EQ(Outcome::INSTALLED, engine::run(fake, front, pen, std::move(handed))) << c.what;
        EXPECT_EQ(c.journal, fake.journal()) << c.what;
    }
}

// The check row checks the package set, says in the log what the front end did not show, lets the
// front end check, and puts the report tool in place; a refusal of the front end stops it there.
TEST_F(RunRows, TheCheckRowLetsTheFrontEndRefuseBeforeAnyChange) {
    for (const bool logs : {true, false}) {
        FakeParts fake;
        engine::FrontEnd checking;
        checking.logsComponents = logs;
        bool checked = false;
        checking.beforeChange = [&checked](const engine::Plan& plan) { checked = !plan.empty(); };
        engine::RunState run{fake, checking, pen, plan_of(true)};
        log.clear();
        EXPECT_EQ(Next::GO_ON, engine::check_row(run));
        EXPECT_EQ("hold -, report tool", fake.journal());
        EXPECT_TRUE(checked);
        EXPECT_EQ(logs, log.has("mail")) << "logs " << logs;
    }
    // The refusal: nothing after the front end's check, in the row or in the run.
    frontEnd.beforeChange = [](const engine::Plan&) { throw error(5, 1, 1, 2) << "a kernel"; };
    EXPECT_THROW(engine::run(parts, frontEnd, pen), error);
    EXPECT_EQ("confirm, finish, resolve, covered, hold -", parts.journal());
}

TEST_F(RunRows, TheRepairRowKeepsTheStatusServerAndRepairs) {
    engine::RunState run = state(plan_of(true));
    EXPECT_EQ(Next::GO_ON, engine::repair_row(run));
    EXPECT_EQ("keep status, repair", parts.journal());
}

// The package step, its post actions and its extensions are rows of their own, timed together: a
// failure (or a stop) in any of them is recorded as failed and ends the run there, the installed
// details then not forgotten; once they all passed, the time is recorded before the record row.
TEST_F(RunRows, ThePackageStepAndItsRowsAreTimedAsOne) {
    struct Case {
        const char* what;
        bool systemOnly;
        const char* failing;
        bool stops;
        const char* journal;
    };
    const char* const before =
        "confirm, finish, resolve, covered, hold -, report tool, settings, ready, keep status, repair, ";
    const Case cases[] = {
        {"installed", false, "", false,
         "timing, install, post, extensions, time run ok, forget details, record, timing, patches, owed?"},
        {"the system part only", true, "", false,
         "timing, install system, post, extensions, time run ok, forget details, record, timing, patches, owed?"},
        {"the package step failed", false, "install", false, "timing, install, time run failed"},
        {"stopped in the package step", false, "install", true, "timing, install, time run failed"},
        {"the post actions failed", false, "post", false, "timing, install, post, time run failed"},
        {"the extensions failed", false, "extensions", false, "timing, install, post, extensions, time run failed"},
    };
    for (const Case& c : cases) {
        FakeParts fake;
        fake.failing = c.failing;
        fake.failingStops = c.stops;
        engine::FrontEnd installing;
        installing.systemOnly = c.systemOnly;
        if (std::string(c.failing).empty())
            EXPECT_EQ(Outcome::INSTALLED, engine::run(fake, installing, pen)) << c.what;
        else if (c.stops)
            EXPECT_THROW(engine::run(fake, installing, pen), interruption) << c.what;
        else
            EXPECT_THROW(engine::run(fake, installing, pen), error) << c.what;
        EXPECT_EQ(before + std::string(c.journal), fake.journal()) << c.what;
    }
}

// Once the package tool has started, a stop waits for the rows that belong with the package step
// (its post actions, its extensions) and takes effect before the record row: the run ends with it,
// timed as failed.
TEST_F(RunRows, AStopInThePackageToolWaitsForThePostActionsAndTheExtensions) {
    reset_interruption();
    parts.stopInTool = true;
    EXPECT_THROW(engine::run(parts, frontEnd, pen), interruption);
    reset_interruption();
    EXPECT_EQ(
        "confirm, finish, resolve, covered, hold -, report tool, settings, ready, keep status, repair, timing, "
        "install, "
        "post, extensions, time run failed",
        parts.journal());
}

// The record row comes once the package step has ended whole: its time is written first, and the
// installed details read before it are forgotten.
TEST_F(RunRows, TheRecordRowRecordsWhatIsInstalled) {
    engine::RunState run = state(plan_of(true));
    EXPECT_EQ(Next::GO_ON, engine::record_row(run));
    EXPECT_EQ("time run ok, forget details, record", parts.journal());
}

// The patch row: it runs whatever was given up (the patch step skips the releases given up); a failing follow-up
// becomes the refusal of the entry that owes it, while a stop and a failure already told pass unchanged.
TEST_F(RunRows, ThePatchRowMakesAFailingFollowUpTheOneRefusal) {
    struct Case {
        const char* what;
        unsigned gaveUp;
        bool patched;
        const char* failing;
        bool stops;
        bool logged;
        const char* journal;
        const char* raised;
    };
    const Case cases[] = {
        {"nothing to apply", 0, false, "", false, false, "timing, patches", ""},
        {"applied", 0, true, "", false, false, "timing, patches, time patches ok", ""},
        {"some given up: the patch step leaves those alone itself", OpenWork::PATCHES, false, "", false, false,
         "timing, patches", ""},
        {"a follow-up fails", 0, false, "patches", false, false, "timing, patches, patch refusal",
         "owed: patches failed"},
        {"a failure already told", 0, false, "patches", false, true, "timing, patches", "patches failed"},
        {"a stop", 0, false, "patches", true, false, "timing, patches", "Interrupted by user"},
    };
    for (const Case& c : cases) {
        FakeParts fake;
        fake.given = c.gaveUp;
        fake.patched = c.patched;
        fake.failing = c.failing;
        fake.failingStops = c.stops;
        fake.failingLogged = c.logged;
        engine::RunState run{fake, frontEnd, pen, plan_of(false)};
        std::string raised;
        try {
            EXPECT_EQ(Next::GO_ON, engine::patches_row(run)) << c.what;
        } catch (const interruption& e) {
            EXPECT_TRUE(c.stops) << c.what;
            raised = e.lines.front();
        } catch (const error& e) {
            raised = e.lines.front();
        }
        EXPECT_EQ(c.raised, raised) << c.what;
        EXPECT_EQ(c.journal, fake.journal()) << c.what;
        EXPECT_EQ(c.patched, run.patched) << c.what;
    }
}

// The admin's answer to an old patch travels with the plan to the patch row: agreed to, the old
// patch is reinstalled; refused or never asked, it is not. The answer of a handed plan survives its
// being made again after the owed work.
TEST_F(RunRows, ThePatchRowReinstallsAnOldPatchOnlyWhenThePlanAgreedToIt) {
    struct Case {
        const char* what;
        bool agreed;
        bool held;
        const char* patches;
    };
    const Case cases[] = {
        {"agreed to", true, true, "patches reinstalling old"},
        {"agreed to, the plan made again after the owed work", true, false, "patches reinstalling old"},
        {"said no", false, true, "patches"},
    };
    for (const Case& c : cases) {
        FakeParts fake;
        fake.planHeld = c.held;
        fake.resolution = plan_of(true, "resolved");
        fake.resolution.questions = {engine::Question::OLD_PATCH};
        engine::Plan handed = plan_of(true, "handed");
        handed.questions = {engine::Question::OLD_PATCH};
        if (c.agreed) handed.answers.insert(engine::Question::OLD_PATCH);
        EXPECT_EQ(Outcome::INSTALLED, engine::run(fake, frontEnd, pen, handed)) << c.what;
        EXPECT_NE(std::string::npos, fake.journal().find(std::string("timing, ") + c.patches + ", owed?"))
            << c.what << ": " << fake.journal();
    }
    // Resolved by the run itself, no question was answered.
    EXPECT_EQ(Outcome::INSTALLED, engine::run(parts, frontEnd, pen));
    EXPECT_NE(std::string::npos, parts.journal().find("timing, patches, owed?")) << parts.journal();
}

// Work left owed at the end is the run's refusal, through the front end's own way when it has one:
// never a success. The mirror: nothing owed, the run ends as it went.
TEST_F(RunRows, WorkLeftOwedEndsTheRunAsARefusal) {
    parts.owed = "An earlier run left the installation of velmo 18.5.0 unfinished.";
    std::string refused;
    frontEnd.refuse = [&refused](const std::string& text) { refused = text; };
    try {
        engine::run(parts, frontEnd, pen);
        ADD_FAILURE() << "the run ended as a success";
    } catch (const error& e) {
        EXPECT_TRUE(e.hasFlag(error::FLAG_LOGGED));
        ASSERT_FALSE(e.lines.empty());
        EXPECT_EQ(parts.owed, e.lines.front());
    }
    EXPECT_EQ(parts.owed, refused);
    parts.owed.clear();
    parts.calls.clear();
    EXPECT_EQ(Outcome::INSTALLED, engine::run(parts, frontEnd, pen));
}

// A stop in the middle of the run ends it there with the stop: no later row is taken, and the
// ledger is not asked for a refusal that would hide the stop.
TEST_F(RunRows, AStopEndsTheRunWhereItCame) {
    parts.failing = "repair";
    parts.failingStops = true;
    EXPECT_THROW(engine::run(parts, frontEnd, pen), interruption);
    EXPECT_EQ("confirm, finish, resolve, covered, hold -, report tool, settings, ready, keep status, repair",
              parts.journal());
}

}  // namespace

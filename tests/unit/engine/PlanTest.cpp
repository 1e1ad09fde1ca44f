// The plan of a run: what the resolution asks before anything changes, and what each front end
// does with each kind of plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/OptionValues.h"
#include "components/ComponentManager.h"
#include "engine/Plan.h"
#include "engine/Session.h"
#include "installer/Installer.h"
#include "packages/Package.h"
#include "packages/PackagesTestSupport.h"
#include "packages/Repository.h"
#include "run/MicroUpdateManager.h"
#include "sources/FileFetcher.h"

namespace {

using engine::Meets;
using engine::Question;

std::string met_text(const engine::Plan& plan, const engine::Meeting& meeting) {
    static const char* const QUESTIONS[] = {"old patch", "conflict", "kernel"};
    static const char* const WAYS[] = {"asks", "refuses", "goes back", "passes"};
    std::string text;
    for (const auto& [question, meets] : engine::meet(plan, meeting))
        text += std::string(text.empty() ? "" : ", ") + QUESTIONS[static_cast<int>(question)] + " " +
                WAYS[static_cast<int>(meets)];
    return text.empty() ? "-" : text;
}

// For each kind of plan, what each front end does with it: the command line refuses what it cannot
// ask and lets a conflict pass to its log, the text wizard asks on its pages and goes back to the
// components, web mode asks before its job and leaves the kernel to the admin's choice.
TEST(PlanQuestions, EachFrontEndMeetsEachKindOfPlanItsOwnWay) {
    static const Package package("velmo-core", "18.5.0-1");
    struct Case {
        const char* kind;
        bool packages;
        std::vector<Question> questions;
        const char* commandLine;
        const char* textWizard;
        const char* webMode;
    };
    const Case cases[] = {
        {"nothing to install", false, {}, "-", "-", "-"},
        {"packages, nothing to ask", true, {}, "-", "-", "-"},
        {"an unsafe old patch", true, {Question::OLD_PATCH}, "old patch refuses", "old patch asks", "old patch asks"},
        {"a component that refuses to go", true, {Question::CONFLICT}, "-", "conflict goes back", "conflict goes back"},
        {"a kernel", true, {Question::KERNEL}, "kernel refuses", "kernel asks", "-"},
        {"all three",
         true,
         {Question::OLD_PATCH, Question::CONFLICT, Question::KERNEL},
         "old patch refuses, kernel refuses",
         "old patch asks, conflict goes back, kernel asks",
         "old patch asks, conflict goes back"},
    };
    for (const Case& c : cases) {
        engine::Plan plan;
        if (c.packages) plan.packages = {&package};
        plan.questions = c.questions;
        for (const Question question : {Question::OLD_PATCH, Question::CONFLICT, Question::KERNEL}) {
            const bool listed = std::find(c.questions.begin(), c.questions.end(), question) != c.questions.end();
            EXPECT_EQ(listed, plan.raises(question)) << c.kind;
            for (const engine::Meeting* meeting : {&engine::COMMAND_LINE, &engine::TEXT_WIZARD, &engine::WEB_MODE})
                EXPECT_EQ(listed && meeting->of(question) != Meets::PASSES, engine::meets(plan, *meeting, question))
                    << c.kind;
        }
        EXPECT_EQ(c.commandLine, met_text(plan, engine::COMMAND_LINE)) << c.kind;
        EXPECT_EQ(c.textWizard, met_text(plan, engine::TEXT_WIZARD)) << c.kind;
        EXPECT_EQ(c.webMode, met_text(plan, engine::WEB_MODE)) << c.kind;
    }
}

// A back end whose resolution is the test's list.
class ListedInstaller : public Installer {
public:
    ListedInstaller(ComponentManager* components, cpkgs_t list)
        : Installer(nullptr, components, nullptr), list(std::move(list)) {}
    cpkgs_t& resolve() override {
        resolvedList = list;
        return resolvedList;
    }

private:
    cpkgs_t list;
};

// A session whose model has no component and no patch, and whose back end resolves to the list.
class ListedSession : public engine::Session {
public:
    ListedSession(const std::string& dir, const cpkgs_t& list) : Session({}) {
        repo = std::make_unique<Repository>();
        fetch = std::make_unique<FileFetcher>(dir + "/products.inf3", dir);
        model = std::make_unique<ComponentManager>();
        patchManager = std::make_unique<MicroUpdateManager>(fetch.get(), model.get());
        installerHeld = std::make_unique<ListedInstaller>(model.get(), list);
    }
};

// What the resolution asks depends on the packages and on what the options already answer: a kernel
// to install is asked about unless the options allow it.
TEST(PlanResolution, AKernelIsAskedAboutUnlessTheOptionsAllowIt) {
    pkgtest::ScratchDir dir;
    Package kernel("kernel", "6.1.0-1");
    Package core("velmo-core", "18.5.0-1");
    OptionValues& options = OptionValues::instance();
    const bool allowed = options.allowKernelInstall;
    struct Case {
        const char* what;
        cpkgs_t list;
        bool allow;
        bool asked;
    };
    const Case cases[] = {
        {"nothing to install", {}, false, false},
        {"a package of the product", {&core}, false, false},
        {"a kernel", {&core, &kernel}, false, true},
        {"a kernel that the options allow", {&kernel}, true, false},
    };
    for (const Case& c : cases) {
        options.allowKernelInstall = c.allow;
        ListedSession session(dir.path, c.list);
        const engine::Plan plan = engine::resolve(session);
        EXPECT_EQ(c.list, plan.packages) << c.what;
        EXPECT_EQ(c.asked, plan.raises(Question::KERNEL)) << c.what;
        EXPECT_FALSE(plan.raises(Question::OLD_PATCH)) << c.what;
        EXPECT_FALSE(plan.raises(Question::CONFLICT)) << c.what;
    }
    options.allowKernelInstall = allowed;
}

// The session holds a plan while its back end resolved the plan's packages: not before the
// resolution, not once the model is dropped, and not a plan of other packages.
TEST(PlanResolution, TheSessionHoldsThePlanItsBackEndResolved) {
    pkgtest::ScratchDir dir;
    Package core("velmo-core", "18.5.0-1");
    Package other("velmo-core", "18.6.0-1");
    ListedSession session(dir.path, {&core});
    engine::Plan unresolved;
    unresolved.packages = {&core};
    unresolved.packageTexts = engine::package_texts(unresolved.packages);
    EXPECT_FALSE(session.holds(unresolved));
    const engine::Plan plan = engine::resolve(session);
    EXPECT_TRUE(session.holds(plan));
    engine::Plan another = plan;
    another.packages = {&other};
    another.packageTexts = engine::package_texts(another.packages);
    EXPECT_FALSE(session.holds(another));
    EXPECT_FALSE(plan.samePackages(another));
    EXPECT_TRUE(plan.samePackages(unresolved));
    session.dropModel();
    EXPECT_FALSE(session.holds(plan));
}

}  // namespace

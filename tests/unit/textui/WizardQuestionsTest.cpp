// The text wizard's way with a plan's questions: its meeting's row decides, for each question,
// whether the wizard asks, goes back to the components or refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/error.h"
#include "engine/Plan.h"
#include "messages/CatalogText.h"
#include "textui/Dialog.h"
#include "textui/WizardQuestions.h"

namespace {

using engine::Meets;
using engine::Question;

// Pages that answer as told and keep the texts they were made with.
class ScriptedMaker : public DlgMaker {
public:
    explicit ScriptedMaker(int answer) : answer(answer) {}

    // A page without input or output: run() returns the result it was made with.
    struct Page : Dialog {
        explicit Page(int result) : result(result) {}
        int run() override { return result; }
        int result;
    };

    Dialog* makeHello() override { return unexpected(); }
    Dialog* makeAdvSettings(const std::string&, const std::string&, const ProxySettings&) override {
        return unexpected();
    }
    Dialog* makeReleases(BuildManager*, Repository*) override { return unexpected(); }
    Dialog* makeInstTypes(int, InstTypes*) override { return unexpected(); }
    Dialog* makeComponents(ComponentManager*, BuildManager*) override { return unexpected(); }
    Dialog* makeOptions(ParamManager*, Repository*) override { return unexpected(); }
    Dialog* makePackages(const cpkgs_t*, Repository*, bool) override { return unexpected(); }
    Dialog* makeDiskSpace(const std::map<std::string, int>&) override { return unexpected(); }
    // Both yes/no makers record the same prefix and give the same answer, so the expected texts do
    // not depend on which one is called.
    Dialog* makeYesNo(const std::string& text) override { return made("yes/no: " + text, answer); }
    Dialog* makeYesNoNoDefault(const std::string& text) override { return made("yes/no: " + text, answer); }
    // A message gives DLG_FORWARD whatever the scripted answer is. A DLG_NO in met.last after a
    // message therefore comes from meet_in_wizard, not from the page.
    Dialog* makeMessage(const std::string& text) override { return made("message: " + text, Dialog::DLG_FORWARD); }
    Dialog* makePrompt(const std::string&, const std::string&) override { return unexpected(); }

    // Texts in the order the pages were made; an unexpected page adds none.
    std::vector<std::string> pages;

private:
    Dialog* made(const std::string& text, int result) {
        pages.push_back(text);
        return new Page(result);
    }
    // ADD_FAILURE marks the test as failed without stopping it, so the caller must still be given
    // a page it can run.
    Dialog* unexpected() {
        ADD_FAILURE() << "a page the questions never show";
        return new Page(Dialog::DLG_QUIT);
    }

    int answer;
};

TEST(WizardQuestions, EachRowOfTheMeetingDecidesWhatTheWizardDoes) {
    const std::string askOldPatch = "yes/no: " + catalog_text("warning_old_patch_is_not_reinstalled") + "\n" +
                                    catalog_text("confirm_reinstallation_of_old_patch");
    const std::string conflictShown = "message: " + catalog_text("components_deny_implicit_remove") + "\n";
    const std::string kernelShown = "message: " + catalog_text("err_kern_inst");
    // The middle value is the one for a refusing component: here it passes, while an old patch and
    // a kernel send the wizard back. The same questions thus end differently than with
    // engine::TEXT_WIZARD.
    const engine::Meeting flipped{Meets::GOES_BACK, Meets::PASSES, Meets::GOES_BACK};
    // Stands for the result of the page before the questions; meet_in_wizard hands it back in last
    // when it shows no page.
    constexpr int BEFORE = Dialog::DLG_FORWARD;
    constexpr int YES = Dialog::DLG_YES;
    constexpr int NO = Dialog::DLG_NO;
    struct Case {
        const char* what;
        // A reference to engine::TEXT_WIZARD or to flipped above, which is declared before the
        // cases and so outlives them.
        const engine::Meeting& meeting;
        std::vector<Question> questions;
        int answer;
        std::vector<std::string> pages;
        // BEFORE if no page was shown, the answer given if an old patch was the last thing asked,
        // and DLG_NO whenever the wizard goes back.
        int last;
        bool goesBack;
        // True when a kernel question is reached and the row leaves it to the packages page; no
        // page is made for it here.
        bool kernelOnPackages;
        // Needs a yes to a question that was really asked. With flipped the scripted answer is
        // YES, but the old patch is only shown as a message, so this is false.
        bool agreed;
    };
    // Questions are met in the plan's order until one goes back. With OLD_PATCH, CONFLICT, KERNEL
    // and YES the patch is agreed to, the conflict sends the wizard back, and the kernel is not
    // reached, so kernelOnPackages stays false. A declined patch does not end the questions: with
    // OLD_PATCH, KERNEL and NO the kernel is still passed on.
    const Case cases[] = {
        {"nothing asked", engine::TEXT_WIZARD, {}, YES, {}, BEFORE, false, false, false},
        {"an old patch agreed to",
         engine::TEXT_WIZARD,
         {Question::OLD_PATCH},
         YES,
         {askOldPatch},
         YES,
         false,
         false,
         true},
        {"an old patch declined",
         engine::TEXT_WIZARD,
         {Question::OLD_PATCH},
         NO,
         {askOldPatch},
         NO,
         false,
         false,
         false},
        {"no old patch", engine::TEXT_WIZARD, {Question::KERNEL}, YES, {}, BEFORE, false, true, false},
        {"a refusing component sends back",
         engine::TEXT_WIZARD,
         {Question::CONFLICT},
         YES,
         {conflictShown},
         NO,
         true,
         false,
         false},
        {"no refusing component: a declined old patch goes on to the kernel",
         engine::TEXT_WIZARD,
         {Question::OLD_PATCH, Question::KERNEL},
         NO,
         {askOldPatch},
         NO,
         false,
         true,
         false},
        {"a kernel asked on the packages page",
         engine::TEXT_WIZARD,
         {Question::KERNEL},
         NO,
         {},
         BEFORE,
         false,
         true,
         false},
        {"no kernel", engine::TEXT_WIZARD, {Question::CONFLICT}, YES, {conflictShown}, NO, true, false, false},
        {"the plan's order: the way back ends the questions",
         engine::TEXT_WIZARD,
         {Question::OLD_PATCH, Question::CONFLICT, Question::KERNEL},
         YES,
         {askOldPatch, conflictShown},
         NO,
         true,
         false,
         true},
        {"a row that goes back from an old patch",
         flipped,
         {Question::OLD_PATCH},
         YES,
         {"message: " + catalog_text("warning_old_patch_is_not_reinstalled")},
         NO,
         true,
         false,
         false},
        {"a row that lets a refusing component pass",
         flipped,
         {Question::CONFLICT},
         YES,
         {},
         BEFORE,
         false,
         false,
         false},
        {"a row that goes back from a kernel", flipped, {Question::KERNEL}, YES, {kernelShown}, NO, true, false, false},
    };
    for (const Case& c : cases) {
        // Plan and maker are new for each case, since the plan keeps the answers and the maker
        // keeps its pages.
        engine::Plan plan;
        plan.questions = c.questions;
        ScriptedMaker maker(c.answer);
        const WizardAnswers met = meet_in_wizard(plan, c.meeting, maker, BEFORE);
        EXPECT_EQ(c.pages, maker.pages) << c.what;
        EXPECT_EQ(c.last, met.last) << c.what;
        EXPECT_EQ(c.goesBack, met.goesBack) << c.what;
        EXPECT_EQ(c.kernelOnPackages, met.kernelOnPackages) << c.what;
        // Read from the plan, not from met: meet_in_wizard records the yes in the plan it was
        // given.
        EXPECT_EQ(c.agreed, plan.agreed(Question::OLD_PATCH)) << c.what;
    }
}

// A row that refuses ends the run with the question's words, before any page is shown.
TEST(WizardQuestions, ARowThatRefusesEndsTheRunWithTheQuestionsWords) {
    // An old patch and a kernel refuse, but a refusing component passes, so the CONFLICT case must
    // end without an error, like the case with no questions.
    const engine::Meeting refusing{Meets::REFUSES, Meets::PASSES, Meets::REFUSES};
    struct Case {
        std::vector<Question> questions;
        std::string refusal;
    };
    const Case cases[] = {
        {{Question::OLD_PATCH}, catalog_text("warning_old_patch_is_not_reinstalled")},
        {{Question::KERNEL}, catalog_text("err_kern_inst")},
        {{Question::CONFLICT}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        engine::Plan plan;
        plan.questions = c.questions;
        ScriptedMaker maker(Dialog::DLG_YES);
        // Stays empty if nothing is thrown, which is what the last two cases expect.
        std::string raised;
        try {
            meet_in_wizard(plan, refusing, maker, Dialog::DLG_FORWARD);
        } catch (const error& e) {
            raised = e.getText();
            // The error's text ends its line.
            if (!raised.empty() && raised.back() == '\n') raised.pop_back();
        }
        EXPECT_EQ(c.refusal, raised) << c.refusal;
        // Holds for the two cases without an error as well, since PASSES shows no page.
        EXPECT_TRUE(maker.pages.empty()) << c.refusal;
    }
}

}  // namespace

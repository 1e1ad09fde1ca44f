// Web mode's way with a plan's questions: its meeting's row decides, for each question, whether the
// choice of components is asked about, sent back or refused, or goes on to its job.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "engine/Plan.h"
#include "messages/CatalogText.h"
#include "webui/BackendProtocol.h"
#include "webui/WebQuestions.h"

namespace {

using engine::Meets;
using engine::Question;

// Stream printing drops indentation and line breaks, so a test can look for an element as one
// literal piece of text. The visit starts at the root element, which leaves out anything beside it
// in the document. The document must have a root, as the pointer is used unchecked.
std::string printed(TiXmlDocument* document) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document->RootElement()->Accept(&printer);
    return printer.Str();
}

TEST(WebQuestions, EachRowOfTheMeetingDecidesWhatTheChoiceMeets) {
    const std::string asked = "<reinstall_old_patch needs_confirm=\"true\" />";
    const std::string oldPatch = catalog_text("warning_old_patch_is_not_reinstalled");
    // The words for a refusing component are expected with a line end after the catalog text,
    // while those for an old patch and a kernel are compared without one.
    const std::string conflict = catalog_text("components_deny_implicit_remove") + "\n";
    const std::string kernel = catalog_text("err_kern_inst");
    // The places stand for the old patch, the refusing component and the kernel, in that order.
    // Each differs from what the WEB_MODE rows below show for the same question, which proves that
    // the row passed in decides and not the kind of question.
    const engine::Meeting flipped{Meets::GOES_BACK, Meets::PASSES, Meets::ASKS};
    const std::optional<bool> none;
    struct Case {
        const char* what;
        // Held by reference, so a row built here, such as flipped, has to outlive the table.
        const engine::Meeting& meeting;
        std::vector<Question> questions;
        // Empty means that the choice came without an answer, which differs from false, a patch
        // declined: the first is asked about and stays, the second goes on without agreement.
        std::optional<bool> answer;
        bool goesOn;
        bool asks;
        std::string back;
        // What the plan itself holds about the old patch after the call. It can be true although
        // the choice does not go on: in "the plan's order" the patch is agreed to first, then the
        // conflict sends the choice back.
        bool agreed;
    };
    const Case cases[] = {
        {"nothing asked", engine::WEB_MODE, {}, none, true, false, "", false},
        {"an old patch asked", engine::WEB_MODE, {Question::OLD_PATCH}, none, false, true, "", false},
        {"an old patch agreed to with the choice",
         engine::WEB_MODE,
         {Question::OLD_PATCH},
         true,
         true,
         false,
         "",
         true},
        {"an old patch declined with the choice",
         engine::WEB_MODE,
         {Question::OLD_PATCH},
         false,
         true,
         false,
         "",
         false},
        {"no old patch, an answer all the same", engine::WEB_MODE, {Question::KERNEL}, true, true, false, "", false},
        {"a refusing component sends back",
         engine::WEB_MODE,
         {Question::CONFLICT},
         none,
         false,
         false,
         conflict,
         false},
        {"a kernel is the choice's own", engine::WEB_MODE, {Question::KERNEL}, none, true, false, "", false},
        {"the plan's order",
         engine::WEB_MODE,
         {Question::OLD_PATCH, Question::CONFLICT},
         true,
         false,
         false,
         conflict,
         true},
        {"a row that goes back from an old patch", flipped, {Question::OLD_PATCH}, none, false, false, oldPatch, false},
        {"a row that lets a refusing component pass", flipped, {Question::CONFLICT}, none, true, false, "", false},
        {"a row that asks the kernel sends the choice back",
         flipped,
         {Question::KERNEL},
         none,
         false,
         false,
         kernel,
         false},
    };
    // The call can change the plan, the protocol's answer and the words sent back, so each case
    // gets fresh ones and no result leaks into the next.
    for (const Case& c : cases) {
        engine::Plan plan;
        plan.questions = c.questions;
        BackendProtocol protocol;
        protocol.beginAnswer();
        std::string back;
        const bool goesOn =
            web_meets_plan(plan, c.meeting, c.answer, protocol, [&back](const std::string& words) { back = words; });
        EXPECT_EQ(c.goesOn, goesOn) << c.what;
        // Looks for the question anywhere in the printed answer, so other elements there do not
        // matter. The cases that send the choice back expect it to be absent.
        EXPECT_EQ(c.asks, printed(protocol.getAnswer()).find(asked) != std::string::npos) << c.what;
        EXPECT_EQ(c.back, back) << c.what;
        EXPECT_EQ(c.agreed, plan.agreed(Question::OLD_PATCH)) << c.what;
    }
}

// A row that refuses fails the choice with the question's words.
TEST(WebQuestions, ARowThatRefusesFailsTheChoiceWithTheQuestionsWords) {
    // Old patch and kernel refuse, a refusing component passes. The loop takes the two that
    // refuse, and the calm plan at the end shows that the same row still lets the third go on.
    const engine::Meeting refusing{Meets::REFUSES, Meets::PASSES, Meets::REFUSES};
    for (const Question question : {Question::OLD_PATCH, Question::KERNEL}) {
        engine::Plan plan;
        plan.questions = {question};
        BackendProtocol protocol;
        protocol.beginAnswer();
        std::string raised;
        try {
            web_meets_plan(plan, refusing, std::nullopt, protocol, [](const std::string&) {});
        } catch (const error& e) {
            // Without a throw this stays empty, so the comparison below also notices a refusal
            // that never came, as long as the question has words.
            raised = e.getText();
            // The error's text ends its line.
            if (!raised.empty() && raised.back() == '\n') raised.pop_back();
        }
        EXPECT_EQ(engine::question_words(plan, question), raised);
    }
    // A question whose place in the row passes raises nothing, even though its neighbours refuse;
    // an error here would leave the test uncaught and fail it.
    engine::Plan calm;
    calm.questions = {Question::CONFLICT};
    BackendProtocol protocol;
    protocol.beginAnswer();
    EXPECT_TRUE(web_meets_plan(calm, refusing, std::nullopt, protocol, [](const std::string&) {}));
}

}  // namespace

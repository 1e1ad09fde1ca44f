// The command line's way with a plan's questions: its meeting's row decides, for each question,
// whether the run is refused and when.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/CommandLineQuestions.h"
#include "engine/Plan.h"
#include "messages/CatalogText.h"

namespace {

using driver::Moment;
using engine::Meets;
using engine::Question;

// Only the questions are filled in; the refusal is worked out from them and the meeting, so the
// rest of the plan keeps its defaults.
engine::Plan raising(std::vector<Question> questions) {
    engine::Plan plan;
    plan.questions = std::move(questions);
    return plan;
}

TEST(CommandLineQuestions, EachRowOfTheMeetingDecidesWhetherAndWhenTheRunIsRefused) {
    // The old patch refusal is two catalogue texts joined by a line break. The second takes the
    // name of the option, which is --reinstall-patch when no command is given.
    const std::string oldPatch =
        catalog_text("warning_old_patch_is_not_reinstalled") + "\n" +
        catalog_text("warning_old_patch_is_not_reinstalled_non_interactive", std::string("--reinstall-patch"));
    const std::string kernel = catalog_text("err_kern_inst");
    const std::string conflict = catalog_text("components_deny_implicit_remove") + "\n";
    // What the command line cannot ask and has no page to go back to, it refuses all the same.
    const engine::Meeting flipped{Meets::PASSES, Meets::REFUSES, Meets::ASKS};
    // The three values are, in order, the way with an old patch, a refusing component and a
    // kernel. This row therefore goes back only for an old patch and lets the other two pass.
    const engine::Meeting goesBack{Meets::GOES_BACK, Meets::PASSES, Meets::PASSES};
    // shown and change are the refusals expected at the two moments a run can be stopped; an empty
    // string means that it goes on. With an old patch and a kernel in one plan, the first moment
    // reports only the patch and the second only the kernel.
    struct Case {
        const char* what;
        const engine::Meeting& meeting;
        std::vector<Question> questions;
        std::string shown;
        std::string change;
    };
    const Case cases[] = {
        {"nothing asked", engine::COMMAND_LINE, {}, "", ""},
        {"an old patch, refused as the plan is shown", engine::COMMAND_LINE, {Question::OLD_PATCH}, oldPatch, ""},
        {"no old patch, a kernel", engine::COMMAND_LINE, {Question::KERNEL}, "", kernel},
        {"a kernel, refused before the change so that a dry run lists it",
         engine::COMMAND_LINE,
         {Question::OLD_PATCH, Question::KERNEL},
         oldPatch,
         kernel},
        {"a refusing component passes to the log", engine::COMMAND_LINE, {Question::CONFLICT}, "", ""},
        {"no refusing component", engine::COMMAND_LINE, {Question::OLD_PATCH}, oldPatch, ""},
        {"a row that lets the old patch pass", flipped, {Question::OLD_PATCH}, "", ""},
        {"a row that refuses a refusing component", flipped, {Question::CONFLICT}, conflict, ""},
        {"a row that refuses, no refusing component", flipped, {Question::KERNEL}, "", kernel},
        {"a row that asks the kernel", flipped, {Question::KERNEL, Question::OLD_PATCH}, "", kernel},
        {"a row that goes back from an old patch", goesBack, {Question::OLD_PATCH}, oldPatch, ""},
        {"the first refusal in the plan's order", flipped, {Question::CONFLICT, Question::OLD_PATCH}, conflict, ""},
    };
    for (const Case& c : cases) {
        // Both moments are asked of every plan, so a refusal that turned up at the wrong one, or
        // at both, would fail.
        const engine::Plan plan = raising(c.questions);
        EXPECT_EQ(c.shown, driver::command_line_refusal(plan, c.meeting, Moment::SHOWN, "")) << c.what;
        EXPECT_EQ(c.change, driver::command_line_refusal(plan, c.meeting, Moment::CHANGE, "")) << c.what;
    }
}

// The refusal names the option of the command that was called.
TEST(CommandLineQuestions, AnOldPatchRefusalNamesTheCommandsOption) {
    const engine::Plan plan = raising({Question::OLD_PATCH});
    // Only the first pair spells out its type. The list takes its element type from that one, as
    // bare braces have none to offer.
    for (const auto& [command, option] : {std::pair<const char*, const char*>{"", "--reinstall-patch"},
                                          {"install", "--repatch"},
                                          {"upgrade", "--repatch"}})
        EXPECT_NE(std::string::npos,
                  driver::command_line_refusal(plan, engine::COMMAND_LINE, Moment::SHOWN, command).find(option))
            << command;
}

}  // namespace

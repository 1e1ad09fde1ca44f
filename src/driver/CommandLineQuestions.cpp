/*
 * Turns what engine::meet says about the questions of a plan into either a refusal text or an
 * empty string. The pairs are taken in order, those that moment_of assigns to the other moment are
 * passed over, and the first one left that is not let pass supplies the text.
 */
#include "driver/CommandLineQuestions.h"

#include "messages/CatalogText.h"

namespace driver {

namespace {

std::string refusal(const engine::Plan& plan, engine::Question question, const std::string& commandName) {
    std::string text = engine::question_words(plan, question);
    if (question == engine::Question::OLD_PATCH) {
        // The option is spelled --repatch for commands, as patchOptions declares it, so the text
        // must name the spelling that fits how the run was called.
        const std::string option = commandName.empty() ? "--reinstall-patch" : "--repatch";
        text += "\n" + catalog_text("warning_old_patch_is_not_reinstalled_non_interactive", option);
    }
    return text;
}

}  // namespace

Moment moment_of(engine::Question question) {
    return question == engine::Question::KERNEL ? Moment::CHANGE : Moment::SHOWN;
}

std::string command_line_refusal(const engine::Plan& plan, const engine::Meeting& meeting, Moment moment,
                                 const std::string& commandName) {
    for (const auto& [question, way] : engine::meet(plan, meeting)) {
        if (moment_of(question) != moment) continue;
        switch (way) {
            // Nothing to ask on and no page to go back to: what is not let pass is refused.
            case engine::Meets::ASKS:
            case engine::Meets::GOES_BACK:
            case engine::Meets::REFUSES:
                return refusal(plan, question, commandName);
            case engine::Meets::PASSES:
                break;
        }
    }
    return {};
}

}  // namespace driver

/*
 * Walks the plan's questions in order and stops at the first that needs the admin, so one call
 * sends at most one answer to the page. True means that no question stopped the walk.
 */
#include "webui/WebQuestions.h"

#include "common/error.h"
#include "webui/BackendProtocol.h"

bool web_meets_plan(engine::Plan& plan, const engine::Meeting& meeting, std::optional<bool> oldPatchAnswer,
                    BackendProtocol& protocol, const std::function<void(const std::string& words)>& goBack) {
    for (const auto& [question, way] : engine::meet(plan, meeting)) {
        switch (way) {
            case engine::Meets::ASKS:
                // Only the old patch has a question of its own; any other is the choice's to change.
                if (question != engine::Question::OLD_PATCH) {
                    goBack(engine::question_words(plan, question));
                    return false;
                }
                if (!oldPatchAnswer) {
                    protocol.sendConfirmReinstallOldPatch(true);
                    return false;
                }
                // A no leaves the plan's answers as they are, and the walk still goes on to the
                // next question.
                if (*oldPatchAnswer) plan.answers.insert(question);
                break;
            case engine::Meets::GOES_BACK:
                goBack(engine::question_words(plan, question));
                return false;
            case engine::Meets::REFUSES:
                // The caller gets an exception here, with no call to goBack.
                throw engine::question_refusal(plan, question);
            case engine::Meets::PASSES:
                break;
        }
    }
    return true;
}

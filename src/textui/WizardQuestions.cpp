/*
 * Turns what engine::meet returns for a plan into dialog pages, flags for the caller or an
 * exception. Pages run one at a time, in the order of the questions, and the walk stops at the
 * first one that sends the admin back, so later questions are not reached. A yes to the old patch
 * is stored in the plan itself; the rest travels back in WizardAnswers.
 */
#include "textui/WizardQuestions.h"

#include <memory>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "messages/CatalogText.h"
#include "textui/Dialog.h"

namespace {

// Takes ownership of the page, which is destroyed once run() has returned or thrown.
int ask(Dialog* page) {
    std::unique_ptr<Dialog> owned(page);
    return owned->run();
}

void ask_question(engine::Plan& plan, engine::Question question, DlgMaker& maker, WizardAnswers& answers) {
    const std::string words = engine::question_words(plan, question);
    switch (question) {
        case engine::Question::OLD_PATCH:
            answers.last =
                ask(maker.makeYesNoNoDefault(words + "\n" + catalog_text("confirm_reinstallation_of_old_patch")));
            if (answers.last == Dialog::DLG_YES) {
                Log::Line(3) << "DEBUG: old patch reinstallation is confirmed";
                // Only a yes is stored. With another result the plan keeps its answers as they
                // were, and the walk goes on to the next question.
                plan.answers.insert(question);
            } else {
                Log::Line(3) << "DEBUG: old patch reinstallation is cancelled";
            }
            return;
        case engine::Question::KERNEL:
            answers.kernelOnPackages = true;
            return;
        case engine::Question::CONFLICT:
            // No answer lets a component go that refuses to: asking it is showing it.
            ask(maker.makeMessage(words));
            answers.last = Dialog::DLG_NO;
            answers.goesBack = true;
            return;
    }
}

}  // namespace

WizardAnswers meet_in_wizard(engine::Plan& plan, const engine::Meeting& meeting, DlgMaker& maker, int last) {
    WizardAnswers answers;
    answers.last = last;
    for (const auto& [question, way] : engine::meet(plan, meeting)) {
        switch (way) {
            case engine::Meets::ASKS:
                ask_question(plan, question, maker, answers);
                break;
            case engine::Meets::GOES_BACK:
                ask(maker.makeMessage(engine::question_words(plan, question)));
                answers.last = Dialog::DLG_NO;
                answers.goesBack = true;
                break;
            case engine::Meets::REFUSES:
                throw engine::question_refusal(plan, question);
            case engine::Meets::PASSES:
                break;
        }
        // The breaks above leave only the switch, so the loop needs its own way out.
        if (answers.goesBack) break;
    }
    return answers;
}

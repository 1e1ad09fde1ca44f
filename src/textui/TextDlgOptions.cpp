/*
 * Counts the components that have settings and those whose settings all have values, picks one of
 * three menus from the two counts, then walks the settings with a visitor that asks for values.
 * The menu must be shown before an answer is read, because showing it sets the mode that decides
 * what the letters do. The visitor learns that a component has ended only when a setting of
 * another one arrives or the walk ends. A redo only raises a flag: the rest of that walk asks
 * nothing, and a new walk follows.
 */
#include "textui/TextDlgOptions.h"

#include <iomanip>
#include <iostream>

#include "components/Param.h"
#include "components/ParamTypes.h"
#include "components/QzComponent.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"

// Sets mode from the counts b and c: 0 when all b components have their values, 1 when none has, 2
// when only some have. With b = 3 and c = 1 the mode is 2 and the text gets 3 - 1 = 2, the
// components still to be set.
void TextDlgOptions::show() {
    const int b = params->countComponentsWithParams();
    const int c = params->countComponentsWithAllValues();
    showHeader(catalog_text("options_page_hdr"));
    // English puts one component in the singular; the translations keep their own sentence.
    const bool one = b == 1 && Messages().getLocale().rfind("en", 0) == 0;
    std::cout << b << catalog_text(one ? "options_page_body1_one" : "options_page_body1");
    // Tested before c == b, so with no components at all (0 and 0) the mode is 1, not 0.
    if (c == 0) {
        std::cout << catalog_text("options_page_body3");
        mode = 1;
    } else if (c == b) {
        std::cout << catalog_text("options_page_body4");
        mode = 0;
    } else {
        std::cout << catalog_text("options_page_body2", b - c);
        mode = 2;
    }
    std::cout << "\n" << catalog_text("wizard_legend_header") << "\n";
    if (mode == 0) {
        std::cout << catalog_text("wizard_legend_f_forward_skip_params") << "\n"
                  << catalog_text("wizard_legend_r_redefine_params_all") << "\n";
    } else {
        std::cout << catalog_text("wizard_legend_f_forward_specify_params") << "\n";
        if (mode == 2) std::cout << catalog_text("wizard_legend_u_specify_undefined_params") << "\n";
    }
    std::cout << catalog_text("wizard_legend_b_back") << "\n"
              << catalog_text("wizard_legend_q_quit") << "\n\n"
              << catalog_text("wizard_prompt_action");
}

int TextDlgOptions::run() {
    show();
    // Indexed by mode, so the order of the three hints must follow the values that show() assigns.
    static const char* const letters[] = {"F/r/b/q", "F/b/q", "F/u/b/q"};
    for (;;) {
        const Action action = readAction(letters[mode], 'F');
        if (!action.isNumber) {
            switch (action.letter) {
                case 'B':
                case 'P':
                    return DLG_BACK;
                case 'Q':
                    return DLG_QUIT;
                case 'F':
                case 'N':
                    return mode == 0 ? DLG_FORWARD : askParams(false);
                case 'R':
                    if (mode == 0) return askParams(false);
                    break;
                case 'U':
                    if (mode != 1) return askParams(mode == 2);
                    break;
                default:
                    break;
            }
        }
        std::cout << catalog_text("wizard_prompt_action_retry");
    }
}

int TextDlgOptions::askParams(bool undefinedOnly) {
    Asker asker(undefinedOnly);
    params->accept(asker, nullptr, true);
    while (asker.redo) {
        // redone lets visit() ask this component's settings again even where they now have values.
        // Clearing component makes its first setting open a new heading, and redo must be false
        // again or visit() would return at once for every setting.
        asker.redone = asker.component;
        asker.component = nullptr;
        asker.number = 0;
        asker.redo = false;
        params->accept(asker, asker.first, true);
    }
    return DLG_FORWARD;
}

void TextDlgOptions::Asker::visit(std::shared_ptr<Param> param) {
    if (redo) return;
    // The first component of a setting counts as its owner, so the list must not be empty. The
    // settings of one owner must arrive one after another, or its heading and closing question
    // would come twice.
    QzComponent* owner = param->getComponents().front().get();
    // Comes before the heading is printed, so a component whose settings are all passed over is
    // never announced.
    if (undefinedOnly && owner != redone && param->hasValue()) return;
    if (owner != component) {
        if (component) {
            componentDone();
            // Returns before component and first move on, since askParams() needs both to restart
            // at the component just finished.
            if (redo) return;
        }
        ++number;
        component = owner;
        first = param;
        std::cout << "\n\n" << number << ") Component: " << owner->getDescription() << "\n\n";
    }
    askParam(param);
}

void TextDlgOptions::Asker::end() {
    // The last component has no successor to close it in visit(). Nothing is asked here if the
    // walk asked no setting, or if a redo is already waiting.
    if (component && !redo) componentDone();
}

void TextDlgOptions::Asker::componentDone() {
    std::cout << catalog_text("options_page_body5", component->getDescription()) << "\n";
    std::cout << catalog_text("wizard_legend_header") << "\n"
              << catalog_text("wizard_legend_f_forward") << "\n"
              << catalog_text("wizard_legend_r_redefine_params_one") << "\n\n";
    std::cout << catalog_text("wizard_prompt_action");
    for (;;) {
        const Action action = readAction("F/r", 'F');
        if (!action.isNumber && (action.letter == 'F' || action.letter == 'N')) return;
        if (!action.isNumber && action.letter == 'R') {
            redo = true;
            return;
        }
        std::cout << catalog_text("wizard_prompt_action_retry");
    }
}

namespace {

// Reads answers until the setting accepts one.
template <class Read>
void ask_until_accepted(Param& param, Read read) {
    while (!param.setValue(read())) std::cout << param.getErrorMessage() << "\n";
}

}  // namespace

void TextDlgOptions::Asker::askParam(const std::shared_ptr<Param>& param) {
    const std::string shown = param->hasValue() ? param->getValue() : param->hasDefault() ? param->getDefault() : "";
    if (auto* choice = dynamic_cast<ParamEnum*>(param.get())) {
        // The list has no question of its own: a setting without a description is labelled by its name.
        std::cout << (param->getDescription().empty() ? param->getName() : param->getDescription()) << "\n";
        const ParamEnum::choices_t& choices = choice->getChoices();
        // Counts from 1, so that 0 can mean that no choice matches. If the third of four choices
        // matches, marked is 3, byDefault is 2 and the hint is 1-4; without a match the first
        // choice is the default.
        std::size_t marked = 0;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            const bool mark = choices[i].first == shown;
            if (mark && marked == 0) marked = i + 1;
            std::cout << std::setw(2) << i + 1 << ". (" << (mark ? "*" : " ") << ") " << choices[i].second << "\n";
        }
        const std::size_t byDefault = marked ? marked - 1 : 0;
        const std::string hint = choices.size() == 1 ? "1" : "1-" + std::to_string(choices.size());
        std::cout << catalog_text("wizard_prompt_number");
        for (;;) {
            const Action action = readAction(hint, 'F');
            // Zero is refused here because number - 1 is used as an index.
            if (action.isNumber && action.number >= 1 && static_cast<std::size_t>(action.number) <= choices.size()) {
                param->setValue(choices[action.number - 1].first);
                break;
            }
            if (!action.isNumber && action.letter == 'F' && !choices.empty()) {
                param->setValue(choices[byDefault].first);
                break;
            }
            std::cout << catalog_text("wizard_prompt_number_retry");
        }
    } else if (dynamic_cast<ParamBool*>(param.get())) {
        std::cout << param->getDescription() << "\n";
        // The stored words true and false are offered as yes and no; another text, such as an
        // empty one, is offered unchanged.
        const std::string offered = shown == "true" ? "yes" : shown == "false" ? "no" : shown;
        ask_until_accepted(*param, [&] { return readString(param->getName(), offered); });
    } else if (dynamic_cast<SubParams*>(param.get())) {
        std::cout << "\n --- " << param->getDescription() << " ---\n";
    } else if (dynamic_cast<ParamPassword*>(param.get()) || param->isSecret()) {
        // A secret of any type is typed unseen and never shown back.
        std::cout << param->getDescription() << "\n";
        // Why an empty entry is refused, in the setting's own words where it gives them.
        const std::string emptyRefusal = param->validate("") ? std::string() : param->getErrorMessage();
        // An entry the setting refuses (too short, say) is told before it is typed a second time.
        const Refusal refusal = [&](const std::string& entry) {
            // validate() runs first, so that the message read afterwards belongs to this entry; an
            // empty result means that the entry is accepted.
            return param->validate(entry) ? std::string() : param->getErrorMessage();
        };
        ask_until_accepted(*param, [&] { return readPassword(param->getName(), shown, emptyRefusal, refusal); });
    } else if (dynamic_cast<ParamStatic*>(param.get())) {
        std::cout << param->getDescription() << "\n" << param->getName() << ": " << param->getDefault() << "\n";
        param->setValue(param->getDefault());
    } else if (dynamic_cast<ParamHidden*>(param.get())) {
        // Takes its default without a word; the early return also leaves out the blank line at the
        // end.
        param->setValue(param->getDefault());
        return;
    } else {
        std::cout << param->getDescription() << "\n";
        ask_until_accepted(*param, [&] { return readString(param->getName(), shown); });
    }
    std::cout << "\n";
}

// Settings created from the settings element of a component in the build description.
#include <tinyxml.h>

#include "common/Log.h"
#include "common/Regexp.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "components/ParamManager.h"
#include "components/ParamTypes.h"
#include "driver/Options.h"
#include "messages/Messages.h"

namespace {

error definition_error() { return error(1, 1, 1, 3); }

// Elements nested in a setting also carry its texts and choices; create uses this test to pick out
// those that are settings themselves.
bool is_setting_tag(const std::string& tag) { return tag == "group" || tag == "setting"; }

}  // namespace

void ParamManager::loadSettings(checked_pointer<QzComponent> component, TiXmlElement* settings) {
    // Children are passed on unfiltered, so an unsupported tag at this level raises an error,
    // whereas inside a setting it is passed over.
    for (tinybind::child_iterator it(settings, ""); it; ++it) create(component, *it, nullptr, "");
}

// Builds one setting, hangs it in the parent's branch or in the top-level list, then calls itself
// for the nested elements. Settings are added in the order of the description, which is the order
// in which accept later walks them.
void ParamManager::create(checked_pointer<QzComponent> component, TiXmlElement* element,
                          std::shared_ptr<SubParams> parent, const std::string& branch) {
    const std::string tag = tinybind::get_element_name(element);
    std::shared_ptr<Param> param;
    if (tag == "group") {
        // All groups share this id, so an id cannot tell one from another; only the description is
        // taken from the element.
        auto group = std::make_shared<ParamGroup>(component, "__SUBGROUP");
        group->setTexts("__group_cant_have_name__", get_localized_text_from_subnode(element, "description"),
                        "__group_cant_have_errmsg__");
        param = group;
    } else if (tag == "setting") {
        param = createSetting(component, element);
    } else {
        throw definition_error() << "Unsupported tag <" << tag << "> in config.";
    }

    // From now on the values given for this setting on the command line are masked by what it is.
    note_defined_setting(param->getId(), param->isSecret());
    // A nested setting is reachable only through its parent. Code that searches params directly,
    // such as expandMacros, does not find it by its id.
    if (parent) {
        parent->addParam(branch, param);
    } else {
        params.push_back(param);
        Log::Line(3) << "ParamManager::create: push back " << param->getId();
    }

    auto sub = std::dynamic_pointer_cast<SubParams>(param);
    if (!sub) return;
    const std::string type = tinybind::get_optional_attribute(element, "type");
    // The branch name must equal the value that selects it, or the walk will not reach the nested
    // settings: the choice id for an enum, "true" for a boolean and the empty name for a group.
    if (type == "enum") {
        for (tinybind::child_iterator choice(element, "choice"); choice; ++choice) {
            const std::string id = tinybind::get_optional_attribute(*choice, "id");
            for (tinybind::child_iterator child(*choice, ""); child; ++child) {
                if (is_setting_tag((*child)->ValueStr())) create(component, *child, sub, id);
            }
        }
        // In an enum, only settings inside a choice count; those directly under the enum element
        // are not read.
        return;
    }
    const std::string nestedBranch = type == "boolean" ? "true" : "";
    for (tinybind::child_iterator child(element, ""); child; ++child) {
        if (is_setting_tag((*child)->ValueStr())) create(component, *child, sub, nestedBranch);
    }
}

void ParamManager::dropSettingsOf(const QzComponent* component) {
    // The first component alone decides, so a setting that merely lists this component further
    // back stays. Each top-level setting must have a component, as front() of an empty list is
    // undefined. Nested settings leave the list together with the top-level one that holds them.
    std::erase_if(params, [component](const std::shared_ptr<Param>& param) {
        return param->getComponents().front().get() == component;
    });
}

std::shared_ptr<Param> ParamManager::createSetting(checked_pointer<QzComponent> component, TiXmlElement* element) {
    const std::string id = tinybind::get_optional_attribute(element, "id");
    const std::string type = tinybind::get_optional_attribute(element, "type");
    // Ids are written as "id=value" lines and named as "[id]" in texts, so "=", brackets and line
    // breaks must stay out. The separate newline test is needed where "$" also matches before a
    // final newline, as it does by default in PCRE.
    if (!Regexp("^[a-zA-Z0-9_-]+$").match(id.c_str()) || id.find('\n') != std::string::npos) {
        throw definition_error() << "ERROR: invalid '<setting id=' in config: '" << id << "'";
    }
    const std::string name = get_localized_text_from_subnode(element, "name");
    const std::string description = get_localized_text_from_subnode(element, "description");
    const std::string errorMessage = get_localized_text_from_subnode(element, "error-message");
    // Limits are handed on as text; an empty one stands for no limit.
    auto attr = [element](const char* attribute) { return tinybind::get_optional_attribute(element, attribute); };

    std::shared_ptr<Param> param;
    if (type == "integer") {
        param = std::make_shared<ParamInteger>(component, id, attr("min"), attr("max"));
    } else if (type == "boolean") {
        param = std::make_shared<ParamBool>(component, id);
    } else if (type == "string") {
        param = std::make_shared<ParamString>(component, id, attr("min-length"), attr("max-length"), attr("regex"));
    } else if (type == "password") {
        param = std::make_shared<ParamPassword>(component, id, attr("min-length"), attr("max-length"), attr("regex"),
                                                attr("validate-with-login"));
    } else if (type == "float") {
        param = std::make_shared<ParamFloat>(component, id, attr("min"), attr("max"));
    } else if (type == "email") {
        param = std::make_shared<ParamEmail>(component, id);
    } else if (type == "domain-name") {
        param = std::make_shared<ParamDomain>(component, id);
    } else if (type == "host-name") {
        param = std::make_shared<ParamHostname>(component, id);
    } else if (type == "static-text") {
        param = std::make_shared<ParamStatic>(component, id);
    } else if (type == "hidden") {
        param = std::make_shared<ParamHidden>(component, id);
    } else if (type == "enum") {
        // Pairs of id and localized name. create reads the same choice ids again as branch names,
        // which ties a chosen value to its nested settings.
        ParamEnum::choices_t choices;
        for (tinybind::child_iterator choice(element, "choice"); choice; ++choice) {
            choices.emplace_back(tinybind::get_optional_attribute(*choice, "id"),
                                 get_localized_text_from_subnode(*choice, "name"));
        }
        auto choiceParam = std::make_shared<ParamEnum>(component, id);
        choiceParam->setChoices(choices);
        param = choiceParam;
    } else if (type == "path") {
        param = std::make_shared<ParamPath>(component, id, tinybind::get_bool_attribute(element, "exists"));
    } else if (type == "url") {
        param = std::make_shared<ParamUrl>(component, id);
    } else {
        throw definition_error() << "Unsupported 'setting type' in config: " << type;
    }
    param->setTexts(name, description, errorMessage);

    const std::string behaviour = attr("behaviour");
    if (behaviour.empty() || behaviour == "regular") {
        param->behaviour = Param::BEHAVIOUR_REGULAR;
    } else if (behaviour == "secure") {
        param->behaviour = Param::BEHAVIOUR_SECURE;
    } else if (behaviour == "detectable") {
        param->behaviour = Param::BEHAVIOUR_DETECTABLE;
        // Only its presence counts: whatever it holds is not this installer's to read.
        const tinybind::Element reader = tinybind::get_child_element(element, "read-setting-value");
        // GetText returns null for an element without text, and a std::string must not be built
        // from null.
        const char* text = reader.element->GetText();
        param->setDetectable(text ? text : "", attr("lock") == "true");
    } else {
        throw definition_error() << "Unsupported attribute 'behaviour' value " << behaviour;
    }
    // The attribute is tested for presence, not for content: default-value="" still reaches
    // setDefault, while an absent attribute leaves the setting without a default.
    if (element->Attribute("default-value") != nullptr) param->setDefault(attr("default-value"));
    return param;
}

std::string ParamManager::get_localized_text_from_subnode(TiXmlElement* element, const std::string& child) {
    // Built at the first call and shared by all later ones.
    static Messages msgs;
    const std::string locale = msgs.getLocale();
    // Cuts the encoding, so "de_DE.UTF-8" gives "de_DE"; a locale without a dot is kept whole,
    // since npos takes the rest of the string.
    const std::string language = locale.substr(0, locale.find('.'));
    Log::Line(3) << "DEBUG: ParamManager::get_localized_text_from_subnode. Find for lang=" << language;
    std::string result;
    for (tinybind::child_iterator it(element, child); it; ++it) {
        const std::string text = tinybind::get_text(*it, false);
        // The first text that is not empty serves as the fallback, and an exact lang match
        // replaces it. With "Host" lacking a lang and "Rechner" marked de_DE, that locale gets
        // "Rechner" and others get "Host". When several match, the last one wins; with no such
        // element the result is empty.
        if (result.empty()) result = text;
        if (tinybind::get_optional_attribute(*it, "lang") == language) result = text;
    }
    return result;
}

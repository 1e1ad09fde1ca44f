#include "components/Param.h"

#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/SecretArguments.h"
#include "common/error.h"
#include "components/ParamManager.h"
#include "components/ParamTypes.h"
#include "components/QzComponent.h"

Param::Param(checked_pointer<QzComponent> component, const std::string& paramId) : id(paramId) {
    components.push_back(component);
}

Param::~Param() = default;

bool Param::hasValue() const { return !unset; }

void Param::doSetValue(const std::string& text) { value = text; }

void Param::setTexts(const std::string& newName, const std::string& newDescription, const std::string& newError) {
    name = newName;
    description = newDescription;
    errorMessage = newError;
}

void Param::setDefault(const std::string& text) {
    defaultValue = text;
    hasDefaultValue = true;
}

void Param::setDetectable(const std::string&, bool) {}

bool Param::setValue(const std::string& text) {
    if (is_readonly()) throw error(3, 1, 1, 2) << "Param::setValue: try to change read-only param";
    enteredValue = text;
    // Each check leaves the reason of its own refusal; an older one would mislead.
    validationDetail.clear();
    if (!validate(text)) {
        valid = false;
        return false;
    }
    doSetValue(text);
    unset = false;
    valid = true;
    return true;
}

std::string Param::getDefault() const {
    if (!hasDefaultValue) throw error(3, 1, 1, 3) << "Param::getDefault - default value is not set for opton " << id;
    return expand_setting_macros(defaultValue);
}

std::string Param::getValueOrDefault() const {
    if (hasValue()) return value;
    if (hasDefaultValue) return getDefault();
    return std::string();
}

bool Param::is_readonly() const {
    bool answer = false;
    for (const checked_pointer<QzComponent>& component : components) {
        const int mode = component->getInstallMode();
        if (mode == QzComponent::UPGRADE || mode == QzComponent::UP2DATE) {
            answer = true;
            break;
        }
    }
    Log::Line(3) << "Param::is_readonly: " << id << " return " << answer;
    return answer;
}

bool Param::isInactive() const {
    for (const checked_pointer<QzComponent>& component : components) {
        if (!component->isToInstallOrUpgrade()) return true;
    }
    return false;
}

std::string Param::getErrorMessage() const {
    if (validationDetail.empty()) return errorMessage;
    if (errorMessage.empty()) return validationDetail;
    // Two sentences of one message: the setting's own, then what it accepts.
    const char last = errorMessage.back();
    const bool ended = last == '.' || last == '!' || last == '?' || last == ':';
    return errorMessage + (ended ? " " : ". ") + validationDetail;
}

const Param::components_t& Param::getComponents() const {
    if (components.empty()) throw internal_error("Param", 99);
    return components;
}

bool Param::isSecret() const {
    return behaviour == BEHAVIOUR_SECURE || dynamic_cast<const ParamPassword*>(this) != nullptr ||
           is_secret_setting_name(id);
}

std::string Param::shownValue(const std::string& text) const { return isSecret() ? std::string(MASKED_SECRET) : text; }

bool Param::isRequired() {
    // A group, boolean or enum always has a branch in force in the wizards; only a plain value is
    // asked for until it is given.
    if (hasDefault() || dynamic_cast<const SubParams*>(this) != nullptr) return false;
    const std::string detail = validationDetail;
    const bool accepted = validate("");
    validationDetail = detail;
    return !accepted;
}

SubParams::SubParams(checked_pointer<QzComponent> component, const std::string& id) : Param(component, id) {}

bool SubParams::hasValue() const {
    if (!isSet()) return false;
    const std::vector<std::string> names = getBranchNames();
    bool named = false;
    for (const std::string& branch : names) named = named || branch == value;
    if (!named) return true;
    for (const std::shared_ptr<Param>& param : getBranch(value)) {
        if (!param->hasValue()) return false;
    }
    return true;
}

void SubParams::addParam(const std::string& branch, std::shared_ptr<Param> param) {
    branches[branch].push_back(std::move(param));
}

std::vector<std::string> SubParams::getBranchNames() const {
    std::vector<std::string> names;
    for (const auto& [branch, params] : branches) names.push_back(branch);
    return names;
}

std::vector<std::shared_ptr<Param>> SubParams::getBranch(const std::string& branch) const {
    Log::Line(3) << "DEBUG: SubParams::getBranch: br=" << branch << ", param ID " << getId();
    const auto found = branches.find(branch);
    if (found == branches.end()) throw internal_error("Param", 192);
    return found->second;
}

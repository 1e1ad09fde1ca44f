// A typed setting of a component (a password, a host name, a path) and the base of settings that
// hold further settings in named branches.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/checked_pointer.h"

class QzComponent;

class Param {
public:
    enum { BEHAVIOUR_REGULAR = 0, BEHAVIOUR_SECURE = 1, BEHAVIOUR_DETECTABLE = 2 };
    using components_t = std::list<checked_pointer<QzComponent>>;

    Param(checked_pointer<QzComponent> component, const std::string& id);
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;
    virtual ~Param();

    virtual std::string getType() const = 0;
    virtual bool hasValue() const;
    virtual bool validate(const std::string& text) = 0;

    void setTexts(const std::string& name, const std::string& description, const std::string& errorMessage);
    void setDefault(const std::string& text);
    // Detection of a value from the system is not done by this installer: nothing is kept.
    void setDetectable(const std::string& readSettingValue, bool lock);

    // False when the text is refused; an already installed owner makes the change an error.
    bool setValue(const std::string& text);
    std::string getDefault() const;
    std::string getValueOrDefault() const;
    bool is_readonly() const;
    bool isInactive() const;
    std::string getErrorMessage() const;
    const components_t& getComponents() const;
    // Whether the value must never reach a log line, a message or the options file.
    bool isSecret() const;
    // The value as log lines and messages may show it.
    std::string shownValue(const std::string& text) const;
    // A plain setting that the user must give: no default, and the empty text refused. The check
    // leaves the reason of the last refusal as it was.
    bool isRequired();
    // A required setting that has no value yet: the installation cannot go on with it.
    bool needsValue() { return !isSet() && isRequired(); }

    const std::string& getId() const { return id; }
    const std::string& getValue() const { return value; }
    const std::string& getEnteredValue() const { return enteredValue; }
    const std::string& getName() const { return name; }
    const std::string& getDescription() const { return description; }
    int getBehaviour() const { return behaviour; }
    bool hasDefault() const { return hasDefaultValue; }
    bool isValid() const { return valid; }
    // The plain flag: a value was accepted (for a group, whatever its branches hold).
    bool isSet() const { return !unset; }

    int behaviour = BEHAVIOUR_REGULAR;

protected:
    virtual void doSetValue(const std::string& text);

    std::string value;
    std::string enteredValue;
    std::string validationDetail;

private:
    std::string id;
    std::string defaultValue;
    bool hasDefaultValue = false;
    bool valid = true;
    components_t components;
    std::string name;
    std::string description;
    std::string errorMessage;
    bool unset = true;
};

// A setting whose nested settings hang in named branches; the value chooses the branch in force.
class SubParams : public Param {
public:
    SubParams(checked_pointer<QzComponent> component, const std::string& id);

    bool hasValue() const override;

    void addParam(const std::string& branch, std::shared_ptr<Param> param);
    std::vector<std::string> getBranchNames() const;
    std::vector<std::shared_ptr<Param>> getBranch(const std::string& branch) const;

private:
    std::map<std::string, std::vector<std::shared_ptr<Param>>> branches;
};

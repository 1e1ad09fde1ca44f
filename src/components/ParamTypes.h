// The concrete setting types: each decides which texts it accepts and how it stores them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "components/Param.h"

class ParamString : public Param {
public:
    ParamString(checked_pointer<QzComponent> component, const std::string& id, const std::string& minLength = "",
                const std::string& maxLength = "", const std::string& pattern = "");
    std::string getType() const override { return "string"; }
    bool validate(const std::string& text) override;

    std::string minLength;
    std::string maxLength;
    std::string pattern;
};

class ParamPassword : public Param {
public:
    ParamPassword(checked_pointer<QzComponent> component, const std::string& id, const std::string& minLength = "",
                  const std::string& maxLength = "", const std::string& pattern = "",
                  const std::string& validateWithLogin = "");
    std::string getType() const override { return "password"; }
    bool validate(const std::string& text) override;

    std::string minLength;
    std::string maxLength;
    std::string pattern;
    std::string validateWithLogin;
};

class ParamInteger : public Param {
public:
    ParamInteger(checked_pointer<QzComponent> component, const std::string& id, const std::string& min = "",
                 const std::string& max = "");
    std::string getType() const override { return "integer"; }
    bool validate(const std::string& text) override;

    std::string min;
    std::string max;
};

class ParamFloat : public Param {
public:
    ParamFloat(checked_pointer<QzComponent> component, const std::string& id, const std::string& min = "",
               const std::string& max = "");
    std::string getType() const override { return "float"; }
    bool validate(const std::string& text) override;

    std::string min;
    std::string max;
};

class ParamPath : public Param {
public:
    ParamPath(checked_pointer<QzComponent> component, const std::string& id, bool mustExist = false);
    std::string getType() const override { return "path"; }
    bool validate(const std::string& text) override;

    bool mustExist;

protected:
    void doSetValue(const std::string& text) override;
};

class ParamUrl : public Param {
public:
    using Param::Param;
    std::string getType() const override { return "url"; }
    bool validate(const std::string& text) override;
};

class ParamEmail : public Param {
public:
    using Param::Param;
    std::string getType() const override { return "email"; }
    bool validate(const std::string& text) override;
};

class ParamDomain : public Param {
public:
    using Param::Param;
    std::string getType() const override { return "domain-name"; }
    bool validate(const std::string& text) override;
};

class ParamHostname : public Param {
public:
    using Param::Param;
    std::string getType() const override { return "host-name"; }
    bool validate(const std::string& text) override;
};

// Text shown to the user; it takes any value and is never saved.
class ParamStatic : public Param {
public:
    using Param::Param;
    std::string getType() const override { return "static-text"; }
    bool validate(const std::string&) override { return true; }
};

// A value the product passes to its scripts without showing it; never saved.
class ParamHidden : public Param {
public:
    using Param::Param;
    std::string getType() const override { return "__type_hidden__tei9Rae9__"; }
    bool validate(const std::string&) override { return true; }
};

// Its nested settings hang in the branch "true".
class ParamBool : public SubParams {
public:
    using SubParams::SubParams;
    std::string getType() const override { return "boolean"; }
    bool validate(const std::string& text) override;
    // "true" or "false" for a yes or no word in any case; empty for any other text.
    static std::string truth_word(std::string text);

protected:
    void doSetValue(const std::string& text) override;
};

// One of a list of choices; the nested settings of a choice hang in the branch of its id.
class ParamEnum : public SubParams {
public:
    using choices_t = std::vector<std::pair<std::string, std::string>>;

    using SubParams::SubParams;
    std::string getType() const override { return "enum"; }
    bool validate(const std::string& text) override;
    void setChoices(const choices_t& list) { choices = list; }
    const choices_t& getChoices() const { return choices; }

private:
    choices_t choices;
};

// A group of settings: its members hang in the branch with the empty name.
class ParamGroup : public SubParams {
public:
    using SubParams::SubParams;
    std::string getType() const override { return "__group_no_type__doh1Oolo__"; }
    bool validate(const std::string&) override { return true; }
};

// The package that carries XML-described actions, as the actions see it: its name for the log and
// its properties, which the actions' texts name as "[NAME]". The package model is one.
#pragma once

#include <map>
#include <string>

class ActionPackage {
public:
    virtual ~ActionPackage() = default;
    virtual const char* actionPackageName() const = 0;
    virtual const std::map<std::string, std::string>& getProperties() const = 0;
    // The text with each "[NAME]" of a property replaced by its value.
    virtual std::string evaluateString(const std::string& text) const = 0;
};

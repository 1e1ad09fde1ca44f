// Behaviour that a package's description carries as XML: named, nestable sequences of programs
// to run (ActionsSequence, Action_Execute) and detectors that learn a property of an installed
// package from a command's XML output (Detecting).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/tinybind.h"

class ActionPackage;

class Action {
public:
    virtual ~Action();
    // Reads the element; 0.
    virtual int parse(const tinybind::Element& element, ActionPackage* package) = 0;
    // 0 for success, otherwise an error value.
    virtual int run() = 0;

    // A parsed ActionsSequence for 'actions', an Action_Execute for 'execute', null for any other
    // name; owned by the caller.
    static Action* create(const tinybind::Element& element, ActionPackage* package);
};

// What every action has.
class BaseAction : public Action {
public:
    int parse(const tinybind::Element& element, ActionPackage* package) override;

    // Shown when the action starts; property references expanded when read.
    std::string displayname;
    // The action's own element as compact XML; names the action in failure messages.
    std::string source;
    ActionPackage* package = nullptr;
    bool critical = true;
};

class ActionsSequence : public BaseAction {
public:
    ActionsSequence() = default;
    ActionsSequence(const ActionsSequence&) = delete;
    ActionsSequence& operator=(const ActionsSequence&) = delete;
    ~ActionsSequence() override;

    int parse(const tinybind::Element& element, ActionPackage* package) override;
    // Runs the children in order; stops at the first critical failure and returns its status.
    int run() override;
    std::string getSequence() const { return sequence; }

    std::vector<Action*> actions;
    std::string sequence;
};

class Action_Execute : public BaseAction {
public:
    int parse(const tinybind::Element& element, ActionPackage* package) override;
    // Runs "program" with the command line; the raw wait status.
    int run() override;

    std::string commandLine;
    std::string program;
    std::string workingDir;
    std::string context;
    std::string arch;
};

namespace Detecting {

class Detector {
public:
    // The detected value; found tells whether there is one.
    virtual std::string detect(bool& found) = 0;
    virtual ~Detector();
};

// Runs a command whose output is an XML document and reads an attribute of its root element.
class ExecXmlOutputDetector : public Detector {
public:
    ExecXmlOutputDetector(const std::string& commandLine, const std::string& valueAttr);
    std::string detect(bool& found) override;
    // The value attribute of the root element of the command's output, when it is not empty;
    // output without a root element raises error.
    std::string readOutput(const std::string& output, bool& found) const;

    std::string commandLine;
    std::string valueAttr;
};

std::shared_ptr<Detector> createDetector(const tinybind::Element& element);
// The value of the first detector of the 'detection' element that finds one.
std::string detect(const tinybind::Element& detection, bool& found);

}  // namespace Detecting

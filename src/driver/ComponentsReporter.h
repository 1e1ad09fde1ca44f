// The components of the loaded releases: text lines (with each component's settings when asked)
// or the "releases" element of the status document with the components of each selected release.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "common/Reporter.h"
#include "common/checked_pointer.h"
#include "components/ParamManager.h"

class BuildManager;
class ComponentManager;
class QzComponent;

class ComponentsReporter : public Reporter {
public:
    // Writes the settings of one component, nested by branch.
    class OptionsPrinter : public ParamManager::Visitor {
    public:
        OptionsPrinter(const QzComponent* component, std::ostream& out) : component(component), out(out) {}

        void visit(std::shared_ptr<Param> param) override;
        void enterBranch(std::shared_ptr<SubParams> param, const std::string& branch) override;
        void leaveBranch(std::shared_ptr<SubParams> param, const std::string& branch) override;
        void printValue(std::shared_ptr<Param> param);

        const QzComponent* component;
        std::ostream& out;
        int indent = 4;
        bool inComponent = false;
        int count = 0;
    };

    ComponentsReporter(const BuildManager* buildManager, const ComponentManager* componentManager,
                       ParamManager* paramManager)
        : Reporter(CODE_OK, "", ""),
          buildManager(buildManager),
          componentManager(componentManager),
          paramManager(paramManager) {}

    std::ostream& put(std::ostream& out) const override;

    checked_pointer<const BuildManager> buildManager;
    checked_pointer<const ComponentManager> componentManager;
    checked_pointer<ParamManager> paramManager;
};

// A plain-text summary of what a run is about to change: the selected or installed releases and
// every component with its requested change, its install mode and its versions. The error report
// keeps it, so that a report sent later says what was being installed.
#pragma once

#include <ostream>

#include "common/Reporter.h"
#include "common/checked_pointer.h"

class BuildManager;
class ComponentManager;

class ToInstallReporter : public Reporter {
public:
    ToInstallReporter(const BuildManager* buildManager, const ComponentManager* componentManager)
        : Reporter(CODE_OK, "", ""), buildManager(buildManager), componentManager(componentManager) {}

    std::ostream& put(std::ostream& out) const override;

    checked_pointer<const BuildManager> buildManager;
    checked_pointer<const ComponentManager> componentManager;
};

// The installation types (named presets of components) of the products that the selected
// releases would newly install.
#pragma once

#include <ostream>

#include "common/Reporter.h"
#include "common/checked_pointer.h"

class InstTypes;

class InstallationTypesReporter : public Reporter {
public:
    explicit InstallationTypesReporter(const InstTypes* instTypes) : Reporter(CODE_OK, "", ""), instTypes(instTypes) {}

    std::ostream& put(std::ostream& out) const override;

    checked_pointer<const InstTypes> instTypes;
};

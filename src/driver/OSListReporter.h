// The operating systems for which the inventory offers a build of each selected release, one
// line per build; text only.
#pragma once

#include <ostream>

#include "common/Reporter.h"
#include "common/checked_pointer.h"

class BuildManager;

class OSListReporter : public Reporter {
public:
    explicit OSListReporter(const BuildManager* buildManager) : Reporter(CODE_OK, "", ""), buildManager(buildManager) {}

    std::ostream& put(std::ostream& out) const override;

    checked_pointer<const BuildManager> buildManager;
};

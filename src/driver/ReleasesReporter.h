// The releases of the inventory as a table or as the "releases" element of the status document,
// with the installed patch, the last update and the available patches of installed releases.
#pragma once

#include <ostream>

#include "common/Reporter.h"
#include "common/checked_pointer.h"

class BuildManager;
class MicroUpdateManager;

class ReleasesReporter : public Reporter {
public:
    enum { LIST_PLAIN = 0, LIST_UPDATES = 1 };

    // patchManager may be null: no available patches are shown then.
    ReleasesReporter(BuildManager* buildManager, MicroUpdateManager* patchManager, int listKind)
        : Reporter(CODE_OK, "", ""), buildManager(buildManager), patchManager(patchManager), listKind(listKind) {}

    std::ostream& put(std::ostream& out) const override;

    checked_pointer<BuildManager> buildManager;
    MicroUpdateManager* patchManager;
    int listKind;
};

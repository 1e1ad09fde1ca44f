// What a stopped run got done, as interrupted_run_summary reads it: for a front end that tells it
// in words of its own.
#pragma once

#include <string>

#include "common/RunState.h"

struct StoppedRun {
    PackageStep step = PackageStep::NotStarted;
    // The command that finishes a package step ended half-way; empty when none is known.
    std::string repair;
    // The repair that ran before the installation, and what it finished (", "-separated).
    std::string repairRun;
    std::string repairFinished;
    // The patches applied whole, ", "-separated, and whether the patch step ended whole.
    std::string patchesApplied;
    bool patchStepDone = false;
    // The steps of an earlier run's unfinished installation that this run took first.
    std::string openWorkTaken;
};
StoppedRun stopped_run();

#include "run/MicroUpdateManager.h"

#include "inventory/Build.h"

void MicroUpdateManager::loadReleasePatches(std::weak_ptr<Build> build) {
    const std::shared_ptr<Build> held = build.lock();
    if (!held || held->patchLists.empty()) return;
    releaseBuilds.push_back(std::move(build));
}

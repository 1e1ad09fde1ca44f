// The patch manager of a run. So far it takes the builds whose patch lists are to be read, in
// load order.
#pragma once

#include <memory>
#include <vector>

class Build;

class MicroUpdateManager {
public:
    // Records the build of a loaded release; a build whose list names no patch list adds nothing.
    void loadReleasePatches(std::weak_ptr<Build> build);

    // The builds with patch lists, in load order.
    std::vector<std::weak_ptr<Build>> releaseBuilds;
};

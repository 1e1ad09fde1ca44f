// One build of a release for one operating system, with the bootstrapper actions that its build
// description attaches to the installation steps.
#pragma once

#include <memory>
#include <vector>

#include "common/Bootstrapper.h"

class Release;

class Build {
public:
    Build() = default;
    Build(const Build&) = delete;
    Build& operator=(const Build&) = delete;
    // Deletes the actions: the build owns them for the whole run.
    ~Build();

    std::shared_ptr<Release> parent;
    // Set once by the build loader, in document order.
    std::vector<Bootstrapper::Action*> actions;
};

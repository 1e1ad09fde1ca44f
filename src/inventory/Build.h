// One build of a release for one operating system, with the bootstrapper actions that its build
// description attaches to the installation steps and what the build loader copies from that
// description for the package sources.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/Bootstrapper.h"

class BuildInfFile;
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
    // The parsed build description, once the build loader has read it.
    std::shared_ptr<BuildInfFile> infFile;
    // Whether the package tool checks the signatures of the build's packages, and the key.
    bool gpgCheck = false;
    std::string gpgPublicKey;
    // The directory of the product or add-on description that lists the build.
    std::string baseDir;
};

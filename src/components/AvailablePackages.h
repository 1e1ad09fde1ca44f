// What the components ask of the run's package tool: the package it offers under a name, and a
// new look at the sources once more were registered. The package-system configurator is one.
#pragma once

#include <string>

class Package;

class AvailablePackages {
public:
    virtual ~AvailablePackages() = default;

    // The package the configured tool offers under the name; null when none.
    virtual const Package* getAvailablePackage(const std::string& name) = 0;
    // Rewrites the package tool's source configuration for the sources now registered.
    virtual void doReconfigureSystem() = 0;
};

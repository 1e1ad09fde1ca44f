// A package handled by dpkg; its version orders by the Debian rules.
#pragma once

#include <cstdio>
#include <string>

#include "packages/DebVersion.h"
#include "packages/Package.h"

class DebPackage : public Package {
public:
    // Takes ownership of the version, which may be null until the package file is read.
    DebPackage(const std::string& name, DebVersion* version);
    ~DebPackage() override;

    // Name, version and architecture from the control data of the package file (dpkg -I), then
    // install time, MD5 and size of the file.
    void readFromFile() override;
    // Name, version and architecture from the control text that "dpkg -I" prints; fields that
    // are missing stay as they are.
    void readControl(std::FILE* control);
};

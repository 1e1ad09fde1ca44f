// A package handled by rpm.
#pragma once

#include <string>

#include "packages/Package.h"

class RPMPackage : public Package {
public:
    RPMPackage(const std::string& name, const std::string& versionText);
    ~RPMPackage() override;

    // The installer reads no details from RPM files itself: logs and leaves the package as it is.
    void readFromFile() override;
};

/*
 * Constructs packages through the base class; without librpm, reading one only logs at level 0.
 */
#include "packages/RPMPackage.h"

#include "common/Log.h"

RPMPackage::RPMPackage(const std::string& packageName, const std::string& versionText)
    : Package(packageName, versionText) {}

RPMPackage::~RPMPackage() = default;

void RPMPackage::readFromFile() { Log::Line(0) << "RPMPackage compiled without librpm support"; }

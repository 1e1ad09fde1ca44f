// What an installed-package reader (the rpm and dpkg database sources) answers besides its
// package list: the installed version of one package, and the state the package tool holds it in,
// asked of the package tool directly. The repository hands these questions to the first registered
// source that is such a reader.
#pragma once

#include <map>
#include <string>
#include <vector>

// The state the package tool holds one package in, as it is now.
struct SystemPackageState {
    enum Status {
        // Not installed and nothing of it left.
        ABSENT,
        // Removed, its configuration files left (dpkg's "config-files").
        CONFIG_FILES,
        // Left between states: unpacked, half-configured, half-installed or flagged for reinstallation.
        HALF_WAY,
        // Installed and configured.
        INSTALLED,
    };
    Status status = ABSENT;
    // The full version as the tool prints it ("18.5.0-1"); empty for ABSENT and CONFIG_FILES.
    std::string version;
};

class InstalledPackageReader {
public:
    virtual ~InstalledPackageReader() = default;
    // The installed version of the package, or the empty text when it is not installed.
    virtual std::string getPkgVersionFromSystemDirectly(const std::string& name) = 0;
    // The states the package tool holds the packages in now, by name, asked at once; a name it
    // does not know is absent.
    virtual std::map<std::string, SystemPackageState> getPkgStatesFromSystemDirectly(
        const std::vector<std::string>& names) = 0;
    // The order of two full versions of the tool's packages: negative when a sorts first.
    virtual int compareVersions(const std::string& a, const std::string& b) const = 0;
};

// The version of this program that a build description demands, read while descriptions load,
// and the exception that sends the run to the self-upgrade.
#pragma once

#include <string>

#include "common/tinybind.h"

class Opsys;

class RequiredVersion {
public:
    RequiredVersion() = delete;

    // Raised when a description requires another version of this program; carries no data.
    struct NeedSelfUpgrade {};

    // What the last requirement read asked for; empty at start, never cleared.
    static std::string required_version;
    static std::string binary_directory;
    static std::string binary_name;
    static std::string binary_md5;

    // Reads the requirement child of a description's root element; raises NeedSelfUpgrade
    // when another version is required and self-upgrade is allowed.
    static void check_required_QZ_version(const tinybind::Element& root);

    // The name of this program's executable for the host.
    static std::string get_platform_name();
    // The same for the given system instead of the host.
    static std::string get_platform_name(const Opsys& system);
};

// The parsed build description of one build: where its package directories and headers lie, its
// release id, its APT and GPG settings and its preferred packages. A plain record: the
// constructor reads the file and the consumers read the fields directly.
#pragma once

#include <string>
#include <vector>

class BuildInfFile {
public:
    // A package directory of the build with the name of its headers file (both empty when the
    // description names no such directory).
    struct string_pair {
        std::string dir;
        std::string headers_file;
    };

    // An examination script of the build or of a component; base_dir is set by the build loader.
    struct examine_t {
        std::string scope;
        std::string name;
        std::string script;
        std::string launcher;
        std::string options;
        std::string base_dir;
    };

    struct product_t {
        std::string release_id;
    };

    struct config_t {
        std::string os_release_name;
        std::string apt_repository;
        std::string apt_source;
        bool gpgcheck = false;
        std::string gpg_public_key;
    };

    // path: the local copy of the description; location: where it lies on the installation source.
    BuildInfFile(const std::string& path, const std::string& location);

    std::string config_location;
    product_t product;
    config_t config;
    string_pair build;
    string_pair updates;
    string_pair thirdparty;
    std::vector<std::string> preferred_packages;
};

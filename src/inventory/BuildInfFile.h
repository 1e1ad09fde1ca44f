// The parsed build description of one build: its operating system, product and release, where
// its packages lie, its components, groups and installation types, its package lists, switches,
// command actions and examination scripts. A plain record: the constructor reads the file and the
// consumers read the fields directly.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Package;
class TiXmlElement;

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
        std::string id;
        // One inner list per keypackages element of the product; an inner list may be empty.
        std::vector<std::vector<std::string>> keypackages;
        std::vector<std::string> upgrade_codes;
        std::vector<std::string> product_codes;
        std::string release_id;
        std::string release_name;
        std::string codename;
        std::string version;
        std::string upgrade_allowed_from;
        std::string parameters_file;
    };

    struct config_t {
        std::string os_name;
        std::string os_vendor;
        std::string os_version;
        std::string os_release_name;
        std::string os_arch;
        std::string environment;
        std::string qv_template_prefix;
        std::string qv_template_suffix;
        std::string apt_repository;
        std::string apt_source;
        bool repodata = false;
        std::string deprecated;
        std::string yum_source;
        std::string yum_minimal_version;
        bool send_feedback = false;
        bool uninstall_support = false;
        std::vector<examine_t> examine;
        // Type 'b'; owned by whoever loads the build, never deleted here.
        std::vector<Package*> bootstrapper_packages;
        // A copy of the build's bootstrapper element, or null; owned like the packages.
        TiXmlElement* bootstrapper = nullptr;
        bool gpgcheck = false;
        std::string gpg_public_key;
    };

    // One key-package group of a component; never all three lists empty.
    struct keypackages_t {
        std::vector<std::string> keypackage;
        std::vector<std::string> nokeypackage;
        std::vector<std::string> keyprovide;
    };

    // A component of the build, or the placeholder of an include element (named
    // INCLUDE_PLACEHOLDER_NAME, with the included description's location as its description).
    // Packages and element copies are owned by whoever loads the build, never deleted here.
    struct component_t {
        std::string name;
        std::string description;
        std::string environment;
        // "requires" is a keyword of the language.
        std::vector<std::string> requires_;
        std::vector<std::string> hardwired_with;
        std::vector<std::string> conflicts;
        std::vector<keypackages_t> keypackages;
        std::vector<std::string> expackages;
        std::vector<std::string> rmpackages;
        std::vector<std::string> qvtemplates;
        bool legacy = false;
        bool component_1 = false;
        std::map<std::string, std::map<std::string, std::string>> ports_options;
        std::vector<Package*> bootstrapper_packages;
        TiXmlElement* bootstrapper = nullptr;
        std::vector<Package*> packages;
        std::vector<std::string> classes;
        std::vector<examine_t> examine;
        TiXmlElement* settings = nullptr;
        bool uninstall_support = true;
        bool hidden = false;
        bool show_installed_hidden = false;
        bool deny_implicit_removal = false;
    };

    struct group_t {
        std::string name;
        std::string description;
        bool radio = false;
        std::string default_component;
        std::vector<std::string> components;
        std::vector<group_t> groups;
        bool has_switch_rules = false;
        // (from, to)
        std::vector<std::pair<std::string, std::string>> switch_rules;
    };

    struct insttype_t {
        std::string name;
        std::string description;
        std::vector<std::string> components;
    };

    static constexpr const char* INCLUDE_PLACEHOLDER_NAME = "dummy_component_name_for_include";

    // path: the local copy of the description; location: where it lies on the installation source.
    // A failure leaves nothing behind: packages and element copies made so far are released.
    BuildInfFile(const std::string& path, const std::string& location);

    // Frees the packages and element copies that the record holds by plain pointer, for a reader
    // that takes none of them over; the lists are left empty and the pointers null.
    void deleteOwnedObjects();

    std::vector<group_t> groups;
    std::vector<insttype_t> insttypes;
    std::string config_location;
    // SHA-256 of the description's bytes as read: what a record of owed build actions is bound to.
    std::string digest;
    // Those bytes, which a record of owed build actions keeps beside it.
    std::string bytes;
    product_t product;
    config_t config;
    string_pair build;
    string_pair updates;
    string_pair thirdparty;
    // Type 'u', 't' and 'e' (each an ExtCatalogPackage); owned by whoever loads the build.
    std::vector<Package*> update_packages;
    std::vector<Package*> thirdparty_packages;
    std::vector<Package*> ext_catalog_packages;
    // Package name to its options (option name to value).
    std::map<std::string, std::map<std::string, std::string>> update_package_options;
    std::vector<std::shared_ptr<component_t>> components;
    std::vector<std::string> preferred_packages;
    std::vector<std::string> force_remove_packages;
    std::vector<std::string> removable_packages;
    // Directory to the space it needs, in kilobytes.
    std::map<std::string, std::int32_t> diskspace;
};

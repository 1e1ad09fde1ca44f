// The host's package system for a run: the reader of its installed packages, the configurator of
// its package tools and the back end that installs, and the release of what the readers and the
// loaded builds made.
#pragma once

#include <memory>
#include <string>

class BuildManager;
class ComponentManager;
class FileFetcher;
class Installer;
class Repository;
class Source;
class SourceManager;
class SystemSpecificConfigurator;

// The reader of the installed packages last created; owned by the repository it was made for.
extern Source* system_package_reader;

// Registers the installed-package reader of the host with the repository (none on "Apple").
void create_system_package_reader(Repository* repository, bool warnIfPresent);

// What the readers of a run made and the repository and inventory do not delete themselves.
// The sources still registered with the repository once the component model and the source
// manager are gone (the installed-package reader) go, with the packages they read (a source only
// takes them out of the repository) and the dummy packages the repository made.
void release_repository_readers(Repository* repository);
// The packages and copies that the inventory's loaded build descriptions made; released once the
// component model that uses them is gone.
void release_inventory_builds(BuildManager* inventory);

// Keeps the object, undestroyed, to the end of the process: a run that ends gives the memory of
// its model back with the process at once, not object by object. It stays reachable, so that a
// leak check does not report it.
void keep_until_exit(std::unique_ptr<Repository> object);
void keep_until_exit(std::unique_ptr<SourceManager> object);
void keep_until_exit(std::unique_ptr<ComponentManager> object);
void keep_until_exit(std::unique_ptr<BuildManager> object);
void keep_until_exit(std::unique_ptr<Source> object);

// Which configurator the host gets: the up2date one, the yum one, or the one that fits the
// packages of the base component (APT for Debian packages, none otherwise).
enum class ConfiguratorChoice { UP2DATE, YUM, BY_PACKAGES };

// What the configurator choice depends on.
struct ConfiguratorInputs {
    std::string vendor;
    std::string version;
    bool up2dateNeeded = false;  // registered with RedHat Network and too old for yum
    bool allowUp2date = true;
    bool nativePackageManagers = false;
    bool yumSourceEmpty = true;
    int useYum = 2;  // 0 no, 1 yes, 2 not specified
};

ConfiguratorChoice choose_configurator(const ConfiguratorInputs& inputs);
// The major number of an OS version ("10.2" gives 10); -1 when the version does not start with one.
int os_major_version(const std::string& version);
// The six-digit key of what the configurator depends on; a new key drops the cached check result.
std::string configurator_key(const ConfiguratorInputs& inputs, bool baseIsDeb);

// A new configurator for the host, owned by the caller, or null. It changes nothing yet: the run
// readies the package tool (a yum that the builds need) as a step of its own.
SystemSpecificConfigurator* create_system_configurator(Repository* repository, FileFetcher* fetcher,
                                                       const std::string& source, ComponentManager* components,
                                                       SourceManager* sources);
// The problem text of the package system (empty when usable); checked once per configurator key.
std::string get_system_configuration_problem(SystemSpecificConfigurator* configurator);
// The back end for the host, owned by the caller, or null when no back end fits.
std::unique_ptr<Installer> create_installer(Repository* repository, ComponentManager* components,
                                            SystemSpecificConfigurator* configurator);

namespace engine {
// Forgets the configurator key and the cached check; for tests.
void reset_package_system_for_tests();
}  // namespace engine

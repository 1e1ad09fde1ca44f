// Services shared by the flows of the work modes: the inventory objects of a run, the selection of
// releases and components from the options, the package-system configurator and back end for the
// host, the proxy settings of downloads and child processes, and the SELinux query after a failure.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "driver/Options.h"
#include "sources/Downloader.h"

class BuildManager;
class ComponentManager;
class FileFetcher;
class Installer;
class ParamManager;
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

// Creates the repository (once), and a new fetcher and inventory for the source, filtered by the
// options' tiers and release ids.
void create_inventory(const SourceUrl& source, const std::string& target, checked_autoclean_pointer<Repository>& repo,
                      checked_autoclean_pointer<FileFetcher>& fetcher,
                      checked_autoclean_pointer<BuildManager>& inventory);

// The release id that the selector names in the inventory.
std::string resolve_release_id(const Options::Selector& selector, BuildManager* inventory);
// Selects the release of every selector of the options, in order.
void select_releases_from_options(BuildManager* inventory);
// The products of the selected releases that would be newly installed (or brought up to date).
std::set<std::string> get_selected_install_product_ids(checked_pointer<const BuildManager> inventory);
// Requests the components of the named installation type of the product.
void select_components_by_install_type(ComponentManager* components, const std::string& typeName,
                                       const std::string& productId);

// Refuses, as a user error that lists what the loaded releases offer, a component name or
// installation type of the product requests, or a setting id given on the command line, that
// matches nothing: dropped silently, the run would end with success without doing what was asked.
void check_requested_names(const Options& options, ComponentManager* components, ParamManager* params);
// Applies the proxy to the downloaders and, unless the environment had its own proxy first, to the
// environment of the package tools; a later call undoes what an earlier one did.
void apply_proxy_settings(const Downloader::Proxy& proxy);
// Logs the SELinux mode through getenforce, when the host has it; never raises.
int log_selinux_state();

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

// A new configurator for the host, owned by the caller, or null.
SystemSpecificConfigurator* create_system_configurator(Repository* repository, FileFetcher* fetcher,
                                                       const std::string& source, ComponentManager* components,
                                                       SourceManager* sources);
// The problem text of the package system (empty when usable); checked once per configurator key.
std::string get_system_configuration_problem(SystemSpecificConfigurator* configurator);
// The back end for the host, owned by the caller, or null when no back end fits.
std::unique_ptr<Installer> create_installer(Repository* repository, ComponentManager* components,
                                            SystemSpecificConfigurator* configurator);

namespace flow_services {
// What the proxy settings have done so far in this process.
struct ProxyState {
    bool proxyApplied = false;
    bool credentialsApplied = false;
    bool environmentSet = false;
};
ProxyState& proxy_state();
// Forgets the proxy state, the configurator key and the cached check; for tests.
void reset_for_tests();
}  // namespace flow_services

namespace driver {
// The pages the web loop visited and an error waiting to be raised.
struct WebPages {
    std::vector<std::string> pages;
    std::string pendingError;

    void throwPendingError() const;
};
}  // namespace driver

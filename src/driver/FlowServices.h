// Services shared by the flows of the work modes: the inventory objects of a run, the selection of
// releases and components from the options, the proxy settings of downloads and child processes, and
// the SELinux query after a failure. The host's package system is the engine's
// (engine/HostPackageSystem.h).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "driver/Options.h"
#include "engine/HostPackageSystem.h"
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

namespace engine {
class Session;
}

// The session's repository (read once), and a new fetcher and inventory for the source in place of
// the earlier ones, filtered by the options' tiers and release ids: the inventory of the wizards.
void create_inventory(const SourceUrl& source, const std::string& target, engine::Session& session);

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

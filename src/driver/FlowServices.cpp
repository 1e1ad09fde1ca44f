#include "driver/FlowServices.h"

#include <strings.h>

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "driver/LockedListing.h"
#include "engine/LedgerWriter.h"
#include "installer/DebianAPTConfigurator.h"
#include "installer/InstallRPM.h"
#include "installer/Installer.h"
#include "installer/SystemSpecificConfigurator.h"
#include "installer/Up2dateConfigurator.h"
#include "installer/YumConfigurator.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "packages/Repository.h"
#include "sources/FileFetcher.h"
#include "sources/SourceManager.h"
#include "sources/SourceSysStd.h"

Source* system_package_reader = nullptr;

namespace {

flow_services::ProxyState proxyState;
std::string configuratorKey;
std::optional<std::string> configurationProblem;

// The internal error of the flows' services, naming the place it comes from.
error flow_internal_error(int line) {
    error e(3, 1, 1, 3);
    e << "An internal error occured in set-wright, rev."
      << "41e4d4279c57+"
      << " main.cpp, line " << line << ".";
    return e;
}

error user_error(const std::string& text) {
    error e(2, 1, 1, 2);
    e << text;
    return e;
}

bool is_red_family(const std::string& vendor) {
    return vendor == "CentOS" || vendor == "RedHat" || vendor == "CloudLinux" || vendor == "KXLinux";
}

ConfiguratorInputs host_inputs(SourceManager* sources) {
    const Options& options = Options::instance();
    const Opsys host;
    const RHNChecker rhn;
    ConfiguratorInputs inputs;
    inputs.vendor = host.vendor();
    inputs.version = host.version();
    inputs.up2dateNeeded = rhn.isUp2dateConfigured() && rhn.needsUp2date();
    inputs.allowUp2date = options.allowUp2date;
    const checked_pointer<SourceManager> manager(sources);
    inputs.nativePackageManagers = manager->hasRepodata();
    inputs.yumSourceEmpty = manager->getYumSource().empty();
    inputs.useYum = options.useYum;
    return inputs;
}

enum class PackageKind { deb, rpm };

bool base_holds(ComponentManager* components, PackageKind kind) {
    // A run that only finishes what the ledger owes loads no product: the host's own package
    // system is the one it works with.
    if (checked_pointer<ComponentManager>(components)->nodes.empty()) {
        const std::string vendor = Opsys().vendor();
        return (vendor == "Debian" || vendor == "Ubuntu") == (kind == PackageKind::deb);
    }
    QzComponent* base = checked_pointer<ComponentManager>(components)->getBaseComponent("");
    if (base == nullptr) return false;
    return kind == PackageKind::deb ? base->isDeb() : base->isRpm();
}

}  // namespace

flow_services::ProxyState& flow_services::proxy_state() { return proxyState; }

void flow_services::reset_for_tests() {
    proxyState = ProxyState();
    configuratorKey.clear();
    configurationProblem.reset();
}

void create_system_package_reader(Repository* repository, bool warnIfPresent) {
    if (warnIfPresent && system_package_reader != nullptr) {
        Log::Line(0) << "Warning: system reader Source is already allocated";
        return;
    }
    const std::string vendor = Opsys().vendor();
    if (vendor == "Apple") {
        system_package_reader = nullptr;
    } else if (vendor == "Debian" || vendor == "Ubuntu") {
        system_package_reader = new SourceSysDeb(repository);
    } else {
        system_package_reader = new SourceSysRPM(repository);
    }
}

void create_inventory(const SourceUrl& source, const std::string& target, checked_autoclean_pointer<Repository>& repo,
                      checked_autoclean_pointer<FileFetcher>& fetcher,
                      checked_autoclean_pointer<BuildManager>& inventory) {
    if (!repo) {
        repo.reset(new Repository());
        create_system_package_reader(repo.get(), false);
        repo->getBriefInfo();
    }
    const std::string& location = source.getUrl();
    fetcher.reset(new FileFetcher(SourceUrl(SourceUrl::getDirUrl(location)).getUrl(), target));
    inventory.reset(new BuildManager(*fetcher.get(), SourceUrl::getFileName(location)));
    const Options& options = Options::instance();
    inventory->calculateReleasesState(repo.get());
    inventory->getUpgradeWarnings(std::vector<std::string>(options.tiers));
    inventory->removeNotActualReleases();
    inventory->removeHiddenProductsReleases();
    inventory->cropReleasesByTags(std::vector<std::string>(options.tiers), options.releaseIds);
}

std::string resolve_release_id(const Options::Selector& selector, BuildManager* inventory) {
    BuildManager& manager = *checked_pointer<BuildManager>(inventory);
    switch (selector.kind) {
        case Options::Selector::LATEST:
            return manager.getLatestReleaseId(selector.productId);
        case Options::Selector::INSTALLED: {
            if (manager.getInstalledVersion(selector.productId).empty())
                throw user_error(catalog_text("err_prod_nocurrent", selector.productId));
            std::string id = manager.getCurrentReleaseId(selector.productId);
            if (id.empty()) throw user_error(catalog_text("err_rel_nocurrent", selector.productId));
            return id;
        }
        case Options::Selector::BY_ID:
            return selector.releaseId;
        default:
            throw flow_internal_error(962);
    }
}

void select_releases_from_options(BuildManager* inventory) {
    if (inventory == nullptr) throw flow_internal_error(975);
    for (const Options::Selector& selector : Options::instance().selectors) {
        inventory->selectRelease(selector.productId, resolve_release_id(selector, inventory));
    }
}

std::set<std::string> get_selected_install_product_ids(checked_pointer<const BuildManager> inventory) {
    std::set<std::string> ids;
    for (const auto& release : inventory->releases) {
        if (!release->selected) continue;
        const int mode = release->getUpdateMode();
        if (mode == Release::MODE_UPDATE || mode == Release::MODE_UPGRADE) continue;
        ids.insert(release->product->id);
    }
    return ids;
}

void select_components_by_install_type(ComponentManager* components, const std::string& typeName,
                                       const std::string& productId) {
    Log::Line(2) << "Select components by installation type: product = " << productId
                 << ", installation type = " << typeName;
    ComponentManager& manager = *checked_pointer<ComponentManager>(components);
    const InstTypes::product_t& product = manager.instTypes.getProduct(productId);
    const InstTypes::insttype_t& type = product.getType(typeName);
    const std::vector<std::string>* names = &type.components;
    if (type.kind == InstTypes::KIND_ALL) {
        set_product_components_request(manager.nodes.begin(), manager.nodes.end(), QzComponent::REQ_INSTALL, "", false);
        return;
    }
    if (type.kind == InstTypes::KIND_CUSTOM) {
        names = &product.types.front().components;
        if (names->empty()) {
            manager.changeComponentState(manager.getBaseComponent(productId), QzComponent::REQ_INSTALL);
            return;
        }
    }
    ComponentManager::MarkSpecifiedNamesComponents marker(&manager, productId, *names, QzComponent::REQ_INSTALL);
    manager.accept(marker);
}

namespace {

// "'a', 'b'": the names a request gave that match nothing.
std::string quoted_names(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "'" : ", '") + name + "'";
    return text;
}

// What the release offers, in the order it offers it; "none" for nothing.
std::string offered_list(const std::vector<std::string>& names) {
    return names.empty() ? std::string("none") : joined(names, ", ");
}

// The names of the product's components and radio groups (of every product for an empty id),
// as a request may name them.
class OfferedComponents : public ComponentManager::Visitor {
public:
    explicit OfferedComponents(const std::string& productId) : productId(productId) {}
    void visit(QzComponent* component) override {
        if (!productId.empty() && component->getProductId() != productId) return;
        add(component->name);
        if (!component->formerName.empty()) known.insert(component->formerName);
    }
    void enterRadioGroup(QzRadioGroup* group) override {
        if (productId.empty() || group->getProductId() == productId) add(group->name);
    }

    std::string productId;
    std::vector<std::string> names;
    std::set<std::string> known;

private:
    void add(const std::string& name) {
        if (known.insert(name).second) names.push_back(name);
    }
};

// The ids of the product's settings, nested ones included, and the first setting of each id.
class OfferedSettings : public ParamManager::Visitor {
public:
    explicit OfferedSettings(const std::string& productId) : productId(productId) {}
    void visit(std::shared_ptr<Param> param) override {
        const auto& components = param->getComponents();
        if (components.empty() || components.front()->getProductId() != productId) return;
        if (known.insert(param->getId()).second) {
            ids.push_back(param->getId());
            settings[param->getId()] = param;
        }
    }

    std::string productId;
    std::vector<std::string> ids;
    std::set<std::string> known;
    std::map<std::string, std::shared_ptr<Param>> settings;
};

// The values given on the command line that their settings refuse, in the words the settings
// owner uses when it applies them; only validated, nothing is set.
std::string refused_values(OfferedSettings& offered, const std::set<std::string>& ids) {
    const auto& given = OptionValues::instance().componentSettings;
    const auto section = given.find(offered.productId);
    if (section == given.end()) return std::string();
    std::ostringstream text;
    for (const std::string& id : ids) {
        const auto value = section->second.find(id);
        const auto setting = offered.settings.find(id);
        if (value == section->second.end() || setting == offered.settings.end()) continue;
        Param& param = *setting->second;
        if (param.validate(value->second)) continue;
        text << catalog_text("err_param_invalid", id, param.shownValue(value->second)) << ": "
             << param.getErrorMessage() << "\n";
    }
    return text.str();
}

[[noreturn]] void refuse_names(const char* key, const std::string& productId, const std::string& given,
                               const std::vector<std::string>& offered) {
    error e(2, 1, 1, 1);
    e << catalog_text(key, productId.empty() ? std::string("velmo") : productId, given, offered_list(offered));
    throw e;
}

void check_component_names(ComponentManager& components, const std::string& productId,
                           const std::vector<std::string>& requested) {
    if (requested.empty()) return;
    OfferedComponents offered(productId);
    components.accept(offered);
    std::set<std::string> unknown;
    for (const std::string& name : requested)
        if (offered.known.count(name) == 0) unknown.insert(name);
    if (!unknown.empty()) refuse_names("err_opt_unknown_components", productId, quoted_names(unknown), offered.names);
}

// Two components of one radio group asked for in one request: refused before the package tools
// are set up, as the resolution would refuse them after the sync.
void check_alternatives(ComponentManager& components, const std::string& productId,
                        const std::vector<std::string>& requested) {
    struct Named : ComponentManager::Visitor {
        const std::string& productId;
        std::map<std::string, QzComponent*> byName;
        explicit Named(const std::string& productId) : productId(productId) {}
        void visit(QzComponent* component) override {
            if (productId.empty() || component->getProductId() == productId) byName.emplace(component->name, component);
        }
    } named(productId);
    components.accept(named);
    std::vector<const QzComponent*> chosen;
    for (const std::string& name : requested) {
        const auto found = named.byName.find(name);
        if (found == named.byName.end() || !found->second->radioGroup) continue;
        for (const QzComponent* other : chosen) {
            if (other->radioGroup != found->second->radioGroup || other == found->second) continue;
            error e(2, 1, 1, 1);
            e << catalog_text("err_components_alternatives", other->name, name, found->second->radioGroup->shownName());
            throw e;
        }
        chosen.push_back(found->second);
    }
}

}  // namespace

void check_requested_names(const Options& options, ComponentManager* components, ParamManager* params) {
    ComponentManager& manager = *checked_pointer<ComponentManager>(components);
    for (const auto& [productId, request] : options.productRequests) {
        check_component_names(manager, productId, request.componentsToInstall);
        check_component_names(manager, productId, request.componentsToRemove);
        check_alternatives(manager, productId, request.componentsToInstall);
        if (request.action != Options::ProductRequest::INSTALL_TYPE) continue;
        // A product without installation types (an installed one) is refused by the request itself.
        const auto product = manager.instTypes.findProduct(productId);
        if (product == manager.instTypes.products.end()) continue;
        std::vector<std::string> types;
        bool found = false;
        for (const InstTypes::insttype_t& type : product->types) {
            types.push_back(type.name);
            found = found || strcasecmp(type.name.c_str(), request.installationType.c_str()) == 0;
        }
        if (!found) refuse_names("err_opt_unknown_installation_type", productId, request.installationType, types);
    }
    for (const auto& [productId, ids] : options.commandLineSettings) {
        OfferedSettings offered(productId);
        if (params != nullptr) params->accept(offered);
        std::set<std::string> unknown;
        for (const std::string& id : ids)
            if (offered.known.count(id) == 0) unknown.insert(id);
        if (!unknown.empty()) refuse_names("err_opt_unknown_settings", productId, quoted_names(unknown), offered.ids);
        // A value that its setting refuses is told before the package tools are touched.
        std::string refused = refused_values(offered, ids);
        // The error ends its own line: a line end of the text would leave a blank line after it.
        while (!refused.empty() && refused.back() == '\n') refused.pop_back();
        if (!refused.empty()) throw error(2, 1, 1, 1) << refused;
    }
}

void apply_proxy_settings(const Downloader::Proxy& proxy) {
    if (!proxy.host.empty()) {
        proxyState.proxyApplied = true;
        Downloader::setProxy(proxy.host, proxy.port);
        const std::string value = proxy.host + ":" + std::to_string(proxy.port);
        if (proxyState.environmentSet || (get_env("FTP_PROXY").empty() && get_env("HTTP_PROXY").empty())) {
            set_env("FTP_PROXY", value);
            set_env("HTTP_PROXY", value);
            proxyState.environmentSet = true;
        }
        if (!proxy.user.empty()) {
            proxyState.credentialsApplied = true;
            Downloader::setProxyAuth(proxy.user, proxy.password);
            // The child processes read the credentials from here; they are never logged.
            if (proxyState.environmentSet) set_env("HTTP_PROXY_AUTH", proxy.user + ":" + proxy.password);
        } else if (proxyState.credentialsApplied) {
            if (proxyState.environmentSet) unset_env("HTTP_PROXY_AUTH");
            Downloader::setProxyAuth("", "");
        }
    } else if (proxyState.proxyApplied || proxyState.credentialsApplied) {
        if (proxyState.environmentSet) {
            unset_env("FTP_PROXY");
            unset_env("HTTP_PROXY");
            unset_env("HTTP_PROXY_AUTH");
            proxyState.environmentSet = false;
        }
        Downloader::setProxyAuth("", "");
        Downloader::setProxy("", 0);
    }
}

int log_selinux_state() {
    for (const char* path : {"/usr/bin/getenforce", "/usr/sbin/getenforce"}) {
        if (!fileops::exists(path)) continue;
        try {
            std::ostringstream ignored;
            check_exit_status(path, false, false, &ignored, &ignored);
        } catch (const error& e) {
            // Called while a failure is being reported: the query must not replace it.
            Log::Line(3) << "DEBUG: " << path << ": " << e.getText();
        }
        break;
    }
    return 0;
}

int os_major_version(const std::string& version) {
    std::size_t digits = 0;
    while (digits < version.size() && std::isdigit(static_cast<unsigned char>(version[digits]))) ++digits;
    if (digits == 0) return -1;
    // More digits than any real version has would only overflow.
    if (digits > 6) return 999999;
    return std::stoi(version.substr(0, digits));
}

ConfiguratorChoice choose_configurator(const ConfiguratorInputs& in) {
    if (in.up2dateNeeded && in.allowUp2date) return ConfiguratorChoice::UP2DATE;
    const bool redFamily = in.nativePackageManagers && is_red_family(in.vendor);
    bool yum = redFamily;
    if (in.vendor == "CentOS" || in.vendor == "RedHat") {
        // The whole major number counts: "10" is a newer release than "5".
        const int major = os_major_version(in.version);
        if (major >= 0 && major < 5) {
            yum = false;
        } else if (major == 5 && !in.yumSourceEmpty) {
            yum = in.nativePackageManagers ? in.useYum != 0 : in.useYum == 1;
        }
    }
    return yum ? ConfiguratorChoice::YUM : ConfiguratorChoice::BY_PACKAGES;
}

std::string configurator_key(const ConfiguratorInputs& in, bool baseIsDeb) {
    std::string key;
    for (bool bit :
         {in.allowUp2date, in.nativePackageManagers, in.useYum == 1, in.useYum == 0, in.yumSourceEmpty, baseIsDeb})
        key += bit ? '1' : '0';
    return key;
}

SystemSpecificConfigurator* create_system_configurator(Repository* repository, FileFetcher*, const std::string& source,
                                                       ComponentManager* components, SourceManager* sources) {
    // The package tools' configuration is the lock holder's while it runs.
    locked_listing::refuse_if_beside();
    const ConfiguratorInputs inputs = host_inputs(sources);
    const std::string key = configurator_key(inputs, base_holds(components, PackageKind::deb));
    if (key != configuratorKey) {
        configurationProblem.reset();
        configuratorKey = key;
    }
    const ConfiguratorChoice choice = choose_configurator(inputs);
    if (choice == ConfiguratorChoice::UP2DATE) return new Up2dateConfigurator(source, sources, repository);
    if (!inputs.nativePackageManagers) Log::Line(2) << catalog_text("system_native_pkg_managers_disabled");
    if (choice == ConfiguratorChoice::YUM) {
        auto yum = std::make_unique<YumConfigurator>(source, sources, repository);
        // Installing yum itself is a package step before the run: its steps are written as a run's.
        engine::LedgerWriter ledgerWriter;
        const StepReport::Registration writes(&ledgerWriter);
        yum->ensureYumReady();
        return yum.release();
    }
    if (base_holds(components, PackageKind::deb))
        return new DebianAPTConfigurator(source, components, sources, repository);
    return nullptr;
}

std::string get_system_configuration_problem(SystemSpecificConfigurator* configurator) {
    if (!configurationProblem)
        configurationProblem = checked_pointer<SystemSpecificConfigurator>(configurator)->checkConfiguration();
    return *configurationProblem;
}

std::unique_ptr<Installer> create_installer(Repository* repository, ComponentManager* components,
                                            SystemSpecificConfigurator* configurator) {
    if (configurator != nullptr) {
        if (std::unique_ptr<Installer> own = configurator->createInstaller(components)) return own;
    }
    if (base_holds(components, PackageKind::rpm))
        return std::make_unique<InstallRPM>(repository, components, configurator);
    return nullptr;
}

void driver::WebPages::throwPendingError() const {
    if (pendingError.empty()) return;
    error e(3, 1, 1, 3);
    e << pendingError;
    throw e;
}

void release_repository_readers(Repository* repository) {
    if (repository == nullptr) return;
    while (!repository->sources.empty()) {
        Source* source = *repository->sources.begin();
        std::vector<Package*> read;
        for (Package* package : repository->packages)
            if (package->source == source) read.push_back(package);
        for (Package* package : repository->removed)
            if (package->source == source) read.push_back(package);
        if (source == system_package_reader) system_package_reader = nullptr;
        delete source;
        for (Package* package : read) {
            repository->removed.erase(package);
            delete package;
        }
    }
    std::set<Package*> removers;
    for (const auto& entry : repository->removers) removers.insert(entry.second);
    repository->removers.clear();
    for (Package* remover : removers) {
        repository->removed.erase(remover);
        delete remover;
    }
}

namespace {

void keep_pointer(const void* object) {
    // Never freed itself: what it holds stays reachable to the last.
    static std::vector<const void*>* const kept = new std::vector<const void*>;
    if (object != nullptr) kept->push_back(object);
}

}  // namespace

void keep_until_exit(std::unique_ptr<Repository> object) { keep_pointer(object.release()); }
void keep_until_exit(std::unique_ptr<SourceManager> object) { keep_pointer(object.release()); }
void keep_until_exit(std::unique_ptr<ComponentManager> object) { keep_pointer(object.release()); }
void keep_until_exit(std::unique_ptr<BuildManager> object) { keep_pointer(object.release()); }
void keep_until_exit(std::unique_ptr<Source> object) { keep_pointer(object.release()); }

void release_inventory_builds(BuildManager* inventory) {
    if (inventory == nullptr) return;
    const auto release = [](const BuildList& builds) {
        for (const auto& build : builds)
            if (build) build->releaseDescriptions();
    };
    for (const auto& r : inventory->releases) release(r->builds);
    for (const auto& addon : inventory->addons) release(addon->builds);
}

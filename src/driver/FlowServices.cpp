/*
 * Turns a parsed request into an inventory, selected releases and marked components, and refuses
 * bad requests with an error built from catalog text. The inventory comes first: create_inventory
 * opens and thins it, and select_releases_from_options then resolves each selector against it and
 * marks the result. check_requested_names walks the component and setting trees with small
 * visitors that collect what is on offer, and compares the request with that. Proxy settings go to
 * the downloader and, when allowed, to the environment; one file-wide state remembers what was
 * applied so that a later call can undo it.
 */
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
#include "common/OptionValues.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "engine/Session.h"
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

namespace {

// Shared by successive apply_proxy_settings calls: it records whether a proxy, credentials and
// environment variables were set from here, so that only those are replaced or removed later.
flow_services::ProxyState proxyState;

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

}  // namespace

// Hands out the live state, not a copy, so a change made through the reference affects the next
// apply_proxy_settings call.
flow_services::ProxyState& flow_services::proxy_state() { return proxyState; }

void flow_services::reset_for_tests() {
    proxyState = ProxyState();
    engine::reset_package_system_for_tests();
}

// The repository's brief info is read only if the repository opens; the inventory is opened either
// way, and session.inventory() is dereferenced only after that.
void create_inventory(const SourceUrl& source, const std::string& target, engine::Session& session) {
    if (session.openRepository()) session.repository()->getBriefInfo();
    session.openInventory(source.getUrl(), target);
    BuildManager& inventory = *session.inventory();
    const Options& options = Options::instance();
    inventory.calculateReleasesState(session.repository());
    // The warnings are asked for while the release list is still whole; the two removals follow,
    // and the crop by tiers and release ids works on what they leave.
    inventory.getUpgradeWarnings(std::vector<std::string>(options.tiers));
    inventory.removeNotActualReleases();
    inventory.removeHiddenProductsReleases();
    inventory.cropReleasesByTags(std::vector<std::string>(options.tiers), options.releaseIds);
}

// Gives the release id a selector stands for, or throws. LATEST and INSTALLED ask the inventory,
// while BY_ID returns the id as given, without looking it up here.
std::string resolve_release_id(const Options::Selector& selector, BuildManager* inventory) {
    BuildManager& manager = *checked_pointer<BuildManager>(inventory);
    switch (selector.kind) {
        case Options::Selector::LATEST:
            return manager.getLatestReleaseId(selector.productId);
        case Options::Selector::INSTALLED: {
            if (manager.getInstalledVersion(selector.productId).empty())
                throw user_error(catalog_text("err_prod_nocurrent", selector.productId));
            // An installed version does not guarantee a release id, so the two cases have separate
            // messages: nothing installed, or installed but with no current release known.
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
    // Checked before the loop so that a null inventory is refused even when there are no selectors
    // and resolve_release_id would never run.
    if (inventory == nullptr) throw flow_internal_error(975);
    for (const Options::Selector& selector : Options::instance().selectors) {
        inventory->selectRelease(selector.productId, resolve_release_id(selector, inventory));
    }
}

// Collects products whose selected release is neither an update nor an upgrade. Being a set, it
// holds a product once even if two of its releases are selected.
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

// Translates an installation type into install requests on components. An ordinary type marks the
// components it lists; the "all" and "custom" kinds are handled apart, because their own lists are
// not used.
void select_components_by_install_type(ComponentManager* components, const std::string& typeName,
                                       const std::string& productId) {
    Log::Line(2) << "Select components by installation type: product = " << productId
                 << ", installation type = " << typeName;
    ComponentManager& manager = *checked_pointer<ComponentManager>(components);
    const InstTypes::product_t& product = manager.instTypes.getProduct(productId);
    const InstTypes::insttype_t& type = product.getType(typeName);
    // Points into the manager's own type data, so no list is copied and the custom case can simply
    // redirect it.
    const std::vector<std::string>* names = &type.components;
    if (type.kind == InstTypes::KIND_ALL) {
        set_product_components_request(manager.nodes.begin(), manager.nodes.end(), QzComponent::REQ_INSTALL, "", false);
        return;
    }
    if (type.kind == InstTypes::KIND_CUSTOM) {
        // A custom installation starts from the components of the product's first type. If that
        // list is empty, only the base component is requested, so the product still has something
        // to install.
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
        // A former name is accepted in a request but kept out of names, so the list shown to the
        // user offers current names only.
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
        // insert reports whether the name is new, so a name met twice is listed once, at the
        // position where it was first visited.
        if (known.insert(name).second) names.push_back(name);
    }
};

// The ids of the product's settings, nested ones included, and the first setting of each id.
class OfferedSettings : public ParamManager::Visitor {
public:
    explicit OfferedSettings(const std::string& productId) : productId(productId) {}
    void visit(std::shared_ptr<Param> param) override {
        const auto& components = param->getComponents();
        // A setting belongs to the product of its first component; one without components belongs
        // to none and is skipped, which also keeps front() valid.
        if (components.empty() || components.front()->getProductId() != productId) return;
        // The first setting with an id wins, and refused_values later validates the given value
        // against that one.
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
    // No values given for this product means nothing can be refused; the empty text tells the
    // caller so.
    if (section == given.end()) return std::string();
    std::ostringstream text;
    for (const std::string& id : ids) {
        const auto value = section->second.find(id);
        const auto setting = offered.settings.find(id);
        if (value == section->second.end() || setting == offered.settings.end()) continue;
        Param& param = *setting->second;
        // Validation comes first because the error message is read from the same setting
        // afterwards. Every refused value adds its own line, so the user sees all of the product's
        // bad values at once.
        if (param.validate(value->second)) continue;
        text << catalog_text("err_param_invalid", id, param.shownValue(value->second)) << ": "
             << param.getErrorMessage() << "\n";
    }
    return text.str();
}

// Always leaves by throwing, so callers need no return after it. An empty product id, meaning a
// request not tied to one product, is shown as "velmo".
[[noreturn]] void refuse_names(const char* key, const std::string& productId, const std::string& given,
                               const std::vector<std::string>& offered) {
    error e(2, 1, 1, 1);
    e << catalog_text(key, productId.empty() ? std::string("velmo") : productId, given, offered_list(offered));
    throw e;
}

void check_component_names(ComponentManager& components, const std::string& productId,
                           const std::vector<std::string>& requested) {
    // An empty request cannot hold an unknown name, so the walk over the tree is spared.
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
        // A reference to the enclosing function's parameter, which outlives this local visitor.
        const std::string& productId;
        std::map<std::string, QzComponent*> byName;
        explicit Named(const std::string& productId) : productId(productId) {}
        void visit(QzComponent* component) override {
            // emplace keeps the first component of a name, so a later one with the same name does
            // not replace it.
            if (productId.empty() || component->getProductId() == productId) byName.emplace(component->name, component);
        }
    } named(productId);
    components.accept(named);
    std::vector<const QzComponent*> chosen;
    for (const std::string& name : requested) {
        const auto found = named.byName.find(name);
        // A name with no component in byName, such as that of a radio group, and a component
        // outside any radio group cannot clash here, so both are passed over.
        if (found == named.byName.end() || !found->second->radioGroup) continue;
        for (const QzComponent* other : chosen) {
            // Asking for the same component twice is no conflict. With a and b in one group, the
            // request "a, a" passes, while "a, b" stores a and then fails on b, naming a first.
            if (other->radioGroup != found->second->radioGroup || other == found->second) continue;
            error e(2, 1, 1, 1);
            e << catalog_text("err_components_alternatives", other->name, name, found->second->radioGroup->shownName());
            throw e;
        }
        chosen.push_back(found->second);
    }
}

}  // namespace

// Throws at the first kind of problem found. Within a product, unknown names are refused before
// alternatives are compared, and setting ids are checked before their values.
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
            // Type names match regardless of case, unlike component names and setting ids, which
            // must match exactly.
            found = found || strcasecmp(type.name.c_str(), request.installationType.c_str()) == 0;
        }
        if (!found) refuse_names("err_opt_unknown_installation_type", productId, request.installationType, types);
    }
    for (const auto& [productId, ids] : options.commandLineSettings) {
        OfferedSettings offered(productId);
        // Without a parameter manager nothing is offered, so any setting id given is refused as
        // unknown and the offered list reads "none".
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

// Applies a proxy, or with an empty host takes back what earlier calls applied. An empty host when
// nothing was applied changes nothing, leaving the downloader and environment as they were.
void apply_proxy_settings(const Downloader::Proxy& proxy) {
    if (!proxy.host.empty()) {
        proxyState.proxyApplied = true;
        Downloader::setProxy(proxy.host, proxy.port);
        const std::string value = proxy.host + ":" + std::to_string(proxy.port);
        // Proxy variables that the user already has are left alone. If both are empty, host "p"
        // and port 8080 set both to "p:8080"; on the next call they are no longer empty, and
        // environmentSet is what still permits replacing them.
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
            // Moving from a proxy with credentials to one without must clear the old ones, or they
            // would be sent along to the new proxy.
            if (proxyState.environmentSet) unset_env("HTTP_PROXY_AUTH");
            Downloader::setProxyAuth("", "");
        }
    } else if (proxyState.proxyApplied || proxyState.credentialsApplied) {
        // Only variables set from here are removed; clearing the flag makes the next call look at
        // the environment afresh.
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

// Runs the first of the two paths that exists and stops there, even if the command fails. An error
// from it is only logged, and the result is 0.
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

// Raises an error that was stored as text earlier; empty text means there is none. The text is not
// cleared, so another call throws again.
void driver::WebPages::throwPendingError() const {
    if (pendingError.empty()) return;
    error e(3, 1, 1, 3);
    e << pendingError;
    throw e;
}

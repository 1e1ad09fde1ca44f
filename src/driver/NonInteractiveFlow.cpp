// The flow of the command line: the run's objects, the inventory and the release selection, the
// listings, and the selection of components and their installation.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/DiskSpace.h"
#include "common/Feedback.h"
#include "common/Log.h"
#include "common/MissingLibrary.h"
#include "common/OpenWork.h"
#include "common/Progress.h"
#include "common/ReportError.h"
#include "common/Reporter.h"
#include "common/RunState.h"
#include "common/error.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/ComponentsChangeset.h"
#include "components/ParamManager.h"
#include "components/QzComponent.h"
#include "driver/CommandLineQuestions.h"
#include "driver/ComponentsReporter.h"
#include "driver/Driver.h"
#include "driver/FlowServices.h"
#include "driver/FrontEndRegistry.h"
#include "driver/InstallationTypesReporter.h"
#include "driver/LockedListing.h"
#include "driver/OSListReporter.h"
#include "driver/Options.h"
#include "driver/OwedEntry.h"
#include "driver/PackagesReporter.h"
#include "driver/ProductsReporter.h"
#include "driver/ReleasesReporter.h"
#include "driver/SelfUpgrade.h"
#include "driver/ToInstallReporter.h"
#include "engine/Plan.h"
#include "engine/Run.h"
#include "engine/Session.h"
#include "installer/Installer.h"
#include "installer/OpenWorkFinisher.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "inventory/ReleasesCompatibilityChecker.h"
#include "messages/CatalogText.h"
#include "packages/Repository.h"
#include "run/ComponentsExamine.h"
#include "run/MicroUpdateManager.h"
#include "run/StatusServer.h"
#include "sources/SourceUrl.h"

namespace {

// The run's session, which holds its objects, and the changes that the command line asks for. The
// run ends with the process: the session keeps the model to the end instead of freeing it.
struct RunObjects {
    explicit RunObjects(const Options& options) : session({!options.skipCleanup, true}) {}

    engine::Session session;
    std::unique_ptr<ComponentsChangeset> changeset;
};

void debug(const std::string& text) { Log::Line(3) << text; }

// A run that ends inside the flow finishes its progress record itself, or the status query
// would show it running long after it ended.
[[noreturn]] void succeed() {
    Progress().finish();
    exit_with_success();
}

[[noreturn]] void print_and_succeed(const Reporter& reporter) {
    reporter.put(std::cout);
    std::cout.flush();
    succeed();
}

// The installed components of a run that only removes which go although the admin did not name
// them: their key packages are among the packages that the resolution removes, or the component
// model takes them away with what they require.
std::vector<QzComponent*> removed_with_asked(ComponentManager& components, const engine::Plan& plan,
                                             const std::set<std::string>& asked) {
    std::set<std::string> packages;
    for (const Package* p : plan.packages)
        if (p->getType() == 'd' && p->getObsolete(0) != nullptr) packages.insert(p->getObsolete(0)->getName());
    struct Gone : ComponentManager::Visitor {
        const std::set<std::string>& packages;
        const std::set<std::string>& asked;
        std::vector<QzComponent*> found;
        Gone(const std::set<std::string>& packages, const std::set<std::string>& asked)
            : packages(packages), asked(asked) {}
        void visit(QzComponent* c) override {
            if (!c->isInstalled() || asked.count(c->name) != 0) return;
            bool gone = c->request == QzComponent::REQ_REMOVE;
            for (const auto& set : c->keypackages)
                for (const std::string& key : set.keypackage) gone = gone || packages.count(key) != 0;
            if (gone) found.push_back(c);
        }
    } gone(packages, asked);
    components.accept(gone);
    return gone.found;
}

// The components that the resolution adds to the run or takes away with what was asked, told before
// anything changes and in a dry run too. A run that only removes takes away what depends on what
// it removes: said so, with the names asked for.
void tell_components_by_dependencies(RunObjects& run, const engine::Plan& plan) {
    const Options& options = Options::instance();
    const std::vector<std::string>& added = plan.addedComponents;
    if (!added.empty()) Log::Line(0) << catalog_text("added_comps_by_deps") << quoted_list(added);
    std::set<std::string> asked;
    bool onlyRemoves = added.empty() && run.changeset->getInstallNames().empty();
    for (const auto& [productId, request] : options.productRequests) {
        asked.insert(request.componentsToRemove.begin(), request.componentsToRemove.end());
        onlyRemoves = onlyRemoves && request.componentsToInstall.empty() &&
                      (request.action == Options::ProductRequest::EXPLICIT ||
                       request.action == Options::ProductRequest::REMOVE_ALL);
    }
    if (onlyRemoves && !asked.empty()) {
        const std::vector<QzComponent*> removed = removed_with_asked(*run.session.components(), plan, asked);
        if (!removed.empty())
            Log::Line(0) << catalog_text("removed_comps_depend_on", joined(asked, ", "), components_list(removed));
        return;
    }
    if (!plan.removedComponents.empty())
        Log::Line(0) << catalog_text("removed_comps_by_deps") << components_list(plan.removedComponents);
}

// The packages listing of a dry run ends saying so: the listing alone reads like what was done.
[[noreturn]] void list_packages_and_succeed(RunObjects& run, const engine::Plan& plan) {
    tell_components_by_dependencies(run, plan);
    PackagesReporter(&plan.packages, run.session.repository(), xmlOutput).put(std::cout);
    std::cout.flush();
    Log::Line(0) << catalog_text("dry_run_nothing_changed");
    succeed();
}

// The flow's refusals that end the run themselves still leave one status for the caller.
[[noreturn]] void print_and_fail(const std::string& text) {
    Reporter(Reporter::CODE_ERROR, text, "").put(std::cout);
    std::cout.flush();
    Progress().fail(text);
    exit_with_error();
}

error request_error(const std::string& text, int support) {
    error e(2, 1, 1, support);
    e << text;
    return e;
}

// The inventory or a description demands another version of this program: fetch it and run it.
[[noreturn]] void restart_into_required_version(const std::string& source) {
    SelfUpgrade::get_new_version(SourceUrl(source));
    SelfUpgrade::restart(saved_argv);
}

void run_feedback_command(const Options& options) {
    switch (options.command) {
        case Options::CMD_ENABLE_FEEDBACK:
            set_feedback_enabled(true);
            break;
        case Options::CMD_DISABLE_FEEDBACK:
            set_feedback_enabled(false);
            break;
        case Options::CMD_FEEDBACK_PRODUCT:
            set_feedback_product(options.feedbackProduct);
            break;
        case Options::CMD_FEEDBACK_GROUP_ID:
            set_feedback_group_id(options.feedbackGroupId);
            break;
        default:
            return;
    }
    succeed();
}

void check_host_name() {
    try {
        check_hostname();
    } catch (const interruption&) {
        throw;
    } catch (const error& e) {
        Log::Line(0) << catalog_text("ignored_hostname_chk", e.getText());
        set_env("VELMO_DISABLE_HOSTNAME_CHECKING", "1");
    }
}

void select_releases(RunObjects& run, const Options& options) {
    try {
        select_releases_from_options(run.session.inventory());
        for (const auto& release : run.session.inventory()->releases) {
            if (release->selected)
                ReportError::set_product_version(release->product->id, release->version.asStringNoRelease());
        }
    } catch (const error&) {
        // The releases listing is shown although a selector is not satisfied.
        if (options.command != Options::CMD_RELEASES) throw;
        print_and_succeed(ReleasesReporter(run.session.inventory(), nullptr, ReleasesReporter::LIST_PLAIN));
    }
}

void check_compatibility(RunObjects& run) {
    ReleasesCompatibilityChecker compatibility(*run.session.inventory(), run.session.repository());
    run.session.inventory()->accept(compatibility);
    const std::string warning = compatibility.getWarningText();
    if (!warning.empty()) Log::Line(0) << "Warning: " << warning;
    const std::string failure = compatibility.getErrorText();
    if (!failure.empty()) throw request_error(failure, 1);
}

void load_builds(RunObjects& run) {
    try {
        run.session.loadBuilds();
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        restart_into_required_version(run.session.source());
    }
}

void set_up_package_system(RunObjects& run, const Options& options) {
    // The package tools' configuration is the lock holder's while it runs.
    locked_listing::refuse_if_beside();
    // A run that loads no product has no product source to configure: it only finishes owed work.
    run.session.setUpPackageSystem(options.additionalSources, options.finishOnly ? engine::Session::Tools::UNTOUCHED
                                                                                 : engine::Session::Tools::CONFIGURED);
    if (options.finishOnly) return;
    engine::prepare(run.session);
}

void check_product_requests(const BuildManager& inventory, const Options& options);
void refuse_missing_settings_early(RunObjects& run, const Options& options);

// Part one: everything up to the listings.
void prepare_run(RunObjects& run, const Options& options) {
    run_feedback_command(options);
    allow_feedback_when_unset();

    run.session.openRepository();
    const std::string source = options.source.getUrl();
    ReportError::set_source_url(source);

    try {
        run.session.openInventory(source, options.target);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        restart_into_required_version(source);
    } catch (const missing_library&) {
        // Reported alone: no other source would help.
        throw;
    } catch (const interruption&) {
        // A stop is no unreadable source.
        throw;
    } catch (error& e) {
        // Shown last: after what failed, where the source comes from.
        // Only the default source earns the advice to give one: a source that was given is named,
        // and the lines before say why it could not be read.
        const bool defaultSource = source == SourceUrl(DEFAULT_SOURCE_URL).getUrl();
        e.lines.push_front(catalog_text(defaultSource ? "err_source_unreadable" : "err_source_unreadable_given",
                                        mask_url_passwords(source)));
        throw;
    }

    run.session.repository()->getBriefInfo();
    run.session.inventory()->calculateReleasesState(run.session.repository());
    Options::instance().interpretSelectors(*run.session.inventory());
    // Only now is it known whether the run changes the system: one that does finishes the record.
    if (options.command != Options::CMD_CHANGE) OpenWorkFinisher::tellPending(*run.session.repository());
    // Progress queries follow a run that may change the system; a source that cannot be read, or
    // a listing, ends the run before anyone asks.
    if (!options.readOnlyRun()) start_status_server();
    check_host_name();

    if (options.command == Options::CMD_ALL_RELEASES) {
        run.session.inventory()->cropReleasesByTags({}, {});
        print_and_succeed(ReleasesReporter(run.session.inventory(), nullptr, ReleasesReporter::LIST_PLAIN));
    }
    if (options.command == Options::CMD_PRODUCTS) {
        run.session.inventory()->removeNotActualReleases();
        print_and_succeed(ProductsReporter(&run.session.inventory()->releases));
    }
    if (options.command != Options::CMD_OS_LIST) {
        run.session.inventory()->removeNotActualReleases();
        run.session.inventory()->cropReleasesByTags(std::vector<std::string>(options.tiers), options.releaseIds);
    }
    // A run that only finishes what the ledger owes selects no release.
    if (options.selectors.empty() && !options.finishOnly) throw request_error(catalog_text("releases_no_selected"), 2);
    select_releases(run, options);
    if (options.command == Options::CMD_OS_LIST) print_and_succeed(OSListReporter(run.session.inventory()));

    check_compatibility(run);
    load_builds(run);
    if (options.command == Options::CMD_INSTALL_TYPES)
        print_and_succeed(InstallationTypesReporter(&run.session.components()->instTypes));
    if (options.command == Options::CMD_CHANGE || options.command == Options::CMD_PACKAGES)
        check_requested_names(options, run.session.components(), run.session.params());
    // What a request to change settles by itself is answered before the package tools are set up.
    const int command = options.command;
    if (command != Options::CMD_COMPONENTS && command != Options::CMD_RELEASES && command != Options::CMD_CHECK_UPDATES)
        check_product_requests(*run.session.inventory(), options);
    refuse_missing_settings_early(run, options);

    set_up_package_system(run, options);
    switch (options.command) {
        case Options::CMD_COMPONENTS:
            if (options.showOptions) run.session.params()->loadFromOptions();
            print_and_succeed(
                ComponentsReporter(run.session.inventory(), run.session.components(), run.session.params()));
        case Options::CMD_RELEASES:
            print_and_succeed(
                ReleasesReporter(run.session.inventory(), run.session.patches(), ReleasesReporter::LIST_PLAIN));
        case Options::CMD_CHECK_UPDATES:
            print_and_succeed(
                ReleasesReporter(run.session.inventory(), run.session.patches(), ReleasesReporter::LIST_UPDATES));
        default:
            break;
    }
}

void check_product_request(const BuildManager& inventory, const std::string& productId, int verb) {
    // An installation that an earlier run left unfinished is not installed yet: this run finishes it.
    if (driver::owed_installation(productId)) return;
    const std::string installed = inventory.getInstalledVersion(productId);
    if (verb == 1 && !installed.empty())
        throw request_error(catalog_text("err_prod_ver_already_installed", installed, productId), 1);
    if (verb == 3) {
        if (installed.empty()) throw request_error(catalog_text("err_prod_nocurrent", productId), 1);
        if (installed == inventory.getSelectedVersion(productId))
            throw request_error(catalog_text("err_prod_ver_already_installed", installed, productId), 1);
    }
}

// An installation that an earlier run left unfinished is not installed yet: this run finishes it,
// whatever form selected its components.
bool owes_installation_of(const std::string& productId) { return driver::owed_installation(productId).has_value(); }

void check_product_requests(const BuildManager& inventory, const Options& options) {
    for (const auto& [productId, request] : options.productRequests) {
        if (owes_installation_of(productId)) continue;
        check_product_request(inventory, productId, options.commandVerb);
        if (request.action == Options::ProductRequest::INSTALL_TYPE &&
            !inventory.getInstalledVersion(productId).empty())
            throw request_error(catalog_text("err_no_inst_types"), 1);
    }
}

void mark_names(ComponentManager& components, const std::string& productId, const std::vector<std::string>& names,
                int request);

// The components of the release that an earlier run was installing and left without its packages:
// an update installs them, as that run would have.
void mark_owed_components(ComponentManager& components, const BuildManager& inventory, const std::string& productId) {
    // The entry of the selected release that owes its packages (another release's may owe other steps).
    std::optional<OpenWork::Record> owed;
    for (const OpenWork::Record& entry : OpenWork().entries())
        if (entry.kind == OpenWork::Kind::INSTALL && entry.productId == productId &&
            (entry.remaining & OpenWork::PACKAGES) != 0 && entry.version == inventory.getSelectedVersion(productId))
            owed = entry;
    if (!owed) return;
    struct Owed : ComponentManager::Visitor {
        Owed(const std::string& id, const OpenWork::Record& r) : product(id), record(r) {}
        void visit(QzComponent* component) override {
            if (component->getProductId() != product || component->isInstalled()) return;
            std::vector<std::string> keys;
            component->getKeyPackageNames(keys);
            for (const auto& [name, version] : record.packages) {
                if (std::find(keys.begin(), keys.end(), name) == keys.end()) continue;
                names.push_back(component->name);
                return;
            }
        }
        const std::string& product;
        const OpenWork::Record& record;
        std::vector<std::string> names;
    } walk(productId, *owed);
    components.accept(walk);
    if (walk.names.empty()) return;
    debug("Components that the unfinished installation owes: " + quoted_list(walk.names));
    mark_names(components, productId, walk.names, QzComponent::REQ_INSTALL);
}

void mark_names(ComponentManager& components, const std::string& productId, const std::vector<std::string>& names,
                int request) {
    ComponentManager::MarkSpecifiedNamesComponents marker(&components, productId, names, request);
    components.accept(marker);
    marker.finish();
}

// A removal of the base component is the removal of the product: every installed component of it
// goes, so that the run's post step is the product's removal, not an installation of what is left.
void remove_product_with_base(ComponentManager& components, const std::string& productId) {
    const QzComponent* base = components.getBaseComponent(productId);
    if (base == nullptr || !base->isToRemove()) return;
    struct Left : ComponentManager::Visitor {
        explicit Left(const std::string& id) : product(id) {}
        void visit(QzComponent* component) override {
            if (component->getProductId() == product && component->isInstalled() && !component->isToRemove())
                left.push_back(component->name);
        }
        const std::string& product;
        std::vector<std::string> left;
    } walk(productId);
    components.accept(walk);
    if (walk.left.empty()) return;
    debug("The base component is removed: the product goes with it: " + quoted_list(walk.left));
    mark_names(components, productId, walk.left, QzComponent::REQ_REMOVE);
}

void apply_product_request(RunObjects& run, const Options& options, const std::string& productId,
                           const Options::ProductRequest& request) {
    ComponentManager& components = *run.session.components();
    debug("Determining components selection from command line options for product '" + productId + "'");
    switch (request.action) {
        case Options::ProductRequest::INSTALL_ALL:
            debug("All components selected to install");
            set_product_components_request(components.nodes.begin(), components.nodes.end(), QzComponent::REQ_INSTALL,
                                           "", false);
            break;
        case Options::ProductRequest::REMOVE_ALL:
            debug("All components selected to remove");
            set_product_components_request(components.nodes.begin(), components.nodes.end(), QzComponent::REQ_REMOVE,
                                           "", false);
            break;
        case Options::ProductRequest::UPGRADE_INSTALLED: {
            debug("The following components selected for upgrade: " + quoted_list(request.componentClasses));
            ComponentManager::MarkComponentsForUpgrade upgrade(request.componentClasses);
            components.accept(upgrade);
            upgrade.apply(&components);
            mark_owed_components(components, *run.session.inventory(), productId);
            break;
        }
        case Options::ProductRequest::INSTALL_TYPE: {
            // The presets are loaded for products that are not installed yet. The re-run of an
            // installation that an earlier run left unfinished asks for what that run chose.
            if (components.instTypes.findProduct(productId) == components.instTypes.products.end() &&
                owes_installation_of(productId)) {
                debug("The unfinished installation of '" + productId + "' stands for preset '" +
                      request.installationType + "'");
                mark_owed_components(components, *run.session.inventory(), productId);
                break;
            }
            debug("Components from preset '" + request.installationType + "' are selected");
            const InstTypes::insttype_t& type =
                components.instTypes.getProduct(productId).getType(request.installationType);
            if (type.kind == InstTypes::KIND_CUSTOM && options.commandName.empty())
                throw request_error(catalog_text("err_custom_installation_in_non_interactive_mode"), 1);
            select_components_by_install_type(&components, request.installationType, productId);
            if (!request.componentsToInstall.empty() || !request.componentsToRemove.empty()) {
                ComponentManager::MarkSpecifiedNamesComponents add(&components, productId, request.componentsToInstall,
                                                                   QzComponent::REQ_INSTALL);
                ComponentManager::MarkSpecifiedNamesComponents leave(&components, productId, request.componentsToRemove,
                                                                     QzComponent::REQ_LEAVE);
                components.accept(add);
                components.accept(leave);
                ComponentsChangeset changes;
                components.getCurrentChanges(&changes);
                components.resolveAndApplyChangeset(changes);
                add.finish();
                leave.finish();
            }
            break;
        }
        case Options::ProductRequest::EXPLICIT:
            debug("Components selected for installation: " + quoted_list(request.componentsToInstall));
            mark_names(components, productId, request.componentsToInstall, QzComponent::REQ_INSTALL);
            debug("Components selected for remove: " + quoted_list(request.componentsToRemove));
            mark_names(components, productId, request.componentsToRemove, QzComponent::REQ_REMOVE);
            remove_product_with_base(components, productId);
            break;
        default:
            throw request_error(catalog_text("err_no_command"), 2);
    }
}

void select_components(RunObjects& run, const Options& options) {
    for (const auto& [productId, request] : options.productRequests)
        apply_product_request(run, options, productId, request);
    for (const std::string& name : options.packagesToRemove)
        run.session.components()->additionalPackages.push_back(run.session.repository()->addRemoverFor(name));
    run.changeset = std::make_unique<ComponentsChangeset>();
    run.session.components()->getCurrentChanges(run.changeset.get());
    ComponentManager::MarkNeedForChecked needed(run.session.components());
    run.session.components()->accept(needed);
    engine::activate_addons(run.session);
}

void examine_components(RunObjects& run, const Options& options) {
    ComponentsExamine& examine = run.session.examineAnew();
    if (options.skipExamine || examine.doPreExamineAndCheckForCriticalIssues()) return;
    error e(6, 1, 1, 3);
    e << catalog_text("examine_unpassed") << "\n" << ExamineResultFormatter().format(examine.pre_results);
    throw e;
}

void report_disk_space(RunObjects& run, const Options& options) {
    std::map<std::string, std::int64_t> required;
    const unsigned downloadKb = run.session.installer()->getRequiredSpaceKb();
    if (!SourceUrl::isLocal(run.session.source()) && downloadKb != 0) required[run.session.target()] = downloadKb;
    run.session.components()->getDiskSpaceRequirements(required);
    if (required.empty()) return;
    const disk_requirement_t requirement = disk_requirement_of(required);
    // The report is what counts here; a shortage does not stop the run. With XML output standard
    // output carries the status document alone, so the report goes to the log.
    if (!xmlOutput) {
        check_disk_space(requirement, std::cout);
        return;
    }
    std::ostringstream report;
    check_disk_space(requirement, report);
    Log::Line(2) << report.str();
    (void)options;
}

// Nothing resolved, no patch pending and nothing owed: the product is there already, or there is none.
void nothing_to_do(RunObjects& run) {
    for (const auto& release : run.session.inventory()->releases) {
        if (release->isInstalled()) {
            Log::Line(0) << catalog_text("components_allready_installed");
            return;
        }
    }
    const std::string text = catalog_text("err_no_installed_product");
    Log::Line(0) << text;
    print_and_fail(text);
}

// The settings that the wizards would not let pass empty stop an installation before anything is
// changed; each line names the option that gives the value.
void refuse_settings(const std::vector<std::shared_ptr<Param>>& missing, const Options& options) {
    if (missing.empty()) return;
    // Of the commands only install takes settings, and the extended syntax; the others read them
    // from the settings file alone, so that is what they name.
    const bool takesOption = options.commandName == "install" || options.commandName.empty();
    const char* option = options.commandName == "install" ? "--options" : "--set-option";
    std::ostringstream text;
    for (const std::shared_ptr<Param>& param : missing) {
        const std::string& name = param->getName().empty() ? param->getId() : param->getName();
        const std::string productId = param->getComponents().front()->getProductId();
        if (takesOption)
            text << catalog_text("err_opt_setting_required", param->getId(), name, productId, option);
        else
            text << catalog_text("err_opt_setting_required_file", param->getId(), name, productId,
                                 Options::getComponentSettingsPath());
        const std::string limits = setting_limits(*param);
        if (!limits.empty()) text << " " << catalog_text("comps_option_limits", limits);
        text << "\n";
    }
    throw error(2, 1, 1, 1) << text.str();
}

void refuse_missing_settings(ParamManager& params, const Options& options) {
    refuse_settings(params.missingRequired(), options);
}

// Before the package tools are set up (the APT sync): the settings that the components named by an
// installation of a product not yet installed certainly need. The selection, later, also sees the
// components that their dependencies bring, and checks again.
void refuse_missing_settings_early(RunObjects& run, const Options& options) {
    if (options.command != Options::CMD_CHANGE) return;
    std::map<std::string, std::set<std::string>> named;
    for (const auto& [productId, request] : options.productRequests) {
        if (!run.session.inventory()->getInstalledVersion(productId).empty() || owes_installation_of(productId))
            continue;
        std::vector<std::string> names = request.componentsToInstall;
        if (request.action == Options::ProductRequest::INSTALL_TYPE) {
            const auto product = run.session.components()->instTypes.findProduct(productId);
            if (product == run.session.components()->instTypes.products.end()) continue;
            const InstTypes::insttype_t& type = product->getType(request.installationType);
            if (type.kind != InstTypes::KIND_LIST) continue;
            names.insert(names.end(), type.components.begin(), type.components.end());
        } else if (request.action != Options::ProductRequest::EXPLICIT) {
            continue;
        }
        std::set<std::string>& set = named[productId];
        set.insert(names.begin(), names.end());
        for (const std::string& name : request.componentsToRemove) set.erase(name);
    }
    if (named.empty()) return;
    const auto installs = [&](const QzComponent& component) {
        const auto product = named.find(component.getProductId());
        return product != named.end() && product->second.count(component.name) != 0;
    };
    refuse_settings(run.session.params()->missingRequiredFor(installs, options.componentSettings), options);
}

void install_selection(RunObjects& run, const Options& options) {
    Progress progress;
    select_components(run, options);
    examine_components(run, options);
    run.session.params()->init(run.session.components());
    run.session.params()->loadFromOptions();
    if (options.command != Options::CMD_PACKAGES) refuse_missing_settings(*run.session.params(), options);
    ReportError::set_to_install_report(ToInstallReporter(run.session.inventory(), run.session.components()));
    progress.stage(Progress::STAGE_RESOLV, 3);

    // A host whose package system fits no back end cannot go on to the resolution.
    run.session.backEnd();
    run.session.components()->checkRadioGroupSelection(*run.changeset);

    engine::FrontEnd frontEnd;
    frontEnd.finishesOwedWork = options.command == Options::CMD_CHANGE;
    frontEnd.holdPackages = options.holdPackages;
    frontEnd.systemOnly = options.installSystemOnly;
    frontEnd.giveUp = owed_steps::GiveUp::of(options.abandonUnfinished, options.abandonEntry);
    frontEnd.refuse = [](const std::string& text) { print_and_fail(text); };
    // What the command line cannot ask, it refuses (driver/CommandLineQuestions.h): an unsafe old
    // patch when the plan is shown, a kernel before the first change.
    frontEnd.show = [&run, &options](const engine::Plan& plan) {
        ReportError::set_packages_report(PackagesReporter(&plan.packages, run.session.repository(), false));
        if (options.command == Options::CMD_PACKAGES && plan.empty()) list_packages_and_succeed(run, plan);
        if (plan.empty()) return true;
        const std::string refused =
            driver::command_line_refusal(plan, engine::COMMAND_LINE, driver::Moment::SHOWN, options.commandName);
        if (!refused.empty()) print_and_fail(refused);
        if (options.command == Options::CMD_PACKAGES) list_packages_and_succeed(run, plan);
        if (options.disableMajorUpdates) {
            Log::Line(0) << catalog_text("major_updates_skipped");
            return false;
        }
        return true;
    };
    frontEnd.beforeChange = [&run, &options](const engine::Plan& plan) {
        tell_components_by_dependencies(run, plan);
        const std::string refused =
            driver::command_line_refusal(plan, engine::COMMAND_LINE, driver::Moment::CHANGE, options.commandName);
        if (!refused.empty()) {
            error e(5, 1, 1, 2);
            e << refused;
            throw e;
        }
        if (options.checkDiskSpace) report_disk_space(run, options);
    };
    if (engine::run(run.session, frontEnd) == engine::Outcome::NOTHING) nothing_to_do(run);
}

void work_non_interactive() {
    const Options& options = Options::instance();
    RunObjects run(options);
    // Every run that may change the system and made the settings owner keeps the values it was
    // given for the next run, whether it ends with success or an error. A listing or a dry run
    // leaves the file as it found it: it is rewritten whole from one run's settings.
    struct SaveSettings {
        engine::Session& session;
        ~SaveSettings() {
            if (!OptionValues::instance().readOnlyRun()) session.saveSettings();
        }
    } saveSettings{run.session};
    prepare_run(run, options);
    install_selection(run, options);
}

// The command line's front end: its failures are filed in the error report.
void run_command_line(Progress& progress) {
    Log::terminalMode = ::isatty(STDERR_FILENO) == 1;
    driver::run_reported_flow(progress, work_non_interactive);
    progress.finish();
}

const driver::FrontEndRegistration commandLine(Options::WM_COMMAND_LINE, {.run = run_command_line});

}  // namespace

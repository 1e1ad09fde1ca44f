/*
 * Walks the selected releases and their add-ons and turns each build's parsed description into
 * live components, sources, settings and actions. The visits read and load; commit then builds the
 * groups and hands the result to the component tree. Releases must be visited before add-ons,
 * because an add-on is attached to a release already seen. All visits share one component list in
 * which a name occurs once, so the order of loading decides which of two namesakes stays. A failed
 * visit is not rolled back: what was already passed to the managers and sources remains there.
 */
#include "inventory/BuildLoader.h"

#include <utility>

#include "common/Bootstrapper.h"
#include "common/Feedback.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "common/RunState.h"
#include "common/Version.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/ProductInf3FileGuard.h"
#include "inventory/Release.h"
#include "messages/Messages.h"
#include "packages/PkgManager.h"
#include "packages/Repository.h"
#include "sources/FileFetcher.h"
#include "sources/SourceConfig.h"
#include "sources/SourceManager.h"

// The loader sits in inventory/ by the Layout, yet loads components, their settings and patch
// lists: it is built into the run layer (cmake/layers.txt), whose services these includes name.
#include "components/ComponentManager.h"
#include "components/InstTypes.h"
#include "components/ParamManager.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "run/MicroUpdateManager.h"

namespace {

// The directory part of a description location, with its "/".
std::string location_dir(const std::string& location) {
    // Keeps everything before the last slash and puts one slash back: "a/b/x.inf3" gives "a/b/",
    // while "x.inf3" and "/x.inf3" both give "/".
    const std::string::size_type slash = location.rfind('/');
    return (slash == std::string::npos ? std::string() : location.substr(0, slash)) + "/";
}

// The message table is created at the first call and shared by later ones. The support value goes
// unchanged into the error's fourth argument.
error user_error(const char* key, int support) {
    static Messages msgs;
    error e(2, 1, 1, support);
    e << msgs.getMessage(key);
    return e;
}

// Needs a build with a living parent release and a product, and throws INTERNAL_ERROR otherwise.
// For an add-on build the parent is the release that visitAddon attached it to, so its components
// and groups are matched under that release's product.
std::string product_id_of(const Build& build) {
    const std::shared_ptr<Release> release = build.getParent();
    if (!release || !release->product) throw INTERNAL_ERROR;
    return release->product->id;
}

// Unlike product_id_of, accepts a build without a parent and answers with an empty id.
std::string release_id_of(const Build& build) {
    const std::shared_ptr<Release> release = build.getParent();
    return release ? release->id : std::string();
}

}  // namespace

// Copies the cause and refers to the release weakly, so a stored error does not keep the release
// alive.
BuildLoader::ErrLoadRelease::ErrLoadRelease(const error& cause, std::weak_ptr<Release> failed)
    : error(cause), release(std::move(failed)) {}

// The pointers are borrowed: the destructor frees none of them, so the objects must outlive the
// loader. A null source manager is tolerated here, but loading a build goes through
// checked_pointer for it.
BuildLoader::BuildLoader(Repository* repository, ComponentManager* componentManager, FileFetcher* fileFetcher,
                         SourceManager* sourceManager, ParamManager* paramManager,
                         MicroUpdateManager* microUpdateManager, guards_t* fileGuards)
    : repository(repository),
      componentManager(componentManager),
      fileFetcher(fileFetcher),
      sourceManager(sourceManager),
      paramManager(paramManager),
      microUpdateManager(microUpdateManager),
      fileGuards(fileGuards) {
    Log::Line(3) << "DEBUG: BuildLoader::BuildLoader() entry";
    sourceConfig = std::make_shared<SourceConfig>(repository);
    // The source serves the whole run, beyond this loader.
    if (sourceManager) sourceManager->keepSource(sourceConfig);
}

// Reports an unfinished load but undoes nothing. The flag is set by the last statement of commit,
// so a commit that throws halfway also ends in this warning.
BuildLoader::~BuildLoader() {
    if (!committed) Log::Line(2) << "Warning: BuildLoader finish with unsuccess.";
}

// Chooses the build for this host, reads its description and loads it. Errors from any of these
// steps leave wrapped with the release they belong to; an unselected release is passed over
// without a trace.
void BuildLoader::visitRelease(std::shared_ptr<Release> release) {
    if (!release->selected) return;
    try {
        Log::Line(3) << "DEBUG: BuildLoader: visit release " << release->id;
        // Recorded before anything can fail: visitAddon searches this list, and commit counts it.
        releases.push_back(release);
        const Opsys host;
        const std::shared_ptr<Build> build = release->SelectBestBuild(host);
        if (!build) {
            Log::Line(1) << "unable to find suitable to installation build from release " << release->id;
            throw user_error("err_rel_notsupp", 2);
        }
        // Finding no build and finding one that does not fit are separate outcomes with their own
        // messages, so the selected build is tested against the same host once more.
        if (!build->isCompatibleWith(host)) {
            Log::Line(1) << "This build is not compatible with current OS: Current OS is " << host
                         << "\n but this build for " << static_cast<const void*>(build.get());
            throw user_error("err_build_incomp", 1);
        }
        Log::Line(3) << "BuildLoader: load " << *build;
        // Must come before the lines below, since it sets the infFile that they and loadBuild
        // read.
        readDescription(build);
        const BuildInfFile& info = *build->infFile;
        build->osReleaseName = info.config.os_release_name;
        build->parametersFile = info.product.parameters_file;
        // Only remembered here. commit applies it, so a load that is given up does not change the
        // feedback switch through this class.
        sendFeedback = info.config.send_feedback;
        // Installation types come from releases in install mode; visitAddon does not load any.
        if (release->getUpdateMode() == Release::MODE_INSTALL) loadInstallationTypes(build);
        loadBuild(build, KIND_RELEASE, sourceConfig.get());
        checked_pointer<MicroUpdateManager>(microUpdateManager)->loadReleasePatches(build);
    } catch (const interruption&) {
        // A stop (while a description or a patch list downloads) is no failure of the release.
        throw;
    } catch (const error& e) {
        // Adds the release to the error so that the catcher can tell which one failed.
        throw ErrLoadRelease(e, release);
    } catch (...) {
        // Exceptions of other types keep their type and pass on without the release.
        Log::Line(3) << "DEBUG: BuildLoader: release visit failed (throwing an exception).";
        throw;
    }
}

// Attaches the add-on to the first visited release it applies to, even if later ones would fit
// too. Without such a release, or without a build for this system, the add-on is skipped and the
// run goes on, whereas a release without a build is an error.
void BuildLoader::visitAddon(Addon* addon) {
    Log::Line(3) << "DEBUG: BuildLoader: visit addon " << *addon;
    std::shared_ptr<Release> release;
    for (const auto& visited : releases) {
        if (addon->applicableTo(*visited)) {
            release = visited;
            break;
        }
    }
    if (!release) return;
    const std::shared_ptr<Build> build = addon->builds.getBestBuild(Opsys());
    if (!build) {
        Log::Line(2) << "Addon " << *addon << " have no build for current OS";
        return;
    }
    Log::Line(2) << "Attach addon " << *addon << " to release " << release->displayName();
    // Has to precede loading: the release id given to the build's actions and the product id used
    // for grouping are both found through the parent.
    build->setParent(release);
    try {
        readDescription(build);
        if (addon->lazy) {
            // The lookup creates an empty entry for a build not seen before, which the next lines
            // fill. Keys are weak pointers ordered by owner, so the map does not keep builds alive
            // and its order stays valid when one expires.
            std::shared_ptr<SourceConfigLazyAddon>& source = lazyAddonSources[build];
            if (!source) {
                source = std::make_shared<SourceConfigLazyAddon>(repository, addon->weak_from_this());
                if (sourceManager) sourceManager->keepSource(source);
            }
            // A lazy add-on's packages go to a source of its own instead of the one shared by
            // releases and ordinary add-ons.
            loadBuild(build, KIND_LAZY_ADDON, source.get());
        } else {
            loadBuild(build, KIND_ADDON, sourceConfig.get());
        }
    } catch (const interruption&) {
        throw;
    } catch (const error& e) {
        // The failure is reported against the release the add-on was attached to, not against the
        // add-on.
        throw ErrLoadRelease(e, release);
    }
}

// Fetches the description through a guard and parses the local copy. The build is changed only
// after parsing succeeded, so a broken description leaves its previous record in place.
void BuildLoader::readDescription(const std::shared_ptr<Build>& build) {
    auto guard = std::make_shared<ProductInf3FileGuard>(*checked_pointer<FileFetcher>(fileFetcher), build->config);
    // Stored with the caller before parsing, so the guard outlives this call even when the parser
    // throws.
    checked_pointer<guards_t>(fileGuards)->push_back(guard);
    auto info = std::make_shared<BuildInfFile>(guard->getLocalPath(), build->config);
    // The previous record is kept, not dropped, because others may still hold references into it
    // or use the element copies it points to.
    if (build->infFile) build->earlierInfFiles.push_back(std::move(build->infFile));
    build->infFile = std::move(info);
}

// Loads everything a build brings except its installation types and patch lists. Components come
// first, then the build's own actions, sources and settings. The description must have been read
// before.
void BuildLoader::loadBuild(const std::shared_ptr<Build>& build, int kind, checked_pointer<SourceConfig> source) {
    const BuildInfFile& info = *checked_pointer<BuildInfFile>(build->infFile.get());
    loadComponents(build, kind, source);
    loadBuildActions(build, source);
    // The signature settings are put on the build before addBuildSources receives it.
    build->gpgCheck = info.config.gpgcheck;
    build->gpgPublicKey = info.config.gpg_public_key;
    if (kind != KIND_LAZY_ADDON)
        checked_pointer<SourceManager>(sourceManager)
            ->addBuildSources(*checked_pointer<FileFetcher>(fileFetcher), build);
    applyBuildSettings(build, kind);
    build->uninstallSupport = info.config.uninstall_support;
    const std::string dir = location_dir(info.config_location);
    // Each record is copied because its base directory is filled in here, while the parsed
    // description stays unchanged.
    for (BuildInfFile::examine_t record : info.config.examine) {
        record.base_dir = dir;
        build->examineScripts.push_back(record);
    }
    // These three lists belong to the build as a whole; the packages of single components were
    // already passed on by loadComponents.
    for (const auto* list : {&info.update_packages, &info.thirdparty_packages, &info.ext_catalog_packages})
        for (Package* package : *list) source->addPackage(package);
}

// Reads the build's actions and hands them over together with its bootstrapper packages. The build
// is given both even when the description has no bootstrapper element; the action list is then
// empty.
void BuildLoader::loadBuildActions(const std::shared_ptr<Build>& build, checked_pointer<SourceConfig> source) {
    const BuildInfFile& info = *build->infFile;
    std::vector<Bootstrapper::Action*> actions;
    try {
        if (info.config.bootstrapper)
            Bootstrapper::readActions(actions, info.config.bootstrapper, release_id_of(*build));
    } catch (...) {
        // readActions may have appended some actions before it threw. Until setBootstrapper takes
        // them, this function holds them by plain pointer and has to delete them.
        for (Bootstrapper::Action* action : actions) delete action;
        throw;
    }
    build->setBootstrapper(info.config.bootstrapper_packages, std::move(actions));
    for (Package* package : info.config.bootstrapper_packages) source->addPackage(package);
}

// Turns each component record into a component and merges it by name into the shared list. A
// release's component yields to a namesake already listed, while an add-on's takes its place. With
// a null source the packages stay with the components but are registered nowhere.
void BuildLoader::loadComponents(const std::shared_ptr<Build>& build, int kind, checked_pointer<SourceConfig> source) {
    const BuildInfFile& info = *checked_pointer<BuildInfFile>(build->infFile.get());
    const std::string dir = location_dir(info.config_location);
    Log::Line(3) << "Load components from build " << info.config_location;
    Log::Line(3) << "Debug: from inf " << info.components.size() << " components";
    for (const auto& record : info.components) Log::Line(3) << record->name;
    const bool showHidden = OptionValues::instance().showHiddenComponents;
    for (const auto& recordPtr : info.components) {
        const BuildInfFile::component_t& record = *recordPtr;
        // An include placeholder cannot become a component, so meeting one ends the load with an
        // error.
        if (record.name == BuildInfFile::INCLUDE_PLACEHOLDER_NAME) {
            checked_pointer<FileFetcher>(fileFetcher)->getFile(record.description, "", "");
            error e;
            e << "  included components inside .build.inf3 temporary not supported";
            throw e;
        }
        if (webmolderSelected && info.product.id == "velmo" && record.name == "webmolder") {
            Log::Line(3) << "Skip component " << record.name << " by some hack";
            continue;
        }
        // The search covers components of all builds loaded so far, whatever their product.
        // Nothing is added to the list before the iterator is used below, so it stays valid.
        auto existing = components.end();
        for (auto it = components.begin(); it != components.end(); ++it) {
            if (it->component->name == record.name) {
                existing = it;
                break;
            }
        }
        // The first one wins for releases, also when one description lists a name twice. For
        // add-ons the later one replaces the earlier.
        if (existing != components.end() && kind == KIND_RELEASE) {
            Log::Line(2) << "Skip component " << record.name << " - it is already come from <include> product";
            continue;
        }
        auto component = std::make_shared<QzComponent>(build, record.name, record.description, record.environment,
                                                       record.keypackages);
        if (kind == KIND_LAZY_ADDON) component->lazyAddonBuild = build;
        // Tested before the list is touched, so an add-on component for another environment does
        // not displace the one already loaded.
        if (!component->matchesEnvironment()) {
            Log::Line(2) << "Skip component " << record.name << " because incompatible environment";
            continue;
        }
        // From here on settings and actions may refer to the component: the manager keeps it for
        // the run even when an add-on replaces it or the walk fails.
        componentManager->keepComponent(component);
        component->requires_ = record.requires_;
        component->hardwired_with = record.hardwired_with;
        component->conflicts = record.conflicts;
        component->legacy = record.legacy;
        component->component1 = record.component_1;
        component->uninstall_support = record.uninstall_support;
        // The show-hidden option overrides the description: a record marked hidden becomes visible
        // when the option is on.
        component->hidden = record.hidden && !showHidden;
        component->show_installed_hidden = record.show_installed_hidden;
        // Without a suffix in the description no template names are set, not even those the record
        // lists.
        if (!info.config.qv_template_suffix.empty())
            makeTemplateNames(*component, record.qvtemplates, info.config.qv_template_prefix);
        component->portOptions = record.ports_options;
        component->packages.insert(component->packages.end(), record.packages.begin(), record.packages.end());
        component->expackages = record.expackages;
        component->rmpackages = record.rmpackages;
        for (BuildInfFile::examine_t examine : record.examine) {
            examine.base_dir = dir;
            component->examineScripts.push_back(examine);
        }
        component->classes.insert(record.classes.begin(), record.classes.end());
        if (source)
            for (Package* package : record.packages) source->addPackage(package);
        component->bootstrapperPackages.insert(component->bootstrapperPackages.end(),
                                               record.bootstrapper_packages.begin(),
                                               record.bootstrapper_packages.end());
        if (source)
            for (Package* package : record.bootstrapper_packages) source->addPackage(package);
        // The actions go straight into the component, which the manager already keeps, so those
        // read before an exception still have a holder. This is why no cleanup is needed here,
        // unlike in loadBuildActions.
        if (record.bootstrapper) Bootstrapper::readActions(component->actions, record.bootstrapper, component->name);
        if (record.settings)
            checked_pointer<ParamManager>(paramManager)->loadSettings(component.get(), record.settings);
        // Reached after everything that can reject the record, so a component whose actions or
        // settings fail to load neither joins the list nor replaces another.
        if (existing == components.end()) {
            components.push_back(entry_t{component, false});
        } else {
            Log::Line(2) << "Overwrite component " << record.name << " with component from <include>";
            // The replaced component leaves the tree: settings that named it would have no owner.
            if (paramManager) paramManager->dropSettingsOf(existing->component.get());
            // The replacement takes over the entry and thereby the old component's position in the
            // list, which is the order commit follows.
            existing->component = component;
        }
        // The list entry shares this object, so the value reaches it although it is set after the
        // insertion.
        component->deny_implicit_removal = record.deny_implicit_removal;
    }
    Log::Line(3) << "Debug: after create QzComponent objects: " << components.size() << " components";
    for (const entry_t& entry : components) Log::Line(3) << entry.component->name;
    // commit builds groups for the builds in this list, so a build whose components failed to load
    // contributes none.
    builds.push_back(build);
}

// Names from the description are taken as they are, without the prefix. With none given, one is
// generated: with an empty prefix, component "base" gets "velmo8" and component "web" gets
// "velmo8-web"; with prefix "p" they get "p" and "p-web".
void BuildLoader::makeTemplateNames(QzComponent& component, std::vector<std::string> names, const std::string& prefix) {
    if (names.empty()) {
        const std::string base = prefix.empty() ? std::string("velmo8") : prefix;
        const std::string generated = component.name == "base" ? base : base + "-" + component.name;
        names.push_back(generated);
        Log::Line(3) << "QV template name for component " << component.name << " was generated: " << generated;
    }
    component.qvTemplates = std::move(names);
}

// Registers the listed types and completes them with standard ones. A description listing "Mini"
// yields Mini, Full and Custom; one that lists its own "Full" keeps that and gets only Custom
// added. The name is compared exactly, so "full" does not count.
void BuildLoader::loadInstallationTypes(const std::shared_ptr<Build>& build) {
    InstTypes& types = componentManager->instTypes;
    bool ownFull = false;
    for (const BuildInfFile::insttype_t& record : build->infFile->insttypes) {
        types.addType(build,
                      InstTypes::insttype_t{record.name, record.description, InstTypes::KIND_LIST, record.components});
        if (record.name == "Full") ownFull = true;
    }
    if (!ownFull)
        types.addType(build, InstTypes::insttype_t{"Full", "Install all components.", InstTypes::KIND_ALL, {}});
    types.addType(build, InstTypes::insttype_t{"Custom",
                                               "Custom components selection. Recommended only for experienced users.",
                                               InstTypes::KIND_CUSTOM,
                                               {}});
}

// Merges the build's settings into state shared by all builds of the run. The package name lists
// accumulate, while repodata and the yum source follow rules about which build prevails.
void BuildLoader::applyBuildSettings(const std::shared_ptr<Build>& build, int kind) {
    const BuildInfFile& info = *build->infFile;
    SourceManager& sources = *checked_pointer<SourceManager>(sourceManager);
    // A static set of the package manager, so these names outlast the loader. The removable names
    // wait in this loader until commit.
    PkgManager::preferredPackages.insert(info.preferred_packages.begin(), info.preferred_packages.end());
    removablePackages.insert(info.removable_packages.begin(), info.removable_packages.end());
    for (const std::string& name : info.force_remove_packages) sources.getBuildSettings().addForceRemovePackage(name);
    const FileFetcher& fetcher = *checked_pointer<FileFetcher>(fileFetcher);
    // The first mirror is preferred; the main source serves when there are none. With mirror "M",
    // description "/r/x.inf3" and updates directory "u", the archive address becomes
    // "M/r/u/ports.tgz".
    const std::string mirror = fetcher.mirrors.empty() ? fetcher.mainSourceUrl : fetcher.mirrors.front();
    sources.setPortsArchive(mirror + location_dir(info.config_location) + info.updates.dir + "/ports.tgz", "");
    for (const auto& [name, options] : info.update_package_options)
        sources.getBuildSettings().mergePortOptions(name, options);
    // Decided by the first release that gets here while no value is set; add-ons have no say.
    if (kind == KIND_RELEASE && !sources.hasRepodata()) sources.setRepodata(info.config.repodata);
    if (!info.config.qv_template_suffix.empty())
        sources.getBuildSettings().setOsTemplateName(info.config.qv_template_suffix);
    else
        Log::Line(2) << "Warning: qv_template_suffix is NOT defined in  " << info.config_location;
    if (!info.config.yum_source.empty()) {
        const std::string stored = sources.getYumMinimalVersion().empty() ? "0.0.0" : sources.getYumMinimalVersion();
        // The build asking for the highest minimal version supplies the source. With 3.2 stored, a
        // build naming 3.4 replaces it, and a second one naming 3.4 does not, because the
        // comparison is strict. Nothing stored counts as 0.0.0.
        if (Version(info.config.yum_minimal_version) > Version(stored))
            sources.setYumSource(info.config.yum_source, info.config.yum_minimal_version);
    }
    for (const auto& [path, size] : info.diskspace) componentManager->addDiskSpace(path, size);
}

// Builds the node for one group and, for an ordinary group, its inner groups by recursion. Members
// must already be in the list; a name not found there is logged and skipped, since its component
// may have been left out while loading.
std::shared_ptr<QzCompNode> BuildLoader::createGroup(BuildInfFile::group_t group, components_t& list,
                                                     const std::shared_ptr<Build>& build) {
    const std::string productId = product_id_of(*build);
    // Both name and product must match, so a group does not take a namesake that another product
    // brought. The returned pointer refers into the list, which must not grow while it is used.
    auto lookup = [&](const std::string& name) -> entry_t* {
        for (entry_t& entry : list)
            if (entry.component->name == name && entry.component->getProductId() == productId) return &entry;
        return nullptr;
    };
    // A component belongs to one group at most: the first that names it keeps it.
    auto taken = [&](const entry_t& entry) {
        // The mark lives in the shared list, so it also holds between groups of different builds.
        if (!entry.grouped) return false;
        Log::Line(3) << "Components grouping warning: component " << entry.component->name
                     << " is already in a group, ignore it for group '" << group.name << "'";
        return true;
    };
    if (group.radio) {
        auto radio = std::make_shared<QzRadioGroup>(group.name, group.description, build);
        radio->defaultName = group.default_component;
        // The flag is set even when the rule list is empty, which keeps "rules given, but none"
        // apart from "no rules given".
        if (group.has_switch_rules) {
            radio->switchRulesApply = true;
            for (const auto& [from, to] : group.switch_rules) radio->addSwitchRule(from, to);
        }
        for (const std::string& name : group.components) {
            entry_t* entry = lookup(name);
            if (!entry) {
                Log::Line(3) << "components group warning: unable to find specified component " << name << " for group "
                             << group.name << ", ignore";
                continue;
            }
            if (taken(*entry)) continue;
            // Held by the component manager since it was loaded.
            radio->addComponent(entry->component.get());
            entry->grouped = true;
        }
        return radio;
    }
    auto sub = std::make_shared<QzSubGroup>(group.name, group.description, build);
    for (const std::string& name : group.components) {
        entry_t* entry = lookup(name);
        if (!entry) {
            Log::Line(3) << "Components grouping warning: unable to find component with name " << name << " for group '"
                         << group.name << "'";
            continue;
        }
        if (taken(*entry)) continue;
        // An ordinary group shares ownership of its members, whereas the radio group above stores
        // plain pointers.
        sub->children.push_back(entry->component);
        entry->grouped = true;
    }
    // Inner groups come after the group's own members. If a group and its inner group both name
    // component "a", the outer one keeps it and the inner one skips it.
    for (const BuildInfFile::group_t& inner : group.groups) sub->children.push_back(createGroup(inner, list, build));
    return sub;
}

// Call it once, after all visits: a second call would hand the same nodes to the component manager
// again.
void BuildLoader::commit() {
    Log::Line(3) << "DEBUG: BuildLoader::commit() entry";
    // All groups are built before any component is added, because a component counts as ungrouped
    // only once the groups of every build have had their pick.
    for (const auto& build : builds)
        for (const BuildInfFile::group_t& group : build->infFile->groups)
            groups.push_back(createGroup(group, components, build));
    for (const entry_t& entry : components)
        if (!entry.grouped) componentManager->addNode(entry.component);
    // createGroup returns radio groups and subgroups, which makes the cast valid. A group left
    // empty, for instance because its components were skipped, does not enter the tree.
    for (const auto& node : groups)
        if (!static_cast<const QzGroup&>(*node).empty()) componentManager->addNode(node);
    for (const std::string& name : removablePackages) checked_pointer<Repository>(repository)->addRemoverFor(name);
    // A run that only finishes or gives up owed work selects no release, as it should.
    if (releases.empty()) Log::Line(OptionValues::instance().finishOnly ? 2 : 0) << "Warning: no any release selected!";
    Log::Line(2) << "BuildLoader: " << releases.size() << " releases processed";
    set_feedback_allowed(sendFeedback);
    // Stays last, so that any exception above leaves the load marked as unfinished for the
    // destructor.
    committed = true;
}

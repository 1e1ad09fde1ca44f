// Loads the builds of the selected releases and of the add-ons that apply to them into the
// component model: components, groups, settings, installation types, actions, package sources
// and patch lists. The commit hangs the components and groups into the component tree.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/checked_pointer.h"
#include "common/error.h"
#include "inventory/BuildInfFile.h"
#include "inventory/BuildManager.h"

class Addon;
class Build;
class ComponentManager;
class FileFetcher;
class MicroUpdateManager;
class ParamManager;
class ProductInf3FileGuard;
class QzCompNode;
class QzComponent;
class Release;
class Repository;
class SourceConfig;
class SourceConfigLazyAddon;
class SourceManager;

class BuildLoader : public BuildManager::Visitor {
public:
    // The error that stopped loading a release, with that release.
    class ErrLoadRelease : public error {
    public:
        ErrLoadRelease(const error& cause, std::weak_ptr<Release> release);
        std::weak_ptr<Release> release;
    };

    enum { KIND_RELEASE = 0, KIND_ADDON = 1, KIND_LAZY_ADDON = 2 };

    // A component and whether a group took it.
    struct entry_t {
        std::shared_ptr<QzComponent> component;
        bool grouped = false;
    };
    using components_t = std::vector<entry_t>;
    using guards_t = std::vector<std::shared_ptr<ProductInf3FileGuard>>;

    BuildLoader(Repository* repository, ComponentManager* componentManager, FileFetcher* fileFetcher,
                SourceManager* sourceManager, ParamManager* paramManager, MicroUpdateManager* microUpdateManager,
                guards_t* fileGuards);
    BuildLoader(const BuildLoader&) = delete;
    BuildLoader& operator=(const BuildLoader&) = delete;
    ~BuildLoader() override;

    void visitRelease(std::shared_ptr<Release> release) override;
    void visitAddon(Addon* addon) override;
    void visitBuild(Build*) override {}

    // Builds the groups and hands the components and groups to the component manager.
    void commit();

    // The components of one build; source receives their packages (none without a source).
    void loadComponents(const std::shared_ptr<Build>& build, int kind, checked_pointer<SourceConfig> source);
    void loadInstallationTypes(const std::shared_ptr<Build>& build);
    void applyBuildSettings(const std::shared_ptr<Build>& build, int kind);
    // A new group node of the build's product; the members it takes are marked grouped.
    std::shared_ptr<QzCompNode> createGroup(BuildInfFile::group_t group, components_t& list,
                                            const std::shared_ptr<Build>& build);
    static void makeTemplateNames(QzComponent& component, std::vector<std::string> names, const std::string& prefix);

    // Set by the flow before the walk when the product "webmolder" is selected.
    bool webmolderSelected = false;

    const components_t& getComponents() const { return components; }
    const std::vector<std::shared_ptr<Release>>& getReleases() const { return releases; }
    const std::vector<std::shared_ptr<Build>>& getBuilds() const { return builds; }

private:
    void loadBuild(const std::shared_ptr<Build>& build, int kind, checked_pointer<SourceConfig> source);
    void loadBuildActions(const std::shared_ptr<Build>& build, checked_pointer<SourceConfig> source);
    // Fetches the description under a guard and makes it the build's.
    void readDescription(const std::shared_ptr<Build>& build);

    Repository* repository;
    ComponentManager* componentManager;
    FileFetcher* fileFetcher;
    SourceManager* sourceManager;
    ParamManager* paramManager;
    MicroUpdateManager* microUpdateManager;
    guards_t* fileGuards;
    std::shared_ptr<SourceConfig> sourceConfig;
    std::map<std::weak_ptr<Build>, std::shared_ptr<SourceConfigLazyAddon>, std::owner_less<std::weak_ptr<Build>>>
        lazyAddonSources;
    bool committed = false;
    bool sendFeedback = false;
    components_t components;
    std::vector<std::shared_ptr<QzCompNode>> groups;
    std::set<std::string> removablePackages;
    std::vector<std::shared_ptr<Release>> releases;
    std::vector<std::shared_ptr<Build>> builds;
};

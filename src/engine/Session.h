// The objects of one run, made, owned and released by the engine in one order: the repository of
// installed packages, the fetcher and inventory of the source, the model of the selected releases
// (components, package sources, settings, patches, the guards of the build descriptions), the
// configurator of the package tools, the examination and the back end. A front end asks its session
// for them and holds none itself; what it is handed lives until the session drops it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/OptionValues.h"

class auto_configurator;
class BuildManager;
class ComponentManager;
class ComponentsExamine;
class FileFetcher;
class Installer;
class MicroUpdateManager;
class ParamManager;
class ProductInf3FileGuard;
class Repository;
class SourceManager;
class SystemSpecificConfigurator;

namespace engine {

struct Plan;

class Session {
public:
    struct Settings {
        // The package tools' configuration is restored when the configurator goes (the option
        // skip-cleanup leaves it as the run made it).
        bool restoreTools = true;
        // The run ends with the process: the model is given back with it at once, not object by
        // object (which costs a tenth of a run).
        bool keepModelToExit = false;
    };

    explicit Session(Settings settings);
    // Releases every object: the model first (see dropModel), then the inventory, the fetcher and
    // the repository.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // --- The inventory.
    // Makes the repository with the reader of the host's installed packages once and keeps it;
    // true when it is new (its packages are not read yet).
    bool openRepository();
    // A new fetcher and inventory for the source, in place of the earlier ones and of the model
    // built on them. The inventory's errors pass (NeedSelfUpgrade among them).
    void openInventory(const std::string& source, const std::string& target);
    // The model, the inventory, the fetcher and the repository go.
    void closeInventory();

    // --- The model of the selected releases.
    // A new component model, package sources, settings owner and patch manager, with the builds
    // of the selected releases loaded into them (the packages of an earlier model's builds gone
    // from the repository). A load that fails leaves no model; its error passes.
    void loadBuilds();
    // What refers to the model goes before it: the patches, the back end, the examination, the
    // configurator (which restores the package tools while its objects exist), the guards of the
    // build descriptions (each checks its description on the server as it goes), the settings, the
    // package sources and the components.
    void dropModel();

    // --- The package system.
    // How the package tools are left once the configurator is made: configured for the run's
    // sources; configured without any change that a quit would leave behind until the admin confirms
    // the installation; or untouched (a run that only finishes owed work has no product source).
    enum class Tools { CONFIGURED, DEFERRED, UNTOUCHED };
    // The model's extension sources and the sources the options add, then the configurator of the
    // host for them, in place of any earlier one (which restores the package tools first). It changes
    // no package: a yum that the builds need is installed by the run (a listing or a dry run tells it).
    void setUpPackageSystem(const std::vector<OptionValues::SourceSpec>& additionalSources, Tools tools);
    // Restores the package tools' configuration now, when the session restores it at all: a stop
    // that ends the process at once, before the session is released.
    void restorePackageTools();
    // A new examination of the model before the installation, in place of the earlier one.
    ComponentsExamine& examineAnew();
    // The back end of the model, made when there is none; raises err_unkn_pkgsys when no back end
    // fits the host. The finishing of owed work tells it what it takes over.
    Installer& backEnd();
    // A new back end in place of the one held, for a run that resolves its own plan.
    Installer& backEndAnew();
    // A back end that has not resolved yet, for a resolution (engine/Plan.h): the one made before it,
    // which the finishing of owed work talked to, or a new one in place of one that resolved.
    Installer& backEndToResolve();
    // A back end that has not resolved: the one held, or a new one in place of one that resolved.
    Installer& backEndUnresolved();
    // Whether the back end held now resolved the plan: the packages it would install are the plan's.
    bool holds(const Plan& plan) const;

    // Keeps the settings owner's values for the next run; a failure is logged.
    void saveSettings();

    // The objects; null while the session has none.
    Repository* repository() const { return repo.get(); }
    FileFetcher* fetcher() const { return fetch.get(); }
    BuildManager* inventory() const { return builds.get(); }
    ComponentManager* components() const { return model.get(); }
    SourceManager* sources() const { return packageSources.get(); }
    ParamManager* params() const { return settingsOwner.get(); }
    MicroUpdateManager* patches() const { return patchManager.get(); }
    // The do-nothing configurator until one is made.
    SystemSpecificConfigurator* configurator() const;
    ComponentsExamine* examine() const { return examination.get(); }
    Installer* installer() const { return installerHeld.get(); }
    // Where the source is and where the fetcher keeps what it downloads.
    const std::string& source() const { return sourceUrl; }
    const std::string& target() const { return targetDir; }

protected:
    // A test's session puts the objects of its fixture in place of those a source would give.
    const Settings settings;
    std::string sourceUrl;
    std::string targetDir;
    std::unique_ptr<Repository> repo;
    std::unique_ptr<FileFetcher> fetch;
    std::unique_ptr<BuildManager> builds;
    std::unique_ptr<ComponentManager> model;
    std::unique_ptr<SourceManager> packageSources;
    std::unique_ptr<ParamManager> settingsOwner;
    std::unique_ptr<MicroUpdateManager> patchManager;
    std::vector<std::shared_ptr<ProductInf3FileGuard>> guards;
    std::unique_ptr<auto_configurator> configuratorHolder;
    std::unique_ptr<ComponentsExamine> examination;
    std::unique_ptr<Installer> installerHeld;

private:
    // The repository's own readers with their packages, the dummy packages and the packages of the
    // loaded builds are released once the model that uses them is gone (or kept to the end).
    void releaseInventory();
    // The part of dropModel after the configurator.
    void dropSettingsAndComponents();

    bool backEndResolved = false;
    // A model was loaded before: the repository holds its builds' packages.
    bool loadedBefore = false;
};

}  // namespace engine

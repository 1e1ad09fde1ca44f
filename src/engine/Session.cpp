/*
 * Builds, replaces and tears down the chain of objects that a run works on. The usual path is
 * openInventory, loadBuilds, setUpPackageSystem and then one of the back end getters, each step
 * using what the earlier ones left in the members. Replacing a lower object first drops what was
 * built on it, which is why openInventory and loadBuilds both begin with dropModel. The flag
 * backEndResolved belongs to the back end held and decides whether it may serve another
 * resolution.
 */
#include "engine/Session.h"

#include "common/LedgerOpening.h"
#include "common/Log.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "engine/HostPackageSystem.h"
#include "engine/Plan.h"
#include "installer/Installer.h"
#include "installer/SystemSpecificConfigurator.h"
#include "installer/auto_configurator.h"
#include "inventory/BuildLoader.h"
#include "inventory/BuildManager.h"
#include "inventory/ProductInf3FileGuard.h"
#include "messages/CatalogText.h"
#include "packages/Repository.h"
#include "run/ComponentsExamine.h"
#include "run/MicroUpdateManager.h"
#include "sources/FileFetcher.h"
#include "sources/SourceManager.h"
#include "sources/SourceUrl.h"

namespace engine {

Session::Session(Settings s)
    : settings(s), configuratorHolder(std::make_unique<auto_configurator>(nullptr, s.restoreTools)) {}

// Follows dropModel's order, but destroys the configurator's holder itself instead of emptying it.
Session::~Session() {
    patchManager.reset();
    installerHeld.reset();
    examination.reset();
    // Restores the package tools' configuration while the objects it refers to still exist; a
    // failure is logged, as nothing may leave a destructor.
    configuratorHolder.reset();
    dropSettingsAndComponents();
    releaseInventory();
}

bool Session::openRepository() {
    if (repo) return false;
    repo = std::make_unique<Repository>();
    create_system_package_reader(repo.get(), false);
    return true;
}

void Session::openInventory(const std::string& source, const std::string& target) {
    dropModel();
    // Nothing is loaded from the inventory being replaced any more.
    release_inventory_builds(builds.get());
    // The old inventory was made from the old fetcher, so it goes before the assignment to fetch
    // destroys that one.
    builds.reset();
    openRepository();
    sourceUrl = source;
    targetDir = target;
    fetch = std::make_unique<FileFetcher>(SourceUrl(SourceUrl::getDirUrl(source)).getUrl(), target);
    // If this raises, builds stays null and a later loadBuilds ends in INTERNAL_ERROR.
    builds = std::make_unique<BuildManager>(*fetch, SourceUrl::getFileName(source));
}

void Session::closeInventory() {
    dropModel();
    releaseInventory();
}

void Session::releaseInventory() {
    if (settings.keepModelToExit) {
        keep_until_exit(std::move(builds));
        fetch.reset();
        keep_until_exit(std::move(repo));
        return;
    }
    // The repository's readers go before the packages of the loaded builds, which the repository
    // may still list.
    release_repository_readers(repo.get());
    release_inventory_builds(builds.get());
    builds.reset();
    fetch.reset();
    repo.reset();
}

void Session::loadBuilds() {
    dropModel();
    if (!repo || !fetch || !builds) throw INTERNAL_ERROR;
    // The packages of the builds loaded before go: the new model reads its own.
    if (loadedBefore) repo->keepSystemPackagesOnly();
    // Set before the load, so that packages left by a load that fails halfway are also cleared by
    // the next call.
    loadedBefore = true;
    model = std::make_unique<ComponentManager>();
    packageSources = std::make_unique<SourceManager>(repo.get());
    settingsOwner = std::make_unique<ParamManager>();
    patchManager = std::make_unique<MicroUpdateManager>(fetch.get(), model.get());
    try {
        // Declared inside the try block: the loader holds raw pointers to the new objects, and
        // unwinding destroys it before the handler drops them.
        BuildLoader loader(repo.get(), model.get(), fetch.get(), packageSources.get(), settingsOwner.get(),
                           patchManager.get(), &guards);
        loader.webmolderSelected = builds->isProductSelected("webmolder");
        builds->accept(loader);
        loader.commit();
    } catch (...) {
        // Half a model would be taken for the selection's.
        dropModel();
        throw;
    }
}

// Works on a session without a model too, as resetting an empty pointer does nothing. The back end
// was given the configurator's pointer, so it goes before the configurator does.
void Session::dropModel() {
    patchManager.reset();
    installerHeld.reset();
    backEndResolved = false;
    examination.reset();
    configuratorHolder->reset(nullptr);
    dropSettingsAndComponents();
}

void Session::dropSettingsAndComponents() {
    // The fetcher still exists here: openInventory replaces it, and releaseInventory drops it,
    // only after this has run.
    guards.clear();
    settingsOwner.reset();
    if (settings.keepModelToExit) {
        keep_until_exit(std::move(packageSources));
        keep_until_exit(std::move(model));
        return;
    }
    packageSources.reset();
    model.reset();
}

void Session::setUpPackageSystem(const std::vector<OptionValues::SourceSpec>& additionalSources, Tools tools) {
    SourceManager& sources = *checked_pointer(packageSources.get());
    sources.addExtensionsSource(model.get());
    sources.addAdditionalSources(additionalSources, targetDir);
    configuratorHolder->reset(
        create_system_configurator(repo.get(), fetch.get(), sourceUrl, model.get(), packageSources.get()));
    // Leaves before the dry-run report as well as before any configuration.
    if (tools == Tools::UNTOUCHED) return;
    if (OptionValues::instance().readOnlyRun()) {
        // A listing or a dry run changes nothing: it tells what readying the package tool would do.
        LedgerOpening ledger;
        configurator()->readyPackageTool(ledger.pen());
    }
    // Must precede configureSystem, which would otherwise make its changes at once.
    if (tools == Tools::DEFERRED) configurator()->deferChanges();
    configurator()->configureSystem();
}

void Session::restorePackageTools() {
    if (settings.restoreTools) configurator()->restoreSystem();
}

SystemSpecificConfigurator* Session::configurator() const { return configuratorHolder->get(); }

ComponentsExamine& Session::examineAnew() {
    // Dropped first so that the old and new examinations never exist together, as they would with
    // the assignment alone.
    examination.reset();
    examination = std::make_unique<ComponentsExamine>(model.get(), fetch.get());
    return *examination;
}

Installer& Session::backEnd() {
    if (installerHeld) return *installerHeld;
    std::unique_ptr<Installer> made = create_installer(repo.get(), model.get(), configurator());
    // A host whose package system fits no back end cannot go on to the resolution.
    if (!made) {
        error e(4, 1, 1, 2);
        e << catalog_text("err_unkn_pkgsys");
        throw e;
    }
    // Held only after the null check, so a failed attempt leaves no back end and the next call
    // tries again.
    installerHeld = std::move(made);
    backEndResolved = false;
    return *installerHeld;
}

Installer& Session::backEndAnew() {
    installerHeld.reset();
    return backEnd();
}

Installer& Session::backEndUnresolved() {
    // A back end resolves once.
    if (backEndResolved) installerHeld.reset();
    return backEnd();
}

// The flag is set as the back end is handed out, before the caller resolves, so a failed
// resolution uses it up too. Called twice in a row, the first call marks the back end and the
// second finds the mark, drops that one and makes another.
Installer& Session::backEndToResolve() {
    Installer& installer = backEndUnresolved();
    backEndResolved = true;
    return installer;
}

bool Session::holds(const Plan& plan) const {
    // Without the flag, an empty plan could match a back end whose list was simply not filled yet.
    if (!installerHeld || !backEndResolved) return false;
    const cpkgs_t& resolved = installerHeld->getResolvedList();
    return resolved == plan.packages;
}

// Does nothing without a model. Exceptions of other types than the two caught here still reach the
// caller.
void Session::saveSettings() {
    if (!settingsOwner) return;
    try {
        settingsOwner->save();
    } catch (const error& e) {
        Log::Line(1) << "Unable to save the settings: " << e.getText();
    } catch (const std::exception& e) {
        Log::Line(1) << "Unable to save the settings: " << e.what();
    }
}

}  // namespace engine

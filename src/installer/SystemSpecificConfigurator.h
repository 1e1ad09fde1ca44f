// Base of the package-system configurators: sets the package tools up for the run's package
// sources, offers the packages the configured tool can install, and restores the system after.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "components/AvailablePackages.h"

class ComponentManager;
class Installer;
class LedgerPen;
class Package;

class SystemSpecificConfigurator : public AvailablePackages {
public:
    SystemSpecificConfigurator();
    SystemSpecificConfigurator(const SystemSpecificConfigurator&) = delete;
    SystemSpecificConfigurator& operator=(const SystemSpecificConfigurator&) = delete;
    // Never restores: that is the holder's job.
    ~SystemSpecificConfigurator() override;

    // Rewrites the package tool's source configuration for the sources now registered.
    void doReconfigureSystem() override = 0;
    // Asks the tool about many names at once, before single questions come.
    virtual void prepareAvailablePackagesList(const std::vector<std::string>& names);
    // The back end that goes with this configurator, owned by the caller; null when it has none
    // (the driver then falls back to the rpm back end).
    virtual std::unique_ptr<Installer> createInstaller(ComponentManager* componentManager);

    // Configures the package tools; a second call is an internal error.
    void configureSystem();
    // The problem text of the configured package system (empty when usable); checked once.
    std::string checkConfiguration();
    // Undoes the configuration when it was made.
    void restoreSystem();
    bool isConfigured() const { return configured; }
    // Until the admin confirms an installation (the text wizard's pages), the configuration makes
    // no change that a quit would leave behind: what only an installation needs is told, and made
    // by confirmInstallation. Called before configureSystem.
    void deferChanges() { changesDeferred = true; }
    // The admin has confirmed the installation: what was deferred is made now.
    void confirmInstallation();
    // Makes the package tool ready for the run's installation, a step of the run once the admin
    // agreed to it (the yum configurator installs a newer yum); nothing by default.
    virtual void readyPackageTool(LedgerPen& pen);

    // Seconds each command of a restore may run: a command that waits for a lock that a hung
    // process holds must not keep the end of the run waiting for ever.
    static int restoreCommandSeconds;
    // Runs one command of a restore within that time. False, after telling the user what was
    // left undone, when it ran out of time; a failure of the command is only logged.
    static bool run_restore_command(const std::string& command);

    // The package the configured tool offers under the name, from the cache or asked of the
    // tool; null when none. Before configureSystem: err_sysconf_init.
    const Package* getAvailablePackage(const std::string& name) override;
    // Ownership of a package this configurator made for an answer; null when it is not its own.
    // The back end hands an installed one over to the repository, which keeps it for the run.
    virtual std::unique_ptr<Package> releaseMadePackage(const Package* package);

protected:
    virtual const Package* doGetAvailablePackage(const std::string& name) = 0;
    virtual void doConfigureSystem() = 0;
    virtual std::string doCheckConfiguration();
    // One-time hook that nothing invokes yet.
    virtual void doPostConfigure();
    virtual void doRestoreSystem() = 0;
    // Makes what deferChanges held back; nothing by default.
    virtual void doConfirmInstallation();
    bool deferringChanges() const { return changesDeferred; }

    // A configurator whose configuration already changed the system before it can fail sets
    // this itself, so that the restore still runs.
    void markConfigured() { configured = true; }

    std::vector<const Package*> auxPackages;
    // Searched by name before the tool is asked; the base never fills it.
    std::vector<const Package*> availablePackages;

private:
    bool configured = false;
    bool changesDeferred = false;
    [[maybe_unused]] bool postConfigured = false;
    bool checkDone = false;
    std::string checkResult;
};

// Takes the package out of the owning list; null when the list does not hold it.
template <class T>
std::unique_ptr<Package> release_from(std::vector<std::unique_ptr<T>>& owned, const Package* package) {
    for (auto it = owned.begin(); it != owned.end(); ++it) {
        if (it->get() != package) continue;
        std::unique_ptr<Package> released(it->release());
        owned.erase(it);
        return released;
    }
    return nullptr;
}

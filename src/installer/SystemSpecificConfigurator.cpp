/*
 * Keeps the order of a configurator's life and leaves the real work to the hooks of the derived
 * class. configureSystem runs once and opens the way for checkConfiguration, getAvailablePackage
 * and restoreSystem, which all test the same configured flag. Changes deferred before it are made
 * by confirmInstallation. The remaining hooks have empty defaults here.
 */
#include "installer/SystemSpecificConfigurator.h"

#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/error.h"
#include "installer/Installer.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "packages/Package.h"

int SystemSpecificConfigurator::restoreCommandSeconds = 120;

bool SystemSpecificConfigurator::run_restore_command(const std::string& command) {
    std::ostringstream output;
    const int code = run_bounded(command, restoreCommandSeconds, output);
    if (code == 0) return true;
    // The command ran and failed: that is logged and still returns true, so only a negative code
    // yields false.
    if (code > 0) {
        Log::Line(2) << "Warning: '" << command << "' failed:\n" << output.str();
        return true;
    }
    Log::Line(0) << catalog_text("restore_left_undone", command, restoreCommandSeconds);
    return false;
}

SystemSpecificConfigurator::SystemSpecificConfigurator() = default;

SystemSpecificConfigurator::~SystemSpecificConfigurator() = default;

void SystemSpecificConfigurator::prepareAvailablePackagesList(const std::vector<std::string>&) {}

std::unique_ptr<Installer> SystemSpecificConfigurator::createInstaller(ComponentManager*) { return nullptr; }

std::unique_ptr<Package> SystemSpecificConfigurator::releaseMadePackage(const Package*) { return nullptr; }

std::string SystemSpecificConfigurator::doCheckConfiguration() { return std::string(); }

void SystemSpecificConfigurator::doPostConfigure() {}

void SystemSpecificConfigurator::doConfirmInstallation() {}

void SystemSpecificConfigurator::readyPackageTool(LedgerPen&) {}

void SystemSpecificConfigurator::confirmInstallation() {
    if (!changesDeferred) return;
    // Cleared before the hook, so deferringChanges() is already false inside it and a second call
    // does nothing. If nothing is configured yet, a later configureSystem simply sees no deferral.
    changesDeferred = false;
    if (configured) doConfirmInstallation();
}

void SystemSpecificConfigurator::configureSystem() {
    if (configured) throw INTERNAL_ERROR;
    doConfigureSystem();
    // Reached only when the hook returned: after an exception restoreSystem does nothing, unless
    // the hook had called markConfigured.
    configured = true;
}

std::string SystemSpecificConfigurator::checkConfiguration() {
    if (!configured) throw INTERNAL_ERROR;
    // A flag of its own, because an empty result is a valid answer and must not cause a second
    // check.
    if (!checkDone) {
        checkResult = doCheckConfiguration();
        checkDone = true;
    }
    return checkResult;
}

void SystemSpecificConfigurator::restoreSystem() {
    if (configured) doRestoreSystem();
}

const Package* SystemSpecificConfigurator::getAvailablePackage(const std::string& name) {
    if (!configured) {
        static Messages msgs;
        error e(3, 1, 1, 3);
        e << msgs.getMessage("err_sysconf_init");
        throw e;
    }
    for (const Package* package : availablePackages) {
        if (package && package->name == name) return package;
    }
    return doGetAvailablePackage(name);
}

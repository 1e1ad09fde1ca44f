#include "installer/SystemSpecificConfigurator.h"

#include "common/error.h"
#include "messages/Messages.h"

SystemSpecificConfigurator::SystemSpecificConfigurator() = default;

SystemSpecificConfigurator::~SystemSpecificConfigurator() = default;

void SystemSpecificConfigurator::prepareAvailablePackagesList(const std::vector<std::string>&) {}

void SystemSpecificConfigurator::configureSystem() {
    doConfigureSystem();
    configured = true;
    available.clear();
}

void SystemSpecificConfigurator::restoreSystem() {
    if (configured) doRestoreSystem();
}

const Package* SystemSpecificConfigurator::getAvailablePackage(const std::string& text) {
    if (!configured) {
        static Messages msgs;
        error e(3, 1, 1, 3);
        e << msgs.getMessage("err_sysconf_init");
        throw e;
    }
    auto found = available.find(text);
    if (found != available.end()) return found->second;
    const Package* package = doGetAvailablePackage(text);
    available.emplace(text, package);
    return package;
}

// Base of the package-system configurators: sets the package tools up for the run's package
// sources, offers the packages the configured tool can install, and restores the system after.
#pragma once

#include <map>
#include <string>
#include <vector>

class Package;

class SystemSpecificConfigurator {
public:
    SystemSpecificConfigurator();
    SystemSpecificConfigurator(const SystemSpecificConfigurator&) = delete;
    SystemSpecificConfigurator& operator=(const SystemSpecificConfigurator&) = delete;
    virtual ~SystemSpecificConfigurator();

    // Rewrites the package tool's source configuration for the sources now registered.
    virtual void doReconfigureSystem() = 0;
    // Fills the cache of available packages for the key package names of all components.
    virtual void prepareAvailablePackagesList(const std::vector<std::string>& names);

    // Configures the package tools once.
    void configureSystem();
    // Undoes the configuration when it was made.
    void restoreSystem();
    bool isConfigured() const { return configured; }

    // The package the configured tool offers for the package text (path prefix included), from
    // the cache or asked of the tool; null when none. Before configureSystem: err_sysconf_init.
    const Package* getAvailablePackage(const std::string& text);

protected:
    virtual const Package* doGetAvailablePackage(const std::string& text) = 0;
    virtual void doConfigureSystem() = 0;
    virtual void doRestoreSystem() = 0;

private:
    bool configured = false;
    std::map<std::string, const Package*> available;
};

// Owns the run's package-system configurator and restores the package tools' configuration
// when the configurator is dropped or replaced; holds a do-nothing one when there is none.
#pragma once

#include "installer/SystemSpecificConfigurator.h"

class auto_configurator {
public:
    class DummyConfigurator : public SystemSpecificConfigurator {
    public:
        void doReconfigureSystem() override {}

    protected:
        const Package* doGetAvailablePackage(const std::string&) override { return nullptr; }
        void doConfigureSystem() override {}
        void doRestoreSystem() override {}
    };

    // Takes ownership; null becomes a DummyConfigurator.
    auto_configurator(SystemSpecificConfigurator* configurator, bool restore);
    auto_configurator(const auto_configurator&) = delete;
    auto_configurator& operator=(const auto_configurator&) = delete;
    // Restores (a failure is logged, not passed on) when the flag is set, then deletes.
    ~auto_configurator();

    // Restores the held one (failures passed on, the old one then stays), deletes it and holds p.
    void reset(SystemSpecificConfigurator* p);

    SystemSpecificConfigurator* get() const { return configurator; }
    SystemSpecificConfigurator* operator->() const { return configurator; }
    SystemSpecificConfigurator& operator*() const { return *configurator; }

private:
    SystemSpecificConfigurator* configurator;
    const bool restore;
};

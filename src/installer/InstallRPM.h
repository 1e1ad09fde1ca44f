// The back end of RPM systems without a configurator's own back end: the component model's
// packages completed by the built-in resolver; everything else is the base class's.
#pragma once

#include <set>

#include "components/ComponentManager.h"
#include "installer/Installer.h"

class InstallRPM : public Installer {
public:
    // Product packages of components not requested for installation stop being product build
    // packages ('b' becomes 't'), so the resolver does not treat them as wanted. The work is
    // done when the visitor is destroyed.
    class NotCheckedToUpdates : public ComponentManager::Visitor {
    public:
        explicit NotCheckedToUpdates(Repository* repository) : repository(repository) {}
        NotCheckedToUpdates(const NotCheckedToUpdates&) = delete;
        NotCheckedToUpdates& operator=(const NotCheckedToUpdates&) = delete;
        ~NotCheckedToUpdates() override;

        void visit(QzComponent* component) override;

    private:
        Repository* repository;
        std::set<Package*> allPackages;
        std::set<Package*> requestedPackages;
    };

    InstallRPM(Repository* repository, ComponentManager* componentManager, SystemSpecificConfigurator* configurator);
    ~InstallRPM() override;

    cpkgs_t& resolve() override;
};

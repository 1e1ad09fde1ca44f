/*
 * Turns the component model's selection into the full package list that an RPM installation needs.
 * resolve() loads the repository's information, collects the bootstrapper and component packages,
 * and lets PkgManager work out the dependencies. Before that, the NotCheckedToUpdates visitor
 * changes package types in the same repository, so the order of these steps matters. The results
 * stay in members of the installer: the resolved list, the bootstrap packages and the required
 * space.
 */
#include "installer/InstallRPM.h"

#include <algorithm>
#include <iterator>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "common/Progress.h"
#include "common/ReportError.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "components/QzComponent.h"
#include "installer/SystemSpecificConfigurator.h"
#include "messages/CatalogText.h"
#include "packages/PkgManager.h"
#include "packages/Repository.h"

InstallRPM::InstallRPM(Repository* repository_, ComponentManager* componentManager_,
                       SystemSpecificConfigurator* configurator_)
    : Installer(repository_, componentManager_, configurator_) {}

InstallRPM::~InstallRPM() = default;

cpkgs_t& InstallRPM::resolve() {
    const OptionValues& options = OptionValues::instance();
    ComponentManager* components = &*checked_pointer(componentManager);
    // This path skips the bootstrapper packages, the retyping and the resolver, and leaves
    // requiredSpaceKb as it was.
    if (options.disableMajorUpdates) {
        components->getPackagesToInstall(resolvedList, repository, configurator);
        return resolvedList;
    }

    Repository* repo = &*checked_pointer(repository);
    repo->getFullInfo();
    const std::string title = catalog_text("searching_need_pkgs");
    Progress().step("searching_need_pkgs", title);
    Log::Line(0) << title;

    components->getBootstrapperPackagesToInstall(bootstrapPackages, repo);
    // The assignment below would overwrite an earlier result, so a second call on this path after
    // a non-empty one throws.
    if (!resolvedList.empty()) throw INTERNAL_ERROR << "InstallRPM::resolve: the resolved list is not empty";
    resolvedList = bootstrapPackages;
    components->getPackagesToInstall(resolvedList, repo, configurator);
    if (resolvedList.empty()) return resolvedList;

    {
        // The braces matter: accept() only collects packages, and the retyping runs in the
        // destructor at the closing brace, before the requirements are resolved.
        NotCheckedToUpdates retyper(repo);
        components->accept(retyper);
    }
    repo->resolveRequires();

    PkgManager::Options resolverOptions;
    resolverOptions.mode = 1;
    resolverOptions.upgradeSystemPackages = options.upgradeSystemPackages;
    resolverOptions.removePackagesTree = options.forceRemovePackagesTree;
    PkgManager resolver(*repo, resolvedList, resolverOptions);
    resolver.os_arch = Opsys().arch();
    try {
        resolver.blackListUnresolved();
        resolver.findNecessaryPackages(false);
    } catch (error& e) {
        std::string report;
        if (!resolver.blackList.empty()) {
            report = resolver.reportDependencies();
            // The report replaces the line that prepend() adds, so the order of these two calls
            // must stay. The error is caught by reference, so the rethrow below carries the
            // changes.
            e.prepend(5, 1, 1, 3);
            e.lines.front() = report;
            e.setFlag(error::FLAG_LOGGED);
        }
        ReportError::makeMessage(-1) << "Rpm failed to resolve packages:\n"
                                     << "Dependency report:\n"
                                     << (report.empty() ? std::string("(N/A)") : report) << "\n";
        throw;
    }

    PkgManager::Summary summary;
    resolver.getSummary(summary);
    // Bytes become kilobytes: 2048 to build and 1024 to update give 2 + 1 = 3.
    requiredSpaceKb = static_cast<unsigned>(summary.buildSize / 1024 + summary.updSize / 1024);
    return resolvedList;
}

void InstallRPM::NotCheckedToUpdates::visit(QzComponent* component) {
    for (Package* p : component->packages) {
        allPackages.insert(p);
        if (component->request == QzComponent::REQ_INSTALL) requestedPackages.insert(p);
    }
}

InstallRPM::NotCheckedToUpdates::~NotCheckedToUpdates() {
    try {
        std::vector<Package*> notRequested;
        // Both sets iterate in pointer order, as set_difference requires.
        std::set_difference(allPackages.begin(), allPackages.end(), requestedPackages.begin(), requestedPackages.end(),
                            std::back_inserter(notRequested));
        Repository* repo = &*checked_pointer(repository);
        const auto inRepository = [repo](const Package* p) {
            return repo->findPackage(p->name, *p->getVersion(), p->arch);
        };
        // Each build description has package objects of its own, so a package that a requested
        // component shares is known by its repository package, not by the pointer.
        std::set<const Package*> requested;
        for (const Package* p : requestedPackages) requested.insert(inRepository(p));
        for (const Package* p : notRequested) {
            Package* found = inRepository(p);
            // A package shared by a requested and an unrequested component stays 'b', because both
            // of its objects lead to the same repository package. One the repository lacks is
            // skipped.
            if (found && found->getType() == 'b' && requested.count(found) == 0) found->setType('t');
        }
    } catch (const error& e) {
        // An exception leaving a destructor would terminate the program, so the error is only
        // logged; packages retyped before it stay 't'.
        Log::Line(1) << "Error: " << e.getText();
    }
}

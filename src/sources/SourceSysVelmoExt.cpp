/*
 * Turns catalog entries into records of installed extensions during the brief read. doGetBrief
 * walks the repository and passes each extension catalog package to makeInstalledPackage, which
 * asks for the installed version and, if there is one, builds a matching package. The new packages
 * gather in a local list and go to the repository after the walk.
 */
#include "sources/SourceSysVelmoExt.h"

#include <tinyxml.h>

#include "common/Log.h"
#include "common/error.h"
#include "messages/Messages.h"
#include "packages/Dependency.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Repository.h"
#include "sources/ExtensionPackagesManager.h"

SourceSysVelmoExt::SourceSysVelmoExt(Repository* repo, ComponentManager* manager)
    : Source(repo), componentManager(manager) {}

void SourceSysVelmoExt::doGetBrief() {
    Log::Line(2) << "Checking for installed in extension catalog packages";
    // The constructor accepts a null manager; it is refused here, at the first read, before the
    // repository is touched.
    if (!componentManager) {
        static Messages msgs;
        throw error(3, 1, 1, 3) << msgs.getMessage("err_no_cm");
    }
    // The repository's package list must not grow while it is walked.
    std::vector<std::unique_ptr<Package>> found;
    for (const Package* package : repository->packages) {
        Log::Line(3) << "debug: SourceSysVelmoExt::doGetBrief: " << package->name;
        if (const auto* catalog = dynamic_cast<const ExtCatalogPackage*>(package)) {
            makeInstalledPackage(catalog, found);
        }
    }
    Log::Line(3) << "debug: SourceSysVelmoExt::doGetBrief: add to repository system packages";
    // Each package stays owned by the list until addPackage accepts it, so a refused one is
    // destroyed with the list.
    for (std::unique_ptr<Package>& package : found) {
        // A package that an ignore pattern keeps out belongs to no one.
        if (repository->addPackage(package.get(), this)) package.release();
    }
}

// The brief read already copies dependencies, actions and properties, so nothing is left for this
// stage.
void SourceSysVelmoExt::doGetFull() {}

void SourceSysVelmoExt::makeInstalledPackage(const ExtCatalogPackage* catalog,
                                             std::vector<std::unique_ptr<Package>>& list) {
    const std::string version = ExtensionPackagesManager::getInstalledVersion(catalog);
    if (version.empty()) return;

    auto installed = std::make_unique<ExtCatalogPackage>(catalog->name, version);
    // Built from the installed version, this entry takes the place of the catalog's own, which the
    // loop over the provides leaves out.
    installed->addProvide(installed->getSelfProvide());
    installed->setArch(catalog->arch);
    installed->setType('s');
    if (catalog->hasXmlNode()) installed->keepXmlCopy(*catalog->getXmlNode());
    installed->source = catalog->source;
    for (ActionsSequence* actions : catalog->getActions()) installed->addActions(actions);
    installed->setProperties(catalog->getProperties());
    for (const DependencyPtr& entry : catalog->requireList) installed->addRequire(to_string(*entry).c_str());
    for (const DependencyPtr& entry : catalog->conflictList) installed->addConflict(to_string(*entry).c_str());
    for (const DependencyPtr& entry : catalog->obsoleteList) installed->addObsolete(to_string(*entry).c_str());
    // The catalog's own "name = version" would claim the catalog version for the installed one.
    const DependencyPtr catalogSelf = catalog->getSelfProvide();
    // With 2.0 in the catalog and 1.5 installed, "name = 2.0" is skipped here and "name = 1.5"
    // stands from above; other provides are copied as text.
    for (const DependencyPtr& entry : catalog->provideList) {
        if (entry == catalogSelf || entry->identical(catalogSelf)) continue;
        installed->addProvide(to_string(*entry).c_str());
    }
    list.push_back(std::move(installed));
}

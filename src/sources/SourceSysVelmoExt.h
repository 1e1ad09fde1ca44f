// The installed product extensions as a package source: for every extension-catalog package in
// the repository whose extension the panel reports installed, an installed package of the same
// name with the installed version.
#pragma once

#include <memory>
#include <vector>

#include "packages/Source.h"

class ComponentManager;
class ExtCatalogPackage;
class Package;

class SourceSysVelmoExt : public Source {
public:
    // The component manager must be set by the time the source reads.
    SourceSysVelmoExt(Repository* repository, ComponentManager* componentManager);

    // Extensions are fetched by the extension tool itself.
    void downloadPackage(const Package*) override {}
    bool isDownloadable() const override { return false; }

    // Asks the tool about the catalog package's extension and, when it is installed, appends the
    // installed package to the list.
    void makeInstalledPackage(const ExtCatalogPackage* catalog, std::vector<std::unique_ptr<Package>>& list);

protected:
    void doGetBrief() override;
    void doGetFull() override;

private:
    ComponentManager* componentManager;
};

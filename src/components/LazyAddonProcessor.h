// Registers the package sources of a lazily attached add-on build while one of its components is
// requested for installation, and drops them when none is; the package tool's source
// configuration is rewritten once when anything changed.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "components/ComponentManager.h"

class Build;
class FileFetcher;
class Repository;
class SourceManager;
class AvailablePackages;

class LazyAddonProcessor : public ComponentManager::Visitor {
public:
    LazyAddonProcessor(Repository* repository, FileFetcher* fetcher, SourceManager* sources,
                       AvailablePackages* configurator);
    // Applies the decision when finish() was not called; its errors are logged, never raised.
    ~LazyAddonProcessor() override;

    void visit(QzComponent* component) override;
    // Applies the decision; errors of the sources and of the configurator reach the caller.
    void finish();

    Repository* repository;
    FileFetcher* fetcher;
    SourceManager* sources;
    AvailablePackages* configurator;
    // Lazily attached builds in order of first appearance in the walk, with the needed flag.
    std::vector<std::pair<std::weak_ptr<Build>, bool>> builds;

private:
    bool finished = false;
};

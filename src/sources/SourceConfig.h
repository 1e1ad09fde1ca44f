// Package sources that discover nothing themselves: SourceConfig owns the packages that the loaded
// build descriptions list by name until the repository reads full information, its lazy add-on
// variant remembers the add-on it serves, and SourceSysCache reads the installed packages from a
// saved package-cache file instead of the package database.
#pragma once

#include <memory>
#include <string>

#include "packages/Source.h"

class Addon;
class Package;

class SourceConfig : public Source {
public:
    explicit SourceConfig(Repository* repository);
    ~SourceConfig() override;

    // Adds the package to the repository with this source as its owner; a package whose file name
    // matches an ignore pattern is left out by the repository.
    void addPackage(Package* package);

protected:
    // Nothing: the packages arrive through addPackage.
    void doGetBrief() override;
    // Takes this source's packages out again: the product package sources bring complete records.
    void doGetFull() override;
};

// The configured source of one lazily attached add-on.
class SourceConfigLazyAddon : public SourceConfig {
public:
    // The add-on is held weakly: its lifetime is the inventory's business.
    SourceConfigLazyAddon(Repository* repository, std::weak_ptr<Addon> addon);
    ~SourceConfigLazyAddon() override;

    // Locks to nothing once the add-on is gone.
    std::weak_ptr<Addon> getAddon() const;

private:
    std::weak_ptr<Addon> addon;
};

// The installed packages of the host, read from a saved package-cache file.
class SourceSysCache : public Source {
public:
    SourceSysCache(Repository* repository, const std::string& cacheFile);
    ~SourceSysCache() override;

    const std::string cacheFile;

protected:
    void doGetBrief() override;
    // Nothing: the cache holds all that is known.
    void doGetFull() override;
};

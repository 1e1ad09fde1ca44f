// The resolved package list of a run (what the back end will install, upgrade or remove) as a
// numbered text list or as the "packages" element of the status document.
#pragma once

#include <ostream>

#include "common/Reporter.h"
#include "common/checked_pointer.h"
#include "packages/Package.h"

class Repository;

class PackagesReporter : public Reporter {
public:
    enum { ACTION_INSTALL = 0, ACTION_UPGRADE = 1, ACTION_REMOVE = 2 };

    // One line of the report.
    struct PackageEntry {
        const Package* package;
        int action;
    };

    PackagesReporter(const cpkgs_t* packages, Repository* repository, bool xmlForm)
        : Reporter(CODE_OK, "", ""), packages(packages), repository(repository), xmlForm(xmlForm) {}

    std::ostream& put(std::ostream& out) const override;

    const cpkgs_t* packages;
    checked_pointer<Repository> repository;
    bool xmlForm;

private:
    std::vector<PackageEntry> buildEntries() const;
    std::ostream& putText(std::ostream& out, const std::vector<PackageEntry>& entries) const;
    std::ostream& putXml(std::ostream& out, const std::vector<PackageEntry>& entries) const;
};

// The back end of old RedHat hosts registered with RedHat Network: the non-interactive up2date
// client resolves and installs the packages by name; the product channel packages go in a run
// of their own after the others.
#pragma once

#include <string>
#include <vector>

#include "installer/Installer.h"

class InstallUp2date : public Installer {
public:
    // Which packages of a list packageNames picks.
    enum Selection { OTHER_PACKAGES, CHANNEL_PACKAGES };

    InstallUp2date(Repository* repository, ComponentManager* componentManager,
                   SystemSpecificConfigurator* configurator);
    ~InstallUp2date() override;

    cpkgs_t& resolve() override;
    // Prep actions, packages, post actions: it keeps no ledger entry, so the run's post row leaves
    // its post actions to it. No download and no extension packages.
    void install(bool systemOnly, LedgerPen& pen, WholeSteps& whole) override;
    void installPackages(const cpkgs_t& list, bool skipBuildPackages) override;

    // "vmz-updates..." and "vmz-hotfix..." packages.
    static bool is_channel_package(const Package& package);
    // The packages of the list that up2date installs, in list order: removers are left out.
    static cpkgs_t packagesToInstall(const cpkgs_t& list, Selection selection);
    // The names of those packages, each quoted for the shell and followed by a blank.
    static std::string packageNames(const cpkgs_t& list, Selection selection);
    // The installed packages that the list's removers take away, named once each, in list order.
    std::vector<std::string> removalNames(const cpkgs_t& list) const;

    static const char* const UP2DATE_PREFIX;
    // up2date installs only: removals go to rpm.
    static const char* const RPM_ERASE_PREFIX;
};

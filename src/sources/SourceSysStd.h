// The readers of the host's package databases: SourceSysRPM asks rpm, SourceSysDeb asks
// dpkg-query. Every package they add is an installed package ('s') owned by the reader; these
// are what the rest of the installer takes as installed.
#pragma once

#include <string>

#include "packages/InstalledPackageReader.h"
#include "packages/Source.h"

class SourceSysRPM : public Source, public InstalledPackageReader {
public:
    // Where the full read has rpm write the details; left in place for the flow to remove after
    // a successful installation.
    static constexpr const char* CACHE_FILE = "/tmp/setwright_system_packages.cache";

    explicit SourceSysRPM(Repository* repository);
    ~SourceSysRPM() override;

    // Reads the installed packages again, briefly (after yum changed the host); the next full
    // read asks rpm for the details again.
    void refreshBrief();

    // The VERSION of the one installed instance of the name; empty when none or several.
    std::string getPkgVersionFromSystemDirectly(const std::string& name) override;

protected:
    // Names, versions, times and provides.
    void doGetBrief() override;
    // Every detail (requirements, files, conflicts, obsoletes), replacing the brief records.
    void doGetFull() override;
};

class SourceSysDeb : public Source, public InstalledPackageReader {
public:
    explicit SourceSysDeb(Repository* repository);
    ~SourceSysDeb() override;

    // The installed version without its Debian revision (epoch kept); empty when not installed.
    std::string getPkgVersionFromSystemDirectly(const std::string& name) override;

protected:
    // Names, versions, architectures and provides of the installed packages.
    void doGetBrief() override;
    // Nothing: dpkg-query's brief listing is all that is read.
    void doGetFull() override;
};

// The package-cache records of dpkg-query's blocks: the lines from a status wanted for install or
// held ("s:install ok", "s:hold ok") and configured (installed, or with triggers pending) through
// the next X line, the status line left out; each
// entry of the comma-separated provides on a line of its own ("P:name" or "P:name = version",
// dpkg's "name (= version)" written as the dependency parser reads it), up to the first empty one.
std::string dpkg_records(const std::string& output);

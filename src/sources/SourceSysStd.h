// The readers of the host's package databases: SourceSysRPM asks rpm, SourceSysDeb reads dpkg's
// database. Every package they add is an installed package ('s') owned by the reader; these
// are what the rest of the installer takes as installed.
#pragma once

#include <string>
#include <utility>
#include <vector>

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
    // Installed ([EPOCH:]VERSION-RELEASE) or absent: rpm keeps nothing in between.
    std::map<std::string, SystemPackageState> getPkgStatesFromSystemDirectly(
        const std::vector<std::string>& names) override;
    // The RPM order.
    int compareVersions(const std::string& a, const std::string& b) const override;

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
    // What dpkg's Status field says now, with the full version.
    std::map<std::string, SystemPackageState> getPkgStatesFromSystemDirectly(
        const std::vector<std::string>& names) override;
    // The order of dpkg.
    int compareVersions(const std::string& a, const std::string& b) const override;

protected:
    // Names, versions, architectures and provides of the installed packages.
    void doGetBrief() override;
    // Nothing: the brief reading is all that is read.
    void doGetFull() override;
};

// The dpkg database's directory: DPKG_ADMINDIR when set, else /var/lib/dpkg.
std::string dpkg_admin_dir();

// The package-cache records of the installed packages of the dpkg database in the directory: its
// status file with the journal of updates (updates/, applied in order) over it. Raises error when
// the database cannot be read or is one that dpkg would refuse.
// With halfwayCounts, a package that dpkg left unpacked or half-configured (or half-installed
// without the reinstallation flag) counts as installed too: a removal takes it out as it is.
std::string dpkg_database_records(const std::string& adminDir, bool halfwayCounts = false);

// The state of a package whose Status field ("install ok installed") is given, as the finishing of
// owed work looks at it: whatever is wanted of it, a configured package is installed.
SystemPackageState::Status dpkg_package_status(const std::string& status);

// Whether a package of this Status field ("install ok installed") counts as installed; with
// halfwayCounts also one that dpkg left half-way and removes as it is.
bool dpkg_status_counts_installed(const std::string& status, bool halfwayCounts);

// The same from the texts of the database's files (name for the messages, text), status first.
// Installed are the packages wanted for install or held, without an error flag and configured
// (triggers pending or not), in the order of name and architecture; each gives F (the name and
// "_installed.deb"), N, V (as dpkg prints it), A, one P line per provides entry ("P:name" or
// "P:name = version") and X.
std::string dpkg_status_records(const std::vector<std::pair<std::string, std::string>>& files);

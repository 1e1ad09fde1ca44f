// The back end of Debian and Ubuntu hosts: apt-get itself resolves the selection (asked with
// --just-print) and installs it in one command, with the product sources the APT configurator set up.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "installer/Installer.h"

class DebianAPTConfigurator;
class Package;

class InstallDeb : public Installer {
public:
    // Template of the private file that carries the debconf answers to debconf-set-selections.
    static const char* const DEBCONF_ANSWERS_TEMPLATE;
    static const char* const DEBCONF_ANSWERS;
    // Property of a package or remover that apt named with an architecture ("name:arch").
    static constexpr const char* APT_ARCH = Installer::REMOVER_ARCH;

    // One action of apt-get's --just-print answer.
    struct AptAction {
        std::string action;
        std::string name;
        // The architecture apt wrote after the name, empty when none.
        std::string arch;
        // Empty for a removal that apt printed without its version.
        std::string version;
    };

    // The configurator must be the APT one (err_deb_initobj); apt-get must exist (err_no_apt).
    InstallDeb(Repository* repository, ComponentManager* componentManager, SystemSpecificConfigurator* configurator);
    ~InstallDeb() override;

    // What apt-get said of a download that failed: the first file it could not fetch and why.
    struct FetchFailure {
        std::string url;
        // Scheme, host and port of the URL: the server that failed.
        std::string host;
        // apt's own words, without the address it appends.
        std::string reason;
        bool timedOut = false;
        // The HTTP status the server answered with, 0 when it gave none.
        int httpCode = 0;
    };
    // The first "Failed to fetch" of apt-get's output, if any.
    static std::optional<FetchFailure> fetch_failure(const std::string& aptOutput);
    // The options that bound apt's downloads as the installer bounds its own: a server silent for
    // silentSeconds ends the try, and apt does not ask it again by itself.
    static std::string apt_download_limits(long silentSeconds);
    // Whether a failed download is worth another try: only a server's answer of a passing fault.
    static bool worth_another_try(const std::optional<FetchFailure>& failure);

    cpkgs_t& resolve() override;
    // Installs the list with one apt-get command and records the result in the repository.
    void installPackages(const cpkgs_t& list, bool skipBuildPackages) override;
    // Fetches every package of the resolved list into apt's archives before anything is
    // installed: a failure here changed nothing (FLAG_NOTHING_CHANGED).
    void downloadPackages() override;

    // The apt-get prefix for the run's retry count and the base component's release name.
    std::string getAptGetCommand() const;
    std::string makePackagesArgs(const cpkgs_t& list, bool skipBuildPackages) const;
    // Applies one line of the --just-print answer to the resolved list.
    void addResolvedLine(const std::string& line);

    // Puts a package system that an earlier run left interrupted (dpkg left packages between
    // states, or its journal waits, which makes apt refuse to install) back in order:
    // "dpkg --configure -a", then what is still not installed again from the sources. Raises
    // err_pkg_system_repair_failed, naming the command to run, when that is not enough, and
    // pkg_system_busy, touching nothing, while another program holds dpkg's locks.
    void repairPackageSystem() override;
    // The command that removes the product one of the packages is the key package of, as the admin
    // pastes it; empty when no loaded product has one of them.
    std::string removal_command(const std::vector<std::string>& unfinished) const;
    // The locks the repair tests; dpkg's own unless set (a test's stand-ins).
    void setDpkgLocks(std::vector<std::string> paths) { dpkgLocks = std::move(paths); }
    // Where dpkg keeps the journal of an operation that did not end; apt refuses to run while it
    // holds an entry.
    static const char* const DPKG_JOURNAL_DIR;
    // Where apt-get keeps the packages it downloads.
    static const char* const ARCHIVES_DIR;
    static bool dpkg_journal_pending(const std::string& directory);
    // The journal directory the repair looks at; DPKG_JOURNAL_DIR unless set (a test's stand-in).
    void setDpkgJournalDir(const std::string& directory) { journalDir = directory; }
    // The packages of "dpkg-query" lines "<db:Status-Abbrev>|<binary:Package>" that dpkg left
    // half-installed, unpacked or half-configured, or that need a reinstallation.
    static std::vector<std::string> unfinished_packages(const std::string& statusLines);
    // The apt-get arguments that finish what "dpkg --configure -a" left of the same lines: a
    // package that needs its archive again is reinstalled, and APT resolves the rest itself (a
    // package unpacked without what it depends on gets it installed); empty when nothing is left.
    static std::string repair_apt_arguments(const std::string& statusLines);
    // Whether the list only takes packages out: dpkg removes a package it left half-way as it is.
    static bool removes_only(const cpkgs_t& list);

    // The prefix for these values; an empty release name leaves out the target release.
    static std::string apt_get_command(int retryCount, const std::string& releaseName);
    // Reads an Inst, Conf, Remv or Purg action out of a line; false for any other line.
    static bool parse_apt_line(const std::string& line, AptAction& action);

private:
    // The download of the resolved list has shown apt's plan: its installation does not again.
    bool planShown = false;
    void setJavaDebconfSelections();
    bool packageSystemInterrupted() const;
    std::string baseReleaseName() const;
    // Records in the repository what an installation of the list changed.
    void recordInstalled(const cpkgs_t& list);

    DebianAPTConfigurator* aptConfigurator = nullptr;
    std::string journalDir = DPKG_JOURNAL_DIR;
    std::vector<std::string> dpkgLocks;
    std::unique_ptr<Package> releaseMadePackage(const Package* package) override;
    // Packages made from apt's answer, until an installation hands them to the repository.
    std::vector<std::unique_ptr<Package>> madePackages;
    // Build packages an earlier command of this back end installed (recorded as installed since).
    std::set<const Package*> installedBuildPackages;
};

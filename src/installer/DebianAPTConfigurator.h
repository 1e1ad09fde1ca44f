// The configurator of Debian and Ubuntu hosts: for one run, APT sees the product's repositories
// through a list file of its own, and learns which packages it can install from apt-cache.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "installer/SystemSpecificConfigurator.h"
#include "sources/SourceUrl.h"

class ComponentManager;
class DebPackage;
class Opsys;
class Repository;
class SourceManager;

class DebianAPTConfigurator : public SystemSpecificConfigurator {
public:
    static const char* const SOURCES_DIR;
    static const char* const LIST_FILE;
    static const char* const SOURCES_LIST;
    static const char* const SOURCES_LIST_BACKUP;
    // Where the credentials of the product's source URLs go: the list file is readable by all.
    static const char* const AUTH_FILE;

    // What one pass over "apt-cache policy" found about the sources.
    struct ReleaseScan {
        bool found = false;
        bool cdrom = false;
        std::set<std::string> sections;
    };

    DebianAPTConfigurator(const std::string& location, ComponentManager* componentManager, SourceManager* sourceManager,
                          Repository* repository);
    ~DebianAPTConfigurator() override;

    void doReconfigureSystem() override;
    void prepareAvailablePackagesList(const std::vector<std::string>& names) override;
    // The apt-get back end for this configurator.
    std::unique_ptr<Installer> createInstaller(ComponentManager* componentManager) override;
    std::unique_ptr<Package> releaseMadePackage(const Package* package) override;

    std::string getSourceLine(const std::string& aptRepository, const std::string& aptSource,
                              const std::string& buildDir) const;

    bool isAllReposSigned() const { return allReposSigned; }
    bool isCdromInSources() const { return cdromInSources; }
    Repository* getRepository() const { return repository; }

    // The source line of one distribution record for the location and host vendor; a record
    // with neither source nor repository has none (empty).
    static std::string source_line(const std::string& location, const std::string& vendor,
                                   const std::string& aptRepository, const std::string& aptSource,
                                   const std::string& buildDir);
    // The line with APT's per-source trust option, for a product source that carries no key.
    static std::string trusted_line(const std::string& line);
    // The line that APT checks against the keyring alone, never against its trusted keys.
    static std::string signed_by_line(const std::string& line, const std::string& keyring);
    // The line without the user and password of its URL; these are added to authText as an entry
    // of APT's auth.conf format for the URL's scheme, host and path. A line without them is kept.
    static std::string move_credentials(const std::string& line, std::string& authText);
    // Removes a list file, credentials file and keyring of ours that an earlier run left behind (one that was killed
    // before it could restore); called while the installer lock is held.
    static void removeLeftovers();
    // The back end calls this before it starts the package tool: from then on the run may have
    // installed packages of an architecture it registered.
    void noteInstallStarted() { installStarted.store(true); }
    // The whole list file for these source lines; a line holding a line break is refused.
    static std::string list_file_text(const std::vector<std::string>& lines);
    // The "http_proxy" value for the downloaders' proxy; empty when no host is set.
    static std::string proxy_value(const std::string& host, int port, const std::string& user,
                                   const std::string& password);
    // Whether i386 is registered on such a host.
    static bool needs_i386(const Opsys& host);
    // Reads "apt-cache policy" answers into the cache and keeps the packages made in owned.
    static void read_policy_candidates(const std::vector<std::string>& lines,
                                       std::map<std::string, const DebPackage*>& cache,
                                       std::vector<std::unique_ptr<DebPackage>>& owned);
    // Feeds one line of "apt-cache policy" into the release check.
    static void scan_release_line(const std::string& line, const Opsys& host, ReleaseScan& scan);
    // The warnings about archive sections that the host's vendor expects and APT lacks.
    static std::vector<std::string> missing_section_warnings(const std::string& vendor,
                                                             const std::set<std::string>& sections);

protected:
    const Package* doGetAvailablePackage(const std::string& name) override;
    void doConfigureSystem() override;
    void doRestoreSystem() override;
    void doConfirmInstallation() override;

private:
    void writeSourcesList();
    void restoreSourcesListBackup();
    void setHttpProxy();
    void importGpgKeys();
    void updatePackageIndex(bool echo);
    void registerArchitecture(const std::string& arch);
    void checkSourceForCurrentRelease();

    SourceManager* sourceManager;
    bool apt_conf_d_used = false;
    SourceUrl sourceUrl;
    bool cdromInSources = false;
    Repository* repository;
    bool allReposSigned = true;
    // What the configuration added besides the list file, so that restoring takes it away again.
    bool keyringWritten = false;
    bool authWritten = false;
    bool keyringDirMade = false;
    std::string architectureAdded;
    // The architecture that the installation registers once the admin has confirmed it.
    std::string architectureDeferred;
    // While changes wait for the admin's confirmation APT keeps its package lists in this private
    // directory, with no caches, through APT_CONFIG: a quit leaves APT's own files as they were.
    // Empty when APT uses its own.
    std::string privateApt;
    bool aptConfigWasSet = false;
    std::string aptConfigBefore;
    void usePrivateLists();
    void dropPrivateLists();
    // Puts the private lists in place of APT's own; false when one could not be.
    bool adoptPrivateLists();
    // The list file's and the credentials' text as last written, and as at the last sync.
    std::string writtenSources;
    std::string syncedSources;
    // Written by the installation job (a thread of its own in web mode), read by the restore.
    std::atomic<bool> installStarted{false};
    std::map<std::string, const DebPackage*> availableCache;
    // Every package this configurator made; they live as long as it does.
    std::vector<std::unique_ptr<DebPackage>> madePackages;
};

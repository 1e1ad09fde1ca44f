// The configurator of RedHat-family hosts that use yum: a repository file with one disabled
// repository per product source, the sources' keys, the yum_install program for the back end,
// and yum's answers about installable packages.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "installer/SystemSpecificConfigurator.h"

class LedgerPen;
class Opsys;
class Repository;
class RPMPackage;
class SourceManager;

class YumConfigurator : public SystemSpecificConfigurator {
public:
    static const char* const REPO_FILE;
    static const char* const PROGRAM_PATH;
    static const char* const YUM;

    // What the repository file needs of one product source.
    struct RepoSource {
        char kind;
        std::string name;
        bool gpgCheck;
        std::string baseUrl;
    };

    YumConfigurator(const std::string& location, SourceManager* sourceManager, Repository* repository);
    ~YumConfigurator() override;

    // Makes sure a usable yum is installed before the run's package step: from the yum update
    // source of the loaded builds when they name one, else the system's own. An installation of yum
    // is a package step of the run: its steps are written with the run's pen.
    void ensureYumReady(LedgerPen& pen);
    void readyPackageTool(LedgerPen& pen) override { ensureYumReady(pen); }
    // Makes sure yum is installed, and on CentOS 5 recent enough, updating it by the system.
    void checkSystemYum();
    // Installs yum from the update source when the installed one is older than the builds need.
    void checkYumMinimalVersion(LedgerPen& pen);

    void doReconfigureSystem() override;
    void prepareAvailablePackagesList(const std::vector<std::string>& names) override;
    std::unique_ptr<Installer> createInstaller(ComponentManager* componentManager) override;
    std::unique_ptr<Package> releaseMadePackage(const Package* package) override;

    const std::set<std::string>& getRepoIds() const { return repoIds; }
    // Where this run's yum_install program is: PROGRAM_PATH, or a private directory of its own in
    // a run that changes nothing.
    const std::string& programPath() const { return program; }

    // "name-kind".
    static std::string repository_id(const RepoSource& source);
    // The repository file for the sources (updates left out, each id once); fills ids. A value
    // holding a line break is refused.
    static std::string repo_file_text(const std::vector<RepoSource>& sources, bool gpgCheckWanted,
                                      std::set<std::string>& ids);
    // "version-release", with "epoch:" in front when there is an epoch.
    static std::string yum_version_text(const std::string& version, const std::string& release,
                                        const std::string& epoch);
    // Reads "yum info" records into the cache, replacing earlier answers.
    static void read_info_records(const std::vector<std::string>& lines,
                                  std::map<std::string, const RPMPackage*>& cache,
                                  std::vector<std::unique_ptr<RPMPackage>>& owned);
    // The version text of the record of exactly that name (the last one wins); empty when none.
    static std::string info_version_of(const std::vector<std::string>& lines, const std::string& name);
    // The warning text of the configuration check for the program's wait status.
    static std::string check_result_text(int status, const std::string& errors);
    // The log line for a child's wait status; empty for success.
    static std::string child_exit_line(int status, const std::string& tag, const std::string& command,
                                       const std::string& text);
    // Whether yum must be updated by the system on such a host before use.
    static bool old_centos(const Opsys& host);
    // Takes the keys the run imported out of rpm's database, within the restore's time; false
    // when that was left undone.
    static bool remove_keys_bounded(const std::set<std::string>& names);

protected:
    const Package* doGetAvailablePackage(const std::string& name) override;
    void doConfigureSystem() override;
    std::string doCheckConfiguration() override;
    void doRestoreSystem() override;

private:
    std::vector<RepoSource> productSources() const;
    std::string enableRepoOptions() const;
    void installProgram();
    void updateYumBySystem();
    void installYumFromSource(LedgerPen& pen);

    SourceManager* sourceManager;
    Repository* repository;
    std::set<std::string> repoIds;
    // Keys the run put into rpm's database: they vouch for every repository, so they go again
    // when the run ends.
    std::set<std::string> importedKeys;
    std::map<std::string, const RPMPackage*> availableCache;
    std::vector<std::unique_ptr<RPMPackage>> madePackages;
    std::string program = PROGRAM_PATH;
    // The private directory of a read-only run's program, removed with the configuration.
    std::string privateDir;
};

// The text of the yum_install program that the yum back end runs.
extern const char* const YUM_INSTALL_PROGRAM;

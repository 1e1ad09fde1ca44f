// The configurator of old RedHat hosts registered with RedHat Network: up2date's client
// settings are adapted by a small script, and its source list gets the product's sources for the
// run. RHNChecker tells whether such a host is at hand.
#pragma once

#include <string>
#include <vector>

#include "installer/SystemSpecificConfigurator.h"

class Opsys;
class Repository;
class SourceManager;

class RHNChecker {
public:
    // Never raises.
    RHNChecker();
    bool isUp2dateConfigured() const { return up2dateConfigured; }
    bool needsUp2date() const;

    // el3, el4 and the like of RedHat.
    static bool needs_up2date(const Opsys& host);

private:
    bool up2dateConfigured = false;
};

class Up2dateConfigurator : public SystemSpecificConfigurator {
public:
    static const char* const SOURCES;
    static const char* const SOURCES_BACKUP;
    static const char* const SYSTEM_ID;
    static const char* const PYTHON;
    // The script's text, for the system's Python (2, and 3 as well).
    static const char* const CONFIGURE_SCRIPT;

    // Puts back a backup of the source list that an earlier run left.
    Up2dateConfigurator(const std::string& location, SourceManager* sourceManager, Repository* repository);
    ~Up2dateConfigurator() override;

    void doReconfigureSystem() override;
    std::unique_ptr<Installer> createInstaller(ComponentManager* componentManager) override;

    // The source-list line of a product source; a value holding a line break is refused.
    static std::string source_line(bool localSource, const std::string& name, char kind, const std::string& baseUrl);
    // The lines the list lacks, in order; existing lines compare trimmed.
    static std::vector<std::string> new_lines(const std::vector<std::string>& existing,
                                              const std::vector<std::string>& wanted);
    // The arguments of the configure script after its path.
    static std::string script_arguments(const std::string& environment, bool debug);

protected:
    const Package* doGetAvailablePackage(const std::string&) override { return nullptr; }
    void doConfigureSystem() override;
    void doRestoreSystem() override;

private:
    void restoreSourcesBackup();
    void runConfigureScript();

    std::string sourceUrl;
    SourceManager* sourceManager;
    Repository* repository;
};

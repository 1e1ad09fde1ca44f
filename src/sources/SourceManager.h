// Creates and owns the package sources that a run adds beyond the installed-package reader and
// the configured packages: the product sources of every loaded build, the installed extensions
// and the additional sources of the options. It also keeps the values that the build loader
// gathers from the loaded build descriptions for the rest of the run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/OptionValues.h"

class SourceBuild;
class ComponentManager;
class FileFetcher;
class Repository;
class Source;

class SourceManager {
public:
    // Settings that the loaded build descriptions accumulate for the rest of the run.
    class BuildSettings {
    public:
        using options_t = std::map<std::string, std::string>;

        // Each name once, in order of first appearance.
        void addForceRemovePackage(const std::string& name);
        // A second, different name raises error and keeps the first.
        void setOsTemplateName(const std::string& name);
        // The first options recorded for a port stay; a different set is only reported.
        void mergePortOptions(const std::string& port, const options_t& options);
        // The recorded name, or one made from the host when none was recorded.
        std::string getOsTemplateName() const;

        const std::vector<std::string>& getForceRemovePackages() const { return forceRemovePackages; }
        const std::map<std::string, options_t>& getPortOptions() const { return portOptions; }

    private:
        std::vector<std::string> forceRemovePackages;
        std::map<std::string, options_t> portOptions;
        std::string osTemplateName;
    };

    // What the APT configuration needs of one loaded build.
    struct DistSourceInfo {
        std::string aptRepository;
        std::string aptSource;
        std::string osReleaseName;
        std::string productDir;
    };

    using sources_t = std::vector<std::shared_ptr<Source>>;

    explicit SourceManager(Repository* repository);
    SourceManager(const SourceManager&) = delete;
    SourceManager& operator=(const SourceManager&) = delete;
    // Destroys the sources, which takes their packages out of the repository: the repository
    // must still exist.
    ~SourceManager();

    // The distribution source of the build, then its updates and thirdparty sources when its
    // description names them (updates only while the options allow product updates).
    void addBuildSources(const FileFetcher& fetcher, const std::shared_ptr<SourceBuild>& build);
    void addExtensionsSource(ComponentManager* componentManager);
    // Nothing is created while yum is in use; an unknown type raises err_malfrm_src.
    void addAdditionalSources(const std::vector<OptionValues::SourceSpec>& specs, const std::string& targetDir);
    std::vector<DistSourceInfo> getDistSources() const;
    // Drops every product source of the build (or of no build, when the reference is empty).
    void dropAddonSources(const std::weak_ptr<SourceBuild>& build);
    // Reads the installed RPM packages again after the package tool itself changed.
    void reloadSysRpmSource();
    // Keeps the pair whose version sorts last as text; equal versions replace the path.
    void setPortsArchive(const std::string& path, const std::string& version);

    // Mirror and offset of every distribution, respectively updates, source.
    std::vector<std::string> getDistLocations() const;
    std::vector<std::string> getUpdatesLocations() const;

    // Keeps a package source that another object made to the end of the run.
    void keepSource(const std::shared_ptr<Source>& source) { keptSources.push_back(source); }

    const sources_t& getSources() const { return sources; }
    Repository* getRepository() const { return repository; }
    BuildSettings& getBuildSettings() { return *buildSettings; }
    const std::string& getYumSource() const { return yumSource; }
    const std::string& getYumMinimalVersion() const { return yumMinimalVersion; }
    void setYumSource(const std::string& source, const std::string& minimalVersion);
    bool hasRepodata() const { return repodata; }
    void setRepodata(bool value) { repodata = value; }
    const std::string& getPortsArchive() const { return portsArchive; }
    const std::string& getPortsVersion() const { return portsVersion; }

private:
    std::vector<std::string> locationsOfKind(char kind) const;

    std::string yumSource;
    std::string yumMinimalVersion;
    Repository* repository;
    std::unique_ptr<BuildSettings> buildSettings;
    std::string portsArchive;
    std::string portsVersion;
    bool repodata = false;
    sources_t sources;
    sources_t keptSources;
};

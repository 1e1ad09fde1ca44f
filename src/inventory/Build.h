// One build of a release or add-on for one operating system: what the inventory lists of it,
// what the build loader copies from its build description, and the bootstrapper actions that
// the description attaches to the installation steps.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/Bootstrapper.h"
#include "inventory/BuildInfFile.h"
#include "sources/SourceBuild.h"

class Opsys;
class Package;
class Release;

class Build : public SourceBuild {
public:
    Build() = default;
    // deprecatedText makes the build deprecated only when it is exactly "true".
    Build(std::shared_ptr<Release> parent, std::string os_name, std::string os_vendor, std::string os_version,
          std::string os_arch, std::string osReleaseName, std::string environment, std::string config,
          const std::string& deprecatedText);
    Build(const Build&) = delete;
    Build& operator=(const Build&) = delete;
    // Deletes the actions: the build owns them for the whole run.
    ~Build() override;

    bool isCompatibleWith(const Opsys& os) const;
    // Attaches an add-on build to the release it is loaded for.
    void setParent(std::shared_ptr<Release> release);
    // The owning release; empty for an add-on build not yet attached.
    std::shared_ptr<Release> getParent() const { return parent.lock(); }

    std::string os_name;
    std::string os_vendor;
    std::string os_version;
    std::string os_arch;
    std::string osReleaseName;
    // The settings description of the build.
    std::string parametersFile;
    // Empty when the build suits any environment.
    std::string environment;
    // Where the build description lies, relative to the installation source.
    std::string config;
    // The directory of the product or add-on description that lists the build.
    std::string baseDir;
    bool deprecated = false;
    // Locations of the build's patch lists.
    std::vector<std::string> patchLists;
    bool uninstallSupport = false;
    // Whether the package tool checks the signatures of the build's packages, and the key.
    bool gpgCheck = false;
    std::string gpgPublicKey;
    std::vector<BuildInfFile::examine_t> examineScripts;
    // Weak: the release holds its builds, and the inventory holds the release as long as it lives.
    std::weak_ptr<Release> parent;
    // The parsed build description, once the build loader has read it.
    std::shared_ptr<BuildInfFile> infFile;
    // Descriptions read before the current one: a model loaded again reads its builds anew, and
    // the repository still lists the packages of the earlier readings among its removed ones.
    std::vector<std::shared_ptr<BuildInfFile>> earlierInfFiles;
    // Set once by the build loader, in document order.
    std::vector<Bootstrapper::Action*> actions;
    // The build's own bootstrapper packages; owned by the description.
    std::vector<Package*> packages;

    // What the package sources read of the build, from its description.
    Directory sourceDirectory(char kind) const override;
    const std::string& descriptionLocation() const override { return infFile->config_location; }
    const std::string& sourceReleaseId() const override { return infFile->product.release_id; }
    bool sourceGpgCheck() const override { return gpgCheck; }
    const std::string& sourceGpgPublicKey() const override { return gpgPublicKey; }
    const std::string& aptRepository() const override { return infFile->config.apt_repository; }
    const std::string& aptSource() const override { return infFile->config.apt_source; }
    const std::string& sourceOsReleaseName() const override { return infFile->config.os_release_name; }
    const std::string& productDir() const override { return baseDir; }
    bool hasDescription() const override { return infFile != nullptr; }

    // Deletes what the current and the earlier descriptions own, at the end of the model's use.
    void releaseDescriptions();

    // Appends the packages and takes the actions as the build's own.
    void setBootstrapper(const std::vector<Package*>& bootstrapperPackages, std::vector<Bootstrapper::Action*> list);
};

// "build for <os> <vendor> <version> <arch>[ under <environment>][ (<config>)]"
std::ostream& operator<<(std::ostream& os, const Build& build);

/*
 * Keeps one build's identity, its link to a release and the objects taken from its description.
 * Actions belong to the build and die with it, while packages belong to the descriptions, which
 * are emptied separately by releaseDescriptions.
 */
#include "inventory/Build.h"

#include <utility>

#include "common/Log.h"
#include "common/Opsys.h"
#include "inventory/Release.h"

Build::Build(std::shared_ptr<Release> parentRelease, std::string osName, std::string osVendor, std::string osVersion,
             std::string osArch, std::string releaseName, std::string buildEnvironment, std::string configLocation,
             const std::string& deprecatedText)
    : os_name(std::move(osName)),
      os_vendor(std::move(osVendor)),
      os_version(std::move(osVersion)),
      os_arch(std::move(osArch)),
      osReleaseName(std::move(releaseName)),
      environment(std::move(buildEnvironment)),
      config(std::move(configLocation)),
      deprecated(deprecatedText == "true"),
      parent(std::move(parentRelease)) {}

Build::~Build() {
    for (Bootstrapper::Action* action : actions) delete action;
}

// The package pointers held here are not cleared, so they must not be followed after this call.
void Build::releaseDescriptions() {
    for (const auto& earlier : earlierInfFiles) earlier->deleteOwnedObjects();
    if (infFile) infFile->deleteOwnedObjects();
}

void Build::setBootstrapper(const std::vector<Package*>& bootstrapperPackages,
                            std::vector<Bootstrapper::Action*> list) {
    // Packages accumulate over repeated calls, whereas the actions are replaced and the old ones
    // deleted; the new list must therefore not contain an action already held.
    packages.insert(packages.end(), bootstrapperPackages.begin(), bootstrapperPackages.end());
    for (Bootstrapper::Action* action : actions) delete action;
    actions = std::move(list);
}

bool Build::isCompatibleWith(const Opsys& os) const {
    const Opsys described(os_name, os_vendor, os_version, os_arch, environment);
    return described.matches(os, false);
}

void Build::setParent(std::shared_ptr<Release> release) {
    // The lock gives null when no release was attached or the earlier one is gone, and then there
    // is no change to log.
    if (const std::shared_ptr<Release> previous = parent.lock()) {
        Log::Line(3) << "DEBUG: Build (addon?) " << *this << " change parent from " << previous->displayName() << " to "
                     << release->displayName();
    }
    // Only a weak reference is kept, so the release must be owned elsewhere.
    parent = std::move(release);
}

std::ostream& operator<<(std::ostream& os, const Build& build) {
    os << "build for " << build.os_name << " " << build.os_vendor << " " << build.os_version << " " << build.os_arch;
    if (!build.environment.empty()) os << " under " << build.environment;
    if (!build.config.empty()) os << " (" << build.config << ")";
    return os;
}

// Any kind other than 'u' or 't' gets the main build section. The description must already be
// loaded, as infFile is followed unchecked; hasDescription tells whether it is.
SourceBuild::Directory Build::sourceDirectory(char kind) const {
    const BuildInfFile::string_pair& section =
        kind == 'u' ? infFile->updates : (kind == 't' ? infFile->thirdparty : infFile->build);
    return {section.dir, section.headers_file};
}

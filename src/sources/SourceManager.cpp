/*
 * Builds the list of package sources for a run and answers questions about it. Build sources,
 * extensions and additional sources are appended to one list in the order of the calls, and the
 * queries walk that list, picking out the product sources by dynamic_cast and by kind. Product
 * sources hand out their build as a weak reference, so code that needs the build has to lock it
 * and cope with one that is gone. The repository is borrowed and must outlive the manager, while
 * BuildSettings gathers values of the build descriptions apart from the sources.
 */
#include "sources/SourceManager.h"

#include <cctype>
#include <sstream>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "packages/Repository.h"
#include "packages/Source.h"
#include "sources/FileFetcher.h"
#include "sources/RepodataCache.h"
#include "sources/SourceDirectory.h"
#include "sources/SourceRepodata.h"
#include "sources/SourceSysStd.h"
#include "sources/SourceSysVelmoExt.h"
#include "sources/SourceVelmo.h"

namespace {

// A file-name-safe form of a location: letters, digits, '_' and '-' stay, the rest become '_'.
std::string name_of_location(const std::string& location) {
    // The password of the location's credentials is no part of a name.
    std::string name = strip_url_password(location);
    // isalnum needs a value in the range of unsigned char, and the test for 0x80 keeps a locale
    // from letting accented letters through. For example "repo/a.b-c" becomes "repo_a_b-c".
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '_' || c == '-') || u >= 0x80) c = '_';
    }
    return name;
}

// Text for the warning of mergePortOptions: port 80 with a=1 and b=2 gives "80":(a=1,b=2), and a
// port without options gives "80":(empty).
std::string port_entry(const std::string& port, const SourceManager::BuildSettings::options_t& options) {
    std::ostringstream os;
    os << '"' << port << "\":(";
    if (options.empty()) os << "empty";
    bool first = true;
    for (const auto& [name, value] : options) {
        if (!first) os << ',';
        os << name << '=' << value;
        first = false;
    }
    os << ')';
    return os.str();
}

}  // namespace

void SourceManager::BuildSettings::addForceRemovePackage(const std::string& name) {
    // A scan of the vector rather than a set, since the order of first appearance is kept.
    for (const std::string& known : forceRemovePackages)
        if (known == name) return;
    forceRemovePackages.push_back(name);
}

void SourceManager::BuildSettings::setOsTemplateName(const std::string& name) {
    // An empty stored name means that none is set yet. Repeating the same name passes; once a name
    // is set, an empty one counts as different and raises the error.
    if (!osTemplateName.empty() && osTemplateName != name) {
        error e(1, 1, 1, 2);
        e << "OS template name is already defined as " << osTemplateName << " (try set name " << name << ")";
        throw e;
    }
    osTemplateName = name;
}

void SourceManager::BuildSettings::mergePortOptions(const std::string& port, const options_t& options) {
    auto known = portOptions.find(port);
    if (known == portOptions.end()) {
        portOptions.emplace(port, options);
        return;
    }
    // Maps compare by name and value, so the order in which the options were read makes no
    // difference.
    if (known->second == options) return;
    Log::Line(1) << "Warning: Options for port is differ: " << port_entry(port, known->second)
                 << " from previous config and " << port_entry(port, options) << " try set now.";
}

// The generated name is not stored, so each call without a recorded name asks the host and warns
// again. Vendor CentOS, version 5 and arch x86_64 give "centos-5-x86_64"; any other arch, such as
// i686, ends in "x86".
std::string SourceManager::BuildSettings::getOsTemplateName() const {
    if (!osTemplateName.empty()) return osTemplateName;
    Log::Line(1) << "Warning: name of QV template was generated and may not match with reality";
    const Opsys host;
    std::string vendor = host.vendor();
    for (char& c : vendor) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return vendor + "-" + host.version() + "-" + (host.arch() == "x86_64" ? "x86_64" : "x86");
}

SourceManager::SourceManager(Repository* repo) : repository(repo), buildSettings(new BuildSettings) {}

SourceManager::~SourceManager() {
    // The sources go first: they take their packages out of the repository.
    sources.clear();
    // Left to the order of member destruction these would go before sources, because they are
    // declared after it.
    keptSources.clear();
}

void SourceManager::addBuildSources(const FileFetcher& fetcher, const std::shared_ptr<SourceBuild>& build) {
    const SourceBuild& b = *checked_pointer<SourceBuild>(build.get());
    if (!b.hasDescription()) throw internal_error("SourceManager", 97);

    auto dist = std::make_shared<SourceDistVelmo>(repository, fetcher, build);
    dist->setGpgCheck(b.sourceGpgCheck(), b.sourceGpgPublicKey());
    sources.push_back(dist);
    if (!b.sourceDirectory('u').dir.empty() && OptionValues::instance().useVelmoUpdates)
        sources.push_back(std::make_shared<SourceVelmo>(repository, fetcher, build, 'u'));
    if (!b.sourceDirectory('t').dir.empty())
        sources.push_back(std::make_shared<SourceVelmo>(repository, fetcher, build, 't'));
}

void SourceManager::addExtensionsSource(ComponentManager* componentManager) {
    sources.push_back(std::make_shared<SourceSysVelmoExt>(repository, componentManager));
}

void SourceManager::addAdditionalSources(const std::vector<OptionValues::SourceSpec>& specs,
                                         const std::string& targetDir) {
    const int useYum = OptionValues::instance().useYum;
    // 1 means yum is used and 0 means it is not; any other value leaves the choice to the repodata
    // flag, so setRepodata has to come before this call.
    const bool yumInUse = useYum == 1 || (useYum != 0 && repodata);
    if (yumInUse) {
        if (!specs.empty())
            Log::Line(1) << "WARNING: additional sources from '--add-source' CLI option and ADD_SOURCE from rc file "
                            "will be ignored.";
        return;
    }
    for (const OptionValues::SourceSpec& spec : specs) {
        std::shared_ptr<Source> source;
        if (spec.type == "repodata" || spec.type == "repomd") {
            // This local hides the manager's repodata flag. The constructor already fetches the
            // repository index, so a failed download is raised here; the files go to a folder
            // under targetDir named after the location.
            auto repodata = std::make_shared<SourceRepodata>(repository, spec.url, spec.user, spec.password,
                                                             targetDir + "/" + name_of_location(spec.url));
            // A later run of the same index reads the parsed primary list from there.
            repodata->cacheDirectory = RepodataCache::defaultDirectory;
            source = repodata;
        } else if (spec.type == "directory") {
            source = std::make_shared<SourceDirectory>(repository, spec.url);
        } else {
            // The error ends the call, but the sources of the specs before this one are already in
            // the list.
            Log::Line(1) << "Incorrect additional source type: " << spec.type;
            static Messages msgs;
            error e(2, 1, 1, 2);
            e << msgs.getMessage("err_malfrm_src");
            throw e;
        }
        sources.push_back(source);
    }
}

std::vector<SourceManager::DistSourceInfo> SourceManager::getDistSources() const {
    std::vector<DistSourceInfo> result;
    for (const auto& source : sources) {
        const auto* dist = dynamic_cast<const SourceDistVelmo*>(source.get());
        if (!dist) continue;
        // The lock keeps the build alive while its values are copied below.
        const std::shared_ptr<SourceBuild> build = dist->getBuild().lock();
        // A build that is gone has nothing left to configure.
        if (!build || !build->hasDescription()) {
            Log::Line(2) << "The build of " << *dist << " no longer exists; its source is not listed.";
            continue;
        }
        // The values are matched by position: all four members are strings, so a changed order in
        // DistSourceInfo would still compile and mix them up.
        result.push_back(
            {build->aptRepository(), build->aptSource(), build->sourceOsReleaseName(), build->productDir()});
    }
    if (result.empty()) throw internal_error("SourceManager", 214);
    return result;
}

void SourceManager::dropAddonSources(const std::weak_ptr<SourceBuild>& build) {
    // Null when the reference is empty or its build is gone; the comparison below then matches the
    // sources whose own build no longer exists.
    const std::shared_ptr<SourceBuild> dropped = build.lock();
    for (auto it = sources.begin(); it != sources.end();) {
        const auto* velmo = dynamic_cast<const SourceVelmo*>(it->get());
        if (velmo && velmo->getBuild().lock() == dropped) {
            // Logged before the erase, which may destroy the source.
            Log::Line(3) << "DEBUG: drop " << **it;
            // erase returns the element after the removed one, so only the other branch advances.
            it = sources.erase(it);
        } else {
            ++it;
        }
    }
}

void SourceManager::reloadSysRpmSource() {
    // Searches the repository's own list, as the reader of installed packages is not created by
    // this manager. The first match is refreshed and ends the search; without one nothing happens.
    for (Source* source : repository->sources) {
        if (auto* rpm = dynamic_cast<SourceSysRPM*>(source)) {
            rpm->refreshBrief();
            return;
        }
    }
}

void SourceManager::setPortsArchive(const std::string& path, const std::string& version) {
    // After version 1.2 a call with 1.1 is ignored, while 1.2 again or 1.3 replaces both values.
    // The first call stores its pair, as the recorded version is still empty.
    if (!portsVersion.empty() && portsVersion > version) return;
    portsArchive = path;
    portsVersion = version;
}

void SourceManager::setYumSource(const std::string& source, const std::string& minimalVersion) {
    yumSource = source;
    yumMinimalVersion = minimalVersion;
}

std::vector<std::string> SourceManager::locationsOfKind(char kind) const {
    std::vector<std::string> result;
    for (const auto& source : sources) {
        const auto* velmo = dynamic_cast<const SourceVelmo*>(source.get());
        // Only the first mirror is used, joined to the offset as it stands with no separator
        // added. front needs a fetcher with at least one mirror.
        if (velmo && velmo->getKind() == kind)
            result.push_back(velmo->getFetcher().mirrors.front() + velmo->getFetcher().subdirsOffset);
    }
    return result;
}

std::vector<std::string> SourceManager::getDistLocations() const {
    std::vector<std::string> result = locationsOfKind('b');
    if (result.empty()) throw internal_error("SourceManager", 145);
    return result;
}

std::vector<std::string> SourceManager::getUpdatesLocations() const {
    std::vector<std::string> result = locationsOfKind('u');
    // Also raised when the options turn product updates off, since addBuildSources then creates no
    // updates source.
    if (result.empty()) throw internal_error("SourceManager", 161);
    return result;
}

/*
 * Picks builds while the inventory is walked, then copies their files in run(). visitRelease()
 * sets the release against which visitBuild() matches; each match moves a selection from pending
 * to buildsToMirror, so whatever leaveRelease() or reportUnknownReleases() still finds in pending
 * was not matched. visitAddon() reads buildsToMirror and therefore has to come after the releases.
 * The chosen builds are kept as raw pointers, so the inventory must stay alive until run()
 * returns. There, a BuildMirror per build reads the description and fetches what it names, opening
 * a nested record for each included description.
 */
#include "inventory/Mirror.h"

#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/QuotedValueList.h"
#include "common/RunState.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/md5.h"
#include "common/tinybind.h"
#include "common/utils.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "packages/DebPackage.h"
#include "packages/Package.h"
#include "packages/RPMPackage.h"

namespace {

// Returns the error instead of throwing it, so the throw stays visible at the call site.
error user_error(const char* key) {
    error e(2, 1, 1, 2);
    e << catalog_text(key);
    return e;
}

// Every fetch is a point where an interruption ends the mode, also when the copy is reused.
void fetch(FileFetcher& fetcher, const std::string& name) {
    check_interruption();
    fetcher.getFile(name, "", "");
}

// Package files carry their MD5: a local copy that has it is kept. Empty packages are not copied.
void fetch_package(FileFetcher& fetcher, const Package* package) {
    // A size of 0 leaves before the interruption check and before the MD5 is read.
    if (package->size == 0) return;
    check_interruption();
    fetcher.getFile(package->getFileName(), md5_digest_to_hex(package->md5), "");
}

void fetch_packages(FileFetcher& fetcher, const std::vector<Package*>& packages) {
    for (const Package* package : packages) fetch_package(fetcher, package);
}

// A copy of the fetcher whose offset goes one directory further.
FileFetcher below(const FileFetcher& fetcher, const std::string& dir) {
    // The caller's fetcher keeps its offset, so sibling directories can each be derived from the
    // same starting point.
    FileFetcher copy(fetcher);
    copy.addSubdirsOffset(dir);
    return copy;
}

}  // namespace

// The selections go into a list of their own because visitBuild() erases them one by one as they
// are matched.
Mirror::Mirror(const FileFetcher& fetcher_, const selections_t& selections)
    : fetcher(fetcher_), pending(selections.begin(), selections.end()) {}

Mirror::~Mirror() = default;

// Must run before visitBuild(), which dereferences currentRelease without a null check.
void Mirror::visitRelease(std::shared_ptr<Release> release) { currentRelease = std::move(release); }

void Mirror::visitBuild(Build* build) {
    // Selections name only the file, so a config of "a/b/x.inf" is matched as "x.inf", together
    // with the id of the current release.
    const std::string name = path_basename(build->config);
    auto match = std::find_if(pending.begin(), pending.end(), [&](const std::pair<std::string, std::string>& s) {
        return s.first == currentRelease->id && s.second == name;
    });
    if (match == pending.end()) return;
    // Using up the selection is what lets leaveRelease() treat the remaining ones as missing.
    pending.erase(match);
    auto entry = std::find_if(buildsToMirror.begin(), buildsToMirror.end(),
                              [&](const auto& e) { return e.first == currentRelease; });
    // The release gets its entry with its first chosen build, so no entry in buildsToMirror has an
    // empty build list.
    if (entry == buildsToMirror.end()) entry = buildsToMirror.insert(buildsToMirror.end(), {currentRelease, {}});
    entry->second.push_back(build);
}

void Mirror::leaveRelease(std::shared_ptr<Release> release) {
    // The throw waits until the loop is done, so the log names every missing build of this release
    // and not just the first.
    bool missing = false;
    for (const auto& selection : pending) {
        if (selection.first != release->id) continue;
        Log::Line(0) << "Unable to find build " << selection.second << " in release " << selection.first;
        missing = true;
    }
    if (missing) throw user_error("err_build_notfound");
}

void Mirror::reportUnknownReleases() const {
    if (pending.empty()) return;
    // The set names an id once even if several selections share it: two builds of release "7" give
    // a single '7'.
    std::set<std::string> ids;
    for (const auto& selection : pending) ids.insert(selection.first);
    {
        Log::Line line(0);
        line << "Unable to find release with ID(s) ";
        for (const std::string& id : ids) line << " '" << id << "'";
    }
    throw user_error("err_rel_notfound");
}

void Mirror::visitAddon(Addon* addon) {
    Log::Line(3) << "DEBUG: mirror: visit addon " << addon->name;
    // A selection still pending here belongs to a release that was never left, as leaveRelease()
    // would have thrown for it; this stops the walk before add-on builds are picked.
    reportUnknownReleases();
    for (const auto& [release, builds] : buildsToMirror) {
        if (!addon->applicableTo(*release)) continue;
        Log::Line(3) << "DEBUG: do mirror for " << addon->name;
        for (const Build* build : builds) {
            // The target system comes from the chosen build, not from the machine that runs the
            // mirroring.
            const Opsys os(build->os_name, build->os_vendor, build->os_version, build->os_arch, build->environment);
            Log::Line(3) << "DEBUG: iterate " << *build << " (opsys " << os << ")";
            const std::shared_ptr<Build> best = addon->builds.getBestBuild(os);
            if (!best) {
                Log::Line(3) << "DEBUG: no build for " << os << " in " << addon->name;
                continue;
            }
            Log::Line(3) << "DEBUG: build " << *best << " added to 'addons_to_mirror'";
            // Two chosen builds for the same system, or two releases, can lead to the same add-on
            // build; it is listed once.
            if (std::find(addons_to_mirror.begin(), addons_to_mirror.end(), best.get()) == addons_to_mirror.end())
                addons_to_mirror.push_back(best.get());
        }
    }
}

void Mirror::run() {
    // Without add-ons in the inventory the walk never checked for selections of unknown releases.
    reportUnknownReleases();

    std::vector<Build*> builds;
    // The set detects repeats while the vector keeps the order: builds of releases first, then
    // those of add-ons.
    std::set<Build*> seen;
    auto add = [&](Build* build) {
        if (seen.insert(build).second) builds.push_back(build);
    };
    for (const auto& entry : buildsToMirror)
        for (Build* build : entry.second) add(build);
    for (Build* build : addons_to_mirror) add(build);

    for (const Build* build : builds) {
        // Each record copies the fetcher, so the offsets that mirror() adds do not leak into the
        // next build.
        BuildMirror record(fetcher, build->config);
        // Patch list locations are relative to the source base, and mirror() moves the record's
        // offset away from it, hence this order.
        for (const std::string& patchList : build->patchLists) record.mirrorPatchList(patchList);
        record.mirror();
    }
}

Mirror::BuildMirror::BuildMirror(const FileFetcher& fetcher_, const std::string& location, const BuildMirror* includer_)
    : fetcher(fetcher_),
      dir(path_dirname(location)),
      sourcePath(std::filesystem::path(fetcher_.subdirsOffset + location).lexically_normal().string()),
      includer(includer_) {
    // The description is fetched and parsed here, so a record that exists always has its info; a
    // failure leaves the constructor by exception.
    check_interruption();
    info = std::make_unique<BuildInfFile>(fetcher.getFile(location, "", ""), location);
    Log::Line(0) << "Updating the mirror for " << location;
}

Mirror::BuildMirror::~BuildMirror() {
    // Mirroring takes none of the description's packages over.
    if (info) info->deleteOwnedObjects();
}

// Walks from this record up through its includers. If A includes B and B names A again, B's record
// finds A's path one step up. Only the open chain counts: a description included twice side by
// side is copied both times.
bool Mirror::BuildMirror::copies(const std::string& path) const {
    for (const BuildMirror* record = this; record; record = record->includer)
        if (record->sourcePath == path) return true;
    return false;
}

void Mirror::BuildMirror::mirror() {
    // The first package of the first entry tells the package kind of the build.
    const Package* first = nullptr;
    // With no component, or no package in the first one, first stays null, both casts below fail,
    // and neither the apt index nor the repodata is fetched.
    if (!info->components.empty() && !info->components.front()->packages.empty())
        first = info->components.front()->packages.front();

    // The index path starts at the source base, so it must be fetched before the offset moves to
    // the description's directory. Everything after that is relative to this directory, and a
    // second call would add it twice.
    if (dynamic_cast<const DebPackage*>(first)) mirrorAptIndex();
    fetcher.addSubdirsOffset(dir);
    mirrorPackages();
    mirrorUpdates();
    if (!info->thirdparty.dir.empty()) mirrorThirdparty();
    if (dynamic_cast<const RPMPackage*>(first)) mirrorRepodata();
}

void Mirror::BuildMirror::mirrorAptIndex() {
    const BuildInfFile::config_t& config = info->config;
    std::string name;
    if (!config.apt_source.empty()) {
        const std::vector<std::string> values = split_quoted_values(config.apt_source);
        // A malformed reference costs only the index; mirror() carries on with the packages.
        if (values.size() != 3) {
            Log::Line(0) << catalog_text("err_apt_reference");
            return;
        }
        const char* archDir = config.os_arch == "x86_64" ? "binary-amd64" : "binary-i386";
        // For example, the values "base", "stable" and "main" with x86_64 give
        // "base/dists/stable/main/binary-amd64/Packages.gz".
        name = values[0] + "/dists/" + values[1] + "/" + values[2] + "/" + archDir + "/Packages.gz";
    } else {
        std::string vendor = config.os_vendor;
        to_lower(vendor);
        name = vendor + "/" + config.apt_repository + "/Packages.gz";
    }
    fetch(fetcher, name);
}

void Mirror::BuildMirror::mirrorPackages() {
    FileFetcher packages = below(fetcher, info->build.dir);
    for (const auto& component : info->components) {
        if (component->name == BuildInfFile::INCLUDE_PLACEHOLDER_NAME) {
            // Built the same way as sourcePath so the two compare as equal strings: offset "a/b/"
            // with "../c.inf" becomes "a/c.inf".
            const std::string path =
                std::filesystem::path(fetcher.subdirsOffset + component->description).lexically_normal().string();
            // A description that includes itself, directly or through others, would be copied forever.
            if (copies(path)) {
                Log::Line(1) << "Warning: the build description " << path << " includes itself; not mirrored again";
                continue;
            }
            // The included location is resolved from this description's directory, already in the
            // fetcher's offset. The nested record ends before this one, so its pointer back stays
            // valid.
            BuildMirror included(fetcher, component->description, this);
            included.mirror();
            continue;
        }
        fetch_packages(packages, component->packages);
        fetch_packages(packages, component->bootstrapper_packages);
    }
    if (!info->build.headers_file.empty()) fetch(packages, info->build.headers_file);
    fetch_packages(packages, info->config.bootstrapper_packages);
}

void Mirror::BuildMirror::mirrorUpdates() {
    FileFetcher updates = below(fetcher, info->updates.dir);
    fetch_packages(updates, info->update_packages);
    if (!info->updates.headers_file.empty()) fetch(updates, info->updates.headers_file);
}

void Mirror::BuildMirror::mirrorThirdparty() {
    FileFetcher thirdparty = below(fetcher, info->thirdparty.dir);
    fetch_packages(thirdparty, info->thirdparty_packages);
    if (!info->thirdparty.headers_file.empty()) fetch(thirdparty, info->thirdparty.headers_file);
}

void Mirror::BuildMirror::mirrorRepodata() {
    std::vector<std::string> dirs = {info->build.dir, info->updates.dir};
    if (!info->thirdparty.dir.empty()) dirs.push_back(info->thirdparty.dir);
    // The try encloses both loops, so the first failed fetch skips the remaining files and
    // directories, leaving a warning while the build still counts as mirrored.
    try {
        for (const std::string& packageDir : dirs) {
            FileFetcher repodata = below(below(fetcher, packageDir), "repodata");
            for (const char* name : {"repomd.xml", "primary.xml.gz", "other.xml.gz", "filelists.xml.gz"})
                fetch(repodata, name);
        }
    } catch (const interruption&) {
        // An interruption has to end the whole run, so it is passed on and not turned into a
        // warning.
        throw;
    } catch (const error& e) {
        std::string text = e.getText();
        if (!text.empty() && text.back() == '\n') text.pop_back();
        Log::Line(1) << "Warning: repomd not mirrored: " << text;
    }
}

void Mirror::BuildMirror::mirrorPatchList(const std::string& location) {
    check_interruption();
    tinybind::Document document(fetcher.getFile(location, "", ""));
    TiXmlElement* root = document.root("patches");
    // File names count from the patch list's own directory: "p/list.xml" naming "x.bin" fetches
    // "p/x.bin".
    FileFetcher files = below(fetcher, path_dirname(location));
    for (TiXmlElement* product = root->FirstChildElement("product"); product;
         product = product->NextSiblingElement("product")) {
        for (TiXmlElement* patch = product->FirstChildElement("patch"); patch;
             patch = patch->NextSiblingElement("patch")) {
            TiXmlElement* package = patch->FirstChildElement("package");
            // A patch without a package element aborts the mirroring, whereas a package without
            // files is passed over.
            if (!package) throw internal_error("Mirror", 479);
            for (TiXmlElement* file = package->FirstChildElement("file"); file;
                 file = file->NextSiblingElement("file")) {
                const std::string name = tinybind::get_optional_attribute(file, "name");
                // A nameless entry would fetch the patch directory itself.
                if (name.empty()) {
                    Log::Line(1) << "Warning: a file of the patch list " << location << " has no name; skipped";
                    continue;
                }
                fetch(files, name);
            }
        }
    }
}

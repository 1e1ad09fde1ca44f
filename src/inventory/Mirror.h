// The deprecated mirroring of builds: a walk of the inventory that picks the builds the user named
// (and the add-on builds that suit them), then copies their files from the installation source
// into the target directory under the same relative paths.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "inventory/BuildManager.h"
#include "sources/FileFetcher.h"

class BuildInfFile;

class Mirror : public BuildManager::Visitor {
public:
    // (release id, file name of a build description), in option order.
    using selections_t = std::vector<std::pair<std::string, std::string>>;

    Mirror(const FileFetcher& fetcher, const selections_t& selections);
    ~Mirror() override;

    void visitRelease(std::shared_ptr<Release> release) override;
    // Raises err_build_notfound when a selection of this release matched none of its builds.
    void leaveRelease(std::shared_ptr<Release> release) override;
    // Raises err_rel_notfound for selections whose release is not in the inventory; otherwise
    // picks the add-on's builds for the chosen builds of the releases it applies to.
    void visitAddon(Addon* addon) override;
    void visitBuild(Build* build) override;

    // Copies every chosen build once.
    void run();

    // The copying of one build description and the files it names.
    class BuildMirror {
    public:
        // Fetches and reads the description; includer is the record of the description that
        // includes this one, null for a build of the inventory.
        BuildMirror(const FileFetcher& fetcher, const std::string& location, const BuildMirror* includer = nullptr);
        // Frees the packages and element copies of the description, which nobody else takes over.
        ~BuildMirror();
        BuildMirror(const BuildMirror&) = delete;
        BuildMirror& operator=(const BuildMirror&) = delete;

        // The package list, packages, headers, update and thirdparty files, repodata; once per record.
        void mirror();
        // A patch list and the patch files it names; before mirror(), relative to the source base.
        void mirrorPatchList(const std::string& location);

    private:
        void mirrorAptIndex();
        void mirrorPackages();
        void mirrorUpdates();
        void mirrorThirdparty();
        void mirrorRepodata();
        // Whether this record or one that includes it copies the description at that path.
        bool copies(const std::string& path) const;

        FileFetcher fetcher;
        std::unique_ptr<BuildInfFile> info;
        // The directory part of the description's location, empty when it has none.
        std::string dir;
        // The description's path below the source, normalised, to recognise an include cycle.
        std::string sourcePath;
        const BuildMirror* includer;
    };

private:
    // Raises err_rel_notfound when selections are still pending: their release ids matched no release.
    void reportUnknownReleases() const;

    FileFetcher fetcher;
    std::list<std::pair<std::string, std::string>> pending;
    std::shared_ptr<Release> currentRelease;
    // The chosen builds of each release, releases and builds in walk order.
    std::vector<std::pair<std::shared_ptr<Release>, std::vector<Build*>>> buildsToMirror;
    // Add-on builds chosen for the selected builds, each once.
    std::vector<Build*> addons_to_mirror;
};

// What the package sources take of a product build, through an interface of their own: the
// inventory's build implements it, so the sources need not know the inventory.
#pragma once

#include <string>

class SourceBuild {
public:
    // A package directory of the build's description and its headers file.
    struct Directory {
        std::string dir;
        std::string headersFile;
    };
    // kind: 'b' distribution, 'u' updates or 't' thirdparty.
    virtual Directory sourceDirectory(char kind) const = 0;
    // Where the build description lies; the directories are relative to its folder.
    virtual const std::string& descriptionLocation() const = 0;
    virtual const std::string& sourceReleaseId() const = 0;
    virtual bool sourceGpgCheck() const = 0;
    virtual const std::string& sourceGpgPublicKey() const = 0;
    // The APT repository line values of the build's configuration.
    virtual const std::string& aptRepository() const = 0;
    virtual const std::string& aptSource() const = 0;
    virtual const std::string& sourceOsReleaseName() const = 0;
    // The directory of the product or add-on description that lists the build.
    virtual const std::string& productDir() const = 0;
    // Whether the build description has been read: without it the build has no sources.
    virtual bool hasDescription() const = 0;

    virtual ~SourceBuild() = default;
};

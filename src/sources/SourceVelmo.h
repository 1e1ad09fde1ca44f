// The package sources of a product build: one package directory of the installation source
// (distribution, updates or thirdparty) whose gzip-compressed headers file lists its packages in
// the package-cache line format. The packages are read on the full read and fetched on demand.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "packages/Source.h"
#include "sources/FileFetcher.h"
#include "sources/SourceBuild.h"

class Package;
class Repository;

class SourceVelmo : public Source {
public:
    // kind: 'b' distribution, 'u' updates or 't' thirdparty, the section of the build's
    // description that names the directory; also the type letter of the packages read.
    SourceVelmo(Repository* repository, const FileFetcher& fetcher, const std::shared_ptr<SourceBuild>& build,
                char kind);
    ~SourceVelmo() override;

    void downloadPackage(const Package* package) override;
    bool isDownloadable() const override;
    std::ostream& print(std::ostream& os) const override;

    void setGpgCheck(bool check, const std::string& publicKey);

    char getKind() const { return kind; }
    const std::string& getName() const { return name; }
    const FileFetcher& getFetcher() const { return fetcher; }
    bool isGpgCheck() const { return gpgCheck; }
    const std::string& getGpgPublicKey() const { return gpgPublicKey; }
    const std::weak_ptr<SourceBuild>& getBuild() const { return build; }

protected:
    void doGetBrief() override;
    void doGetFull() override;

private:
    FileFetcher fetcher;
    std::weak_ptr<SourceBuild> build;
    std::string headersFile;
    char kind;
    std::string name;
    bool gpgCheck = false;
    std::string gpgPublicKey;
};

// The distribution source of a build: the one other parts look for to find the loaded builds.
class SourceDistVelmo : public SourceVelmo {
public:
    SourceDistVelmo(Repository* repository, const FileFetcher& fetcher, const std::shared_ptr<SourceBuild>& build);
    ~SourceDistVelmo() override;
};

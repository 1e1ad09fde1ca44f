// The package source of a yum repository given as an additional source: reads the repository's
// repodata/repomd.xml index at once, the primary list on the brief read, the file lists on the
// full read, and fetches the package files that the installation needs.
#pragma once

#include <map>
#include <string>

#include "common/Opsys.h"
#include "common/tinybind.h"
#include "packages/Source.h"
#include "sources/FileFetcher.h"

class Package;
class Repository;

class SourceRepodata : public Source {
public:
    // Fetches and reads the index; a failure leaves no source behind.
    SourceRepodata(Repository* repository, const std::string& location, const std::string& user,
                   const std::string& password, const std::string& targetDir);
    ~SourceRepodata() override;

    // Downloads the package file into the target directory and points the package at it.
    void downloadPackage(const Package* package) override;
    bool isDownloadable() const override { return true; }

    // The dependency text of one rpm:entry element: "name", or "name OP [epoch:]ver-rel".
    std::string makeDependencyText(const tinybind::Element& entry) const;

    FileFetcher fetcher;
    // As written in the index, relative to the repository root.
    std::string primaryLocation;
    std::string filelistsLocation;
    // Checksum of a primary package -> that package (owned by the repository).
    std::map<std::string, Package*> packagesByChecksum;
    // Where the parsed primary list is kept for later runs of the same index; empty: not kept.
    std::string cacheDirectory;
    // SHA-256 of the index as fetched; the key of the kept primary list.
    std::string indexDigest;

protected:
    void doGetBrief() override;
    void doGetFull() override;
};

namespace repodata {

// Whether the host keeps the zero epoch of the named package: old CentOS releases list a few
// packages whose installed version carries an explicit epoch 0.
bool keeps_zero_epoch(const Opsys& host, const std::string& name);

// A fresh private file made by mkstemp from the prefix; raises error when none can be made.
std::string make_temp_file(const std::string& prefix);

}  // namespace repodata

// The package source of a yum repository given as an additional source: reads the repository's
// repodata/repomd.xml index at once, the primary list on the brief read, the file lists on the
// full read, and fetches the package files that the installation needs.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Opsys.h"
#include "common/tinybind.h"
#include "packages/Source.h"
#include "sources/FileFetcher.h"

class Package;
class Repository;

namespace repodata {

// A checksum as the repository index gives it: its type ("sha256", "sha1", "md5", ...) and the
// digest in lower-case hexadecimal; empty when the index gives none.
struct Checksum {
    std::string type;
    std::string value;

    bool declared() const { return !value.empty(); }
};

// What the index says of one metadata file: its checksum as fetched and that of its uncompressed
// content.
struct FileChecksums {
    Checksum fetched;
    Checksum open;
};

}  // namespace repodata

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
    // Every file is checked against these before it is parsed or kept.
    repodata::FileChecksums primaryChecksums;
    repodata::FileChecksums filelistsChecksums;
    // Checksum of a primary package -> that package (owned by the repository). Made on first use
    // from the checksums noted since: only the full read looks packages up by checksum.
    const std::map<std::string, Package*>& packagesByChecksum() const;
    // The package of the checksum, after those noted before it; a later package of the same
    // checksum takes the place of the earlier one.
    void noteChecksum(std::string_view checksum, Package* package);
    // Where the parsed primary list is kept for later runs of the same list; empty: not kept.
    std::string cacheDirectory;
    // What the reader of the primary list makes of it, as kept: raise it with every change to the
    // packages it makes, so that lists kept by an earlier reader of the same version are read anew.
    static constexpr int PRIMARY_READER_FORMAT = 1;

protected:
    void doGetBrief() override;
    void doGetFull() override;

private:
    // The checksums of the kept list that are not yet in the map, in order; they point into the
    // texts of the kept list, which are dropped once the map holds them.
    mutable std::vector<std::pair<std::string_view, Package*>> pendingChecksums;
    mutable std::deque<std::string> keptTexts;
    mutable std::map<std::string, Package*> checksums;

    // Raises error when the file does not match the checksum that the index gives for it (its open
    // checksum: the checksum of the uncompressed file).
    void verify(const std::string& path, const repodata::Checksum& checksum, const std::string& location,
                bool open) const;
    // The fetched file checked; a downloaded copy that does not match is removed.
    void verifyFetched(const std::string& fetched, const repodata::FileChecksums& checksums,
                       const std::string& location) const;
    // The uncompressed copy of a fetched file checked; removed when it does not match.
    void verifyUnpacked(const std::string& unpacked, const repodata::FileChecksums& checksums,
                        const std::string& location) const;
};

namespace repodata {

// Whether the host keeps the zero epoch of the named package: old CentOS releases list a few
// packages whose installed version carries an explicit epoch 0.
bool keeps_zero_epoch(const Opsys& host, const std::string& name);

// A fresh private file made by mkstemp from the prefix; raises error when none can be made.
std::string make_temp_file(const std::string& prefix);

}  // namespace repodata

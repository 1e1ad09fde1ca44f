// The parsed primary list of a yum repository kept between runs in the package-cache line format,
// so that a run whose primary list is unchanged reads its packages without fetching and parsing
// the XML again. One file per repository location, valid for one list as read by one program
// version and reader: the file names the checksum of the list (as the repository index gives it,
// checked against the list when it was kept), the program version and the reader's format, and
// ends with the digest of its own text; anything that does not match is parsed again rather than
// trusted. The digest is checked once per change of the file: a mark beside it records the file's
// identity, size and change times when its digest last matched.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packages/Package.h"

class RepodataCache {
public:
    // Under the installer's own cache directory, readable by its user only.
    static const char* const defaultDirectory;

    // location: the repository, which names the file; listKey: the checksum type and value of
    // the primary list ("sha256:..."), with no line break; readerFormat: what the reader of the
    // list makes of it, raised with every change there; host: what else the parsed packages depend
    // on (the zero-epoch rule of the host).
    RepodataCache(const std::string& directory, const std::string& location, const std::string& listKey,
                  int readerFormat, const std::string& host);

    // A package of the kept list and its checksum, which points into the text of the checksums.
    struct KeptPackage {
        std::unique_ptr<Package> package;
        std::string_view checksum;
    };

    // Reads the kept packages into `packages`, in the order of the list, once the whole file has
    // been checked and read; false, with neither changed, when there is no usable copy. A
    // record's S line is the checksum, then, after a blank, the location when the F line could
    // not carry it: that location becomes the package's file name. The checksums are kept in
    // `checksums`, one after the other, and the packages' checksums point into it: they stay
    // valid while it is neither changed nor destroyed. The file is streamed, never held whole.
    bool read(std::string& checksums, std::vector<KeptPackage>& packages) const;
    // Replaces the kept copy with the package-cache records of `count` packages, written beside
    // it and renamed over it. Failures are logged only: the next run parses again.
    void write(const std::string& records, std::size_t count) const;

    const std::string& path() const { return file; }

private:
    // Creates the directory when missing; false when it or its parent is not a directory of this
    // user alone.
    bool directoryUsable() const;
    // The same test for reading, which creates nothing.
    bool directoryTrusted() const;
    std::string header() const;
    // Whether the mark beside the file holds this line: the file's identity when its digest
    // last matched, and that digest.
    bool markedChecked(const std::string& line) const;
    void markChecked(const std::string& line) const;

    std::string directory;
    std::string file;
    std::string checkedMark;
    std::string listKey;
    int readerFormat;
    std::string host;
};

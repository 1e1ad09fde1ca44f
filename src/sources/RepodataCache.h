// The parsed primary list of a yum repository kept between runs in the package-cache line format,
// so that a run whose repository index is unchanged reads its packages without parsing the XML
// again. One file per repository location, valid for one index: the file names the digest of the
// index it was made from and ends with the digest of its own text, and anything that does not
// match is parsed again rather than trusted.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class Package;

class RepodataCache {
public:
    // Under the installer's own cache directory, readable by its user only.
    static const char* const defaultDirectory;

    // location: the repository, which names the file; indexDigest: the digest of its repomd.xml;
    // host: what else the parsed packages depend on (the zero-epoch rule of the host).
    RepodataCache(const std::string& directory, const std::string& location, const std::string& indexDigest,
                  const std::string& host);

    // Reads the kept packages, each handed to `take` with the value of its record's S line once
    // the whole file has been checked and read; false, with nothing handed on, when there is no
    // usable copy.
    bool read(const std::function<void(Package*, const std::string& spare)>& take) const;
    // Replaces the kept copy with the package-cache records of `count` packages, written beside
    // it and renamed over it. Failures are logged only: the next run parses again.
    void write(const std::string& records, std::size_t count) const;

    const std::string& path() const { return file; }

    // The SHA-256 of the file's contents as hexadecimal text; empty when it cannot be read.
    static std::string fileDigest(const std::string& path);

private:
    // Creates the directory when missing; false when it is not a directory of this user alone.
    bool directoryUsable() const;
    std::string header() const;

    std::string directory;
    std::string file;
    std::string indexDigest;
    std::string host;
};

// Yum repository metadata written from APT package records, for the benchmark of the repodata
// source: primary and filelists lists as createrepo lays them out, and the same packages as one
// primary list with their files inside, the form in which libsolv's rpmmd2solv reads both at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "DebIndex.h"

namespace bench {

struct YumRepoFiles {
    // Relative to the repository root, as the index lists them.
    std::string primaryHref;
    std::string filelistsHref;
    // Uncompressed copies below the work directory, for the peer.
    std::string primaryPlain;
    std::string primaryWithFilesPlain;
    std::size_t packages = 0;
    std::size_t dependencyEntries = 0;
    std::size_t fileEntries = 0;
};

// Writes ROOT/repodata/{repomd.xml, primary.xml.gz, filelists.xml.gz} and the plain files into
// WORK. Debian versions split into epoch, upstream version and revision; the first alternative
// of each dependency is kept. Packages carry no file lists in APT's indexes, so each gets a few
// made-up entries (its documentation directory, two files in it, and a program for every third).
YumRepoFiles write_yum_repo(const std::vector<DebRecord>& records, const std::string& root, const std::string& work);

}  // namespace bench

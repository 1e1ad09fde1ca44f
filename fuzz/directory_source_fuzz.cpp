// A local directory of RPM files given as a source: the names that find lists and what rpm answers
// for each come from files anybody may have put there. Each listed name becomes one package
// installed from that very name, or the record is refused with an error.
//
// Input: find's output, NUL, rpm's query record (used for every listed file).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "common/error.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "sources/SourceDirectory.h"

namespace {

void read_listing(Repository& repository, SourceDirectory& source, const std::string& listing, std::string& record) {
    std::istringstream lines(listing);
    int listed = 0;
    for (std::string path; std::getline(lines, path) && listed < 8; ++listed) {
        // find lists no empty name.
        if (path.empty()) continue;
        std::FILE* stream = ::fmemopen(record.data(), record.size(), "r");
        if (stream == nullptr) return;
        const std::size_t before = repository.packages.size();
        try {
            source.addQueried(path, stream);
        } catch (const error&) {
        }
        std::fclose(stream);
        if (repository.packages.size() > before + 1) fuzz_support::fail("one file made several packages", path, "");
        if (repository.packages.size() == before + 1) {
            const Package* package = repository.packages.back();
            if (package->getFileName() != path) fuzz_support::fail("package file name", path, package->getFileName());
            if (package->source != &source) fuzz_support::fail("package of another source", path, "");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string input = fuzz_support::text_of(data, size);
    const std::string::size_type nul = input.find('\0');
    const std::string listing = input.substr(0, nul);
    std::string record =
        nul == std::string::npos ? std::string("N:x\nV:1\nL:1\nA:noarch\nX:\n") : input.substr(nul + 1);
    Repository repository;
    {
        SourceDirectory source(&repository, fuzz_support::scratch_dir());
        read_listing(repository, source, listing, record);
    }
    // The source hands its packages back to the repository, which keeps them to the end of a run.
    for (Package* package : repository.removed) delete package;
    for (Package* package : repository.packages) delete package;
    return 0;
}

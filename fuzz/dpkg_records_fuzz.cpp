// What dpkg-query prints for the installed-package reader: any output becomes package-cache
// records in which no status line is left and the provides list is split into one line per entry,
// and the records read into the repository or are refused with an error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "common/error.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "sources/SourceSysStd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    std::string records = dpkg_records(fuzz_support::text_of(data, size));
    if (records.size() > 2 * size + 2) fuzz_support::fail("records longer than the output", "", records);
    for (const std::string& line : fuzz_support::split(records, '\n')) {
        if (line.rfind("s:", 0) == 0) fuzz_support::fail("status line kept", "", line);
        // dpkg-query writes the provides after "P:, " (the format's own prefix): split, none stays.
        if (line.rfind("P:, ", 0) == 0)
            fuzz_support::fail("provides entry not on a line of its own", "", line);
    }
    if (records.empty()) return 0;
    std::FILE* stream = ::fmemopen(records.data(), records.size(), "r");
    if (stream == nullptr) return 0;
    Repository repository;
    try {
        repository.addFromCache(stream, 's', Repository::DUPS_APPEND, nullptr);
    } catch (const error&) {
    }
    std::fclose(stream);
    for (Package* package : repository.packages) delete package;
    return 0;
}

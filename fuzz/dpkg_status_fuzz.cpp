// A dpkg database for the installed-package reader: any status text, the part after a form feed
// taken as a journal file over it, becomes package-cache records or is refused with an error;
// the records name every package with its file name and read into the repository.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "common/error.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "sources/SourceSysStd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string text = fuzz_support::text_of(data, size);
    std::vector<std::pair<std::string, std::string>> files;
    const std::string::size_type cut = text.find('\f');
    files.emplace_back("status", text.substr(0, cut));
    if (cut != std::string::npos) files.emplace_back("updates/0000", text.substr(cut + 1));
    std::string records;
    try {
        records = dpkg_status_records(files);
    } catch (const error&) {
        return 0;
    }
    std::string previous;
    for (const std::string& line : fuzz_support::split(records, '\n')) {
        if (line.rfind("N:", 0) == 0 && previous != "F:" + line.substr(2) + "_installed.deb")
            fuzz_support::fail("record without its file name", "", previous + "\n" + line);
        if (!line.empty()) previous = line;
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

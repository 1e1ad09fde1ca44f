// A fetched or cached installer executable reports its version in a line, and the cache directory
// may hold files of any name: a line names a version only when its trimmed text reads as that
// version, and the cache's choice is the running version or the greatest "<platform>_X.Y.Z" name
// above it.
//
// Input: the version line, then one cache name per line.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/Version.h"
#include "common/error.h"
#include "common/utils.h"
#include "driver/SelfUpgrade.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    std::istringstream in(fuzz_support::text_of(data, size));
    std::string line;
    std::getline(in, line);
    const std::string trimmed = trim_copy(line);
    for (const char* wanted : {"3.18.12", "3.19.0"}) {
        const bool named = SelfUpgrade::line_names_version(line, wanted);
        if (named && trimmed.empty()) fuzz_support::fail("empty line names a version", wanted, line);
        if (named != SelfUpgrade::line_names_version(trimmed, wanted))
            fuzz_support::fail("blanks around the version change the answer", wanted, line);
    }

    std::vector<std::string> names;
    // A directory entry's name ends at its first NUL.
    for (std::string name; std::getline(in, name);) names.push_back(name.substr(0, name.find('\0')));
    const std::string platform = "debian-12-x86_64";
    const std::string best = SelfUpgrade::best_cached_version(platform, names, "3.18.12");
    if (best == "3.18.12") return 0;
    bool listed = false;
    for (const std::string& name : names) listed = listed || name == platform + "_" + best;
    if (!listed) fuzz_support::fail("chosen version named by no cache file", "", best);
    try {
        if (!(Version(best) > Version("3.18.12")))
            fuzz_support::fail("chosen version not above the running one", "", best);
    } catch (const error& e) {
        fuzz_support::fail("chosen version unreadable", best, e.getText());
    }
    return 0;
}

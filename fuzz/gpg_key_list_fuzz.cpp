// The installed gpg keys as rpm lists them ("name summary" lines): every key chosen for removal
// is the name that stands first on a line of its own whose summary is that of a key.
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "sources/GpgKeyManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string text = fuzz_support::text_of(data, size);
    std::istringstream in(text);
    const std::vector<std::string> chosen = YumGpgKeyManager::selectEarlierKeys(in);

    std::multiset<std::string> keyLines;
    for (const std::string& line : fuzz_support::split(text, '\n')) {
        const std::string::size_type blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string summary = line.substr(blank + 1);
        if (summary.rfind("gpg(", 0) == 0 || summary.find(" public key") != std::string::npos)
            keyLines.insert(line.substr(0, blank));
    }
    // Each chosen name stands first on its own line that summarises a key.
    for (const std::string& name : chosen) {
        const auto line = keyLines.find(name);
        if (line == keyLines.end()) fuzz_support::fail("a name chosen from no key line", "", name);
        keyLines.erase(line);
    }
    return 0;
}

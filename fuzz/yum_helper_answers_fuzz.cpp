// What the yum_install helper answers to a solve: the packages it would remove are the "- " lines,
// each name exactly the rest of its line, never empty and never holding a line break.
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "installer/InstallYum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string output = fuzz_support::text_of(data, size);
    const std::set<std::string> names = InstallYum::solved_removals(output);
    std::set<std::string> expected;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 2 && line.compare(0, 2, "- ") == 0) expected.insert(line.substr(2));
    }
    for (const std::string& name : names) {
        if (name.empty() || name.find('\n') != std::string::npos) fuzz_support::fail("bad name", "", name);
        if (!expected.count(name)) fuzz_support::fail("name from no removal line", "", name);
    }
    if (names.size() != expected.size()) fuzz_support::fail("removal line left out", "", output);
    return 0;
}

// up2date's sources file belongs to the host and may hold anything: the lines appended to it are
// exactly the product lines that it lacks (compared trimmed), in their order, once each.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/utils.h"
#include "installer/Up2dateConfigurator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    // As the configurator reads the file.
    std::vector<std::string> existing;
    std::istringstream in(fuzz_support::text_of(data, size));
    for (std::string line; std::getline(in, line);) existing.push_back(line);
    const std::vector<std::string> wanted = {
        Up2dateConfigurator::source_line(false, "velmo-base", 'b', "http://mirror.example/velmo/18.0/dist"),
        Up2dateConfigurator::source_line(true, "velmo-updates", 'p', "/srv/source/velmo/18.0/updates"),
        Up2dateConfigurator::source_line(false, "velmo-thirdparty", 't', "https://mirror.example/3rd")};
    const std::vector<std::string> added = Up2dateConfigurator::new_lines(existing, wanted);
    std::vector<std::string> expected;
    for (const std::string& line : wanted) {
        bool present = false;
        for (const std::string& old : existing) present = present || trim_copy(old) == line;
        if (!present) expected.push_back(line);
    }
    if (added != expected)
        fuzz_support::fail("lines to append", std::to_string(expected.size()), std::to_string(added.size()));
    return 0;
}

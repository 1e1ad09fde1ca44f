#include "common/ProcessTitle.h"

#include <sys/prctl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// The bounds of the argument strings, as the kernel keeps them for /proc/PID/cmdline: fields 48
// and 49 of /proc/self/stat. Zero when they cannot be read.
void argument_area(std::uintptr_t& start, std::uintptr_t& end) {
    start = end = 0;
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in brackets may hold blanks; the fields after it start with the third.
    const std::string::size_type close = stat.rfind(')');
    if (close == std::string::npos) return;
    std::istringstream fields(stat.substr(close + 1));
    std::vector<std::string> after;
    for (std::string field; fields >> field;) after.push_back(field);
    if (after.size() < 47) return;
    try {
        start = std::stoull(after[45]);
        end = std::stoull(after[46]);
    } catch (...) {
        start = end = 0;
    }
}

}  // namespace

void set_process_title(const std::string& title, const std::string& name) {
    ::prctl(PR_SET_NAME, name.substr(0, 15).c_str(), 0, 0, 0);
    std::uintptr_t start = 0, end = 0;
    argument_area(start, end);
    if (start == 0 || end <= start) return;
    char* area = reinterpret_cast<char*>(start);
    const std::size_t size = end - start;
    const std::size_t length = std::min(title.size(), size - 1);
    std::memcpy(area, title.data(), length);
    // The rest is cleared, the last byte with it: the kernel then shows the area as it stands.
    std::memset(area + length, 0, size - length);
}

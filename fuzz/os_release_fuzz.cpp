// Release files of the host (/etc/lsb-release, /etc/debian_version, /etc/redhat-release, ...):
// any text gives a vendor and version that the text names, or leaves them as they were.
// Input: a selector byte (lsb-release or one of the release files), then the file; the seeds
// begin with a digit that selects theirs.
#include <boost/regex.hpp>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "common/Opsys.h"

namespace {

const char* const fileVendors[] = {"Debian", "CloudLinux", "RedHat"};

bool is_line_of(const std::string& text, const std::string& line) {
    for (const std::string& candidate : fuzz_support::split(text, '\n'))
        if (candidate == line) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string text = fuzz_support::text_of(data + 1, size - 1);
    std::string vendor = "before";
    std::string version = "before";
    if (data[0] % 4 == 3) {
        std::istringstream in(text);
        Opsys::opsys_detect::readLsbRelease(in, vendor, version);
        if (vendor != "before" && !is_line_of(text, "DISTRIB_ID=" + vendor))
            fuzz_support::fail("a vendor that no DISTRIB_ID line names", text, vendor);
        if (version != "before" && !is_line_of(text, "DISTRIB_RELEASE=" + version))
            fuzz_support::fail("a version that no DISTRIB_RELEASE line names", text, version);
        return 0;
    }

    const std::string fileVendor = fileVendors[data[0] % 4 % 3];
    vendor = fileVendor;
    const std::string line = text.substr(0, text.find('\n'));
    if (!Opsys::opsys_detect::readReleaseLine(line, vendor, version)) {
        if (vendor != fileVendor || version != "before")
            fuzz_support::fail("a line without a version changed", line, vendor + " " + version);
        return 0;
    }
    static const boost::regex versionShape("(es|el)?[0-9.]+");
    if (!boost::regex_match(version, versionShape)) fuzz_support::fail("a version of another shape", line, version);
    if (vendor != fileVendor && vendor != "CentOS" && vendor != "CloudLinux" && vendor != "KXLinux")
        fuzz_support::fail("an unknown vendor", line, vendor);
    return 0;
}

// The control text that "dpkg -I" prints for a package file from a source: any text fills name,
// version and architecture or is refused with an error; the fields hold one line without blanks
// at its end (a blank after "Package: " stays, as dpkg's control lines never have one), and the
// version printed back reads as the same version.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "common/error.h"
#include "packages/DebPackage.h"
#include "packages/DebVersion.h"

namespace {

bool one_trimmed_line(const std::string& text) {
    return text.find('\n') == std::string::npos &&
           (text.empty() || !std::isspace(static_cast<unsigned char>(text.back())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    if (size == 0) return 0;
    std::string text = fuzz_support::text_of(data, size);
    std::FILE* control = ::fmemopen(text.data(), text.size(), "r");
    if (control == nullptr) return 0;
    DebPackage package("unread", nullptr);
    try {
        package.readControl(control);
    } catch (const error&) {
        std::fclose(control);
        return 0;
    }
    std::fclose(control);

    if (!one_trimmed_line(package.name) || !one_trimmed_line(package.arch ? package.arch : ""))
        fuzz_support::fail("a field with blanks at its ends", "", package.name);
    if (!package.version) return 0;
    const std::string printed = package.version->asString();
    try {
        const DebVersion again(printed);
        if (again.compare(*package.version) != 0 || package.version->compare(again) != 0)
            fuzz_support::fail("the printed version reads as another", printed, again.asString());
    } catch (const error&) {
        fuzz_support::fail("the printed version is refused", "", printed);
    }
    return 0;
}

// The XML information that the panel's extension tool prints about an installed extension: any
// output gives a version or none, and a version found makes an installed package of it or is
// refused with an error, as the extension source does with it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "common/error.h"
#include "packages/ExtCatalogPackage.h"
#include "sources/ExtensionPackagesManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string output = fuzz_support::text_of(data, size);
    const std::string version = ExtensionPackagesManager::versionFromInfo(output);
    if (version.empty()) return 0;
    if (output.find("fullVersion") == std::string::npos) fuzz_support::fail("a version from nowhere", output, version);
    try {
        auto installed = std::make_unique<ExtCatalogPackage>("extension", version);
        installed->addProvide(installed->getSelfProvide());
    } catch (const error&) {
    }
    return 0;
}

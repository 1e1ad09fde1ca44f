// The patch lists that the mirroring mode copies come from the installation source: any list is
// walked or refused with an error, and every file it names is looked up below the list's own
// directory. The source is local, so files are read in place and nothing is written.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "driver/Options.h"
#include "inventory/Mirror.h"
#include "sources/ExtCatalogFeed.h"
#include "sources/FileFetcher.h"

namespace {

const std::string& source_dir() {
    static const std::string dir = [] {
        const std::string root = fuzz_support::scratch_dir() + "/source/";
        std::filesystem::create_directories(root + "velmo/18.0/p1");
        std::filesystem::create_directories(fuzz_support::scratch_dir() + "/target");
        fuzz_support::write_file(root + "velmo/18.0/build.inf3",
                                 "<?xml version=\"1.0\"?>\n"
                                 "<build_1 os_name=\"linux\" os_vendor=\"CentOS\" os_version=\"7\" os_arch=\"x86_64\""
                                 " environment=\"\" build_dir=\"dist\">\n"
                                 "  <product id=\"velmo\"><release id=\"VELMO_18_0_1\"/></product>\n"
                                 "  <component name=\"base\" description=\"Velmo core\">\n"
                                 "    <keypackages><keypackage name=\"velmo-core\"/></keypackages>\n"
                                 "  </component>\n"
                                 "  <ext_catalog><package/></ext_catalog>\n"
                                 "</build_1>\n");
        fuzz_support::write_file(root + "velmo/18.0/p1/velmo-core.deb", "package");
        fuzz_support::write_file(root + "velmo/18.0/p1/readme.txt", "read me");
        // The feed body goes in directly: the downloader refuses file URLs.
        static ExtCatalogFeed::BodyOverride feed(
            R"([{"code":"zeta","name":"Zeta","version":"2.0","release":"1","download_url":"https://e.example/z"}])");
        Options::instance().extCatalogUrl = "https://feed.example/catalog";
        return root;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string& source = source_dir();
    fuzz_support::write_file(source + "velmo/18.0/patches.xml", fuzz_support::text_of(data, size));
    // The build's description is read once; only its patch list changes from run to run.
    static Mirror::BuildMirror* const record = [&source] {
        FileFetcher fetcher(source, fuzz_support::scratch_dir() + "/target/");
        return new Mirror::BuildMirror(fetcher, "velmo/18.0/build.inf3");
    }();
    try {
        record->mirrorPatchList("velmo/18.0/patches.xml");
    } catch (const error&) {
    } catch (const tinybind::err&) {
    }
    return 0;
}

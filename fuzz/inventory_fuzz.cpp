// The top-level inventory file comes from the installation source: any file is loaded into
// releases and add-ons or refused with an error (or a demand for another version of this program),
// never anything else. A product and an add-on description lie beside it so that references to
// "product.inf3" and "addon.inf3" resolve and the whole load is walked. A build description read
// in place of the inventory may ask for the extension catalog: that is a fixed feed body, so that
// no run reaches the network.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "driver/Options.h"
#include "driver/SelfUpgrade.h"
#include "inventory/BuildManager.h"
#include "sources/ExtCatalogFeed.h"
#include "sources/FileFetcher.h"

namespace {

// Kept for the whole process: the exit handler still needs it after static destruction began.
const std::string& source_dir() {
    static const std::string* dir = [] {
        // Nothing is logged: lines kept for a log file that is never opened would pile up.
        Log::consoleLevel = -1;
        Log::fileLevel = -1;
        Log::collectLevel = -1;
        char pattern[] = "/tmp/inventory-fuzz.XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) std::abort();
        auto* root = new std::string(std::string(made) + "/");
        std::ofstream(*root + "product.inf3")
            << "<?xml version=\"1.0\"?>\n<product id=\"velmo\">\n"
               "  <keypackages><keypackage>velmo-core</keypackage><upgrade_code>UC</upgrade_code></keypackages>\n"
               "  <active_icon src=\"icons/on.png\"/>\n"
               "  <release id=\"VELMO_18\" name=\"Velmo 18\" version=\"18.0.1\" upgrade_allowed_from=\"17.0\"\n"
               "           tags=\"Stable, current\" hide_tags=\"cli,web\">\n"
               "    <caution>Back up first.</caution>\n"
               "    <build os_name=\"linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\"\n"
               "           config=\"18.0/debian12.inf3\" patches=\"18.0/patches.xml\"/>\n"
               "    <compatibility_info><best_with product_id=\"kestrin\"><version>4.1</version></best_with>"
               "</compatibility_info>\n"
               "  </release>\n"
               "  <release id=\"VELMO_17\" name=\"Velmo 17\" version=\"17.0\" upgrade_allowed_from=\"16.0\"/>\n"
               "</product>\n";
        std::ofstream(*root + "addon.inf3")
            << "<?xml version=\"1.0\"?>\n<addon>\n"
               "  <release id=\"backup-2\" name=\"Backup\" version=\"2.0\">\n"
               "    <compatibility_info>\n"
               "      <compatible product_id=\"velmo\" from_version=\"17.0\" to_version=\"18.9\"/>\n"
               "    </compatibility_info>\n"
               "    <build os_name=\"linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\"\n"
               "           config=\"deb12/build.inf3\"/>\n"
               "  </release>\n"
               "</addon>\n";
        // The feed body goes in directly: the downloader refuses file URLs.
        static ExtCatalogFeed::BodyOverride feed(
            R"([{"code":"zeta","name":"Zeta Tool","version":"2.0","release":"1","download_url":"https://e.example/z"}])");
        Options::instance().extCatalogUrl = "https://feed.example/catalog";
        std::atexit([] { std::filesystem::remove_all(source_dir()); });
        return root;
    }();
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = source_dir();
    std::ofstream(dir + "products.inf3", std::ios::trunc | std::ios::binary)
        .write(reinterpret_cast<const char*>(data), size);
    FileFetcher fetcher(dir, dir);
    try {
        BuildManager inventory(fetcher, "");
    } catch (const error&) {
    } catch (const tinybind::err&) {
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        // The inventory may ask for another version of this program; that is an answer, not a fault.
    }
    return 0;
}

// Build descriptions come from the installation source: any file is read into a build record or
// refused with an error (or a demand for another version of this program), never anything else,
// and whatever the reading made is given back. The extension catalog a description may ask for is
// a fixed local feed, so that no run reaches the network.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "driver/Options.h"
#include "driver/SelfUpgrade.h"
#include "inventory/BuildInfFile.h"
#include "packages/Package.h"
#include "sources/ExtCatalogFeed.h"

namespace {

// Kept for the whole process: the exit handler still needs it after static destruction began.
const std::string& work_dir() {
    static const std::string* dir = [] {
        // Nothing is logged: lines kept for a log file that is never opened would pile up.
        Log::consoleLevel = -1;
        Log::fileLevel = -1;
        Log::collectLevel = -1;
        char pattern[] = "/tmp/build-inf-file-fuzz.XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) std::abort();
        auto* root = new std::string(made);
        // The feed body goes in directly: the downloader refuses file URLs.
        static ExtCatalogFeed::BodyOverride feed(
            R"([{"code":"zeta","name":"Zeta Tool","version":"2.0","release":"1","download_url":"https://e.example/z"},)"
            R"({"code":"alpha","name":"","version":"1.5","release":"","download_url":"https://e.example/a"}])");
        Options::instance().extCatalogUrl = "https://feed.example/catalog";
        std::atexit([] { std::filesystem::remove_all(work_dir()); });
        return root;
    }();
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = work_dir() + "/build.inf3";
    std::ofstream(path, std::ios::trunc | std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    try {
        std::unique_ptr<BuildInfFile> info = std::make_unique<BuildInfFile>(path, "velmo/18.0/build.inf3");
        info->deleteOwnedObjects();
    } catch (const error&) {
    } catch (const tinybind::err&) {
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        // A description may ask for another version of this program; that is an answer, not a fault.
    }
    return 0;
}

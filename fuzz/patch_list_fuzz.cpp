// Patch lists come from the installation source: any list is read into the patch table or
// refused with an error, and no item is made whose file would be fetched from outside the list's
// directory.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "run/MUEntityFile.h"
#include "run/MicroUpdateManager.h"
#include "sources/FileFetcher.h"

namespace {

// "a..b" is a valid name; only a ".." component leaves the list's directory.
bool leaves_directory(const std::string& path) {
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = path.find('/', start);
        if (path.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    static const std::string source = [] {
        const std::string root = fuzz_support::scratch_dir() + "/source/";
        std::filesystem::create_directories(root + "mu");
        std::filesystem::create_directories(fuzz_support::scratch_dir() + "/target");
        return root;
    }();
    fuzz_support::write_file(source + "mu/patches.xml", fuzz_support::text_of(data, size));
    auto product = std::make_shared<Product>();
    product->id = "velmo";
    auto release = std::make_shared<Release>(product, "r", "r", "", Version("17.5.3"), Version("17.5.3"));
    auto build = std::make_shared<Build>(release, "linux", "Debian", "12", "x86_64", "", "", "b.inf3", "");
    build->patchLists = {"mu/patches.xml"};
    ComponentManager components;
    components.addNode(new QzComponent(build, "base", "base"));
    FileFetcher fetcher(source, fuzz_support::scratch_dir() + "/target/");
    MicroUpdateManager manager(&fetcher, &components);
    try {
        manager.loadReleasePatches(build);
    } catch (const error&) {
    } catch (const tinybind::err&) {
    }
    for (const auto& entry : manager.table)
        for (const auto& patch : entry.patches)
            for (const auto& item : patch->getItems())
                if (auto* file = dynamic_cast<MUEntityFile*>(item.get());
                    file && (file->sourceName.rfind("mu/", 0) != 0 || leaves_directory(file->sourceName)))
                    __builtin_trap();
    return 0;
}

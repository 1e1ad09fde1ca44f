// Runs the install-patches step for an installed, current velmo 17.5.3 whose patch list is
// SOURCE/patches.xml, then appends the patches-only time statistics, for end-to-end tests.
//
//   patch_apply SOURCE_DIR
//
// Prints "patched=1" or "patched=0"; a failure prints "error: " and its text and exits with 1.
#include <iostream>
#include <memory>
#include <string>

#include "LedgerTestKey.h"
#include "common/Log.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "run/MicroUpdateManager.h"
#include "run/TimeReport.h"
#include "sources/FileFetcher.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: patch_apply SOURCE_DIR\n";
        return 2;
    }
    Log::consoleLevel = 1;
    const std::string source = std::string(argv[1]) + "/";
    auto product = std::make_shared<Product>();
    product->id = "velmo";
    auto release =
        std::make_shared<Release>(product, "17.5.3", "Velmo 17.5.3", "", Version("17.5.3"), Version("17.5.3"));
    release->state = Release::STATE_ACTUAL;
    release->updateMode = Release::MODE_UP2DATE;
    release->installedVersion = "17.5.3";
    release->selected = true;
    auto build = std::make_shared<Build>(release, "linux", "Debian", "12", "x86_64", "", "", "build.inf3", "");
    build->patchLists = {"patches.xml"};
    BuildManager inventory;
    inventory.releases.push_back(release);
    ComponentManager components;
    auto* base = new QzComponent(build, "base", "Velmo core");
    base->installMode = QzComponent::UP2DATE;
    base->installedVersion = base->availableVersion = "17.5.3-1";
    components.addNode(base);
    FileFetcher fetcher(source + "inventory.inf3", "/tmp/patch-downloads/");
    try {
        MicroUpdateManager manager(&fetcher, &components);
        manager.loadReleasePatches(build);
        // The steps of the ledger are written as a run\'s pen writes them.
        LedgerPen pen = LedgerTestPen::make();
        MUInstalledDB::instance().record(manager.recordedReleases(&inventory));
        TimeReport report;
        const bool patched = manager.installPatches(nullptr, nullptr, pen);
        if (patched) report.report(&inventory, nullptr, true);
        std::cout << "patched=" << (patched ? 1 : 0) << "\n";
    } catch (const error& e) {
        std::cout << "error: " << e.getText() << "\n";
        return 1;
    }
    return 0;
}

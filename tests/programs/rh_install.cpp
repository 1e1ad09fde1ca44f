// Installs and removes components on a host taken for a RedHat-family system through the back end
// that the yum or up2date configurator creates, as a run does: configure, resolve, check the
// package set, install, restore.
//
// Usage: rh_install yum|up2date VENDOR VERSION LOCATION TARGET DIR:DESCRIPTION INSTALLED OFFERED
//            -- [+COMPONENT|-COMPONENT]...
// INSTALLED and OFFERED are package-cache files of the installed packages and of the packages the
// build offers. Prints "resolved PACKAGE" per package of the resolved list, then "installed
// PACKAGE" per package the repository holds as installed afterwards, then "done"; an error prints
// "error=" with its text and "report=" with the error report's messages.
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LedgerTestKey.h"
#include "ProgramSupport.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/ReportError.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "components/QzComponent.h"
#include "driver/Options.h"
#include "installer/Installer.h"
#include "installer/Up2dateConfigurator.h"
#include "installer/YumConfigurator.h"
#include "installer/auto_configurator.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "inventory/BuildLoader.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "sources/FileFetcher.h"
#include "sources/SourceManager.h"

namespace {

struct LogToStderr {
    ~LogToStderr() { std::cerr << Log::pending.str(); }
};

void read_cache(Repository& repository, const std::string& path, Package::type_t type) {
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (!in) throw error(4, 1, 1, 2) << "cannot open " << path;
    repository.addFromCache(in, type, Repository::DUPS_APPEND, nullptr);
    std::fclose(in);
}

std::string printed(const Package& package) {
    std::ostringstream os;
    os << package;
    return os.str();
}

}  // namespace

int main(int argc, char** argv) {
    Log::consoleLevel = -1;
    Log::fileLevel = 3;
    if (argc < 10 || std::string(argv[9]) != "--") {
        std::cerr << "usage: rh_install yum|up2date VENDOR VERSION LOCATION TARGET DIR:DESCRIPTION INSTALLED OFFERED "
                     "-- [+COMPONENT|-COMPONENT]...\n";
        return 2;
    }
    const std::string kind = argv[1];
    osOverrides.vendor = argv[2];
    osOverrides.version = argv[3];
    const std::string location = argv[4];
    const std::string target = argv[5];
    const std::string spec = argv[6];
    const LogToStderr log;
    // The run's objects live to the end of the process, as in a run.
    static Repository* repository = new Repository;
    static SourceManager* sources = new SourceManager(repository);
    static ComponentManager* tree = new ComponentManager;
    static ParamManager* params = new ParamManager;
    try {
        read_cache(*repository, argv[7], 's');
        read_cache(*repository, argv[8], 'b');
        const FileFetcher fetcher(location, target);
        auto product = std::make_shared<Product>();
        product->id = "velmo";
        auto release = std::make_shared<Release>(product, "VELMO_18_0_1", "Velmo 18.0.1", "", Version("18.0.1"),
                                                 Version("18.0.1"));
        // As calculated for an installed, current release.
        release->state = Release::STATE_ACTUAL;
        release->updateMode = Release::MODE_UP2DATE;
        release->installedVersion = "18.0.1";
        auto build = std::make_shared<Build>(release, "linux", argv[2], argv[3], "x86_64", "", "", "", "");
        read_build_spec(*build, spec, location);
        sources->addBuildSources(fetcher, build);
        {
            BuildLoader loader(repository, tree, nullptr, nullptr, params, nullptr, nullptr);
            loader.loadComponents(build, BuildLoader::KIND_RELEASE, nullptr);
            loader.commit();
        }

        // The steps of the ledger are written as a run's pen writes them.
        LedgerPen pen = LedgerTestPen::make();
        SystemSpecificConfigurator* configurator = nullptr;
        if (kind == "yum") {
            auto* yum = new YumConfigurator(location, sources, repository);
            configurator = yum;
            yum->ensureYumReady(pen);
        } else {
            configurator = new Up2dateConfigurator(location, sources, repository);
        }
        auto_configurator holder(configurator, true);
        holder->configureSystem();
        ComponentManager::CheckInstalled checker(repository, holder.get());
        tree->accept(checker);
        for (int i = 10; i < argc; ++i) {
            const std::string request = argv[i];
            QzComponent* component = find_component(*tree, request.substr(1));
            if (request[0] == '+') {
                component->markForInstall();
            } else {
                component->markForRemove();
            }
        }
        std::unique_ptr<Installer> installer = holder->createInstaller(tree);
        if (!installer) throw error(3, 1, 1, 3) << "no back end";
        for (const Package* p : installer->resolve()) std::cout << "resolved " << *p << "\n";
        std::cout << std::flush;
        installer->checkPackageSet(Options::instance().holdPackages);
        installer->repairPackageSystem();
        // This program drives the package back end alone: what an earlier case left owed is no
        // installation of its own to finish (the flows finish it first).
        std::remove(OpenWork().path().c_str());
        installer->installWhole(false, pen);
        std::set<std::string> installed;
        for (const Package* p : repository->packages)
            if (p->getType() == 's') installed.insert(printed(*p));
        for (const std::string& p : installed) std::cout << "installed " << p << "\n";
    } catch (const error& e) {
        std::cout << "error=" << e.getText() << "report=" << ReportError::messages.str() << std::flush;
        return 1;
    }
    std::cout << "done\n";
    return 0;
}

// One installation run on a Debian host as the flows drive it: APT is configured for the builds of a
// local installation source, the components are loaded and checked against dpkg's database, the
// named components are asked for, apt-get resolves and installs them, and the run's holder restores
// APT's sources at the end, also after a failure or an interruption (SIGINT is routed to the
// interruption request, as the installer does).
//
// Usage: apt_install [--hold REGEX]... [--resolve-only] [--proxy HOST PORT USER PASSWORD]
//            LOCATION TARGET DIR:DESCRIPTION... --
//            [+COMPONENT|-COMPONENT]... [-- NAME...]
// +C asks for the installation (or upgrade) of component C, -C for its removal. Prints
// "resolved PACKAGE TYPE" per package of the resolved list, "installed" after the installation,
// then "repo NAME VERSION|none" for each NAME after the second "--" as the repository of
// installed packages now sees it, and "done"; an error prints "error=" with its text and the
// program exits with 1.
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "LedgerTestKey.h"
#include "ProgramSupport.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/RunState.h"
#include "common/Version.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "installer/DebianAPTConfigurator.h"
#include "installer/Installer.h"
#include "installer/auto_configurator.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "inventory/BuildLoader.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
#include "sources/Downloader.h"
#include "sources/FileFetcher.h"
#include "sources/SourceManager.h"
#include "sources/SourceSysStd.h"

namespace {

struct LogToStderr {
    ~LogToStderr() { std::cerr << Log::pending.str(); }
};

void on_signal(int number) { request_interruption(number); }

// The packages of the builds' descriptions as the build's package list would offer them.
void offer_build_packages(Repository& repository, ComponentManager& tree) {
    struct Offer : ComponentManager::Visitor {
        Repository* repository = nullptr;
        void visit(QzComponent* c) override {
            for (const Package* p : c->packages) {
                if (repository->findPackage(p->name, *p->getVersion(), p->arch)) continue;
                Package* offered = Package::createFromFile(p->name, p->getVersion()->asString(), p->getFileName());
                offered->setArch(p->arch);
                offered->setType('b');
                repository->addPackage(offered, nullptr);
            }
        }
    } offer;
    offer.repository = &repository;
    tree.accept(offer);
}

}  // namespace

int main(int argc, char** argv) {
    // Level-0 lines (a stop that waits for the package tool) reach standard error as they are
    // made, for a test that acts on them while the run goes on; the whole log follows at the end.
    Log::consoleLevel = 0;
    Log::fileLevel = 3;
    struct sigaction action = {};
    action.sa_handler = on_signal;
    ::sigaction(SIGINT, &action, nullptr);

    std::vector<std::string> hold;
    bool resolveOnly = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hold" && i + 1 < argc) {
            hold.push_back(argv[++i]);
        } else if (arg == "--resolve-only") {
            resolveOnly = true;
        } else if (arg == "--proxy" && i + 4 < argc) {
            // The downloaders' proxy as the options set it; the configurator hands it to apt-get.
            Downloader::setProxy(argv[i + 1], std::stoi(argv[i + 2]));
            Downloader::setProxyAuth(argv[i + 3], argv[i + 4]);
            i += 4;
        } else {
            break;
        }
    }
    if (argc - i < 3) {
        std::cerr << "usage: apt_install [--hold REGEX]... [--resolve-only] LOCATION TARGET DIR:DESCRIPTION... -- "
                     "[+COMPONENT|-COMPONENT]... [-- NAME...]\n";
        return 2;
    }
    const std::string location = argv[i++];
    const std::string target = argv[i++];
    std::vector<std::string> specs, requests, names;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) specs.push_back(argv[i]);
    for (++i; i < argc && std::string(argv[i]) != "--"; ++i) requests.push_back(argv[i]);
    for (++i; i < argc; ++i) names.push_back(argv[i]);

    const LogToStderr log;
    // Packages, sources and components live until the process ends, as in a run.
    static Repository* repository = new Repository;
    static SourceSysDeb* installedPackages = new SourceSysDeb(repository);
    static SourceManager* sources = new SourceManager(repository);
    static ComponentManager* components = new ComponentManager;
    static std::vector<std::shared_ptr<Release>> releases;
    static std::vector<std::shared_ptr<Build>> builds;
    static FileFetcher fetcher(location, target);
    (void)installedPackages;
    try {
        repository->getBriefInfo();
        for (const std::string& spec : specs) {
            const auto colon = spec.find(':');
            auto info = std::make_shared<BuildInfFile>(spec.substr(colon + 1), location);
            auto product = std::make_shared<Product>();
            product->id = info->product.id;
            auto release = std::make_shared<Release>(product, info->product.id + "-release", info->product.id, "",
                                                     Version("1.0"), Version("1.0"));
            auto build = std::make_shared<Build>(release, "linux", "Debian", "12", "x86_64", "bookworm", "",
                                                 spec.substr(colon + 1), "");
            build->baseDir = spec.substr(0, colon);
            build->infFile = info;
            build->gpgCheck = info->config.gpgcheck;
            build->gpgPublicKey = info->config.gpg_public_key;
            // The release check of the flows is not what this program tries: the release is taken as fit.
            release->state = Release::STATE_ACTUAL;
            release->updateMode = Release::MODE_UPDATE;
            releases.push_back(release);
            builds.push_back(build);
            sources->addBuildSources(fetcher, build);
            BuildLoader loader(repository, components, nullptr, nullptr, nullptr, nullptr, nullptr);
            loader.loadComponents(build, BuildLoader::KIND_RELEASE, nullptr);
            loader.commit();
        }

        offer_build_packages(*repository, *components);
        auto_configurator holder(new DebianAPTConfigurator(location, components, sources, repository), true);
        holder->configureSystem();
        std::cout << "configured" << std::endl;
        ComponentManager::CheckInstalled checker(repository, holder.get());
        components->accept(checker);
        for (const std::string& request : requests) {
            QzComponent* component = find_component(*components, request.substr(1));
            if (request[0] == '+')
                component->markForInstall();
            else
                component->markForRemove();
        }

        std::unique_ptr<Installer> installer = holder->createInstaller(components);
        for (const Package* p : installer->resolve()) {
            std::cout << "resolved " << *p << " " << static_cast<char>(p->getType()) << "\n";
        }
        installer->checkPackageSet(hold);
        if (!resolveOnly) {
            std::cout << std::flush;
            installer->repairPackageSystem();
            // This program drives the package back end alone: what an earlier case left owed is no
            // installation of its own to finish (the flows finish it first).
            std::remove(OpenWork().path().c_str());
            // The steps of the ledger are written as a run\'s pen writes them.
            LedgerPen pen = LedgerTestPen::make();
            installer->installWhole(false, pen);
            std::cout << "installed\n";
        }
        for (const std::string& name : names) {
            const Package* now = repository->findInstalled(StringPool::intern(name));
            std::cout << "repo " << name << " " << (now ? now->getVersion()->asString() : "none") << "\n";
        }
    } catch (const error& e) {
        std::cout << "error=" << e.getText() << std::flush;
        return 1;
    }
    std::cout << "done\n";
    return 0;
}

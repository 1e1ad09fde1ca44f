// Configures APT for the builds of a local installation source as a run on a Debian host does,
// asks which packages APT can install, and restores the sources through the run's holder.
//
// Usage: apt_configure [--skip-gpg-check] [--fail-after-configure] LOCATION TARGET DESCRIPTION...
//            -- NAME...
// Each DESCRIPTION is "build directory:path of the build description". Prints "configured",
// "signed=true|false", "cdrom=true|false", one "package NAME VERSION" or "package NAME none" per
// name (asked once in a batch, then once more singly: "single NAME VERSION|none"), then "done";
// an error prints "error=" with its text and "class=" with its class name. The exit code is 0, or 1
// after an error.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ProgramSupport.h"
#include "common/Log.h"
#include "common/error.h"
#include "driver/Options.h"
#include "installer/DebianAPTConfigurator.h"
#include "installer/auto_configurator.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "sources/FileFetcher.h"
#include "sources/SourceManager.h"

struct LogToStderr {
    ~LogToStderr() { std::cerr << Log::pending.str(); }
};

int main(int argc, char** argv) {
    Log::consoleLevel = -1;
    Log::fileLevel = 3;
    bool failAfter = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--skip-gpg-check") {
            Options::instance().skipGpgCheck = true;
        } else if (arg == "--fail-after-configure") {
            failAfter = true;
        } else {
            break;
        }
    }
    if (argc - i < 3) {
        std::cerr << "usage: apt_configure [--skip-gpg-check] [--fail-after-configure] LOCATION TARGET "
                     "DIR:DESCRIPTION... -- NAME...\n";
        return 2;
    }
    const std::string location = argv[i++];
    const std::string target = argv[i++];
    const LogToStderr log;
    std::vector<std::shared_ptr<Build>> builds;
    // The descriptions' packages and element copies are left to their reader.
    struct DescriptionsOwner {
        std::vector<std::shared_ptr<Build>>& builds;
        ~DescriptionsOwner() {
            for (const auto& build : builds) build->releaseDescriptions();
        }
    } descriptionsOwner{builds};
    std::vector<std::string> specs;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) specs.push_back(argv[i]);
    std::vector<std::string> names;
    for (++i; i < argc; ++i) names.push_back(argv[i]);
    // Packages and sources live until the process ends.
    static Repository* repository = new Repository;
    static SourceManager* sources = new SourceManager(repository);
    const FileFetcher fetcher(location, target);
    try {
        for (const std::string& spec : specs) {
            auto build = std::make_shared<Build>();
            read_build_spec(*build, spec, location);
            builds.push_back(build);
        }
        for (const auto& build : builds) sources->addBuildSources(fetcher, build);
        auto_configurator holder(new DebianAPTConfigurator(location, nullptr, sources, repository), true);
        holder->configureSystem();
        std::cout << "configured" << std::endl;
        auto* apt = dynamic_cast<DebianAPTConfigurator*>(holder.get());
        std::cout << "signed=" << (apt->isAllReposSigned() ? "true" : "false") << "\n";
        std::cout << "cdrom=" << (apt->isCdromInSources() ? "true" : "false") << "\n";
        if (failAfter) throw error() << "failing on purpose after the configuration";
        holder->prepareAvailablePackagesList(names);
        for (const std::string& name : names) {
            const Package* package = holder->getAvailablePackage(name);
            std::cout << "package " << name << " " << (package ? package->getVersion()->asString() : "none") << "\n";
        }
        holder.reset(new DebianAPTConfigurator(location, nullptr, sources, repository));
        holder->configureSystem();
        for (const std::string& name : names) {
            const Package* package = holder->getAvailablePackage(name);
            std::cout << "single " << name << " " << (package ? package->getVersion()->asString() : "none") << "\n";
        }
    } catch (const error& e) {
        std::cout << "error=" << e.getText() << "class=" << e.getClassName() << "\n" << std::flush;
        return 1;
    }
    std::cout << "done\n";
    return 0;
}

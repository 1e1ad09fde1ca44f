// Configures yum or up2date for the builds of an installation source as a run on a RedHat-family
// host does, asks for packages and the configuration check, and restores through the run's holder.
//
// Usage: rh_configure yum|up2date VENDOR VERSION ENVIRONMENT LOCATION TARGET DIR:DESCRIPTION...
//            -- NAME...
// Prints "configured", "check=" with the check's text (yum), "ids=" with the repository ids (yum),
// "package NAME VERSION|none" per name asked in a batch, "single NAME VERSION|none" per name asked
// of a configurator that was never given the batch, then "done"; an error prints "error=".
// With RH_CONFIGURE_READ_ONLY set, the run is a dry run of the command line.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ProgramSupport.h"
#include "common/Log.h"
#include "common/error.h"
#include "driver/Options.h"
#include "installer/Up2dateConfigurator.h"
#include "installer/YumConfigurator.h"
#include "installer/auto_configurator.h"
#include "inventory/Build.h"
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
    if (argc < 8) {
        std::cerr << "usage: rh_configure yum|up2date VENDOR VERSION ENVIRONMENT LOCATION TARGET DIR:DESCRIPTION... "
                     "-- NAME...\n";
        return 2;
    }
    const std::string kind = argv[1];
    osOverrides.vendor = argv[2];
    osOverrides.version = argv[3];
    osOverrides.environment = argv[4];
    const std::string location = argv[5];
    const std::string target = argv[6];
    int i = 7;
    std::vector<std::string> specs;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) specs.push_back(argv[i]);
    std::vector<std::string> names;
    for (++i; i < argc; ++i) names.push_back(argv[i]);

    if (std::getenv("RH_CONFIGURE_READ_ONLY") != nullptr) {
        Options::instance().workMode = Options::WM_COMMAND_LINE;
        Options::instance().command = Options::CMD_PACKAGES;
    }
    const LogToStderr log;
    static Repository* repository = new Repository;
    static SourceManager* sources = new SourceManager(repository);
    const FileFetcher fetcher(location, target);
    auto make = [&]() -> SystemSpecificConfigurator* {
        if (kind == "yum") return new YumConfigurator(location, sources, repository);
        return new Up2dateConfigurator(location, sources, repository);
    };
    auto print = [](const char* what, const std::string& name, const Package* package) {
        std::cout << what << " " << name << " " << (package ? package->getVersion()->asString() : "none") << "\n";
    };
    try {
        for (const std::string& spec : specs) {
            auto build = std::make_shared<Build>();
            read_build_spec(*build, spec, location);
            sources->addBuildSources(fetcher, build);
        }
        if (kind == "up2date") {
            const RHNChecker checker;
            std::cout << "rhn=" << (checker.isUp2dateConfigured() ? "true" : "false")
                      << " needs=" << (checker.needsUp2date() ? "true" : "false") << "\n";
        }
        auto_configurator holder(make(), true);
        holder->configureSystem();
        std::cout << "configured" << std::endl;
        if (auto* yum = dynamic_cast<YumConfigurator*>(holder.get())) {
            std::cout << "check=" << holder->checkConfiguration() << "\n";
            std::cout << "ids=";
            for (const std::string& id : yum->getRepoIds()) std::cout << id << " ";
            std::cout << "\n";
        }
        holder->prepareAvailablePackagesList(names);
        for (const std::string& name : names) print("package", name, holder->getAvailablePackage(name));
        holder.reset(make());
        holder->configureSystem();
        for (const std::string& name : names) print("single", name, holder->getAvailablePackage(name));
    } catch (const error& e) {
        std::cout << "error=" << e.getText() << std::flush;
        return 1;
    }
    std::cout << "done\n";
    return 0;
}

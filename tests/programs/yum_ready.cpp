// Makes yum ready as the creation of the yum configurator does, on a host taken for a RedHat-family
// system whose installed packages are those of the rpm database.
//
// Usage: yum_ready VENDOR VERSION TARGET [YUM_SOURCE MINIMAL_VERSION]
// Prints "before VERSION|none" with the installed yum the run's repository knows, "after
// VERSION|none" once the configurator is ready, then "done"; an error prints "error=", "class="
// with its class name and "report=" with the error report's messages. With YUM_READY_DRY_RUN set
// in the environment the run is a dry run of the command line.
#include <cstdlib>
#include <iostream>
#include <string>

#include "LedgerTestKey.h"
#include "common/Log.h"
#include "common/ReportError.h"
#include "common/error.h"
#include "driver/Options.h"
#include "installer/YumConfigurator.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
#include "sources/SourceManager.h"
#include "sources/SourceSysStd.h"

namespace {

struct LogToStderr {
    ~LogToStderr() { std::cerr << Log::pending.str(); }
};

std::string installed_yum(Repository& repository) {
    const Package* yum = repository.findInstalled(StringPool::intern("yum"));
    return yum ? yum->getVersion()->asString() : "none";
}

}  // namespace

int main(int argc, char** argv) {
    Log::consoleLevel = -1;
    Log::fileLevel = 3;
    if (argc != 4 && argc != 6) {
        std::cerr << "usage: yum_ready VENDOR VERSION TARGET [YUM_SOURCE MINIMAL_VERSION]\n";
        return 2;
    }
    osOverrides.vendor = argv[1];
    osOverrides.version = argv[2];
    Options::instance().target = argv[3];
    if (std::getenv("YUM_READY_DRY_RUN") != nullptr) {
        Options::instance().workMode = OptionValues::WM_COMMAND_LINE;
        Options::instance().command = OptionValues::CMD_PACKAGES;
    }
    const LogToStderr log;
    static Repository* repository = new Repository;
    static SourceSysRPM* installed = new SourceSysRPM(repository);
    static SourceManager* sources = new SourceManager(repository);
    try {
        repository->getBriefInfo();
        if (argc == 6) sources->setYumSource(argv[4], argv[5]);
        std::cout << "before " << installed_yum(*repository) << "\n";
        YumConfigurator yum("", sources, repository);
        // The steps of the ledger are written as a run\'s pen writes them.
        LedgerPen pen = LedgerTestPen::make();
        yum.ensureYumReady(pen);
        std::cout << "after " << installed_yum(*repository) << "\n";
    } catch (const error& e) {
        std::cout << "error=" << e.getText() << "class=" << e.getClassName() << "\n"
                  << "report=" << ReportError::messages.str() << std::flush;
        return 1;
    }
    (void)installed;
    std::cout << "done\n";
    return 0;
}

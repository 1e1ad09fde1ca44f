// A text wizard's session on a host taken for a RedHat-family system that uses yum, whose installed
// packages are those of the rpm database: the package system is set up as the wizard sets it up
// before the admin confirms; then the admin quits, or confirms and the run readies the package tool.
//
// Usage: yum_session TARGET YUM_SOURCE MINIMAL_VERSION quit|confirm
// Prints "before VERSION|none" with the installed yum the session's repository knows, "set up" once
// the package system is, "ready VERSION|none" after the readying (confirm), then "done"; an error
// prints "error=" with its text.
#include <iostream>
#include <memory>
#include <string>

#include "LedgerTestKey.h"
#include "common/Log.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "driver/Options.h"
#include "engine/Session.h"
#include "installer/SystemSpecificConfigurator.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
#include "sources/SourceManager.h"

namespace {

struct LogToStderr {
    ~LogToStderr() { std::cerr << Log::pending.str(); }
};

std::string installed_yum(Repository* repository) {
    const Package* yum = repository->findInstalled(StringPool::intern("yum"));
    return yum ? yum->getVersion()->asString() : "none";
}

// The session's model as the loaded builds would leave it: no component, the builds' yum update
// source and native repositories.
class YumHostSession : public engine::Session {
public:
    YumHostSession(const std::string& target, const std::string& yumSource, const std::string& minimal) : Session({}) {
        targetDir = target;
        openRepository();
        repo->getBriefInfo();
        model = std::make_unique<ComponentManager>();
        packageSources = std::make_unique<SourceManager>(repo.get());
        packageSources->setRepodata(true);
        packageSources->setYumSource(yumSource, minimal);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Log::consoleLevel = -1;
    Log::fileLevel = 3;
    if (argc != 5 || (std::string(argv[4]) != "quit" && std::string(argv[4]) != "confirm")) {
        std::cerr << "usage: yum_session TARGET YUM_SOURCE MINIMAL_VERSION quit|confirm\n";
        return 2;
    }
    osOverrides.vendor = "CentOS";
    osOverrides.version = "7";
    Options::instance().target = argv[1];
    const LogToStderr log;
    try {
        YumHostSession session(argv[1], argv[2], argv[3]);
        std::cout << "before " << installed_yum(session.repository()) << "\n";
        // As the wizard does before its pages: nothing that a quit would leave behind.
        session.setUpPackageSystem({}, engine::Session::Tools::DEFERRED);
        std::cout << "set up\n";
        if (std::string(argv[4]) == "confirm") {
            LedgerPen pen = LedgerTestPen::make();
            session.configurator()->readyPackageTool(pen);
            std::cout << "ready " << installed_yum(session.repository()) << "\n";
        }
    } catch (const error& e) {
        std::cout << "error=" << e.getText() << std::flush;
        return 1;
    }
    std::cout << "done\n";
    return 0;
}

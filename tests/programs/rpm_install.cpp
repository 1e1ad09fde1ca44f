// Drives the rpm back end's install sequence with the real rpm, for end-to-end tests.
//
//   rpm_install INSTALLED_CACHE AVAILABLE_CACHE [--debug] [--install NAME]... [--remove NAME]...
//
// The caches are package-cache records: the installed packages (type 's') and the offered ones
// (type 'b', their F: lines naming the RPM files). The newest offered package of each --install
// name and a remover for each --remove name make the start list, which the resolver completes as
// the rpm back end does; then the whole install sequence runs. Prints "pkg=TYPE PACKAGE" for
// every package of the repository afterwards (sorted), and on a failure "error=" with the
// error's text and "report=" with each line of the error report. Exit code 0, 1 for a failure,
// 2 for a usage error.
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LedgerTestKey.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/Opsys.h"
#include "common/ReportError.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "driver/Options.h"
#include "installer/InstallRPM.h"
#include "packages/PkgManager.h"
#include "packages/Repository.h"

namespace {

// The rpm back end with the start list given here instead of by a component model.
class CommandLineRPM : public InstallRPM {
public:
    using InstallRPM::InstallRPM;

    void plan(Repository& repo, const std::vector<std::string>& installs, const std::vector<std::string>& removals) {
        for (const std::string& name : installs) {
            Package* p = repo.findNewest(name);
            if (p == nullptr || p->getType() != 'b') throw error(2, 1, 1, 1) << "no offered package " << name;
            resolvedList.push_back(p);
        }
        for (const std::string& name : removals) resolvedList.push_back(repo.addRemoverFor(name));
        repo.resolveRequires();
        PkgManager::Options options;
        PkgManager resolver(repo, resolvedList, options);
        resolver.os_arch = Opsys().arch();
        resolver.blackListUnresolved();
        resolver.findNecessaryPackages(false);
    }
};

bool load(Repository& repo, const std::string& path, Package::type_t type) {
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return false;
    repo.addFromCache(in, type, Repository::DUPS_APPEND, nullptr);
    std::fclose(in);
    return true;
}

void print_state(const Repository& repo) {
    std::set<std::string> lines;
    for (const Package* p : repo.packages) {
        std::ostringstream os;
        os << "pkg=" << static_cast<char>(p->getType()) << " " << *p;
        lines.insert(os.str());
    }
    for (const std::string& line : lines) std::cout << line << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: rpm_install INSTALLED_CACHE AVAILABLE_CACHE [--debug] [--install NAME]... "
                     "[--remove NAME]...\n";
        return 2;
    }
    std::vector<std::string> installs;
    std::vector<std::string> removals;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--debug") {
            Options::instance().debug = true;
        } else if ((arg == "--install" || arg == "--remove") && i + 1 < argc) {
            (arg == "--install" ? installs : removals).push_back(argv[++i]);
        } else {
            std::cerr << "unknown argument " << arg << "\n";
            return 2;
        }
    }

    Repository repo;
    int rc = 0;
    try {
        if (!load(repo, argv[1], 's') || !load(repo, argv[2], 'b')) {
            std::cerr << "cannot read the caches\n";
            return 2;
        }
        ComponentManager components;
        CommandLineRPM installer(&repo, &components, nullptr);
        installer.plan(repo, installs, removals);
        // This program drives the package back end alone: what an earlier case left owed is no
        // installation of its own to finish (the flows finish it first).
        std::remove(OpenWork().path().c_str());
        // The steps of the ledger are written as a run\'s pen writes them.
        LedgerPen pen = LedgerTestPen::make();
        installer.installWhole(false, pen);
    } catch (const error& e) {
        std::istringstream text(e.getText());
        for (std::string line; std::getline(text, line);) std::cout << "error=" << line << "\n";
        std::istringstream report(ReportError::messages.str());
        for (std::string line; std::getline(report, line);) std::cout << "report=" << line << "\n";
        rc = 1;
    }
    print_state(repo);
    std::set<Package*> owned(repo.packages.begin(), repo.packages.end());
    owned.insert(repo.removed.begin(), repo.removed.end());
    for (auto& entry : repo.removers) owned.insert(entry.second);
    for (Package* p : owned) delete p;
    return rc;
}

// Runs the installed-package readers as the installer does, for end-to-end tests.
//
//   sysread_readers rpm|deb STEP...
//
// Steps, in order: "brief", "full" and "refresh" (rpm only) read and then list the reader's
// packages; "version=NAME" asks for one installed version; "path=DIR" puts DIR in front of PATH.
// A listing is "== STEP" and one line per package ("pkg NAME VERSION ARCH FILE", with
// "epoch=N" when the version has one), followed by its "R ", "P ", "F ", "C " and "O " lines.
// A failed step prints "error:" lines (oldest first) and "class=" and goes on with the next.
// The exit code is 0, or 2 for a usage error.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "common/utils.h"
#include "packages/DependencyFile.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "sources/SourceSysStd.h"

namespace {

void list(const Repository& repo, const std::string& step) {
    std::cout << "== " << step << "\n";
    for (const Package* p : repo.packages) {
        const Version* v = p->getVersion();
        std::cout << "pkg " << p->name << " " << v->asString() << " " << p->arch << " " << p->getFileName()
                  << " type=" << static_cast<char>(p->getType());
        if (v->hasEpoch) std::cout << " epoch=" << v->epoch;
        std::cout << "\n";
        for (const auto& d : p->requireList) std::cout << "R " << to_string(*d) << "\n";
        for (const auto& d : p->provideList) {
            if (const auto* file = dynamic_cast<const DependencyFile*>(d.get()))
                std::cout << "F " << file->getName() << " " << file->mode << " " << file->md5Text() << "\n";
            else
                std::cout << "P " << to_string(*d) << "\n";
        }
        for (const auto& d : p->conflictList) std::cout << "C " << to_string(*d) << "\n";
        for (const auto& d : p->obsoleteList) std::cout << "O " << to_string(*d) << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    Log::consoleLevel = -1;
    if (argc < 3 || (std::string(argv[1]) != "rpm" && std::string(argv[1]) != "deb")) {
        std::cerr << "usage: sysread_readers rpm|deb STEP...\n";
        return 2;
    }
    const bool rpm = std::string(argv[1]) == "rpm";
    Repository repo;
    std::unique_ptr<SourceSysRPM> rpmReader;
    std::unique_ptr<SourceSysDeb> debReader;
    Source* reader;
    InstalledPackageReader* versions;
    if (rpm) {
        rpmReader = std::make_unique<SourceSysRPM>(&repo);
        reader = rpmReader.get();
        versions = rpmReader.get();
    } else {
        debReader = std::make_unique<SourceSysDeb>(&repo);
        reader = debReader.get();
        versions = debReader.get();
    }
    // The repository deletes no package, and the full read drops the brief records it replaces:
    // every package seen is deleted at the end.
    std::set<Package*> seen;
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        try {
            if (step == "brief") {
                reader->getBrief();
                list(repo, step);
            } else if (step == "full") {
                reader->getFull();
                list(repo, step);
            } else if (step == "refresh" && rpm) {
                rpmReader->refreshBrief();
                list(repo, step);
            } else if (step.rfind("version=", 0) == 0) {
                const std::string name = step.substr(8);
                std::cout << "version " << name << "=" << versions->getPkgVersionFromSystemDirectly(name) << "\n";
            } else if (step.rfind("path=", 0) == 0) {
                set_env("PATH", step.substr(5) + ":" + get_env("PATH"));
            } else {
                std::cerr << "unknown step " << step << "\n";
                return 2;
            }
        } catch (const error& e) {
            std::cout << "== " << step << "\n";
            for (const std::string& line : e.lines) std::cout << "error:" << line << "\n";
            std::cout << "class=" << e.e_class << "," << e.e_rep << "," << e.e_sys << "," << e.e_supp << "\n";
        }
        seen.insert(repo.packages.begin(), repo.packages.end());
    }
    rpmReader.reset();
    debReader.reset();
    seen.insert(repo.removed.begin(), repo.removed.end());
    for (Package* p : seen) delete p;
    return 0;
}

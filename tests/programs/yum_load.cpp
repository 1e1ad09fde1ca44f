// Loads a yum repository through SourceRepodata as a run on the given host would, and prints one
// line per package: name, version, arch, file name and the number of file entries. With a
// package name after the target, downloads that package and prints "downloaded=<path>".
//
// Usage: yum_load VENDOR VERSION LOCATION TARGET [PACKAGE]
#include <iostream>
#include <string>

#include "common/error.h"
#include "common/tinybind.h"
#include "driver/Options.h"
#include "packages/DependencyFile.h"
#include "packages/Repository.h"
#include "sources/SourceRepodata.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: yum_load VENDOR VERSION LOCATION TARGET [PACKAGE]\n";
        return 2;
    }
    // Before the host is first detected, so the run sees this vendor and version.
    osOverrides.vendor = argv[1];
    osOverrides.version = argv[2];
    try {
        // Never destroyed: packages live until the process ends, and stay reachable so.
        static Repository* repository = new Repository;
        static SourceRepodata* source = new SourceRepodata(repository, argv[3], "", "", argv[4]);
        source->getFull();
        for (const Package* p : repository->packages) {
            int files = 0;
            for (const auto& d : p->provideList)
                if (dynamic_cast<const DependencyFile*>(d.get())) ++files;
            std::cout << p->name << " " << p->version->asString() << " " << p->arch << " " << p->getFileName() << " "
                      << files << "\n";
            if (argc > 5 && argv[5] == std::string(p->name)) {
                source->downloadPackage(p);
                std::cout << "downloaded=" << p->getFileName() << "\n";
            }
        }
    } catch (const error& e) {
        std::cout << "error=" << e.getText();
        return 1;
    } catch (const tinybind::err& e) {
        std::cout << "xml_error=" << e.text << "\n";
        return 1;
    }
    return 0;
}

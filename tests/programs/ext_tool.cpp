// Drives the installed-extension source and the extension steps as an installation does, against
// whatever tool is at the extension tool's real path; for end-to-end tests.
//
//   ext_tool [--ext CODE VERSION URL]... [--remove NAME]... read|install|remove
//
// Every action first reads the installed extensions (after the catalog packages given by --ext).
// "install" then installs the catalog extensions, "remove" removes the named packages. Prints
// "installed=NAME VERSION" for each installed extension found, then "env_after=" with the value of
// VELMO_INTERNAL_PHP_EXEC after the calls, and "error=" with the message and "class=" on a
// failure. The exit code is 0, 1 for a failure and 2 for a usage error.
#include <tinyxml.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Repository.h"
#include "sources/ExtensionPackagesManager.h"
#include "sources/SourceSysVelmoExt.h"

namespace {

// The run's configured source: it owns the catalog packages.
class CatalogSource : public Source {
public:
    explicit CatalogSource(Repository* repository) : Source(repository) {}

protected:
    void doGetBrief() override {}
    void doGetFull() override {}
};

void print_env() {
    const char* value = std::getenv("VELMO_INTERNAL_PHP_EXEC");
    std::cout << "env_after=" << (value ? value : "(unset)") << "\n";
}

struct Ext {
    std::string code, version, url;
};

int run(Repository& repository, const std::vector<Ext>& exts, const std::vector<std::string>& removals,
        const std::string& action) {
    CatalogSource catalog(&repository);
    ComponentManager components;
    SourceSysVelmoExt installed(&repository, &components);
    try {
        // As the build loader brings the catalog's entries in.
        for (const Ext& ext : exts) {
            TiXmlElement element("package");
            element.SetAttribute("name", "ext-" + ext.code);
            element.SetAttribute("file", "");
            // The feed's version and release, as the build loader writes them.
            const auto dash = ext.version.find('-');
            element.SetAttribute("version", ext.version.substr(0, dash));
            element.SetAttribute("release", dash == std::string::npos ? "" : ext.version.substr(dash + 1));
            element.SetAttribute("arch", "noarch");
            auto* package = static_cast<ExtCatalogPackage*>(Package::createFromXml(&element, 'e'));
            package->setCode(ext.code);
            package->setDisplayName(ext.code);
            package->setDownloadUrl(ext.url);
            repository.addPackage(package, &catalog);
        }
        repository.getBriefInfo();
        for (const Package* p : repository.packages) {
            if (p->source == &installed)
                std::cout << "installed=" << p->name << " " << p->getVersion()->asString() << "\n";
        }

        ExtensionPackagesManager manager(&repository);
        if (action == "install") {
            manager.install(cpkgs_t(repository.packages.begin(), repository.packages.end()));
        } else if (action == "remove") {
            cpkgs_t list;
            for (const std::string& name : removals) list.push_back(repository.addRemoverFor(name));
            manager.remove(list);
        }
        print_env();
        return 0;
    } catch (const error& e) {
        print_env();
        std::cout << "error=" << e.lines.back() << "\nclass=" << e.e_class << "\n";
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Log::consoleLevel = -1;
    std::vector<Ext> exts;
    std::vector<std::string> removals;
    std::string action;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ext" && i + 3 < argc) {
            exts.push_back({argv[i + 1], argv[i + 2], argv[i + 3]});
            i += 3;
        } else if (arg == "--remove" && i + 1 < argc) {
            removals.push_back(argv[++i]);
        } else if (action.empty()) {
            action = arg;
        } else {
            action.clear();
            break;
        }
    }
    if (action != "read" && action != "install" && action != "remove") {
        std::cerr << "usage: ext_tool [--ext CODE VERSION URL]... [--remove NAME]... read|install|remove\n";
        return 2;
    }

    Repository repository;
    const int rc = run(repository, exts, removals, action);
    // The repository deletes no package; the sources have put theirs aside.
    for (Package* p : repository.packages) delete p;
    for (Package* p : repository.removed) delete p;
    return rc;
}

// The component model over a large repository: a build of N components with dense requires and
// conflicts, radio groups and hard-wired pairs, over 50,000 packages read from package-cache text.
// Times the installed-state check, the resolution of a selection and the package lists, for 50
// and 500 components, so that the growth shows.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "common/Log.h"
#include "common/Version.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "inventory/BuildLoader.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "packages/Repository.h"

namespace {

// Counts records, not names: a package that is both installed and available counts twice.
constexpr int kPackages = 50000;
constexpr int kOwnPackages = 4;

// A package-cache record. The extra text goes in just before the last line, so it must consist of
// whole lines with their newlines.
std::string record(const std::string& name, const std::string& version, const std::string& extra = "") {
    return "N:" + name + "\nV:" + version + "\nL:1\nA:x86_64\nF:" + name + "-" + version + "-1.x86_64.rpm\nB:1000\n" +
           extra + "X:\n";
}

// The same package as the build file describes it. The file name is put together as in record(),
// and the two have to stay alike.
std::string element(const std::string& name, const std::string& version) {
    return "<package name='" + name + "' file='" + name + "-" + version + "-1.x86_64.rpm' version='" + version +
           "' release='1' arch='x86_64' md5='00112233445566778899aabbccddeeff' size='1' buildtime='1000'/>";
}

// Times are in seconds, and main turns them into milliseconds. The field installed counts
// components, installList counts packages, and implied adds up the names of implied installs and
// removals.
struct Figures {
    double check = 0, resolve = 0, apply = 0, lists = 0;
    std::size_t installList = 0, implied = 0;
    int installed = 0;
};

Figures run(int components, const std::string& work) {
    // Seeded with the number of components, so a given size gets the same data on every run.
    std::mt19937 random(components);
    // Packages: every component owns kOwnPackages and a key package; about half the components
    // are installed, a third of those at an older version; the rest of the 50,000 are filler.
    std::string installed, available, body;
    int count = 0;
    std::vector<bool> isInstalled(components);
    for (int i = 0; i < components; ++i) {
        const std::string c = "c" + std::to_string(i);
        isInstalled[i] = random() % 2 == 0;
        // Drawn for components that are not installed as well, so the number of draws does not
        // depend on the outcome of the one before.
        const bool older = random() % 3 == 0;
        body += "<component name='" + c + "' description='Component " + std::to_string(i) + "'>";
        body += "<keypackages><keypackage name='" + c + "-key'/><keyprovide name='" + c + "-api'/></keypackages>";
        available += record(c + "-key", "2", "P:" + c + "-api\n");
        ++count;
        // The comma keeps the increment under the if, so count rises only when an installed record
        // was written.
        if (isInstalled[i]) installed += record(c + "-key", older ? "1" : "2", "P:" + c + "-api\n"), ++count;
        for (int p = 0; p < kOwnPackages; ++p) {
            const std::string name = c + "-p" + std::to_string(p);
            body += element(name, "2");
            available += record(name, "2");
            ++count;
            if (isInstalled[i]) installed += record(name, older ? "1" : "2"), ++count;
        }
        // Dense ties to earlier components: five requirements, two conflicts, one hard wire.
        std::set<int> tied;
        // Ties point to lower numbers only, so requirements form no cycle. The set drops repeated
        // draws: c1 can only require c0, and c3 has at most three requirements. The test for i > 0
        // also prevents a modulo by zero.
        for (int r = 0; r < 5 && i > 0; ++r) tied.insert(random() % i);
        for (int t : tied) body += "<requires>c" + std::to_string(t) + "</requires>";
        // A component required directly is never listed as a conflict too. One that is required
        // through others still can be, so a selection may turn out to conflict.
        for (int k = 0; k < 2 && i > 10; ++k) {
            const int t = random() % i;
            if (!tied.count(t)) body += "<conflicts>c" + std::to_string(t) + "</conflicts>";
        }
        // Wires c7 to c6, c14 to c13 and so on.
        if (i > 0 && i % 7 == 0) body += "<hardwired_with>c" + std::to_string(i - 1) + "</hardwired_with>";
        body += "</component>";
    }
    // Radio groups of three over the last components.
    body += "<component_groups>";
    // About a tenth of the components go into groups. With 50 the limit is 5 and one group
    // results, c49 to c47 with c49 as default; with 500 the limit is 50 and 16 groups take c499
    // down to c452.
    for (int g = 0; g + 3 <= components / 10; g += 3) {
        body += "<group name='g" + std::to_string(g) + "' type='radio' description='Group'>";
        for (int m = 0; m < 3; ++m)
            body += "<component name='c" + std::to_string(components - 1 - g - m) + "'" +
                    (m == 0 ? " default='true'" : "") + "/>";
        body += "</group>";
    }
    body += "</component_groups>";
    // Tops the records up to exactly kPackages, with odd numbers installed and even ones
    // available. Installed filler shares 500 capability names, as f % 1000 is odd there, so each
    // name has many providers.
    for (int f = 0; count < kPackages; ++f, ++count) {
        if (f % 2)
            installed += record("filler" + std::to_string(f), "1", "P:filler-cap" + std::to_string(f % 1000) + "\n");
        else
            available += record("filler" + std::to_string(f), "1");
    }

    Repository repo;
    auto load = [&repo](std::string& text, Package::type_t type) {
        // Reads straight from the string's memory, which therefore has to stay unchanged until the
        // stream is closed.
        FILE* in = ::fmemopen(text.data(), text.size(), "r");
        repo.addFromCache(in, type, Repository::DUPS_APPEND, nullptr);
        std::fclose(in);
    };
    load(installed, 's');
    load(available, 'b');

    const std::string path = work + "/build" + std::to_string(components) + ".inf3";
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // file is complete before BuildInfFile gets its path.
    std::ofstream(path) << "<?xml version='1.0'?><build os_name='linux' os_vendor='CentOS' os_version='7' "
                           "os_arch='x86_64' environment='' build_dir='dist'><product><release id='R' "
                           "version='1.0'/></product>"
                        << body << "</build>";
    auto info = std::make_shared<BuildInfFile>(path, "build.inf3");
    auto product = std::make_shared<Product>();
    product->id = "velmo";
    auto release = std::make_shared<Release>(product, "r", "R", "", Version("1.0"), Version("1.0"));
    release->state = Release::STATE_ACTUAL;
    release->updateMode = Release::MODE_UP2DATE;
    release->installedVersion = "1.0";
    auto build = std::make_shared<Build>(release, "linux", "CentOS", "7", "x86_64", "", "", "build.inf3", "");
    build->infFile = info;

    Figures figures;
    {
        // This block ends the tree's life before the build file's objects and the packages are
        // deleted below.
        ComponentManager tree;
        {
            // The loader is gone before the first measurement, so neither loading nor its cleanup
            // shows in the figures.
            BuildLoader loader(&repo, &tree, nullptr, nullptr, nullptr, nullptr, nullptr);
            loader.loadComponents(build, BuildLoader::KIND_RELEASE, nullptr);
            loader.commit();
        }

        figures.check = bench::measure([&] {
                            ComponentManager::CheckInstalled check(&repo, nullptr);
                            tree.accept(check);
                        }).seconds;
        {
            // Runs outside the timings, after the state check and before the selection, so the
            // later steps work on the tree it leaves.
            ComponentManager::ShriveledRadioGroupsRemover remover(&tree);
            tree.accept(remover);
            remover.finish();
        }

        // A selection: a quarter of the components not installed to install, every ninth up-to-date
        // one to remove.
        ComponentsChangeset changeset;
        // Positions are those of the walk. Positions 1, 5, 9 and so on are installed if their mode
        // is INSTALL; 0, 9, 18 and so on are removed if up to date. Position 9 fits both patterns,
        // and its mode decides.
        struct Pick : ComponentManager::Visitor {
            ComponentsChangeset* changeset;
            int index = 0;
            int installed = 0;
            void visit(QzComponent* c) override {
                const int mode = c->getInstallMode();
                const int i = index++;
                // Modes other than INSTALL and ERROR count as installed, not just UP2DATE.
                if (mode != QzComponent::INSTALL && mode != QzComponent::ERROR) ++installed;
                if (i % 4 == 1 && mode == QzComponent::INSTALL)
                    changeset->requests[c] = QzComponent::REQ_INSTALL;
                else if (i % 9 == 0 && mode == QzComponent::UP2DATE)
                    changeset->requests[c] = QzComponent::REQ_REMOVE;
            }
        } pick;
        // Set from outside because a local class cannot use the automatic variables of the
        // function around it.
        pick.changeset = &changeset;
        tree.accept(pick);
        figures.installed = pick.installed;

        bool resolved = false;
        figures.resolve = bench::measure([&] { resolved = tree.resolveComponents(&changeset); }).seconds;
        // Read after the resolution, which works on the changeset through the pointer passed to
        // it.
        figures.implied = changeset.getImpliedInstallNames().size() + changeset.getImpliedRemoveNames().size();
        // A conflicting selection is applied all the same, to measure the lists of a large one.
        figures.apply = bench::measure([&] { tree.applyChangeset(changeset); }).seconds;
        (void)resolved;

        cpkgs_t packages, boot;
        // One figure covers both lists, though only the size of the second is reported.
        figures.lists = bench::measure([&] {
                            tree.getBootstrapperPackagesToInstall(boot, &repo);
                            tree.getPackagesToInstall(packages, &repo, nullptr);
                        }).seconds;
        figures.installList = packages.size();
    }
    info->deleteOwnedObjects();
    // A package may be found both in the list and among the removers; the set makes sure it is
    // deleted once.
    std::set<Package*> owned(repo.packages.begin(), repo.packages.end());
    for (auto& [name, p] : repo.removers) owned.insert(p);
    for (Package* p : owned) delete p;
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    bench::run_apart_from_host(argc, argv);
    // An array rather than a pointer to a literal, because mkdtemp writes the final name into it.
    char dir[] = "/tmp/components-bench-XXXXXX";
    if (!::mkdtemp(dir)) return 1;
    const std::string work = dir;
    Log::open(work + "/components.log", true);
    Log::consoleLevel = -1;
    std::cout << "Component model over " << kPackages << " packages (milliseconds)\n";
    // The widths must match those of the rows below. The left alignment set here stays in force
    // for them.
    std::cout << std::left << std::setw(12) << "components" << std::setw(10) << "installed" << std::setw(14)
              << "state check" << std::setw(12) << "resolution" << std::setw(10) << "implied" << std::setw(10)
              << "apply" << std::setw(14) << "package lists"
              << "to install\n";
    std::vector<Figures> all;
    // The summary after the loop reads the first two results, so two sizes have to run, the
    // smaller one first.
    for (int n : {50, 500}) {
        const Figures f = run(n, work);
        all.push_back(f);
        std::cout << std::setw(12) << n << std::setw(10) << f.installed << std::fixed << std::setprecision(2)
                  << std::setw(14) << f.check * 1000 << std::setw(12) << f.resolve * 1000 << std::setw(10) << f.implied
                  << std::setw(10) << f.apply * 1000 << std::setw(14) << f.lists * 1000 << f.installList << "\n";
    }
    // Ten times the components: a factor near 10 means linear growth, near 100 quadratic. A check
    // that goes from 2 ms to 30 ms prints x15.0.
    std::cout << std::setprecision(1) << "growth 50 -> 500: state check x" << all[1].check / all[0].check
              << ", resolution x" << all[1].resolve / all[0].resolve << ", package lists x"
              << all[1].lists / all[0].lists << " (the selection grows with the components)\n";
    std::filesystem::remove_all(work);
    return 0;
}

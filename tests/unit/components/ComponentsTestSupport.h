// Component trees for the tests: small build descriptions loaded by the build loader into a
// component manager, over a repository filled from package-cache text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/Version.h"
#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "inventory/BuildLoader.h"
#include "inventory/BuildsTestSupport.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "packages/PackagesTestSupport.h"
#include "packages/Repository.h"

namespace comptest {

// One package-cache record; extra holds further tag lines (P: provides, O: obsoletes, B: build
// time), each ended by a newline.
inline std::string pkg(const std::string& name, const std::string& version, const std::string& extra = "",
                       const std::string& arch = "x86_64") {
    const std::string::size_type dash = version.find('-');
    const std::string upstream = version.substr(0, dash);
    const std::string release = dash == std::string::npos ? "" : version.substr(dash + 1);
    return "N:" + name + "\nV:" + upstream + "\n" + (release.empty() ? "" : "L:" + release + "\n") + "A:" + arch +
           "\nF:" + name + "-" + version + "." + arch + ".rpm\n" + extra + "X:\n";
}

// A package element of a build description: version "V-R", architecture x86_64.
inline std::string pkg_element(const std::string& name, const std::string& version, int buildTime = 100) {
    const std::string::size_type dash = version.find('-');
    return "<package name='" + name + "' file='" + name + "-" + version + ".x86_64.rpm' version='" +
           version.substr(0, dash) + "' release='" + (dash == std::string::npos ? "" : version.substr(dash + 1)) +
           "' arch='x86_64' md5='00112233445566778899aabbccddeeff' size='1' buildtime='" + std::to_string(buildTime) +
           "'/>";
}

// A component element with one key package that is also its package.
inline std::string keyed(const std::string& name, const std::string& version, const std::string& inner = "",
                         const std::string& attributes = "") {
    return "<component name='" + name + "' description='" + name + " part' " + attributes +
           "><keypackages><keypackage name='" + name + "-pkg'/></keypackages>" + pkg_element(name + "-pkg", version) +
           inner + "</component>";
}

// A component element with one key package and no package of its own: unavailable unless the
// repository offers the key package.
inline std::string bare(const std::string& name, const std::string& attributes = "", const std::string& inner = "") {
    return "<component name='" + name + "' description='" + name + " part' " + attributes +
           "><keypackages><keypackage name='" + name + "-pkg'/></keypackages>" + inner + "</component>";
}

class ComponentTree : public ::testing::Test {
protected:
    ComponentTree() : tree(std::make_unique<ComponentManager>()) {}

    ~ComponentTree() override { release(); }

    // Drops the tree, the descriptions and the repository's packages.
    void release() {
        // The tree refers to the descriptions' packages, the repository to its own.
        tree.reset();
        for (auto& info : infos) info->deleteOwnedObjects();
        infos.clear();
        std::set<Package*> owned(repo.packages.begin(), repo.packages.end());
        for (auto& [name, p] : repo.removers) owned.insert(p);
        for (Package* p : repo.removed) owned.insert(p);
        for (Package* p : owned) delete p;
        repo = Repository();
    }

    // Starts over with an empty tree and repository.
    void restart() {
        release();
        tree = std::make_unique<ComponentManager>();
    }

    // Installed packages ('s') or those a build offers ('b').
    void packages(const std::string& text, Package::type_t type) {
        pkgtest::TextStream in(text);
        try {
            repo.addFromCache(in.get(), type, Repository::DUPS_APPEND, nullptr);
        } catch (const error& e) {
            ADD_FAILURE() << e.getText();
            throw;
        }
    }

    // Loads a build of the product from the description body (components, groups...).
    std::shared_ptr<Build> describe(const std::string& body, const std::string& productId = "velmo",
                                    const std::string& vendor = "CentOS", bool lazy = false) {
        auto product = std::make_shared<Product>();
        product->id = productId;
        auto release =
            std::make_shared<Release>(product, productId + "-1", productId + " 1", "", Version("1.0"), Version("1.0"));
        // As calculated for an installed, current release.
        release->state = Release::STATE_ACTUAL;
        release->updateMode = Release::MODE_UP2DATE;
        release->installedVersion = "1.0";
        releases.push_back(release);
        auto build = std::make_shared<Build>(release, "linux", vendor, "7", "x86_64", "", "", "build.inf3", "");
        builds.push_back(build);
        const std::string xml = "<?xml version='1.0'?><build os_name='linux' os_vendor='" + vendor +
                                "' os_version='7' os_arch='x86_64' environment='' build_dir='dist'>"
                                "<product><release id='R' version='1.0' parameters_file='" +
                                parametersFile + "'/></product>" + body + "</build>";
        const std::string path = scratch.file("build" + std::to_string(infos.size()) + ".inf3", xml);
        try {
            infos.push_back(std::make_shared<BuildInfFile>(path, "build.inf3"));
        } catch (const error& e) {
            std::string lines;
            for (const std::string& line : log.lines()) lines += line + "\n";
            ADD_FAILURE() << e.getText() << lines;
            throw;
        }
        build->infFile = infos.back();
        {
            // Components and groups only: no installation source behind these builds.
            BuildLoader loader(&repo, tree.get(), nullptr, nullptr, params, nullptr, nullptr);
            loader.loadComponents(build, lazy ? BuildLoader::KIND_LAZY_ADDON : BuildLoader::KIND_RELEASE, nullptr);
            loader.commit();
        }
        for (const auto& [path, size] : infos.back()->diskspace) tree->addDiskSpace(path, size);
        build->parametersFile = infos.back()->product.parameters_file;
        return build;
    }

    void check() {
        try {
            ComponentManager::CheckInstalled checker(&repo, nullptr);
            tree->accept(checker);
        } catch (const error& e) {
            ADD_FAILURE() << e.getText();
            throw;
        }
    }

    // The first component of the name (of the product, when given) in walk order.
    QzComponent* comp(const std::string& name, const std::string& product = "") {
        struct Finder : ComponentManager::Visitor {
            std::string name, product;
            QzComponent* found = nullptr;
            void visit(QzComponent* c) override {
                if (!found && c->name == name && (product.empty() || c->getProductId() == product)) found = c;
            }
        } finder;
        finder.name = name;
        finder.product = product;
        tree->accept(finder);
        if (!finder.found) ADD_FAILURE() << "no component " << name;
        return finder.found;
    }

    // Each top-level node as its kind letter and name: "c:x", "r:g", "s:g".
    std::vector<std::string> shape(const ComponentManager::nodes_t& list) const {
        std::vector<std::string> out;
        for (const auto& node : list) {
            if (auto* c = dynamic_cast<QzComponent*>(node.get()))
                out.push_back("c:" + c->name);
            else if (auto* r = dynamic_cast<QzRadioGroup*>(node.get()))
                out.push_back("r:" + r->name);
            else if (auto* s = dynamic_cast<QzSubGroup*>(node.get()))
                out.push_back("s:" + s->name);
        }
        return out;
    }

    buildstest::LogLines log;
    pkgtest::ScratchDir scratch;
    Repository repo;
    std::vector<std::shared_ptr<Release>> releases;
    std::vector<std::shared_ptr<Build>> builds;
    std::vector<std::shared_ptr<BuildInfFile>> infos;
    std::unique_ptr<ComponentManager> tree;
    // Receives the components' settings when set.
    ParamManager* params = nullptr;
    // The export path that the next described build names.
    std::string parametersFile;
};

}  // namespace comptest

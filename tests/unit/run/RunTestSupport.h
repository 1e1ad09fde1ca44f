// A product version with a loaded base component, a local installation source for patch lists and
// their files, and an isolated run in which the home directory and /var are private tmpfs mounts.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/IsolatedRun.h"
#include "common/Version.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "packages/PackagesTestSupport.h"
#include "run/MicroUpdateManager.h"
#include "sources/FileFetcher.h"

namespace runtest {

// The body runs in a child whose /root, /var and /etc/init.d are empty and private.
inline void isolated(const std::function<void()>& body) {
    int rc = run_isolated(body, [] {
        for (const char* dir : {"/root", "/var", "/etc/init.d"}) {
            ::mkdir(dir, 0755);
            if (::mount("tmpfs", dir, "tmpfs", 0, "mode=0755") != 0) ::_exit(77);
        }
    });
    if (rc == 77) GTEST_SKIP() << "needs root for private mounts";
    EXPECT_EQ(0, rc);
}

struct ProductFixture {
    explicit ProductFixture(const std::string& id = "velmo", const std::string& version = "17.5.3") {
        product = std::make_shared<Product>();
        product->id = id;
        release = std::make_shared<Release>(product, id + "-rel", id, "", Version(version), Version(version));
        build = std::make_shared<Build>(release, "linux", "Debian", "12", "x86_64", "", "", "build.inf3", "");
        components = std::make_unique<ComponentManager>();
        components->addNode(new QzComponent(build, "base", id + " base"));
        source.file("inventory.inf3", "");
        fetcher = std::make_unique<FileFetcher>(source.path + "/inventory.inf3", target.path);
    }

    std::string write(const std::string& name, const std::string& content) {
        const std::string full = source.path + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary | std::ios::trunc) << content;
        return full;
    }

    // The build's one patch list ("p.xml"), holding these patch elements of the fixture's release.
    void patchList(const std::string& patches) {
        write("p.xml", "<patches><product id='" + product->id + "' version='" +
                           std::string(release->version.version()) + "'>" + patches + "</product></patches>");
        build->patchLists = {"p.xml"};
    }

    std::shared_ptr<Product> product;
    std::shared_ptr<Release> release;
    std::shared_ptr<Build> build;
    std::unique_ptr<ComponentManager> components;
    pkgtest::ScratchDir source;
    pkgtest::ScratchDir target;
    std::unique_ptr<FileFetcher> fetcher;
};

}  // namespace runtest

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/IsolatedRun.h"
#include "common/OptionValues.h"
#include "common/ReportError.h"
#include "common/auto_configurator.h"
#include "components/ComponentsTestSupport.h"
#include "installer/InstallYum.h"
#include "installer/InstallerTestSupport.h"
#include "installer/YumConfigurator.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/StringPool.h"

namespace {

using comptest::pkg;
using comptest::pkg_element;

using insttest::read_file;

class InstallYumTest : public comptest::ComponentTree {
protected:
    InstallYumTest() : yum("", nullptr, &repo) {
        OptionValues::instance().debug = false;
        OptionValues::instance().downloadRetryCount = 3;
        ReportError::messages.str("");
        ReportError::messages.clear();
    }

    // An installed extension of the catalog, known to the repository.
    void installedExtension(const std::string& name) {
        auto* extension = new ExtCatalogPackage(name, "1.0");
        extension->setType('s');
        repo.addPackage(extension, nullptr);
    }

    static std::string report() { return ReportError::messages.str(); }

    YumConfigurator yum;
};

TEST_F(InstallYumTest, PackagesBecomeInstallAndRemoveNames) {
    packages(pkg("velmo-core", "18.0-1") + pkg("old-mta", "1-1") + pkg("gone", "1-1"), 's');
    packages(pkg("velmo-web", "18.0-1") + pkg("velmo-doc", "18.0-1"), 'b');
    installedExtension("ext-shop");
    InstallYum installer(&repo, tree.get(), &yum);

    Package* noArch = repo.findByName(StringPool::intern("velmo-doc")).front();
    noArch->arch = "";
    Package requirer("dummy_requirer_web", "0.0");
    requirer.setType('d');
    ExtCatalogPackage extension("ext-blog", "2.0");
    const cpkgs_t list = {repo.findByName(StringPool::intern("velmo-web")).front(),
                          noArch,
                          &requirer,
                          &extension,
                          repo.addRemoverFor("old-mta"),
                          repo.addRemoverFor("ext-shop"),
                          repo.addRemoverFor("never-installed"),
                          repo.addRemoverFor("old-mta")};
    const InstallYum::Request request = installer.collectPackageNames(list);
    EXPECT_EQ(request.installNames, (std::set<std::string>{"dummy_requirer_web", "velmo-doc", "velmo-web.x86_64"}));
    // the removal of an installed extension is the base's; one not installed is still asked of yum
    EXPECT_EQ(request.removeNames, (std::set<std::string>{"never-installed", "old-mta"}));
    // what stands behind the names, in list order: no extension and not the extension's remover
    const cpkgs_t handled = {list[0], list[1], list[2], list[4], list[6], list[7]};
    EXPECT_EQ(request.handled, handled);
}

TEST_F(InstallYumTest, CommandQuotesEveryValueAndKeepsItsOrder) {
    InstallYum installer(&repo, tree.get(), &yum);
    OptionValues::instance().downloadRetryCount = 5;
    EXPECT_EQ(installer.makeYumInstallCommand("-s", {"a.x86_64", "it's"}, {"old; rm -rf /"}),
              "/opt/vmz/bin/yum_install -s -l '" + Log::getFileName() +
                  "' -i 'a.x86_64' -i 'it'\\''s' -r 'old; rm -rf /' --tries=5");
    OptionValues::instance().debug = true;
    EXPECT_EQ(installer.makeYumInstallCommand("-p", {"a"}, {}),
              "/opt/vmz/bin/yum_install -p -l '" + Log::getFileName() + "' -v -i 'a' --tries=5");
}

TEST_F(InstallYumTest, CommandNeedsTheYumConfigurator) {
    InstallYum without(&repo, tree.get(), nullptr);
    EXPECT_NE(pkgtest::raised([&] { without.makeYumInstallCommand("-s", {}, {}); }).getText().find("NULL pointer"),
              std::string::npos);
    auto_configurator::DummyConfigurator other;
    InstallYum wrong(&repo, tree.get(), &other);
    const error e = pkgtest::raised([&] { wrong.makeYumInstallCommand("-s", {}, {}); });
    EXPECT_STREQ(e.getClassName(), "internal");
    EXPECT_NE(e.getText().find("InstallYum.cpp"), std::string::npos) << e.getText();
}

TEST_F(InstallYumTest, SolveOutputNamesTheRemovals) {
    const struct {
        const char* output;
        std::set<std::string> removals;
    } cases[] = {
        {"\n\n", {}},
        {"+ velmo-core\n+ velmo-web\n- old-mta\n", {"old-mta"}},
        {"- b\n- a\n- b\n", {"a", "b"}},
        {"Installing: x [1/2]\n-x\n- \n+ - y\nlog - z\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(InstallYum::solved_removals(c.output), c.removals) << c.output;
}

// The yum_install program at its real path replaced, inside a private mount namespace, by a
// script that records its arguments and answers with YUM_OUTPUT and YUM_EXIT.
void put_yum_install_stand_in() {
    ASSERT_EQ(::mount("tmpfs", "/opt", "tmpfs", 0, "mode=0755"), 0);
    ASSERT_EQ(std::system("mkdir -p /opt/vmz/bin"), 0);
    std::ofstream(YumConfigurator::PROGRAM_PATH) << "#!/bin/sh\n"
                                                    "echo \"$*\" >>/tmp/yum_install.calls\n"
                                                    "printf '%b' \"$YUM_OUTPUT\"\n"
                                                    "echo 'a yum warning' >&2\n"
                                                    "exit \"${YUM_EXIT:-0}\"\n";
    ASSERT_EQ(::chmod(YumConfigurator::PROGRAM_PATH, 0700), 0);
}

TEST_F(InstallYumTest, ResolveAddsTheRemovalsYumDecidesOn) {
    packages(pkg("old-mta", "1-1") + pkg("old-lib", "1-1"), 's');
    packages(pkg("velmo-core", "18.0-1"), 'b');
    describe("<component name='core' description='Core'>" + pkg_element("velmo-core", "18.0-1") +
             "</component><component name='mta' description='Mta'>" + pkg_element("old-mta", "1-1") + "</component>");
    check();
    comp("core")->markForInstall();
    comp("mta")->markForRemove();
    RUN_ISOLATED(
        [&] {
            ::setenv("YUM_OUTPUT", "+ velmo-core\n+ a-dependency\n- old-mta\n- old-lib\n", 1);
            InstallYum installer(&repo, tree.get(), &yum);
            log.clear();
            const cpkgs_t& resolved = installer.resolve();
            EXPECT_EQ(read_file("/tmp/yum_install.calls"),
                      "-s -l " + Log::getFileName() + " -i velmo-core.x86_64 -r old-mta --tries=3\n");
            std::vector<std::string> names;
            for (const Package* p : resolved) names.push_back(p->name);
            // the selection's remover is not listed twice; the dependency yum adds is not listed
            EXPECT_EQ(names,
                      (std::vector<std::string>{"velmo-core", "dummy_obsoleter_old-mta", "dummy_obsoleter_old-lib"}));
            EXPECT_TRUE(log.has("  add to remove list dummy_obsoleter_old-lib-0.0"));
            EXPECT_FALSE(log.has("  add to remove list dummy_obsoleter_old-mta-0.0"));
        },
        put_yum_install_stand_in);
}

TEST_F(InstallYumTest, FailedSolveRaisesByExitStatusWithItsReport) {
    packages(pkg("velmo-core", "18.0-1"), 'b');
    describe("<component name='core' description='Core'>" + pkg_element("velmo-core", "18.0-1") + "</component>");
    check();
    comp("core")->markForInstall();
    const struct {
        const char* exit;
        const char* text;
        int sys, supp;
    } cases[] = {
        {"2", "There are no enabled Yum repositories. Installation is not possible.\n", 1, 2},
        {"1", "The Yum utility failed to install the required packages.\n", 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        RUN_ISOLATED(
            [&] {
                ::setenv("YUM_EXIT", c.exit, 1);
                ::setenv("YUM_OUTPUT", "- would-go\n", 1);
                InstallYum installer(&repo, tree.get(), &yum);
                const error e = pkgtest::raised([&] { installer.resolve(); });
                EXPECT_EQ(e.getText(), c.text);
                EXPECT_STREQ(e.getClassName(), "packages");
                EXPECT_EQ(e.e_sys, c.sys);
                EXPECT_EQ(e.e_supp, c.supp);
                EXPECT_EQ(report(), std::string("Yum failed to resolve packages:\nError: ") + c.text +
                                        "Command line: /opt/vmz/bin/yum_install -s -l '" + Log::getFileName() +
                                        "' -i 'velmo-core.x86_64' --tries=3\nInput:\n\nOutput:\n- would-go\n"
                                        "a yum warning\n\n");
                // nothing yum said is taken in
                EXPECT_EQ(installer.getResolvedList().size(), 1u);
            },
            put_yum_install_stand_in);
    }
}

TEST_F(InstallYumTest, InstallRunsOneTransactionAndRecordsIt) {
    // rpm lists a package's own name among its provides, which is what a remover matches
    packages(pkg("old-mta", "1-1", "P:old-mta\n") + pkg("velmo-core", "17.0-1"), 's');
    packages(pkg("velmo-core", "18.0-1"), 'b');
    RUN_ISOLATED(
        [&] {
            ::setenv("YUM_OUTPUT", "Installing: velmo-core [1/2]\n", 1);
            InstallYum installer(&repo, tree.get(), &yum);
            Package* core = nullptr;
            for (Package* p : repo.findByName(StringPool::intern("velmo-core")))
                if (p->getType() == 'b') core = p;
            ExtCatalogPackage extension("ext-blog", "2.0");
            installer.installPackages({core, repo.addRemoverFor("old-mta"), &extension}, true);
            EXPECT_EQ(read_file("/tmp/yum_install.calls"),
                      "-p -l " + Log::getFileName() + " -i velmo-core.x86_64 -r old-mta --tries=3\n");
            // the repository sees the new state: the new core installed, the old one and the mta gone
            EXPECT_EQ(core->getType(), 's');
            ASSERT_NE(repo.findInstalled(StringPool::intern("velmo-core")), nullptr);
            EXPECT_EQ(repo.findInstalled(StringPool::intern("velmo-core"))->getVersion()->asString(), "18.0-1");
            EXPECT_EQ(repo.findInstalled(StringPool::intern("old-mta")), nullptr);
            EXPECT_EQ(extension.getType(), 'n');

            // extensions alone run nothing
            ::unlink("/tmp/yum_install.calls");
            installer.installPackages({&extension}, false);
            EXPECT_NE(::access("/tmp/yum_install.calls", F_OK), 0);
        },
        put_yum_install_stand_in);
}

TEST_F(InstallYumTest, FailedTransactionIsReportedWithTheRunLineOnTop) {
    packages(pkg("velmo-core", "18.0-1"), 'b');
    const struct {
        const char* exit;
        const char* text;
    } cases[] = {
        {"1", "Failed to run the Yum utility.\nThe Yum utility failed to install the required packages.\n"},
        // the code of a program that could not be run at all
        {"255", "Failed to run the Yum utility.\nFailed to execute an external command.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        RUN_ISOLATED(
            [&] {
                ::setenv("YUM_EXIT", c.exit, 1);
                ::setenv("YUM_OUTPUT", "Installing: velmo-core [1/1]\n", 1);
                InstallYum installer(&repo, tree.get(), &yum);
                Package* core = repo.findByName(StringPool::intern("velmo-core")).front();
                const error e = pkgtest::raised([&] { installer.installPackages({core}, false); });
                const std::string text = e.getText();
                EXPECT_EQ(text.rfind("Failed to run the Yum utility.\n", 0), 0u) << text;
                EXPECT_EQ(text, c.text);
                EXPECT_EQ(report().rfind("Yum failed to install packages:\nError: Failed to run the Yum utility.\n", 0),
                          0u)
                    << report();
                EXPECT_NE(report().find("\nCommand line: /opt/vmz/bin/yum_install -p -l "), std::string::npos);
                EXPECT_NE(report().find("\nOutput:\nInstalling: velmo-core [1/1]\n\n"), std::string::npos);
                // a failed transaction leaves the repository as it was
                EXPECT_EQ(core->getType(), 'b');
            },
            put_yum_install_stand_in);
    }
}

}  // namespace

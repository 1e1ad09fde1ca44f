/*
 * Checks whether an installed yum is taken as ready, what happens when an upgrade is needed, and
 * which back end object each configurator creates. A test fills the repository of the base fixture
 * and, if needed, names a yum source. It then builds the configurator over both and reads the
 * outcome from the log or the raised error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LedgerTestKey.h"
#include "common/IsolatedRun.h"
#include "common/error.h"
#include "common/fileops.h"
#include "components/ComponentsTestSupport.h"
#include "installer/InstallUp2date.h"
#include "installer/InstallYum.h"
#include "installer/Up2dateConfigurator.h"
#include "installer/YumConfigurator.h"
#include "sources/SourceManager.h"

namespace {

using comptest::pkg;

class YumConfiguratorReadyTest : public comptest::ComponentTree {
protected:
    // The manager gets the address of the base's repository, which already exists here because
    // bases are built before members.
    YumConfiguratorReadyTest() : sources(&repo) {}

    // Gone before the repository of the base.
    SourceManager sources;
};

TEST_F(YumConfiguratorReadyTest, InstalledYumAgainstTheMinimalVersionOfTheBuilds) {
    // The source offers 3.4.0: 3.4.3-1 is above it and 3.4.0 meets it, while 3.2.29-1 is below it.
    const struct {
        const char* installed;  // the installed yum's version; none when empty
        bool installFromSource;
    } cases[] = {
        {"3.4.3-1", false},
        {"3.4.0", false},
        {"3.2.29-1", true},
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installed);
        restart();
        if (*c.installed) packages(pkg("yum", c.installed, "", "noarch"), 's');
        // a source that cannot be read: the installation from it fails at once
        sources.setYumSource("/nonexistent/yum-updates/products.inf3", "3.4.0");
        // The installation from the source reads the host's rpm database and publishes progress:
        // in a namespace of its own.
        RUN_ISOLATED([&] {
            YumConfigurator yum("", &sources, &repo);
            // Drops the lines from before the call, so the checks see those of ensureYumReady
            // alone.
            log.clear();
            if (c.installFromSource) {
                // The error comes from the unreadable source, so it shows that the installation
                // was really attempted.
                EXPECT_THROW(yum.ensureYumReady(test_pen()), error);
                EXPECT_TRUE(log.has("DEBUG: need install/upgrade yum."));
                EXPECT_TRUE(log.has("Trying to update the Yum utility..."));
                EXPECT_FALSE(log.has("Notice: seems yum is ready to use."));
            } else {
                yum.ensureYumReady(test_pen());
                EXPECT_TRUE(log.has("DEBUG: yum version is satisfied to minimal required."));
                EXPECT_TRUE(log.has("Notice: seems yum is ready to use."));
            }
        });
    }
}

TEST_F(YumConfiguratorReadyTest, WithoutAnUpdateSourceTheSystemYumMustBeThere) {
    // With no source set, the package record is not enough: the program itself must be on the
    // host.
    if (fileops::exists(YumConfigurator::YUM)) GTEST_SKIP() << "this host has yum";
    packages(pkg("yum", "3.4.3-1", "", "noarch"), 's');
    YumConfigurator yum("", &sources, &repo);
    const error e = pkgtest::raised([&] { yum.ensureYumReady(test_pen()); });
    EXPECT_EQ(e.getText(), "The Yum utility is not installed in your system.\n");
    EXPECT_STREQ(e.getClassName(), "system");
    EXPECT_FALSE(log.has("Notice: seems yum is ready to use."));
}

TEST_F(YumConfiguratorReadyTest, EachConfiguratorCreatesItsOwnBackEnd) {
    YumConfigurator yum("", &sources, &repo);
    std::unique_ptr<Installer> installer = yum.createInstaller(tree.get());
    EXPECT_NE(dynamic_cast<InstallYum*>(installer.get()), nullptr);
    installer.reset();
    // A null repository is accepted at construction and refused only when a back end is asked for.
    YumConfigurator withoutRepository("", &sources, nullptr);
    EXPECT_NE(pkgtest::raised([&] { withoutRepository.createInstaller(tree.get()); }).getText().find("NULL pointer"),
              std::string::npos);
    Up2dateConfigurator up2date("", &sources, &repo);
    installer = up2date.createInstaller(tree.get());
    EXPECT_NE(dynamic_cast<InstallUp2date*>(installer.get()), nullptr);
}

}  // namespace

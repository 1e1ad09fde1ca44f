/*
 * Checks what InstallRPM::resolve returns, reports and changes in the package repository. Tests
 * that get as far as resolving first load packages and describe two components through webAndIdle,
 * then mark web where a selection is wanted, and only then build the installer. Results are read
 * from the returned list, from log lines, from package types in the shared repo and from the error
 * thrown. Options, report text and PkgManager tables are static and outlive a test, so the fixture
 * resets them.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/OptionValues.h"
#include "common/ReportError.h"
#include "common/error.h"
#include "components/ComponentsTestSupport.h"
#include "installer/InstallRPM.h"
#include "packages/PkgManager.h"

using comptest::pkg;
using comptest::pkg_element;

namespace {

using Names = std::vector<std::string>;

class InstallRPMTest : public comptest::ComponentTree {
protected:
    InstallRPMTest() { ReportError::messages.str(""); }
    // These objects are static, so anything left in them would reach the next test in the same
    // process, such as the disableMajorUpdates option that one test switches on.
    ~InstallRPMTest() override {
        OptionValues::resetForTests();
        ReportError::messages.str("");
        PkgManager::gravityTable.clear();
        PkgManager::preferredPackages.clear();
        PkgManager::hardwiredRemovable.clear();
        PkgManager::obsoletedRemovable.clear();
        PkgManager::conflictRemovable.clear();
    }

    static Names names(const cpkgs_t& list) {
        Names out;
        for (const Package* p : list) {
            std::ostringstream os;
            os << *p;
            out.push_back(os.str());
        }
        return out;
    }

    // Compares the whole line. If the logged wording changes, the tests expecting false would
    // still pass, and only TheResolverCompletesTheSelection would show it.
    bool resolverRan() const {
        for (const std::string& line : log.lines())
            if (line == "PkgManager: start resolving packages") return true;
        return false;
    }

    // The web component needs a product dependency and an update; idle is a second component,
    // not requested, that shares a package with web.
    void webAndIdle(const std::string& webRequires = "R:dep-b\nR:dep-u\n") {
        // No component lists dep-b or dep-u, so they can enter a result only through the
        // requirements of web-pkg.
        packages(pkg("web-pkg", "2-1", webRequires) + pkg("shared-pkg", "1-1") + pkg("idle-pkg", "1-1") +
                     pkg("dep-b", "1-1", "s:1536\nP:dep-b\n"),
                 'b');
        packages(pkg("dep-u", "1-1", "s:1536\nP:dep-u\n"), 'u');
        describe("<component name='web' description='Web'>" + pkg_element("web-pkg", "2-1") +
                 pkg_element("shared-pkg", "1-1") + "</component><component name='idle' description='Idle'>" +
                 pkg_element("idle-pkg", "1-1") + pkg_element("shared-pkg", "1-1") + "</component>");
        check();
    }

    // Gives '?' when the repo has no package of that name, so a missing package fails the
    // comparison instead of crashing the test.
    char typeOf(const std::string& name) {
        Package* p = repo.findNewest(name);
        return p ? static_cast<char>(p->getType()) : '?';
    }
};

TEST_F(InstallRPMTest, TheResolverCompletesTheSelection) {
    webAndIdle();
    comp("web")->markForInstall();
    InstallRPM installer(&repo, tree.get(), nullptr);
    Names result;
    try {
        result = names(installer.resolve());
    } catch (const error& e) {
        FAIL() << e.getText();
    }
    // The comparison includes order: the selection comes first, then the product dependency, then
    // the update.
    EXPECT_EQ((Names{"web-pkg-2-1.x86_64", "shared-pkg-1-1.x86_64", "dep-b-1-1.x86_64", "dep-u-1-1.x86_64"}), result);
    EXPECT_TRUE(resolverRan());
    // Each kind's size is truncated to KiB on its own: 1536 B of product and 1536 B of update
    // packages (plus the 1-byte packages of the selection) are 2 KiB, not 3.
    EXPECT_EQ(2u, installer.getRequiredSpaceKb());
}

TEST_F(InstallRPMTest, DisabledMajorUpdatesTakeTheSelectionAsItIs) {
    webAndIdle();
    comp("web")->markForInstall();
    OptionValues::instance().disableMajorUpdates = true;
    InstallRPM installer(&repo, tree.get(), nullptr);
    // web-pkg still requires dep-b and dep-u here, yet neither is added.
    EXPECT_EQ((Names{"web-pkg-2-1.x86_64", "shared-pkg-1-1.x86_64"}), names(installer.resolve()));
    EXPECT_FALSE(resolverRan());
    EXPECT_EQ(0u, installer.getRequiredSpaceKb());
}

TEST_F(InstallRPMTest, ASelectionNeedingNoPackageGivesAnEmptyList) {
    webAndIdle();
    // No component is marked. The option for major updates is left alone, so it is the empty
    // selection that keeps the resolver from running.
    InstallRPM installer(&repo, tree.get(), nullptr);
    EXPECT_TRUE(installer.resolve().empty());
    EXPECT_FALSE(resolverRan());
}

TEST_F(InstallRPMTest, PackagesOfComponentsNotRequestedStopBeingProductPackages) {
    webAndIdle();
    comp("web")->markForInstall();
    InstallRPM installer(&repo, tree.get(), nullptr);
    installer.resolve();
    // idle-pkg was loaded as 'b' and becomes 't'. shared-pkg is listed by idle too, but keeps 'b'
    // because the requested web also needs it.
    EXPECT_EQ('t', typeOf("idle-pkg"));
    EXPECT_EQ('b', typeOf("shared-pkg"));
    EXPECT_EQ('b', typeOf("web-pkg"));
}

TEST_F(InstallRPMTest, ASecondResolveIsAnInternalError) {
    webAndIdle();
    comp("web")->markForInstall();
    InstallRPM installer(&repo, tree.get(), nullptr);
    installer.resolve();
    try {
        installer.resolve();
        // FAIL returns from the test body, so reaching it does not continue into the catch block.
        FAIL() << "resolved twice";
    } catch (const error& e) {
        EXPECT_EQ(3, e.e_class);
    }
}

TEST_F(InstallRPMTest, AResolverFailureCarriesTheDependencyReport) {
    // No package loaded here provides this capability, so resolving has to fail.
    webAndIdle("R:missing-capability\n");
    comp("web")->markForInstall();
    InstallRPM installer(&repo, tree.get(), nullptr);
    try {
        installer.resolve();
        FAIL() << "an unresolvable requirement was accepted";
    } catch (const error& e) {
        // Must be an ASSERT, since front() on an empty list would be undefined.
        ASSERT_GE(e.lines.size(), 2u);
        const std::string report = e.lines.front();
        EXPECT_NE(std::string::npos, report.find("missing-capability")) << report;
        EXPECT_TRUE(e.hasFlag(error::FLAG_LOGGED));
        EXPECT_EQ(5, e.e_class);
        // The logged text is rebuilt from the error's first line, which ties the report carried by
        // the exception to the one written to ReportError.
        EXPECT_EQ("Rpm failed to resolve packages:\nDependency report:\n" + report + "\n", ReportError::messages.str());
    }
}

}  // namespace

/*
 * Checks the package lists that the component manager derives from a selection: the install list,
 * the bootstrapper list, and the components that a package resolution pulls in or pushes out. A
 * test fills the repository with installed packages ('s') and offered ones ('b'), loads a build
 * description and runs check() before it marks components, so that marking works on detected
 * install modes. The outcome is read from the returned list, from the log or from both. Pointers
 * in a returned list refer to packages of the repository and are good only until the fixture
 * releases them.
 */
#include <gtest/gtest.h>

#include "ComponentsTestSupport.h"
#include "packages/StringPool.h"

using comptest::keyed;
using comptest::pkg;
using comptest::pkg_element;

namespace {

using Names = std::vector<std::string>;

// Like pkg_element, but with a chosen architecture and a build time of 1. The version must contain
// a dash: "2-1" gives version 2 and release 1, while without a dash npos + 1 wraps to 0 and the
// whole text would become the release.
std::string element(const std::string& name, const std::string& version, const std::string& arch) {
    const std::string::size_type dash = version.find('-');
    return "<package name='" + name + "' file='" + name + "-" + version + "." + arch + ".rpm' version='" +
           version.substr(0, dash) + "' release='" + version.substr(dash + 1) + "' arch='" + arch +
           "' md5='00112233445566778899aabbccddeeff' size='1' buildtime='1'/>";
}

class PackageListsTest : public comptest::ComponentTree {
protected:
    // The lines of the log that begin with the text.
    Names linesStarting(const std::string& start) const {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        Names out;
        for (const std::string& line : log.lines())
            if (line.rfind(start, 0) == 0) out.push_back(line);
        return out;
    }
    // Turns the packages into their printed form, such as "cpu-2-1.i686", and keeps the list's
    // order, so comparisons check the order as well.
    Names names(const cpkgs_t& list) const {
        Names out;
        for (const Package* p : list) {
            std::ostringstream os;
            os << *p;
            out.push_back(os.str());
        }
        return out;
    }
};

TEST_F(PackageListsTest, SelectionBecomesTheInstallList) {
    // What is installed decides the outcome for the offered packages: lib and port are present in
    // the same version as offered, cpu in an older one with another architecture, and old-tool is
    // there to be removed.
    packages(pkg("lib", "1-1") + pkg("old-tool", "1-1") + pkg("port", "1-1") + pkg("gone-pkg", "1-1") +
                 pkg("gone-doc", "1-1") + pkg("cpu", "1-1", "", "i386"),
             's');
    packages(pkg("web-pkg", "2-1") + pkg("lib", "1-1") + pkg("port", "1-1") + pkg("gone-pkg", "1-1") +
                 pkg("gone-doc", "1-1") + pkg("cpu", "2-1", "", "i686") + pkg("port-extra", "1-1"),
             'b');
    // web and shared name the same two packages, which shows how duplicates across components are
    // treated. The rmpackages list names one installed package and one that was never installed.
    // The port component carries port options for a package that is already installed in the same
    // version.
    describe("<component name='web' description='Web'><keypackages><keypackage name='web-pkg'/></keypackages>" +
             pkg_element("web-pkg", "2-1") + pkg_element("lib", "1-1") +
             "<rmpackages><rmpackage name='old-tool'/><rmpackage name='never-installed'/></rmpackages></component>"
             "<component name='shared' description='Shared'>" +
             pkg_element("lib", "1-1") + pkg_element("web-pkg", "2-1") +
             "</component>"
             "<component name='port' description='Port'>" +
             pkg_element("port", "1-1") + pkg_element("port-extra", "1-1") +
             "<comp_ports_options><port name='port-1-1.x86_64.rpm'><option name='SSL' value='on'/></port>"
             "</comp_ports_options></component>"
             "<component name='cpu' description='Cpu'>" +
             element("cpu", "2-1", "i686") +
             "</component>"
             "<component name='gone' description='Gone'>" +
             pkg_element("gone-pkg", "1-1") + pkg_element("gone-doc", "1-1") + "</component>");
    check();
    for (const char* name : {"web", "shared", "port", "cpu"}) comp(name)->markForInstall();
    comp("gone")->markForRemove();
    // Additional packages end up last in the list. lib is installed, so its remover appears as
    // dummy_obsoleter_lib; nothing is installed for absent, and the expected list has no entry for
    // it.
    tree->additionalPackages.push_back(repo.addRemoverFor("lib"));
    tree->additionalPackages.push_back(repo.addRemoverFor("absent"));
    // Drops the lines of loading and checking, so that the comparisons below see those of the list
    // calculation.
    log.clear();
    cpkgs_t out;
    tree->getPackagesToInstall(out, &repo, nullptr);
    // web-pkg is listed once although two components name it. port-1-1 is listed although the same
    // version is installed, unlike lib, because its component has options for it. Removals take
    // the form of dummy obsoleter packages with version 0.0, placed where their component comes in
    // the walk: old-tool after web-pkg, the two gone packages after cpu.
    EXPECT_EQ((Names{"Following packages will be installed: web-pkg-2-1.x86_64 dummy_obsoleter_old-tool-0.0 "
                     "port-1-1.x86_64 port-extra-1-1.x86_64 cpu-2-1.i686 dummy_obsoleter_gone-pkg-0.0 "
                     "dummy_obsoleter_gone-doc-0.0 "
                     "dummy_obsoleter_lib-0.0 "}),
              linesStarting("Following packages"));
    // The skip is reported per component, so the same package gives two lines.
    EXPECT_EQ((Names{"  skip package 'lib-1-1.x86_64' from component web - there is same or newer version of this "
                     "package is installed (in system lib-1-1.x86_64)",
                     "  skip package 'lib-1-1.x86_64' from component shared - there is same or newer version of this "
                     "package is installed (in system lib-1-1.x86_64)"}),
              linesStarting("  skip package"));
    EXPECT_EQ((Names{"Warning: The package architecture will be changed during upgrade: Trying to upgrade "
                     "cpu-1-1.i386 to cpu-2-1.i686"}),
              linesStarting("Warning: The package architecture"));
    EXPECT_TRUE(log.has(" ----------------"));
}

TEST_F(PackageListsTest, WarningsAndInformationKeepTheirLevels) {
    packages(pkg("lib", "1-1") + pkg("cpu", "1-1", "", "i386") + pkg("k", "1-1"), 's');
    packages(pkg("lib", "1-1") + pkg("cpu", "2-1", "", "i686") + pkg("k", "1-1"), 'b');
    // The key package k is not among the package elements of component a, and component b has a
    // key package that nothing offers.
    describe("<component name='a' description='A'><keypackages><keypackage name='k'/></keypackages>" +
             pkg_element("lib", "1-1") + element("cpu", "2-1", "i686") + "</component>" + comptest::bare("b"));
    struct Level {
        int level;
        Names check, packages;
    };
    // For each log level, the lines expected from check() and from the list calculation. Level 2
    // adds the opening line, the skipped key package, the final list and the separator; the check
    // lines are the same at both levels. The available build time of 100 is that of lib, the
    // larger of 100 and the 1 that element() gives to cpu.
    const Level levels[] = {
        {1,
         {"Detecting installed product components.",
          "Component velmo/a: mode upgrade,  installed_buildtime=0,  available_buildtime=100",
          "Component velmo/b: mode error,  installed_buildtime=0,  available_buildtime=0"},
         {"  skip package 'lib-1-1.x86_64' from component a - there is same or newer version of this package is "
          "installed (in system lib-1-1.x86_64)",
          "Warning: The package architecture will be changed during upgrade: Trying to upgrade cpu-1-1.i386 to "
          "cpu-2-1.i686",
          // The installed key package joined the component's packages.
          "  skip package 'k-1-1.x86_64' from component a - there is same or newer version of this package is "
          "installed "
          "(in system k-1-1.x86_64)",
          "Warning: key package b-pkg is not available"}},
        {2,
         {"Detecting installed product components.",
          "Component velmo/a: mode upgrade,  installed_buildtime=0,  available_buildtime=100",
          "Component velmo/b: mode error,  installed_buildtime=0,  available_buildtime=0"},
         {"Getting packages to installation list:",
          "  skip package 'lib-1-1.x86_64' from component a - there is same or newer version of this package is "
          "installed (in system lib-1-1.x86_64)",
          "Warning: The package architecture will be changed during upgrade: Trying to upgrade cpu-1-1.i386 to "
          "cpu-2-1.i686",
          "  skip package 'k-1-1.x86_64' from component a - there is same or newer version of this package is "
          "installed "
          "(in system k-1-1.x86_64)",
          "  skip  keypackage 'k-1-1.x86_64' from component a - same or newer version of this package is already "
          "installed (in system k-1-1.x86_64)",
          "Warning: key package b-pkg is not available", "Following packages will be installed: cpu-2-1.i686 ",
          " ----------------"}},
    };
    // A first check, so that the message catalog exists before the log is read.
    check();
    for (const Level& l : levels) {
        SCOPED_TRACE(l.level);
        // Undoes the marks and modes of the previous round, so that both levels start from the
        // same state.
        for (QzComponent* c : {comp("a"), comp("b")}) {
            c->installMode = QzComponent::NOT_CHECKED;
            c->request = QzComponent::REQ_LEAVE;
        }
        Log::fileLevel = l.level;
        log.clear();
        check();
        EXPECT_EQ(l.check, log.lines());
        comp("a")->markForInstall();
        // Not available by its state, asked for all the same: only its key package is looked for.
        comp("b")->installMode = QzComponent::INSTALL;
        comp("b")->request = QzComponent::REQ_INSTALL;
        log.clear();
        cpkgs_t out;
        tree->getPackagesToInstall(out, &repo, nullptr);
        EXPECT_EQ(l.packages, log.lines());
        // Back to the detailed level before the next round sets its own.
        Log::fileLevel = 3;
    }
}

// Going from x86_64 to i686 puts the package on the list without a warning, whereas the tests
// above expect one for i386 to i686.
TEST_F(PackageListsTest, ArchitectureWarningOnlyBetweenIntelFamilies) {
    packages(pkg("cpu", "1-1", "", "x86_64"), 's');
    packages(pkg("cpu", "2-1", "", "i686"), 'b');
    describe("<component name='cpu' description='Cpu'>" + element("cpu", "2-1", "i686") + "</component>");
    check();
    comp("cpu")->markForInstall();
    cpkgs_t out;
    tree->getPackagesToInstall(out, &repo, nullptr);
    EXPECT_EQ(Names{"cpu-2-1.i686"}, names(out));
    EXPECT_EQ(Names{}, linesStarting("Warning: The package architecture"));
}

TEST_F(PackageListsTest, EmptySelectionAndMismatchedHeaders) {
    packages(pkg("web-pkg", "1-1"), 'b');
    // The description asks for web-pkg 2-1 while the repository offers 1-1. This does no harm as
    // long as web is not selected, and the empty list is reported as "(empty)".
    describe(keyed("web", "2-1"));
    check();
    cpkgs_t out;
    tree->getPackagesToInstall(out, &repo, nullptr);
    EXPECT_EQ(Names{"Following packages will be installed: (empty)"}, linesStarting("Following packages"));

    comp("web")->markForInstall();
    const error e = pkgtest::raised([&] { tree->getPackagesToInstall(out, &repo, nullptr); });
    EXPECT_EQ(
        "The Velmo Installer's configuration files .inf3 and .hdr.gz contain lists of packages that do not "
        "match.\n",
        e.getText());
    pkgtest::expect_class(e, 1, 1, 1, 3);
    EXPECT_TRUE(log.has("Package web-pkg-2-1.x86_64 from inf3 file not found in build headers (hdr.gz) file."));
    // Without a repository the calculation ends in an error of class 3 as well.
    EXPECT_EQ(3, pkgtest::raised([&] { tree->getPackagesToInstall(out, nullptr, nullptr); }).e_class);
}

TEST_F(PackageListsTest, KeyPackagesOfTheSectionWhoseProvidesAreInstalled) {
    packages(pkg("provider", "1-1", "P:cap\n") + pkg("k2", "1-1"), 's');
    packages(pkg("k1", "1-1") + pkg("k2", "2-1") + pkg("provider", "2-1", "P:cap\n"), 'b');
    // Two alternative key package sections. The second also names a capability, and an installed
    // package that provides it makes the manager choose that section.
    const std::string body =
        "<component name='a' description='A'><keypackages><keypackage name='k1'/></keypackages>"
        "<keypackages><keypackage name='k2'/><keyprovide name='cap'/></keypackages></component>";
    describe(body);
    check();
    comp("a")->markForInstall();
    cpkgs_t out;
    tree->getPackagesToInstall(out, &repo, nullptr);
    // k1 is left out although it is offered. The capability is turned into the offered package
    // that provides it, so provider is upgraded along with k2.
    EXPECT_EQ((Names{"k2-2-1.x86_64", "provider-2-1.x86_64"}), names(out));

    // Nothing provides the capability: the first section's key packages.
    restart();
    packages(pkg("k1", "1-1") + pkg("k2", "2-1"), 'b');
    describe(body);
    check();
    comp("a")->markForInstall();
    // A new list, because restart() deleted the packages that the pointers in the first one refer
    // to.
    cpkgs_t first;
    tree->getPackagesToInstall(first, &repo, nullptr);
    EXPECT_EQ(Names{"k1-1-1.x86_64"}, names(first));
}

// Swaps one member of a radio group for the other. The list holds the new member's package and no
// remover for the old one, whose removal is left to package dependencies and noted in the log.
TEST_F(PackageListsTest, RadioMemberRemovalIsLeftToTheDependencies) {
    packages(pkg("a-pkg", "1-1"), 's');
    packages(pkg("a-pkg", "1-1") + pkg("b-pkg", "1-1"), 'b');
    describe(keyed("a", "1-1") + keyed("b", "1-1") +
             "<component_groups><group name='g' type='radio' description='G'><component name='a'/>"
             "<component name='b'/></group></component_groups>");
    check();
    comp("a")->markForRemove();
    comp("b")->markForInstall();
    cpkgs_t out;
    tree->getPackagesToInstall(out, &repo, nullptr);
    EXPECT_EQ(Names{"b-pkg-1-1.x86_64"}, names(out));
    EXPECT_TRUE(
        log.has("  Skip packages of component a as it is part of radio group and packages should be removed "
                "via package dependencies (of packages from component b)"));
}

TEST_F(PackageListsTest, BootstrapperPackagesOncePerProduct) {
    packages(
        pkg("boot-a", "1-1") + pkg("boot-b", "1-1") + pkg("setup", "1-1") + pkg("a-pkg", "1-1") + pkg("b-pkg", "1-1"),
        'b');
    // The same element is used at two places: inside a component for that component's bootstrapper
    // packages, and directly in the build for those of the product.
    const auto bootstrapper = [](const std::string& inner) { return "<bootstrapper>" + inner + "</bootstrapper>"; };
    describe(keyed("a", "1-1", bootstrapper(pkg_element("boot-a", "1-1"))) +
             keyed("b", "1-1", bootstrapper(pkg_element("boot-b", "1-1"))) + bootstrapper(pkg_element("setup", "1-1")));
    check();
    comp("a")->markForInstall();
    comp("b")->markForInstall();
    cpkgs_t out;
    tree->getBootstrapperPackagesToInstall(out, &repo);
    // The product's own setup package follows the packages of its first selected component and is
    // not repeated after the second, hence its place between boot-a and boot-b.
    EXPECT_EQ((Names{"boot-a-1-1.x86_64", "setup-1-1.x86_64", "boot-b-1-1.x86_64"}), names(out));
    EXPECT_TRUE(
        log.has("Following bootstrapper packages will be installed: boot-a-1-1.x86_64 setup-1-1.x86_64 "
                "boot-b-1-1.x86_64 "));
}

TEST_F(PackageListsTest, ComponentsImpliedByThePackageResolution) {
    // Packages provide their own names, as the package tools report them.
    packages(pkg("core-pkg", "1-1", "P:core-pkg\n") + pkg("extra-pkg", "1-1", "P:extra-pkg\n"), 's');
    packages(pkg("core-pkg", "1-1") + pkg("extra-pkg", "1-1") + pkg("lib", "1-1") + pkg("web", "1-1"), 'b');
    // core refuses implicit removal and extra does not, which is what separates the two
    // needAlsoRemove calls below.
    describe(keyed("core", "1-1", "", "deny_implicit_removal='true'") + keyed("extra", "1-1") +
             "<component name='libs' description='Libs'>" + pkg_element("lib", "1-1") +
             "</component><component name='site' description='Site'>" + pkg_element("web", "1-1") + "</component>");
    check();
    comp("site")->markForInstall();
    // Stands for the outcome of a dependency resolution: web belongs to the selected site, while
    // lib belongs to libs, which nobody selected and which is therefore reported.
    const cpkgs_t resolved = {repo.findNewest("web"), repo.findNewest("lib")};
    EXPECT_EQ(Names{"libs"}, tree->needAlsoInstall(resolved));
    EXPECT_TRUE(
        log.has("The following packages from not selected components will be installed because they are "
                "required by other components' packages you selected for installation:  'lib'"));

    const cpkgs_t removing = {repo.addRemoverFor("core-pkg"), repo.addRemoverFor("extra-pkg")};
    bool denied = false;
    // With a place for the flag, the call sets it and returns just the component that refuses
    // removal. With a null pointer, as below, it returns both affected components and logs them.
    EXPECT_EQ(std::vector<QzComponent*>{comp("core")}, tree->needAlsoRemove(removing, &repo, &denied));
    EXPECT_TRUE(denied);
    EXPECT_EQ((std::vector<QzComponent*>{comp("core"), comp("extra")}), tree->needAlsoRemove(removing, &repo, nullptr));
    EXPECT_TRUE(
        log.has("The following components should be removed due to packages dependencies: core part (core), "
                "extra part (extra)"));
}

}  // namespace

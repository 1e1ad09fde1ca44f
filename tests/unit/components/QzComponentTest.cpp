/*
 * Checks how a component works out its install state and versions from installed and offered
 * packages, and what that state allows afterwards: marks, requests, predicates and key package
 * lookups. The usual order is packages() to load the installed ('s') and offered ('b') lists,
 * describe() to build the tree from XML, check() to compute the state, and then comp() to read it.
 * Reading the state before the check raises an error. The steps share the fixture's repository,
 * tree and log, so a test with several cases calls restart() between them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "ComponentsTestSupport.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "installer/SystemSpecificConfigurator.h"
#include "packages/StringPool.h"

using comptest::keyed;
using comptest::pkg;
using comptest::pkg_element;

namespace {

// Adds nothing and only names the suite; the helpers and the shared members come from the base
// fixture.
class QzComponentTest : public comptest::ComponentTree {};

// One run of the state check. body is the component's XML, and installed and available are the
// package lists for 's' and 'b'. An empty expected version means that none was found.
struct StateCase {
    const char* label;
    std::string body;
    std::string installed;
    std::string available;
    int mode;
    std::string installedVersion;
    std::string availableVersion;
};

// Key package sections decide the state when there are any; otherwise the component's own packages
// do.
TEST_F(QzComponentTest, InstalledStateFollowsKeyPackagesAndOwnPackages) {
    const std::string bare =
        "<component name='a' description='a'><keypackages><keypackage name='a-pkg'/></keypackages></component>";
    // Two alternative sections. In their row the first is installed but outdated (b-pkg 1-1
    // against 2-1), while the second is installed and newest, so the second decides and the
    // component is up to date.
    const std::string twoSections =
        "<component name='a' description='a'><keypackages><keypackage name='b-pkg'/></keypackages>"
        "<keypackages><keypackage name='a-pkg'/></keypackages>" +
        pkg_element("a-pkg", "2-1") + "</component>";
    // An installed old-pkg cancels the section: a-pkg 2-1 is installed, yet the result is INSTALL
    // with no installed version.
    const std::string negative =
        "<component name='a' description='a'><keypackages><keypackage name='a-pkg'/><nokeypackage name='old-pkg'/>"
        "</keypackages>" +
        pkg_element("a-pkg", "2-1") + "</component>";
    // Matched by what a package provides, not by its name: the package is called web and carries
    // "P:web-api".
    const std::string provided =
        "<component name='a' description='a'><keypackages><keyprovide name='web-api'/></keypackages></component>";
    // Without sections, all own packages installed means up to date, some means upgrade and none
    // means install. A newer installed package also counts: p2 1-2 satisfies the listed 1-1.
    const std::string plain =
        "<component name='a' description='a'>" + pkg_element("p1", "1-1") + pkg_element("p2", "1-1") + "</component>";
    const std::vector<StateCase> cases = {
        {"installed older, newer offered", keyed("a", "2-1"), pkg("a-pkg", "1-1"), pkg("a-pkg", "2-1"),
         QzComponent::UPGRADE, "1-1", "2-1"},
        {"neither installed nor offered", bare, "", "", QzComponent::ERROR, "", ""},
        {"offered only", keyed("a", "2-1"), "", pkg("a-pkg", "2-1"), QzComponent::INSTALL, "", "2-1"},
        {"installed at the offered version", keyed("a", "2-1"), pkg("a-pkg", "2-1"), pkg("a-pkg", "2-1"),
         QzComponent::UP2DATE, "2-1", "2-1"},
        {"second section installed and newest decides", twoSections, pkg("b-pkg", "1-1") + pkg("a-pkg", "2-1"),
         pkg("b-pkg", "2-1") + pkg("a-pkg", "2-1"), QzComponent::UP2DATE, "2-1", "2-1"},
        {"negative key package installed", negative, pkg("a-pkg", "2-1") + pkg("old-pkg", "1-1"), pkg("a-pkg", "2-1"),
         QzComponent::INSTALL, "", "2-1"},
        // The newest provider is an available package: the ordinary upgrade.
        {"key provide with a newer provider offered", provided, pkg("web", "1-1", "P:web-api\n"),
         pkg("web", "2-1", "P:web-api\n"), QzComponent::UPGRADE, "1-1", "2-1"},
        {"key provide that nothing provides", provided, pkg("web", "1-1"), "", QzComponent::ERROR, "", ""},
        {"key provide installed and newest", provided, pkg("web", "2-1", "P:web-api\n"), "", QzComponent::UP2DATE,
         "2-1", "2-1"},
        {"no sections, all own packages installed", plain, pkg("p1", "1-1") + pkg("p2", "1-2"), "",
         QzComponent::UP2DATE, "1-2", "1-1"},
        {"no sections, one own package missing", plain, pkg("p1", "1-1"), "", QzComponent::UPGRADE, "1-1", "1-1"},
        {"no sections, none installed", plain, "", "", QzComponent::INSTALL, "", "1-1"},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Packages loaded for the previous row would otherwise take part in this one.
        restart();
        packages(c.installed, 's');
        packages(c.available, 'b');
        describe(c.body);
        check();
        QzComponent* a = comp("a");
        // The pointer is used right below, so a missing component has to end the test.
        ASSERT_NE(nullptr, a);
        EXPECT_EQ(c.mode, a->getInstallMode());
        EXPECT_EQ(c.installedVersion, a->getInstalledVersion());
        EXPECT_EQ(c.availableVersion, a->getAvailableVersion());
        const Release& release = *releases.back();
        // The check also reports to the release: an upgrade sets componentUpdates, an installable
        // component is listed by its id, and the other modes leave both untouched.
        EXPECT_EQ(c.mode == QzComponent::UPGRADE, release.componentUpdates);
        EXPECT_EQ(c.mode == QzComponent::INSTALL ? std::vector<std::string>{"a"} : std::vector<std::string>{},
                  release.notInstalledComponents);
    }
}

// A key package that is installed but not among the component's own packages is appended to them,
// after docs, and logged.
TEST_F(QzComponentTest, InstalledKeyPackageMissingFromTheListIsAddedOnce) {
    packages(pkg("core-pkg", "1-1"), 's');
    packages(pkg("core-pkg", "1-1") + pkg("docs", "1-1"), 'b');
    describe("<component name='a' description='A part'><keypackages><keypackage name='core-pkg'/></keypackages>" +
             pkg_element("docs", "1-1") + "</component>");
    check();
    QzComponent* a = comp("a");
    ASSERT_EQ(2u, a->packages.size());
    EXPECT_STREQ("core-pkg", a->packages[1]->name);
    EXPECT_TRUE(log.has("adding missed base package core-pkg-1-1.x86_64 to component a A part"));
    // A second check finds the package already in the list, so the size stays 2.
    check();
    EXPECT_EQ(2u, a->packages.size());

    // Two sections that share it: still one entry and one line.
    restart();
    // The count at the end must see only the lines of this second part.
    log.clear();
    packages(pkg("core-pkg", "1-1"), 's');
    packages(pkg("core-pkg", "1-1") + pkg("docs", "1-1"), 'b');
    describe(
        "<component name='a' description='A part'><keypackages><keypackage name='core-pkg'/>"
        "<keypackage name='absent'/></keypackages><keypackages><keypackage name='core-pkg'/></keypackages>" +
        pkg_element("docs", "1-1") + "</component>");
    check();
    // restart() and describe() have built a new tree, so the component must be looked up again.
    a = comp("a");
    EXPECT_EQ(QzComponent::UPGRADE, a->getInstallMode());
    ASSERT_EQ(2u, a->packages.size());
    EXPECT_STREQ("core-pkg", a->packages[1]->name);
    const std::vector<std::string> lines = log.lines();
    // Whole lines are compared, so one match means one addition although both sections name
    // core-pkg.
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(),
                            "adding missed base package core-pkg-1-1.x86_64 to component a A part"));
}

// The first check finds a-pkg neither installed nor offered and sets ERROR. Installing it
// afterwards changes nothing: the second check logs its opening line and stops before the key
// packages are looked at, which is why no later line may appear.
TEST_F(QzComponentTest, UnavailableStateIsFinal) {
    describe("<component name='a' description='a'><keypackages><keypackage name='a-pkg'/></keypackages></component>");
    check();
    packages(pkg("a-pkg", "1-1"), 's');
    log.clear();
    check();
    EXPECT_EQ(QzComponent::ERROR, comp("a")->getInstallMode());
    EXPECT_TRUE(log.has("Check installation state for component velmo/a:"));
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(std::string::npos, line.find("keypackages")) << line;
        EXPECT_EQ(std::string::npos, line.find("mode")) << line;
    }
}

// The installed build time of 50 is the one in the installed package's B: line. The available time
// is expected to be 100, not the 70 of the offered package. Mode 2 and "mode upgrade" are the same
// state, logged as a number and as a word.
TEST_F(QzComponentTest, SummaryLinesOfTheCheck) {
    packages(pkg("a-pkg", "1-1", "B:50\n"), 's');
    packages(pkg("a-pkg", "2-1", "B:70\n"), 'b');
    describe(keyed("a", "2-1"));
    check();
    EXPECT_TRUE(log.has("Component velmo/a: mode=2"));
    EXPECT_TRUE(log.has("Component velmo/a: mode upgrade,  installed_buildtime=50,  available_buildtime=100"));
    EXPECT_TRUE(
        log.has(" by keypackages: is_comp_available=1, is_comp_installed_latest=0, is_comp_installed=1, "
                "avbl_time=100, inst_ver=1-1, avail_ver=2-1"));
}

TEST_F(QzComponentTest, ReadingTheStateBeforeTheCheckIsAnInternalError) {
    describe(keyed("a", "1-1"));
    QzComponent* a = comp("a");
    // check() has not been called, so each of these readings must throw instead of returning a
    // default.
    for (const auto& read : std::vector<std::function<void()>>{
             [&] { a->getInstallMode(); }, [&] { a->getInstalledVersion(); }, [&] { a->getAvailableBuildTime(); },
             [&] { a->getMark(); }, [&] { a->isInstalled(); }}) {
        const error e = pkgtest::raised(read);
        EXPECT_EQ(3, e.e_class);
        EXPECT_NE(std::string::npos, e.getText().find("QzComponent"));
    }
    // A removal request decides the mark before the state is consulted, so this works without a
    // check.
    a->request = QzComponent::REQ_REMOVE;
    EXPECT_EQ('X', a->getMark());
    // Leaving a component that is not required needs no state.
    a->markToLeave();
    EXPECT_EQ(QzComponent::REQ_LEAVE, a->request);
}

// The three components cover an up-to-date one ('='), one that is only offered (' ', or '*' once
// requested) and an unavailable one ('!').
TEST_F(QzComponentTest, MarksAndStatusWords) {
    packages(pkg("a-pkg", "1-1"), 's');
    packages(pkg("a-pkg", "1-1") + pkg("b-pkg", "1-1"), 'b');
    describe(keyed("a", "1-1") + keyed("b", "1-1") + comptest::bare("e"));
    check();
    QzComponent* a = comp("a");
    QzComponent* b = comp("b");
    QzComponent* e = comp("e");
    EXPECT_EQ('=', a->getMark());
    EXPECT_EQ(' ', b->getMark());
    b->request = QzComponent::REQ_INSTALL;
    EXPECT_EQ('*', b->getMark());
    EXPECT_EQ('!', e->getMark());
    // A micro update turns an up-to-date component into an upgrade: the mark changes from '=' to '
    // ', and the release is told as well.
    a->setMicroUpdateAvailable();
    EXPECT_EQ(QzComponent::UPGRADE, a->getInstallMode());
    EXPECT_EQ("upgrade", a->getInstallModeName());
    EXPECT_EQ(' ', a->getMark());
    EXPECT_TRUE(releases.back()->microUpdates);
}

TEST_F(QzComponentTest, MarkingChecksRequiredAndUnavailableComponents) {
    packages(pkg("inst-pkg", "1-1"), 's');
    packages(pkg("inst-pkg", "1-1") + pkg("new-pkg", "1-1"), 'b');
    describe(keyed("inst", "1-1") + keyed("new", "1-1") + comptest::bare("gone"));
    check();
    QzComponent* inst = comp("inst");
    QzComponent* fresh = comp("new");
    QzComponent* gone = comp("gone");

    // Both methods must refuse an unavailable component with the same text and codes, so they run
    // through one loop by member pointer.
    for (auto mark : {&QzComponent::markForInstall, &QzComponent::markForRemove}) {
        const error e = pkgtest::raised([&] { (gone->*mark)(); });
        EXPECT_EQ("The component velmo/gone is not available.\n", e.getText());
        pkgtest::expect_class(e, 1, 1, 1, 2);
    }

    // An installed required component cannot be removed, and the refused call must not leave a
    // removal request behind.
    inst->setRequired();
    const error removal = pkgtest::raised([&] { inst->markForRemove(); });
    EXPECT_EQ("Unable to remove the component velmo/inst:\nit is required component.\n", removal.getText());
    pkgtest::expect_class(removal, 2, 1, 1, 1);
    EXPECT_EQ(QzComponent::REQ_INSTALL, inst->request);

    // For a required component that is not installed the rule differs: leaving it out is refused,
    // but markForRemove() is accepted.
    fresh->setRequired();
    const error exclusion = pkgtest::raised([&] { fresh->markToLeave(); });
    EXPECT_EQ("Unable to exclude the component velmo/new:\nit is required component.\n", exclusion.getText());
    pkgtest::expect_class(exclusion, 2, 1, 1, 1);
    fresh->markForRemove();
    EXPECT_EQ(QzComponent::REQ_REMOVE, fresh->request);
}

// The predicates combine the mode found by the check with the current request, so one check serves
// all rows.
TEST_F(QzComponentTest, PredicatesByRequestAndMode) {
    packages(pkg("old-pkg", "1-1") + pkg("cur-pkg", "2-1"), 's');
    packages(pkg("old-pkg", "2-1") + pkg("cur-pkg", "2-1") + pkg("new-pkg", "2-1"), 'b');
    describe(keyed("old", "2-1") + keyed("cur", "2-1") + keyed("new", "2-1"));
    check();
    struct Row {
        const char* name;
        int request;
        bool installed, notInstalled, older, newer;
    };
    // old is installed at 1-1 with 2-1 offered: left alone it stays older, and with an install
    // request it becomes new. cur already has the offered version, so it counts as new even when
    // left alone. new is absent unless it is requested.
    const Row rows[] = {
        {"old", QzComponent::REQ_LEAVE, true, false, true, false},
        {"old", QzComponent::REQ_INSTALL, true, false, false, true},
        {"old", QzComponent::REQ_REMOVE, false, true, false, false},
        {"cur", QzComponent::REQ_LEAVE, true, false, false, true},
        {"cur", QzComponent::REQ_REMOVE, false, true, false, false},
        {"new", QzComponent::REQ_LEAVE, false, true, false, false},
        {"new", QzComponent::REQ_INSTALL, true, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.request));
        QzComponent* c = comp(row.name);
        // Set directly, so that the rules of the marking methods do not interfere.
        c->request = row.request;
        EXPECT_EQ(row.installed, c->willBeInstalled());
        EXPECT_EQ(row.notInstalled, c->willBeNotInstalled());
        EXPECT_EQ(row.older, c->willBeInstalledOlder());
        EXPECT_EQ(row.newer, c->willBeInstalledNew());
    }
}

// Offers one package per text; counts the questions.
class OfferingConfigurator : public SystemSpecificConfigurator {
public:
    void doReconfigureSystem() override { ++reconfigured; }
    // Holds plain pointers; the test has to keep the packages alive.
    std::map<std::string, const Package*> offers;
    std::vector<std::string> asked;
    int reconfigured = 0;

protected:
    const Package* doGetAvailablePackage(const std::string& text) override {
        // Recorded before the search, so a question without an offer shows up too.
        asked.push_back(text);
        auto it = offers.find(text);
        return it == offers.end() ? nullptr : it->second;
    }
    void doConfigureSystem() override {}
    void doRestoreSystem() override {}
};

TEST_F(QzComponentTest, KeyPackageLookupTakesTheHighestCandidate) {
    packages(pkg("tool", "1-1"), 'b');
    describe("<component name='a' description='a'><keypackages><keypackage name='www/tool'/></keypackages>" +
             pkg_element("tool", "1-1") + "</component>");
    QzComponent* a = comp("a");
    OfferingConfigurator configurator;
    // The lookup is refused until configureSystem() has been called. The refused call never
    // reaches doGetAvailablePackage, which is why asked holds a single entry further down.
    EXPECT_EQ(3, pkgtest::raised([&] { a->findKeyPackage("www/tool", &repo, &configurator, false); }).e_class);
    configurator.configureSystem();
    // Equal versions: the component's own package wins.
    EXPECT_EQ(a->packages[0], a->findKeyPackage("www/tool", &repo, &configurator, false));
    EXPECT_EQ(std::vector<std::string>{"www/tool"}, configurator.asked);
    // The test owns this package, while offers only points to it.
    std::unique_ptr<Package> port(Package::createFromFile("tool", "3-1", "tool-3-1.txz.rpm"));
    configurator.offers["www/tool2"] = port.get();
    EXPECT_EQ(port.get(), a->findKeyPackage("www/tool2", &repo, &configurator, false));
    // The configurator may be null; a name found nowhere gives a null result.
    EXPECT_EQ(nullptr, a->findKeyPackage("other", &repo, nullptr, false));
}

// On this system a key package without a slash in its name is not looked up through the
// configurator, and it is not added to the component's packages although it is installed.
TEST_F(QzComponentTest, FreeBsdKeyPackageWithoutPathIsOnlyCheckedForBeingInstalled) {
    packages(pkg("core", "1-1"), 's');
    describe("<component name='a' description='a'><keypackages><keypackage name='core'/></keypackages>" +
                 pkg_element("other", "1-1") + "</component>",
             "velmo", "FreeBSD");
    OfferingConfigurator configurator;
    configurator.configureSystem();
    // The visitor is run by hand because it has to be given this configurator.
    ComponentManager::CheckInstalled checker(&repo, &configurator);
    tree->accept(checker);
    QzComponent* a = comp("a");
    EXPECT_TRUE(configurator.asked.empty());
    EXPECT_EQ(1u, a->packages.size());
    EXPECT_FALSE(log.has("adding missed base package core-1-1.x86_64 to component a a"));
}

// The host is detected once per process: each case runs in a fresh one with the host's
// environment overridden.
TEST(QzComponentEnvironmentDeathTest, EnvironmentMatchesTheHost) {
    struct Case {
        const char* host;
        const char* component;
        bool matches;
    };
    // An empty component environment matches the host in the first row. A set one has to equal the
    // host's exactly, including case: "KX" does not match "kx".
    const Case cases[] = {
        {"kx", "", true},         {"kx", "dedicated", false}, {"kx", "kx", true},  {"kx", "havik", false},
        {"havik", "havik", true}, {"havik", "kx", false},     {"kx", "KX", false}, {"kx", "other", false},
    };
    // This style starts the test program again for each case. A plain fork would inherit whatever
    // the parent process has already detected.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " / " + c.component);
        // The child can report only through its exit code and stderr, so the result is printed and
        // matched as text. The host part proves that the override took effect. _Exit ends the
        // child without running exit handlers or destructors.
        EXPECT_EXIT(
            {
                osOverrides.environment = c.host;
                auto product = std::make_shared<Product>();
                product->id = "velmo";
                auto release = std::make_shared<Release>(product, "r", "r", "", Version("1.0"), Version("1.0"));
                auto build =
                    std::make_shared<Build>(release, "linux", "CentOS", "7", "x86_64", "", "", "build.inf3", "");
                QzComponent component(build, "a", "a", c.component);
                std::fprintf(stderr, "host=%s matches=%d\n", Opsys().environment().c_str(),
                             component.matchesEnvironment() ? 1 : 0);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), std::string("host=") + c.host + " matches=" + (c.matches ? "1" : "0"));
    }
}

TEST_F(QzComponentTest, PackageKindOfTheFirstPackage) {
    describe("<component name='a' description='a'>" + pkg_element("x", "1-1") + "</component>");
    EXPECT_TRUE(comp("a")->isRpm());
    EXPECT_FALSE(comp("a")->isDeb());
    // The reader drops a component without packages and key packages; one made by hand has none.
    QzComponent empty(builds.back(), "e", "e");
    // Without packages there is no kind to report, so the call throws instead of answering false.
    const error e = pkgtest::raised([&] { empty.isDeb(); });
    EXPECT_EQ("There are no packages in the e component.\n", e.getText());
    pkgtest::expect_class(e, 1, 1, 1, 3);
}

TEST_F(QzComponentTest, ComponentWithoutSectionsAndPackagesIsUnavailable) {
    // Needed only for the build that the hand-made component is attached to.
    describe(keyed("a", "1-1"));
    QzComponent empty(builds.back(), "e", "e");
    // Called directly, since this component is not in the tree that check() visits.
    empty.checkInstalled(&repo, nullptr);
    EXPECT_EQ(QzComponent::ERROR, empty.getInstallMode());
}

// n1 comes first although k1 precedes it in the XML. The keyprovide name is left out, sections and
// components follow in their order, and k1 appears twice because repeated names are kept.
TEST_F(QzComponentTest, KeyPackageNamesListNegativeNamesFirst) {
    describe(
        "<component name='a' description='a'><keypackages><keypackage name='k1'/><nokeypackage name='n1'/>"
        "<keyprovide name='cap'/></keypackages><keypackages><keypackage name='k2'/></keypackages></component>"
        "<component name='b' description='b'><keypackages><keypackage name='k1'/></keypackages></component>");
    ComponentManager::PreparePackagesList list;
    tree->accept(list);
    EXPECT_EQ((std::vector<std::string>{"n1", "k1", "k2", "k1"}), list.names);
}

}  // namespace

// Release state against the installed packages, update modes and their names, the markers of
// the component model, and product incompatibility.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/Version.h"
#include "common/error.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "packages/PackagesTestSupport.h"
#include "packages/Repository.h"
#include "packages/RepositoryTestSupport.h"

namespace {

using repotest::record;

// A repository of installed packages read from package-cache records; it owns what it read.
class InstalledSystem {
public:
    // Without records the repository stays empty, which stands for a host with nothing installed.
    explicit InstalledSystem(const std::string& records = "") { add(records); }
    // The repository holds plain pointers to the packages it read, and they are released here, so
    // a package pointer must not be used after the InstalledSystem is gone.
    ~InstalledSystem() {
        for (Package* p : repo.packages) delete p;
    }
    // A copy would hold the same package pointers, and both destructors would delete them.
    InstalledSystem(const InstalledSystem&) = delete;
    InstalledSystem& operator=(const InstalledSystem&) = delete;

    // Can be called repeatedly to let the system grow during a test, since DUPS_APPEND keeps the
    // packages already read. Type 's' marks installed packages; the tests pass 'b' for packages
    // that a loaded build offers.
    void add(const std::string& records, Package::type_t type = 's') {
        pkgtest::TextStream in(records);
        repo.addFromCache(in.get(), type, Repository::DUPS_APPEND, nullptr);
    }

    Repository repo;
};

// The name in this text is the one release() gives to its releases, whatever version they have.
const std::string kNotChecked = "release Velmo 17.5 installation state not checked yet\n";

// The outer list holds the groups in order of preference, the inner lists the alternative names
// within a group. By default velmo-core is looked for first, then velmo, then velmo-legacy.
std::shared_ptr<Product> velmo(std::vector<std::vector<std::string>> keyPackages = {{"velmo-core", "velmo"},
                                                                                    {"velmo-legacy"}}) {
    auto product = std::make_shared<Product>();
    product->id = "velmo";
    product->name = "Velmo";
    product->_keypackages = std::move(keyPackages);
    return product;
}

// The build takes its system name, vendor, version and architecture from the machine running the
// test, so it fits on any host. The deprecated flag is passed as text, "true" or empty.
std::shared_ptr<Build> host_build(bool deprecated = false) {
    const Opsys host;
    return std::make_shared<Build>(nullptr, host.name(), host.vendor(), host.version(), host.arch(), "", "",
                                   "host/build.inf3", deprecated ? "true" : "");
}

// The system values are chosen to match no host the tests run on, so this build must never make a
// release actual.
std::shared_ptr<Build> foreign_build() {
    return std::make_shared<Build>(nullptr, "NoSuchOS", "Nobody", "99.1", "sparc", "", "", "other/build.inf3", "");
}

// Id and name are fixed while the version varies, so expected messages can spell out "r175" and
// "Velmo 17.5" in every row. The state is left unchecked until a test calls calculateState or sets
// the field itself.
std::shared_ptr<Release> release(const std::string& version, const std::string& upgradeFrom,
                                 std::vector<std::shared_ptr<Build>> builds,
                                 std::shared_ptr<Product> product = velmo()) {
    auto r =
        std::make_shared<Release>(std::move(product), "r175", "Velmo 17.5", "", Version(version), Version(upgradeFrom));
    for (auto& build : builds) r->builds.push_back(build);
    return r;
}

class ReleaseStateTest : public ::testing::Test {
protected:
    pkgtest::LogCapture log;
};

TEST_F(ReleaseStateTest, InstalledVersionIsTheFirstKeyPackageFoundInGroupOrder) {
    struct Case {
        const char* title;
        std::vector<std::vector<std::string>> groups;
        std::string installed;
        std::string expected;
        // Packages of a loaded build: offered, not installed.
        std::string offered = "";
    };
    // The search takes the first name with an installed package, going through the names of a
    // group and then through the groups; versions are compared only between packages of the same
    // name. So velmo-core 12.0 wins over velmo 17.5, yet among velmo-core 17.0.0, 17.5.1 and
    // 17.5.0 the result is 17.5.1. The newest one stands in the middle of the records, so taking
    // the first or the last would fail. The result keeps the epoch and drops the release part:
    // 2:17.0-1 becomes 2:17.0.
    const Case cases[] = {
        {"nothing installed", {{"velmo-core", "velmo"}}, "", ""},
        {"a loaded build's package is no installed one", {{"velmo-core"}}, "", "", record("velmo-core", "17.5.0-1")},
        {"installed version, not the newer one a build offers",
         {{"velmo-core"}},
         record("velmo-core", "17.0.0-1"),
         "17.0.0",
         record("velmo-core", "17.5.0-1")},
        {"release part dropped", {{"velmo-core"}}, record("velmo-core", "17.5.0-3"), "17.5.0"},
        {"epoch kept", {{"velmo-core"}}, record("velmo-core", "2:17.0-1"), "2:17.0"},
        {"newest of several versions of the name",
         {{"velmo-core"}},
         record("velmo-core", "17.0.0-1") + record("velmo-core", "17.5.1-1") + record("velmo-core", "17.5.0-9"),
         "17.5.1"},
        {"first name wins over a higher second name",
         {{"velmo-core", "velmo"}},
         record("velmo-core", "12.0-1") + record("velmo", "17.5-1"),
         "12.0"},
        {"second name of the group when the first is absent",
         {{"velmo-core", "velmo"}},
         record("velmo", "11.5-1"),
         "11.5"},
        {"second group when the first has nothing installed",
         {{"velmo-core"}, {"velmo-legacy"}},
         record("velmo-legacy", "9.0-2") + record("unrelated", "30.0-1"),
         "9.0"},
        {"first group wins over a higher second group",
         {{"velmo-core"}, {"velmo-legacy"}},
         record("velmo-legacy", "20.0-1") + record("velmo-core", "11.0-1"),
         "11.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        InstalledSystem system(c.installed);
        // The offered packages go into the same repository as the installed ones and differ from
        // them by type alone, so a search that ignored the type would return 17.5.0 here.
        system.add(c.offered, 'b');
        auto r = release("17.5.0", "10.0", {host_build()}, velmo(c.groups));
        EXPECT_EQ(r->calculate_current_release(&system.repo), c.expected);
    }
}

// A log line together with the lowest file level at which it must be written.
struct LogExpectation {
    int level;
    std::string text;
};

TEST_F(ReleaseStateTest, StateAndUpdateModeFollowInstalledVersionLimitsAndHostBuilds) {
    enum Builds { HOST, FOREIGN_AND_HOST, FOREIGN_ONLY, DEPRECATED_HOST_ONLY, NONE };
    // The field isInstalled is separate from the state: it says whether the installed version
    // equals that of the release, which can hold for a release that is not actual.
    struct Case {
        const char* title;
        std::string installed;
        const char* version;
        const char* upgradeFrom;
        Builds builds;
        int state;
        int mode;
        const char* installedVersion;
        bool isInstalled;
        std::vector<LogExpectation> lines;
    };
    // A release is actual when a build fits the host and the installed version, if there is one,
    // lies between the minimum and the release's own version, both ends included. With version
    // 17.5.0 and minimum 12.0, an installed 12.0 gives an update, 17.5.0 is up to date and 17.5.1
    // makes the release too old. The release part does not count against equality: 17.5.0-4
    // matches 17.5.0. A deprecated build still counts as a fitting one. Where the release is not
    // actual, the mode stays at MODE_NOT_CALCULATED, its value in a new release.
    const Case cases[] = {
        {"not installed, one build for another OS and one for the host",
         "",
         "17.5.0",
         "12.0",
         FOREIGN_AND_HOST,
         Release::STATE_ACTUAL,
         Release::MODE_INSTALL,
         "",
         false,
         {{2, "Release r175 is actual\n"}, {2, "Release r175 no previously installed\n"}}},
        {"not installed: the minimum version is not consulted",
         "",
         "17.5.0",
         "17.0",
         HOST,
         Release::STATE_ACTUAL,
         Release::MODE_INSTALL,
         "",
         false,
         {}},
        {"exactly this version installed",
         record("velmo-core", "17.5.0-4"),
         "17.5.0",
         "12.0",
         HOST,
         Release::STATE_ACTUAL,
         Release::MODE_UP2DATE,
         "17.5.0",
         true,
         {{2, "Release r175 is actual\n"}, {2, "Release r175 is currently installed\n"}}},
        {"older version installed",
         record("velmo-core", "17.0.1-1"),
         "17.5.0",
         "12.0",
         HOST,
         Release::STATE_ACTUAL,
         Release::MODE_UPDATE,
         "17.0.1",
         false,
         {{2, "Release r175 is actual\n"}}},
        {"installed exactly at the minimum version",
         record("velmo-core", "12.0-1"),
         "17.5.0",
         "12.0",
         HOST,
         Release::STATE_ACTUAL,
         Release::MODE_UPDATE,
         "12.0",
         false,
         {}},
        {"newer version installed",
         record("velmo-core", "17.5.1-1"),
         "17.5.0",
         "12.0",
         HOST,
         Release::STATE_NOT_ACTUAL,
         Release::MODE_NOT_CALCULATED,
         "17.5.1",
         false,
         {{3, "Release r175 too old: 17.5.1 is installed.\n"}}},
        {"installed below the minimum version",
         record("velmo-core", "11.5-1"),
         "17.5.0",
         "12.0.0-2",
         HOST,
         Release::STATE_NOT_ACTUAL,
         Release::MODE_NOT_CALCULATED,
         "11.5",
         false,
         {{2, "Release r175 not fit because too new: upgrade are allowed only begins from 12.0.0-2 version\n"}}},
        {"no build for the host",
         "",
         "17.5.0",
         "12.0",
         FOREIGN_ONLY,
         Release::STATE_NOT_ACTUAL,
         Release::MODE_NOT_CALCULATED,
         "",
         false,
         {{2, "Release r175 contains no any build for this OS\n"}}},
        {"installed, but no build for the host",
         record("velmo-core", "17.5.0-1"),
         "17.5.0",
         "12.0",
         FOREIGN_ONLY,
         Release::STATE_NOT_ACTUAL,
         Release::MODE_NOT_CALCULATED,
         "17.5.0",
         true,
         {{2, "Release r175 contains no any build for this OS\n"}}},
        {"no builds at all",
         "",
         "17.5.0",
         "12.0",
         NONE,
         Release::STATE_NOT_ACTUAL,
         Release::MODE_NOT_CALCULATED,
         "",
         false,
         {}},
        {"only a deprecated build fits the host",
         "",
         "17.5.0",
         "12.0",
         DEPRECATED_HOST_ONLY,
         Release::STATE_ACTUAL,
         Release::MODE_INSTALL,
         "",
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        InstalledSystem system(c.installed);
        // Builds a new release on each call, because calculateState writes its results into the
        // release and each log check below has to start from an unchecked one.
        auto make = [&] {
            std::vector<std::shared_ptr<Build>> builds;
            // The foreign build goes in first, so with FOREIGN_AND_HOST the calculation has to go
            // past a build that does not fit before it finds the host's own.
            if (c.builds == FOREIGN_AND_HOST || c.builds == FOREIGN_ONLY) builds.push_back(foreign_build());
            if (c.builds == HOST || c.builds == FOREIGN_AND_HOST) builds.push_back(host_build());
            if (c.builds == DEPRECATED_HOST_ONLY) builds.push_back(host_build(true));
            return release(c.version, c.upgradeFrom, builds);
        };

        log.clear();
        auto r = make();
        r->calculateState(&system.repo);
        EXPECT_EQ(r->state, c.state);
        EXPECT_EQ(r->updateMode, c.mode);
        EXPECT_EQ(r->installedVersion, c.installedVersion);
        EXPECT_EQ(r->isActual(), c.state == Release::STATE_ACTUAL);
        EXPECT_EQ(r->isInstalled(), c.isInstalled);
        // getUpdateMode raises an error for a release that is not actual, so it is asked only in
        // the rows where the state allows it.
        if (c.state == Release::STATE_ACTUAL) {
            EXPECT_EQ(r->getUpdateMode(), c.mode);
        }

        // Each line is written at its level and not below it.
        for (const LogExpectation& line : c.lines) {
            SCOPED_TRACE(line.text);
            // A line of level 2 must appear once with the file level at 2 and not at all with it
            // at 1. The log is cleared before each run so that the count covers that run alone.
            Log::fileLevel = line.level;
            log.clear();
            make()->calculateState(&system.repo);
            EXPECT_EQ(log.count(line.text), 1) << log.text();
            Log::fileLevel = line.level - 1;
            log.clear();
            make()->calculateState(&system.repo);
            EXPECT_EQ(log.count(line.text), 0) << log.text();
        }
        // The file level is global, so it goes back to 3 after the row; otherwise the next row
        // would run at the lowered level.
        Log::fileLevel = 3;
    }
}

TEST_F(ReleaseStateTest, RecalculationReplacesStateButKeepsModeAndMarkersWhenNoLongerActual) {
    InstalledSystem system;
    auto r = release("17.5.0", "12.0", {host_build()});
    r->calculateState(&system.repo);
    ASSERT_EQ(r->updateMode, Release::MODE_INSTALL);

    system.add(record("velmo-core", "17.5.0-1"));
    r->calculateState(&system.repo);
    EXPECT_EQ(r->updateMode, Release::MODE_UP2DATE);
    EXPECT_EQ(r->installedVersion, "17.5.0");
    // The markers have to be set at this point, while the release is installed and up to date;
    // before the installation or after the next step they would be refused.
    r->markMicroUpdatesAvailable();
    r->addNotInstalledComponent("mail");

    // The 17.5.0 package stays in the repository. The newest package of the name counts, so the
    // installed version becomes 18.0, which is above the release's 17.5.0.
    system.add(record("velmo-core", "18.0-1"));
    r->calculateState(&system.repo);
    EXPECT_EQ(r->state, Release::STATE_NOT_ACTUAL);
    EXPECT_EQ(r->installedVersion, "18.0");
    // The mode is left over from the second calculation. A new release calculated against the same
    // system would have MODE_NOT_CALCULATED, so the mode means something only together with the
    // state.
    EXPECT_EQ(r->updateMode, Release::MODE_UP2DATE);
    EXPECT_TRUE(r->microUpdates);
    EXPECT_EQ(r->notInstalledComponents, std::vector<std::string>{"mail"});
}

TEST_F(ReleaseStateTest, QueriesBeforeTheStateIsCheckedRaiseTheNotCheckedError) {
    struct Case {
        const char* title;
        std::function<void(Release&)> call;
    };
    const Case cases[] = {
        {"actual", [](Release& r) { r.isActual(); }},
        {"installed", [](Release& r) { r.isInstalled(); }},
        {"update mode", [](Release& r) { r.getUpdateMode(); }},
        {"component updates marker", [](Release& r) { r.markComponentUpdatesAvailable(); }},
        {"micro updates marker", [](Release& r) { r.markMicroUpdatesAvailable(); }},
        {"not-installed component", [](Release& r) { r.addNotInstalledComponent("mail"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto r = release("17.5.0", "12.0", {host_build()});
        // With these values and a checked state the markers would be accepted, so the error can
        // come only from the missing state.
        r->installedVersion = "17.5.0";
        r->updateMode = Release::MODE_UP2DATE;
        const error e = pkgtest::raised([&] { c.call(*r); });
        EXPECT_EQ(e.getText(), kNotChecked);
        EXPECT_EQ(e.e_class, 3);
        // The state is checked before anything is written, so a refused call leaves the release
        // unchanged.
        EXPECT_FALSE(r->componentUpdates);
        EXPECT_FALSE(r->microUpdates);
        EXPECT_TRUE(r->notInstalledComponents.empty());
    }
}

TEST_F(ReleaseStateTest, UpdateModeOfAReleaseThatIsNotActualIsAnInternalError) {
    // Version 18.0 is above the release's 17.5.0, which makes the release not actual with a
    // checked state. isActual and isInstalled then answer false, while getUpdateMode raises an
    // error other than the not-checked one.
    InstalledSystem system(record("velmo-core", "18.0-1"));
    auto r = release("17.5.0", "12.0", {host_build()});
    r->calculateState(&system.repo);
    ASSERT_EQ(r->state, Release::STATE_NOT_ACTUAL);
    EXPECT_FALSE(r->isActual());
    EXPECT_FALSE(r->isInstalled());
    const error e = pkgtest::raised([&] { r->getUpdateMode(); });
    pkgtest::expect_class(e, 3, 1, 1, 3);
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the phrase. What follows "rev." is left open.
    EXPECT_EQ(e.getText().rfind("An internal error occured in set-wright, rev.", 0), 0u) << e.getText();
    // The place named in the message is pinned too, including its number, so changing either in
    // the message means changing this expectation.
    EXPECT_NE(e.getText().find(" Release, line 332."), std::string::npos) << e.getText();
}

TEST(ReleaseModeNames, NamesAndActionsOfEachModeAndFlag) {
    struct Case {
        int mode;
        bool componentUpdates;
        bool microUpdates;
        const char* name;
        const char* action;
    };
    // The name and the action differ for MODE_UPDATE alone, which reads "update" but acts as
    // "upgrade". The two flags matter only for an up-to-date release, where either of them turns
    // both texts into "update"; the mode field itself does not change.
    const Case cases[] = {
        {Release::MODE_INSTALL, false, false, "install", "install"},
        {Release::MODE_UPDATE, false, false, "update", "upgrade"},
        {Release::MODE_UPDATE, true, true, "update", "upgrade"},
        {Release::MODE_UPGRADE, false, false, "upgrade", "upgrade"},
        {Release::MODE_UP2DATE, false, false, "up2date", "up2date"},
        {Release::MODE_UP2DATE, true, false, "update", "update"},
        {Release::MODE_UP2DATE, false, true, "update", "update"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << c.componentUpdates << c.microUpdates);
        // The names read the mode alone: the state is left unchecked on purpose.
        auto r = release("17.5.0", "12.0", {});
        r->updateMode = c.mode;
        r->componentUpdates = c.componentUpdates;
        r->microUpdates = c.microUpdates;
        EXPECT_EQ(r->getUpdateModeName(), c.name);
        EXPECT_EQ(r->getActionName(), c.action);
    }
}

TEST(ReleaseModeNames, ModesWithoutANameRaiseInternalClassErrors) {
    struct Case {
        int mode;
        std::string text;
    };
    // MODE_NOT_CALCULATED has a message of its own. The values 5 and -1 lie above and below the
    // known modes, so both ends of the range are covered, and the message repeats the number.
    const Case cases[] = {
        {Release::MODE_NOT_CALCULATED, "release Velmo 17.5: update mode is not calculated.\n"},
        {5, "release Velmo 17.5: update mode have invalid value: 5\n"},
        {-1, "release Velmo 17.5: update mode have invalid value: -1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto r = release("17.5.0", "12.0", {});
        r->state = Release::STATE_ACTUAL;
        r->updateMode = c.mode;
        // Both functions must refuse the mode with the same text. The calls capture r by reference
        // and run within the same pass of the loop, while r still exists.
        for (const auto& call : {std::function<void()>([&] { r->getUpdateModeName(); }),
                                 std::function<void()>([&] { r->getActionName(); })}) {
            const error e = pkgtest::raised(call);
            EXPECT_EQ(e.getText(), c.text);
            EXPECT_EQ(e.e_class, 3);
        }
    }
}

TEST(ReleaseUpdateGrade, ComponentUpdatesRankAboveMicroUpdates) {
    struct Case {
        bool componentUpdates;
        bool microUpdates;
        int grade;
    };
    // The grade is the higher of the two marks, not their sum: component updates give 2, micro
    // updates 1, and both together still 2.
    const Case cases[] = {{false, false, 0}, {false, true, 1}, {true, false, 2}, {true, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.componentUpdates << c.microUpdates);
        auto r = release("17.5.0", "12.0", {});
        r->componentUpdates = c.componentUpdates;
        r->microUpdates = c.microUpdates;
        EXPECT_EQ(r->getUpdateGrade(), c.grade);
    }
}

// Two conditions are at work. Any marker needs the installed version to equal that of the release;
// the two flags also need MODE_UP2DATE. A marker that does not apply is dropped without an error,
// as long as the state has been checked.
TEST(ReleaseMarkers, OnlyAnInstalledReleaseTakesMarkersAndOnlyWhenUpToDateTheFlags) {
    struct Case {
        const char* title;
        int state;
        const char* installedVersion;
        int mode;
        bool componentUpdates;
        bool microUpdates;
        std::vector<std::string> notInstalled;
    };
    // The second row separates the two conditions: the release is installed but has no calculated
    // mode, so it takes the component names and not the flags. The last row is the reverse: the
    // mode says up to date, but 18.0 is installed instead of 17.5.0, so nothing is taken.
    const Case cases[] = {
        {"installed and up to date",
         Release::STATE_ACTUAL,
         "17.5.0",
         Release::MODE_UP2DATE,
         true,
         true,
         {"mail", "mail"}},
        {"installed but not actual",
         Release::STATE_NOT_ACTUAL,
         "17.5.0",
         Release::MODE_NOT_CALCULATED,
         false,
         false,
         {"mail", "mail"}},
        {"older version installed", Release::STATE_ACTUAL, "17.0", Release::MODE_UPDATE, false, false, {}},
        {"not installed", Release::STATE_ACTUAL, "", Release::MODE_INSTALL, false, false, {}},
        {"newer version installed, mode of an earlier calculation",
         Release::STATE_NOT_ACTUAL,
         "18.0",
         Release::MODE_UP2DATE,
         false,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto r = release("17.5.0", "12.0", {});
        r->state = c.state;
        r->installedVersion = c.installedVersion;
        r->updateMode = c.mode;
        r->markComponentUpdatesAvailable();
        EXPECT_EQ(r->componentUpdates, c.componentUpdates);
        // Checked between the two calls to show that the component marker does not set the micro
        // flag as well.
        EXPECT_FALSE(r->microUpdates);
        r->markMicroUpdatesAvailable();
        EXPECT_EQ(r->microUpdates, c.microUpdates);
        // A repeated name is listed again.
        r->addNotInstalledComponent("mail");
        r->addNotInstalledComponent("mail");
        EXPECT_EQ(r->notInstalledComponents, c.notInstalled);
    }
}

// Follows the markers through to what is reported: the micro marker alone turns "up2date" into
// "update" with grade 1, and the component marker then raises the grade to 2.
TEST(ReleaseMarkers, UpToDateReleaseReadsAsUpdateAfterMarkers) {
    auto r = release("17.5.0", "12.0", {});
    r->state = Release::STATE_ACTUAL;
    r->installedVersion = "17.5.0";
    r->updateMode = Release::MODE_UP2DATE;
    r->markMicroUpdatesAvailable();
    EXPECT_EQ(r->getUpdateModeName(), "update");
    EXPECT_EQ(r->getUpdateGrade(), 1);
    r->markComponentUpdatesAvailable();
    EXPECT_EQ(r->getUpdateGrade(), 2);
}

TEST(ReleaseIncompatibility, AskedPerDirectionWithExactProductIds) {
    struct Case {
        const char* title;
        std::vector<std::string> incompatibleOfA;
        std::vector<std::string> incompatibleOfB;
        bool aWithB;
        bool bWithA;
    };
    // The question covers one direction: a release answers from its own product's list and does
    // not look at the other's. A caller that wants to know about either direction has to ask both
    // releases. Ids are compared exactly, so "WebMolder" does not match "webmolder".
    const Case cases[] = {
        {"neither lists the other", {"kestrin"}, {}, false, false},
        {"only the first lists the second", {"kestrin", "webmolder"}, {}, true, false},
        {"only the second lists the first", {}, {"velmo"}, false, true},
        {"both list each other", {"webmolder"}, {"velmo"}, true, true},
        {"ids differ in case", {"WebMolder"}, {"Velmo"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto a = velmo();
        a->incompatibleProducts = c.incompatibleOfA;
        auto b = std::make_shared<Product>();
        b->id = "webmolder";
        b->incompatibleProducts = c.incompatibleOfB;
        auto ra = release("17.5.0", "12.0", {}, a);
        auto rb = release("3.0", "1.0", {}, b);
        EXPECT_EQ(ra->isIncompatibleWith(*rb), c.aWithB);
        EXPECT_EQ(rb->isIncompatibleWith(*ra), c.bWithA);
    }
}

}  // namespace

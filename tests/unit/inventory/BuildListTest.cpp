// Choice of the one build of a release or add-on that suits the server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Opsys.h"
#include "inventory/BuildList.h"
#include "inventory/BuildsTestSupport.h"
#include "inventory/Release.h"

namespace {

using buildstest::build;
using buildstest::LogLines;

// Carries the arguments of build() in the order listOf() passes them on, so a table row can be
// written as a plain braced list. The pointers refer to string literals, which outlive the table.
struct BuildSpec {
    const char* vendor;
    const char* version;
    const char* arch;
    const char* environment;
    const char* config;
};

// One row of the selection table. The order of the builds is part of the input, because it decides
// between builds that fit equally well.
struct BestCase {
    const char* what;
    std::vector<BuildSpec> builds;
    Opsys host;
    // The config of the chosen build; empty when none fits.
    const char* chosen;
};

// Keeps the order of the specs and leaves the deprecated argument of build() at its default.
BuildList listOf(const std::vector<BuildSpec>& specs) {
    BuildList list;
    for (const auto& s : specs) list.push_back(build(s.vendor, s.version, s.arch, s.environment, s.config));
    return list;
}

// Selection knows two grades. An exact fit has the host's version and environment, and the last
// one found wins. Without an exact fit, the first compatible build wins. On a 7.4 host the list 7,
// 7.4 gives c7 first and then c74 replaces it; in the list 7.4, 7 the later c7 cannot displace
// c74.
TEST(BestBuild, PrefersTheLastExactFitOverTheFirstCompatibleBuild) {
    const Opsys centos74("CentOS", "CentOS", "7.4", "x86_64", "");
    const Opsys container74("CentOS", "CentOS", "7.4", "x86_64", "vz");
    // For CentOS a build is compatible when the major version agrees, so 7.1 fits a 7.4 host and 6
    // does not. The environment matters for the exact grade only: an lxc build is still taken on a
    // vz host when it is alone. Architecture works one way, since i386 builds fit an i686 host but
    // not the reverse. If versions were compared without regard to case, 2019-A would count as a
    // second exact fit and "second" would win.
    const std::vector<BestCase> cases = {
        {"only the build of the host's major version fits",
         {{"CentOS", "6", "x86_64", "", "c6"}, {"CentOS", "7", "x86_64", "", "c7"}},
         centos74,
         "c7"},
        {"a later exact version wins over an earlier family fit",
         {{"CentOS", "7", "x86_64", "", "c7"}, {"CentOS", "7.4", "x86_64", "", "c74"}},
         centos74,
         "c74"},
        {"an earlier exact version is kept against a later family fit",
         {{"CentOS", "7.4", "x86_64", "", "c74"}, {"CentOS", "7", "x86_64", "", "c7"}},
         centos74,
         "c74"},
        {"of two exact fits the later one",
         {{"CentOS", "7.4", "x86_64", "", "first"}, {"CentOS", "7.4", "x86_64", "", "second"}},
         centos74,
         "second"},
        {"of two family fits the first one",
         {{"CentOS", "7", "x86_64", "", "first"}, {"CentOS", "7.1", "x86_64", "", "second"}},
         centos74,
         "first"},
        {"a container host takes the build for its environment",
         {{"CentOS", "7.4", "x86_64", "", "plain"}, {"CentOS", "7.4", "x86_64", "vz", "vz"}},
         container74,
         "vz"},
        {"a container host takes a plain build when there is no other",
         {{"CentOS", "7.4", "x86_64", "", "plain"}},
         container74,
         "plain"},
        {"a build for another environment is no exact fit for a plain host",
         {{"CentOS", "7", "x86_64", "", "plain"}, {"CentOS", "7.4", "x86_64", "vz", "vz"}},
         centos74,
         "plain"},
        {"a build for another environment is still compatible",
         {{"CentOS", "7.4", "x86_64", "lxc", "lxc"}},
         container74,
         "lxc"},
        {"the exact version comparison is case-sensitive",
         {{"Microsoft", "2019-a", "x86_64", "", "first"}, {"Microsoft", "2019-A", "x86_64", "", "second"}},
         Opsys("Microsoft", "Microsoft", "2019-a", "x86_64", ""),
         "first"},
        {"an i386 build on an i686 host",
         {{"CentOS", "7", "i386", "", "i386"}},
         Opsys("CentOS", "CentOS", "7", "i686", ""),
         "i386"},
        {"no i686 build on an i386 host",
         {{"CentOS", "7", "i686", "", "i686"}},
         Opsys("CentOS", "CentOS", "7", "i386", ""),
         ""},
        {"nothing compatible",
         {{"Debian", "12", "x86_64", "", "deb12"}, {"CentOS", "6", "x86_64", "", "c6"}},
         centos74,
         ""},
        {"an empty list", {}, centos74, ""},
    };
    for (const auto& c : cases) {
        const BuildList list = listOf(c.builds);
        const std::shared_ptr<Build> best = list.getBestBuild(c.host);
        // An empty text marks a row where getBestBuild() has to return null, so there is no config
        // to compare.
        if (*c.chosen == '\0') {
            EXPECT_EQ(nullptr, best) << c.what;
        } else {
            // Has to be an ASSERT, because the next check dereferences the pointer. A failure here
            // ends the test, and the rows after it are not run.
            ASSERT_NE(nullptr, best) << c.what;
            EXPECT_EQ(c.chosen, best->config) << c.what;
        }
    }
}

// Both builds are deprecated and the exact one is still returned. The flag is weighed later, by
// hasSupportedBuild().
TEST(BestBuild, IgnoresTheDeprecatedFlag) {
    BuildList list;
    list.push_back(build("CentOS", "7", "x86_64", "", "old", "true"));
    list.push_back(build("CentOS", "7.4", "x86_64", "", "exact", "true"));
    const auto best = list.getBestBuild(Opsys("CentOS", "CentOS", "7.4", "x86_64", ""));
    ASSERT_NE(nullptr, best);
    EXPECT_EQ("exact", best->config);
}

// Only the incompatible Debian build gets a line. The two CentOS 7 builds are compatible with the
// 7.4 host and add none, whatever their environment.
TEST(BestBuild, LogsTheSystemAndEveryRejectedBuild) {
    LogLines log;
    BuildList list;
    list.push_back(build("Debian", "12", "x86_64", "", "deb12"));
    list.push_back(build("CentOS", "7", "x86_64", "vz", ""));
    list.push_back(build("CentOS", "7", "x86_64", "", "c7"));
    // The result is dropped on purpose, as only the log is examined.
    list.getBestBuild(Opsys("CentOS", "CentOS", "7.4", "x86_64", "vz"));
    EXPECT_EQ((std::vector<std::string>{
                  "DEBUG: BuildList::getBestBuild for 'CentOS' 'CentOS' '7.4' 'x86_64' under vz",
                  "DEBUG: build for Debian Debian 12 x86_64 (deb12) is not compatible",
              }),
              log.lines());
}

// A host without an environment leaves out the " under ..." ending that the vz host has in the
// test above.
TEST(BestBuild, OfAnEmptyListLogsOnlyTheSystem) {
    LogLines log;
    EXPECT_EQ(nullptr, BuildList().getBestBuild(Opsys("Debian", "Debian", "12", "x86_64", "")));
    EXPECT_EQ(std::vector<std::string>{"DEBUG: BuildList::getBestBuild for 'Debian' 'Debian' '12' 'x86_64'"},
              log.lines());
}

// With 2 passed to LogLines the debug lines are not captured. The selection line still is, as
// TheSelectionLineIsAnInformationLine shows, so an empty log here means that getBestBuild() wrote
// debug lines only.
TEST(BestBuild, WritesOnlyDebugLines) {
    LogLines log(2);
    BuildList list;
    list.push_back(build("Debian", "12", "x86_64", "", "deb12"));
    list.getBestBuild(Opsys("CentOS", "CentOS", "7", "x86_64", ""));
    EXPECT_TRUE(log.lines().empty());
}

// Supplies a release and a plain CentOS 7.4 host. Tests fill the release through addBuild() and
// then ask it to choose a build or to say whether the host is supported.
class ReleaseBuildTest : public ::testing::Test {
protected:
    std::shared_ptr<Release> rel =
        buildstest::release(buildstest::product("velmo", "Velmo"), "VELMO_18", "Velmo 18", "18.0");
    const Opsys host{"CentOS", "CentOS", "7.4", "x86_64", ""};
};

// The builds describe the same system, so nothing but the order of the calls can arrange them.
// That order must be kept, because the choice between equal fits depends on it.
TEST_F(ReleaseBuildTest, AddedBuildsKeepTheirOrder) {
    const auto first = build("CentOS", "7", "x86_64", "", "one");
    const auto second = build("CentOS", "7", "x86_64", "", "two");
    const auto third = build("CentOS", "7", "x86_64", "", "three");
    rel->addBuild(first);
    rel->addBuild(second);
    rel->addBuild(third);
    EXPECT_EQ((BuildList{{first, second, third}}), rel->builds);
}

TEST_F(ReleaseBuildTest, SelectsTheBestBuildOfItsListAndNamesIt) {
    LogLines log;
    rel->addBuild(build("CentOS", "6", "x86_64", "", "c6"));
    rel->addBuild(build("CentOS", "7", "x86_64", "", "c7"));
    rel->addBuild(build("CentOS", "7.4", "x86_64", "", "c74"));
    const auto best = rel->SelectBestBuild(host);
    ASSERT_NE(nullptr, best);
    EXPECT_EQ("c74", best->config);
    const auto lines = log.lines();
    // front() and back() on an empty vector are undefined, so the test has to stop here if nothing
    // was logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("Select best build of VELMO_18 for current OS", lines.front());
    // The closing line names the build by its config, after the lines that getBestBuild() writes
    // while comparing.
    EXPECT_EQ("The SelectBestBuild function has selected the build c74 for installation.", lines.back());
}

TEST_F(ReleaseBuildTest, TheSelectionLineIsAnInformationLine) {
    LogLines log(2);
    rel->addBuild(build("CentOS", "7", "x86_64", "", "c7"));
    rel->SelectBestBuild(host);
    EXPECT_EQ(std::vector<std::string>{"The SelectBestBuild function has selected the build c7 for installation."},
              log.lines());
}

// With no fitting build, hasSupportedBuild() has to answer false instead of reading the flag
// through a null pointer.
TEST_F(ReleaseBuildTest, WithoutAFitSelectsNothingAndWritesNoSelectionLine) {
    LogLines log;
    rel->addBuild(build("Debian", "12", "x86_64", "", "deb12"));
    EXPECT_EQ(nullptr, rel->SelectBestBuild(host));
    EXPECT_FALSE(rel->hasSupportedBuild(host));
    for (const auto& line : log.lines()) EXPECT_EQ(std::string::npos, line.find("has selected")) << line;
}

// The answer depends on the chosen build alone. With 7 current and 7.4 deprecated, the 7.4 host
// gets 7.4 as the exact fit, so the release counts as unsupported although 7 would also run. With
// the flags swapped it is supported.
TEST_F(ReleaseBuildTest, IsSupportedOnlyWhenItsBestBuildIsNotDeprecated) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> builds;  // version, deprecated text
        bool supported;
    };
    const std::vector<Case> cases = {
        {"one current build", {{"7", ""}}, true},
        {"one deprecated build", {{"7", "true"}}, false},
        {"the best build is deprecated, an older fit is not", {{"7", ""}, {"7.4", "true"}}, false},
        {"the best build is current, an older fit is deprecated", {{"7", "true"}, {"7.4", ""}}, true},
        {"a deprecated build for another system does not count", {{"6", "true"}, {"7", ""}}, true},
        {"no build at all", {}, false},
    };
    for (const auto& c : cases) {
        // A new release for each row, since builds added to a shared one would still be there for
        // the next row.
        auto r = buildstest::release(rel->product, "VELMO_18", "Velmo 18", "18.0");
        for (const auto& [version, deprecated] : c.builds)
            r->addBuild(build("CentOS", version, "x86_64", "", version, deprecated));
        EXPECT_EQ(c.supported, r->hasSupportedBuild(host)) << c.what;
    }
}

// SelectBestBuild() hands out deprecated builds too, so a caller that must avoid them has to check
// the flag or ask hasSupportedBuild() first.
TEST_F(ReleaseBuildTest, StillSelectsADeprecatedBestBuild) {
    rel->addBuild(build("CentOS", "7", "x86_64", "", "c7", "true"));
    const auto best = rel->SelectBestBuild(host);
    ASSERT_NE(nullptr, best);
    EXPECT_TRUE(best->deprecated);
}

}  // namespace

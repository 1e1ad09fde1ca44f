// What a build record says of itself: its description line, its deprecated flag, which systems
// it fits and the move of an add-on build from one release to another.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/Opsys.h"
#include "inventory/Build.h"
#include "inventory/BuildsTestSupport.h"
#include "inventory/Release.h"

namespace {

using buildstest::LogLines;

// Constructs Build records straight from their nine constructor arguments and compares the
// streamed text, the stored fields, the answer of isCompatibleWith() or the parent with
// written-out expectations. The description and compatibility tests pass a null parent, since
// neither result needs a release. The parent tests also read the captured log, because a move
// between releases shows there as one debug line. Table rows carry a label that is printed on
// failure, as the rows of a table run within one test.
std::string described(const Build& b) {
    std::ostringstream os;
    os << b;
    return os.str();
}

struct DescriptionCase {
    const char* what;
    const char* environment;
    const char* config;
    const char* expected;
};

TEST(BuildDescription, NamesTheSystemThenTheEnvironmentAndTheDescriptionFileWhenGiven) {
    const std::vector<DescriptionCase> cases = {
        {"neither environment nor config", "", "", "build for Debian Debian 12 x86_64"},
        {"environment only", "vz", "", "build for Debian Debian 12 x86_64 under vz"},
        {"config only", "", "velmo/deb12/build.inf3", "build for Debian Debian 12 x86_64 (velmo/deb12/build.inf3)"},
        {"both", "vz", "velmo/deb12/build.inf3", "build for Debian Debian 12 x86_64 under vz (velmo/deb12/build.inf3)"},
    };
    for (const auto& c : cases) {
        // The release name bookworm is passed in but stands in no expected line, so the
        // description leaves osReleaseName out. An empty environment drops the word "under" along
        // with its value, and an empty config drops the parentheses.
        const Build b(nullptr, "Debian", "Debian", "12", "x86_64", "bookworm", c.environment, c.config, "");
        EXPECT_EQ(c.expected, described(b)) << c.what;
    }
}

TEST(BuildDescription, KeepsTheFourSystemTextsInTheirOrder) {
    // Four different texts, so that exchanging any two of them changes the line. The table above
    // uses Debian for both name and vendor and would not notice such an exchange.
    const Build b(nullptr, "name", "vendor", "7.4", "i386", "", "", "", "");
    EXPECT_EQ("build for name vendor 7.4 i386", described(b));
}

TEST(BuildConstruction, IsDeprecatedOnlyForTheExactTextTrue) {
    // The comparison is case-sensitive and does not trim: " true" with its leading blank counts as
    // false. A text that is not recognised is no error, it just leaves the build not deprecated.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"true", true}, {"TRUE", false}, {"True", false}, {"1", false}, {"yes", false}, {"", false}, {" true", false},
    };
    for (const auto& [text, deprecated] : cases) {
        const Build b(nullptr, "CentOS", "CentOS", "7", "x86_64", "", "", "", text);
        // The quotes in the failure message make the leading blank and the empty text visible.
        EXPECT_EQ(deprecated, b.deprecated) << "'" << text << "'";
    }
}

TEST(BuildConstruction, StoresTheGivenTextsAndLeavesTheLoaderFieldsEmpty) {
    auto product = buildstest::product("velmo", "Velmo");
    auto rel = buildstest::release(product, "VELMO_18", "Velmo 18", "18.0");
    // The seven texts before the last argument all differ, so a value stored in the wrong field
    // fails at least one comparison below.
    const Build b(rel, "Ubuntu", "Canonical", "22.04", "x86_64", "jammy", "lxc", "u22/build.inf3", "");
    EXPECT_EQ(rel, b.getParent());
    EXPECT_EQ("Ubuntu", b.os_name);
    EXPECT_EQ("Canonical", b.os_vendor);
    EXPECT_EQ("22.04", b.os_version);
    EXPECT_EQ("x86_64", b.os_arch);
    EXPECT_EQ("jammy", b.osReleaseName);
    EXPECT_EQ("lxc", b.environment);
    EXPECT_EQ("u22/build.inf3", b.config);
    // None of the fields from here on has a constructor argument, so a fresh build must start with
    // them empty, false or null.
    EXPECT_TRUE(b.parametersFile.empty());
    EXPECT_TRUE(b.baseDir.empty());
    EXPECT_TRUE(b.patchLists.empty());
    EXPECT_FALSE(b.uninstallSupport);
    EXPECT_FALSE(b.gpgCheck);
    EXPECT_TRUE(b.gpgPublicKey.empty());
    EXPECT_TRUE(b.examineScripts.empty());
    EXPECT_EQ(nullptr, b.infFile);
    EXPECT_TRUE(b.actions.empty());
}

// A row has no separate system name; the test uses the vendor for it. The host's five texts are
// name, vendor, version, architecture and environment, in that order.
struct FitCase {
    const char* what;
    const char* vendor;
    const char* version;
    const char* arch;
    const char* environment;
    Opsys host;
    bool fits;
};

TEST(BuildCompatibility, FitsASystemOfItsVendorVersionFamilyAndArchitecture) {
    // How much of the version counts depends on the vendor: 7 fits 7.4 on CentOS, while 22.04 does
    // not fit 22.10 on Ubuntu although both start with 22. The 32-bit architectures fit in one
    // direction: an i386 build runs on an i686 host, but an i686 build is refused on i386.
    const std::vector<FitCase> cases = {
        {"same system", "CentOS", "7", "x86_64", "", Opsys("CentOS", "CentOS", "7", "x86_64", ""), true},
        {"the RedHat family compares major versions", "CentOS", "7", "x86_64", "",
         Opsys("CentOS", "CentOS", "7.4", "x86_64", ""), true},
        {"another major version", "CentOS", "6", "x86_64", "", Opsys("CentOS", "CentOS", "7.4", "x86_64", ""), false},
        {"Debian compares major versions", "Debian", "12", "x86_64", "",
         Opsys("Debian", "Debian", "12.5", "x86_64", ""), true},
        {"Ubuntu needs the exact version", "Ubuntu", "22.04", "x86_64", "",
         Opsys("Ubuntu", "Ubuntu", "22.10", "x86_64", ""), false},
        {"another vendor", "RedHat", "7", "x86_64", "", Opsys("CentOS", "CentOS", "7", "x86_64", ""), false},
        {"an i386 build on an i686 host", "CentOS", "7", "i386", "", Opsys("CentOS", "CentOS", "7", "i686", ""), true},
        {"an i486 build on an i586 host", "CentOS", "7", "i486", "", Opsys("CentOS", "CentOS", "7", "i586", ""), true},
        {"an i686 build on an i386 host", "CentOS", "7", "i686", "", Opsys("CentOS", "CentOS", "7", "i386", ""), false},
        {"a 32-bit build on a 64-bit host", "CentOS", "7", "i386", "", Opsys("CentOS", "CentOS", "7", "x86_64", ""),
         false},
        {"the build's environment is not compared", "CentOS", "7", "x86_64", "vz",
         Opsys("CentOS", "CentOS", "7", "x86_64", ""), true},
        {"the host's environment is not compared", "CentOS", "7", "x86_64", "",
         Opsys("CentOS", "CentOS", "7", "x86_64", "vz"), true},
        {"an empty build field is no wildcard", "CentOS", "", "x86_64", "",
         Opsys("CentOS", "CentOS", "7", "x86_64", ""), false},
    };
    for (const auto& c : cases) {
        // The vendor is passed twice, as name and as vendor, so the row with another vendor
        // differs from its host in both. The test below varies the name alone.
        const Build b(nullptr, c.vendor, c.vendor, c.version, c.arch, "", c.environment, "", "");
        EXPECT_EQ(c.fits, b.isCompatibleWith(c.host)) << c.what;
    }
}

TEST(BuildCompatibility, ComparesTheNameApartFromTheVendor) {
    // Vendor, version and architecture equal those of both hosts, so the name alone can turn the
    // second answer to false.
    const Build b(nullptr, "CentOS Linux", "CentOS", "7", "x86_64", "", "", "", "");
    EXPECT_TRUE(b.isCompatibleWith(Opsys("CentOS Linux", "CentOS", "7", "x86_64", "")));
    EXPECT_FALSE(b.isCompatibleWith(Opsys("CentOS Stream", "CentOS", "7", "x86_64", "")));
}

class BuildParentTest : public ::testing::Test {
protected:
    // The capture uses its default level of 3, which lets debug lines through; at a lower level
    // the test for the move lines would find an empty log.
    LogLines log;
    std::shared_ptr<Product> product = buildstest::product("velmo", "Velmo");
};

TEST_F(BuildParentTest, AttachingAnOrphanBuildWritesNoLine) {
    auto rel = buildstest::release(product, "VELMO_18", "Velmo 18", "18.0");
    Build b(nullptr, "Debian", "Debian", "12", "x86_64", "", "", "addon/deb12.inf3", "");
    // With no earlier parent there is nothing to move from: the release is stored and the log
    // stays empty.
    b.setParent(rel);
    EXPECT_EQ(rel, b.getParent());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(BuildParentTest, MovingABuildNamesBothReleasesByNameOrId) {
    struct Case {
        const char* fromName;
        const char* toName;
        const char* line;
    };
    // When the releases have names, the line shows those; when the names are empty, it falls back
    // to the ids. The text in the middle is the build's own description, as the stream operator
    // writes it.
    const std::vector<Case> cases = {
        {"Velmo 17", "Velmo 18",
         "DEBUG: Build (addon?) build for Debian Debian 12 x86_64 (addon/deb12.inf3) change parent from Velmo 17 to "
         "Velmo 18"},
        {"", "",
         "DEBUG: Build (addon?) build for Debian Debian 12 x86_64 (addon/deb12.inf3) change parent from "
         "VELMO_17 to VELMO_18"},
    };
    for (const auto& c : cases) {
        // The rows share one log. Without this, the second row would also find the line of the
        // first and the comparison of the whole list would fail.
        log.clear();
        auto first = buildstest::release(product, "VELMO_17", c.fromName, "17.0");
        auto second = buildstest::release(product, "VELMO_18", c.toName, "18.0");
        Build b(first, "Debian", "Debian", "12", "x86_64", "", "", "addon/deb12.inf3", "");
        b.setParent(second);
        EXPECT_EQ(second, b.getParent());
        // Comparing the complete list also proves that a move writes exactly one line.
        EXPECT_EQ(std::vector<std::string>{c.line}, log.lines());
    }
}

TEST(BuildParent, TheMoveLineIsADebugLine) {
    // Level 2 is one below the capture's default, which just admits debug lines. The same kind of
    // move as above must then leave no trace in the log.
    LogLines info(2);
    auto product = buildstest::product("velmo", "Velmo");
    auto first = buildstest::release(product, "VELMO_17", "Velmo 17", "17.0");
    Build b(first, "Debian", "Debian", "12", "x86_64", "", "", "", "");
    b.setParent(buildstest::release(product, "VELMO_18", "Velmo 18", "18.0"));
    EXPECT_TRUE(info.lines().empty());
}

}  // namespace

// Reading of the build description fields that the package sources use.
#include "inventory/BuildInfFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "common/Opsys.h"
#include "common/error.h"
#include "packages/PackagesTestSupport.h"

namespace {

// Holds build.inf3, which fills the source fields, and build_plain.inf3, which lacks the optional
// sections.
const std::string kFixture = std::string(SETWRIGHT_TEST_FIXTURES) + "/velmo/source/velmo/18.0";

// A test either reads a sample description or writes a small one into the scratch directory, then
// constructs BuildInfFile from two strings: the path to open and the location to remember. gtest
// creates a new fixture object for each test, so captured log lines and scratch files are not
// shared between tests.
class BuildInfFileTest : public ::testing::Test {
protected:
    // A description with the root attributes and children given.
    std::string write(const std::string& attributes, const std::string& children, const std::string& root = "build") {
        // The file name is fixed, so a test has to parse one description before it writes the
        // next. Attribute values are passed in single quotes, which need no escaping inside the
        // C++ literals.
        return scratch.file(
            "build.inf3", "<?xml version='1.0'?>\n<" + root + " " + attributes + ">" + children + "</" + root + ">\n");
    }

    // Returns the text of the error that the call raises, after checking the two codes shared by
    // the broken descriptions below. The checks are EXPECT_ because ASSERT_ cannot be used in a
    // function that returns a value. An exception of another type is not caught here and fails the
    // test through gtest.
    template <class F>
    std::string raised(F call) {
        try {
            call();
        } catch (const error& e) {
            EXPECT_EQ(1, e.e_class);
            EXPECT_EQ(3, e.e_supp);
            return e.getText();
        }
        // A call that returns normally marks the test as failed, and the empty text lets the
        // caller's comparison run on.
        ADD_FAILURE() << "no error raised";
        return "";
    }

    pkgtest::LogCapture log;
    pkgtest::ScratchDir scratch;
};

TEST_F(BuildInfFileTest, ReadsTheSourceFieldsOfAFullDescription) {
    const BuildInfFile info(kFixture + "/build.inf3", "velmo/18.0/build.inf3");
    // The location is kept as it was passed in and need not match the path that was opened.
    EXPECT_EQ("velmo/18.0/build.inf3", info.config_location);
    EXPECT_EQ("VELMO_18_0_1", info.product.release_id);
    EXPECT_EQ("dist", info.build.dir);
    EXPECT_EQ("headers.gz", info.build.headers_file);
    EXPECT_EQ("updates", info.updates.dir);
    EXPECT_EQ("headers.gz", info.updates.headers_file);
    EXPECT_EQ("thirdparty", info.thirdparty.dir);
    EXPECT_EQ("headers.gz", info.thirdparty.headers_file);
    EXPECT_EQ("http://repo.example/velmo", info.config.apt_repository);
    EXPECT_EQ("velmo-18", info.config.apt_source);
    EXPECT_EQ("bookworm", info.config.os_release_name);
    EXPECT_TRUE(info.config.gpgcheck);
    // The line breaks inside the key must survive parsing. TinyXML condenses white space by
    // default, which would join the armor into one line.
    EXPECT_EQ("-----BEGIN PGP PUBLIC KEY BLOCK-----\nmQENBFake\n-----END PGP PUBLIC KEY BLOCK-----",
              info.config.gpg_public_key);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::string>{"libvelmo", "velmo-php"}), info.preferred_packages);
}

TEST_F(BuildInfFileTest, AbsentSectionsLeaveTheirFieldsEmptyAndAreLogged) {
    const BuildInfFile info(kFixture + "/build_plain.inf3", "build_plain.inf3");
    EXPECT_EQ("VELMO_18_0_1", info.product.release_id);
    EXPECT_EQ("dist", info.build.dir);
    EXPECT_EQ("", info.build.headers_file);
    EXPECT_EQ("", info.updates.dir);
    EXPECT_EQ("", info.thirdparty.dir);
    EXPECT_EQ("", info.config.apt_repository);
    EXPECT_FALSE(info.config.gpgcheck);
    EXPECT_EQ("", info.config.gpg_public_key);
    EXPECT_TRUE(info.preferred_packages.empty());
    // A count of exactly one also shows that the message is not repeated.
    EXPECT_EQ(1, log.count("No updates section in this build\n"));
    EXPECT_EQ(1, log.count("No thirdparty section in this build\n"));
    EXPECT_EQ(1, log.count("No preferrers section in this build.\n"));
}

// A missing product or release element costs only the release id: the constructor still returns an
// object and a warning goes to the log.
TEST_F(BuildInfFileTest, ProductSectionFailsSoftly) {
    const BuildInfFile none(write("build_dir='d'", ""), "b.inf3");
    EXPECT_EQ("", none.product.release_id);
    EXPECT_EQ(1, log.count("Warning: There is some error during read optional config section 'product': "
                           "There is no child element 'product' in tag 'build'"));

    // The product element exists this time, so the lookup fails one level deeper and the message
    // names 'release' instead of 'product'.
    const BuildInfFile noRelease(write("build_dir='d'", "<product id='p'/>"), "b.inf3");
    EXPECT_EQ("", noRelease.product.release_id);
    EXPECT_EQ(1, log.count("There is no child element 'release' in tag 'product'"));
}

// The words yes and true switch the check on for any host, while deb and rpm do so only on a host
// of that family.
TEST_F(BuildInfFileTest, GpgCheckFollowsTheAttributeAndTheHost) {
    const Opsys host;
    struct Case {
        std::string value;
        bool expected;
    };
    // The expected values for deb and rpm come from the machine running the test, so the table
    // holds on either family. YES and 1 stay false because the accepted words are matched exactly.
    const std::vector<Case> cases = {
        {"yes", true},  {"true", true}, {"deb", host.isDebianLike()}, {"rpm", host.isRedHatLike()}, {"no", false},
        {"YES", false}, {"1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const BuildInfFile info(write("build_dir='d' gpgcheck='" + c.value + "'", ""), "b.inf3");
        EXPECT_EQ(c.expected, info.config.gpgcheck);
    }
    // The key is read whatever the switch says.
    const BuildInfFile keyOnly(write("build_dir='d'", "<gpg_public_key>K</gpg_public_key>"), "b.inf3");
    EXPECT_FALSE(keyOnly.config.gpgcheck);
    EXPECT_EQ("K", keyOnly.config.gpg_public_key);

    // An indented key keeps its lines, each without the indentation.
    const BuildInfFile indented(write("build_dir='d'",
                                      "<gpg_public_key>\n    -----BEGIN PGP PUBLIC KEY BLOCK-----\n\n"
                                      "    mQENBFake\n    =AbCd\n    -----END PGP PUBLIC KEY BLOCK-----\n  "
                                      "</gpg_public_key>"),
                                "b.inf3");
    // The break after the opening tag and the blanks before the closing one are gone, but the
    // empty line after BEGIN stays. In PGP armor that line separates the headers from the data.
    EXPECT_EQ("-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQENBFake\n=AbCd\n-----END PGP PUBLIC KEY BLOCK-----",
              indented.config.gpg_public_key);
    // Other texts of the process are still condensed afterwards.
    EXPECT_TRUE(TiXmlBase::IsWhiteSpaceCondensed());
}

// The root name build_1 is accepted next to build; another name, such as release, raises an error.
TEST_F(BuildInfFileTest, RootNamedBuild1ReadsLikeBuild) {
    const BuildInfFile info(write("build_dir='d' apt_source='s'", "", "build_1"), "b.inf3");
    EXPECT_EQ("d", info.build.dir);
    EXPECT_EQ("s", info.config.apt_source);
}

TEST_F(BuildInfFileTest, BrokenDescriptionsRaiseTheirErrors) {
    // An empty path has a message of its own, distinct from that of a file that cannot be opened.
    EXPECT_EQ("The 'config' build attribute is empty.\n", raised([] { BuildInfFile("", "b.inf3"); }));

    const std::string missing = scratch.path + "/missing.inf3";
    EXPECT_EQ("Syntax error in file " + missing + ":\nFailed to open file\n",
              raised([&] { BuildInfFile(missing, "b.inf3"); }));

    // The root tag is never closed. Only the heading is searched for, so the parser's own wording
    // after it may vary.
    const std::string malformed = scratch.file("bad.inf3", "<build build_dir='d'>");
    EXPECT_NE(std::string::npos,
              raised([&] { BuildInfFile(malformed, "b.inf3"); }).find("Syntax error in file " + malformed + ":\n"));

    const std::string wrongRoot = write("build_dir='d'", "", "release");
    EXPECT_EQ("The root element is named incorrectly in the file " + wrongRoot + "\n",
              raised([&] { BuildInfFile(wrongRoot, "b.inf3"); }));

    // Before the sections that name the file.
    const std::string noDir = write("headers_file='h'", "");
    // The root needs build_dir even when it carries other attributes such as headers_file.
    EXPECT_EQ("The attribute build_dir was not found.\n", raised([&] { BuildInfFile(noDir, "b.inf3"); }));

    struct Case {
        std::string children;
        std::string attribute;
    };
    // These sections may be absent, but one that is present must be complete. Leaving out updates
    // is merely logged, while an updates element without updates_dir raises an error.
    const std::vector<Case> sections = {{"<updates headers_file='h'/>", "updates_dir"},
                                        {"<thirdparty/>", "thirdparty_dir"},
                                        {"<preferred_packages><package/></preferred_packages>", "name"}};
    for (const Case& c : sections) {
        SCOPED_TRACE(c.children);
        const std::string path = write("build_dir='d'", c.children);
        // The doubled full stop belongs to the compared text.
        EXPECT_EQ("The attribute " + c.attribute + " was not found.. Error while parse " + path + "\n",
                  raised([&] { BuildInfFile(path, "b.inf3"); }));
    }
}

}  // namespace

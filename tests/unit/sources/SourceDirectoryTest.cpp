/*
 * Reads scratch directories through SourceDirectory and checks which packages end up in the
 * Repository and which errors come out. A shell script builds the RPMs once for the suite; a test
 * copies the ones it wants under chosen names, so it decides the tree that the read sees. The
 * sources are locals of the test bodies and are gone before TearDown runs, while the repository
 * still lists the packages that have to be kept reachable. A failed read is expected to leave
 * briefRead false and the repository empty.
 */
#include "sources/SourceDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestServer.h"
#include "common/error.h"
#include "packages/PackagesTestSupport.h"
#include "packages/RPMPackage.h"
#include "packages/Repository.h"

using namespace sources_test;

namespace {

namespace fs = std::filesystem;

// "name version file" per package, sorted: find lists files in no fixed order.
std::vector<std::string> listing(const Repository& repository, const std::string& base) {
    std::vector<std::string> lines;
    for (const Package* p : repository.packages) {
        std::string file = p->getFileName();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. With base "/x/pkgs", "/x/pkgs/sub/gamma-copy.rpm" becomes "/sub/gamma-copy.rpm"; a
        // file outside base keeps its full path and fails the comparison.
        if (file.rfind(base, 0) == 0) file = file.substr(base.size());
        lines.push_back(std::string(p->name) + " " + p->version->asString() + " " + file);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class SourceDirectoryTest : public ::testing::Test {
protected:
    // The RPMs of tests/fixtures/yum, built once for the suite.
    static void SetUpTestSuite() {
        built = std::make_unique<ScratchDir>();
        const std::string command =
            std::string(SETWRIGHT_TEST_FIXTURES) + "/yum/make_repo.sh " + built->path + " >/dev/null";
        // A fatal failure returns from this function at once, so rpms stays empty when the script
        // fails.
        ASSERT_EQ(0, std::system(command.c_str())) << "building the test packages failed";
        rpms = built->path + "/repo";
    }
    static void TearDownTestSuite() { built.reset(); }

    void TearDown() override {
        // Packages live until the process ends; a never-destroyed list keeps them reachable.
        static auto* kept = new std::vector<Package*>;
        kept->insert(kept->end(), repository.packages.begin(), repository.packages.end());
        kept->insert(kept->end(), repository.removed.begin(), repository.removed.end());
    }

    // Takes from relative to the built RPMs but to as a full path. Missing parent directories are
    // made first, because copy_file does not create them, and it throws if the target exists.
    void copy(const std::string& from, const std::string& to) {
        fs::create_directories(fs::path(to).parent_path());
        fs::copy_file(rpms + "/" + from, to);
    }

    static std::unique_ptr<ScratchDir> built;
    static std::string rpms;
    ScratchDir scratch;
    Repository repository;
};

std::unique_ptr<ScratchDir> SourceDirectoryTest::built;
std::string SourceDirectoryTest::rpms;

TEST_F(SourceDirectoryTest, EveryRpmFileBelowTheDirectoryBecomesAnUpdatePackageAtItsPath) {
    const std::string dir = scratch.path + "/pkgs";
    copy("yum-alpha-1.2-3.noarch.rpm", dir + "/yum-alpha-1.2-3.noarch.rpm");
    copy("extra/yum-beta-2.0-1.noarch.rpm", dir + "/sub/deeper/yum-beta-2.0-1.noarch.rpm");
    copy("yum-gamma-1.0-1.noarch.rpm", dir + "/yum-gamma-1.0-1.noarch.rpm");
    // The same package under a second path and an unrelated file name: the read gives two entries,
    // and their name comes from the package itself, not from the file.
    copy("yum-gamma-1.0-1.noarch.rpm", dir + "/sub/gamma-copy.rpm");
    // Not package files: the pattern is case-sensitive and only regular files count.
    copy("yum-gamma-1.0-1.noarch.rpm", dir + "/upper-case.RPM");
    fs::create_directories(dir + "/a-directory.rpm");
    write_file(dir + "/readme.txt", "not a package");

    SourceDirectory source(&repository, dir);
    EXPECT_FALSE(source.isDownloadable());
    source.getBrief();

    // In the order that listing() sorts to. The zero epoch of yum-alpha is kept here, unlike in a
    // read of repository metadata, where the same package shows as 1.2-3.
    const std::vector<std::string> expected = {
        "yum-alpha 0:1.2-3 /yum-alpha-1.2-3.noarch.rpm",
        "yum-beta 2:2.0-1 /sub/deeper/yum-beta-2.0-1.noarch.rpm",
        "yum-gamma 1.0-1 /sub/gamma-copy.rpm",
        "yum-gamma 1.0-1 /yum-gamma-1.0-1.noarch.rpm",
    };
    EXPECT_EQ(expected, listing(repository, dir));
    for (const Package* p : repository.packages) {
        EXPECT_NE(nullptr, dynamic_cast<const RPMPackage*>(p));
        EXPECT_EQ('u', p->getType());
        EXPECT_EQ(&source, p->source);
        EXPECT_STREQ("noarch", p->arch);
        EXPECT_GT(p->getBuildTime(), 0);
        EXPECT_EQ(0, p->installTime) << "a package file has no install time";
    }

    // The full read learns nothing more: the package tool reads the files itself.
    source.getFull();
    // The second read must neither add the four packages again nor change them.
    EXPECT_EQ(expected, listing(repository, dir));
    for (const Package* p : repository.packages) EXPECT_TRUE(p->requireList.empty()) << p->name;
}

TEST_F(SourceDirectoryTest, FilesMatchingAnIgnorePatternAreLeftOut) {
    const std::string dir = scratch.path + "/pkgs";
    copy("yum-alpha-1.2-3.noarch.rpm", dir + "/yum-alpha-1.2-3.noarch.rpm");
    copy("yum-gamma-1.0-1.noarch.rpm", dir + "/skipped-gamma.rpm");
    // The slash anchors the pattern to the last path component, so it matches the file
    // skipped-gamma.rpm although the package inside is called yum-gamma.
    repository.ignorePatterns.emplace_back("/skipped-[^/]*$");

    SourceDirectory source(&repository, dir);
    source.getBrief();
    // The refused package must not outlive the read unowned: the leak check at exit sees it.
    EXPECT_EQ(std::vector<std::string>{"yum-alpha 0:1.2-3 /yum-alpha-1.2-3.noarch.rpm"}, listing(repository, dir));
    EXPECT_TRUE(source.briefRead);
}

TEST_F(SourceDirectoryTest, EmptyDirectoryAddsNothing) {
    SourceDirectory source(&repository, scratch.path);
    // The full read is called without a brief read before it.
    source.getFull();
    EXPECT_TRUE(repository.packages.empty());
    EXPECT_TRUE(source.fullRead);
}

TEST_F(SourceDirectoryTest, MissingOrNetworkLocationsAreReportedAsMissingDirectories) {
    for (const std::string& location : {scratch.path + "/nothing-here", std::string("http://127.0.0.1/rpms/")}) {
        SourceDirectory source(&repository, location);
        try {
            source.getBrief();
            ADD_FAILURE() << "no error for " << location;
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, e.getText().find("The directory " + location + " was not found."))
                << e.getText();
            EXPECT_EQ(4, e.e_class);
            EXPECT_EQ(2, e.e_supp);
        }
        EXPECT_FALSE(source.briefRead);
    }
    EXPECT_TRUE(repository.packages.empty());
}

// rpm prints no record for it: the record reader's error for a stream that ends too early, and no
// second error for rpm's failed exit while that one travels.
TEST_F(SourceDirectoryTest, FileThatRpmCannotReadStopsTheRead) {
    const std::string dir = scratch.path + "/pkgs";
    write_file(dir + "/broken.rpm", "not a package");
    SourceDirectory source(&repository, dir);
    pkgtest::LogCapture log;
    // The log capture has to exist before this call, since the message counted below is written
    // during the read.
    const error e = pkgtest::raised([&] { source.getBrief(); });
    EXPECT_EQ("The file is incomplete\n", e.getText());
    pkgtest::expect_class(e, 1, 1, 1, 3);
    EXPECT_EQ(1, log.count("createFromCache(): package must terminated with 'X'"));
    EXPECT_FALSE(source.briefRead);
    EXPECT_TRUE(repository.packages.empty());
}

TEST_F(SourceDirectoryTest, ShellCharactersInNamesAreTakenLiterally) {
    // The marker's path contains slashes, so the names built from it below span several nested
    // directories, which copy() creates. The file appears only if a shell runs one of the embedded
    // touch commands.
    const std::string marker = scratch.path + "/marker";
    // No apostrophes: rpm strips them from its file arguments by itself.
    const std::string dir = scratch.path + "/a $(touch " + marker + ") dir";
    copy("yum-gamma-1.0-1.noarch.rpm", dir + "/a b;touch " + marker + ";`touch " + marker + "`.rpm");
    SourceDirectory source(&repository, dir);
    source.getBrief();
    ASSERT_EQ(1u, repository.packages.size());
    EXPECT_EQ(dir + "/a b;touch " + marker + ";`touch " + marker + "`.rpm", repository.packages[0]->getFileName());
    EXPECT_FALSE(fs::exists(marker));
}

}  // namespace

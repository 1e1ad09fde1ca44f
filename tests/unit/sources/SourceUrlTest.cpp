/*
 * Checks how SourceUrl turns the text given for a source into the url it stores, and how its
 * static queries split a location into directory and file name. Each test walks a table of inputs
 * and expected results and prints the input of a failing row. The second test builds real files in
 * a scratch directory, because whether a path exists decides the result.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestServer.h"
#include "sources/SourceUrl.h"

using namespace sources_test;

namespace {

TEST(SourceUrlTest, NetworkTextsAreNormalised) {
    struct Case {
        std::string given, expected;
    } cases[] = {
        {"http://host/dir", "http://host/dir/"},
        {"http://host/dir/", "http://host/dir/"},
        {"ftp://host/dir", "ftp://host/dir/"},
        {"https://host/dir", "https://host/dir/"},
        {"mirror.example.com/velmo", "http://mirror.example.com/velmo/"},
        {"http://host/dir/products.inf3", "http://host/dir/products.inf3"},
        {"ftp://host/products.inf3", "ftp://host/products.inf3"},
        {"http://host/dir/pkg.rpm", "http://host/dir/pkg.rpm/"},
        {"http://host.inf3", "http://host.inf3/"},
        {"http://", ""},
        {"", ""},
        {"C:\\velmo\\source", "C:\\velmo\\source"},
        {"/no/such/source/dir", "/no/such/source/dir"},
        {"file://relative/missing", "relative/missing"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, SourceUrl(c.given).url) << c.given;
}

TEST(SourceUrlTest, ExistingLocalPathsBecomeAbsoluteDirectoriesWithSlash) {
    ScratchDir scratch;
    std::filesystem::create_directories(scratch.path + "/src/sub");
    write_file(scratch.path + "/src/products.inf3", "x");
    // The current directory belongs to the whole process, so it is saved here and put back before
    // scratch is removed.
    const std::string old = std::filesystem::current_path();
    std::filesystem::current_path(scratch.path);

    struct Case {
        std::string given, expected;
    } cases[] = {
        {"file://" + scratch.path + "/src", scratch.path + "/src/"},
        {scratch.path + "/src/", scratch.path + "/src/"},
        {scratch.path + "/src/products.inf3", scratch.path + "/src/products.inf3"},
        {"src", scratch.path + "/src/"},
        {"src/sub", scratch.path + "/src/sub/"},
        {"src/products.inf3", scratch.path + "/src/products.inf3"},
        {"nothing-here", "http://nothing-here/"},
    };
    // EXPECT_EQ carries on after a mismatch, so the restore below still runs; an ASSERT here would
    // skip it.
    for (const auto& c : cases) EXPECT_EQ(c.expected, SourceUrl(c.given).url) << c.given;
    std::filesystem::current_path(old);
}

// Without a slash in the location the directory is "/" and the whole text is the file name, as for
// C:\src.
TEST(SourceUrlTest, LocationQueries) {
    struct Case {
        std::string location;
        bool local;
        std::string dir, file;
    } cases[] = {
        {"/srv/velmo/", true, "/srv/velmo/", ""},
        {"/srv/velmo/products.inf3", true, "/srv/velmo/", "products.inf3"},
        {"http://h/d/products.inf3", false, "http://h/d/", "products.inf3"},
        {"http://h/d/", false, "http://h/d/", ""},
        {"products.inf3", false, "/", "products.inf3"},
        {"", false, "/", ""},
        {"C:\\src", false, "/", "C:\\src"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.local, SourceUrl::isLocal(c.location)) << c.location;
        EXPECT_EQ(c.dir, SourceUrl::getDirUrl(c.location)) << c.location;
        EXPECT_EQ(c.file, SourceUrl::getFileName(c.location)) << c.location;
    }
}

}  // namespace

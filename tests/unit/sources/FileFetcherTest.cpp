/*
 * Checks how FileFetcher turns a source location, a subdirectory offset and a file name into a
 * verified local file. Network cases run against a test HTTP server that records its requests, so
 * a test can tell a download from a reuse; local cases point the fetcher at the server's root
 * directory on disk. A download goes to a ".tmp" file, is compared with the MD5 digest and then
 * takes its final name, while a local file is checked and returned where it lies. Names that would
 * leave the permitted directory are refused before anything is fetched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestServer.h"
#include "common/OptionValues.h"
#include "common/error.h"
#include "common/md5.h"
#include "packages/PackagesTestSupport.h"
#include "sources/Downloader.h"
#include "sources/FileFetcher.h"

using namespace sources_test;

namespace {

const std::string CONTENT = "package content\n";

// Returns the digest as lower-case hexadecimal text; the buffer holds 32 digits and the
// terminating zero.
std::string md5_of(const std::string& text) {
    Md5Context ctx;
    ctx.update(text.data(), text.size());
    char buffer[33];
    return ctx.finishText(buffer);
}

class FileFetcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A single attempt keeps failure tests quick and the number of recorded requests
        // predictable.
        OptionValues::instance().downloadRetryCount = 1;
        server.put("repo/dists/p.deb", CONTENT);
        target = scratch.path + "/target";
    }
    // The options are one object shared by the whole process, so the value is put back for tests
    // that run later.
    void TearDown() override { OptionValues::instance().downloadRetryCount = 3; }

    // The last part of the address is dropped and file names are resolved next to it:
    // products.inf3 in files/repo/ makes p.deb mean files/repo/p.deb.
    FileFetcher networkFetcher() { return FileFetcher(server.url("files/repo/products.inf3"), target); }

    TestServer server;
    ScratchDir scratch;
    // Not created here: the fetcher makes it when it first stores a file, and a purely local fetch
    // must not make it at all.
    std::string target;
};

// The offset is used on both sides, in the requested path and in the place below the target
// directory.
TEST_F(FileFetcherTest, DownloadsChecksAndMovesIntoPlace) {
    FileFetcher fetcher = networkFetcher();
    fetcher.addSubdirsOffset("dists");
    const std::string path = fetcher.getFile("p.deb", md5_of(CONTENT), "");
    EXPECT_EQ(target + "/dists/p.deb", path);
    EXPECT_EQ(CONTENT, read_file(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // Stops the test when the count is wrong, because the next line reads the first element.
    ASSERT_EQ(1u, server.requests().size());
    EXPECT_EQ("GET /files/repo/dists/p.deb proxied=0 auth=0", server.requests()[0]);
}

TEST_F(FileFetcherTest, MatchingFileIsReusedWithoutNetworkAccess) {
    write_file(target + "/p.deb", CONTENT);
    FileFetcher fetcher(server.url("files/repo/products.inf3"), target);
    // No file of that name on the server: a request would fail.
    EXPECT_EQ(target + "/p.deb", fetcher.getFile("p.deb", md5_of(CONTENT), ""));
    EXPECT_TRUE(server.requests().empty());
    // A reused file counts towards the total just as a downloaded one does.
    EXPECT_EQ(1u, fetcher.renderer->total->value);
}

// Three requests are expected: one because the old content does not match its digest, and two
// because no digest was given.
TEST_F(FileFetcherTest, StaleOrUncheckedFilesAreFetchedAgain) {
    FileFetcher fetcher = networkFetcher();
    write_file(target + "/dists/p.deb", "old content");
    fetcher.getFile("dists/p.deb", md5_of(CONTENT), "");
    EXPECT_EQ(CONTENT, read_file(target + "/dists/p.deb"));

    // Without a digest nothing is reused, even a matching file.
    fetcher.getFile("dists/p.deb", "", "");
    fetcher.getFile("dists/p.deb", "", "");
    EXPECT_EQ(3u, server.requests().size());
    EXPECT_EQ(3u, fetcher.renderer->total->value);
}

// A file that fails the check never replaces the existing one. The download stays under its
// temporary name, and the error message names that path.
TEST_F(FileFetcherTest, DigestMismatchKeepsTemporaryAndOldTarget) {
    write_file(target + "/dists/p.deb", "old content");
    FileFetcher fetcher = networkFetcher();
    // The correct digest in upper case is refused like a wrong one, since the comparison is
    // case-sensitive.
    std::string upper = md5_of(CONTENT);
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    for (const std::string& wrong : {upper, md5_of("something else")}) {
        error e = pkgtest::raised([&] { fetcher.getFile("dists/p.deb", wrong, ""); });
        EXPECT_EQ(4, e.e_class);
        EXPECT_NE(std::string::npos, e.lines.back().find(target + "/dists/p.deb.tmp")) << e.lines.back();
        EXPECT_EQ("old content", read_file(target + "/dists/p.deb"));
        EXPECT_EQ(CONTENT, read_file(target + "/dists/p.deb.tmp"));
    }
}

TEST_F(FileFetcherTest, FailedDownloadLeavesOldTargetAndPassesHttpError) {
    write_file(target + "/missing.deb", "old content");
    FileFetcher fetcher = networkFetcher();
    // Caught here by its own type to read the HTTP status, because pkgtest::raised hands back a
    // plain error.
    try {
        fetcher.getFile("missing.deb", md5_of(CONTENT), "");
        FAIL() << "no error";
    } catch (const http_error& e) {
        EXPECT_EQ(404, e.code);
    }
    EXPECT_EQ("old content", read_file(target + "/missing.deb"));
}

// The first argument forms the URL and the third the stored name. Characters such as ':' and '?'
// become '_' in the stored name, while '/' still separates directories: "a:b/p?1.deb" is stored as
// a_b/p_1.deb.
TEST_F(FileFetcherTest, StoredNameReplacesUnsafeCharactersButUrlKeepsThem) {
    server.put("repo/a:b/p?1.deb", CONTENT);
    FileFetcher fetcher = networkFetcher();
    EXPECT_EQ(target + "/a_b/p_1.deb", fetcher.getFile("a:b/p%3F1.deb", "", "a:b/p?1.deb"));
    EXPECT_EQ(target + "/x_y.deb", fetcher.getFile("a:b/p%3F1.deb", "", "x:y.deb"));
    EXPECT_EQ(CONTENT, read_file(target + "/x_y.deb"));
    // The server logs the decoded path, so the %3F that was sent appears as a question mark.
    EXPECT_EQ("GET /files/repo/a:b/p?1.deb proxied=0 auth=0", server.requests()[0]);
}

TEST_F(FileFetcherTest, StoredNamesOutsideTheTargetDirectoryAreRefused) {
    server.put("evil", CONTENT);
    FileFetcher fetcher = networkFetcher();
    // An empty local name means that the file name itself decides the place. The other cases keep
    // a harmless file name and lead out through the local name: by a parent step, an absolute
    // path, a detour through a subdirectory, or a name that ends at the directory itself.
    struct Case {
        std::string file, localName;
    } cases[] = {
        {"../evil", ""},
        {"p.deb", "../escaped.deb"},
        {"p.deb", "/tmp/escaped.deb"},
        {"p.deb", "dists/../../escaped.deb"},
        {"p.deb", "dists/.."},
    };
    for (const auto& c : cases) {
        error e = pkgtest::raised([&] { fetcher.getFile(c.file, "", c.localName); });
        EXPECT_EQ(1, e.e_class) << c.localName;
    }
    // The refusal comes before the download, so the server has seen nothing.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(std::filesystem::exists(scratch.path + "/escaped.deb"));
    EXPECT_FALSE(std::filesystem::exists(scratch.path + "/evil"));
    // Dots inside a name are harmless.
    server.put("repo/v1..2.deb", CONTENT);
    // The check looks at whole path components: ".." within "v1..2.deb" is part of a name and no
    // parent step.
    EXPECT_EQ(target + "/v1..2.deb", fetcher.getFile("v1..2.deb", "", ""));
}

// Names from a local source are joined to the source tree: they may not lead out of it either.
TEST_F(FileFetcherTest, LocalNamesOutsideTheSourceTreeAreRefused) {
    // This file really exists one level above the source, so the error must come from the name
    // check and not from a failed open.
    server.put("secret", "not part of the source");
    const std::string source = server.root + "/repo/";
    // The third field is the name as the message shows it, offset and file joined by a slash:
    // "dists" and "/etc/hostname" give "dists//etc/hostname". An absolute file name is refused
    // even behind an offset, and so is an empty one.
    struct Case {
        std::string offset, file, named;
    } cases[] = {
        {"", "../secret", "../secret"},         {"", "dists/../../secret", "dists/../../secret"},
        {"", "/etc/hostname", "/etc/hostname"}, {"dists", "/etc/hostname", "dists//etc/hostname"},
        {"..", "secret", "../secret"},          {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset + " " + c.file);
        // Offsets add up within one fetcher, so each case starts with a new one.
        FileFetcher fetcher(source, target);
        fetcher.addSubdirsOffset(c.offset);
        error e = pkgtest::raised([&] { fetcher.getFile(c.file, "", ""); });
        EXPECT_EQ(1, e.e_class);
        EXPECT_EQ("The file name '" + c.named + "' from the installation source leads outside the target directory.",
                  e.lines.back());
    }
}

// A build description at the top of the source gives an offset that begins with '/': the joined
// name stays below the directory, from a local source and from a network one.
TEST_F(FileFetcherTest, OffsetBeginningWithSlashStaysBelowTheDirectory) {
    FileFetcher local(server.root + "/repo/", target);
    local.addSubdirsOffset("/dists");
    // The slash that ends the source and the one that begins the offset both stay, which gives the
    // double slash in the path.
    EXPECT_EQ(server.root + "/repo//dists/p.deb", local.getFile("p.deb", md5_of(CONTENT), ""));

    FileFetcher network = networkFetcher();
    network.addSubdirsOffset("/dists");
    const std::string path = network.getFile("p.deb", md5_of(CONTENT), "");
    EXPECT_EQ(target + "//dists/p.deb", path);
    EXPECT_EQ(CONTENT, read_file(path));
}

// A local source is not copied: the returned path lies in the source, the requested local name has
// no effect and no target directory appears. The digest is checked all the same.
TEST_F(FileFetcherTest, LocalSourceIsReadInPlace) {
    const std::string source = server.root + "/repo/";
    FileFetcher fetcher(source, target);
    fetcher.addSubdirsOffset("dists");
    EXPECT_EQ(source + "dists/p.deb", fetcher.getFile("p.deb", md5_of(CONTENT), "ignored.deb"));
    EXPECT_FALSE(std::filesystem::exists(target));

    error missing = pkgtest::raised([&] { fetcher.getFile("none.deb", "", ""); });
    EXPECT_EQ(4, missing.e_class);
    // The reply code separates the two failures: 2 for a file that is not there, 1 for one whose
    // digest differs.
    EXPECT_EQ(2, missing.e_rep);
    error mismatch = pkgtest::raised([&] { fetcher.getFile("p.deb", md5_of("other"), ""); });
    EXPECT_EQ(1, mismatch.e_rep);
    EXPECT_TRUE(server.requests().empty());
}

// A slash is added to an offset that lacks one, so "repo" becomes "repo/", and "dists/" after it
// gives "repo/dists/". An empty offset changes nothing. The copy starts from the offset reached so
// far and then goes its own way, with its own progress renderer.
TEST_F(FileFetcherTest, OffsetsAccumulateAndCopiesAreIndependent) {
    FileFetcher fetcher(server.root + "/", target);
    fetcher.addSubdirsOffset("repo");
    FileFetcher copy(fetcher);
    copy.addSubdirsOffset("dists/");
    copy.addSubdirsOffset("");
    EXPECT_EQ("repo/", fetcher.subdirsOffset);
    EXPECT_EQ("repo/dists/", copy.subdirsOffset);
    EXPECT_EQ(server.root + "/repo/dists/p.deb", copy.getFile("p.deb", "", ""));
    EXPECT_NE(fetcher.renderer, copy.renderer);
}

TEST_F(FileFetcherTest, CredentialsReachTheServer) {
    TestServer secured({"--auth", "repo:pw"});
    secured.put("f.rpm", CONTENT);
    FileFetcher fetcher(secured.url("auth/"), target);
    fetcher.user = "repo";
    fetcher.password = "pw";
    EXPECT_EQ(CONTENT, read_file(fetcher.getFile("f.rpm", md5_of(CONTENT), "")));
    // Looks at the last request, so an earlier one without credentials would not disturb the test.
    EXPECT_EQ("GET /auth/f.rpm proxied=0 auth=1", secured.requests().back());
}

// Both fetchers report to the same counter, so one file from each gives 2. The two local names
// keep the downloads from writing to the same place.
TEST_F(FileFetcherTest, SharedTotalCountsFilesOfSeveralFetchers) {
    auto total = std::make_shared<ProgressValue<unsigned int>>();
    total->total = 2;
    FileFetcher first = networkFetcher();
    FileFetcher second = networkFetcher();
    first.setTotalProgress(total);
    second.setTotalProgress(total);
    first.getFile("dists/p.deb", "", "one.deb");
    second.getFile("dists/p.deb", "", "two.deb");
    EXPECT_EQ(2u, total->value);
}

}  // namespace

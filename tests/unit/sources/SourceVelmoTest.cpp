// The product package sources against a local installation source made from the fixture tree and,
// for downloads, against the stand-in HTTP server.
#include "sources/SourceVelmo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestServer.h"
#include "common/OptionValues.h"
#include "common/Regexp.h"
#include "common/error.h"
#include "common/md5.h"
#include "common/utils.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "packages/DebPackage.h"
#include "packages/Package.h"
#include "packages/PackagesTestSupport.h"
#include "packages/RPMPackage.h"
#include "packages/Repository.h"
#include "sources/FileFetcher.h"

using namespace sources_test;

namespace {

// Relative to the source root, without a leading or trailing slash. The same text serves as a path
// in the local tree, as the offset expected of a source and as a path on the test server.
const std::string kRelease = "velmo/18.0";
const std::string kDescription = kRelease + "/build.inf3";
// What every description needs besides the directories the tests are about.
const std::string kOsAttributes = "os_name='linux' os_vendor='Debian' os_version='12' os_arch='x86_64' environment=''";
const std::string kComponent =
    "<component name='base' description='Base'><keypackages><keypackage name='velmo-core'/></keypackages></component>";

// Compresses through a temporary text file beside the archive. write_file creates the parent
// directories, so gzPath may lie in a directory that does not exist yet. Both paths are quoted
// because one test uses a directory name full of shell characters.
void gzip_text(const std::string& text, const std::string& gzPath) {
    write_file(gzPath + ".txt", text);
    const std::string command = "gzip -c " + shell_quote(gzPath + ".txt") + " > " + shell_quote(gzPath);
    // A failed gzip stops the test here, before it could go on with a missing or partial archive.
    if (std::system(command.c_str()) != 0) throw std::runtime_error("gzip failed");
    std::filesystem::remove(gzPath + ".txt");
}

std::string md5_of(const std::string& text) {
    Md5Context ctx;
    ctx.update(text.data(), text.size());
    // An MD5 digest in hex takes 32 characters, plus one for the terminating null.
    char buffer[33];
    return ctx.finishText(buffer);
}

std::string printed(const Source& source) {
    std::ostringstream os;
    os << source;
    return os.str();
}

std::string error_text(const error& e) { return e.getText(); }

// A copy of the fixture installation source, with every headers.txt gzipped into headers.gz.
class LocalSource {
public:
    // Works on a copy because tests overwrite and delete headers.gz and add descriptions of their
    // own; the shared fixtures stay as they are.
    LocalSource() {
        root = scratch.path + "/source";
        std::filesystem::copy(std::string(SETWRIGHT_TEST_FIXTURES) + "/velmo/source", root,
                              std::filesystem::copy_options::recursive);
        // gzip_text creates files in the tree while it is being walked. The exact name test keeps
        // those out: neither headers.gz nor the short-lived headers.gz.txt equals headers.txt.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().filename() != "headers.txt") continue;
            gzip_text(read_file(entry.path()), entry.path().parent_path() / "headers.gz");
        }
    }

    std::string url() const { return root + "/products.inf3"; }

    // A build whose description lies at the location below the source root.
    std::shared_ptr<Build> build(const std::string& location) const {
        auto b = std::make_shared<Build>();
        // The first argument is the path to open, the second the location below the source root.
        // The offset of a source follows the second one, so the two can be varied separately.
        b->infFile = std::make_shared<BuildInfFile>(root + "/" + location, location);
        return b;
    }

    ScratchDir scratch;
    std::string root;
};

class SourceVelmoTest : public ::testing::Test {
protected:
    ~SourceVelmoTest() override {
        // Sources first: going, they take their packages out of the repository.
        sources.clear();
        // The repository holds plain pointers, so the fixture frees what is left, both the listed
        // packages and the removed ones.
        for (Package* p : repo.packages) delete p;
        for (Package* p : repo.removed) delete p;
    }

    // The fixture owns the source and the caller borrows it. The pointer stays valid when the
    // vector grows, since only the unique_ptr moves. If the constructor throws, nothing is added
    // to the vector.
    SourceVelmo* make(const std::shared_ptr<Build>& build, char kind) {
        sources.push_back(std::make_unique<SourceVelmo>(&repo, fetcher, build, kind));
        return sources.back().get();
    }

    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const Package* p : repo.packages) result.push_back(p->name);
        return result;
    }

    pkgtest::LogCapture log;
    LocalSource local;
    // Its initialiser calls local.url(), so local has to be declared above it.
    FileFetcher fetcher{local.url(), local.scratch.path + "/target"};
    Repository repo;
    std::vector<std::unique_ptr<SourceVelmo>> sources;
};

// The kind letter selects a directory named in the description, and the offset is the
// description's own directory plus that name: velmo/18.0/build.inf3 with 'u' gives
// velmo/18.0/updates/.
TEST_F(SourceVelmoTest, EachKindTakesItsDirectoryBesideTheDescription) {
    auto build = local.build(kDescription);
    struct Case {
        char kind;
        std::string offset;
        std::string printed;
    };
    const std::vector<Case> cases = {{'b', kRelease + "/dist/", "VelmoSource_b_VELMO_18_0_1"},
                                     {'u', kRelease + "/updates/", "VelmoSource_u_VELMO_18_0_1"},
                                     {'t', kRelease + "/thirdparty/", "VelmoSource_t_VELMO_18_0_1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SourceVelmo* source = make(build, c.kind);
        EXPECT_EQ(c.kind, source->getKind());
        EXPECT_EQ("VELMO_18_0_1", source->getName());
        EXPECT_EQ(c.offset, source->getFetcher().subdirsOffset);
        EXPECT_EQ(c.printed, printed(*source));
        EXPECT_TRUE(source->isDownloadable());
        EXPECT_FALSE(source->isGpgCheck());
        EXPECT_EQ("", source->getGpgPublicKey());
        // getBuild() hands out a weak reference, so it must be locked before it can be compared.
        EXPECT_EQ(build, source->getBuild().lock());
        EXPECT_EQ(1, log.count("Use package source " + local.root + "/" + c.offset + "\n"));
    }
    // The run's fetcher keeps its own offset.
    EXPECT_EQ("", fetcher.subdirsOffset);

    SourceDistVelmo dist(&repo, fetcher, build);
    EXPECT_EQ('b', dist.getKind());
    EXPECT_EQ(kRelease + "/dist/", dist.getFetcher().subdirsOffset);
    dist.setGpgCheck(true, "KEY");
    EXPECT_TRUE(dist.isGpgCheck());
    EXPECT_EQ("KEY", dist.getGpgPublicKey());
}

// Opens the same description as the other tests but gives its location as a bare file name. With
// no directory in the location the offset starts at "/", giving /dist/ where the full location
// gives velmo/18.0/dist/.
TEST_F(SourceVelmoTest, DescriptionAtTheTopOfTheSourceGivesAnOffsetFromItsRoot) {
    auto build = std::make_shared<Build>();
    build->infFile = std::make_shared<BuildInfFile>(local.root + "/" + kDescription, "build.inf3");
    EXPECT_EQ("/dist/", make(build, 'b')->getFetcher().subdirsOffset);
}

TEST_F(SourceVelmoTest, UnknownKindOrMissingDirectoryIsAnInternalErrorAndLeavesNoSource) {
    auto full = local.build(kDescription);
    auto plain = local.build(kRelease + "/build_plain.inf3");
    struct Case {
        std::shared_ptr<Build> build;
        char kind;
        std::string where;
    };
    // Kinds are case-sensitive, so 'B' is as unknown as 'x'. The plain description names no
    // updates or third-party directory, which is reported from a different place than an unknown
    // kind; the expected text tells the two apart.
    const std::vector<Case> cases = {
        {full, 'x', "SourceVelmo, line 56."},
        {full, 'B', "SourceVelmo, line 56."},
        {plain, 'u', "SourceVelmo, line 60."},
        {plain, 't', "SourceVelmo, line 60."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const error e = pkgtest::raised([&] { SourceVelmo(&repo, fetcher, c.build, c.kind); });
        EXPECT_NE(std::string::npos, error_text(e).find(c.where)) << error_text(e);
        EXPECT_EQ(3, e.e_class);
        EXPECT_EQ(3, e.e_supp);
    }
    // A constructor that throws must not leave its source registered, or the repository would keep
    // a pointer to an object that never came to life.
    EXPECT_TRUE(repo.sources.empty());
    // The plain description does have a distribution directory, so the failures above come from
    // the missing entries and not from the file itself.
    EXPECT_EQ(kRelease + "/dist/", SourceVelmo(&repo, fetcher, plain, 'b').getFetcher().subdirsOffset);
}

TEST_F(SourceVelmoTest, FullReadAddsEveryRecordWithTheSourceKindAsType) {
    auto build = local.build(kDescription);
    SourceVelmo* dist = make(build, 'b');
    SourceVelmo* updates = make(build, 'u');
    dist->getBrief();
    EXPECT_TRUE(repo.packages.empty()) << "the brief read adds nothing";

    dist->getFull();
    updates->getFull();
    EXPECT_TRUE(dist->fullRead);
    // An ASSERT, because the checks below index into the list. The order is that of the reads:
    // three records from dist, then one from updates.
    ASSERT_EQ((std::vector<std::string>{"velmo-core", "velmo-php", "velmo-docs", "openssl"}), names());
    for (const Package* p : repo.packages) {
        const bool fromUpdates = std::string(p->name) == "openssl";
        EXPECT_EQ(fromUpdates ? 'u' : 'b', p->getType()) << p->name;
        EXPECT_EQ(fromUpdates ? static_cast<Source*>(updates) : dist, p->source) << p->name;
    }
    // One headers file may mix package formats: the first record becomes an RPM package and the
    // third a Debian one.
    EXPECT_NE(nullptr, dynamic_cast<const RPMPackage*>(repo.packages[0]));
    EXPECT_NE(nullptr, dynamic_cast<const DebPackage*>(repo.packages[2]));
    EXPECT_EQ(2048, repo.packages[0]->size);
    // One message for each of the two full reads; the brief read logs none.
    EXPECT_EQ(2, log.count("Get full packages info from headers."));

    // Read once: a second call adds nothing.
    dist->getFull();
    EXPECT_EQ(4u, repo.packages.size());
}

TEST_F(SourceVelmoTest, PackagesMatchingAnIgnorePatternAreLeftOut) {
    // Set before the read, since the pattern is applied while records are added. It ends in an
    // underscore, which the name velmo-docs lacks, so the match is made against a longer text than
    // the name.
    repo.ignorePatterns.emplace_back("-docs_");
    make(local.build(kDescription), 'b')->getFull();
    EXPECT_EQ((std::vector<std::string>{"velmo-core", "velmo-php"}), names());
}

TEST_F(SourceVelmoTest, EmptyHeadersNameOrEmptyStreamAddsNothing) {
    // The updates element names a directory but no headers file. Such a source has nothing to
    // read, yet still counts as fully read and logs its message.
    write_file(local.root + "/nohead.inf3",
               "<build " + kOsAttributes + " build_dir='dist'><updates updates_dir='updates'/>"
               "<product><release id='R1'/></product>" + kComponent + "</build>");
    SourceVelmo* unnamed = make(local.build("nohead.inf3"), 'u');
    unnamed->getFull();
    EXPECT_TRUE(unnamed->fullRead);
    EXPECT_EQ(1, log.count("Get full packages info from headers."));

    // A valid archive of zero bytes replaces the fixture's: gunzip succeeds and the reader meets
    // the end of the stream before any record.
    gzip_text("", local.root + "/" + kRelease + "/thirdparty/headers.gz");
    SourceVelmo* empty = make(local.build(kDescription), 't');
    empty->getFull();
    EXPECT_TRUE(empty->fullRead);
    EXPECT_TRUE(repo.packages.empty());
}

TEST_F(SourceVelmoTest, UnreadableRecordRaisesTheProductPackagesErrorAndKeepsEarlierPackages) {
    const std::string headers = local.root + "/" + kRelease + "/dist/headers.gz";
    // Three records, each closed by an X line. "good" is complete and is added; "broken" has no V
    // line and raises; "never" is not reached. The blank line after the first record does no harm.
    gzip_text("N:good\nV:1\nX:\n\nN:broken\nL:2\nX:\nN:never\nV:1\nX:\n", headers);
    SourceVelmo* source = make(local.build(kDescription), 'b');
    const error e = pkgtest::raised([&] { source->getFull(); });
    EXPECT_EQ("Failed to read the information about the product packages.\n", error_text(e));
    EXPECT_EQ(1, e.e_class);
    EXPECT_EQ(1, e.e_rep);
    EXPECT_EQ(1, e.e_sys);
    EXPECT_EQ(3, e.e_supp);
    // The precise cause goes to the log, while the error that travels carries just the general
    // text checked above.
    EXPECT_EQ(1, log.count("Error: Unable to process " + headers + ": "));
    EXPECT_EQ(1, log.count("Version number is missing from the package description."));
    EXPECT_EQ((std::vector<std::string>{"good"}), names());
    EXPECT_FALSE(source->fullRead);
}

TEST_F(SourceVelmoTest, HeadersThatFailToDecompressOrAreMissingRaise) {
    const std::string headers = local.root + "/" + kRelease + "/dist/headers.gz";
    // Plain text under the .gz name makes gunzip fail. No record is at fault here, so the gunzip
    // error itself reaches the caller.
    write_file(headers, "N:plain\nV:1\nX:\n");
    SourceVelmo* source = make(local.build(kDescription), 'b');
    const error notGzip = pkgtest::raised([&] { source->getFull(); });
    EXPECT_NE(std::string::npos, error_text(notGzip).find("Error in execution of gunzip")) << error_text(notGzip);
    EXPECT_FALSE(source->fullRead);

    std::filesystem::remove(headers);
    // The failed read left fullRead false, so the same source tries again and now meets the
    // missing file.
    const error missing = pkgtest::raised([&] { source->getFull(); });
    EXPECT_NE(std::string::npos, error_text(missing).find("was not found")) << error_text(missing);
    EXPECT_FALSE(source->fullRead);
    EXPECT_TRUE(repo.packages.empty());
}

TEST_F(SourceVelmoTest, TruncatedHeadersRaiseOnlyTheProductPackagesError) {
    // One record far longer than what survives of the cut archive: the stream ends inside it and
    // gunzip fails too, but only the record error may travel.
    std::string record = "F:big-1-1.x86_64.rpm\nN:big\nV:1\nL:1\n";
    // The length matters: half of the compressed bytes must still end inside this record, after
    // "first" is complete and before the closing X line.
    for (int i = 0; i < 20000; ++i) record += "R:dependency-" + std::to_string(i) + "\n";
    record += "X:\n";
    const std::string headers = local.root + "/" + kRelease + "/dist/headers.gz";
    gzip_text("N:first\nV:1\nX:\n" + record, headers);
    const std::string whole = read_file(headers);
    write_file(headers, whole.substr(0, whole.size() / 2));

    SourceVelmo* source = make(local.build(kDescription), 'b');
    const error e = pkgtest::raised([&] { source->getFull(); });
    EXPECT_EQ("Failed to read the information about the product packages.\n", error_text(e));
    // The gunzip failure is logged, not raised, so it cannot replace the record error already on
    // its way.
    EXPECT_EQ(1, log.count("setwright: Error in execution of gunzip"));
    EXPECT_EQ((std::vector<std::string>{"first"}), names());
    EXPECT_FALSE(source->fullRead);
}

TEST_F(SourceVelmoTest, HeadersPathReachesTheShellAsOneWord) {
    // Holds an apostrophe, spaces and a command substitution. Passed unquoted, the name would
    // split into several words and touch would create the PWNED file looked for below.
    const std::string dir = "it's $(touch PWNED) dir";
    gzip_text("N:odd\nV:1\nX:\n", local.root + "/" + dir + "/headers.gz");
    // build_dir is written in double quotes because its value contains an apostrophe.
    write_file(local.root + "/odd.inf3",
               "<build " + kOsAttributes + " build_dir=\"" + dir + "\" headers_file=\"headers.gz\">" + kComponent +
                   "</build>");
    make(local.build("odd.inf3"), 'b')->getFull();
    EXPECT_EQ((std::vector<std::string>{"odd"}), names());
    EXPECT_FALSE(std::filesystem::exists("PWNED"));
    EXPECT_FALSE(std::filesystem::exists(local.root + "/PWNED"));
}

TEST_F(SourceVelmoTest, SourceOutlivesItsBuild) {
    auto build = local.build(kDescription);
    SourceVelmo* source = make(build, 't');
    // Drops the last owner, as the null lock() below confirms. Reading and printing must therefore
    // work from what the source keeps itself.
    build.reset();
    EXPECT_EQ(nullptr, source->getBuild().lock());
    source->getFull();
    EXPECT_EQ((std::vector<std::string>{"nginx"}), names());
    EXPECT_EQ("VelmoSource_t_VELMO_18_0_1", printed(*source));
}

// Headers and package files fetched from a mirror into the target directory.
class SourceVelmoDownloadTest : public SourceVelmoTest {
protected:
    void SetUp() override {
        // One attempt is enough against a local server. The options are a process-wide singleton,
        // so TearDown sets the count back to 3 for the tests that follow.
        OptionValues::instance().downloadRetryCount = 1;
        target = server.dir.path + "/target";
        // Must happen before a test makes its source, which is built from this fetcher.
        // Descriptions still come from the local tree; headers and packages come from the server,
        // whose root is reached under /files/.
        fetcher = FileFetcher(server.url("files/products.inf3"), target);
    }
    void TearDown() override { OptionValues::instance().downloadRetryCount = 3; }

    // Publishes the headers of the distribution directory on the server.
    void publishHeaders(const std::string& text) {
        // Lies beside the served root, not in it, so the server offers just the copy made by
        // put().
        const std::string gz = server.dir.path + "/headers.gz";
        gzip_text(text, gz);
        server.put(kRelease + "/dist/headers.gz", read_file(gz));
    }

    TestServer server;
    std::string target;
};

TEST_F(SourceVelmoDownloadTest, HeadersAndPackageFilesComeFromTheMirror) {
    const std::string rpm = "rpm payload\n";
    server.put(kRelease + "/dist/core-1-1.x86_64.rpm", rpm);
    // The s line gives the size in bytes, 12 for the payload above, and the M line its MD5 digest.
    // "empty" has no s line and so has size 0.
    publishHeaders("F:core-1-1.x86_64.rpm\nN:core\nV:1\nL:1\ns:12\nM:" + md5_of(rpm) +
                   "\nX:\n"
                   "F:empty-1-1.x86_64.rpm\nN:empty\nV:1\nL:1\nX:\n"
                   "F:doc_1_all.deb\nN:doc\nV:1\ns:5\nX:\n");
    SourceVelmo* source = make(local.build(kDescription), 'b');
    source->getFull();
    ASSERT_EQ((std::vector<std::string>{"core", "empty", "doc"}), names());
    EXPECT_TRUE(std::filesystem::exists(target + "/" + kRelease + "/dist/headers.gz"));

    source->downloadPackage(repo.packages[0]);
    // A successful download replaces the bare file name of the package with its full path below
    // the target, where the directories of the mirror are repeated.
    EXPECT_EQ(target + "/" + kRelease + "/dist/core-1-1.x86_64.rpm", repo.packages[0]->getFileName());
    EXPECT_EQ(rpm, read_file(repo.packages[0]->getFileName()));

    // Size 0 and packages that rpm does not handle are not fetched; neither is no package.
    source->downloadPackage(repo.packages[1]);
    EXPECT_EQ("empty-1-1.x86_64.rpm", repo.packages[1]->getFileName());
    EXPECT_EQ(1, log.count("getFileSize is 0 for empty, skip from downloading!"));
    source->downloadPackage(repo.packages[2]);
    EXPECT_EQ("doc_1_all.deb", repo.packages[2]->getFileName());
    source->downloadPackage(nullptr);

    // The full request log proves the skips: one request for the headers, one for core, and none
    // for the other two packages or the null one.
    const std::vector<std::string> expected = {"GET /files/" + kRelease + "/dist/headers.gz proxied=0 auth=0",
                                               "GET /files/" + kRelease + "/dist/core-1-1.x86_64.rpm proxied=0 auth=0"};
    EXPECT_EQ(expected, server.requests());
}

TEST_F(SourceVelmoDownloadTest, PackageFileMustMatchItsDigest) {
    server.put(kRelease + "/dist/core-1-1.x86_64.rpm", "tampered");
    // No M line: the digest of zeros is expected, which no real file has.
    publishHeaders("F:core-1-1.x86_64.rpm\nN:core\nV:1\nL:1\ns:8\nX:\n");
    SourceVelmo* source = make(local.build(kDescription), 'b');
    source->getFull();
    ASSERT_EQ(1u, repo.packages.size());
    const error e = pkgtest::raised([&] { source->downloadPackage(repo.packages[0]); });
    EXPECT_NE(std::string::npos, error_text(e).find("MD5 checksum")) << error_text(e);
    // The package keeps its bare name after the failure, so it does not point at the rejected
    // file.
    EXPECT_EQ("core-1-1.x86_64.rpm", repo.packages[0]->getFileName());
}

}  // namespace

/*
 * Drives SourceRepodata over yum repositories and checks the packages, dependencies, file entries
 * and errors that come out. One fixture uses a repository that createrepo_c makes from built RPMs;
 * the other writes index and lists by hand for details and failures. Constructing a source reads
 * the index, the brief read takes packages from the primary list, and the full read adds the file
 * lists, so a test must have its index in place before it makes the source. Uncompressed copies go
 * to the shared /tmp, which is why tests compare its content before and after.
 */
#include <glob.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestServer.h"
#include "common/Digest.h"
#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "packages/DependencyFile.h"
#include "packages/PackagesTestSupport.h"
#include "packages/RPMPackage.h"
#include "packages/Repository.h"
#include "sources/SourceConfig.h"
#include "sources/SourceRepodata.h"

using namespace sources_test;

namespace {

namespace fs = std::filesystem;

std::string text_of(const DependencyPtr& dependency) {
    std::ostringstream os;
    os << *dependency;
    return os.str();
}

// File entries are dependencies in the same list, so they are left out here; file_entries() covers
// them.
std::vector<std::string> texts(const DependencyList& list) {
    std::vector<std::string> result;
    for (const auto& d : list)
        if (!dynamic_cast<const DependencyFile*>(d.get())) result.push_back(text_of(d));
    return result;
}

// path -> mode of the file entries among the provides.
std::map<std::string, int> file_entries(const Package* package) {
    // The key is the full path, so of two entries with the same path the later one shows.
    std::map<std::string, int> result;
    for (const auto& d : package->provideList)
        if (auto* f = dynamic_cast<const DependencyFile*>(d.get()))
            result[std::string(f->directory) + f->baseName] = f->mode;
    return result;
}

// Gives the first package of that name, or null, which callers check with an ASSERT before using
// it.
Package* by_name(Repository& repository, const std::string& name) {
    for (Package* p : repository.packages)
        if (name == p->name) return p;
    return nullptr;
}

// The uncompressed copies left in /tmp by metadata reads.
std::set<std::string> leftover_temporaries() {
    std::set<std::string> names;
    for (const char* pattern : {"/tmp/setwright_tmp_primary*", "/tmp/setwright_tmp_filelist*"}) {
        // Zeroed so that globfree() has nothing to release when the pattern matches no file and
        // glob() returns an error code.
        glob_t g{};
        if (::glob(pattern, 0, nullptr, &g) == 0)
            for (size_t i = 0; i < g.gl_pathc; ++i) names.insert(g.gl_pathv[i]);
        ::globfree(&g);
    }
    return names;
}

// The copies this process left: new since `before` and still there a while later. Tests running
// in parallel share /tmp, and their own copies go away with their reads.
std::set<std::string> left_since(const std::set<std::string>& before) {
    std::set<std::string> added;
    // Looks up to 50 times with a tenth of a second between, so about five seconds at most, and
    // stops at the first look that finds nothing new.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // Starting afresh makes the result that of the last look; a copy of another test that went
        // away meanwhile is not reported.
        added.clear();
        for (const std::string& name : leftover_temporaries())
            if (!before.count(name)) added.insert(name);
        if (added.empty()) break;
        ::usleep(100 * 1000);
    }
    return added;
}

// Packages live until the process ends; this keeps those of a finished test reachable.
void keep_alive(const Repository& repository) {
    // Never destroyed, so that the leak check at exit still sees the pointers.
    static auto* kept = new std::vector<Package*>;
    // Has to run after the sources are gone and before the repository is destroyed, so the
    // pointers are taken from their final lists.
    kept->insert(kept->end(), repository.packages.begin(), repository.packages.end());
    kept->insert(kept->end(), repository.removed.begin(), repository.removed.end());
}

// A repository built by createrepo_c from the RPMs of tests/fixtures/yum, made once for the suite.
class CreaterepoRepository : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        built = std::make_unique<ScratchDir>();
        const std::string command =
            std::string(SETWRIGHT_TEST_FIXTURES) + "/yum/make_repo.sh " + built->path + " >/dev/null";
        // When the script fails this returns at once and repo stays empty.
        ASSERT_EQ(0, std::system(command.c_str())) << "building the test repository failed";
        repo = built->path + "/repo";
    }
    static void TearDownTestSuite() { built.reset(); }

    void SetUp() override {
        OptionValues::instance().downloadRetryCount = 1;
        // Taken before the test body runs, so copies that were already in /tmp are not blamed on
        // its reads.
        before = leftover_temporaries();
    }
    void TearDown() override {
        // Restores the option for later tests, because the option object is shared by the process.
        OptionValues::instance().downloadRetryCount = 3;
        keep_alive(repository);
    }

    static std::unique_ptr<ScratchDir> built;
    static std::string repo;
    std::set<std::string> before;
    ScratchDir scratch;
    Repository repository;
};

std::unique_ptr<ScratchDir> CreaterepoRepository::built;
std::string CreaterepoRepository::repo;

TEST_F(CreaterepoRepository, BriefReadTurnsPrimaryPackagesIntoUpdatePackagesWithDependencies) {
    // The index has been read when the constructor returns, so the two locations can be checked
    // before a package is read.
    SourceRepodata source(&repository, repo, "", "", scratch.path + "/target");
    EXPECT_NE(std::string::npos, source.primaryLocation.find("primary.xml.gz"));
    EXPECT_NE(std::string::npos, source.filelistsLocation.find("filelists.xml.gz"));
    source.getBrief();

    ASSERT_EQ(3u, repository.packages.size());
    EXPECT_EQ(3u, source.packagesByChecksum().size());
    for (const Package* p : repository.packages) {
        EXPECT_NE(nullptr, dynamic_cast<const RPMPackage*>(p));
        EXPECT_EQ('u', p->getType());
        EXPECT_EQ(&source, p->source);
        EXPECT_STREQ("noarch", p->arch);
        EXPECT_GT(p->size, 0);
        EXPECT_GT(p->getBuildTime(), 0);
        EXPECT_GT(p->installTime, 0);
    }

    Package* alpha = by_name(repository, "yum-alpha");
    ASSERT_NE(nullptr, alpha);
    // Epoch 0 of the package itself is dropped; that of its dependencies is kept.
    EXPECT_EQ("1.2-3", alpha->version->asString());
    EXPECT_EQ("yum-alpha-1.2-3.noarch.rpm", alpha->getFileName());
    // The epoch 0 written in the dependency stays in the text, since a relation is passed on as
    // the list gives it.
    EXPECT_EQ(std::vector<std::string>{"yum-beta >= 0:2.0"}, texts(alpha->requireList));
    EXPECT_EQ(std::vector<std::string>{"yum-gamma < 0:1"}, texts(alpha->conflictList));
    EXPECT_EQ(std::vector<std::string>{"yum-old"}, texts(alpha->obsoleteList));
    const auto provides = texts(alpha->provideList);
    // Searched for instead of compared as a whole, because rpm adds provides of its own, such as
    // the package's name and version.
    EXPECT_NE(provides.end(), std::find(provides.begin(), provides.end(), "alpha-cap = 0:1.2"));
    EXPECT_TRUE(file_entries(alpha).empty()) << "file lists come with the full read only";

    Package* beta = by_name(repository, "yum-beta");
    ASSERT_NE(nullptr, beta);
    // A non-zero epoch stays part of the version, unlike the zero epoch of yum-alpha.
    EXPECT_EQ("2:2.0-1", beta->version->asString());
    // Until a package is downloaded its file name is the location from the list, relative to the
    // repository.
    EXPECT_EQ("extra/yum-beta-2.0-1.noarch.rpm", beta->getFileName());

    Package* gamma = by_name(repository, "yum-gamma");
    ASSERT_NE(nullptr, gamma);
    // Requirements on rpmlib() features, which rpm adds to packages by itself, are dropped by the
    // reader, so nothing is left here.
    EXPECT_TRUE(gamma->requireList.empty());

    EXPECT_EQ(std::set<std::string>{}, left_since(before));
}

TEST_F(CreaterepoRepository, FullReadAddsFileEntriesWithTheirKinds) {
    SourceRepodata source(&repository, repo, "", "", scratch.path + "/target");
    source.getFull();

    // The modes are octal file type bits: 040000 marks a directory and 0120000 a symbolic link. A
    // ghost file is recorded with the link's bits, while the entry called link has no kind in the
    // file lists and gets 0 like a plain file.
    const std::map<std::string, int> expected = {
        {"/usr/share/yum-alpha", 040000},
        {"/usr/share/yum-alpha/file.txt", 0},
        {"/usr/share/yum-alpha/ghost.log", 0120000},
        {"/usr/share/yum-alpha/link", 0},
    };
    EXPECT_EQ(expected, file_entries(by_name(repository, "yum-alpha")));
    EXPECT_EQ((std::map<std::string, int>{{"/usr/share/yum-beta/readme", 0}}),
              file_entries(by_name(repository, "yum-beta")));
    // A package without files is still a valid one and just ends up with no entries.
    EXPECT_TRUE(file_entries(by_name(repository, "yum-gamma")).empty());
    EXPECT_EQ(std::set<std::string>{}, left_since(before));

    // A file requirement is now satisfied by the repository.
    auto* needer = new RPMPackage("needs-file", "1-1");
    needer->addRequire("/usr/share/yum-beta/readme");
    repository.addPackage(needer, nullptr);
    repository.resolveRequires();
    // The path is matched against the file entries that the full read added to yum-beta's
    // provides, so this also shows that the entries are usable for resolving.
    EXPECT_EQ(0u, repository.unresolved.count(needer));
}

TEST_F(CreaterepoRepository, RepositoryOverHttpIsFetchedWithCredentialsAndPackagesDownloaded) {
    TestServer server({"--auth", "user:secret"});
    // Copied below the server's root, from where it is reached under the auth/ prefix that asks
    // for credentials.
    fs::copy(repo, server.root + "/repo", fs::copy_options::recursive);
    const std::string target = scratch.path + "/target";

    SourceRepodata source(&repository, server.url("auth/repo"), "user", "secret", target);
    EXPECT_TRUE(source.isDownloadable());
    source.getFull();
    ASSERT_EQ(3u, repository.packages.size());
    // The index is stored in the target directory under the same relative path as in the
    // repository.
    EXPECT_TRUE(fs::is_regular_file(target + "/repodata/repomd.xml"));

    Package* beta = by_name(repository, "yum-beta");
    ASSERT_NE(nullptr, beta);
    // Fetches the file into the target directory and changes the package's file name from the
    // relative location to the local path.
    source.downloadPackage(beta);
    EXPECT_EQ(target + "/extra/yum-beta-2.0-1.noarch.rpm", beta->getFileName());
    EXPECT_EQ(read_file(repo + "/extra/yum-beta-2.0-1.noarch.rpm"), read_file(beta->getFileName()));

    // The server answers 401 to every request without the credentials.
    const auto requests = server.requests();
    // Searches the server's request log for the package itself, so that credentials sent just for
    // the metadata would not be enough.
    EXPECT_NE(requests.end(), std::find_if(requests.begin(), requests.end(), [](const std::string& line) {
                  return line.find("/auth/repo/extra/yum-beta-2.0-1.noarch.rpm") != std::string::npos &&
                         line.find("auth=1") != std::string::npos;
              }));
    EXPECT_EQ(std::set<std::string>{}, left_since(before));
}

TEST_F(CreaterepoRepository, DestroyingTheSourceTakesItsPackagesOut) {
    // A package without a source, to tell apart taking out the source's packages from emptying the
    // repository.
    auto* other = new RPMPackage("other", "1-1");
    repository.addPackage(other, nullptr);
    {
        SourceRepodata source(&repository, repo, "", "", scratch.path + "/target");
        source.getBrief();
        EXPECT_EQ(4u, repository.packages.size());
    }
    // The three packages of the source left with it at the end of the block.
    EXPECT_EQ(std::vector<Package*>{other}, repository.packages);
}

// Hand-written metadata for the error paths and the details createrepo_c never writes.
class HandWrittenMetadata : public ::testing::Test {
protected:
    void SetUp() override {
        // Ends in a slash, so the helpers append relative paths to it directly. Expected error
        // texts rely on this too.
        root = scratch.path + "/repo/";
        before = leftover_temporaries();
    }
    void TearDown() override { keep_alive(repository); }

    // Writes the entries in the given order, which matters when a type occurs twice. It gives no
    // checksums, so tests that need them write their own index.
    void index(const std::vector<std::pair<std::string, std::string>>& entries) {
        std::string xml = "<?xml version=\"1.0\"?>\n<repomd>\n";
        for (const auto& [type, href] : entries)
            xml += "  <data type=\"" + type + "\"><location href=\"" + href + "\"/></data>\n";
        write_file(root + "repodata/repomd.xml", xml + "</repomd>\n");
    }

    // The checksum stands last in the element, after the body, and is the id by which the file
    // lists refer to the package.
    static std::string package(const std::string& name, const std::string& checksum, const std::string& body) {
        return "<package type=\"rpm\"><name>" + name + "</name><arch>x86_64</arch>" + body + "<checksum>" + checksum +
               "</checksum></package>\n";
    }
    // Gives the file time 10 and the build time 20, so that a test can tell which ended up where.
    // The version argument is the raw attribute text, for instance ver="1" rel="1".
    static std::string standard(const std::string& version, const std::string& size, const std::string& format) {
        return "<version " + version + "/><time file=\"10\" build=\"20\"/><size package=\"" + size +
               "\"/><location href=\"p.rpm\"/>" + format;
    }

    void primary(const std::string& packages, const std::string& file = "repodata/primary.xml") {
        write_file(root + file, "<?xml version=\"1.0\"?>\n<metadata>\n" + packages + "</metadata>\n");
    }
    void filelists(const std::string& packages, const std::string& file = "repodata/filelists.xml") {
        write_file(root + file, "<?xml version=\"1.0\"?>\n<filelists>\n" + packages + "</filelists>\n");
    }
    // Replaces the file by one with .gz appended. With -n neither name nor time is stored, so
    // equal input gives equal output. A failure here returns from the helper alone, not from the
    // test.
    void gzip(const std::string& file) { ASSERT_EQ(0, std::system(("gzip -n " + root + file).c_str())); }

    // Reads the index during construction, so index() must have been called before, and an index
    // that cannot be used throws from here.
    std::unique_ptr<SourceRepodata> open() {
        return std::make_unique<SourceRepodata>(&repository, root, "", "", scratch.path + "/target");
    }

    ScratchDir scratch;
    std::string root;
    std::set<std::string> before;
    Repository repository;
};

TEST_F(HandWrittenMetadata, DependencyEntriesBecomeRelationTexts) {
    // No list is ever opened in this test; the index is there because the source cannot be
    // constructed without one.
    index({{"primary", "repodata/primary.xml"}});
    auto source = open();
    // Without flags the version is ignored and just the name remains. An epoch is written when it
    // is given, even 0, and a missing release leaves the dash, so EQ with version 2 gives "foo =
    // 2-".
    struct Case {
        const char* entry;
        const char* text;
    } cases[] = {
        {R"(name="foo" flags="GE" epoch="0" ver="1.2" rel="3")", "foo >= 0:1.2-3"},
        {R"(name="foo" epoch="1" ver="1.2" rel="3")", "foo"},
        {R"(name="foo" flags="EQ" ver="2")", "foo = 2-"},
        {R"(name="foo" flags="LE" ver="2" rel="1")", "foo <= 2-1"},
        {R"(name="foo" flags="LT" epoch="3" ver="2" rel="1")", "foo < 3:2-1"},
        {R"(name="foo" flags="GT" ver="2" rel="1")", "foo > 2-1"},
    };
    for (const auto& c : cases) {
        // The entry becomes the root element of a small document of its own, which is what the
        // conversion takes.
        TiXmlDocument doc;
        doc.Parse((std::string("<rpm:entry ") + c.entry + "/>").c_str());
        EXPECT_EQ(c.text, source->makeDependencyText(doc.RootElement())) << c.entry;
    }
}

TEST_F(HandWrittenMetadata, BrokenDependencyEntriesNameTheRepository) {
    index({{"primary", "repodata/primary.xml"}});
    auto source = open();
    // A missing name and an empty one count as the same mistake; a condition outside the known set
    // is reported with its value.
    struct Case {
        const char* entry;
        const char* wanted;
    } cases[] = {
        {R"(flags="GE" ver="1")", "A dependency name is missing."},
        {R"(name="" ver="1")", "A dependency name is missing."},
        {R"(name="foo" flags="NE" ver="1")", "Unknown condition 'NE'"},
    };
    for (const auto& c : cases) {
        TiXmlDocument doc;
        doc.Parse((std::string("<rpm:entry ") + c.entry + "/>").c_str());
        error e = pkgtest::raised([&] { source->makeDependencyText(doc.RootElement()); });
        EXPECT_NE(std::string::npos, e.getText().find(c.wanted)) << e.getText();
        // The message has to name the repository, as several may be in use.
        EXPECT_NE(std::string::npos, e.getText().find(root)) << e.getText();
        EXPECT_EQ(1, e.e_class);
        EXPECT_EQ(2, e.e_supp);
    }
}

TEST_F(HandWrittenMetadata, LastPrimaryEntryOfTheIndexWinsAndPlainFilesAreReadAsFetched) {
    // The first primary entry points to a file that does not exist, so the read can succeed only
    // with the later one. The unknown type between them has to be passed over.
    index({{"primary", "repodata/missing.xml"},
           {"other", "repodata/other.xml"},
           {"primary", "repodata/primary.xml"},
           {"filelists", "repodata/filelists.xml"}});
    primary(package("p", "c1",
                    standard(R"(epoch="0" ver="1.2" rel="3")", "5",
                             "<format><rpm:requires><rpm:entry name=\"rpmlib(Foo)\"/><rpm:entry name=\"q\"/>"
                             "</rpm:requires></format>")));
    filelists(R"(<package pkgid="c1" name="p"><file>/a</file></package>)");
    auto source = open();
    EXPECT_EQ("repodata/primary.xml", source->primaryLocation);
    source->getFull();
    ASSERT_EQ(1u, repository.packages.size());
    const Package* p = repository.packages[0];
    // The epoch 0 of the package is dropped from its version.
    EXPECT_EQ("1.2-3", p->version->asString());
    EXPECT_STREQ("x86_64", p->arch);
    EXPECT_EQ(5, p->size);
    // The build attribute of the time element becomes the build time, and the file attribute fills
    // the install time.
    EXPECT_EQ(20, p->getBuildTime());
    EXPECT_EQ(10, p->installTime);
    EXPECT_EQ("p.rpm", p->getFileName());
    EXPECT_EQ(std::vector<std::string>{"q"}, texts(p->requireList)) << "rpmlib() features are the package tool's";
    // The file list entry was found through the checksum c1.
    EXPECT_EQ(1u, file_entries(p).size());
}

TEST_F(HandWrittenMetadata, AnyGzInTheLocalPathMeansCompressed) {
    // The first location has .gz in a directory name and not at its end.
    index({{"primary", "repodata/x.gz.d/primary.xml"}, {"filelists", "repodata/filelists.xml.gz"}});
    primary(package("p", "c1", standard(R"(ver="1" rel="1")", "1", "<format/>")), "repodata/x.gz.d/primary.xml");
    gzip("repodata/x.gz.d/primary.xml");
    // Undoes the renaming done by gzip: the content is compressed while the file name ends in
    // .xml. The read works only if the directory's name is enough to have it uncompressed.
    fs::rename(root + "repodata/x.gz.d/primary.xml.gz", root + "repodata/x.gz.d/primary.xml");
    filelists(R"(<package pkgid="c1" name="p"><file type="dir">/d</file></package>)");
    gzip("repodata/filelists.xml");
    auto source = open();
    source->getFull();
    ASSERT_EQ(1u, repository.packages.size());
    // The type "dir" in the file list becomes the directory bits.
    EXPECT_EQ((std::map<std::string, int>{{"/d", 040000}}), file_entries(repository.packages[0]));
    EXPECT_EQ(std::set<std::string>{}, left_since(before));
}

// Every metadata file that the index gives a checksum of is checked against it, in the type the
// index names, before it is parsed; one that does not match names itself and the repository.
TEST_F(HandWrittenMetadata, MetadataIsCheckedAgainstTheChecksumsOfTheIndex) {
    using digest::Algorithm;
    const std::string list = "<?xml version=\"1.0\"?>\n<metadata>\n" +
                             package("p", "c1", standard(R"(ver="1" rel="1")", "1", "<format/>")) + "</metadata>\n";
    const std::string files =
        "<?xml version=\"1.0\"?>\n<filelists>\n"
        "<package pkgid=\"c1\" name=\"p\"><file>/a</file></package></filelists>\n";
    // Same checksum id and layout as the genuine list but another package name, so a list accepted
    // by mistake would show in the repository.
    const std::string tampered = "<?xml version=\"1.0\"?>\n<metadata>\n" +
                                 package("evil-pkg", "c1", standard(R"(ver="1" rel="1")", "1", "<format/>")) +
                                 "</metadata>\n";
    // The cast to unsigned char is needed because toupper is undefined for negative values.
    auto upper = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string goodFiles = digest::of_text(Algorithm::sha256, files);
    // The accepted cases show that neither the case of the digits nor that of the type name
    // matters, and that "sha" means sha1. A type that is not known refuses the file instead of
    // skipping the check. The last case hashes the file lists with a blank added, so just the
    // second file fails.
    struct Case {
        const char* what;
        std::string primaryType, primarySum;
        std::string filelistsType, filelistsSum;
        std::string served;   // the primary list served
        const char* refused;  // the file named in the error; null: accepted
    } cases[] = {
        {"sha256", "sha256", digest::of_text(Algorithm::sha256, list), "sha256", goodFiles, list, nullptr},
        {"sha1", "sha1", digest::of_text(Algorithm::sha1, list), "sha256", goodFiles, list, nullptr},
        {"sha, the old name of sha1", "sha", digest::of_text(Algorithm::sha1, list), "sha256", goodFiles, list,
         nullptr},
        {"md5", "md5", digest::of_text(Algorithm::md5, list), "md5", digest::of_text(Algorithm::md5, files), list,
         nullptr},
        {"upper-case digits", "sha256", upper(digest::of_text(Algorithm::sha256, list)), "sha256", goodFiles, list,
         nullptr},
        {"an upper-case type", "SHA256", digest::of_text(Algorithm::sha256, list), "Sha1",
         digest::of_text(Algorithm::sha1, files), list, nullptr},
        {"a changed list under an upper-case type", "SHA256", digest::of_text(Algorithm::sha256, list), "sha256",
         goodFiles, tampered, "repodata/primary.xml"},
        {"a changed primary list", "sha256", digest::of_text(Algorithm::sha256, list), "sha256", goodFiles, tampered,
         "repodata/primary.xml"},
        {"a changed primary list, sha1", "sha1", digest::of_text(Algorithm::sha1, list), "sha256", goodFiles, tampered,
         "repodata/primary.xml"},
        {"a checksum type not known", "crc32", "0a1b2c3d", "sha256", goodFiles, list, "repodata/primary.xml"},
        {"changed file lists", "sha256", digest::of_text(Algorithm::sha256, list), "sha256",
         digest::of_text(Algorithm::sha256, files + " "), list, "repodata/filelists.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, before the source is made, since the constructor takes the
        // checksums from it.
        write_file(root + "repodata/repomd.xml",
                   "<repomd><data type=\"primary\"><checksum type=\"" + c.primaryType + "\">" + c.primarySum +
                       "</checksum><location href=\"repodata/primary.xml\"/></data>"
                       "<data type=\"filelists\"><checksum type=\"" +
                       c.filelistsType + "\">" + c.filelistsSum +
                       "</checksum><location href=\"repodata/filelists.xml\"/></data></repomd>");
        write_file(root + "repodata/primary.xml", c.served);
        write_file(root + "repodata/filelists.xml", files);
        // A repository per case keeps the packages of one case out of the counts of the next.
        Repository own;
        {
            SourceRepodata source(&own, root, "", "", scratch.path + "/target");
            if (!c.refused) {
                source.getFull();
                EXPECT_EQ(1u, own.packages.size());
                // One file entry shows that the file lists passed their check as well and were
                // read.
                for (const Package* p : own.packages) EXPECT_EQ(1u, file_entries(p).size());
            } else {
                // The full read covers both files, so a failure in either one surfaces from this
                // call.
                const error e = pkgtest::raised([&] { source.getFull(); });
                EXPECT_NE(std::string::npos, e.getText().find(c.refused)) << e.getText();
                EXPECT_NE(std::string::npos, e.getText().find(root)) << e.getText();
                EXPECT_EQ(1, e.e_class);
                // When the file lists are the ones refused, the package p of the accepted primary
                // list may still be here; the changed list's package must not be in any case.
                for (const Package* p : own.packages) EXPECT_NE("evil-pkg", std::string(p->name));
            }
        }
        // Runs after the block has destroyed the source, when the package lists no longer change.
        keep_alive(own);
    }
}

// A compressed list is checked as fetched and, uncompressed, against the open checksum; the
// uncompressed copy that does not match is not left behind.
TEST_F(HandWrittenMetadata, UncompressedMetadataIsCheckedAgainstTheOpenChecksum) {
    using digest::Algorithm;
    // Repeats in memory what primary() writes to disk, byte for byte, because gzip replaces the
    // plain file and its digest is needed as the open checksum.
    const std::string list = "<?xml version=\"1.0\"?>\n<metadata>\n" +
                             package("p", "c1", standard(R"(ver="1" rel="1")", "1", "<format/>")) + "</metadata>\n";
    primary(package("p", "c1", standard(R"(ver="1" rel="1")", "1", "<format/>")));
    gzip("repodata/primary.xml");
    // Taken from the compressed bytes, so in both rounds the file passes the first check and the
    // outcome rests on the open checksum.
    const std::string compressed = digest::of_text(Algorithm::sha256, read_file(root + "repodata/primary.xml.gz"));
    // The second digest is of the same text with one more line end, so it cannot match the
    // uncompressed list. The name open hides the fixture's function of that name inside the loop.
    for (const auto& [open, accepted] : {std::pair<std::string, bool>{digest::of_text(Algorithm::sha256, list), true},
                                         {digest::of_text(Algorithm::sha256, list + "\n"), false}}) {
        SCOPED_TRACE(accepted ? "matching" : "not matching");
        write_file(root + "repodata/repomd.xml",
                   "<repomd><data type=\"primary\"><checksum type=\"sha256\">" + compressed +
                       "</checksum><open-checksum type=\"sha256\">" + open +
                       "</open-checksum><location href=\"repodata/primary.xml.gz\"/></data></repomd>");
        Repository own;
        {
            SourceRepodata source(&own, root, "", "", scratch.path + "/target");
            if (accepted) {
                source.getBrief();
                EXPECT_EQ(1u, own.packages.size());
            } else {
                const error e = pkgtest::raised([&] { source.getBrief(); });
                // The message names the compressed file, as the index does, and says that the open
                // checksum was the one that failed.
                EXPECT_NE(std::string::npos, e.getText().find("repodata/primary.xml.gz")) << e.getText();
                EXPECT_NE(std::string::npos, e.getText().find("open checksum")) << e.getText();
                EXPECT_TRUE(own.packages.empty());
            }
        }
        keep_alive(own);
        // No copy may remain in either round, whether it was parsed or refused.
        EXPECT_EQ(std::set<std::string>{}, left_since(before));
    }
}

// A downloaded list that does not match is not left in the target directory.
TEST_F(HandWrittenMetadata, DownloadedMetadataThatDoesNotMatchIsNotKept) {
    TestServer server;
    const std::string target = scratch.path + "/target";
    const std::string genuine = "<metadata>" +
                                package("p", "c1",
                                        R"(<version ver="1" rel="1"/><time file="1" build="1"/><size package="1"/>)"
                                        R"(<location href="p.rpm"/><format/>)") +
                                "</metadata>";
    server.put("repo/repodata/repomd.xml", "<repomd><data type=\"primary\"><checksum type=\"sha256\">" +
                                               digest::of_text(digest::Algorithm::sha256, genuine) +
                                               "</checksum><location href=\"repodata/primary.xml\"/></data></repomd>");
    // The added comment leaves the document well-formed with the same package in it, so the
    // checksum is the one thing that can refuse it.
    server.put("repo/repodata/primary.xml", genuine + "<!-- changed -->");
    SourceRepodata source(&repository, server.url("files/repo/"), "", "", target);
    const error e = pkgtest::raised([&] { source.getBrief(); });
    EXPECT_NE(std::string::npos, e.getText().find(server.url("files/repo/"))) << e.getText();
    // A file left there could be taken for a good one later.
    EXPECT_FALSE(fs::exists(target + "/repodata/primary.xml"));
    EXPECT_TRUE(repository.packages.empty());
}

// The checksum failures and the warning of a list without a checksum name the repository by its
// URL without the password of its credentials: in the error as raised, in its report and on the
// console.
TEST_F(HandWrittenMetadata, ChecksumFailuresNameTheMirrorWithoutItsPassword) {
    const std::string password = "s3cret-pw";
    TestServer server({"--auth", "mirror-user:" + password});
    const std::string plain = server.url("files/repo/");
    // Puts the credentials between the scheme and the rest of the server's address.
    const std::string url = "http://mirror-user:" + password + "@" + plain.substr(std::string("http://").size());
    const std::string list = "<metadata>" +
                             package("p", "c1",
                                     R"(<version ver="1" rel="1"/><time file="1" build="1"/><size package="1"/>)"
                                     R"(<location href="p.rpm"/><format/>)") +
                             "</metadata>";
    // The first two cases end in an error, the third is read with just a warning. In the three of
    // them the repository has to be named.
    struct Case {
        const char* what;
        std::string checksum;
        bool fails;
    } cases[] = {
        {"a list that does not match",
         "<checksum type=\"sha256\">" + digest::of_text(digest::Algorithm::sha256, list + " ") + "</checksum>", true},
        {"a checksum of an unknown type", "<checksum type=\"crc32\">0a1b2c3d</checksum>", true},
        {"no checksum", "", false},
    };
    // Saved because the level is shared by the process; it is raised so that console messages are
    // written and can be captured.
    const int consoleLevel = Log::consoleLevel;
    Log::consoleLevel = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.put("repo/repodata/repomd.xml", "<repomd><data type=\"primary\">" + c.checksum +
                                                   "<location href=\"repodata/primary.xml\"/></data></repomd>");
        server.put("repo/repodata/primary.xml", list);
        Repository own;
        {
            SourceRepodata source(&own, url, "", "", scratch.path + "/target");
            std::string shown;
            // Has to start before the read, as both the warning and messages on the way to an
            // error are written during it.
            testing::internal::CaptureStderr();
            if (c.fails) {
                const error e = pkgtest::raised([&] { source.getBrief(); });
                // The raw lines of the error are looked at as well as its report, so a password
                // masked just in the final output would still be found.
                for (const std::string& line : e.lines) shown += line + "\n";
                shown += e.getReport();
            } else {
                source.getBrief();
            }
            shown += testing::internal::GetCapturedStderr();
            EXPECT_EQ(std::string::npos, shown.find(password)) << shown;
            EXPECT_NE(std::string::npos, shown.find("mirror-user:***@" + plain.substr(7))) << shown;
        }
        keep_alive(own);
    }
    Log::consoleLevel = consoleLevel;
}

TEST_F(HandWrittenMetadata, MetadataThatDoesNotUnpackIsReportedWithItsPath) {
    index({{"primary", "repodata/primary.xml.gz"}, {"filelists", "repodata/filelists.xml.gz"}});
    write_file(root + "repodata/primary.xml.gz", "not compressed");
    auto source = open();
    error e = pkgtest::raised([&] { source->getBrief(); });
    EXPECT_NE(std::string::npos, e.getText().find("Unable to extract the file " + root + "repodata/primary.xml.gz"))
        << e.getText();
    // An unpacking failure of the primary list has class 4, while that of the file lists further
    // down has class 1.
    EXPECT_EQ(4, e.e_class);
    EXPECT_FALSE(source->briefRead);
    EXPECT_EQ(std::set<std::string>{}, left_since(before));

    // Repairs the primary list and leaves the file lists unreadable. The same source object is
    // used again, so a failed brief read must be repeatable.
    primary(package("p", "c1", standard(R"(ver="1" rel="1")", "1", "<format/>")), "repodata/plain.xml");
    gzip("repodata/plain.xml");
    fs::rename(root + "repodata/plain.xml.gz", root + "repodata/primary.xml.gz");
    write_file(root + "repodata/filelists.xml.gz", "not compressed");
    e = pkgtest::raised([&] { source->getFull(); });
    EXPECT_NE(std::string::npos, e.getText().find("Unable to extract the file " + root + "repodata/filelists.xml.gz"))
        << e.getText();
    EXPECT_EQ(1, e.e_class);
    // The full read has done the brief part first, and that one counts as finished although the
    // file lists failed.
    EXPECT_TRUE(source->briefRead);
    EXPECT_FALSE(source->fullRead);
}

TEST_F(HandWrittenMetadata, BadNumbersNameTheFileAndPosition) {
    index({{"primary", "repodata/primary.xml"}});
    // The first body has a number followed by a letter, the second no digits: a number has to make
    // up the whole attribute, so "12a" is not read as 12.
    const char* bodies[] = {
        R"(<version ver="1" rel="1"/><time file="10" build="20"/><size package="12a"/><location href="p.rpm"/><format/>)",
        R"(<version ver="1" rel="1"/><time file="10" build="x"/><size package="1"/><location href="p.rpm"/><format/>)",
    };
    for (const char* body : bodies) {
        // A good package comes first to show that packages are added as they are read and are not
        // withdrawn on a later failure.
        primary(package("ok", "c0", standard(R"(ver="1" rel="1")", "1", "<format/>")) + package("p", "c1", body));
        Repository local;
        {
            SourceRepodata source(&local, root, "", "", scratch.path + "/target");
            error e = pkgtest::raised([&] { source.getBrief(); });
            EXPECT_NE(std::string::npos,
                      e.getText().find("Invalid number format in the file " + root + "repodata/primary.xml,   (line"))
                << e.getText();
            EXPECT_EQ(1, e.e_class);
            // The package before the bad one stays.
            EXPECT_EQ(1u, local.packages.size());
        }
        keep_alive(local);
    }
}

TEST_F(HandWrittenMetadata, MissingPiecesStopTheRead) {
    // An empty format element is accepted elsewhere in these tests, but a missing one is not. An
    // empty name is treated like a missing piece too.
    struct Case {
        const char* what;
        std::string primaryXml;
    } cases[] = {
        {"no format element", package("p", "c1",
                                      R"(<version ver="1" rel="1"/><time file="1" build="1"/>)"
                                      R"(<size package="1"/><location href="p.rpm"/>)")},
        {"no size element", package("p", "c1",
                                    R"(<version ver="1" rel="1"/><time file="1" build="1"/>)"
                                    R"(<location href="p.rpm"/><format/>)")},
        {"empty name", package("", "c1", standard(R"(ver="1" rel="1")", "1", "<format/>"))},
    };
    index({{"primary", "repodata/primary.xml"}});
    for (const auto& c : cases) {
        primary(c.primaryXml);
        Repository local;
        {
            SourceRepodata source(&local, root, "", "", scratch.path + "/target");
            // These failures come from the XML binding and have its exception type, not the
            // program's own error class.
            EXPECT_THROW(source.getBrief(), tinybind::err) << c.what;
            EXPECT_FALSE(source.briefRead) << c.what;
        }
        keep_alive(local);
    }

    write_file(root + "repodata/primary.xml", "<?xml version=\"1.0\"?>\n<other/>\n");
    EXPECT_THROW(open()->getBrief(), tinybind::err) << "wrong root element";

    // An index without a primary entry is accepted by the constructor; the failure comes when the
    // list is needed.
    index({{"filelists", "repodata/filelists.xml"}});
    EXPECT_THROW(open()->getBrief(), tinybind::notfound) << "index without a primary list";

    // A data entry without a location is refused while the index is being read, so here
    // construction alone has to throw.
    write_file(root + "repodata/repomd.xml", "<repomd><data type=\"primary\"/></repomd>");
    EXPECT_THROW(open(), tinybind::notfound) << "data entry without location";
    EXPECT_TRUE(repository.sources.empty()) << "a source whose index failed is not registered";
}

TEST_F(HandWrittenMetadata, FileListsThatDoNotMatchThePrimaryListAreRefused) {
    index({{"primary", "repodata/primary.xml"}, {"filelists", "repodata/filelists.xml"}});
    primary(package("p", "c1", standard(R"(ver="1" rel="1")", "1", "<format/>")));
    // The id must be known from the primary list and the name must agree with it; either
    // difference has the same message.
    struct Case {
        const char* what;
        const char* xml;
    } cases[] = {
        {"unknown pkgid", R"(<package pkgid="c9" name="p"><file>/a</file></package>)"},
        {"other name", R"(<package pkgid="c1" name="q"><file>/a</file></package>)"},
    };
    for (const auto& c : cases) {
        filelists(c.xml);
        Repository local;
        {
            SourceRepodata source(&local, root, "", "", scratch.path + "/target");
            error e = pkgtest::raised([&] { source.getFull(); });
            EXPECT_NE(std::string::npos,
                      e.getText().find("The repodata configuration files repodata/primary.xml and "
                                       "repodata/filelists.xml contain lists of packages that do not match."))
                << c.what << ": " << e.getText();
            EXPECT_EQ(1, e.e_class) << c.what;
            // The primary list itself was in order, so the brief part stays finished.
            EXPECT_TRUE(source.briefRead);
            EXPECT_FALSE(source.fullRead);
        }
        keep_alive(local);
    }
}

// A package of the primary list that another source took over is a defect of the installer: the
// full read stops with its own one-line internal error.
TEST_F(HandWrittenMetadata, FileListOfAPackageOwnedByAnotherSourceIsAnInternalError) {
    index({{"primary", "repodata/primary.xml"}, {"filelists", "repodata/filelists.xml"}});
    primary(package("p", "c1", standard(R"(ver="1" rel="1")", "1", "<format/>")));
    filelists(R"(<package pkgid="c1" name="p"><file>/a</file></package>)");
    auto source = open();
    source->getBrief();
    // Declared after source and so destroyed before it, which matters for the owner that is
    // changed below.
    SourceConfig other(&repository);
    Package* taken = source->packagesByChecksum().at("c1");
    // Stands for another source taking the package over between the two reads.
    taken->source = &other;

    const error e = pkgtest::raised([&] { source->getFull(); });
    std::ostringstream expected;
    // The message contains the addresses of the two sources, so the expected text has to be put
    // together at run time.
    expected << "pkgid c1 comes not from this source! (this " << static_cast<const void*>(source.get())
             << " pkgfromsource " << static_cast<const void*>(&other);
    EXPECT_EQ(std::deque<std::string>{expected.str()}, e.lines);
    pkgtest::expect_class(e, 3, 1, 1, 2);
    EXPECT_FALSE(source->fullRead);
    EXPECT_TRUE(file_entries(taken).empty());
    // Gives the package back before the locals are destroyed. Otherwise it would point to a source
    // that is already gone when its real one is destroyed.
    taken->source = source.get();
}

TEST_F(HandWrittenMetadata, IgnoredPackagesKeepNoFileEntries) {
    index({{"primary", "repodata/primary.xml"}, {"filelists", "repodata/filelists.xml"}});
    primary(package("p", "c1", standard(R"(ver="1" rel="1")", "1", "<format/>")) +
            package("skipme", "c2",
                    R"(<version ver="1" rel="1"/><time file="1" build="1"/><size package="1"/>)"
                    R"(<location href="skipme.rpm"/><format/>)"));
    filelists(R"(<package pkgid="c1" name="p"><file>/a</file></package>)"
              R"(<package pkgid="c2" name="skipme"><file>/b</file></package>)");
    repository.ignorePatterns.emplace_back("^skipme");
    auto source = open();
    source->getFull();
    ASSERT_EQ(1u, repository.packages.size());
    // The refused package stays in the checksum map although the repository does not list it, so
    // its entry in the file lists is still recognised and does not count as a mismatch.
    EXPECT_EQ(2u, source->packagesByChecksum().size());
    Package* ignored = source->packagesByChecksum().at("c2");
    EXPECT_TRUE(file_entries(ignored).empty());
    EXPECT_TRUE(source->fullRead);
    // The refused package is in no list of the repository, so a second repository carries it to
    // keep_alive().
    Repository holder;
    holder.packages.push_back(ignored);
    keep_alive(holder);
}

// The map of checksums is made when first looked at: a later package of a checksum takes the
// place of the earlier one, and packages noted after a look are found too.
TEST_F(HandWrittenMetadata, LaterPackageOfAChecksumTakesItsPlace) {
    index({{"primary", "repodata/primary.xml"}, {"filelists", "repodata/filelists.xml"}});
    // The first and third package share the checksum c1, with another one between them.
    primary(package("first", "c1", standard(R"(ver="1" rel="1")", "1", "<format/>")) +
            package("other", "c2", standard(R"(ver="1" rel="1")", "1", "<format/>")) +
            package("second", "c1", standard(R"(ver="1" rel="1")", "1", "<format/>")));
    filelists(R"(<package pkgid="c1" name="second"><file>/a</file></package>)");
    auto source = open();
    source->getFull();
    // The three packages stay in the repository; just the map is reduced to one package for each
    // checksum.
    ASSERT_EQ(3u, repository.packages.size());
    const std::map<std::string, Package*>& map = source->packagesByChecksum();
    ASSERT_EQ(2u, map.size());
    EXPECT_STREQ("second", map.at("c1")->name);
    EXPECT_STREQ("other", map.at("c2")->name);
    // The file list went to the later package, whose name it has to match.
    EXPECT_EQ((std::map<std::string, int>{{"/a", 0}}), file_entries(map.at("c1")));

    Package* first = repository.packages[0];
    source->noteChecksum("c3", first);
    // Replaces an entry that has been looked up before, while c3 is new: both have to show
    // although the map was already made.
    source->noteChecksum("c2", first);
    EXPECT_EQ((std::map<std::string, Package*>{{"c1", map.at("c1")}, {"c2", first}, {"c3", first}}),
              source->packagesByChecksum());
}

TEST_F(HandWrittenMetadata, RemoteLocationsCannotWriteOutsideTheTargetDirectory) {
    TestServer server;
    const std::string target = scratch.path + "/target";
    // The primary location climbs out of the target directory; the brief read has to refuse it.
    server.put("repo/repodata/repomd.xml",
               "<repomd><data type=\"primary\"><location href=\"../../escape.xml\"/></data></repomd>");
    server.put("escape.xml", "<metadata/>");
    {
        SourceRepodata source(&repository, server.url("files/repo/"), "", "", target);
        EXPECT_THROW(source.getBrief(), error);
    }
    server.put("repo/repodata/repomd.xml",
               "<repomd><data type=\"primary\"><location href=\"repodata/primary.xml\"/></data></repomd>");
    server.put("repo/repodata/primary.xml",
               "<metadata>" +
                   package("p", "c1",
                           R"(<version ver="1" rel="1"/><time file="1" build="1"/><size package="1"/>)"
                           R"(<location href="../escape.rpm"/><format/>)") +
                   package("q", "c2",
                           R"(<version ver="1" rel="1"/><time file="1" build="1"/><size package="1"/>)"
                           R"(<location href="/tmp/escape.rpm"/><format/>)") +
                   "</metadata>");
    // The payloads are on the server, so that a missing file is not the reason why the package
    // with the relative location is refused.
    server.put("escape.rpm", "payload");
    server.put("repo/escape.rpm", "payload");
    SourceRepodata source(&repository, server.url("files/repo/"), "", "", target);
    // The brief read accepts these locations as plain text; the refusal comes when a package is to
    // be downloaded.
    source.getBrief();
    ASSERT_EQ(2u, repository.packages.size());
    for (const Package* p : repository.packages) EXPECT_THROW(source.downloadPackage(p), error) << p->getFileName();
    // This is where "../escape.rpm" would land when simply appended to the target directory.
    EXPECT_FALSE(fs::exists(scratch.path + "/escape.rpm"));
    EXPECT_FALSE(fs::exists(scratch.path + "/escape.xml"));
}

// Texts are read as the whole-document reader read them: blanks trimmed and condensed,
// references decoded, CDATA verbatim.
TEST_F(HandWrittenMetadata, TextsAreReadAsTinyXmlKeptThem) {
    index({{"primary", "repodata/primary.xml"}, {"filelists", "repodata/filelists.xml"}});
    // Written out by hand instead of with package(), since the blanks around name, architecture
    // and checksum are what is tested.
    primary("<package type=\"rpm\"><name>\n    p&amp;q\n  </name><arch> noarch </arch>" +
            standard(R"(ver="1" rel="1")", "1", "<format/>") + "<checksum>\n c1 \n</checksum></package>\n");
    // Runs of blanks shrink to one, so "My  Doc" and its trailing tab become "My Doc". The CDATA
    // text keeps both inner blanks and the last one. The two blanks given as references also stay,
    // so condensing applies to literal blanks alone.
    filelists(
        "<package pkgid=\"c1\" name=\"p&amp;q\">\n"
        "  <file>\n    /usr/share/My  Doc\t </file>\n"
        "  <file><![CDATA[/usr/share/raw  name ]]></file>\n"
        "  <file>/usr/share/a&#32;&#32;b</file>\n"
        "</package>");
    auto source = open();
    source->getFull();
    ASSERT_EQ(1u, repository.packages.size());
    const Package* p = repository.packages[0];
    EXPECT_STREQ("p&q", p->name);
    EXPECT_STREQ("noarch", p->arch);
    // The checksum is trimmed as well, otherwise the file list's id would not match it.
    EXPECT_EQ(1u, source->packagesByChecksum().count("c1"));
    EXPECT_EQ(
        (std::map<std::string, int>{{"/usr/share/My Doc", 0}, {"/usr/share/raw  name ", 0}, {"/usr/share/a  b", 0}}),
        file_entries(p));
}

// Failures name the element where the whole document's TinyXML put it.
TEST_F(HandWrittenMetadata, FailuresNameTheElementsPosition) {
    index({{"primary", "repodata/primary.xml"}, {"filelists", "repodata/filelists.xml"}});
    const std::string ok = package("ok", "c0", standard(R"(ver="1" rel="1")", "1", "<format/>"));
    const std::string time = R"(<time file="1" build="1"/>)";
    const std::string rest = R"(<location href="p.rpm"/><format/>)";
    // The columns follow from the text: package, name and architecture take 20, 14 and 19
    // characters and the version element 26, so the time element starts at 80. It is 26 long,
    // which puts the size element at 106. In the tab cases, <package> ends at column 9 and the tab
    // reaches to 12, so the name starts at 13.
    struct Case {
        const char* what;
        std::string line;
        int column;
        std::string wanted;
    } cases[] = {
        {"size without its number", package("p", "c1", R"(<version ver="1" rel="1"/>)" + time + "<size/>" + rest), 106,
         "There is no attribute 'package' in element size (row:4 col:"},
        {"time without build",
         package("p", "c1", R"(<version ver="1" rel="1"/><time file="1"/><size package="1"/>)" + rest), 80,
         "There is no attribute 'build' in element time (row:4 col:"},
        {"bad number", package("p", "c1", R"(<version ver="1" rel="1"/>)" + time + R"(<size package="x"/>)" + rest),
         106, "Invalid number format in the file " + root + "repodata/primary.xml,   (line 4 column "},
        // TinyXML counts a tab up to the next multiple of four.
        {"name without text", "<package>\t<name/></package>\n", 13,
         "Text node not found in element 'name' (row:4 col:"},
        {"name of two texts", "<package>\t<name>a<!-- -->b</name></package>\n", 13,
         "There is not only text node in element 'name' (row:4 col:"},
    };
    for (const auto& c : cases) {
        primary(ok + c.line);
        const std::string wanted = c.wanted + std::to_string(c.column) + ")";
        Repository local;
        {
            SourceRepodata source(&local, root, "", "", scratch.path + "/target");
            try {
                source.getBrief();
                ADD_FAILURE() << c.what << ": read";
            } catch (const error& e) {
                // The bad number arrives as the program's own error with more text around it, so
                // it is searched for; the binding's errors have to match as a whole.
                EXPECT_NE(std::string::npos, e.getText().find(wanted)) << c.what << ": " << e.getText();
            } catch (const tinybind::err& e) {
                EXPECT_EQ(wanted, e.text) << c.what;
            }
            EXPECT_EQ(1u, local.packages.size()) << c.what << ": the package before stays";
        }
        keep_alive(local);
    }

    primary(ok);
    filelists("<package pkgid=\"c0\" name=\"ok\"><file>/a</file>\n  <file/><file>/b</file></package>");
    auto source = open();
    try {
        source->getFull();
        ADD_FAILURE() << "a file without a path was read";
    } catch (const tinybind::err& e) {
        EXPECT_EQ("Text node not found in element 'file' (row:4 col:3)", e.text);
    }
    // Entries are added while the list streams by, so the one read before the failure is there.
    EXPECT_EQ((std::map<std::string, int>{{"/a", 0}}), file_entries(repository.packages[0]))
        << "the files before it stay";
}

// The lists are read as they stream by: what came before a fault stays, as after any failure of
// a read; an uncompressed copy that is no XML stays for a look, any other is removed.
TEST_F(HandWrittenMetadata, ReadingStopsAtTheFirstFaultOfTheDocument) {
    index({{"primary", "repodata/primary.xml.gz"}});
    const std::string first = package("p", "c1", standard(R"(ver="1" rel="1")", "1", "<format/>"));
    // The field packages counts what was added before the fault, parseError tells whether the
    // document itself was not well-formed, and copyStays whether its uncompressed copy is expected
    // in /tmp afterwards.
    struct Case {
        const char* what;
        std::string xml;
        std::size_t packages;
        bool parseError;
        bool copyStays;
    } cases[] = {
        {"not well-formed after a package", "<metadata>" + first + "<package><name>q</nam></package></metadata>", 1,
         true, true},
        {"truncated after a package", "<metadata>" + first + "<package><name>q</name>", 1, true, true},
        {"nested too deeply after a package", "<metadata>" + first + std::string(300, '<') + "</metadata>", 1, true,
         true},
        {"wrong root element", "<other>" + first + "</other>", 0, false, false},
        {"bad number",
         "<metadata>" + first + package("q", "c2", standard(R"(ver="1" rel="1")", "x", "<format/>")) + "</metadata>", 1,
         false, false},
    };
    // Not const, because the text of the nesting case is replaced inside the loop.
    for (auto& c : cases) {
        if (std::string(c.what).find("deeply") != std::string::npos) {
            std::string deep;
            // Opens 300 elements inside one another without closing them, in place of the text
            // from the table.
            for (int i = 0; i < 300; ++i) deep += "<a>";
            c.xml = "<metadata>" + first + deep + "</metadata>";
        }
        write_file(root + "repodata/plain.xml", c.xml);
        fs::remove(root + "repodata/primary.xml.gz");
        gzip("repodata/plain.xml");
        fs::rename(root + "repodata/plain.xml.gz", root + "repodata/primary.xml.gz");
        // Has to be taken right before the read, so that copies from earlier are not counted as
        // its own.
        const std::set<std::string> earlier = leftover_temporaries();
        // Tests running in parallel share /tmp: this read's copy is the one holding this text.
        const auto copies = [&] {
            // A new name alone is not enough, as another test may have made it; the content has to
            // equal this case's text too.
            std::set<std::string> ours;
            for (const std::string& name : leftover_temporaries())
                if (!earlier.count(name) && read_file(name) == c.xml) ours.insert(name);
            return ours;
        };
        Repository local;
        {
            SourceRepodata source(&local, root, "", "", scratch.path + "/target");
            // Set by one of the three handlers below, so a wrong root or a bad number has to
            // arrive as some other error type than a parse error.
            bool parseError = false;
            try {
                source.getBrief();
                ADD_FAILURE() << c.what << ": read";
            } catch (const tinybind::parse_err&) {
                parseError = true;
            } catch (const tinybind::err&) {
            } catch (const error&) {
            }
            EXPECT_EQ(c.parseError, parseError) << c.what;
            EXPECT_EQ(c.packages, local.packages.size()) << c.what;
            EXPECT_FALSE(source.briefRead) << c.what;
        }
        keep_alive(local);
        const std::set<std::string> left = copies();
        EXPECT_EQ(c.copyStays ? 1u : 0u, left.size()) << c.what;
        // Removes the copies that stay on purpose, so that they do not pile up in /tmp.
        for (const std::string& name : left) fs::remove(name);
    }
}

TEST(RepodataZeroEpoch, OldCentOsReleasesKeepTheZeroEpochOfTheirListedPackages) {
    // The outcome depends on the vendor, the major version and the package name together: tomcat5
    // is kept for 5.11 but not for 4.9, where firefox is. Longer names such as tomcat5-webapps
    // count too, and an empty version keeps nothing.
    struct Case {
        const char* vendor;
        const char* version;
        const char* name;
        bool kept;
    } cases[] = {
        {"CentOS", "5.11", "tomcat5", true},      {"CentOS", "4.9", "tomcat5", false},
        {"CentOS", "4.9", "firefox", true},       {"CentOS", "3.9", "samba-swat", true},
        {"CentOS", "3.9", "thunderbird", false},  {"CentOS", "6.10", "samba", false},
        {"RedHat", "5.11", "tomcat5", false},     {"CentOS", "", "samba", false},
        {"CentOS", "5", "tomcat5-webapps", true}, {"CentOS", "5.1", "bash", false},
    };
    for (const auto& c : cases) {
        // Describes a host by hand, so the result does not depend on the machine that runs the
        // test.
        const Opsys host("Linux", c.vendor, c.version, "x86_64", "");
        EXPECT_EQ(c.kept, repodata::keeps_zero_epoch(host, c.name)) << c.vendor << " " << c.version << " " << c.name;
    }
}

TEST(RepodataTemporaryFiles, EachCallMakesAFreshPrivateFile) {
    // The argument is a prefix: the function adds the part that makes the name unique and creates
    // the file.
    const std::string a = repodata::make_temp_file("/tmp/setwright_tmp_primary");
    const std::string b = repodata::make_temp_file("/tmp/setwright_tmp_primary");
    EXPECT_NE(a, b);
    EXPECT_EQ(0, a.rfind("/tmp/setwright_tmp_primary", 0));
    // Just the owner may read and write it, as /tmp is shared with other users.
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(a).permissions());
    fs::remove(a);
    fs::remove(b);
    // A directory that does not exist makes the call throw instead of returning a name that cannot
    // be used.
    EXPECT_THROW(repodata::make_temp_file("/nonexistent-dir/x"), error);
}

}  // namespace

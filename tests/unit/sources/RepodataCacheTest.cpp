#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Polling.h"
#include "TestServer.h"
#include "common/Digest.h"
#include "common/Log.h"
#include "common/error.h"
#include "packages/DependencyFile.h"
#include "packages/Package.h"
#include "packages/PackagesTestSupport.h"
#include "packages/Repository.h"
#include "sources/RepodataCache.h"
#include "sources/SourceRepodata.h"

using namespace sources_test;

namespace {

namespace fs = std::filesystem;

// Everything a read gives of the packages, in repository order: the fields, the dependency
// texts and kinds by list, the owner and the checksum the package is found under.
std::string describe(const Repository& repository, const SourceRepodata& source) {
    std::map<const Package*, std::string> checksums;
    for (const auto& [checksum, package] : source.packagesByChecksum()) checksums[package] = checksum;
    std::ostringstream os;
    for (const Package* p : repository.packages) {
        os << typeid(*p).name() << ' ' << p->name << ' ' << p->version->asString() << ' ' << p->arch << ' '
           << p->getFileName() << ' ' << p->size << ' ' << p->getBuildTime() << ' ' << p->installTime << ' '
           << static_cast<char>(p->getType()) << ' ' << (p->source == &source) << ' ' << checksums[p] << '\n';
        const std::pair<char, const DependencyList*> lists[] = {
            {'R', &p->requireList}, {'P', &p->provideList}, {'C', &p->conflictList}, {'O', &p->obsoleteList}};
        for (const auto& [tag, list] : lists) {
            for (const DependencyPtr& d : *list) {
                const auto* file = dynamic_cast<const DependencyFile*>(d.get());
                os << "  " << tag << ' ' << *d;
                if (file) os << " file mode " << file->mode;
                os << '\n';
            }
        }
    }
    return os.str();
}

// Packages live until the process ends; this keeps those of a finished test reachable.
void keep_alive(const Repository& repository) {
    static auto* kept = new std::vector<Package*>;
    kept->insert(kept->end(), repository.packages.begin(), repository.packages.end());
    kept->insert(kept->end(), repository.removed.begin(), repository.removed.end());
}

// One read of the repository into a repository of its own, with the kept list in `cache`.
struct Read {
    Read(const std::string& root, const std::string& cache, const std::string& target, bool full = false) {
        source = std::make_unique<SourceRepodata>(&repository, root, "", "", target);
        source->cacheDirectory = cache;
        if (full)
            source->getFull();
        else
            source->getBrief();
        description = describe(repository, *source);
    }
    ~Read() {
        source.reset();
        keep_alive(repository);
    }

    Repository repository;
    std::unique_ptr<SourceRepodata> source;
    std::string description;
};

// The one kept list of the directory; "" when there is none or more.
std::string only_file(const std::string& directory) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().extension() == ".primary") files.push_back(entry.path().string());
    return files.size() == 1 ? files[0] : "";
}

// Until a change made to the file from now on shows in its change time: the file system's clock
// moves in steps.
bool until_changes_show(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return polling::wait_until([&] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec);
    });
}

class KeptPrimaryList : public ::testing::Test {
protected:
    void SetUp() override {
        root = scratch.path + "/repo/";
        cache = scratch.path + "/cache";
        target = scratch.path + "/target";
        primary(packages);
        write_file(root + "repodata/filelists.xml",
                   "<?xml version=\"1.0\"?>\n<filelists><package pkgid=\"c1\" name=\"alpha\"><file "
                   "type=\"dir\">/opt/alpha</file><file>/opt/alpha/run</file></package></filelists>\n");
        index();
    }

    void primary(const std::string& body) {
        write_file(root + "repodata/primary.xml", "<?xml version=\"1.0\"?>\n<metadata>\n" + body + "</metadata>\n");
    }

    // The index with the checksums of the lists as they are now; extra goes at its end.
    void index(const std::string& extra = "") {
        auto sum = [&](const std::string& file) {
            return "<checksum type=\"sha256\">" +
                   digest::of_text(digest::Algorithm::sha256, read_file(root + "repodata/" + file)) + "</checksum>";
        };
        write_file(root + "repodata/repomd.xml",
                   "<?xml version=\"1.0\"?>\n<repomd><data type=\"primary\">" + sum("primary.xml") +
                       "<location href=\"repodata/primary.xml\"/></data><data "
                       "type=\"filelists\">" +
                       sum("filelists.xml") + "<location href=\"repodata/filelists.xml\"/></data></repomd>\n" + extra);
    }

    static std::string package(const std::string& name, const std::string& checksum, const std::string& version,
                               const std::string& format, const std::string& href = "") {
        return "<package type=\"rpm\"><name>" + name + "</name><arch>x86_64</arch><version " + version +
               "/><checksum>" + checksum + "</checksum><time file=\"10\" build=\"-20\"/><size package=\"" +
               std::to_string(name.size() * 1000) + "\"/><location href=\"" + (href.empty() ? name + ".rpm" : href) +
               "\"/><format>" + format + "</format></package>\n";
    }

    // The details a kept list must carry: epochs kept and dropped, an empty release, file
    // requirements and provides, the package tool's own features, every kind of list, a location
    // that does not end in ".rpm".
    const std::string packages =
        package("alpha", "c1", R"(epoch="0" ver="1.2" rel="3")",
                "<rpm:provides><rpm:entry name=\"alpha\" flags=\"EQ\" epoch=\"0\" ver=\"1.2\" rel=\"3\"/>"
                "<rpm:entry name=\"/usr/bin/alpha\"/></rpm:provides>"
                "<rpm:conflicts><rpm:entry name=\"gamma\" flags=\"LT\" ver=\"1\"/></rpm:conflicts>"
                "<rpm:obsoletes><rpm:entry name=\"alpha-old\"/></rpm:obsoletes>"
                "<rpm:requires><rpm:entry name=\"rpmlib(PayloadIsXz)\" flags=\"LE\" ver=\"5.2\" rel=\"1\"/>"
                "<rpm:entry name=\"/bin/sh\"/><rpm:entry name=\"beta\" flags=\"GE\" ver=\"2\"/></rpm:requires>") +
        package("beta", "c2", R"(epoch="2" ver="2" rel="")", "") +
        package("gamma", "c3", R"(epoch="1" ver="3" rel="7")", "<rpm:provides><rpm:entry name=\"g\"/></rpm:provides>",
                "pool/gamma_7_amd64.deb");

    ScratchDir scratch;
    std::string root, cache, target;
};

TEST_F(KeptPrimaryList, WarmReadGivesThePackagesOfTheParsedList) {
    const Read cold(root, cache, target);
    ASSERT_EQ(3u, cold.repository.packages.size());
    const std::string kept = only_file(cache);
    ASSERT_FALSE(kept.empty()) << "the parsed list is kept";
    struct stat st {};
    ASSERT_EQ(0, ::stat(kept.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    ASSERT_EQ(0, ::stat(cache.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);

    // Without the primary list, the packages can only come from the kept one.
    fs::remove(root + "repodata/primary.xml");
    const Read warm(root, cache, target);
    EXPECT_EQ(cold.description, warm.description);

    // The file lists find the kept packages by their checksums.
    const Read warmFull(root, cache, target, true);
    primary(packages);
    const Read coldFull(root, scratch.path + "/another", target, true);
    EXPECT_EQ(coldFull.description, warmFull.description);
    EXPECT_NE(std::string::npos, warmFull.description.find("/opt/alpha file mode 16384"));
}

// A location of the usual form (name-version-release.arch.rpm, the epoch left out) is kept short
// in the package; read back from the kept list it must still be the whole location, as every
// other location is.
TEST_F(KeptPrimaryList, LocationsOfEveryFormReadBackFromTheKeptList) {
    primary(package("delta", "c4", R"(epoch="3" ver="4.1" rel="2.el9")", "", "Packages/d/delta-4.1-2.el9.x86_64.rpm") +
            package("eps", "c5", R"(epoch="0" ver="5" rel="1")", "", "eps-5-1.x86_64.rpm") +
            package("zeta", "c6", R"(ver="6" rel="1")", "", "zeta-6-1.i686.rpm") +
            package("eta", "c7", R"(ver="7" rel="1")", "", "sub/eta_7-1_x86_64.deb"));
    index();
    const Read cold(root, cache, target);
    ASSERT_FALSE(only_file(cache).empty()) << "the parsed list is kept";
    fs::remove(root + "repodata/primary.xml");
    const Read warm(root, cache, target);
    EXPECT_EQ(cold.description, warm.description);
    for (const Read* read : {&cold, &warm}) {
        std::vector<std::string> names;
        for (const Package* p : read->repository.packages) names.push_back(std::string(p->fileNameAsSet()));
        EXPECT_EQ(names, (std::vector<std::string>{"Packages/d/delta-4.1-2.el9.x86_64.rpm", "eps-5-1.x86_64.rpm",
                                                   "zeta-6-1.i686.rpm", "sub/eta_7-1_x86_64.deb"}));
    }
}

// The kept list stands for one primary list, named by its checksum in the index: the index may
// change around it, the list may not.
TEST_F(KeptPrimaryList, ChangedPrimaryListIsParsedAgainAndKeptAnew) {
    const Read first(root, cache, target);
    const std::string kept = only_file(cache);
    const std::string before = read_file(kept);

    index("<!-- another time stamp -->\n");
    fs::remove(root + "repodata/primary.xml");
    const Read sameList(root, cache, target);
    EXPECT_EQ(first.description, sameList.description);

    primary(packages + package("delta", "c4", R"(ver="4" rel="1")", ""));
    index();
    const Read changed(root, cache, target);
    EXPECT_EQ(4u, changed.repository.packages.size());
    EXPECT_NE(before, read_file(kept));

    // Unchanged since: the new list is the kept one.
    fs::remove(root + "repodata/primary.xml");
    const Read warm(root, cache, target);
    EXPECT_EQ(changed.description, warm.description);
}

// A list changed on its way is refused and nothing of it is kept: the next run, served the
// genuine list under the same index, reads that one.
TEST_F(KeptPrimaryList, TamperedListIsNeitherReadNorKept) {
    const std::string genuine = read_file(root + "repodata/primary.xml");
    primary(packages + package("evil-pkg", "c9", R"(ver="6" rel="6")", ""));
    {
        Repository repository;
        SourceRepodata source(&repository, root, "", "", target);
        source.cacheDirectory = cache;
        const error e = pkgtest::raised([&] { source.getBrief(); });
        EXPECT_NE(std::string::npos, e.getText().find("repodata/primary.xml")) << e.getText();
        EXPECT_NE(std::string::npos, e.getText().find(root)) << e.getText();
        EXPECT_TRUE(repository.packages.empty());
        keep_alive(repository);
    }
    EXPECT_TRUE(!fs::exists(cache) || fs::is_empty(cache));

    write_file(root + "repodata/primary.xml", genuine);
    const Read next(root, cache, target);
    EXPECT_EQ(3u, next.repository.packages.size());
    EXPECT_EQ(std::string::npos, next.description.find("evil-pkg"));
    EXPECT_FALSE(only_file(cache).empty());
}

// Whoever can write into the cache directory (or the one above it) could have planted the kept
// list: it is not read from there.
TEST_F(KeptPrimaryList, KeptListInADirectoryOthersCanChangeIsNotRead) {
    const Read cold(root, cache, target);
    ASSERT_FALSE(only_file(cache).empty());
    fs::remove(root + "repodata/primary.xml");
    for (const std::string& directory : {cache, scratch.path}) {
        SCOPED_TRACE(directory);
        ASSERT_EQ(0, ::chmod(directory.c_str(), 0777));
        Repository repository;
        {
            SourceRepodata source(&repository, root, "", "", target);
            source.cacheDirectory = cache;
            // Not read from the kept list, the packages need the primary list, which is gone.
            EXPECT_THROW(source.getBrief(), error);
        }
        keep_alive(repository);
        ASSERT_EQ(0, ::chmod(directory.c_str(), 0700));
    }
}

TEST_F(KeptPrimaryList, DamagedKeptListIsParsedAgain) {
    const Read fresh(root, cache, target);
    const std::string kept = only_file(cache);
    const std::string good = read_file(kept);
    const std::size_t alpha = good.find("N:alpha");
    const std::size_t beta = good.find("F:beta.rpm");
    const std::size_t trailer = good.rfind("# end ");
    ASSERT_NE(std::string::npos, alpha);
    ASSERT_NE(std::string::npos, beta);

    struct Damage {
        const char* what;
        std::function<std::string(std::string)> change;
        mode_t mode;
    };
    const Damage damages[] = {
        {"cut in the middle", [](std::string t) { return t.substr(0, t.size() / 2); }, 0600},
        {"cut before its last line", [&](std::string t) { return t.substr(0, trailer); }, 0600},
        {"one letter changed", [&](std::string t) { return t.replace(alpha + 2, 5, "omega"); }, 0600},
        {"records dropped, the end line kept", [&](std::string t) { return t.erase(beta, trailer - beta); }, 0600},
        {"count changed", [&](std::string t) { return t.replace(trailer + 6, 1, "2"); }, 0600},
        {"a line of no known tag", [&](std::string t) { return t.insert(beta, "Z:what\n"); }, 0600},
        {"empty", [](std::string) { return std::string(); }, 0600},
        {"open to others for writing", [](std::string t) { return t; }, 0666},
    };
    Log::consoleLevel = 0;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        write_file(kept, d.change(good));
        ::chmod(kept.c_str(), d.mode);
        testing::internal::CaptureStderr();
        const Read again(root, cache, target);
        // A list set aside is the log's business: its records are never parsed to say so.
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        EXPECT_EQ(fresh.description, again.description);
        // Parsed again, the list is kept anew.
        EXPECT_EQ(good, read_file(kept));
    }
}

// A kept list is digested once per change of the file: a list changed after a read found it
// whole is digested again, even changed in place to the same size with its times set back.
TEST_F(KeptPrimaryList, KeptListChangedAfterACheckedReadIsCheckedAgain) {
    const Read fresh(root, cache, target);
    const std::string kept = only_file(cache);
    const std::string good = read_file(kept);
    const std::size_t alpha = good.find("N:alpha");
    ASSERT_NE(std::string::npos, alpha);

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a letter written over in place, its times set back",
         [&] {
             struct stat st {};
             ASSERT_EQ(0, ::stat(kept.c_str(), &st));
             const int fd = ::open(kept.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(5, ::pwrite(fd, "omega", 5, static_cast<off_t>(alpha + 2)));
             ::close(fd);
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(0, ::utimensat(AT_FDCWD, kept.c_str(), times, 0));
         }},
        {"replaced by a file of the same size",
         [&] {
             std::string text = good;
             write_file(kept + ".new", text.replace(alpha + 2, 5, "omega"));
             ::chmod((kept + ".new").c_str(), 0600);
             ASSERT_EQ(0, ::rename((kept + ".new").c_str(), kept.c_str()));
         }},
    };
    Log::consoleLevel = 0;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(until_changes_show(kept));
        // Read whole, the list is marked as checked beside it.
        const Read checked(root, cache, target);
        ASSERT_EQ(fresh.description, checked.description);
        ASSERT_TRUE(fs::exists(kept + ".checked"));

        c.make();
        testing::internal::CaptureStderr();
        const Read again(root, cache, target);
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        EXPECT_EQ(fresh.description, again.description);
        // Parsed again and kept anew: the changed list was not taken.
        EXPECT_EQ(good, read_file(kept));
    }
}

// A kept list is of one reader of the primary list: one kept by another reader's format is not
// read, whatever else it matches, and the list is parsed afresh.
TEST_F(KeptPrimaryList, ListKeptByAnotherReaderFormatIsParsedAfresh) {
    const std::string directory = scratch.path + "/formats";
    const int format = SourceRepodata::PRIMARY_READER_FORMAT;
    struct Case {
        int written, read;
        bool used;
    } cases[] = {{format, format, true}, {format, format + 1, false}, {format + 1, format, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.written) + " read by " + std::to_string(c.read));
        const std::string location = "https://mirror.example/os/", key = "sha256:0123abcd", host = "Linux 1";
        RepodataCache(directory, location, key, c.written, host).write("", 0);
        std::string checksums;
        std::vector<RepodataCache::KeptPackage> packages;
        EXPECT_EQ(c.used, RepodataCache(directory, location, key, c.read, host).read(checksums, packages));
    }

    // Through the source: the list that the current reader kept, rewritten as kept by another.
    const Read cold(root, cache, target);
    const std::string kept = only_file(cache);
    std::string text = read_file(kept);
    const std::string line = "# reader " + std::to_string(format) + "\n";
    const std::size_t at = text.find(line);
    ASSERT_NE(std::string::npos, at) << text.substr(0, 200);
    write_file(kept, text.replace(at, line.size(), "# reader " + std::to_string(format + 1) + "\n"));
    ::chmod(kept.c_str(), 0600);
    fs::remove(root + "repodata/primary.xml");
    Repository repository;
    {
        SourceRepodata source(&repository, root, "", "", target);
        source.cacheDirectory = cache;
        // Not taken from the kept list, the packages need the primary list, which is gone.
        EXPECT_THROW(source.getBrief(), error);
    }
    keep_alive(repository);
}

TEST_F(KeptPrimaryList, ListThatARecordCannotCarryIsNotKept) {
    primary(packages + package("eps", "c5", R"(ver="1" rel="1")",
                               "<rpm:requires><rpm:entry name=\"odd (none) name\"/></rpm:requires>"));
    index();
    const Read cold(root, cache, target);
    EXPECT_EQ(4u, cold.repository.packages.size());
    EXPECT_TRUE(!fs::exists(cache) || fs::is_empty(cache));
}

}  // namespace

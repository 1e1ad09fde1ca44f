// The mirroring of builds: which builds the walk picks from the user's selections, and which
// files of a picked build land where in the target directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/OptionValues.h"
#include "common/Version.h"
#include "common/error.h"
#include "common/md5.h"
#include "common/tinybind.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/BuildManager.h"
#include "inventory/Mirror.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "packages/PackagesTestSupport.h"
#include "sources/FileFetcher.h"
#include "sources/TestServer.h"

namespace {

namespace fs = std::filesystem;
using sources_test::read_file;
using sources_test::write_file;
using Selections = Mirror::selections_t;

// Drives a Mirror through its two stages: BuildManager::accept() walks the releases and add-ons
// while the Mirror gathers the builds that match the selections, and run() then copies them. The
// walk tests use a source directory on disk and judge the outcome by progress lines in the log.
// The copy tests use a test server and compare the order of requests and the files in the target.
// accept() has to come before run(), and each walk gets a new Mirror. Checksums in the generated
// descriptions are computed from the same text that the server hands out.
std::string md5_of(const std::string& text) {
    Md5Context context;
    context.update(text.data(), text.size());
    // Room for 32 hexadecimal digits and the terminating zero. The function returns a std::string,
    // so the digits are copied out before the buffer goes.
    char buffer[33];
    return context.finishText(buffer);
}

// ---------------------------------------------------------------------------------------------
// The hexadecimal form of a digest

TEST(Md5DigestToHexTest, WritesTwoLowerCaseDigitsPerByteHighNibbleFirst) {
    // The empty braces fill all sixteen bytes with zero. In the last row 0xa5 has to come out as
    // a5, where exchanged halves would give 5a, and 0x01 must keep its leading zero. Bytes of 0x80
    // and above, such as 0xff, would come out wrong if they were sign-extended on the way.
    struct Case {
        const char* what;
        unsigned char digest[16];
        const char* expected;
    } cases[] = {
        {"zero", {}, "00000000000000000000000000000000"},
        {"counting", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "000102030405060708090a0b0c0d0e0f"},
        {"nibbles differ",
         {0xa5, 0x5a, 0xf0, 0x0f, 0xff, 0x10, 0x01, 0x9c, 0xc9, 0x80, 0x08, 0x7e, 0xe7, 0x3b, 0xb3, 0xd2},
         "a55af00fff10019cc980087ee73bb3d2"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, md5_digest_to_hex(c.digest)) << c.what;
}

TEST(Md5DigestToHexTest, AgreesWithTheDigestTextOfTheSameBytes) {
    Md5Context context;
    context.update("abc", 3);
    unsigned char digest[16];
    context.finish(digest);
    // This is the well-known MD5 result for the three bytes abc, so the check does not depend on
    // md5_of() or on finishText().
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", md5_digest_to_hex(digest));
}

// ---------------------------------------------------------------------------------------------
// Inventories and build descriptions

// A package element of a description for a file of that content (size 0 when the content is empty).
std::string package_xml(const std::string& file, const std::string& content) {
    // The package name is the file name up to its first dot, so a.deb gives a; without a dot
    // find() returns npos and the whole name is taken. Digest and size both come from the content,
    // so a copy with that content counts as matching. The texts are pasted in unescaped and must
    // not contain a single quote.
    return "<package name='" + file.substr(0, file.find('.')) + "' version='1.0' release='1' arch='noarch' file='" +
           file + "' md5='" + md5_of(content) + "' buildtime='0' size='" + std::to_string(content.size()) + "'/>";
}

// A build description; the root attributes default to a Debian build for x86_64 with build_dir 'dist'.
struct Description {
    std::string vendor = "Debian";
    std::string arch = "x86_64";
    std::string buildDir = "dist";
    // Further root attributes as raw XML, such as apt_repository='r'. They are put into the build
    // tag behind build_dir, so one that xml() already writes must not be repeated here: a
    // duplicate attribute is not well-formed XML.
    std::string attributes;
    // The default component names no package, so the mirror has no package file to fetch for it.
    std::string body =
        "<component name='c' description='c'><keypackages><keypackage name='k'/></keypackages>"
        "</component>";

    std::string xml() const {
        // The os_name and os_version stay debian and 12 whatever the vendor is. Tests that want an
        // RPM build therefore change the vendor alone.
        return "<?xml version='1.0'?>\n<build os_name='debian' os_vendor='" + vendor + "' os_version='12' os_arch='" +
               arch + "' environment='' build_dir='" + buildDir + "' " + attributes + ">" + body + "</build>\n";
    }
};

// An inventory of one product, made in memory.
class Inventory {
public:
    std::shared_ptr<Release> release(const std::string& id, const std::string& version = "18.0") {
        auto r = std::make_shared<Release>(product, id, id, "", Version(version), Version(version));
        // The walk meets releases in the order of this list, so the order of the release() calls
        // in a test decides the order of the copied builds.
        manager.releases.push_back(r);
        return r;
    }
    // Builds have no parent here, so that a release and its builds do not keep each other alive.
    Build* build(const std::shared_ptr<Release>& r, const std::string& config, const std::string& version = "12") {
        auto b = std::make_shared<Build>(nullptr, "debian", "Debian", version, "x86_64", "", "", config, "");
        r->builds.push_back(b);
        // The pointer is borrowed: the release's list owns the build, and the pointer is valid
        // only as long as the build stays held there or elsewhere.
        return b.get();
    }
    std::shared_ptr<Addon> addon(const std::string& id, const std::string& from = "18.0",
                                 const std::string& to = "18.9") {
        auto a = std::make_shared<Addon>(id, id, "1.0", false);
        // The product id must equal that of the shared product below, or the add-on fits no
        // release. The default range of 18.0 to 18.9 includes the default release version 18.0 and
        // leaves out the 17.0 that some tests use.
        a->addCompatible("velmo", from, to);
        manager.addons.push_back(a);
        return a;
    }

    // One product shared by the releases of this inventory. The lambda is called on construction,
    // so the product exists before the first release() call passes it on.
    std::shared_ptr<Product> product = [] {
        auto p = std::make_shared<Product>();
        p->id = "velmo";
        return p;
    }();
    BuildManager manager;
};

// The log as lines without their time stamps.
std::vector<std::string> log_lines(const pkgtest::LogCapture& log) {
    std::vector<std::string> lines;
    std::istringstream in(log.text());
    for (std::string line; std::getline(in, line);) {
        // Cuts through the first "] ", and only when the line opens with a bracket. A line without
        // a stamp, such as the second half of a message that contains a line break, is kept whole.
        if (line.size() > 1 && line[0] == '[' && line.find("] ") != std::string::npos)
            line = line.substr(line.find("] ") + 2);
        lines.push_back(line);
    }
    return lines;
}

// The descriptions copied, in order, as the level-0 progress lines name them.
std::vector<std::string> mirrored(const pkgtest::LogCapture& log) {
    // The prefix must equal the Mirror's message to the letter: with other wording the result
    // would be empty, and only the cases that expect no copies would still pass. The result is a
    // vector because the tests compare the order of the builds as well.
    const std::string prefix = "Updating the mirror for ";
    std::vector<std::string> locations;
    for (const std::string& line : log_lines(log))
        if (line.rfind(prefix, 0) == 0) locations.push_back(line.substr(prefix.size()));
    return locations;
}

void expect_user_error(const error& e, const char* key) {
    pkgtest::expect_class(e, 2, 1, 1, 2);
    // The error holds just the message of its key and a line break. Which build or release was
    // missing stands in the log alone, so the callers check the log separately.
    EXPECT_EQ(pkgtest::message(key) + "\n", e.getText());
}

// ---------------------------------------------------------------------------------------------
// Choosing builds during the walk. A local source: the descriptions are read where they lie.

class MirrorWalkTest : public ::testing::Test {
protected:
    // Each build gets a description of the default form.
    Build* build(const std::shared_ptr<Release>& r, const std::string& config, const std::string& version = "12") {
        write_file(scratch.path + "/source/" + config, Description().xml());
        return inventory.build(r, config, version);
    }
    Mirror mirror(const Selections& selections) const {
        // Locations such as velmo/17.0/debian.inf3 are resolved against the directory of
        // products.inf3. The tests never write that file itself, as the inventory is built in
        // memory.
        return Mirror(FileFetcher(scratch.path + "/source/products.inf3", scratch.path + "/target"), selections);
    }
    // Walks and copies; the copied descriptions in order.
    std::vector<std::string> walkAndRun(const Selections& selections) {
        Mirror m = mirror(selections);
        // accept() gathers the builds and run() copies what was gathered, so the order is fixed.
        // The log belongs to the fixture and lives through all cases of a test; clearing it before
        // run() removes the progress lines of the previous case, which would otherwise be counted
        // again.
        inventory.manager.accept(m);
        log.clear();
        m.run();
        return mirrored(log);
    }

    pkgtest::LogCapture log;
    sources_test::ScratchDir scratch;
    Inventory inventory;
};

TEST_F(MirrorWalkTest, SelectionsPickTheBuildsOfTheirReleaseByDescriptionFileName) {
    auto r17 = inventory.release("R17", "17.0");
    auto r18 = inventory.release("R18");
    build(r17, "velmo/17.0/debian.inf3");
    build(r17, "velmo/17.0/centos.inf3");
    build(r18, "velmo/18.0/debian.inf3");
    build(r18, "velmo/18.0/other/debian.inf3");
    build(r18, "top.inf3");

    // A selection is a release id and the last part of a build's location. The build it matches
    // uses it up, so one {"R18", "debian.inf3"} yields velmo/18.0/debian.inf3 and it takes a
    // second one to reach velmo/18.0/other/debian.inf3. The result follows the walk and not the
    // selections: R18 is named first in the row of two releases, yet the build of R17 comes out
    // first.
    struct Case {
        const char* what;
        Selections selections;
        std::vector<std::string> copied;
    } cases[] = {
        {"one build", {{"R18", "top.inf3"}}, {"top.inf3"}},
        {"file name of a deeper location", {{"R17", "centos.inf3"}}, {"velmo/17.0/centos.inf3"}},
        {"same file name in another release", {{"R17", "debian.inf3"}}, {"velmo/17.0/debian.inf3"}},
        {"two builds with that file name: the first met", {{"R18", "debian.inf3"}}, {"velmo/18.0/debian.inf3"}},
        {"a second selection takes the second of them",
         {{"R18", "debian.inf3"}, {"R18", "debian.inf3"}},
         {"velmo/18.0/debian.inf3", "velmo/18.0/other/debian.inf3"}},
        {"builds of several releases in walk order",
         {{"R18", "top.inf3"}, {"R17", "debian.inf3"}},
         {"velmo/17.0/debian.inf3", "top.inf3"}},
        {"nothing selected", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.copied, walkAndRun(c.selections));
    }
}

TEST_F(MirrorWalkTest, UnmatchedSelectionsEndTheWalkWithTheirError) {
    auto r17 = inventory.release("R17", "17.0");
    auto r18 = inventory.release("R18");
    build(r17, "velmo/17.0/debian.inf3");
    build(r18, "velmo/18.0/debian.inf3");
    // A missing build is reported when its release has been walked, and the error ends the walk
    // there. In the second row a.inf3 and c.inf3 of R17 are both named, but b.inf3 is not, because
    // R18 is never reached. An unknown release can be told only after the last release, so that
    // error comes at the first add-on.
    struct Case {
        const char* what;
        bool withAddon;
        Selections selections;
        const char* key;
        std::vector<std::string> lines;  // level-0 lines, in order
    } cases[] = {
        {"no such build in the release",
         false,
         {{"R18", "debian.inf3"}, {"R17", "suse.inf3"}},
         "err_build_notfound",
         {"Unable to find build suse.inf3 in release R17"}},
        {"every missing build of the release is named",
         false,
         {{"R17", "a.inf3"}, {"R18", "b.inf3"}, {"R17", "c.inf3"}},
         "err_build_notfound",
         {"Unable to find build a.inf3 in release R17", "Unable to find build c.inf3 in release R17"}},
        {"the same selection twice for one build",
         false,
         {{"R17", "debian.inf3"}, {"R17", "debian.inf3"}},
         "err_build_notfound",
         {"Unable to find build debian.inf3 in release R17"}},
        {"unknown release, reported at the first add-on",
         true,
         {{"R99", "debian.inf3"}},
         "err_rel_notfound",
         {"Unable to find release with ID(s)  'R99'"}},
        {"unknown releases sorted and each named once",
         true,
         {{"R99", "a.inf3"}, {"R18", "debian.inf3"}, {"R05", "b.inf3"}, {"R99", "c.inf3"}},
         "err_rel_notfound",
         {"Unable to find release with ID(s)  'R05' 'R99'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The inventory is shared by the rows, and each row decides for itself whether the walk
        // meets an add-on.
        inventory.manager.addons.clear();
        if (c.withAddon) inventory.addon("A1");
        Mirror m = mirror(c.selections);
        log.clear();
        // Here accept() raises the error itself, so run() is not called and nothing can have been
        // copied.
        const error e = pkgtest::raised([&] { inventory.manager.accept(m); });
        expect_user_error(e, c.key);
        // The capture also holds debug lines of the walk, so the reports are picked out before
        // their order is compared.
        std::vector<std::string> lines;
        for (const std::string& line : log_lines(log))
            if (line.rfind("Unable to find", 0) == 0) lines.push_back(line);
        EXPECT_EQ(c.lines, lines);
    }
}

TEST_F(MirrorWalkTest, UnknownReleaseWithoutAddOnsFailsBeforeAnythingIsCopied) {
    auto r18 = inventory.release("R18");
    build(r18, "velmo/18.0/debian.inf3");
    Mirror m = mirror({{"R18", "debian.inf3"}, {"R99", "debian.inf3"}});
    // This returns normally although R99 is unknown: without an add-on, nothing follows the
    // releases that would set off the check. run() has to make it up before its first copy, or the
    // valid build of R18 would land in the target before the error.
    inventory.manager.accept(m);
    log.clear();
    expect_user_error(pkgtest::raised([&] { m.run(); }), "err_rel_notfound");
    EXPECT_TRUE(mirrored(log).empty());
    EXPECT_EQ(1, log.count("Unable to find release with ID(s)  'R99'\n"));
}

TEST_F(MirrorWalkTest, AddOnsContributeTheirBestBuildForEachChosenBuildOfAReleaseTheyFit) {
    auto r18 = inventory.release("R18");
    build(r18, "velmo/18.0/debian.inf3");
    // The version is given to the inventory record alone; the description written for it still
    // says 12. The add-on build is chosen by the record, which is how this one gets debian11.inf3.
    build(r18, "velmo/18.0/debian11.inf3", "11");
    auto r17 = inventory.release("R17", "17.0");
    build(r17, "velmo/17.0/debian.inf3");

    auto fitting = inventory.addon("fits");
    // The build for version 11 stands first, so simply taking the add-on's first build would give
    // the wrong one to the Debian 12 build.
    fitting->builds.push_back(
        std::make_shared<Build>(nullptr, "debian", "Debian", "11", "x86_64", "", "", "addons/fits/debian11.inf3", ""));
    fitting->builds.push_back(
        std::make_shared<Build>(nullptr, "debian", "Debian", "12", "x86_64", "", "", "addons/fits/debian12.inf3", ""));
    write_file(scratch.path + "/source/addons/fits/debian11.inf3", Description().xml());
    write_file(scratch.path + "/source/addons/fits/debian12.inf3", Description().xml());
    // The range 19.0 to 19.9 leaves out both releases. No description files are written for this
    // add-on or for the CentOS one, as neither is expected to be copied.
    auto tooNew = inventory.addon("too-new", "19.0", "19.9");
    tooNew->builds.push_back(
        std::make_shared<Build>(nullptr, "debian", "Debian", "12", "x86_64", "", "", "addons/too-new/debian.inf3", ""));
    auto otherOs = inventory.addon("centos-only");
    otherOs->builds.push_back(
        std::make_shared<Build>(nullptr, "centos", "CentOS", "7", "x86_64", "", "", "addons/centos/c.inf3", ""));

    // The chosen release builds come first and the add-on builds after them, one for each chosen
    // build in the same order. In the second row debian.inf3 precedes debian11.inf3 because the
    // walk meets it first, and the add-on's debian12.inf3 and debian11.inf3 follow that order. For
    // R17 the version 17.0 lies below the fitting range, so no add-on build joins it.
    struct Case {
        const char* what;
        Selections selections;
        std::vector<std::string> copied;
    } cases[] = {
        {"one build of a fitting release",
         {{"R18", "debian.inf3"}},
         {"velmo/18.0/debian.inf3", "addons/fits/debian12.inf3"}},
        {"each chosen build gets the add-on build for its system",
         {{"R18", "debian11.inf3"}, {"R18", "debian.inf3"}},
         {"velmo/18.0/debian.inf3", "velmo/18.0/debian11.inf3", "addons/fits/debian12.inf3",
          "addons/fits/debian11.inf3"}},
        {"a release the add-ons do not fit", {{"R17", "debian.inf3"}}, {"velmo/17.0/debian.inf3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.copied, walkAndRun(c.selections));
    }
}

TEST_F(MirrorWalkTest, AddOnWithoutABuildForTheSystemIsLoggedAndLeftOut) {
    auto r18 = inventory.release("R18");
    build(r18, "velmo/18.0/debian.inf3");
    auto otherOs = inventory.addon("centos-only");
    otherOs->builds.push_back(
        std::make_shared<Build>(nullptr, "centos", "CentOS", "7", "x86_64", "", "", "addons/centos/c.inf3", ""));
    Mirror m = mirror({{"R18", "debian.inf3"}});
    inventory.manager.accept(m);
    // These lines are written during accept(), so they have to be counted before the log is
    // cleared for run(). They show the add-on being visited and accepted for the release, and
    // given up only when no build matches the system.
    EXPECT_EQ(1, log.count("DEBUG: mirror: visit addon centos-only\n"));
    EXPECT_EQ(1, log.count("DEBUG: do mirror for centos-only\n"));
    EXPECT_EQ(1, log.count("DEBUG: no build for 'Debian' 'debian' '12' 'x86_64' in centos-only\n")) << log.text();
    log.clear();
    m.run();
    // The missing add-on build is no error: the chosen release build is still copied.
    EXPECT_EQ(std::vector<std::string>{"velmo/18.0/debian.inf3"}, mirrored(log));
}

TEST_F(MirrorWalkTest, BuildChosenBothDirectlyAndByAnAddOnIsCopiedOnce) {
    auto r18 = inventory.release("R18");
    Build* shared = build(r18, "velmo/18.0/debian.inf3");
    auto addon = inventory.addon("same");
    // The same object is placed in both lists, so the walk meets one build twice, once through the
    // release and once through the add-on. Two equal but separate builds would not show whether
    // the Mirror recognises a repetition.
    addon->builds.push_back(r18->builds.front());
    ASSERT_EQ(shared, addon->builds.front().get());
    EXPECT_EQ(std::vector<std::string>{"velmo/18.0/debian.inf3"}, walkAndRun({{"R18", "debian.inf3"}}));
}

// ---------------------------------------------------------------------------------------------
// Copying builds from a network source into the target directory

class MirrorCopyTest : public ::testing::Test {
protected:
    // A single attempt keeps a missing file from being requested repeatedly, which would add
    // entries to the request lists. The options are a shared instance, so TearDown() has to set
    // the count to 3 for the tests that run afterwards.
    void SetUp() override { OptionValues::instance().downloadRetryCount = 1; }
    void TearDown() override { OptionValues::instance().downloadRetryCount = 3; }

    // A file of the source and its content; returns the package element for it.
    std::string package(const std::string& dir, const std::string& file, const std::string& content) {
        // A file with empty content is described with size 0 but not put on the server. The tests
        // expect no request for it.
        if (!content.empty()) server.put(dir + "/" + file, content);
        return package_xml(file, content);
    }
    void describe(const std::string& location, const Description& description) {
        server.put(location, description.xml());
    }
    // Walks an inventory of one release with builds at these locations, selecting the given ones.
    void mirrorBuilds(const std::vector<std::string>& configs, const std::vector<std::string>& patchLists = {}) {
        // The inventory is new on each call while server and target belong to the fixture. A
        // second call therefore behaves like a later run over an existing mirror.
        Inventory inventory;
        auto r = inventory.release("R18");
        Selections selections;
        for (const std::string& config : configs) {
            Build* b = inventory.build(r, config);
            b->patchLists = patchLists;
            // The selection takes the text behind the last slash: 18.0/debian.inf3 gives
            // debian.inf3. Without a slash rfind() returns npos, which plus one wraps to 0 and
            // keeps the whole name.
            selections.emplace_back("R18", config.substr(config.rfind('/') + 1));
        }
        Mirror m(FileFetcher(server.url("files/products.inf3"), target), selections);
        inventory.manager.accept(m);
        m.run();
    }
    // The paths requested since the last call, below the source root.
    std::vector<std::string> requested() {
        std::vector<std::string> paths;
        const std::vector<std::string> all = server.requests();
        // The server returns its full history, so the loop starts where the previous call stopped.
        // Without that mark, a second run would seem to request the files of the first one again.
        for (std::size_t i = seen; i < all.size(); ++i) {
            const std::string& line = all[i];
            // The 7 is the length of "/files/", the prefix that mirrorBuilds() puts into the
            // source address. A request for /files/18.0/debian.inf3 yields 18.0/debian.inf3, as
            // the path ends at the next blank.
            const std::string::size_type start = line.find("/files/") + 7;
            paths.push_back(line.substr(start, line.find(' ', start) - start));
        }
        seen = all.size();
        return paths;
    }
    // The regular files below that directory of the target, but the fetcher's unfinished downloads.
    std::set<std::string> tree(const std::string& below = "") const {
        std::set<std::string> files;
        // The iterator throws on a directory that does not exist, so a target without copies has
        // to be answered with an empty set here.
        if (!fs::exists(target + "/" + below)) return files;
        for (const auto& entry : fs::recursive_directory_iterator(target + "/" + below)) {
            // Paths are taken relative to the target even when a directory below it is searched,
            // so that they have the same form as those from requested().
            const std::string path = fs::relative(entry.path(), target).string();
            if (entry.is_regular_file() && !path.ends_with(".tmp")) files.insert(path);
        }
        return files;
    }

    pkgtest::LogCapture log;
    sources_test::TestServer server;
    sources_test::ScratchDir scratch;
    // Built from the scratch path, so it must stay declared after scratch: members are initialised
    // in the order of their declaration.
    const std::string target = scratch.path + "/mirror";
    std::size_t seen = 0;
};

TEST_F(MirrorCopyTest, DebianBuildLandsAtTheSourcesRelativePaths) {
    Description d;
    d.attributes = "headers_file='headers.gz' apt_source='repo bookworm main'";
    // The body puts packages in each place the mirror has to look: components, a bootstrapper
    // inside a component, updates, third-party and a bootstrapper at the root. The second element
    // for u has an option but no file, and empty.deb has size 0; neither may lead to a request.
    d.body = "<component name='base' description='b'>" + package("18.0/dist", "a.deb", "package a") +
             package("18.0/dist", "empty.deb", "") + "<bootstrapper>" + package("18.0/dist", "cb.deb", "comp boot") +
             "</bootstrapper></component>"
             "<component name='more' description='m'>" +
             package("18.0/dist", "b.deb", "package b") +
             "</component>"
             "<updates updates_dir='upd' headers_file='uh.gz'>" +
             package("18.0/upd", "u.deb", "update u") +
             "<package name='u'><option name='o' value='v'/></package></updates>"
             "<thirdparty thirdparty_dir='tp' headers_file='th.gz'>" +
             package("18.0/tp", "t.deb", "third t") + "</thirdparty><bootstrapper>" +
             package("18.0/dist", "rb.deb", "root boot") + "</bootstrapper>";
    describe("18.0/debian.inf3", d);
    // The three values of apt_source form this path: repo, then dists, bookworm and main, then the
    // directory for x86_64. It starts at the source root and not at 18.0, where the description
    // lies.
    server.put("repo/dists/bookworm/main/binary-amd64/Packages.gz", "index");
    server.put("18.0/dist/headers.gz", "headers");
    server.put("18.0/upd/uh.gz", "update headers");
    server.put("18.0/tp/th.gz", "third headers");

    mirrorBuilds({"18.0/debian.inf3"});
    // The order is part of the check. The headers file follows the packages of the components but
    // precedes the root bootstrapper, and updates and third-party come last, each closing with its
    // own headers file.
    const std::vector<std::string> first = {"18.0/debian.inf3", "repo/dists/bookworm/main/binary-amd64/Packages.gz",
                                            "18.0/dist/a.deb",  "18.0/dist/cb.deb",
                                            "18.0/dist/b.deb",  "18.0/dist/headers.gz",
                                            "18.0/dist/rb.deb", "18.0/upd/u.deb",
                                            "18.0/upd/uh.gz",   "18.0/tp/t.deb",
                                            "18.0/tp/th.gz"};
    EXPECT_EQ(first, requested());
    // Comparing the full sets shows that no listed file is missing and that no other finished file
    // was left in the target.
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()), tree());
    for (const std::string& file : first)
        EXPECT_EQ(read_file(server.root + "/" + file), read_file(target + "/" + file));
    EXPECT_EQ(1, log.count("Updating the mirror for 18.0/debian.inf3\n"));

    // Again over the same tree: packages whose copies match are kept, everything else is fetched again.
    mirrorBuilds({"18.0/debian.inf3"});
    // The five files listed have no digest in the description, while the packages come with md5
    // and size. The expected list names no package, so an unchanged copy costs no request.
    EXPECT_EQ((std::vector<std::string>{"18.0/debian.inf3", "repo/dists/bookworm/main/binary-amd64/Packages.gz",
                                        "18.0/dist/headers.gz", "18.0/upd/uh.gz", "18.0/tp/th.gz"}),
              requested());
}

TEST_F(MirrorCopyTest, PackageListLocationFollowsTheAptSettings) {
    // An apt_source needs exactly three values, separated by blanks or tabs and optionally quoted.
    // With two or four the package list is given up with a warning. Without the attribute, the
    // path is made from the vendor in lower case and apt_repository, as in
    // ubuntu/velmo-18/Packages.gz.
    struct Case {
        const char* what;
        std::string vendor, arch, attributes;
        const char* index;  // null: no package list is fetched
    } cases[] = {
        {"x86_64", "Debian", "x86_64", "apt_source='base dist comp'", "base/dists/dist/comp/binary-amd64/Packages.gz"},
        {"amd64 is not x86_64", "Debian", "amd64", "apt_source='base dist comp'",
         "base/dists/dist/comp/binary-i386/Packages.gz"},
        {"i686", "Ubuntu", "i686", "apt_source=' base  dist\tcomp '", "base/dists/dist/comp/binary-i386/Packages.gz"},
        {"quoted values", "Debian", "x86_64", "apt_source='\"base\" \"dist\" comp'",
         "base/dists/dist/comp/binary-amd64/Packages.gz"},
        {"no apt_source: vendor in lower case and apt_repository", "Ubuntu", "x86_64", "apt_repository='velmo-18'",
         "ubuntu/velmo-18/Packages.gz"},
        {"two values", "Debian", "x86_64", "apt_source='base dist'", nullptr},
        {"four values", "Debian", "x86_64", "apt_source='base dist comp extra'", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own directory, b1, b2 and so on, because the target is kept between
        // rows. In a shared one, p.deb would already lie there with a matching digest and would
        // not be requested again.
        const std::string dir = "b" + std::to_string(++n);
        Description d;
        d.vendor = c.vendor;
        d.arch = c.arch;
        d.attributes = c.attributes;
        d.body = "<component name='c' description='c'>" + package(dir + "/dist", "p.deb", "p") + "</component>";
        describe(dir + "/build.inf3", d);
        if (c.index) server.put(c.index, "index");
        log.clear();
        mirrorBuilds({dir + "/build.inf3"});
        std::vector<std::string> expected = {dir + "/build.inf3"};
        if (c.index) expected.push_back(c.index);
        // The package is expected in every row, so a wrong apt_source costs the package list but
        // does not stop the build. The list, when there is one, comes before the packages.
        expected.push_back(dir + "/dist/p.deb");
        EXPECT_EQ(expected, requested());
        const int warned = log.count(
            "Warning: Velmo Installer's configuration file contains a wrong reference\nto APT "
            "packages repository. Therefore, this repository will not be mirrored.\n");
        EXPECT_EQ(c.index ? 0 : 1, warned);
    }
}

TEST_F(MirrorCopyTest, RpmBuildCopiesTheRepodataOfEachPackageDirectory) {
    // The order of these names matters: the expected requests are built from it, and the Mirror
    // has to fetch the files in the same order.
    const char* const repodata[] = {"repomd.xml", "primary.xml.gz", "other.xml.gz", "filelists.xml.gz"};
    struct Case {
        const char* what;
        bool thirdparty;
        std::vector<std::string> dirs;
    } cases[] = {
        {"with thirdparty", true, {"dist", "upd", "tp"}},
        {"without thirdparty", false, {"dist", "upd"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string base = "r" + std::to_string(++n);
        Description d;
        d.vendor = "CentOS";
        // The package lies in dist alone, and updates and third-party are empty elements. Their
        // repodata is expected all the same, so it depends on the element being there and not on
        // packages within it.
        d.body = "<component name='c' description='c'>" + package(base + "/dist", "p.rpm", "rpm p") +
                 "</component><updates updates_dir='upd'/>";
        if (c.thirdparty) d.body += "<thirdparty thirdparty_dir='tp'/>";
        describe(base + "/centos.inf3", d);
        // The files are served for all three directories in both rows. A wrong request for tp in
        // the row without third-party would thus succeed and show up in the list and in the tree.
        for (const char* dir : {"dist", "upd", "tp"})
            for (const char* name : repodata) server.put(base + "/" + dir + "/repodata/" + name, name);
        mirrorBuilds({base + "/centos.inf3"});
        std::vector<std::string> expected = {base + "/centos.inf3", base + "/dist/p.rpm"};
        for (const std::string& dir : c.dirs)
            for (const char* name : repodata) expected.push_back(base + "/" + dir + "/repodata/" + name);
        EXPECT_EQ(expected, requested());
        // The tree is limited to the directory of this row, since the target still holds the files
        // of the earlier one.
        EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()), tree(base));
    }
}

TEST_F(MirrorCopyTest, MissingRepodataSkipsTheRestOfThatBuildsRepodataOnly) {
    Description d;
    d.vendor = "CentOS";
    d.body = "<component name='c' description='c'>" + package("a/dist", "p.rpm", "rpm p") +
             "</component><updates updates_dir='upd'/><thirdparty thirdparty_dir='tp'/>";
    describe("a/centos.inf3", d);
    // The third file in order, other.xml.gz, is left out, while the fourth is served. If
    // filelists.xml.gz were still requested, the request would stand in the list, so its absence
    // shows that the Mirror gave up at the gap.
    server.put("a/dist/repodata/repomd.xml", "m");
    server.put("a/dist/repodata/primary.xml.gz", "p");
    server.put("a/dist/repodata/filelists.xml.gz", "f");
    Description next;
    next.body = "<component name='c' description='c'>" + package("b/dist", "q.deb", "deb q") + "</component>";
    next.attributes = "apt_repository='r'";
    describe("b/debian.inf3", next);
    server.put("debian/r/Packages.gz", "index");

    mirrorBuilds({"a/centos.inf3", "b/debian.inf3"});
    // After the failed request nothing more of build a is asked for, neither the rest of dist nor
    // the repodata of upd and tp. The run goes on with build b, whose files are all fetched.
    EXPECT_EQ((std::vector<std::string>{"a/centos.inf3", "a/dist/p.rpm", "a/dist/repodata/repomd.xml",
                                        "a/dist/repodata/primary.xml.gz", "a/dist/repodata/other.xml.gz",
                                        "b/debian.inf3", "debian/r/Packages.gz", "b/dist/q.deb"}),
              requested());
    int warnings = 0;
    for (const std::string& line : log_lines(log)) {
        if (line.rfind("Warning: repomd not mirrored: ", 0) != 0) continue;
        ++warnings;
        // Only the beginning of the message is fixed; the rest just has to name the file that
        // could not be fetched.
        EXPECT_NE(std::string::npos, line.find("a/dist/repodata/other.xml.gz")) << line;
    }
    EXPECT_EQ(1, warnings);
}

TEST_F(MirrorCopyTest, IncludedDescriptionsAreCopiedRelativeToTheDescriptionThatNamesThem) {
    Description top;
    top.attributes = "apt_repository='top'";
    // An include is resolved against the directory of the description that contains it:
    // inc/mid.inf3 in 18.0/top.inf3 leads to 18.0/inc/mid.inf3, and deep/low.inf3 in that one to
    // 18.0/inc/deep/low.inf3.
    top.body = "<component name='t' description='t'>" + package("18.0/dist", "t.deb", "top") +
               "</component><include config='inc/mid.inf3'/>";
    describe("18.0/top.inf3", top);
    server.put("debian/top/Packages.gz", "top index");
    Description mid;
    mid.attributes = "apt_repository='mid'";
    // A build directory other than the default shows that the package path uses the included
    // description's own value: m.deb is fetched from 18.0/inc/pkgs.
    mid.buildDir = "pkgs";
    mid.body = "<component name='m' description='m'>" + package("18.0/inc/pkgs", "m.deb", "mid") +
               "</component><include config='deep/low.inf3'/>";
    describe("18.0/inc/mid.inf3", mid);
    // The package list of an included build lies below the directory of the including description.
    server.put("18.0/debian/mid/Packages.gz", "mid index");
    Description low;
    low.vendor = "CentOS";
    // From 18.0/inc/deep the three steps up reach the source root, and 18.0/top.inf3 leads back to
    // the start. The path is spelled differently from the first one, so the cycle is found only if
    // it is reduced before the comparison. The include stands before the component, and l.rpm must
    // still be copied after it is refused.
    low.body = "<include config='../../../18.0/top.inf3'/><component name='l' description='l'>" +
               package("18.0/inc/deep/dist", "l.rpm", "low") + "</component>";
    describe("18.0/inc/deep/low.inf3", low);

    mirrorBuilds({"18.0/top.inf3"});
    const std::vector<std::string> got = requested();
    const std::vector<std::string> expected = {
        "18.0/top.inf3", "debian/top/Packages.gz", "18.0/dist/t.deb", "18.0/inc/mid.inf3",
        "18.0/debian/mid/Packages.gz", "18.0/inc/pkgs/m.deb", "18.0/inc/deep/low.inf3",
        // The lowest description includes the top one again: that cycle is not followed.
        "18.0/inc/deep/dist/l.rpm"};
    EXPECT_EQ(expected, got);
    EXPECT_EQ(1, log.count("Warning: the build description 18.0/top.inf3 includes itself; not mirrored again\n"))
        << log.text();
    for (const std::string& file : expected)
        EXPECT_EQ(read_file(server.root + "/" + file), read_file(target + "/" + file));
}

TEST_F(MirrorCopyTest, PatchListsBringTheFilesOfEachPatchFromTheirDirectory) {
    Description d;
    describe("18.0/debian.inf3", d);
    // Files are taken from the first package element of a patch and from its file elements alone,
    // so no.tgz and second-package.tgz are passed over. The product id does not filter: p4.tgz
    // belongs to another product and is fetched too.
    server.put("18.0/patches/list.xml",
               "<patches><product id='velmo'>"
               "<patch id='1'><package><file name='p1.tgz'/><other name='no.tgz'/><file name='sub/p2.tgz'/></package>"
               "<package><file name='second-package.tgz'/></package></patch>"
               "<patch id='2'><package><file/><file name='p3.tgz'/></package></patch>"
               "</product><product id='other'><patch id='3'><package><file name='p4.tgz'/></package></patch>"
               "</product></patches>");
    // The two files to be passed over are not put on the server, so a request for one of them
    // would fail as well as break the expected list.
    for (const char* name : {"p1.tgz", "sub/p2.tgz", "p3.tgz", "p4.tgz"})
        server.put(std::string("18.0/patches/") + name, name);
    // This list lies at the source root and its path has no slash, so its file is expected at the
    // root as well.
    server.put("top.xml",
               "<patches><product><patch><package><file name='t.tgz'/></package></patch></product></patches>");
    server.put("t.tgz", "t");

    // The lists are handled in the given order, after the build's own description, and the files
    // of one list are fetched before the next list is read.
    mirrorBuilds({"18.0/debian.inf3"}, {"18.0/patches/list.xml", "top.xml"});
    EXPECT_EQ((std::vector<std::string>{"18.0/debian.inf3", "18.0/patches/list.xml", "18.0/patches/p1.tgz",
                                        "18.0/patches/sub/p2.tgz", "18.0/patches/p3.tgz", "18.0/patches/p4.tgz",
                                        "top.xml", "t.tgz"}),
              requested());
    EXPECT_EQ("p3.tgz", read_file(target + "/18.0/patches/p3.tgz"));
    // A file entry without a name would fetch the patch directory itself: it is passed over.
    EXPECT_EQ(1, log.count("Warning: a file of the patch list 18.0/patches/list.xml has no name; skipped\n"))
        << log.text();
}

TEST_F(MirrorCopyTest, MalformedPatchListsEndTheRun) {
    describe("18.0/debian.inf3", Description());
    // The two faults end in different exception types. A patch without a package raises the
    // program's own error, while a wrong root element is found by the XML binding and reaches the
    // caller as tinybind::err, which is why the second case has its own try block.
    server.put("nopackage.xml", "<patches><product><patch id='1'/></product></patches>");
    server.put("wrongroot.xml", "<patch_list/>");

    const error e = pkgtest::raised([&] { mirrorBuilds({"18.0/debian.inf3"}, {"nopackage.xml"}); });
    pkgtest::expect_class(e, 3, 1, 1, 3);
    EXPECT_NE(std::string::npos, e.getText().find(" Mirror, line 479.")) << e.getText();

    try {
        mirrorBuilds({"18.0/debian.inf3"}, {"wrongroot.xml"});
        // Reached only if no exception was thrown; without it, a wrong root that is accepted would
        // let the test pass.
        ADD_FAILURE() << "a patch list with another root was read";
    } catch (const tinybind::err& wrong) {
        EXPECT_EQ("Root element name not match", wrong.text);
    }
}

TEST_F(MirrorCopyTest, FailedDownloadEndsTheRunAndKeepsWhatWasCopied) {
    Description d;
    d.attributes = "apt_repository='r'";
    // The element for gone.deb comes straight from package_xml(), so it has a digest and a size
    // but no file on the server. One package stands before it and one behind it, to show what is
    // copied up to the failure and what is not.
    d.body = "<component name='c' description='c'>" + package("18.0/dist", "a.deb", "a") +
             package_xml("gone.deb", "missing on the server") + package("18.0/dist", "z.deb", "z") + "</component>";
    describe("18.0/debian.inf3", d);
    server.put("debian/r/Packages.gz", "index");

    const error e = pkgtest::raised([&] { mirrorBuilds({"18.0/debian.inf3"}); });
    EXPECT_NE(std::string::npos, e.getText().find("18.0/dist/gone.deb")) << e.getText();
    // Nothing is rolled back: the description, the package list and a.deb stay in the target.
    // z.deb is absent although the server has it, because the run ended at the package before it.
    EXPECT_EQ((std::set<std::string>{"18.0/debian.inf3", "debian/r/Packages.gz", "18.0/dist/a.deb"}), tree());
}

}  // namespace

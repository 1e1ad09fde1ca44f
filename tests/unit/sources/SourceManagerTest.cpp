// The source manager with the real sources over the fixture installation source, small local
// yum repositories and the stand-in HTTP server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestServer.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "common/error.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "packages/PackagesTestSupport.h"
#include "packages/Repository.h"
#include "sources/FileFetcher.h"
#include "sources/SourceDirectory.h"
#include "sources/SourceManager.h"
#include "sources/SourceRepodata.h"
#include "sources/SourceSysStd.h"
#include "sources/SourceSysVelmoExt.h"
#include "sources/SourceVelmo.h"

using namespace sources_test;

namespace {

// The full description yields a distribution, an updates and a third-party source; the plain one
// yields a distribution source alone.
const std::string kFull = "velmo/18.0/build.inf3";
const std::string kPlain = "velmo/18.0/build_plain.inf3";
// An index is enough for tests that just create a source, because the index is read on
// construction and the primary list not before the first read.
const std::string kRepomd =
    "<?xml version='1.0'?><repomd><data type='primary'><location href='repodata/primary.xml.gz'/></data>"
    "</repomd>";

// Sources are compared by their printed form, such as VelmoSource_b_VELMO_18_0_1, which carries
// the kind letter and the distribution.
std::string printed(const Source& source) {
    std::ostringstream os;
    os << source;
    return os.str();
}

class SourceManagerTest : public ::testing::Test {
protected:
    // Works on a copy of the fixture tree, because a compressed headers.gz has to be written next
    // to each headers.txt. A headers.gz that the running iteration happens to meet is skipped by
    // the file name test.
    SourceManagerTest() {
        root = scratch.path + "/source";
        std::filesystem::copy(std::string(SETWRIGHT_TEST_FIXTURES) + "/velmo/source", root,
                              std::filesystem::copy_options::recursive);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().filename() != "headers.txt") continue;
            const std::string gz = (entry.path().parent_path() / "headers.gz").string();
            // Throws instead of using an ASSERT macro, because those return from the function and
            // cannot be used in a constructor.
            if (std::system(("gzip -c " + shell_quote(entry.path()) + " > " + shell_quote(gz)).c_str()) != 0)
                throw std::runtime_error("gzip failed");
        }
    }
    ~SourceManagerTest() override {
        // The manager goes first: its destruction takes the packages of its sources out of the
        // repository, so the lists must have settled before the loops below delete what they hold.
        manager.reset();
        for (Package* p : repo.packages) delete p;
        for (Package* p : repo.removed) delete p;
        // The option object is shared by the whole process, so the two values that tests here
        // change are put back for the tests that follow.
        OptionValues::instance().useVelmoUpdates = true;
        OptionValues::instance().useYum = 2;
    }

    // The caller owns the result. A source refers to its build weakly, so a build passed as a
    // temporary is gone as soon as the call that adds it returns.
    std::shared_ptr<Build> build(const std::string& location, const std::string& baseDir = "velmo") {
        auto b = std::make_shared<Build>();
        b->infFile = std::make_shared<BuildInfFile>(root + "/" + location, location);
        b->baseDir = baseDir;
        return b;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& source : manager->getSources()) result.push_back(printed(*source));
        return result;
    }

    // A local yum repository whose index lists nothing but a primary file.
    std::string yumRepository(const std::string& name) {
        const std::string dir = scratch.path + "/" + name;
        write_file(dir + "/repodata/repomd.xml", kRepomd);
        return dir;
    }

    static OptionValues::SourceSpec spec(const std::string& type, const std::string& location) {
        OptionValues::SourceSpec s;
        s.type = type;
        s.url = location;
        return s;
    }

    pkgtest::LogCapture log;
    ScratchDir scratch;
    std::string root;
    // Spells out the path instead of using root, which is still empty while the members are
    // initialised and is assigned in the constructor body. It also has to stand after scratch,
    // whose path it reads.
    FileFetcher fetcher{scratch.path + "/source/products.inf3", scratch.path + "/target"};
    Repository repo;
    // Declared after repo because it is given its address.
    std::unique_ptr<SourceManager> manager = std::make_unique<SourceManager>(&repo);
};

TEST_F(SourceManagerTest, BuildGivesDistributionUpdatesAndThirdpartySourcesInOrder) {
    struct Case {
        std::string description;
        bool updatesAllowed;
        std::vector<std::string> sources;
    };
    const std::vector<Case> cases = {
        {kFull, true, {"VelmoSource_b_VELMO_18_0_1", "VelmoSource_u_VELMO_18_0_1", "VelmoSource_t_VELMO_18_0_1"}},
        {kFull, false, {"VelmoSource_b_VELMO_18_0_1", "VelmoSource_t_VELMO_18_0_1"}},
        {kPlain, true, {"VelmoSource_b_VELMO_18_0_1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description + (c.updatesAllowed ? " with updates" : " without updates"));
        // The new manager is made before the assignment destroys the old one, whose sources then
        // leave the repository. The size check on repo.sources below holds only if they really do.
        manager = std::make_unique<SourceManager>(&repo);
        // Has to be set before the sources are added, since the option decides whether the updates
        // source is created.
        OptionValues::instance().useVelmoUpdates = c.updatesAllowed;
        auto b = build(c.description);
        b->gpgCheck = true;
        b->gpgPublicKey = "KEY";
        manager->addBuildSources(fetcher, b);
        EXPECT_EQ(c.sources, names());
        EXPECT_EQ(c.sources.size(), repo.sources.size());
        EXPECT_NE(nullptr, dynamic_cast<SourceDistVelmo*>(manager->getSources()[0].get()));
        for (const auto& source : manager->getSources()) {
            const auto* velmo = dynamic_cast<const SourceVelmo*>(source.get());
            // The check flag and the key of the build reach the distribution source alone; the
            // updates and third-party sources report no check and an empty key.
            const bool dist = velmo->getKind() == 'b';
            EXPECT_EQ(dist, velmo->isGpgCheck());
            EXPECT_EQ(dist ? "KEY" : "", velmo->getGpgPublicKey());
        }
    }
}

TEST_F(SourceManagerTest, DistSourcesDescribeEachLoadedBuild) {
    // Without a loaded build the call has to raise. The lambda turns the error into its text, and
    // returns an empty string when nothing is thrown, in which case the search finds nothing and
    // the expectation fails.
    EXPECT_NE(std::string::npos,
              [&] {
                  try {
                      manager->getDistSources();
                  } catch (const error& e) {
                      return e.getText();
                  }
                  return std::string();
              }()
                  .find("SourceManager, line 214."));

    auto release = build(kFull, "velmo");
    // Uses the plain description, so its apt repository is expected to be empty while its product
    // directory is its own base directory.
    auto addon = build(kPlain, "addons/mail");
    manager->addBuildSources(fetcher, release);
    manager->addBuildSources(fetcher, addon);
    const auto infos = manager->getDistSources();
    ASSERT_EQ(2u, infos.size());
    EXPECT_EQ("http://repo.example/velmo", infos[0].aptRepository);
    EXPECT_EQ("velmo-18", infos[0].aptSource);
    EXPECT_EQ("bookworm", infos[0].osReleaseName);
    EXPECT_EQ("velmo", infos[0].productDir);
    EXPECT_EQ("", infos[1].aptRepository);
    EXPECT_EQ("addons/mail", infos[1].productDir);

    // A build that is gone is left out.
    addon.reset();
    // The reset dropped the last strong reference. The addon's source is still in the manager, but
    // its build can no longer be reached, so one description remains.
    ASSERT_EQ(1u, manager->getDistSources().size());
    EXPECT_EQ("velmo", manager->getDistSources()[0].productDir);
}

TEST_F(SourceManagerTest, LocationsOfDistributionAndUpdatesSources) {
    struct Case {
        // A pointer to a const member function lets the two getters share the checks of the error
        // raised when no source has been added.
        std::vector<std::string> (SourceManager::*call)() const;
        std::string line;
    };
    for (const Case& c : {Case{&SourceManager::getDistLocations, "line 145."},
                          Case{&SourceManager::getUpdatesLocations, "line 161."}}) {
        try {
            (manager.get()->*c.call)();
            // This records a failure without throwing, so the loop goes on to the next getter.
            ADD_FAILURE() << "no error for " << c.line;
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, e.getText().find("SourceManager, " + c.line)) << e.getText();
            EXPECT_EQ(3, e.e_class);
        }
    }
    // Both builds are temporaries and are gone by the time the locations are asked for. The
    // locations must still come back, unlike the descriptions from getDistSources(), which leave
    // such builds out.
    manager->addBuildSources(fetcher, build(kFull));
    manager->addBuildSources(fetcher, build(kPlain));
    const std::string base = root + "/velmo/18.0/";
    // Both descriptions lie in the same directory, so the distribution location is listed twice:
    // duplicates are not merged. The plain build adds no updates location.
    EXPECT_EQ((std::vector<std::string>{base + "dist/", base + "dist/"}), manager->getDistLocations());
    EXPECT_EQ((std::vector<std::string>{base + "updates/"}), manager->getUpdatesLocations());
}

TEST_F(SourceManagerTest, DroppingAnAddonBuildRemovesOnlyItsSourcesAndPackages) {
    ComponentManager components;
    auto release = build(kFull);
    auto addon = build(kFull, "addons/mail");
    manager->addBuildSources(fetcher, release);
    manager->addExtensionsSource(&components);
    manager->addBuildSources(fetcher, addon);
    // Indexes 0 to 2 are the three sources of the release build and 3 is the extensions source;
    // the addon's sources follow from 4. Later comparisons are by pointer, so a recreated source
    // would not pass for a kept one.
    const auto kept = std::vector<std::shared_ptr<Source>>{manager->getSources()[0], manager->getSources()[1],
                                                           manager->getSources()[2], manager->getSources()[3]};
    // The extensions source is not a SourceVelmo and is skipped. The two builds give five packages
    // each, hence the ten expected next and the five after the drop.
    for (const auto& source : manager->getSources())
        if (dynamic_cast<SourceVelmo*>(source.get())) source->getFull();
    ASSERT_EQ(10u, repo.packages.size());

    manager->dropAddonSources(addon);
    EXPECT_EQ(kept, manager->getSources());
    EXPECT_EQ(5u, repo.packages.size());
    for (const Package* p : repo.packages) {
        const auto* owner = dynamic_cast<const SourceVelmo*>(p->source);
        ASSERT_NE(nullptr, owner);
        // Both builds come from the same description and give equal packages, so just the owner's
        // build tells which set survived.
        EXPECT_EQ(release, owner->getBuild().lock());
    }
    EXPECT_EQ(1, log.count("DEBUG: drop VelmoSource_b_VELMO_18_0_1\n"));
    EXPECT_EQ(1, log.count("DEBUG: drop VelmoSource_t_VELMO_18_0_1\n"));

    // An empty reference drops the sources whose build is gone.
    auto gone = build(kPlain);
    manager->addBuildSources(fetcher, gone);
    gone.reset();
    // An empty reference locks to null, and so does the one held by the source of the build reset
    // above, so the two match. The release build is still alive and the extensions source has no
    // build, so those four stay.
    manager->dropAddonSources(std::weak_ptr<Build>());
    EXPECT_EQ(kept, manager->getSources());
}

TEST_F(SourceManagerTest, DestroyingTheManagerTakesItsPackagesOut) {
    manager->addBuildSources(fetcher, build(kFull));
    // Only the distribution source is read, which accounts for three of the five packages that a
    // full build gives.
    manager->getSources()[0]->getFull();
    ASSERT_EQ(3u, repo.packages.size());
    manager.reset();
    EXPECT_TRUE(repo.packages.empty());
    EXPECT_TRUE(repo.sources.empty());
}

TEST_F(SourceManagerTest, AdditionalSourcesAreIgnoredWhileYumIsInUse) {
    struct Case {
        int useYum;
        bool repodata;
        bool created;
    };
    // With useYum 0 the sources are created and with 1 they are ignored, whatever the repodata
    // flag says. With 2 the flag decides: repodata present means ignored.
    const std::vector<Case> cases = {{0, false, true}, {0, true, true},  {1, false, false},
                                     {1, true, false}, {2, false, true}, {2, true, false}};
    // These directories need not exist, as adding a directory source does not read it.
    const std::vector<OptionValues::SourceSpec> specs = {spec("directory", "/srv/a"), spec("directory", "/srv/b")};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.useYum) + (c.repodata ? " repodata" : ""));
        // The capture collects over the cases, so it is emptied to make the counts below belong to
        // one call.
        log.clear();
        manager = std::make_unique<SourceManager>(&repo);
        OptionValues::instance().useYum = c.useYum;
        manager->setRepodata(c.repodata);
        manager->addAdditionalSources(specs, scratch.path);
        EXPECT_EQ(c.created ? 2u : 0u, manager->getSources().size());
        EXPECT_EQ(c.created ? 0 : 1, log.count("WARNING: additional sources from '--add-source' CLI option and "
                                               "ADD_SOURCE from rc file will be ignored.\n"));

        log.clear();
        // With nothing to ignore the warning must stay away, even in the cases where yum is in
        // use.
        manager->addAdditionalSources({}, scratch.path);
        EXPECT_EQ(0, log.count("will be ignored"));
    }
}

TEST_F(SourceManagerTest, AdditionalSourceTypesMakeTheirSources) {
    // With the fixture's usual value of 2 the outcome would hang on the repodata flag; 0 makes
    // sure the specs are taken.
    OptionValues::instance().useYum = 0;
    const std::string yumA = yumRepository("yum.a");
    const std::string yumB = yumRepository("yum-b");
    // Both "repodata" and "repomd" are accepted as names for a yum repository, and the order of
    // the specs is kept.
    manager->addAdditionalSources({spec("repodata", yumA), spec("directory", "/srv/rpms"), spec("repomd", yumB)},
                                  scratch.path + "/target");
    const auto& sources = manager->getSources();
    ASSERT_EQ(3u, sources.size());
    const auto* a = dynamic_cast<const SourceRepodata*>(sources[0].get());
    const auto* dir = dynamic_cast<const SourceDirectory*>(sources[1].get());
    const auto* b = dynamic_cast<const SourceRepodata*>(sources[2].get());
    ASSERT_TRUE(a && dir && b);
    EXPECT_EQ("/srv/rpms", dir->directory);
    EXPECT_EQ("repodata/primary.xml.gz", b->primaryLocation);
    // Their parsed primary lists are kept among the installer's caches.
    EXPECT_EQ(std::string("/var/cache/quorvatel_installer/repodata"), a->cacheDirectory);
    EXPECT_EQ(a->cacheDirectory, b->cacheDirectory);

    // Each yum repository gets a local directory named after its location.
    auto local_name = [](std::string location) {
        // Letters, digits, dashes and underscores stay and other characters become underscores, so
        // "/t/yum.a" turns into "_t_yum_a". The cast is needed because isalnum is undefined for
        // negative char values.
        for (char& ch : location)
            if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_') ch = '_';
        return location;
    };
    EXPECT_EQ(scratch.path + "/target/" + local_name(yumA) + "/", a->fetcher.targetDir);
    EXPECT_EQ(std::string::npos, local_name(yumA).find('.'));
    EXPECT_NE(std::string::npos, a->fetcher.targetDir.find("_yum_a/"));
    EXPECT_NE(std::string::npos, b->fetcher.targetDir.find("_yum-b/"));
}

TEST_F(SourceManagerTest, NetworkRepositoryGetsADirectoryNamedAfterItsUrl) {
    OptionValues::instance().useYum = 0;
    // One attempt keeps a failing download short. The fixture's destructor does not restore this
    // option, so it is put back by hand after the call.
    OptionValues::instance().downloadRetryCount = 1;
    TestServer server;
    server.put("el_7/repodata/repomd.xml", kRepomd);
    std::string withPassword = server.url("files/el_7");
    // Adding 3 steps over "://", so the credentials land between the scheme and the host.
    withPassword.insert(withPassword.find("://") + 3, "bob:S3cret@");
    manager->addAdditionalSources({spec("repodata", server.url("files/el_7")), spec("repodata", withPassword)},
                                  scratch.path + "/target");
    OptionValues::instance().downloadRetryCount = 3;
    // The colon and two slashes after the scheme give three underscores, and the dots and the
    // port's colon give one each.
    const std::string name = "http___127_0_0_1_" + std::to_string(server.port) + "_files_el_7";
    EXPECT_TRUE(std::filesystem::exists(scratch.path + "/target/" + name + "/repodata/repomd.xml"));
    // The password of the location's credentials is no part of the name.
    const std::string named = "http___bob_127_0_0_1_" + std::to_string(server.port) + "_files_el_7";
    EXPECT_TRUE(std::filesystem::exists(scratch.path + "/target/" + named + "/repodata/repomd.xml"));
    // Looks at what was really created, so a directory made under yet another name would be
    // noticed too.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path + "/target"))
        EXPECT_EQ(std::string::npos, entry.path().string().find("S3cret")) << entry.path();
}

TEST_F(SourceManagerTest, UnknownAdditionalSourceTypeRaisesAndKeepsEarlierSources) {
    OptionValues::instance().useYum = 0;
    // Covers a known type in the wrong case, an unknown type and an empty one: the comparison is
    // case-sensitive and there is no default.
    for (const std::string type : {"Directory", "rpm", ""}) {
        SCOPED_TRACE(type);
        log.clear();
        manager = std::make_unique<SourceManager>(&repo);
        try {
            // The first spec is valid and has been turned into a source by the time the second
            // raises, hence the single source expected below.
            manager->addAdditionalSources({spec("directory", "/srv/a"), spec(type, "/srv/b")}, scratch.path);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ("You specified an additional source incorrectly.\n", e.getText());
            EXPECT_EQ(2, e.e_class);
            EXPECT_EQ(1, e.e_rep);
            EXPECT_EQ(1, e.e_sys);
            EXPECT_EQ(2, e.e_supp);
        }
        EXPECT_EQ(1u, manager->getSources().size());
        EXPECT_EQ(1, log.count("Incorrect additional source type: " + type)) << log.text();
    }
}

// rpm is a stand-in here that lists what the test writes into its listing file.
TEST_F(SourceManagerTest, ReloadingBringsBackTheBriefRpmPackagesAndLeavesOtherReadersAlone) {
    const std::string listing = scratch.path + "/listing";
    // The script ignores its arguments and prints the listing as it is at that moment, so
    // rewriting the listing changes what the next read sees.
    write_file(scratch.path + "/bin/rpm", "#!/bin/sh\ncat " + shell_quote(listing) + "\n");
    std::filesystem::permissions(scratch.path + "/bin/rpm", std::filesystem::perms::owner_all);
    const std::string savedPath = get_env("PATH");
    // The scratch directory goes in front so that this rpm is found first. The old path stays
    // behind it because the script itself needs cat.
    set_env("PATH", scratch.path + "/bin:" + savedPath);
    // Builds one record as the reader expects it: a file line, then name, version, release,
    // architecture and a provide, closed by "X:". A record without that last line is refused as
    // incomplete. For alpha and 1.0 the provide reads "alpha = 1.0-1".
    auto record = [](const std::string& name, const std::string& version) {
        return "F:system_installed_brief_" + name + "-" + version + "-1.rpm\nN:" + name + "\nV:" + version +
               "\nL:1\nA:noarch\nP:" + name + " = " + version + "-1\nX:\n";
    };
    auto listed = [this] {
        std::vector<std::string> result;
        for (const Package* p : repo.packages)
            result.push_back(std::string(p->name) + " " + p->getVersion()->asString() + " " +
                             static_cast<char>(p->getType()));
        return result;
    };

    // Nothing to reload yet, and a reader of another kind is passed over.
    manager->reloadSysRpmSource();
    // Neither reader is handed to the manager. Both are made with the repository, through which
    // the reload has to find them, and the Debian one comes first so that it must be passed over.
    SourceSysDeb deb(&repo);
    SourceSysRPM rpm(&repo);
    write_file(listing, record("alpha", "1.0"));
    rpm.getBrief();
    ASSERT_EQ((std::vector<std::string>{"alpha 1.0-1 s"}), listed());

    // yum changed the host after a full read.
    write_file(listing, record("alpha", "2.0") + record("beta", "1.0"));
    // Set by hand to stand for a finished full read. The reload has to leave the reader in the
    // brief state, with this flag cleared.
    rpm.fullRead = true;
    manager->reloadSysRpmSource();
    set_env("PATH", savedPath);
    // Version 1.0 of alpha is replaced, not joined, by 2.0.
    EXPECT_EQ((std::vector<std::string>{"alpha 2.0-1 s", "beta 1.0-1 s"}), listed());
    EXPECT_TRUE(rpm.briefRead);
    EXPECT_FALSE(rpm.fullRead);
    EXPECT_FALSE(deb.briefRead);
}

TEST_F(SourceManagerTest, ExtensionsSourceIsAppendedAfterTheBuildSources) {
    ComponentManager components;
    // The plain description gives one source, so the extensions source is expected at index 1.
    manager->addBuildSources(fetcher, build(kPlain));
    manager->addExtensionsSource(&components);
    ASSERT_EQ(2u, manager->getSources().size());
    EXPECT_NE(nullptr, dynamic_cast<SourceSysVelmoExt*>(manager->getSources()[1].get()));
}

TEST(SourceManagerSettings, PortsArchiveKeepsTheVersionThatSortsLastAsText) {
    struct Case {
        std::string firstVersion;
        std::string secondVersion;
        std::string kept;
    };
    // Versions are compared as text: "2" sorts after "10", so the first archive stays, and "1.0"
    // sorts after "1". On a tie the later archive wins, as with "1.0" twice or two empty versions.
    const std::vector<Case> cases = {{"", "1", "second"},   {"", "", "second"},       {"2", "10", "first"},
                                     {"10", "2", "second"}, {"1.0", "1.0", "second"}, {"1", "1.0", "second"},
                                     {"5", "", "first"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstVersion + " then " + c.secondVersion);
        Repository repository;
        SourceManager manager(&repository);
        manager.setPortsArchive("first", c.firstVersion);
        manager.setPortsArchive("second", c.secondVersion);
        EXPECT_EQ(c.kept, manager.getPortsArchive());
        // The archive and its version change together, so the version must belong to the archive
        // that was kept.
        EXPECT_EQ(c.kept == "first" ? c.firstVersion : c.secondVersion, manager.getPortsVersion());
    }
}

TEST(SourceManagerSettings, ForceRemovePackagesAreKeptOnceInOrder) {
    SourceManager::BuildSettings settings;
    for (const char* name : {"b", "a", "b", "c", "a"}) settings.addForceRemovePackage(name);
    // The first occurrence decides the place: b, a, b, c, a becomes b, a, c.
    EXPECT_EQ((std::vector<std::string>{"b", "a", "c"}), settings.getForceRemovePackages());
}

TEST(SourceManagerSettings, OsTemplateNameIsSetOnceOrMadeFromTheHost) {
    pkgtest::LogCapture log;
    SourceManager::BuildSettings generated;
    const Opsys host;
    // Lowers the text in place. The generated name is made of vendor, version and architecture,
    // where an architecture other than x86_64 counts as x86.
    std::string vendor = host.vendor();
    to_lower(vendor);
    EXPECT_EQ(vendor + "-" + host.version() + "-" + (host.arch() == "x86_64" ? "x86_64" : "x86"),
              generated.getOsTemplateName());
    EXPECT_EQ(1, log.count("Warning: name of QV template was generated and may not match with reality"));

    SourceManager::BuildSettings settings;
    settings.setOsTemplateName("debian-12-x86_64");
    // Setting the same name again is accepted; just a different one raises.
    settings.setOsTemplateName("debian-12-x86_64");
    try {
        settings.setOsTemplateName("centos-7-x86_64");
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        EXPECT_EQ("OS template name is already defined as debian-12-x86_64 (try set name centos-7-x86_64)\n",
                  e.getText());
        EXPECT_EQ(1, e.e_class);
        EXPECT_EQ(2, e.e_supp);
    }
    // The refused name has not replaced the earlier one.
    EXPECT_EQ("debian-12-x86_64", settings.getOsTemplateName());
}

TEST(SourceManagerSettings, PortOptionsKeepTheFirstRecording) {
    pkgtest::LogCapture log;
    using options_t = SourceManager::BuildSettings::options_t;
    struct Case {
        options_t second;
        std::string warning;
    };
    // The options are listed in key order in the warning, so http2 comes before ssl although it is
    // given second here.
    const options_t first = {{"ssl", "on"}, {"http2", "off"}};
    const std::vector<Case> cases = {
        {first, ""},
        {{{"ssl", "on"}, {"http2", "on"}},
         "Warning: Options for port is differ: \"nginx\":(http2=off,ssl=on) from previous config and "
         "\"nginx\":(http2=on,ssl=on) try set now.\n"},
        {{{"ssl", "on"}, {"http2", "off"}, {"gzip", "on"}},
         "Warning: Options for port is differ: \"nginx\":(http2=off,ssl=on) from previous config and "
         "\"nginx\":(gzip=on,http2=off,ssl=on) try set now.\n"},
        {{},
         "Warning: Options for port is differ: \"nginx\":(http2=off,ssl=on) from previous config and "
         "\"nginx\":(empty) try set now.\n"},
    };
    for (const Case& c : cases) {
        SourceManager::BuildSettings settings;
        settings.mergePortOptions("nginx", first);
        // Drops what the first recording may have logged, so that the count covers the second one
        // alone.
        log.clear();
        settings.mergePortOptions("nginx", c.second);
        // Holds in the four cases: a differing set, a longer one or an empty one is reported but
        // does not change the recorded options.
        EXPECT_EQ(first, settings.getPortOptions().at("nginx"));
        if (c.warning.empty()) {
            EXPECT_EQ(0, log.count("Options for port is differ"));
        } else {
            EXPECT_EQ(1, log.count(c.warning)) << log.text();
        }
    }
    SourceManager::BuildSettings settings;
    // A port without options still gets an entry, which is how it differs from a port that was not
    // recorded.
    settings.mergePortOptions("php", {});
    settings.mergePortOptions("nginx", first);
    EXPECT_EQ(2u, settings.getPortOptions().size());
    EXPECT_TRUE(settings.getPortOptions().at("php").empty());
}

}  // namespace

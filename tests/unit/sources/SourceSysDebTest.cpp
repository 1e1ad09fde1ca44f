// The dpkg reader against a hand-written dpkg database: dpkg-query runs for real, pointed at the
// fixture through DPKG_ADMINDIR.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "packages/DebPackage.h"
#include "packages/Dependency.h"
#include "packages/DependencyLogical.h"
#include "packages/PackagesTestSupport.h"
#include "packages/Repository.h"
#include "sources/SourceSysStd.h"

namespace {

namespace fs = std::filesystem;

class SourceSysDebTest : public ::testing::Test {
protected:
    SourceSysDebTest() {
        fs::create_directories(admin.path + "/updates");
        fs::copy_file(std::string(SETWRIGHT_TEST_FIXTURES) + "/sysread/dpkg/status", admin.path + "/status");
        savedAdmindir = get_env("DPKG_ADMINDIR");
        set_env("DPKG_ADMINDIR", admin.path);
        reader = std::make_unique<SourceSysDeb>(&repo);
    }
    ~SourceSysDebTest() override {
        reader.reset();
        for (Package* p : repo.packages) delete p;
        for (Package* p : repo.removed) delete p;
        if (savedAdmindir.empty())
            unset_env("DPKG_ADMINDIR");
        else
            set_env("DPKG_ADMINDIR", savedAdmindir);
    }

    std::map<std::string, Package*> byName() const {
        std::map<std::string, Package*> result;
        for (Package* p : repo.packages) result[p->name] = p;
        return result;
    }

    pkgtest::LogCapture log;
    pkgtest::ScratchDir admin;
    std::string savedAdmindir;
    Repository repo;
    std::unique_ptr<SourceSysDeb> reader;
};

TEST_F(SourceSysDebTest, BriefReadTakesPackagesWantedOrHeldConfiguredAndNotRemoved) {
    reader->getBrief();
    const auto packages = byName();
    // epsilon is unpacked and zeta half-configured, as an interrupted run leaves them: not installed.
    struct Case {
        std::string name;
        bool read;
    } cases[] = {
        {"alpha", true},    {"beta", true},  {"gamma", true}, {"delta", true},
        {"epsilon", false}, {"zeta", false}, {"theta", true}, {"eta", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read, packages.count(c.name) == 1) << c.name;
    EXPECT_EQ(5u, repo.packages.size());
    EXPECT_TRUE(reader->briefRead);
}

TEST_F(SourceSysDebTest, ReadPackagesAreInstalledDebianPackagesOfTheReader) {
    reader->getBrief();
    for (Package* p : repo.packages) {
        SCOPED_TRACE(p->name);
        EXPECT_NE(nullptr, dynamic_cast<DebPackage*>(p));
        EXPECT_EQ('s', p->getType());
        EXPECT_EQ(reader.get(), p->source);
        EXPECT_EQ(std::string(p->name) + "_installed.deb", p->getFileName());
    }
    const auto packages = byName();
    EXPECT_STREQ("amd64", packages.at("alpha")->arch);
    EXPECT_STREQ("all", packages.at("beta")->arch);
}

TEST_F(SourceSysDebTest, VersionsSplitTheirRevisionAsDpkgDoes) {
    reader->getBrief();
    const auto packages = byName();
    struct Case {
        std::string name, text, version, release;
        bool hasEpoch;
        unsigned epoch;
    } cases[] = {
        {"alpha", "1.0-1", "1.0", "1", false, 0},
        {"beta", "1:2.3-4", "2.3", "4", true, 1},
        {"gamma", "1.2-3-4", "1.2-3", "4", false, 0},
        {"delta", "2.0", "2.0", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Version* v = packages.at(c.name)->getVersion();
        EXPECT_EQ(c.text, v->asString());
        EXPECT_EQ(c.version, v->version);
        EXPECT_EQ(c.release, v->release);
        EXPECT_EQ(c.hasEpoch, v->hasEpoch);
        EXPECT_EQ(c.epoch, v->epoch);
    }
}

TEST_F(SourceSysDebTest, EachProvidesEntryBecomesACapability) {
    reader->getBrief();
    const auto packages = byName();
    std::vector<std::string> provided;
    for (const DependencyPtr& d : packages.at("beta")->provideList) provided.push_back(d->getName());
    EXPECT_EQ((std::vector<std::string>{"virtual-a", "virtual-b"}), provided);
    ASSERT_EQ(2u, packages.at("beta")->provideList.size());
    const auto* plain = dynamic_cast<const DependencyLogical*>(packages.at("beta")->provideList[0].get());
    const auto* versioned = dynamic_cast<const DependencyLogical*>(packages.at("beta")->provideList[1].get());
    ASSERT_TRUE(plain && versioned);
    EXPECT_EQ(DependencyLogical::NONE, plain->relation);
    EXPECT_EQ(DependencyLogical::EQ, versioned->relation);
    ASSERT_TRUE(versioned->version);
    EXPECT_EQ("1.0", versioned->version->asString());
    EXPECT_TRUE(packages.at("alpha")->provideList.empty());
}

TEST_F(SourceSysDebTest, FullReadAddsNothing) {
    reader->getFull();
    EXPECT_EQ(5u, repo.packages.size());
    EXPECT_TRUE(reader->fullRead);
}

TEST_F(SourceSysDebTest, DestroyingTheReaderTakesItsPackagesOut) {
    reader->getBrief();
    reader.reset();
    EXPECT_TRUE(repo.packages.empty());
}

TEST_F(SourceSysDebTest, BrokenDatabaseFailsTheReadAndALaterReadRetries) {
    pkgtest::ScratchDir broken;
    broken.file("status", "Package broken\n");
    set_env("DPKG_ADMINDIR", broken.path);
    try {
        reader->getBrief();
        FAIL() << "a database that dpkg-query cannot parse was read as empty";
    } catch (const error& e) {
        ASSERT_EQ(2u, e.lines.size());
        EXPECT_EQ("dpkg-query command failed", e.lines[0]);
        EXPECT_EQ(Messages().getMessage("err_deb_info_brief"), e.lines[1]);
        EXPECT_EQ(4, e.e_class);
        EXPECT_EQ(2, e.e_rep);
        EXPECT_EQ(2, e.e_sys);
        EXPECT_EQ(2, e.e_supp);
    }
    EXPECT_FALSE(reader->briefRead);

    set_env("DPKG_ADMINDIR", admin.path);
    reader->getBrief();
    EXPECT_EQ(5u, repo.packages.size());
}

// dpkg-query is started directly: one that cannot be found fails the read as one that fails.
TEST_F(SourceSysDebTest, AMissingDpkgQueryFailsTheRead) {
    pkgtest::ScratchDir empty;
    const std::string savedPath = get_env("PATH");
    set_env("PATH", empty.path);
    try {
        reader->getBrief();
        set_env("PATH", savedPath);
        FAIL() << "read without dpkg-query";
    } catch (const error& e) {
        set_env("PATH", savedPath);
        ASSERT_EQ(2u, e.lines.size());
        EXPECT_NE(std::string::npos, e.lines[0].find("dpkg-query")) << e.lines[0];
        EXPECT_EQ(Messages().getMessage("err_deb_info_brief"), e.lines[1]);
        EXPECT_EQ(4, e.e_class);
    }
    EXPECT_FALSE(reader->briefRead);
    EXPECT_TRUE(repo.packages.empty());
}

TEST_F(SourceSysDebTest, SingleVersionIsTheInstalledVersionWithoutRevision) {
    struct Case {
        std::string name, answer;
    } cases[] = {
        {"beta", "1:2.3"}, {"gamma", "1.2-3"}, {"delta", "2.0"}, {"theta", "3.1"},
        {"epsilon", ""},   {"eta", ""},        {"missing", ""},  {"alpha beta", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.answer, reader->getPkgVersionFromSystemDirectly(c.name)) << c.name;
    EXPECT_TRUE(repo.packages.empty()) << "the single query reads nothing into the repository";
}

TEST_F(SourceSysDebTest, SingleVersionNameIsNeverShellText) {
    const std::string marker = admin.path + "/planted";
    for (const std::string& name : {"x; touch " + marker, "x' ; touch '" + marker, "$(touch " + marker + ")",
                                    std::string("--admindir=/nonexistent")}) {
        EXPECT_EQ("", reader->getPkgVersionFromSystemDirectly(name)) << name;
    }
    EXPECT_FALSE(fs::exists(marker));
}

}  // namespace

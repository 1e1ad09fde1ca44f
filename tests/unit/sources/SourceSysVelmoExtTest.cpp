#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/XmlActions.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/PackagesTestSupport.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
#include "sources/ExtensionPackagesManager.h"
#include "sources/SourceSysVelmoExt.h"

namespace {

using Strings = std::vector<std::string>;

// Owns the packages that the test puts into the repository; they come in with the brief read, as
// the configured source brings the catalog's packages.
class CatalogSource : public Source {
public:
    explicit CatalogSource(Repository* repository) : Source(repository) {}
    // Plain pointers that this class does not delete; the fixture frees them through its owned
    // set.
    std::vector<Package*> packages;

protected:
    void doGetBrief() override {
        // Passing this makes the catalog the source of each package, which is how the tests tell
        // an entry from the installed package of the same name.
        for (Package* p : packages) repository->addPackage(p, this);
    }
    void doGetFull() override {}
};

// Turns dependencies into text so that two lists can be compared by content, as the objects behind
// them are different ones.
std::vector<std::string> printed(const DependencyList& list) {
    std::vector<std::string> result;
    for (const DependencyPtr& d : list) result.push_back(to_string(*d));
    return result;
}

class SourceSysVelmoExtTest : public ::testing::Test {
protected:
    SourceSysVelmoExtTest() : tool(std::string(SETWRIGHT_TEST_FIXTURES) + "/../stand-ins/extension"), catalog(&repo) {
        set_env("EXT_STANDIN_DIR", scratch.path);
    }
    // Both sources let go of their packages before any package is deleted. What is still in the
    // repository is then merged into the set, so an object known from several places is deleted
    // just once.
    ~SourceSysVelmoExtTest() override {
        extensions.reset();
        catalog.removeOwnPackages();
        for (Package* p : repo.packages) owned.insert(p);
        for (Package* p : repo.removed) owned.insert(p);
        repo.packages.clear();
        for (Package* p : owned) delete p;
        unset_env("EXT_STANDIN_DIR");
        unset_env("VELMO_INTERNAL_PHP_EXEC");
    }

    // The lines are the tool's answers, such as "installed foo 1.2-3". A "fail" or "output" line
    // for a code wins over its "installed" line.
    void state(const std::string& text) { scratch.file("state", text); }

    // The entry is owned from the start, so it is freed even if no read follows or the read fails.
    // It reaches the repository only through read().
    ExtCatalogPackage* addCatalog(const std::string& code, const std::string& version) {
        auto* p = new ExtCatalogPackage("ext-" + code, version);
        p->setType('e');
        p->setArch("noarch");
        p->setCode(code);
        p->setDisplayName("Extension " + code);
        p->setDownloadUrl("https://ext.example/" + code + ".zip");
        owned.insert(p);
        catalog.packages.push_back(p);
        return p;
    }

    // Reads the catalog, then the installed extensions.
    void read(ComponentManager* manager) {
        catalog.getBrief();
        // Stored in the member before getBrief() runs, so that a test can still look at briefRead
        // after the read has thrown.
        extensions = std::make_unique<SourceSysVelmoExt>(&repo, manager);
        extensions->getBrief();
    }

    // The installed packages that the extension source added, as "name-version".
    Strings installedByTool() const {
        Strings result;
        for (const Package* p : repo.packages) {
            if (p->source == extensions.get())
                result.push_back(std::string(p->name) + "-" + p->getVersion()->asString());
        }
        return result;
    }

    // The calls the tool received, one line each: the variable's value and the arguments.
    Strings calls() const {
        // If the tool never ran there may be no log file; the stream then fails at once and the
        // list is empty, which the tests read as no call.
        Strings result;
        std::ifstream in(scratch.path + "/calls.log");
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }

    // The brackets show where each argument begins and ends, so a code split into two arguments
    // would not match.
    static std::string detectCall(const std::string& code) { return "env=1 args=[--get-xml-info][" + code + "]"; }

    pkgtest::LogCapture log;
    pkgtest::ScratchDir scratch;
    ExtensionPackagesManager::ToolOverride tool;
    Repository repo;
    CatalogSource catalog;
    ComponentManager components;
    std::unique_ptr<SourceSysVelmoExt> extensions;
    std::set<Package*> owned;
};

TEST_F(SourceSysVelmoExtTest, RepositoryWithoutCatalogPackagesStartsNoTool) {
    // An ordinary package, not an ExtCatalogPackage: the source looks at it, as the debug line
    // with its name shows, but has nothing to ask the tool about.
    Package* ordinary = Package::createFromFile("httpd", "2.4-1", "httpd-2.4-1.rpm");
    ordinary->setType('s');
    owned.insert(ordinary);
    catalog.packages.push_back(ordinary);

    read(&components);

    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(installedByTool().empty());
    EXPECT_EQ(1u, repo.packages.size());
    EXPECT_EQ(1, log.count("Checking for installed in extension catalog packages"));
    EXPECT_EQ(1, log.count("debug: SourceSysVelmoExt::doGetBrief: httpd"));
    EXPECT_EQ(1, log.count("debug: SourceSysVelmoExt::doGetBrief: add to repository system packages"));
}

TEST_F(SourceSysVelmoExtTest, InstalledExtensionBecomesInstalledPackageLikeItsCatalogEntry) {
    state("installed foo 1.2-3\n");
    ExtCatalogPackage* c = addCatalog("foo", "2.0-1");
    // Differs from the "noarch" that addCatalog sets, so the check below proves that the
    // architecture is taken from the entry.
    c->setArch("x86_64");
    c->addProvide(c->getSelfProvide());
    c->addProvide("foo-api = 2");
    c->addRequire("php >= 7.4");
    c->addConflict("oldfoo");
    c->addObsolete("ext-legacyfoo < 1.0");
    TiXmlElement element("package");
    element.SetAttribute("name", "ext-foo");
    c->keepXmlCopy(element);
    ActionsSequence actions;
    c->addActions(&actions);

    read(&components);

    ASSERT_EQ(Strings{"ext-foo-1.2-3"}, installedByTool());
    auto* p = dynamic_cast<ExtCatalogPackage*>(repo.findInstalled(StringPool::intern("ext-foo")));
    ASSERT_NE(nullptr, p);
    EXPECT_NE(c, p);
    EXPECT_EQ('s', p->getType());
    EXPECT_STREQ("x86_64", p->arch);
    EXPECT_EQ(extensions.get(), p->source);
    EXPECT_EQ(c->getProperties(), p->getProperties());
    EXPECT_EQ("foo", p->getCode());
    // The entry's provide of itself, with version 2.0-1, is replaced by one with the installed
    // version 1.2-3, while the other provide is carried over unchanged.
    EXPECT_EQ((Strings{"ext-foo = 1.2-3", "foo-api = 2"}), printed(p->provideList));
    EXPECT_EQ(printed(c->requireList), printed(p->requireList));
    EXPECT_EQ(printed(c->conflictList), printed(p->conflictList));
    EXPECT_EQ(printed(c->obsoleteList), printed(p->obsoleteList));
    // Dependencies are the installed package's own, not shared with the catalog entry.
    EXPECT_NE(c->requireList[0], p->requireList[0]);
    EXPECT_EQ(p, p->requireList[0]->owner);
    ASSERT_TRUE(p->hasXmlNode());
    EXPECT_NE(c->getXmlNode(), p->getXmlNode());
    EXPECT_STREQ("ext-foo", p->getXmlNode()->Attribute("name"));
    // Unlike the dependencies and the XML node, the actions are shared: the list holds the very
    // same pointer.
    EXPECT_EQ(std::vector<ActionsSequence*>{&actions}, p->getActions());
    // The catalog entry is left as it was.
    EXPECT_EQ('e', c->getType());
    EXPECT_EQ(&catalog, c->source);
    EXPECT_EQ((Strings{detectCall("foo")}), calls());
    EXPECT_EQ(1, log.count("DEBUG detect extension package ext-foo version: "
                           "<extension code=\"foo\" fullVersion=\"1.2-3\"/>\n"));

    // The source takes its packages with it.
    extensions.reset();
    EXPECT_EQ(nullptr, repo.findInstalled(StringPool::intern("ext-foo")));
    EXPECT_EQ(1u, repo.packages.size());
}

// The state file names bar before foo, so the expected order can come only from the repository.
// baz is asked as well but adds no package. The full read and the repository's own brief read must
// not cause further calls.
TEST_F(SourceSysVelmoExtTest, EachCatalogPackageIsAskedOnceInRepositoryOrder) {
    state("installed bar 3.1\ninstalled foo 1.0\n");
    addCatalog("foo", "1.0");
    addCatalog("baz", "1.0");
    addCatalog("bar", "4.0");

    read(&components);
    extensions->getFull();
    repo.getBriefInfo();

    EXPECT_EQ((Strings{detectCall("foo"), detectCall("baz"), detectCall("bar")}), calls());
    EXPECT_EQ((Strings{"ext-foo-1.0", "ext-bar-3.1"}), installedByTool());
}

TEST_F(SourceSysVelmoExtTest, UnanswerableDetectionCountsAsNotInstalled) {
    struct Case {
        const char* what;
        std::string stateLine;
        bool warns;
    };
    // A non-zero exit status is worth a warning, while a successful call without a usable version
    // is passed over in silence. In each case bar still has to be found, so one bad answer does
    // not end the read.
    const Case cases[] = {
        {"exit status 1", "fail detect foo 1", true},
        {"exit status 3", "fail detect foo 3", true},
        {"element without fullVersion", "output foo <extension code=\"foo\" version=\"1.0\"/>", false},
        {"empty fullVersion", "output foo <extension fullVersion=\"\"/>", false},
        {"no XML at all", "output foo extension foo is not installed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state("installed foo 1.0\ninstalled bar 2.0\n" + c.stateLine + "\n");
        std::filesystem::remove(scratch.path + "/calls.log");
        log.clear();
        // Sets the fixture back for the next case. The old entries stay in the owned set but leave
        // the catalog and the repository, and briefRead is cleared because the catalog would
        // otherwise not add its new entries.
        extensions.reset();
        catalog.packages.clear();
        catalog.removeOwnPackages();
        catalog.briefRead = false;
        addCatalog("foo", "1.0");
        addCatalog("bar", "2.0");

        read(&components);

        EXPECT_EQ(Strings{"ext-bar-2.0"}, installedByTool());
        EXPECT_EQ(c.warns ? 1 : 0, log.count("WARNING failed to detect extension package 'ext-foo' version: "));
        if (c.warns) {
            EXPECT_EQ(1, log.count("stand-in: detect of foo failed"));
        }
        EXPECT_TRUE(extensions->briefRead);
    }
}

// The tool has an answer ready and the catalog has an entry, so the empty call log shows that the
// manager is checked before the first question.
TEST_F(SourceSysVelmoExtTest, ReadWithoutComponentManagerFailsBeforeAskingTheTool) {
    state("installed foo 1.0\n");
    addCatalog("foo", "1.0");
    const error e = pkgtest::raised([&] { read(nullptr); });
    pkgtest::expect_class(e, 3, 1, 1, 3);
    EXPECT_EQ(pkgtest::message("err_no_cm"), e.lines.back());
    EXPECT_FALSE(extensions->briefRead);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(installedByTool().empty());
}

TEST_F(SourceSysVelmoExtTest, ToolThatCannotRunFailsTheReadAndAddsNothing) {
    // foo is answered before bar fails, yet foo is not added either: a read that fails leaves no
    // partial result. Status 255 ends the read, whereas 1 and 3 only count as not installed.
    state("installed foo 1.0\ninstalled bar 1.0\nfail detect bar 255\n");
    addCatalog("foo", "1.0");
    addCatalog("bar", "1.0");
    const error e = pkgtest::raised([&] { read(&components); });
    EXPECT_EQ(pkgtest::message("err_exec_execfail"), e.lines.back());
    EXPECT_FALSE(extensions->briefRead);
    EXPECT_TRUE(installedByTool().empty());
    EXPECT_EQ("", get_env("VELMO_INTERNAL_PHP_EXEC"));
}

TEST_F(SourceSysVelmoExtTest, CodeReachesTheToolAsOneArgumentAndRunsNothing) {
    const std::string marker = scratch.path + "/injected";
    const std::string code = "a b';touch " + marker + ";'$(touch " + marker + ")";
    // An extension "a" is installed, so a code cut off at its first blank would be found and would
    // add a package.
    state("installed a 1.0\n");
    addCatalog("a", "1.0")->setCode(code);

    read(&components);

    EXPECT_FALSE(std::filesystem::exists(marker));
    const Strings got = calls();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(detectCall(code), got[0]);
    EXPECT_TRUE(installedByTool().empty());
}

TEST_F(SourceSysVelmoExtTest, ToolSeesThePhpExecVariableOnlyDuringTheCall) {
    state("installed foo 1.0\n");
    // Starts from another value: the tool still sees 1, and afterwards the variable is gone and
    // not set back to "0". The last check uses std::getenv because its null tells an unset
    // variable from an empty one.
    set_env("VELMO_INTERNAL_PHP_EXEC", "0");
    addCatalog("foo", "1.0");
    read(&components);
    EXPECT_EQ((Strings{detectCall("foo")}), calls());
    EXPECT_EQ(nullptr, std::getenv("VELMO_INTERNAL_PHP_EXEC"));
}

TEST_F(SourceSysVelmoExtTest, InstalledVersionOfNoPackageIsEmptyWithoutToolCall) {
    EXPECT_EQ("", ExtensionPackagesManager::getInstalledVersion(nullptr));
    EXPECT_TRUE(calls().empty());
}

}  // namespace

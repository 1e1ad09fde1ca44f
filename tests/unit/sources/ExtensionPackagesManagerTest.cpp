#include "sources/ExtensionPackagesManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/utils.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/PackagesTestSupport.h"
#include "packages/Repository.h"

namespace {

using Strings = std::vector<std::string>;

// The catalog text of the key followed by the names of the failed extensions.
std::string failure(const char* key, const std::string& names) { return pkgtest::message(key) + " " + names; }

// Lists nothing by itself: the tests add packages by hand, and addPackage needs a source to
// attribute them to.
class ListSource : public Source {
public:
    explicit ListSource(Repository* repository) : Source(repository) {}

protected:
    void doGetBrief() override {}
    void doGetFull() override {}
};

// The member order matters: the source and the manager take the address of the repository, so it
// is built before them and destroyed after them.
class ExtensionPackagesManagerTest : public ::testing::Test {
protected:
    ExtensionPackagesManagerTest()
        : tool(std::string(SETWRIGHT_TEST_FIXTURES) + "/../stand-ins/extension"), source(&repo), manager(&repo) {
        // The scratch directory exists by now, since members are constructed before this body
        // runs.
        set_env("EXT_STANDIN_DIR", scratch.path);
    }
    ~ExtensionPackagesManagerTest() override {
        // The repository deletes no package; the source must find none left when it goes.
        for (Package* p : repo.packages) owned.insert(p);
        // Collecting into a set means that a package found in both lists is still deleted once.
        for (Package* p : repo.removed) owned.insert(p);
        repo.packages.clear();
        for (Package* p : owned) delete p;
        unset_env("EXT_STANDIN_DIR");
        // Clears the variable even when a test failed halfway, so that one broken test cannot make
        // the next one see a leftover value.
        unset_env("VELMO_INTERNAL_PHP_EXEC");
    }

    void state(const std::string& text) { scratch.file("state", text); }
    // Returns the whole file, or an empty string when it does not exist.
    std::string stateText() const {
        std::ifstream in(scratch.path + "/state");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A catalog extension ('e') or an installed one ('s'), added to the repository.
    ExtCatalogPackage* extension(const std::string& code, const std::string& version, Package::type_t type,
                                 const std::string& url = "") {
        // The package name carries the prefix "ext-" while the tool is given the bare code. Tests
        // that call setCode afterwards rely on the two being separate values.
        auto* p = new ExtCatalogPackage("ext-" + code, version);
        p->setType(type);
        p->setArch("noarch");
        p->setCode(code);
        p->setDownloadUrl(url.empty() ? "https://ext.example/" + code + "-" + version + ".zip" : url);
        repo.addPackage(p, &source);
        return p;
    }
    // An ordinary package, for example "httpd" and "2.4-1" give httpd-2.4-1.rpm. The manager has
    // to leave these alone whatever their type is.
    Package* rpm(const std::string& name, const std::string& version, Package::type_t type) {
        Package* p = Package::createFromFile(name, version, name + "-" + version + ".rpm");
        p->setType(type);
        repo.addPackage(p, &source);
        return p;
    }

    // One entry for each start of the tool, in order. A log that was never created gives an empty
    // list, which is how tests prove that nothing was started.
    Strings calls() const {
        Strings result;
        std::ifstream in(scratch.path + "/calls.log");
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    static std::string call(const std::string& option, const std::string& value) {
        return "env=1 args=[" + option + "][" + value + "]";
    }

    pkgtest::LogCapture log;
    pkgtest::ScratchDir scratch;
    ExtensionPackagesManager::ToolOverride tool;
    Repository repo;
    ListSource source;
    ExtensionPackagesManager manager;
    // Filled in the destructor and nowhere else; until then the packages are reachable through the
    // repository.
    std::set<Package*> owned;
};

// Of the three packages just foo qualifies: httpd is no extension, and bar has type 's', which
// means it is already installed.
TEST_F(ExtensionPackagesManagerTest, InstallRunsTheToolForCatalogExtensionsOnly) {
    state("url https://ext.example/foo-2.0.zip foo 2.0\ninstalled bar 1.0\n");
    const cpkgs_t list = {rpm("httpd", "2.4-1", 'b'), extension("foo", "2.0", 'e'), extension("bar", "1.0", 's')};

    manager.install(list);

    EXPECT_EQ(Strings{call("--upgrade-url", "https://ext.example/foo-2.0.zip")}, calls());
    EXPECT_EQ("url https://ext.example/foo-2.0.zip foo 2.0\ninstalled bar 1.0\ninstalled foo 2.0\n", stateText());
    // The list in the log puts a blank after each name, hence the one before the newline.
    EXPECT_EQ(1, log.count("DEBUG install extension packages: ext-foo-2.0.noarch \n"));
    EXPECT_EQ(1, log.count("DEBUG installing extension package ext-foo"));
    EXPECT_EQ(0, log.count("WARNING"));
}

// Output deep enough to overflow the XML parser's stack, were it let in.
TEST_F(ExtensionPackagesManagerTest, DetectionOutputNestedTooDeepMeansNotInstalled) {
    // The first tag carries a valid version 1.0, followed by 100000 opening tags that are never
    // closed. Expecting an empty version therefore shows that the output is rejected as a whole,
    // and not that the version was missing from it.
    const std::string deepTool = scratch.file("deep-tool",
                                              "#!/bin/sh\nprintf '<info fullVersion=\"1.0\">'\n"
                                              "yes '<e>' | head -n 100000 | tr -d '\\n'\n");
    // The file is started as a program, so it needs the execute permission.
    std::filesystem::permissions(deepTool, std::filesystem::perms::owner_all);
    const ExtensionPackagesManager::ToolOverride deep(deepTool);
    EXPECT_EQ("", manager.getInstalledVersion(extension("foo", "1.0", 'e')));
}

// An empty list and a list of ordinary packages must behave alike: both steps are logged as
// "(empty)" and no process is started.
TEST_F(ExtensionPackagesManagerTest, ListsWithoutExtensionsStartNoTool) {
    const cpkgs_t none;
    const cpkgs_t ordinary = {rpm("httpd", "2.4-1", 'b'), rpm("php", "8.1-1", 's')};
    for (const cpkgs_t* list : {&none, &ordinary}) {
        // Without this the second round would count the lines of the first one as well.
        log.clear();
        manager.install(*list);
        manager.remove(*list);
        EXPECT_EQ(1, log.count("DEBUG install extension packages: (empty)"));
        EXPECT_EQ(1, log.count("DEBUG remove extension packages: (empty)"));
    }
    EXPECT_TRUE(calls().empty());
}

// The succeeding extension stands between two failing ones, so the test sees both that a failure
// does not end the loop and that a success does not hide an earlier failure. The error comes after
// the loop and names the failed packages in list order, joined by a comma.
TEST_F(ExtensionPackagesManagerTest, FailedInstallIsReportedAfterTheOtherExtensionsAreInstalled) {
    state(
        "url https://ext.example/foo-2.0.zip foo 2.0\n"
        "url https://ext.example/bar-3.0.zip bar 3.0\n"
        "url https://ext.example/baz-1.0.zip baz 1.0\n"
        "fail install foo 3\n"
        "fail install baz 1\n");
    const cpkgs_t list = {extension("foo", "2.0", 'e'), extension("bar", "3.0", 'e'), extension("baz", "1.0", 'e')};

    const error e = pkgtest::raised([&] { manager.install(list); });

    EXPECT_EQ(3u, calls().size());
    EXPECT_NE(std::string::npos, stateText().find("installed bar 3.0\n"));
    EXPECT_EQ(std::string::npos, stateText().find("installed foo"));
    EXPECT_EQ(4, e.e_class);
    EXPECT_EQ(failure("err_ext_install_failed", "ext-foo, ext-baz"), e.lines.back());
    EXPECT_EQ(1,
              log.count("WARNING failed to install extension package ext-foo (3) : stand-in: install of foo failed\n"));
    EXPECT_EQ(1,
              log.count("WARNING failed to install extension package ext-baz (1) : stand-in: install of baz failed\n"));
    // The variable must be gone although install left by an exception.
    EXPECT_EQ(nullptr, std::getenv("VELMO_INTERNAL_PHP_EXEC"));
}

// The remover for ext-foo is the one entry of six that leads to a call.
TEST_F(ExtensionPackagesManagerTest, RemoveUninstallsOnlyInstalledExtensionsThatAreRemoved) {
    state("installed foo 1.0\ninstalled keep 1.0\n");
    // The catalog entry of the same name must not be taken for the installed one; the remover has
    // to find the entry of type 's'.
    extension("foo", "2.0", 'e');
    extension("foo", "1.0", 's');
    extension("keep", "1.0", 's');
    rpm("php", "8.1-1", 's');
    // Only removers count, and only by their first obsoletes entry: a package that merely obsoletes
    // an extension, or a remover's later entry, uninstalls nothing.
    Package* replacer = rpm("panel", "2.0-1", 'b');
    replacer->addObsolete("ext-keep");
    ExtCatalogPackage* successor = extension("keep2", "1.0", 'e');
    successor->addObsolete("ext-keep");
    // No extension called ext-gone is in the repository, so this remover has nothing to uninstall,
    // and its second entry must not be tried instead.
    Package* gone = repo.addRemoverFor("ext-gone");
    gone->addObsolete("ext-keep");
    const cpkgs_t list = {repo.addRemoverFor("ext-foo"), repo.addRemoverFor("php"), gone, replacer, successor,
                          extension("new", "1.0", 'e')};

    manager.remove(list);

    EXPECT_EQ(Strings{call("--uninstall", "foo")}, calls());
    EXPECT_EQ("installed keep 1.0\n", stateText());
    // The log names the three removers before it is known which of them stand for an installed
    // extension, so php and ext-gone appear here without a matching tool call.
    EXPECT_EQ(1, log.count("DEBUG remove extension packages: dummy_obsoleter_ext-foo-0.0 dummy_obsoleter_php-0.0 "
                           "dummy_obsoleter_ext-gone-0.0 \n"));
    EXPECT_EQ(1, log.count("DEBUG uninstalling extension package ext-foo"));
}

// Two installed entries share the name ext-foo. Giving version 1.0 another code makes the choice
// visible: a call with "foo-old" would mean the older entry was used instead of 1.5.
TEST_F(ExtensionPackagesManagerTest, RemoveTakesTheNewestInstalledEntry) {
    state("installed foo 1.5\n");
    extension("foo", "1.0", 's')->setCode("foo-old");
    extension("foo", "1.5", 's');
    manager.remove({repo.addRemoverFor("ext-foo")});
    EXPECT_EQ(Strings{call("--uninstall", "foo")}, calls());
}

// Unlike install, remove does not throw when the tool fails: exit code 2 for foo becomes a warning
// and bar is still processed. The final state keeps foo and has lost bar.
TEST_F(ExtensionPackagesManagerTest, FailedUninstallIsWarnedAndTheOthersAreStillRemoved) {
    state("installed foo 1.0\ninstalled bar 1.0\nfail uninstall foo 2\n");
    extension("foo", "1.0", 's');
    extension("bar", "1.0", 's');
    const cpkgs_t list = {repo.addRemoverFor("ext-foo"), repo.addRemoverFor("ext-bar")};

    manager.remove(list);

    EXPECT_EQ((Strings{call("--uninstall", "foo"), call("--uninstall", "bar")}), calls());
    EXPECT_EQ("installed foo 1.0\nfail uninstall foo 2\n", stateText());
    EXPECT_EQ(1,
              log.count("WARNING failed to remove extension package ext-foo (2) : stand-in: uninstall of foo failed"));
}

// Exit code 255 is treated as a tool that could not be executed, not as a failed extension. Codes
// such as 1 or 3 let the loop go on, but here bar is never attempted, which is why a single call
// is expected.
TEST_F(ExtensionPackagesManagerTest, ToolThatCannotRunStopsTheStep) {
    state("url https://ext.example/foo-2.0.zip foo 2.0\nfail install foo 255\n");
    const cpkgs_t list = {extension("foo", "2.0", 'e'), extension("bar", "1.0", 'e')};
    const error e = pkgtest::raised([&] { manager.install(list); });
    EXPECT_EQ(pkgtest::message("err_exec_execfail"), e.lines.back());
    EXPECT_EQ(1u, calls().size());
    EXPECT_EQ(nullptr, std::getenv("VELMO_INTERNAL_PHP_EXEC"));
}

// The URL and the code hold blanks, quotes, a command substitution, backquotes and a semicolon. If
// either passed through a shell unquoted, the marker file would appear or the argument would be
// split or changed.
TEST_F(ExtensionPackagesManagerTest, OutsideValuesReachTheToolAsOneArgumentAndRunNothing) {
    const std::string marker = scratch.path + "/injected";
    const std::string url = "https://ext.example/a b.zip?x=1&y='$(touch " + marker + ")';touch " + marker;
    const std::string code = "c d'`touch " + marker + "`";
    state("url " + url + " a 1.0\n");
    const cpkgs_t install = {extension("a", "1.0", 'e', url)};
    ExtCatalogPackage* installed = extension("odd", "1.0", 's');
    installed->setCode(code);

    manager.install(install);
    // The extension is found by its package name ext-odd, but the tool receives the code set
    // above.
    manager.remove({repo.addRemoverFor("ext-odd")});

    EXPECT_EQ((Strings{call("--upgrade-url", url), call("--uninstall", code)}), calls());
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// A manager without a repository works as long as there is nothing to look up. A null package
// counts as success, and the repository is first needed when a remover is in the list, which then
// raises an error instead of dereferencing null.
TEST_F(ExtensionPackagesManagerTest, NullPackageOrNoRemoverNeedsNeitherToolNorRepository) {
    ExtensionPackagesManager detached(nullptr);
    EXPECT_TRUE(detached.installPackage(nullptr));
    EXPECT_TRUE(detached.uninstallPackage(nullptr));
    detached.install({});
    detached.remove({rpm("php", "8.1-1", 's')});
    EXPECT_TRUE(calls().empty());

    const error e = pkgtest::raised([&] { detached.remove({repo.addRemoverFor("ext-foo")}); });
    EXPECT_NE(std::string::npos, e.lines.back().find("Try of use NULL pointer")) << e.lines.back();
}

}  // namespace

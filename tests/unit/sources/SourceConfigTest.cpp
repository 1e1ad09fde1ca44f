// The sources that discover nothing themselves: the packages listed by build descriptions, the
// lazy add-on variant, and installed packages read back from a saved package-cache file.
#include "sources/SourceConfig.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>
#include <memory>
#include <string>
#include <vector>

#include "common/RunState.h"
#include "common/error.h"
#include "inventory/Addon.h"
#include "messages/Messages.h"
#include "packages/RepositoryTestSupport.h"

namespace {

using repotest::record;

// The sources get a pointer to the base fixture's repo. config exists from the start of each test,
// while cache is created by the tests that need it, once they have a file to name.
class SourceConfigTest : public repotest::RepositoryFixture {
protected:
    // Resets config before cache, the reverse of the order in which the members would be
    // destroyed. Both are gone before the base class, and repo with it, is torn down.
    ~SourceConfigTest() override {
        config.reset();
        cache.reset();
    }

    // Names in repository order, so comparing the whole list also catches a wrong order, a
    // duplicate or a package too many.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const Package* p : repo.packages) result.emplace_back(p->name);
        return result;
    }

    std::unique_ptr<SourceConfig> config = std::make_unique<SourceConfig>(&repo);
    std::unique_ptr<SourceSysCache> cache;
};

TEST_F(SourceConfigTest, ListedPackagesBelongToTheSourceAndKeepTheirType) {
    Package* component = make("panel-core", "1.0-1");
    component->setType('b');
    Package* update = make("panel-update", "1.1-1");
    update->setType('u');
    config->addPackage(component);
    config->addPackage(update);
    EXPECT_EQ((std::vector<std::string>{"panel-core", "panel-update"}), names());
    // The source is set by addPackage(), while the type given beforehand has to survive it.
    EXPECT_EQ(config.get(), component->source);
    EXPECT_EQ('b', component->getType());
    EXPECT_EQ('u', update->getType());

    config->getBrief();
    EXPECT_EQ(2u, repo.packages.size()) << "the brief read changes nothing";
}

TEST_F(SourceConfigTest, IgnoredPackagesAreLeftOut) {
    // The pattern must be in place before the packages are added: no read is called in this test,
    // so the filtering has to happen in addPackage().
    repo.ignorePatterns.emplace_back("^skipped-");
    config->addPackage(make("skipped-tool", "1.0"));
    config->addPackage(make("kept-tool", "1.0"));
    EXPECT_EQ((std::vector<std::string>{"kept-tool"}), names());
}

TEST_F(SourceConfigTest, FullReadTakesOnlyItsOwnPackagesOutAndRunsOnce) {
    // A package of another source in the same repository, which the full read of config must leave
    // alone.
    addSource(record("installed", "2.0"), 's')->getBrief();
    Package* listed = make("listed", "1.0");
    config->addPackage(listed);

    config->getFull();
    EXPECT_EQ((std::vector<std::string>{"installed"}), names());
    EXPECT_EQ('z', listed->getType());
    // Taken out means moved to repo.removed, not deleted: the pointer is still used here, and the
    // type is now 'z'.
    EXPECT_EQ(1u, repo.removed.count(listed));

    Package* later = make("later", "1.0");
    config->addPackage(later);
    // "later" shows whether this call did anything: a second run would take it out just like
    // "listed".
    config->getFull();
    EXPECT_EQ((std::vector<std::string>{"installed", "later"}), names()) << "the full read ran a second time";
}

TEST_F(SourceConfigTest, LazyAddonSourceKnowsItsAddonOnlyWhileItLives) {
    auto addon = std::make_shared<Addon>("lazy-addon", "Lazy add-on", "1.0", true);
    SourceConfigLazyAddon lazy(&repo, addon);
    EXPECT_EQ(addon, lazy.getAddon().lock());

    Package* p = make("addon-package", "1.0");
    lazy.addPackage(p);
    EXPECT_EQ(&lazy, p->source);

    // Drops the test's reference. lock() giving null afterwards proves that the source holds no
    // owning one; the full read below must still work without the add-on.
    addon.reset();
    EXPECT_EQ(nullptr, lazy.getAddon().lock());
    lazy.getFull();
    EXPECT_TRUE(repo.packages.empty());
}

TEST_F(SourceConfigTest, SavedCacheIsReadAsInstalledPackages) {
    pkgtest::ScratchDir dir;
    const std::string path =
        dir.file("system.cache", "F:a-1.0-1.rpm\n" + record("a", "1.0-1", "P:liba\n") + record("b", "2:3.0-1"));
    cache = std::make_unique<SourceSysCache>(&repo, path);
    // Called without getBrief() before it, so the full read alone has to load the file.
    cache->getFull();
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), names());
    for (const Package* p : repo.packages) {
        EXPECT_EQ('s', p->getType()) << p->name;
        EXPECT_EQ(cache.get(), p->source) << p->name;
    }
    // The epoch, 2 here, must come through the saved form.
    EXPECT_EQ("2:3.0-1", repo.packages[1]->getVersion()->asString());
}

TEST_F(SourceConfigTest, EmptyCacheAddsNothing) {
    pkgtest::ScratchDir dir;
    cache = std::make_unique<SourceSysCache>(&repo, dir.file("empty.cache", ""));
    cache->getBrief();
    EXPECT_TRUE(repo.packages.empty());
    // An empty file is a successful read, unlike a missing one, which leaves briefRead false.
    EXPECT_TRUE(cache->briefRead);
}

TEST_F(SourceConfigTest, UnreadableCacheFailsWithThePathAndTheReason) {
    pkgtest::ScratchDir dir;
    struct Case {
        // Empty content selects a path that is never created, so this table cannot describe an
        // existing empty file.
        std::string what, content, key, logged;
    } cases[] = {
        {"missing file", "", "err_syscache_open", "No such file or directory"},
        {"malformed record", record("good", "1.0") + "N:bad\nV:1.0\nbroken line\nX:\n", "err_syscache_read", "Error: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Otherwise the text logged by the previous case could satisfy the check below.
        log.clear();
        const std::string path =
            c.content.empty() ? dir.path + "/absent.cache" : dir.file("malformed.cache", c.content);
        cache = std::make_unique<SourceSysCache>(&repo, path);
        try {
            cache->getBrief();
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            // The error's last line is the message with the path filled in; the reason is looked
            // for in the log.
            EXPECT_EQ((boost::format(Messages().getMessage(c.key.c_str())) % path).str(), e.lines.back());
            EXPECT_EQ(4, e.e_class);
            EXPECT_EQ(1, e.e_rep);
            EXPECT_EQ(1, e.e_sys);
            EXPECT_EQ(2, e.e_supp);
        }
        EXPECT_NE(std::string::npos, log.text().find(c.logged)) << log.text();
        // Staying false is what lets a later call read again instead of taking the source as done.
        EXPECT_FALSE(cache->briefRead);
    }
    // The malformed file's first record stays; the reader's own error text was logged.
    EXPECT_EQ((std::vector<std::string>{"good"}), names());
    EXPECT_NE(std::string::npos, log.text().find("Error in Package::createFromCache")) << log.text();
}

TEST_F(SourceConfigTest, FailedCacheReadIsTriedAgainFromTheStart) {
    pkgtest::ScratchDir dir;
    const std::string path = dir.path + "/later.cache";
    cache = std::make_unique<SourceSysCache>(&repo, path);
    EXPECT_THROW(cache->getBrief(), error);
    // Creates the file at the path that just failed, and the same source object must now pick it
    // up.
    dir.file("later.cache", record("late", "1.0"));
    cache->getBrief();
    EXPECT_EQ((std::vector<std::string>{"late"}), names());
}

TEST_F(SourceConfigTest, CancelDuringCacheReadStaysACancel) {
    pkgtest::ScratchDir dir;
    cache = std::make_unique<SourceSysCache>(&repo, dir.file("big.cache", record("one", "1.0") + record("two", "1.0")));
    // Requested before the read starts, so the reader has to notice it while working through the
    // records.
    request_interruption(0);
    try {
        cache->getBrief();
        ADD_FAILURE() << "the cancel was not noticed";
    } catch (const error& e) {
        // The message is a format that takes the path, so only its first 20 characters are
        // searched for. Finding them would mean that the cancel had been reported as an unreadable
        // cache.
        EXPECT_EQ(std::string::npos, e.getText().find(Messages().getMessage("err_syscache_read").substr(0, 20)))
            << e.getText();
    }
    // The read must not clear the request, so that callers further up can still see it.
    EXPECT_TRUE(is_interrupted());
}

}  // namespace

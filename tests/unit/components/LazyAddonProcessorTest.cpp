/*
 * Checks that the registered package sources follow the component selection when some builds are
 * loaded lazily. The fixture loads one ordinary build and two lazy ones. A test sets requests on
 * components, sends a LazyAddonProcessor through the tree and compares the registered distribution
 * sources, the number of reconfigurations and the log. The source manager lives as long as the
 * fixture, so a decision is judged against what the previous one left registered. The last test
 * leaves the tree aside and tries the package filter on its own.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ComponentsTestSupport.h"
#include "components/LazyAddonProcessor.h"
#include "installer/SystemSpecificConfigurator.h"
#include "inventory/Addon.h"
#include "sources/FileFetcher.h"
#include "sources/SourceConfig.h"
#include "sources/SourceManager.h"
#include "sources/SourceVelmo.h"

using comptest::keyed;
using comptest::pkg;

namespace {

using Names = std::vector<std::string>;

// Counts the reconfigurations; fails them on request.
class CountingConfigurator : public SystemSpecificConfigurator {
public:
    // The count goes up before the throw, so a failed attempt is counted too.
    void doReconfigureSystem() override {
        ++reconfigured;
        if (fail) {
            error e(4, 1, 2, 2);
            e << "package-list update failed";
            throw e;
        }
    }
    int reconfigured = 0;
    bool fail = false;

protected:
    const Package* doGetAvailablePackage(const std::string&) override { return nullptr; }
    void doConfigureSystem() override {}
    void doRestoreSystem() override {}
};

class LazyAddonProcessorTest : public comptest::ComponentTree {
protected:
    // a1 and a2 share one lazy build and b1 has another, so a test can tell a change within a
    // build from a change between builds. check() comes last because it visits the components that
    // describe() put into the tree.
    void SetUp() override {
        packages(pkg("base-pkg", "1") + pkg("a1-pkg", "1") + pkg("a2-pkg", "1") + pkg("b1-pkg", "1"), 'b');
        describe(keyed("base", "1"));
        first = describe(keyed("a1", "1") + keyed("a2", "1"), "velmo", "CentOS", true);
        second = describe(keyed("b1", "1"), "velmo", "CentOS", true);
        check();
    }

    // Runs one decision and returns its log lines.
    Names decide(SystemSpecificConfigurator* configurator) {
        log.clear();
        // finish() is called here so that a failure reaches the caller as an exception. The result
        // is copied before the processor is destroyed, so lines its destructor might log are not
        // part of it.
        LazyAddonProcessor processor(&repo, &fetcher, &sources, configurator);
        tree->accept(processor);
        processor.finish();
        return log.lines();
    }

    // The builds whose distribution source is registered, in registration order.
    std::vector<Build*> active() const {
        std::vector<Build*> out;
        // Sources of other kinds are passed over. A source whose build has expired would show up
        // as a null entry.
        for (const auto& source : sources.getSources())
            if (auto* dist = dynamic_cast<SourceDistVelmo*>(source.get()))
                out.push_back(dynamic_cast<Build*>(dist->getBuild().lock().get()));
        return out;
    }

    // The processor's own lines, without those of the sources it creates and drops.
    static Names own(const Names& lines) {
        Names out;
        for (const std::string& line : lines)
            if (line.rfind("DEBUG: Determining", 0) == 0 || line.rfind("DEBUG: activating", 0) == 0 ||
                line.rfind("DEBUG: deactivating", 0) == 0 || line.rfind("Info:", 0) == 0)
                out.push_back(line);
        return out;
    }

    static std::string printed(const Build& build) {
        std::ostringstream os;
        os << build;
        return os.str();
    }

    std::shared_ptr<Build> first;
    std::shared_ptr<Build> second;
    FileFetcher fetcher{scratch.path, scratch.path + "/target"};
    // Keeps the address of the base fixture's repository, which is still there when this member is
    // destroyed: derived members go before ~ComponentTree runs.
    SourceManager sources{&repo};
    CountingConfigurator configurator;
};

const char* const kOpening = "DEBUG: Determining components that need to be obtained from additional repositories...";
const char* const kInfo = "Info: dynamic components selection was changed, reconfiguring sources.";

TEST_F(LazyAddonProcessorTest, SourcesFollowTheSelection) {
    comp("base")->request = QzComponent::REQ_INSTALL;
    // The whole log is compared here, without own(): base belongs to the ordinary build, so its
    // installation touches no source.
    EXPECT_EQ(Names{kOpening}, decide(&configurator));
    EXPECT_TRUE(active().empty());

    comp("a1")->request = QzComponent::REQ_INSTALL;
    comp("a2")->request = QzComponent::REQ_REMOVE;
    // One component to install is enough to activate the build, even though a2 of the same build
    // is to be removed.
    EXPECT_EQ((Names{kOpening, "DEBUG: activating repositories from " + printed(*first) + ".", kInfo}),
              own(decide(&configurator)));
    EXPECT_EQ(std::vector<Build*>{first.get()}, active());
    EXPECT_EQ(1, configurator.reconfigured);

    // The same selection again changes nothing.
    EXPECT_EQ(Names{kOpening}, decide(&configurator));
    EXPECT_EQ(1, configurator.reconfigured);

    // One build dropped and one added: one reconfiguration for both.
    comp("a1")->request = QzComponent::REQ_LEAVE;
    comp("b1")->request = QzComponent::REQ_INSTALL;
    EXPECT_EQ((Names{kOpening, "DEBUG: deactivating repositories from " + printed(*first) + ".",
                     "DEBUG: activating repositories from " + printed(*second) + ".", kInfo}),
              own(decide(&configurator)));
    EXPECT_EQ(std::vector<Build*>{second.get()}, active());
    EXPECT_EQ(2, configurator.reconfigured);

    // Only the reconfiguration is an information line.
    comp("b1")->request = QzComponent::REQ_LEAVE;
    Log::fileLevel = 2;
    // At level 2 the DEBUG lines are dropped, so the log needs no filtering.
    EXPECT_EQ(Names{kInfo}, decide(&configurator));
    EXPECT_TRUE(active().empty());
    EXPECT_EQ(3, configurator.reconfigured);
}

TEST_F(LazyAddonProcessorTest, WithoutConfiguratorSourcesChangeSilently) {
    comp("b1")->request = QzComponent::REQ_INSTALL;
    const Names lines = decide(nullptr);
    EXPECT_EQ(lines.end(), std::find(lines.begin(), lines.end(), kInfo));
    EXPECT_EQ(std::vector<Build*>{second.get()}, active());
}

TEST_F(LazyAddonProcessorTest, ReconfigurationErrorsReachTheCallerOrTheLog) {
    configurator.fail = true;
    comp("a1")->request = QzComponent::REQ_INSTALL;
    const error e = pkgtest::raised([&] { decide(&configurator); });
    EXPECT_EQ("package-list update failed\n", e.getText());

    // Withdrawing a1 is a change again, which triggers the second failing reconfiguration.
    comp("a1")->request = QzComponent::REQ_LEAVE;
    log.clear();
    {
        // Left without finish(): the destructor applies the decision and only logs its failure.
        LazyAddonProcessor processor(&repo, &fetcher, &sources, &configurator);
        tree->accept(processor);
    }
    EXPECT_TRUE(log.has("Error: package-list update failed"));
    // The source is gone although the reconfiguration failed: the error does not bring it back.
    EXPECT_TRUE(active().empty());
}

TEST_F(LazyAddonProcessorTest, ComponentsSeeOnlyTheirOwnLazySource) {
    auto addon = std::make_shared<Addon>("mail", "Mail", "1.0", true);
    addon->builds.push_back(first);
    SourceConfigLazyAddon lazySource(&repo, addon);
    // Both packages have the same name, version and file, so the source is the one difference the
    // filter can act on.
    std::unique_ptr<Package> fromAddon(Package::createFromFile("tool", "1", "tool-1.rpm"));
    fromAddon->source = &lazySource;
    std::unique_ptr<Package> ordinary(Package::createFromFile("tool", "1", "tool-1.rpm"));

    struct Case {
        std::shared_ptr<Build> build;
        const Package* package;
        bool accepted;
    };
    // A package from the addon's source is accepted for a component of the addon's build, and
    // refused for another build or none. An ordinary package is accepted in both of its cases.
    const std::vector<Case> cases = {
        {first, fromAddon.get(), true},  {second, fromAddon.get(), false}, {nullptr, fromAddon.get(), false},
        {nullptr, ordinary.get(), true}, {second, ordinary.get(), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.accepted, IncludeFromLazyAddon(c.build)(c.package));
}

}  // namespace

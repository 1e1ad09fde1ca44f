/*
 * Tests the order of calls that SystemSpecificConfigurator enforces and the ownership that
 * auto_configurator adds on top. RecordingConfigurator fills in the base's hooks with counters,
 * canned answers and failures on request, so a test sees which public calls reach a hook and which
 * the base settles itself. A configurator is configured once, may then be checked and asked for
 * packages, and is restored only if it was marked as configured. The auto_configurator tests read
 * the shared call list to see that restoring comes before deletion.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/error.h"
#include "installer/SystemSpecificConfigurator.h"
#include "installer/auto_configurator.h"
#include "packages/DebPackage.h"
#include "packages/PackagesTestSupport.h"

namespace {

// Records what the base asks of it; each slot can be made to fail.
class RecordingConfigurator : public SystemSpecificConfigurator {
public:
    // The list is borrowed and may be null, in which case nothing is recorded. It has to outlive
    // the configurator, because the destructor still writes "deleted" to it; the tests therefore
    // declare their vectors before the holder.
    explicit RecordingConfigurator(std::vector<std::string>* calls = nullptr) : calls(calls) {}
    ~RecordingConfigurator() override { note("deleted"); }

    void doReconfigureSystem() override { note("reconfigure"); }

    // Puts a package straight into the base's own list, which is searched before the tool is
    // asked. Only the pointer is stored, and the test keeps ownership of the package.
    void offer(const Package* package) { availablePackages.push_back(package); }

    bool failConfigure = false;
    bool configuredBeforeFailure = false;
    bool failRestore = false;
    const Package* toolAnswer = nullptr;
    std::string checkText;
    int checks = 0;
    int toolQuestions = 0;
    int restores = 0;

protected:
    const Package* doGetAvailablePackage(const std::string&) override {
        ++toolQuestions;
        return toolAnswer;
    }
    void doConfigureSystem() override {
        note("configure");
        // Marking comes before the throw, to imitate a configuration that changed the system and
        // then failed. Without the mark, an exception from here leaves the configurator
        // unconfigured, and restoreSystem() does not call the restore hook.
        if (configuredBeforeFailure) markConfigured();
        if (failConfigure) throw error() << "configure failed";
    }
    std::string doCheckConfiguration() override {
        ++checks;
        return checkText;
    }
    void doRestoreSystem() override {
        ++restores;
        // The attempt is recorded before it can fail, so a failed restore also appears in the list
        // of calls.
        note("restore");
        if (failRestore) throw error() << "restore failed";
    }

private:
    void note(const std::string& what) {
        if (calls) calls->push_back(what);
    }
    std::vector<std::string>* calls;
};

// The caller owns the returned package; the tests put it into a unique_ptr.
DebPackage* make_package(const std::string& name, const std::string& version) {
    return new DebPackage(name, new DebVersion(version));
}

TEST(SystemSpecificConfigurator, ConfiguresOnceAndASecondCallIsAnInternalError) {
    RecordingConfigurator configurator;
    configurator.configureSystem();
    EXPECT_TRUE(configurator.isConfigured());
    try {
        configurator.configureSystem();
        FAIL() << "second configuration accepted";
    } catch (const error& e) {
        EXPECT_NE(e.getText().find("internal error"), std::string::npos) << e.getText();
    }
}

TEST(SystemSpecificConfigurator, RestoresOnlyWhatWasConfigured) {
    struct Case {
        const char* name;
        bool configure;
        bool fail;
        // Tells the two failures apart. In both, configureSystem() throws, but with the mark set
        // first the base counts the system as changed and restores once; without it the count
        // stays 0.
        bool markedBeforeFailure;
        int restores;
    };
    const Case cases[] = {
        {"never configured", false, false, false, 0},
        {"configured", true, false, false, 1},
        {"configuration failed early", true, true, false, 0},
        {"configuration failed after changing the system", true, true, true, 1},
    };
    for (const Case& c : cases) {
        RecordingConfigurator configurator;
        configurator.failConfigure = c.fail;
        configurator.configuredBeforeFailure = c.markedBeforeFailure;
        if (c.configure) {
            try {
                configurator.configureSystem();
            } catch (const error&) {
                EXPECT_TRUE(c.fail) << c.name;
            }
        }
        configurator.restoreSystem();
        EXPECT_EQ(configurator.restores, c.restores) << c.name;
        // Checked after restoreSystem(): a successful restore does not clear the configured state,
        // so the "configured" row still expects true here.
        EXPECT_EQ(configurator.isConfigured(), c.restores == 1) << c.name;
    }
}

TEST(SystemSpecificConfigurator, ChecksTheConfigurationOnceAfterConfiguring) {
    RecordingConfigurator configurator;
    configurator.checkText = "no repositories";
    EXPECT_THROW(configurator.checkConfiguration(), error);
    // The base refuses the early call by itself, before the hook is reached.
    EXPECT_EQ(configurator.checks, 0);
    configurator.configureSystem();
    EXPECT_EQ(configurator.checkConfiguration(), "no repositories");
    // The hook would now give another text, so getting the old one again shows that the first
    // result was kept; the count of 1 confirms it.
    configurator.checkText = "changed";
    EXPECT_EQ(configurator.checkConfiguration(), "no repositories");
    EXPECT_EQ(configurator.checks, 1);
}

TEST(SystemSpecificConfigurator, AnswersPackageQuestionsOnlyAfterConfiguring) {
    RecordingConfigurator configurator;
    try {
        configurator.getAvailablePackage("velmo-core");
        FAIL() << "question answered before configuration";
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), "Internal error: improper sequence of called functions.\n");
    }
    EXPECT_EQ(configurator.toolQuestions, 0);
}

TEST(SystemSpecificConfigurator, PrefersItsOwnListAndAsksTheToolEveryOtherTime) {
    // Both packages are declared before the configurator and so are destroyed after it, which
    // keeps the raw pointers it holds valid for its whole life.
    std::unique_ptr<DebPackage> listed(make_package("velmo-core", "1.0"));
    std::unique_ptr<DebPackage> fromTool(make_package("velmo-web", "2.0"));
    RecordingConfigurator configurator;
    configurator.offer(listed.get());
    configurator.toolAnswer = fromTool.get();
    configurator.configureSystem();

    EXPECT_EQ(configurator.getAvailablePackage("velmo-core"), listed.get());
    EXPECT_EQ(configurator.toolQuestions, 0);
    EXPECT_EQ(configurator.getAvailablePackage("velmo-web"), fromTool.get());
    EXPECT_EQ(configurator.getAvailablePackage("velmo-web"), fromTool.get());
    EXPECT_EQ(configurator.toolQuestions, 2);  // the tool's answers are not cached by the base

    // A package known neither to the list nor to the tool gives a null pointer, not an exception.
    configurator.toolAnswer = nullptr;
    EXPECT_EQ(configurator.getAvailablePackage("unknown"), nullptr);
}

TEST(AutoConfigurator, HoldsADoNothingConfiguratorInPlaceOfNone) {
    auto_configurator holder(nullptr, true);
    ASSERT_NE(holder.get(), nullptr);
    EXPECT_NE(dynamic_cast<auto_configurator::DummyConfigurator*>(holder.get()), nullptr);
    holder->configureSystem();
    EXPECT_EQ(holder->getAvailablePackage("velmo-core"), nullptr);
    EXPECT_EQ(holder->checkConfiguration(), "");
}

TEST(AutoConfigurator, RestoresBeforeDeletingUnlessCleanupIsSkipped) {
    struct Case {
        bool restore;
        bool failRestore;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {true, false, {"configure", "restore", "deleted"}},
        {true, true, {"configure", "restore", "deleted"}},  // the failure is logged, not passed on
        {false, false, {"configure", "deleted"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        pkgtest::LogCapture log;
        {
            // The holder owns this object and lives only in the inner block. Leaving the block
            // runs its destructor, so the calls and the log are complete when they are compared,
            // while both outlive the holder.
            auto* configurator = new RecordingConfigurator(&calls);
            configurator->failRestore = c.failRestore;
            auto_configurator holder(configurator, c.restore);
            holder->configureSystem();
        }
        EXPECT_EQ(calls, c.calls) << "restore " << c.restore << " failing " << c.failRestore;
        // A failed restore leaves the run's sources behind: it is never silent.
        EXPECT_EQ(log.has("Warning: the package tools' configuration of this run was not restored: restore failed"),
                  c.failRestore);
    }
}

TEST(AutoConfigurator, ResetRestoresTheOldOneFirstAndKeepsItWhenThatFails) {
    std::vector<std::string> oldCalls;
    std::vector<std::string> newCalls;
    auto* first = new RecordingConfigurator(&oldCalls);
    auto_configurator holder(first, true);
    holder->configureSystem();

    holder.reset(first);  // the same one: nothing happens
    EXPECT_EQ(oldCalls, (std::vector<std::string>{"configure"}));

    first->failRestore = true;
    // The unique_ptr keeps ownership while reset() is expected to throw, since a failed reset
    // leaves the holder with its old object and does not take the new one. Ownership passes on
    // only with release() below.
    auto second = std::make_unique<RecordingConfigurator>(&newCalls);
    EXPECT_THROW(holder.reset(second.get()), error);
    EXPECT_EQ(holder.get(), first);
    EXPECT_EQ(oldCalls, (std::vector<std::string>{"configure", "restore"}));

    // The failed attempt left the first configurator configured, so the next reset restores it
    // again. That gives two "restore" entries, and "deleted" follows only the one that succeeded.
    first->failRestore = false;
    holder.reset(second.release());
    EXPECT_EQ(oldCalls, (std::vector<std::string>{"configure", "restore", "restore", "deleted"}));
    EXPECT_NE(dynamic_cast<RecordingConfigurator*>(holder.get()), nullptr);

    holder.reset(nullptr);  // never configured: restoring it does nothing
    EXPECT_EQ(newCalls, (std::vector<std::string>{"deleted"}));
    EXPECT_NE(dynamic_cast<auto_configurator::DummyConfigurator*>(holder.get()), nullptr);
}

}  // namespace

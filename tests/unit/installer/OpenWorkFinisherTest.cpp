// What a run does with the record of an unfinished installation: finish it, write it off as
// replaced by the run's own work, or give it up; and what the run's component requests say about it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "LedgerTestKey.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/OptionValues.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/ComponentsTestSupport.h"
#include "components/QzComponent.h"
#include "installer/OpenWorkFinisher.h"
#include "installer/OwedWorkWords.h"
#include "inventory/Release.h"
#include "packages/PackagesTestSupport.h"

namespace {

// The ways out are commands to paste: the real ones, never a placeholder; the entry's own give-up
// names its release.
TEST(OpenWorkFinisherPolicy, TheRefusalNamesTheRunTheStepsTheFileAndEveryWayOut) {
    const std::string text = owed_words::refusal(owed_entry("velmo", "18.5.0"), "/root/.setwright/open-work",
                                                 "The owed post actions failed again: boom");
    for (const char* part :
         {"installer install velmo 18.5.0 --components base", "the installation of velmo 18.5.0",
          "post actions, record of what is installed, patches", "/root/.setwright/open-work",
          "The owed post actions failed again: boom", "installer update",
          "installer update --abandon-unfinished=velmo:18.5.0", "installer update --abandon-unfinished "})
        EXPECT_NE(std::string::npos, text.find(part)) << part << " missing in:\n" << text;
    EXPECT_EQ(std::string::npos, text.find('<')) << text;
    // A removal is told as one, and its way out is the removal again.
    OpenWork::Record removal = owed_entry("velmo", "18.5.0");
    removal.kind = OpenWork::Kind::REMOVAL;
    removal.command = "installer remove --components base";
    const std::string removed = owed_words::refusal(removal, "/root/.setwright/open-work", "boom");
    for (const char* part : {"the removal of velmo 18.5.0", "installer remove --components base (it removes"})
        EXPECT_NE(std::string::npos, removed.find(part)) << part << " missing in:\n" << removed;
    EXPECT_EQ(std::string::npos, removed.find("installation of")) << removed;
}

// The refusal says an earlier run left the entry only when the entry owed work as this run began
// under the command it names; one that this run opened or reopened with its own command (its own
// post action or patch follow-up failing) is told as this run's.
TEST(OpenWorkFinisherPolicy, TheRefusalTellsWhetherThisRunOrAnEarlierOneLeftTheEntry) {
    const OpenWork::Record velmo = owed_entry("velmo", "18.5.0");
    OpenWork::Record gaveUp = velmo;
    gaveUp.remaining = 0;
    gaveUp.givenUp = OpenWork::POST;
    // What an earlier run left, before this run put its own command in the entry.
    OpenWork::Record otherCommand = velmo;
    otherCommand.command = "installer update --abandon-unfinished=velmo:18.0.0";
    struct Case {
        const char* what;
        std::optional<OpenWork::Ledger> atStart;
        bool earlier;
    } cases[] = {
        {"no run start known", std::nullopt, true},
        {"the entry owed as the run began", OpenWork::Ledger{owed_entry("backup", "2.1"), velmo}, true},
        {"the ledger was empty as the run began", OpenWork::Ledger{}, false},
        {"only another product's entry owed", OpenWork::Ledger{owed_entry("backup", "2.1")}, false},
        {"another release of the product owed", OpenWork::Ledger{owed_entry("velmo", "18.4.0")}, false},
        {"the entry had only given-up steps", OpenWork::Ledger{gaveUp}, false},
        {"the entry owed as the run began, since reopened by this run's command", OpenWork::Ledger{otherCommand},
         false},
    };
    const std::string earlier = "An earlier run (" + velmo.command + ")";
    const std::string own = "This run (" + velmo.command + ")";
    for (const Case& c : cases) {
        owed_words::note_run_start(c.atStart);
        const std::string text = owed_words::refusal(velmo, "/root/.setwright/open-work", "boom");
        EXPECT_EQ(c.earlier, text.rfind(earlier, 0) == 0) << c.what << ":\n" << text;
        EXPECT_EQ(!c.earlier, text.rfind(own, 0) == 0) << c.what << ":\n" << text;
        EXPECT_EQ(c.earlier, text.find("earlier") != std::string::npos) << c.what << ":\n" << text;
        for (const char* part : {"/root/.setwright/open-work", "boom", "installer update", "--abandon-unfinished"})
            EXPECT_NE(std::string::npos, text.find(part)) << c.what << ": " << part;
    }
    owed_words::note_run_start(std::nullopt);
}

// A patch follow-up that fails is told as the refusal of the entry that owes it: the first time as
// this run's failure, when the entry owed it as the run began as a failure again; never with words
// about packages not installed, as the package step is over.
TEST(OpenWorkFinisherPolicy, AFailingPatchFollowUpIsToldAsTheRefusalOfItsEntry) {
    pkgtest::ScratchDir state;
    OpenWork work(state.path + "/open-work");
    OpenWork::Record velmo = owed_entry("velmo", "18.5.0");
    velmo.remaining = OpenWork::POST_PATCH | OpenWork::RESTART;
    work.open(velmo, test_ledger_key());
    error failure(4, 2, 2, 2);
    failure << "The control panel service could not be restarted after patching";
    failure.setFlag(error::FLAG_EXPECTED);
    struct Case {
        const char* what;
        std::optional<OpenWork::Ledger> atStart;
        const char* head;
        const char* why;
    } cases[] = {
        {"the first failure", OpenWork::Ledger{}, "This run (", "but the patch step failed: "},
        {"another product's entry owed", OpenWork::Ledger{owed_entry("backup", "2.1")}, "This run (",
         "but the patch step failed: "},
        {"owed as the run began", OpenWork::Ledger{velmo}, "An earlier run (",
         "restart of the control panel failed again: "},
        {"no run start known", std::nullopt, "An earlier run (", "failed again: "},
    };
    for (const Case& c : cases) {
        owed_words::note_run_start(c.atStart);
        const error told = owed_words::follow_up_refusal(failure, work);
        const std::string report = told.getReport();
        EXPECT_EQ(0u, report.rfind(c.head, 0)) << c.what << ":\n" << report;
        EXPECT_NE(std::string::npos, report.find(std::string(c.why) + failure.getText())) << c.what << ":\n" << report;
        for (const std::string& part :
             {work.path(), std::string("installer update"), std::string("--abandon-unfinished")})
            EXPECT_NE(std::string::npos, report.find(part)) << c.what << ": " << part;
        EXPECT_EQ(std::string::npos, report.find("Not all packages were installed")) << c.what << ":\n" << report;
        EXPECT_EQ(4, told.e_class) << c.what;
        EXPECT_TRUE(told.hasFlag(error::FLAG_EXPECTED)) << c.what;
    }
    owed_words::note_run_start(std::nullopt);

    // Without an entry that owes a patch step the failure stays as it is.
    work.close(velmo, test_ledger_key());
    EXPECT_EQ(failure.getReport(), owed_words::follow_up_refusal(failure, work).getReport());
}

class OpenWorkFinisherIntent : public comptest::ComponentTree {};

TEST_F(OpenWorkFinisherIntent, TheRunsRequestsTellWhetherItRemovesOrReplacesTheProduct) {
    using comptest::keyed;
    struct Case {
        const char* title;
        // The components whose key packages are installed; the build offers them all.
        std::string installed;
        bool releaseInstalled;
        std::map<std::string, int> requests;
        bool removesProduct;
        std::string installsVersion;
        std::set<std::string> removed;
    };
    const int REMOVE = QzComponent::REQ_REMOVE, INSTALL = QzComponent::REQ_INSTALL;
    const Case cases[] = {
        {"the base component removed", "base mail", true, {{"base", REMOVE}}, true, "", {"base"}},
        {"every installed component removed",
         "mail web",
         true,
         {{"mail", REMOVE}, {"web", REMOVE}},
         true,
         "",
         {"mail", "web"}},
        {"one component of several removed", "base mail", true, {{"mail", REMOVE}}, false, "", {"mail"}},
        {"a component removed and another added",
         "mail",
         true,
         {{"mail", REMOVE}, {"web", INSTALL}},
         false,
         "",
         {"mail"}},
        {"a component that is not installed is not removed", "base", true, {{"mail", REMOVE}}, false, "", {}},
        {"a component added from the installed release", "base", true, {{"mail", INSTALL}}, false, "", {}},
        {"a release that is not installed yet", "", false, {{"base", INSTALL}}, false, "1.0", {}},
        {"nothing requested", "base", true, {}, false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        restart();
        describe(keyed("base", "1.0-1") + keyed("mail", "1.0-1") + keyed("web", "1.0-1"));
        releases.back()->installedVersion = c.releaseInstalled ? "1.0" : "";
        for (const char* name : {"base", "mail", "web"}) {
            if (c.installed.find(name) != std::string::npos)
                packages(comptest::pkg(std::string(name) + "-pkg", "1.0-1"), 's');
        }
        check();
        for (const auto& [name, request] : c.requests) {
            if (request == REMOVE)
                comp(name)->markForRemove();
            else
                comp(name)->markForInstall();
        }
        const OpenWorkFinisher::RunIntent intent = OpenWorkFinisher::intentOf(*tree, "velmo", false);
        EXPECT_EQ(c.removesProduct, intent.removesProduct);
        EXPECT_EQ(c.installsVersion, intent.installsVersion);
        EXPECT_EQ(c.removed, intent.removedComponents);
        EXPECT_FALSE(intent.abandons);
        // Another product's record is not touched by these requests.
        const OpenWorkFinisher::RunIntent other = OpenWorkFinisher::intentOf(*tree, "backup", true);
        EXPECT_FALSE(other.removesProduct);
        EXPECT_EQ("", other.installsVersion);
        EXPECT_TRUE(other.removedComponents.empty());
        EXPECT_TRUE(other.abandons);
    }
}

// What the run's command is to an entry: a give-up of it or of all, what the run's own requests do to
// the entry's product, else finishing (an update, or any other command). The removal way out names
// the product's real base component once the run loaded it.
TEST_F(OpenWorkFinisherIntent, TheRunsCommandToAnEntryIsWhatItDoesToItsProduct) {
    using comptest::keyed;
    using owed_steps::Command;
    struct Case {
        const char* title;
        bool baseRemoved;
        bool installsRelease;
        const char* commandName;
        bool abandons;
        const char* abandonEntry;
        std::string entryVersion;
        Command expected;
    };
    const Case cases[] = {
        {"the base component removed", true, false, "remove", false, "", "1.0", Command::REMOVE},
        {"the entry's release installed", false, true, "install", false, "", "1.0", Command::INSTALL},
        {"another release installed over the entry's", false, true, "upgrade", false, "", "0.9", Command::UPGRADE},
        {"nothing of the product changed by an update", false, false, "update", false, "", "1.0", Command::UPDATE},
        {"nothing of the product changed by an add", false, false, "add", false, "", "1.0", Command::ADD},
        {"every entry given up", true, false, "remove", true, "", "1.0", Command::GIVE_UP_ALL},
        {"this entry given up", false, false, "update", true, "velmo:1.0", "1.0", Command::GIVE_UP_ONE},
        {"another entry given up: this one finished", false, false, "update", true, "velmo:0.9", "1.0",
         Command::UPDATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        restart();
        describe(keyed("base", "1.0-1") + keyed("mail", "1.0-1"));
        releases.back()->installedVersion = c.installsRelease ? "" : "1.0";
        if (!c.installsRelease) packages(comptest::pkg("base-pkg", "1.0-1"), 's');
        check();
        if (c.baseRemoved) comp("base")->markForRemove();
        if (c.installsRelease) comp("base")->markForInstall();
        OptionValues& options = OptionValues::instance();
        options.commandName = c.commandName;
        // The give-up is the run's choice, handed over: never read from the process's options.
        OpenWorkFinisher finisher(nullptr, nullptr, nullptr, tree.get(), nullptr,
                                  owed_steps::GiveUp::of(c.abandons, c.abandonEntry));
        EXPECT_EQ(c.expected, finisher.commandFor(owed_entry("velmo", c.entryVersion)));
        const std::string refusal =
            owed_words::refusal(owed_entry("velmo", c.entryVersion), "/x/open-work", "boom", std::nullopt, tree.get());
        EXPECT_NE(std::string::npos, refusal.find("installer remove velmo --components base")) << refusal;
        options.commandName.clear();
    }
}

}  // namespace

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
#include "inventory/Release.h"
#include "packages/PackagesTestSupport.h"

namespace {

using Verdict = OpenWorkFinisher::Verdict;

OpenWork::Record record_of(const std::string& productId, const std::string& version) {
    OpenWork::Record record;
    record.productId = productId;
    record.version = version;
    record.command = "installer install velmo 18.5.0 --components base";
    record.remaining = OpenWork::POST | OpenWork::RECORD | OpenWork::PATCHES;
    return record;
}

TEST(OpenWorkFinisherPolicy, TheRunFinishesWritesOffOrGivesUpTheRecord) {
    struct Case {
        const char* title;
        std::string productId;
        bool removesProduct;
        std::string installsVersion;
        bool abandons;
        Verdict expected;
    };
    const Case cases[] = {
        {"the re-run or an update of the same release", "velmo", false, "", false, Verdict::FINISH},
        {"the release being installed is the recorded one", "velmo", false, "18.5.0", false, Verdict::FINISH},
        {"the product is removed", "velmo", true, "", false, Verdict::WRITE_OFF},
        {"another release is installed in its place", "velmo", false, "18.0.0", false, Verdict::WRITE_OFF},
        {"a newer release is installed in its place", "velmo", false, "19.0.0", false, Verdict::WRITE_OFF},
        {"giving up wins over finishing", "velmo", false, "", true, Verdict::ABANDON},
        {"giving up wins over a removal", "velmo", true, "", true, Verdict::ABANDON},
        {"a record of removals belongs to no release", "", true, "18.0.0", false, Verdict::FINISH},
        {"a record of removals can be given up", "", false, "", true, Verdict::ABANDON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        OpenWorkFinisher::RunIntent intent;
        intent.removesProduct = c.removesProduct;
        intent.installsVersion = c.installsVersion;
        intent.abandons = c.abandons;
        EXPECT_EQ(c.expected, OpenWorkFinisher::judge(record_of(c.productId, "18.5.0"), intent));
    }
}

TEST(OpenWorkFinisherPolicy, TheRefusalNamesTheRunTheStepsTheFileAndEveryWayOut) {
    const std::string text = OpenWorkFinisher::refusal(record_of("velmo", "18.5.0"), "/root/.setwright/open-work",
                                                       "The owed post actions failed again: boom");
    for (const char* part : {"installer install velmo 18.5.0 --components base", "velmo 18.5.0",
                             "post actions, record of what is installed, patches", "/root/.setwright/open-work",
                             "The owed post actions failed again: boom", "installer update", "remove the product",
                             "install another release", "--abandon-unfinished"})
        EXPECT_NE(std::string::npos, text.find(part)) << part << " missing in:\n" << text;
}

// The refusal says an earlier run left the entry only when the entry owed work as this run began;
// one that this run opened (its own post action or patch follow-up failing) is told as this run's.
TEST(OpenWorkFinisherPolicy, TheRefusalTellsWhetherThisRunOrAnEarlierOneLeftTheEntry) {
    const OpenWork::Record velmo = record_of("velmo", "18.5.0");
    OpenWork::Record gaveUp = velmo;
    gaveUp.remaining = 0;
    gaveUp.givenUp = OpenWork::POST;
    struct Case {
        const char* what;
        std::optional<OpenWork::Ledger> atStart;
        bool earlier;
    } cases[] = {
        {"no run start known", std::nullopt, true},
        {"the entry owed as the run began", OpenWork::Ledger{record_of("backup", "2.1"), velmo}, true},
        {"the ledger was empty as the run began", OpenWork::Ledger{}, false},
        {"only another product's entry owed", OpenWork::Ledger{record_of("backup", "2.1")}, false},
        {"another release of the product owed", OpenWork::Ledger{record_of("velmo", "18.4.0")}, false},
        {"the entry had only given-up steps", OpenWork::Ledger{gaveUp}, false},
    };
    const std::string earlier = "An earlier run (" + velmo.command + ")";
    const std::string own = "This run (" + velmo.command + ")";
    for (const Case& c : cases) {
        OpenWorkFinisher::noteRunStart(c.atStart);
        const std::string text = OpenWorkFinisher::refusal(velmo, "/root/.setwright/open-work", "boom");
        EXPECT_EQ(c.earlier, text.rfind(earlier, 0) == 0) << c.what << ":\n" << text;
        EXPECT_EQ(!c.earlier, text.rfind(own, 0) == 0) << c.what << ":\n" << text;
        EXPECT_EQ(c.earlier, text.find("earlier") != std::string::npos) << c.what << ":\n" << text;
        for (const char* part : {"/root/.setwright/open-work", "boom", "installer update", "--abandon-unfinished"})
            EXPECT_NE(std::string::npos, text.find(part)) << c.what << ": " << part;
    }
    OpenWorkFinisher::noteRunStart(std::nullopt);
}

// A patch follow-up that fails is told as the refusal of the entry that owes it: the first time as
// this run's failure, when the entry owed it as the run began as a failure again; never with words
// about packages not installed, as the package step is over.
TEST(OpenWorkFinisherPolicy, AFailingPatchFollowUpIsToldAsTheRefusalOfItsEntry) {
    pkgtest::ScratchDir state;
    OpenWork work(state.path + "/open-work");
    OpenWork::Record velmo = record_of("velmo", "18.5.0");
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
        {"another product's entry owed", OpenWork::Ledger{record_of("backup", "2.1")}, "This run (",
         "but the patch step failed: "},
        {"owed as the run began", OpenWork::Ledger{velmo}, "An earlier run (",
         "restart of the control panel failed again: "},
        {"no run start known", std::nullopt, "An earlier run (", "failed again: "},
    };
    for (const Case& c : cases) {
        OpenWorkFinisher::noteRunStart(c.atStart);
        const error told = OpenWorkFinisher::followUpRefusal(failure, work);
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
    OpenWorkFinisher::noteRunStart(std::nullopt);

    // Without an entry that owes a patch step the failure stays as it is.
    work.close(velmo, test_ledger_key());
    EXPECT_EQ(failure.getReport(), OpenWorkFinisher::followUpRefusal(failure, work).getReport());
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

}  // namespace

namespace {

// The run's options for one case, put back afterwards.
struct GivingUpOptions {
    GivingUpOptions(bool abandons, bool clears, bool skipsPatch) {
        OptionValues::instance().abandonUnfinished = abandons;
        OptionValues::instance().clearAbandoned = clears;
        OptionValues::instance().skipPatch = skipsPatch;
    }
    ~GivingUpOptions() {
        OptionValues::instance().abandonUnfinished = false;
        OptionValues::instance().clearAbandoned = false;
        OptionValues::instance().skipPatch = false;
    }
};

OpenWork::Record given_up(OpenWork::Record record) {
    record.givenUp = record.remaining;
    record.remaining = 0;
    return record;
}

}  // namespace

// Giving up and clearing are states of the ledger, not deletions: --abandon-unfinished moves what
// every entry owes to given up (a kept unreadable ledger included) and takes none of it; given up
// is named by each later run until --clear-abandoned; a kept ledger refuses a run that does not
// give it up, naming the kept file and the way out. Patches given up are not left to the admin by a
// run whose own patch step applies them.
TEST(OpenWorkFinisherLedger, GivingUpAndClearingAreStates) {
    const OpenWork::Record owing = record_of("velmo", "18.5.0");
    OpenWork::Record kept;
    kept.kind = OpenWork::Kind::ASIDE;
    kept.kept = "/root/.setwright/open-work.unreadable";
    kept.remaining = OpenWork::UNREAD;
    const OpenWork::Record givenUp = given_up(record_of("backup", "1.0.0"));
    const struct {
        const char* what;
        OpenWork::Ledger before;
        bool abandons, clears;
        OpenWork::Ledger after;
        // Words the run says (or its refusal, when refused).
        std::string says;
        bool refused;
        bool skipsPatch = false;
    } cases[] = {
        {"everything owed given up",
         {owing, kept},
         true,
         false,
         {given_up(owing), given_up(kept)},
         "as --abandon-unfinished asks, those steps are given up and never taken",
         false},
        {"a kept ledger refuses the run",
         {kept},
         false,
         false,
         {kept},
         "could not be read and is kept as /root/.setwright/open-work.unreadable",
         true},
        {"given up named by the next run",
         {givenUp},
         false,
         false,
         {givenUp},
         "Given up by --abandon-unfinished and never taken: the post actions, record of what is installed that an "
         "earlier run owed for backup 1.0.0",
         false},
        {"given-up patches taken by the next run's own patch step",
         {givenUp},
         false,
         false,
         {givenUp},
         "The patches given up for backup 1.0.0 are not left to you: this run's own patch step applies",
         false},
        {"given-up patches left to the admin by a run that skips its patch step",
         {givenUp},
         false,
         false,
         {givenUp},
         "Given up by --abandon-unfinished and never taken: the post actions, record of what is installed, patches "
         "that an earlier run owed for backup 1.0.0",
         false,
         true},
        {"given up forgotten when cleared",
         {givenUp},
         false,
         true,
         {},
         "is forgotten, as --clear-abandoned asks",
         false},
        {"cleared, then what is owed given up",
         {givenUp, kept},
         true,
         true,
         {given_up(kept)},
         "is forgotten, as --clear-abandoned asks",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWork work;
        std::remove(work.path().c_str());
        // An entry that only gave up is written by giving up what it owed.
        for (const OpenWork::Record& entry : c.before) {
            OpenWork::Record owed = entry;
            if (entry.remaining == 0) std::swap(owed.remaining, owed.givenUp);
            work.open(owed, test_ledger_key());
            if (entry.remaining == 0) work.change({OpenWork::Change::GIVE_UP, owed}, test_ledger_key());
        }
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
        GivingUpOptions options(c.abandons, c.clears, c.skipsPatch);
        OpenWorkFinisher finisher(nullptr, nullptr, nullptr);
        std::string said;
        try {
            finisher.finish();
            EXPECT_FALSE(c.refused) << "the run was not refused";
            said = Log::pending.str();
        } catch (const error& e) {
            EXPECT_TRUE(c.refused) << e.getText();
            said = e.getText();
            EXPECT_NE(std::string::npos, said.find("--abandon-unfinished")) << said;
        }
        EXPECT_NE(std::string::npos, said.find(c.says)) << said;
        EXPECT_EQ(c.after, work.entries(false));
        Log::resetForTests();
        std::remove(work.path().c_str());
    }
}

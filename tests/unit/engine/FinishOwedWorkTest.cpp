// The finishing of what the ledger owes, as a run begins it: giving up and clearing are states of
// the ledger, not deletions; an unreadable ledger refuses a run that does not give it up.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "LedgerTestKey.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/OptionValues.h"
#include "common/error.h"
#include "engine/Run.h"
#include "installer/OpenWorkFinisher.h"
#include "packages/Repository.h"

namespace {

// The run's options for one case, put back afterwards. The give-up is not among them: it is the
// run's own choice, handed to the finishing.
struct GivingUpOptions {
    GivingUpOptions(bool clears, bool skipsPatch) {
        OptionValues::instance().clearAbandoned = clears;
        OptionValues::instance().skipPatch = skipsPatch;
    }
    ~GivingUpOptions() {
        OptionValues::instance().clearAbandoned = false;
        OptionValues::instance().skipPatch = false;
    }
};

// The entry of an unreadable ledger that was kept aside: it owes what nobody could read.
OpenWork::Record kept_aside() {
    OpenWork::Record kept;
    kept.kind = OpenWork::Kind::ASIDE;
    kept.kept = "/root/.setwright/open-work.unreadable";
    kept.remaining = OpenWork::UNREAD;
    return kept;
}

OpenWork::Record given_up(OpenWork::Record record) {
    record.givenUp = record.remaining;
    record.remaining = 0;
    return record;
}

// Giving up and clearing are states of the ledger, not deletions: --abandon-unfinished moves what
// every entry owes to given up (a kept unreadable ledger included) and takes none of it; given up
// is named by each later run until --clear-abandoned; a kept ledger refuses a run that does not
// give it up, naming the kept file and the way out. Patches given up are not left to the admin by a
// run whose own patch step applies them.
TEST(FinishOwedWork, GivingUpAndClearingAreStates) {
    const OpenWork::Record owing = owed_entry("velmo", "18.5.0");
    const OpenWork::Record kept = kept_aside();
    const OpenWork::Record givenUp = given_up(owed_entry("backup", "1.0.0"));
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
        GivingUpOptions options(c.clears, c.skipsPatch);
        // No reader of the package system: dpkg holds nothing that the give-ups ask about.
        Repository repository;
        OpenWorkFinisher finisher(nullptr, &repository, nullptr, nullptr, &test_pen(),
                                  owed_steps::GiveUp::of(c.abandons));
        std::string said;
        try {
            engine::finish_owed_work(finisher);
            EXPECT_FALSE(c.refused) << "the run was not refused";
            said = Log::pending.str();
        } catch (const error& e) {
            EXPECT_TRUE(c.refused) << e.getText();
            said = e.getText();
            EXPECT_NE(std::string::npos, said.find("--abandon-unfinished")) << said;
        }
        EXPECT_NE(std::string::npos, said.find(c.says)) << said;
        EXPECT_EQ(c.after, work.entries());
        Log::resetForTests();
        std::remove(work.path().c_str());
    }
}

// --abandon-unfinished=PRODUCT:RELEASE gives up that entry alone: another entry stays owed, and is
// finished or refused as its own state says (here an unreadable ledger, which refuses).
TEST(FinishOwedWork, OneEntryIsGivenUpByItsReleaseAndTheOthersStayOwed) {
    const OpenWork::Record older = owed_entry("velmo", "18.0.0");
    const OpenWork::Record kept = kept_aside();
    OpenWork work;
    std::remove(work.path().c_str());
    work.open(older, test_ledger_key());
    work.open(kept, test_ledger_key());
    // The process-wide options name nothing: the run's own choice is what gives up.
    OptionValues::instance().abandonUnfinished = false;
    Repository repository;
    OpenWorkFinisher finisher(nullptr, &repository, nullptr, nullptr, &test_pen(),
                              owed_steps::GiveUp::of(true, "velmo:18.0.0"));
    EXPECT_THROW(engine::finish_owed_work(finisher), error);
    EXPECT_EQ((OpenWork::Ledger{given_up(older), kept}), work.entries());
    // A name that no owing entry has gives up nothing, and the run is refused, naming the entries.
    OpenWorkFinisher mistyped(nullptr, &repository, nullptr, nullptr, &test_pen(),
                              owed_steps::GiveUp::of(true, "velmo:18.0"));
    try {
        engine::finish_owed_work(mistyped);
        ADD_FAILURE() << "a give-up of no entry passed";
    } catch (const error& e) {
        EXPECT_NE(std::string::npos, e.getText().find(kept.kept)) << e.getText();
    }
    EXPECT_EQ((OpenWork::Ledger{given_up(older), kept}), work.entries());
    // The kept ledger is given up by its own name too.
    OpenWorkFinisher again(nullptr, &repository, nullptr, nullptr, &test_pen(),
                           owed_steps::GiveUp::of(true, kept.kept));
    EXPECT_TRUE(engine::finish_owed_work(again));
    EXPECT_EQ((OpenWork::Ledger{given_up(older), given_up(kept)}), work.entries());
    std::remove(work.path().c_str());
}

}  // namespace

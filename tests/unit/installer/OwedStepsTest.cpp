// What a run does with an entry of the ledger, walked over every cell of the table: each kind of
// entry, each owed step it may have next, each state dpkg may hold its packages in, each command.
// On every cell: no step runs on a state its precondition refuses, nothing owed is lost but by a
// give-up, a moot state or the run's own work that replaces it, and every refusal names ways out
// whose command, read as the run reads a command line (owed_steps::command_for), takes the entry to
// nothing owed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/OpenWork.h"
#include "installer/OwedSteps.h"

namespace {

using owed_steps::Command;
using owed_steps::Decision;
using owed_steps::Held;
using owed_steps::Transition;
using owed_steps::Way;
using Kind = OpenWork::Kind;

const Kind KINDS[] = {Kind::INSTALL, Kind::REMOVAL, Kind::ASIDE};
const Held HELD[] = {Held::AT_RELEASE, Held::OTHER_RELEASE, Held::NEWER_RELEASE, Held::HALF_CONFIGURED,
                     Held::REMOVED,    Held::CONFIG_FILES,  Held::UNKNOWN};
const Command COMMANDS[] = {Command::INSTALL, Command::ADD,         Command::REMOVE,      Command::UPDATE,
                            Command::UPGRADE, Command::GIVE_UP_ONE, Command::GIVE_UP_ALL, Command::CLEAR};
const unsigned STEPS[] = {OpenWork::PACKAGES, OpenWork::POST,       OpenWork::EXTENSIONS, OpenWork::RECORD,
                          OpenWork::PATCHES,  OpenWork::POST_PATCH, OpenWork::RESTART};

// The entry of the kind as a run leaves it: an installation's records the command that installs its
// release, a removal's the one that removes the product.
OpenWork::Record entry_of(Kind kind, const char* command = nullptr) {
    OpenWork::Record entry;
    entry.kind = kind;
    entry.productId = "velmo";
    entry.version = "18.5.0";
    if (kind == Kind::ASIDE) entry.kept = "/root/.setwright/open-work.unreadable";
    entry.command = command != nullptr      ? command
                    : kind == Kind::REMOVAL ? "installer remove velmo --components base"
                                            : "installer install velmo 18.5.0 --components base";
    return entry;
}

// The entry that `installer add velmo --components mail` leaves: the installed base component's
// packages named at no version, the one it added at the build's.
OpenWork::Record add_entry() {
    OpenWork::Record entry = entry_of(Kind::INSTALL, "installer add velmo --components mail");
    entry.packages = {{"velmo-core", ""}, {"velmo-common", ""}, {"velmo-mail", "18.5.0-1"}};
    return entry;
}

// The command a way out names, read as the run reads its command line, over a package system that
// holds the product as dpkg does in the cell.
Command replayed(Way way, const OpenWork::Record& entry, Held held) {
    return owed_steps::command_for(owed_steps::way_command(way, entry), entry, owed_steps::product_as_held(held));
}

const char* kind_name(Kind kind) {
    return kind == Kind::INSTALL ? "installation" : kind == Kind::REMOVAL ? "removal" : "unreadable ledger";
}

// The steps an entry of the kind owes from `next` on.
unsigned owed_from(Kind kind, unsigned next) {
    if (kind == Kind::ASIDE) return OpenWork::UNREAD;
    unsigned steps = 0;
    for (unsigned step : STEPS)
        if (step >= next) steps |= step;
    return steps;
}

unsigned first_of(unsigned steps) { return steps & (~steps + 1); }

bool gone(Held held) { return held == Held::REMOVED || held == Held::CONFIG_FILES; }

// A repair leaves dpkg holding the release it had unpacked, the entry's; a package step that covers
// the entry installs its release (or removes its packages).
Held after(Transition transition, Kind kind, Held held) {
    if (transition == Transition::REPAIR) return Held::AT_RELEASE;
    if (transition == Transition::COVER) return kind == Kind::REMOVAL ? Held::REMOVED : Held::AT_RELEASE;
    return held;
}

// What the run does with the entry when the way's command is run until it ends: true once nothing
// is owed (taken, written off, replaced or given up), false at a refusal. Each turn reads the
// command anew, as dpkg holds the product then.
bool reaches_nothing_owed(const OpenWork::Record& entry, unsigned owed, Held held, Way way, std::string& trace) {
    for (int turn = 0; turn < 20; ++turn) {
        if (owed == 0) return true;
        const unsigned next = first_of(owed);
        const Command command = replayed(way, entry, held);
        const Decision d = owed_steps::decide(entry, next, held, command);
        trace += std::string(" -> ") + owed_steps::name_of(command) + ": " + owed_steps::name_of(d.transition);
        switch (d.transition) {
            case Transition::RUN:
                owed &= ~next;
                break;
            case Transition::REPAIR:
            case Transition::COVER:
                held = after(d.transition, entry.kind, held);
                break;
            case Transition::WRITE_OFF:
            case Transition::REPLACE:
            case Transition::GIVE_UP:
                return true;
            case Transition::REFUSE:
                return false;
        }
    }
    trace += " (no end)";
    return false;
}

std::string cell(Kind kind, unsigned next, Held held, Command command) {
    return std::string(kind_name(kind)) + ", next " + OpenWork::stepNames(next) + ", dpkg holds " +
           owed_steps::name_of(held) + ", " + owed_steps::name_of(command);
}

TEST(OwedStepsTable, EveryCellKeepsTheInvariants) {
    for (Kind kind : KINDS)
        for (unsigned next : STEPS)
            for (Held held : HELD)
                for (Command command : COMMANDS) {
                    if (kind == Kind::ASIDE && next != OpenWork::PACKAGES) continue;
                    const unsigned step = kind == Kind::ASIDE ? static_cast<unsigned>(OpenWork::UNREAD) : next;
                    const std::string where = cell(kind, step, held, command);
                    const OpenWork::Record entry = entry_of(kind);
                    const Decision d = owed_steps::decide(entry, step, held, command);
                    SCOPED_TRACE(where + ": " + owed_steps::name_of(d.transition));
                    const bool givingUp = command == Command::GIVE_UP_ONE || command == Command::GIVE_UP_ALL;
                    // A give-up gives up, whatever dpkg holds; nothing else does.
                    EXPECT_EQ(givingUp, d.transition == Transition::GIVE_UP);
                    // No step runs on a state its precondition refuses.
                    if (d.transition == Transition::RUN) EXPECT_TRUE(owed_steps::precondition_met(kind, held));
                    // Written off only where dpkg shows the work moot.
                    if (d.transition == Transition::WRITE_OFF) {
                        const bool moot = held == Held::NEWER_RELEASE ||
                                          (kind == Kind::INSTALL && gone(held) && step != OpenWork::PACKAGES);
                        EXPECT_TRUE(moot);
                    }
                    // Replaced only by the run's own work on the product.
                    if (d.transition == Transition::REPLACE) {
                        if (kind == Kind::INSTALL)
                            EXPECT_TRUE(command == Command::REMOVE || command == Command::UPGRADE);
                        else
                            EXPECT_TRUE(command == Command::INSTALL || command == Command::UPGRADE);
                    }
                    // Left to the run's own package step only where that step brings what is needed.
                    if (d.transition == Transition::COVER) {
                        // Where the entry's own package step is owed, the run's resolution shows
                        // whether its package step brings the packages.
                        if (kind == Kind::INSTALL)
                            EXPECT_TRUE(command == Command::INSTALL || step == OpenWork::PACKAGES);
                        else
                            EXPECT_EQ(command, Command::REMOVE);
                    }
                    // A repair only where dpkg left packages half-way, and never for a removal.
                    if (d.transition == Transition::REPAIR)
                        EXPECT_TRUE(held == Held::HALF_CONFIGURED && kind == Kind::INSTALL);
                    // A refusal names ways out, and each of them ends with nothing owed.
                    if (d.transition == Transition::REFUSE) {
                        EXPECT_FALSE(d.ways.empty());
                        for (Way way : d.ways) {
                            std::string trace;
                            EXPECT_TRUE(reaches_nothing_owed(entry, owed_from(kind, step), held, way, trace))
                                << "way out " << owed_steps::name_of(way) << ":" << trace;
                        }
                    } else {
                        EXPECT_TRUE(d.ways.empty());
                    }
                    // A step that fails where it may run names ways out that work once the cause is
                    // mended, an add's too.
                    if (d.transition == Transition::RUN)
                        for (const OpenWork::Record& failed :
                             kind == Kind::INSTALL ? std::vector{entry, add_entry()} : std::vector{entry})
                            for (Way way : owed_steps::failure_ways(failed)) {
                                std::string trace;
                                EXPECT_TRUE(reaches_nothing_owed(failed, owed_from(kind, step), held, way, trace))
                                    << failed.command << ": way out of a failure " << owed_steps::name_of(way) << ":"
                                    << trace;
                            }
                }
}

// The cells that the faults of the review were found in, and their mirrors.
TEST(OwedStepsTable, TheReviewedStatesAreDecidedByWhatDpkgHolds) {
    struct Case {
        const char* what;
        Kind kind;
        unsigned next;
        Held held;
        Command command;
        Transition expected;
    };
    const Case cases[] = {
        {"a removal's post action owed, the packages gone: an update runs it", Kind::REMOVAL, OpenWork::POST,
         Held::REMOVED, Command::UPDATE, Transition::RUN},
        {"... and the removal again runs it", Kind::REMOVAL, OpenWork::POST, Held::CONFIG_FILES, Command::REMOVE,
         Transition::RUN},
        {"... and a give-up gives it up", Kind::REMOVAL, OpenWork::POST, Held::REMOVED, Command::GIVE_UP_ALL,
         Transition::GIVE_UP},
        {"a removal's packages still installed: an update refuses", Kind::REMOVAL, OpenWork::PACKAGES, Held::AT_RELEASE,
         Command::UPDATE, Transition::REFUSE},
        {"... the removal again removes them", Kind::REMOVAL, OpenWork::PACKAGES, Held::AT_RELEASE, Command::REMOVE,
         Transition::COVER},
        {"... a removal left half-way is never repaired", Kind::REMOVAL, OpenWork::PACKAGES, Held::HALF_CONFIGURED,
         Command::UPDATE, Transition::REFUSE},
        {"the installation's post action owed, the product half removed: an update refuses", Kind::INSTALL,
         OpenWork::POST, Held::OTHER_RELEASE, Command::UPDATE, Transition::REFUSE},
        {"... and so does an add", Kind::INSTALL, OpenWork::POST, Held::OTHER_RELEASE, Command::ADD,
         Transition::REFUSE},
        {"... the installation again covers it", Kind::INSTALL, OpenWork::POST, Held::OTHER_RELEASE, Command::INSTALL,
         Transition::COVER},
        {"an older release's post action on a half-configured newer one: repaired first", Kind::INSTALL, OpenWork::POST,
         Held::HALF_CONFIGURED, Command::UPDATE, Transition::REPAIR},
        {"... then the newer release over it writes it off", Kind::INSTALL, OpenWork::POST, Held::NEWER_RELEASE,
         Command::UPDATE, Transition::WRITE_OFF},
        {"an older release's post action under an add: written off", Kind::INSTALL, OpenWork::POST, Held::NEWER_RELEASE,
         Command::ADD, Transition::WRITE_OFF},
        {"the packages removed by hand: written off", Kind::INSTALL, OpenWork::POST, Held::CONFIG_FILES,
         Command::UPDATE, Transition::WRITE_OFF},
        {"... mirror: at its release the post action runs", Kind::INSTALL, OpenWork::POST, Held::AT_RELEASE,
         Command::UPDATE, Transition::RUN},
        {"the packages never installed: not moot, the installation again installs them", Kind::INSTALL,
         OpenWork::PACKAGES, Held::REMOVED, Command::INSTALL, Transition::COVER},
        {"... an add of its release's components may take it over: its resolution shows", Kind::INSTALL,
         OpenWork::PACKAGES, Held::OTHER_RELEASE, Command::ADD, Transition::COVER},
        {"... once its packages were in, an add does not", Kind::INSTALL, OpenWork::POST, Held::OTHER_RELEASE,
         Command::ADD, Transition::REFUSE},
        {"the product removed after a failed post action: replaced by the removal", Kind::INSTALL, OpenWork::POST,
         Held::AT_RELEASE, Command::REMOVE, Transition::REPLACE},
        {"another release installed over a removal: replaced", Kind::REMOVAL, OpenWork::PACKAGES, Held::AT_RELEASE,
         Command::UPGRADE, Transition::REPLACE},
        {"an unreadable ledger: refused until given up", Kind::ASIDE, OpenWork::UNREAD, Held::AT_RELEASE,
         Command::UPDATE, Transition::REFUSE},
        {"... given up", Kind::ASIDE, OpenWork::UNREAD, Held::REMOVED, Command::GIVE_UP_ALL, Transition::GIVE_UP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, owed_steps::decide(c.kind, c.next, c.held, c.command).transition) << c.what;
}

TEST(OwedStepsTable, TheStateIsWhatDpkgHoldsOfEveryPackage) {
    using S = SystemPackageState;
    struct Case {
        const char* what;
        Kind kind;
        std::vector<owed_steps::Seen> seen;
        Held expected;
    };
    const Case cases[] = {
        {"each at its release", Kind::INSTALL, {{S::INSTALLED, 0}, {S::INSTALLED, 0}}, Held::AT_RELEASE},
        {"each newer", Kind::INSTALL, {{S::INSTALLED, 1}, {S::INSTALLED, 1}}, Held::NEWER_RELEASE},
        {"one newer, one at its release", Kind::INSTALL, {{S::INSTALLED, 1}, {S::INSTALLED, 0}}, Held::OTHER_RELEASE},
        {"each older", Kind::INSTALL, {{S::INSTALLED, -1}, {S::INSTALLED, -1}}, Held::OTHER_RELEASE},
        {"one removed, one at its release",
         Kind::INSTALL,
         {{S::CONFIG_FILES, 0}, {S::INSTALLED, 0}},
         Held::OTHER_RELEASE},
        {"one half-configured", Kind::INSTALL, {{S::HALF_WAY, 1}, {S::INSTALLED, 1}}, Held::HALF_CONFIGURED},
        {"each removed, configuration left", Kind::INSTALL, {{S::CONFIG_FILES, 0}, {S::ABSENT, 0}}, Held::CONFIG_FILES},
        {"each removed", Kind::INSTALL, {{S::ABSENT, 0}, {S::ABSENT, 0}}, Held::REMOVED},
        {"an installation without packages is never read as installed", Kind::INSTALL, {}, Held::UNKNOWN},
        {"a lone package unpacked or half-configured", Kind::INSTALL, {{S::HALF_WAY, 0}}, Held::HALF_CONFIGURED},
        {"... of a removal", Kind::REMOVAL, {{S::HALF_WAY, 0}}, Held::HALF_CONFIGURED},
        {"a removal's packages still there", Kind::REMOVAL, {{S::INSTALLED, 0}}, Held::AT_RELEASE},
        {"a removal's packages gone", Kind::REMOVAL, {{S::ABSENT, 0}, {S::CONFIG_FILES, 0}}, Held::CONFIG_FILES},
        {"a removal without packages", Kind::REMOVAL, {}, Held::REMOVED},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, owed_steps::held_of(c.seen, c.kind)) << c.what;
}

// Only what dpkg holds at the entry's release lets an installation's step run; only its packages
// gone let a removal's.
TEST(OwedStepsTable, ThePreconditionIsTheProductAtItsRelease) {
    for (Held held : HELD) {
        SCOPED_TRACE(owed_steps::name_of(held));
        EXPECT_EQ(held == Held::AT_RELEASE, owed_steps::precondition_met(Kind::INSTALL, held));
        EXPECT_EQ(held == Held::REMOVED || held == Held::CONFIG_FILES,
                  owed_steps::precondition_met(Kind::REMOVAL, held));
        EXPECT_FALSE(owed_steps::precondition_met(Kind::ASIDE, held));
    }
}

// The ways each refusal names, best first: those whose real command gets past it, and no other.
TEST(OwedStepsTable, ARefusalNamesTheWaysTheRealCommandsTake) {
    using W = std::vector<Way>;
    struct Case {
        const char* what;
        OpenWork::Record entry;
        unsigned next;
        Held held;
        W ways;
    };
    const Case cases[] = {
        {"an installation's post action on the product half removed", entry_of(Kind::INSTALL), OpenWork::POST,
         Held::OTHER_RELEASE, W{Way::EARLIER_COMMAND, Way::REMOVE_PRODUCT, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}},
        {"... its patch follow-up's restart on the same", entry_of(Kind::INSTALL), OpenWork::RESTART,
         Held::OTHER_RELEASE, W{Way::EARLIER_COMMAND, Way::REMOVE_PRODUCT, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}},
        {"an add's post action: the add again is refused the same, so it is not named",
         entry_of(Kind::INSTALL, "installer add velmo --components mail"), OpenWork::POST, Held::OTHER_RELEASE,
         W{Way::REMOVE_PRODUCT, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}},
        {"a restart owed by an update: the update again is no way", entry_of(Kind::INSTALL, "installer update"),
         OpenWork::RESTART, Held::OTHER_RELEASE, W{Way::REMOVE_PRODUCT, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}},
        {"an installation whose packages nothing names", entry_of(Kind::INSTALL), OpenWork::RESTART, Held::UNKNOWN,
         W{Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}},
        {"a removal's packages still installed", entry_of(Kind::REMOVAL), OpenWork::POST, Held::AT_RELEASE,
         W{Way::EARLIER_COMMAND, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}},
        {"a removal left half-way", entry_of(Kind::REMOVAL), OpenWork::PACKAGES, Held::HALF_CONFIGURED,
         W{Way::EARLIER_COMMAND, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}},
        {"an unreadable ledger", entry_of(Kind::ASIDE), OpenWork::UNREAD, Held::AT_RELEASE, W{Way::GIVE_UP_ALL}},
    };
    for (const Case& c : cases) {
        const Decision d = owed_steps::decide(c.entry, c.next, c.held, Command::UPDATE);
        EXPECT_EQ(Transition::REFUSE, d.transition) << c.what;
        EXPECT_EQ(c.ways, d.ways) << c.what;
    }
}

// A failed add names the removal of what it added, which the run reads as a change of components
// that keeps the product; an installation of the release names the product's removal alone.
TEST(OwedStepsTable, AFailedAddNamesTheRemovalOfWhatItAdded) {
    using W = std::vector<Way>;
    OpenWork::Record install = entry_of(Kind::INSTALL);
    install.packages = {{"velmo-core", "18.5.0-1"}, {"velmo-common", "18.5.0-1"}};
    OpenWork::Record patched = entry_of(Kind::INSTALL, "installer update");
    patched.packages = {{"velmo-core", ""}, {"velmo-common", ""}};
    struct Case {
        const char* what;
        OpenWork::Record entry;
        W ways;
    };
    const Case cases[] = {
        {"an add", add_entry(),
         W{Way::UPDATE, Way::EARLIER_COMMAND, Way::REMOVE_ADDED, Way::REMOVE_PRODUCT, Way::GIVE_UP_ONE,
           Way::GIVE_UP_ALL}},
        {"an installation of the release", install,
         W{Way::UPDATE, Way::EARLIER_COMMAND, Way::REMOVE_PRODUCT, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}},
        {"an update that installed nothing", patched,
         W{Way::UPDATE, Way::EARLIER_COMMAND, Way::REMOVE_PRODUCT, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}},
        {"a removal", entry_of(Kind::REMOVAL),
         W{Way::UPDATE, Way::EARLIER_COMMAND, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.ways, owed_steps::failure_ways(c.entry)) << c.what;
    const OpenWork::Record add = add_entry();
    EXPECT_EQ(Command::ADD, replayed(Way::REMOVE_ADDED, add, Held::AT_RELEASE));
    // Past a refusal it is no way out: it keeps the product as dpkg holds it.
    EXPECT_EQ((W{Way::REMOVE_PRODUCT, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}),
              owed_steps::decide(add, OpenWork::POST, Held::OTHER_RELEASE, Command::UPDATE).ways);
}

// The one reading of a command line that the finishing takes and the ways out are proven through.
TEST(OwedStepsTable, ACommandLineIsReadForTheEntryItIsAbout) {
    using owed_steps::GiveUp;
    using owed_steps::ProductWork;
    using owed_steps::RunCommand;
    const OpenWork::Record install = entry_of(Kind::INSTALL);
    const OpenWork::Record removal = entry_of(Kind::REMOVAL);
    const ProductWork loaded{true, false, ""};
    struct Case {
        const char* what;
        RunCommand run;
        OpenWork::Record entry;
        ProductWork work;
        Command expected;
    };
    const Case cases[] = {
        {"the earlier command with the key package installed installs the release",
         {"install", "velmo", "18.5.0"},
         install,
         loaded,
         Command::INSTALL},
        {"... named with another revision of the release",
         {"install", "velmo", "18.5.0-2"},
         install,
         loaded,
         Command::INSTALL},
        {"... of another release on an installed product is an add",
         {"install", "velmo", "18.0.0"},
         install,
         loaded,
         Command::ADD},
        {"... of another release that the resolution installs is an upgrade",
         {"install", "velmo", "19.0.0"},
         install,
         {true, false, "19.0.0"},
         Command::UPGRADE},
        {"an add of a component", {"add", "velmo"}, install, loaded, Command::ADD},
        {"the removal of the base component", {"remove", "velmo", "", true}, install, loaded, Command::REMOVE},
        {"the removal of another component", {"remove", "velmo"}, install, loaded, Command::ADD},
        {"the removal again of a product not loaded", {"remove", "velmo"}, removal, {}, Command::REMOVE},
        {"the removal again of one left half-way", {"remove", "velmo"}, removal, loaded, Command::REMOVE},
        {"an update", {"update"}, install, loaded, Command::UPDATE},
        {"an update that clears what was given up", {"update", "", "", false, true}, install, loaded, Command::CLEAR},
        {"a give-up of every entry",
         {"update", "", "", false, false, GiveUp::of(true)},
         removal,
         loaded,
         Command::GIVE_UP_ALL},
        {"a give-up of the installation",
         {"update", "", "", false, false, GiveUp::of(true, "velmo:18.5.0")},
         install,
         loaded,
         Command::GIVE_UP_ONE},
        {"... also with its kind",
         {"update", "", "", false, false, GiveUp::of(true, "install:velmo:18.5.0")},
         install,
         loaded,
         Command::GIVE_UP_ONE},
        {"... is not the removal's of the same release",
         {"update", "", "", false, false, GiveUp::of(true, "velmo:18.5.0")},
         removal,
         loaded,
         Command::UPDATE},
        {"a give-up of the removal",
         {"update", "", "", false, false, GiveUp::of(true, "removal:velmo:18.5.0")},
         removal,
         loaded,
         Command::GIVE_UP_ONE},
        {"... is not the installation's",
         {"update", "", "", false, false, GiveUp::of(true, "removal:velmo:18.5.0")},
         install,
         loaded,
         Command::UPDATE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, owed_steps::command_for(c.run, c.entry, c.work)) << c.what;
}

TEST(OwedStepsTable, AReleaseIsItsUpstreamVersion) {
    EXPECT_TRUE(owed_steps::same_release("18.5.0-2", "18.5.0-1"));
    EXPECT_TRUE(owed_steps::same_release("18.5.0-1", "18.5.0"));
    EXPECT_TRUE(owed_steps::same_release("1:18.5.0-1", "18.5.0"));
    EXPECT_FALSE(owed_steps::same_release("18.5.1-1", "18.5.0-1"));
    EXPECT_FALSE(owed_steps::same_release("", "18.5.0"));
}

}  // namespace

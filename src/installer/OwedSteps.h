// What a run may do with an entry of the ledger of owed work, decided from what dpkg holds of the
// entry's packages now and from what the run's command does to its product, never from what the
// ledger remembers of them. Pure: the finishing run reads dpkg, asks here, and acts on the answer;
// the refusal's words are made from the ways out named here.
#pragma once

#include <string>
#include <vector>

#include "common/OpenWork.h"
#include "packages/InstalledPackageReader.h"

namespace owed_steps {

// What dpkg holds of an entry's packages (of a removal: of the packages it removes).
enum class Held {
    // Each installed at the version the entry names (of a removal: each still installed).
    AT_RELEASE,
    // Installed, but not each at its release: an older release, or some of them gone.
    OTHER_RELEASE,
    // Each installed at a newer version: a newer release fully installed over it.
    NEWER_RELEASE,
    // dpkg left one of them between states (unpacked, half-configured, half-installed).
    HALF_CONFIGURED,
    // None installed, nothing of them left.
    REMOVED,
    // None installed, configuration files left.
    CONFIG_FILES,
    // Nothing to read: an installation that names no package, of a product the run knows no
    // packages of. Never read as installed.
    UNKNOWN,
};

// What the run's command does to the entry's product.
enum class Command {
    // Installs the entry's release: an installation's earlier command again.
    INSTALL,
    // Adds or removes components and keeps the product at its release, or works on another product.
    ADD,
    // Removes the product: a removal's earlier command again.
    REMOVE,
    // Finishes what is owed, and updates what is installed.
    UPDATE,
    // Installs another release of the product in its place.
    UPGRADE,
    GIVE_UP_ONE,
    GIVE_UP_ALL,
    // Forgets what was given up, and finishes as an update does.
    CLEAR,
};

enum class Transition {
    // The next owed step is taken: dpkg holds what it needs.
    RUN,
    // The package system is repaired first; then dpkg is read and the step decided again.
    REPAIR,
    // The run's own package step must bring the packages (or remove them) and takes the entry over.
    COVER,
    // Moot, as dpkg shows (the product removed, a newer release installed over it): written off now.
    WRITE_OFF,
    // The run's own work replaces it: written off once the run's own package step has happened.
    REPLACE,
    GIVE_UP,
    // Nothing of it is taken and the run changes nothing: the refusal names the ways out.
    REFUSE,
};

// A way out of a refusal, in the words of a command the admin runs.
enum class Way {
    // installer update: it takes the owed steps first.
    UPDATE,
    // The entry's own command again (an installation's, or a removal's).
    EARLIER_COMMAND,
    // The removal of the product, which writes off what it removes.
    REMOVE_PRODUCT,
    // The removal of the components that the entry's run added to the installed release, which
    // writes off their owed post actions and takes the others.
    REMOVE_ADDED,
    // --abandon-unfinished naming this entry's release.
    GIVE_UP_ONE,
    // --abandon-unfinished for every entry.
    GIVE_UP_ALL,
};

struct Decision {
    Transition transition = Transition::REFUSE;
    // Of a refusal: the ways out that get past it, best first.
    std::vector<Way> ways;
    bool operator==(const Decision&) const = default;
};

// What dpkg holds of one of the entry's packages, and the order of its version against the one the
// entry names (negative: older; only of the states that have a version).
struct Seen {
    SystemPackageState::Status status = SystemPackageState::ABSENT;
    int order = 0;
};
// The entry's packages taken together. An installation without packages is UNKNOWN; a removal
// without any has nothing left to remove (REMOVED).
Held held_of(const std::vector<Seen>& packages, OpenWork::Kind kind);

// Whether dpkg holds what the entry's steps need: an installation's packages installed at its
// release (dpkg configures only what is unpacked, a post action runs on what dpkg configured), a
// removal's packages gone. An unreadable ledger's steps never meet it.
bool precondition_met(OpenWork::Kind kind, Held held);

// What the run does with the entry whose next owed step is `next`.
Decision decide(OpenWork::Kind kind, unsigned next, Held held, Command command);
// The same for the entry itself: a refusal names only the ways whose command, read as the run
// reads a command line (command_for), gets past the entry as dpkg holds it.
Decision decide(const OpenWork::Record& entry, unsigned next, Held held, Command command);

// The ways out of an owed step that failed on a state that met its precondition: once the cause is
// mended, each gets past it.
std::vector<Way> failure_ways(OpenWork::Kind kind);
// The same for the entry: an add's also name the removal of what it added.
std::vector<Way> failure_ways(const OpenWork::Record& entry);

// Whether the entry's run added components to an installed release: it installed some of the
// product's packages (named at a version) and left others as they were (named at none).
bool adds_components(const OpenWork::Record& entry);

// The admin's give-up of owed work: a choice of the run, filled once by its front end.
struct GiveUp {
    enum class Which { NONE, ONE, ALL };
    Which which = Which::NONE;
    // Of ONE: the value that names the entry (entry_value()).
    std::string entry;
    // --abandon-unfinished[=ENTRY] given or not.
    static GiveUp of(bool abandons, const std::string& entry = std::string());
    bool any() const { return which != Which::NONE; }
    bool operator==(const GiveUp&) const = default;
};

// The value of --abandon-unfinished that names the entry alone: "velmo:18.5.0" for an installation,
// "removal:velmo:18.5.0" for a removal, where the ledger was kept for an unreadable one.
std::string entry_value(const OpenWork::Record& entry);
// Whether the value names the entry (an installation also as "install:velmo:18.5.0").
bool names_entry(const std::string& value, const OpenWork::Record& entry);

// Whether two versions are of one release: the upstream version, whatever the package revision.
bool same_release(const std::string& a, const std::string& b);

// The run's command line as the driver reads it.
struct RunCommand {
    // "install", "add", "remove", "update", ...
    std::string name;
    // The product it names, and the release an installation names.
    std::string productId;
    std::string version;
    // Of a removal: it names the product's base component (or every component it has).
    bool removesBase = false;
    // --clear-abandoned.
    bool clearsGivenUp = false;
    GiveUp giveUp;
};

// What the run's resolution does to the entry's product.
struct ProductWork {
    // The run loaded a release of the product (it is installed).
    bool loaded = false;
    // Every component of the product leaves the system (or its base component does).
    bool removesProduct = false;
    // A release other than the installed one that the run installs (empty: none).
    std::string installsVersion;
};

// What the run's command is to the entry: the one reading of a command line that the finishing
// takes and that the ways out are proven through.
Command command_for(const RunCommand& run, const OpenWork::Record& entry, const ProductWork& work);

// The command line that a way out names for the entry, as the run reads it: the earlier command
// as the entry remembers it, the others as the refusal words them.
RunCommand way_command(Way way, const OpenWork::Record& entry);
// What the resolution of any command does to the product as dpkg holds it, before anything of the
// command's own: the product is loaded while dpkg holds something of it.
ProductWork product_as_held(Held held);

// What the finishing of an entry takes from the run, one owed step at a time, while the run's step
// table gives the order (engine/Transaction.h).
class EntrySteps {
public:
    virtual ~EntrySteps() = default;
    // What dpkg holds of the entry's packages now.
    virtual Held held(const OpenWork::Record& entry) = 0;
    // Puts in order what dpkg left half-way (its own command, the run's repair), or raises the
    // refusal of the entry.
    virtual void repair(const OpenWork::Record& entry) = 0;
    // Takes the owed steps (those of one row of the table) and writes them off as they happen, or
    // raises the refusal of the entry; the steps the entry owes after.
    virtual unsigned take(const OpenWork::Record& entry, unsigned steps) = 0;
    // Acts on a decision that ends the walk of the entry (leaves it to the run's own package step,
    // writes it off, gives it up); a refusal raises. `next` is the step it was decided before.
    virtual void end(const OpenWork::Record& entry, unsigned next, Held held, const Decision& decision) = 0;
};

// For the log and the tests.
const char* name_of(Held held);
const char* name_of(Command command);
const char* name_of(Transition transition);
const char* name_of(Way way);

}  // namespace owed_steps

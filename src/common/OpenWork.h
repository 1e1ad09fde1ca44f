// The ledger of what installations still owe: one file holding one entry per product release (a
// removal is its own entry), as dpkg's status file holds one stanza per package. An entry is opened
// before its first package tool call, each step written off once it happened, and dropped when
// nothing is owed and nothing given up is left to name. A run that was stopped, killed or cut by a
// power loss leaves its entry behind, and the next installation finishes from it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class LedgerPen;
struct LedgerTestKey;

// The right to write the ledger. Only its pen holds it (common/LedgerPen.h), and a pen is had only
// from a run that the engine opened for writing, so no layer writes a step before it happened or
// behind the run's back. Tests get it from their own friend.
class LedgerKey {
    friend class LedgerPen;
    friend struct LedgerTestKey;
    LedgerKey() = default;
};

class OpenWork {
public:
    // The steps an entry owes, in the order they run: the installation's own steps after the
    // download, then the follow-ups of its patches.
    enum Step : unsigned {
        PACKAGES = 1,
        POST = 2,
        EXTENSIONS = 4,
        RECORD = 8,
        PATCHES = 16,
        POST_PATCH = 32,
        RESTART = 64,
        // What a ledger that could not be read owed: unknown, so the admin decides.
        UNREAD = 128,
    };
    static constexpr unsigned ALL_STEPS = PACKAGES | POST | EXTENSIONS | RECORD | PATCHES;
    static constexpr unsigned PATCH_FOLLOW_UPS = POST_PATCH | RESTART;

    // An action of the "post" step that the run still owes, named by where its build holds it.
    // The record keeps no command: the finishing run takes it from the build it has loaded, and
    // only when that build's description is the one the run read.
    struct Action {
        // The step: "post".
        std::string sequence;
        // "execute", "commit" or "rollback".
        std::string stage;
        // The release of the build.
        std::string productId;
        std::string version;
        // Where the build description lies on the installation source.
        std::string build;
        // SHA-256 of the build description as the run read it; empty when it had none.
        std::string digest;
        // The component whose action list holds it; empty for the build's own list.
        std::string component;
        // Its place in that list.
        unsigned index = 0;
        bool operator==(const Action&) const = default;
    };

    // What an entry is of: a release installed, packages removed, or a ledger set aside unread.
    enum class Kind { INSTALL, REMOVAL, ASIDE };

    struct Record {
        Kind kind = Kind::INSTALL;
        // The release the transaction installs.
        std::string productId;
        std::string version;
        // The command that runs the same installation again (secrets masked): for the words only.
        std::string command;
        // Name and version of each package the package step installs.
        std::vector<std::pair<std::string, std::string>> packages;
        // Each package the package step removes: a removal's post actions are owed only once they
        // are gone.
        std::vector<std::string> removals;
        // The catalog extensions the extension step installs.
        std::vector<std::string> extensions;
        std::vector<Action> postActions;
        unsigned remaining = 0;
        // The steps the admin gave up, and the post actions among them, named until cleared.
        unsigned givenUp = 0;
        std::vector<Action> givenUpActions;
        // Of a ledger set aside: where it was kept.
        std::string kept;
        bool operator==(const Record&) const = default;
    };
    using Ledger = std::vector<Record>;

    // A transition of the ledger, as data.
    struct Change {
        enum What {
            // The entry is put in place of the same entry, or added.
            OPEN,
            // The steps become owed by the entry, which is opened as given when there is none.
            OWED,
            // The steps happened: written off the entry (or every entry that owes them and no
            // step before them). Patch steps given up that happened are no longer named.
            HAPPENED,
            // Everything the entry (or every entry) owes becomes given up.
            GIVE_UP,
            // What was given up is forgotten, in every entry.
            CLEAR_GIVEN_UP,
            // The entry is dropped whole (stopped before it changed anything, or written off as
            // replaced by the run's own work).
            DROP,
        };
        What what;
        Record entry;
        unsigned steps = 0;
        bool everyEntry = false;
        // Entries written off in the same write, whatever the change is (never the entry it names):
        // the release an upgrade replaces goes with the upgrade's own package step, so that no
        // state of the ledger owes both.
        std::vector<Record> writtenOff = {};
    };
    // The ledger after the change; entries that owe nothing and gave up nothing go.
    static Ledger applied(Ledger ledger, const Change& change);
    // Whether two entries are of the same thing: the same release (or removal, or kept ledger).
    static bool sameEntry(const Record& a, const Record& b);

    // The installer's own ledger, in root's state directory.
    OpenWork();
    // A ledger at another path.
    explicit OpenWork(std::string path);

    const std::string& path() const { return file; }

    // Every entry. A ledger that cannot be trusted counts as none, with one line saying so (once
    // per file in a process): not a regular file of one link, not root's own or writable by others,
    // or in a directory that is a symbolic link, not root's own or writable by others. One that is
    // root's own but unreadable, damaged, too large, of the oldest format or a record of the previous
    // format that names no release stands as one entry of kind ASIDE owing UNREAD, until the admin
    // gives it up. A ledger of the previous format that names its release is read as one entry.
    // Only reads; never waits on what lies at the path.
    Ledger entries();
    // The same, with an unreadable ledger kept aside under a name of its own first, in a directory
    // that is root's alone: a write, the pen's alone. The entry that stands for it is on the disk
    // before the ledger is moved, and raises error (the ledger left where it was) when it cannot be
    // written.
    Ledger entries(LedgerKey key);
    // The first entry that still owes a step; none when there is none.
    std::optional<Record> read();
    // The entries with steps given up.
    Ledger givenUp();

    // Applies the change to the ledger on the disk: a reader sees the old ledger or the whole new
    // one, also after a crash; temporaries a killed write left are removed. Raises error, writing
    // nothing, when the directory is there but not root's alone: a ledger there could not be
    // trusted later. A ledger left with no entry is removed.
    void change(const Change& change, LedgerKey key);
    // Shorthands of change().
    void open(const Record& record, LedgerKey key) { change({Change::OPEN, record}, key); }
    void writeOff(const Record& entry, unsigned steps, LedgerKey key) { change({Change::HAPPENED, entry, steps}, key); }
    // Of every entry that owes the step and no step before it.
    void writeOff(Step step, LedgerKey key) { change({Change::HAPPENED, {}, step, true}, key); }
    void close(const Record& entry, LedgerKey key) { change({Change::DROP, entry}, key); }
    void owe(const Record& entry, unsigned steps, LedgerKey key) { change({Change::OWED, entry, steps}, key); }
    // The steps the entries still owe together; 0 without any. Changes nothing.
    unsigned remaining();

    // The ledger as stored, and back; parse gives none for anything but a whole, valid ledger (of
    // this format or, as one entry, a record of the previous one that names its release).
    static std::string format(const Ledger& ledger);
    static std::optional<Ledger> parse(const std::string& text);
    // "packages, post actions, patches": the steps named for the words of a run.
    static std::string stepNames(unsigned steps);

private:
    Ledger entries(bool setAside);
    Ledger load(bool setAside, int dirFd, bool dirTrusted);
    // Moves the unreadable ledger aside, with the ledger that stands for it in its place; where it
    // was kept. Raises error, the ledger left where it was, when the stand-in cannot be written.
    std::string setAsideWithStandIn(int dirFd, const std::string& name);
    std::string file;
};

// Reads a file beside the ledger that holds owed work, under the ledger's trust rules for a file
// (root's own, no symbolic link, one link, not writable by others, never waited on): the reason it
// cannot be trusted or read, empty when it was read into text. A missing file reads as no text.
std::string read_owed_work_file(const std::string& path, std::string& text);
// The same for the file at name in an open directory, of at most maxSize bytes: text is set only when
// the file was there and was read.
std::string read_owed_work_file_at(int dirFd, const std::string& name, std::size_t maxSize,
                                   std::optional<std::string>& text);

// The pen of the ledger of open work, beside the ledger as dpkg's modstatdb_note is beside its
// status database: a layer that takes a step of a run writes it here once it happened. A pen is had
// only from the ledger opened for writing (common/LedgerOpening.h), which the engine alone opens,
// for the length of a run; a layer that was handed none cannot write.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/OpenWork.h"

class LedgerPen {
public:
    LedgerPen(const LedgerPen&) = delete;
    LedgerPen& operator=(const LedgerPen&) = delete;

    // Writes the change to the ledger on the disk (OpenWork::change).
    void note(const OpenWork::Change& change);
    // Shorthands of note().
    void opened(const OpenWork::Record& entry) { note({OpenWork::Change::OPEN, entry}); }
    void happened(const OpenWork::Record& entry, unsigned steps) { note({OpenWork::Change::HAPPENED, entry, steps}); }
    // The steps happened and the entries that they replace are written off, in one write.
    void happened(const OpenWork::Record& entry, unsigned steps, std::vector<OpenWork::Record> writtenOff) {
        note({OpenWork::Change::HAPPENED, entry, steps, false, std::move(writtenOff)});
    }
    // Of every entry that owes the step and no step before it.
    void happened(OpenWork::Step step) { note({OpenWork::Change::HAPPENED, {}, step, true}); }
    void owed(const OpenWork::Record& entry, unsigned steps) { note({OpenWork::Change::OWED, entry, steps}); }
    void dropped(const OpenWork::Record& entry) { note({OpenWork::Change::DROP, entry}); }
    void givenUp(const OpenWork::Record& entry) { note({OpenWork::Change::GIVE_UP, entry}); }
    void cleared() { note({OpenWork::Change::CLEAR_GIVEN_UP, {}}); }

    // Every entry, an unreadable ledger kept aside first (OpenWork::entries): a write, as the
    // stand-in that names the kept file is.
    OpenWork::Ledger entries();

    // The ledger it writes.
    std::string path() const;

private:
    // Made by the ledger opened for writing alone; tests get a pen from their own friend.
    friend class LedgerOpening;
    friend struct LedgerTestPen;
    // The installer's own ledger for an empty path.
    explicit LedgerPen(std::string path) : file(std::move(path)) {}
    std::string file;
};

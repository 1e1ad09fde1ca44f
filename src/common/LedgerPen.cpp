/*
 * Each note or entries call goes through a fresh OpenWork, so the pen keeps only its path between
 * calls.
 */
#include "common/LedgerPen.h"

void LedgerPen::note(const OpenWork::Change& change) {
    OpenWork ledger = file.empty() ? OpenWork() : OpenWork(file);
    ledger.change(change, LedgerKey());
}

std::string LedgerPen::path() const { return file.empty() ? OpenWork().path() : file; }

OpenWork::Ledger LedgerPen::entries() {
    OpenWork ledger = file.empty() ? OpenWork() : OpenWork(file);
    return ledger.entries(LedgerKey());
}

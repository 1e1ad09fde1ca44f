/*
 * Writes each reported change through a ledger object opened for that call alone.
 */
#include "engine/LedgerWriter.h"

namespace engine {

void LedgerWriter::report(const OpenWork::Change& change) {
    OpenWork ledger = file.empty() ? OpenWork() : OpenWork(file);
    ledger.change(change, LedgerKey());
}

}  // namespace engine

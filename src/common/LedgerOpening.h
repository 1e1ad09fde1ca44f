// The ledger of open work opened for writing, as dpkg's modstatdb_open(msdbrw_write): the engine
// opens it for the length of a run that may change the system and hands its pen down to the layers
// that take the run's steps. cmake/layers.txt reserves this header to the engine: no other layer,
// below it or above, includes it, so no other layer can make a pen.
#pragma once

#include <string>

#include "common/LedgerPen.h"

class LedgerOpening {
public:
    // The installer's own ledger.
    LedgerOpening() : writer(std::string()) {}
    LedgerOpening(const LedgerOpening&) = delete;
    LedgerOpening& operator=(const LedgerOpening&) = delete;

    LedgerPen& pen() { return writer; }

private:
    LedgerPen writer;
};

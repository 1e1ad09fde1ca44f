// Test-only: the key that writes a ledger directly, as a fixture sets one up, and a pen that stands
// for the run's where a test drives a lower layer without a run.
#pragma once

#include <string>
#include <utility>

#include "common/LedgerPen.h"
#include "common/OpenWork.h"

struct LedgerTestKey {
    static LedgerKey key() { return {}; }
};

inline LedgerKey test_ledger_key() { return LedgerTestKey::key(); }

struct LedgerTestPen {
    // The pen of the installer's own ledger (in a test's private root), or of the ledger at path.
    static LedgerPen make(std::string path = std::string()) { return LedgerPen(std::move(path)); }
};

// The pen of the installer's own ledger, for a case that drives a lower layer as a run would.
inline LedgerPen& test_pen() {
    static LedgerPen pen = LedgerTestPen::make();
    return pen;
}

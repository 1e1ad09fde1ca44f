// Test-only: the key that writes a ledger directly, as a fixture sets one up, a pen that stands for
// the run's where a test drives a lower layer without a run, and the entry that fixtures owe.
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

// An installation's entry that owes everything after its packages.
inline OpenWork::Record owed_entry(const std::string& productId, const std::string& version) {
    OpenWork::Record record;
    record.productId = productId;
    record.version = version;
    record.command = "installer install velmo 18.5.0 --components base";
    record.remaining = OpenWork::POST | OpenWork::RECORD | OpenWork::PATCHES;
    return record;
}

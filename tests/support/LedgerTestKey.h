// Test-only: the key that writes a ledger directly, as a fixture sets one up, and a writer that
// stands for the run's where a test drives a lower layer without a run.
#pragma once

#include <string>
#include <utility>

#include "common/OpenWork.h"
#include "common/StepReport.h"

struct LedgerTestKey {
    static LedgerKey key() { return {}; }
};

inline LedgerKey test_ledger_key() { return LedgerTestKey::key(); }

class TestLedgerWriter : public StepReport {
public:
    TestLedgerWriter() = default;
    explicit TestLedgerWriter(std::string path) : file(std::move(path)) {}
    void report(const OpenWork::Change& change) override {
        (file.empty() ? OpenWork() : OpenWork(file)).change(change, test_ledger_key());
    }

private:
    std::string file;
};

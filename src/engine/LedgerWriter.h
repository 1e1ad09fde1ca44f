// The one writer of the ledger of open work: the run's step runner registers it for the run, and
// each step a lower layer reports as happened is written here, as it is reported.
#pragma once

#include <string>

#include "common/OpenWork.h"
#include "common/StepReport.h"

namespace engine {

class LedgerWriter : public StepReport {
public:
    // The installer's own ledger.
    LedgerWriter() = default;
    // A ledger at another path.
    explicit LedgerWriter(std::string path) : file(std::move(path)) {}

    void report(const OpenWork::Change& change) override;

private:
    std::string file;
};

}  // namespace engine

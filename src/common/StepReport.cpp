#include "common/StepReport.h"

#include <atomic>

#include "common/error.h"

namespace {

// Process-wide: web mode runs its job on a thread of its own.
std::atomic<StepReport*> registered{nullptr};

}  // namespace

void StepReport::tell(const OpenWork::Change& change) {
    StepReport* reporter = registered.load();
    if (reporter == nullptr) {
        error e;
        e << "A step of the ledger of open work was reported outside a run; nothing writes it.";
        throw e;
    }
    reporter->report(change);
}

StepReport::Registration::Registration(StepReport* reporter) : before(registered.exchange(reporter)) {}

StepReport::Registration::~Registration() { registered.store(before); }

// How a lower layer tells the run that a step of the ledger happened. The layer reports after the
// step happened; the run's step runner, registered for the run, writes the transition. A report
// with no run to hear it is a fault of the program: it is raised, never lost.
#pragma once

#include <utility>
#include <vector>

#include "common/OpenWork.h"

class StepReport {
public:
    virtual ~StepReport() = default;
    virtual void report(const OpenWork::Change& change) = 0;

    // To the reporter registered now; raises error when there is none.
    static void tell(const OpenWork::Change& change);
    // Shorthands of tell().
    static void opened(const OpenWork::Record& entry) { tell({OpenWork::Change::OPEN, entry}); }
    static void happened(const OpenWork::Record& entry, unsigned steps) {
        tell({OpenWork::Change::HAPPENED, entry, steps});
    }
    // The steps happened and the entries that they replace are written off, in one write.
    static void happened(const OpenWork::Record& entry, unsigned steps, std::vector<OpenWork::Record> writtenOff) {
        tell({OpenWork::Change::HAPPENED, entry, steps, false, std::move(writtenOff)});
    }
    // Of every entry that owes the step and no step before it.
    static void happened(OpenWork::Step step) { tell({OpenWork::Change::HAPPENED, {}, step, true}); }
    static void owed(const OpenWork::Record& entry, unsigned steps) { tell({OpenWork::Change::OWED, entry, steps}); }
    static void dropped(const OpenWork::Record& entry) { tell({OpenWork::Change::DROP, entry}); }
    static void givenUp(const OpenWork::Record& entry) { tell({OpenWork::Change::GIVE_UP, entry}); }
    static void cleared() { tell({OpenWork::Change::CLEAR_GIVEN_UP, {}}); }

    // The reporter of the process while it lives (none for a null one); the one before it is back
    // after.
    class Registration {
    public:
        explicit Registration(StepReport* reporter);
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        StepReport* before;
    };
};

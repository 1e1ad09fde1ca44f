/*
 * Runs the work of each late step first and tells the ledger pen afterwards, so that a failure or
 * an exception on the way leaves the step owed.
 */
#include "installer/StepBodies.h"

#include "common/LedgerPen.h"
#include "sources/ExtensionPackagesManager.h"

namespace step_bodies {

bool post(const OpenWork::Record& entry, const Bootstrapper::ActionList& actions,
          const std::vector<OpenWork::Action>& left, LedgerPen& pen) {
    if (!Bootstrapper::runTransaction(actions)) return false;
    if (left.empty()) {
        pen.happened(entry, OpenWork::POST);
    } else if (!actions.empty()) {
        // A copy, so that the caller's entry keeps its full action list. When no action ran and
        // some stay owed, neither branch is taken and nothing is written.
        OpenWork::Record owing = entry;
        owing.postActions = left;
        pen.opened(owing);
    }
    return true;
}

void extensions(const OpenWork::Record& entry, const cpkgs_t& list, Repository& repository, LedgerPen& pen) {
    if (!list.empty()) ExtensionPackagesManager(&repository).install(list);
    pen.happened(entry, OpenWork::EXTENSIONS);
}

void record(const std::optional<OpenWork::Record>& entry, const std::vector<MUInstalledDB::Release>& releases,
            LedgerPen& pen) {
    MUInstalledDB::instance().record(releases);
    if (entry)
        pen.happened(*entry, OpenWork::RECORD);
    else
        pen.happened(OpenWork::RECORD);
}

}  // namespace step_bodies

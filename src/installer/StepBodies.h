// The bodies of the steps that come after the package step (the post actions, the extensions, the
// record of installed releases): one body each, whether the entry is the one that a run has just
// opened or one that an earlier run left owed, as dpkg's configure serves a fresh install and a
// pending one alike. Each writes its step off the entry once the step has happened, never before;
// what dpkg must hold before it, and the words of a failure, are the caller's.
#pragma once

#include <optional>
#include <vector>

#include "common/Bootstrapper.h"
#include "common/OpenWork.h"
#include "packages/Package.h"
#include "run/MUInstalledDB.h"

class LedgerPen;
class Repository;

namespace step_bodies {

// The post actions of the entry, each with its stage, as one transaction
// (Bootstrapper::runTransaction). Once they passed, the step is written off the entry; where some of
// its actions stay owed (`left`, those of the components that the run removes), the entry is written
// again owing only those, once any action ran. False when they failed: nothing is written off.
bool post(const OpenWork::Record& entry, const Bootstrapper::ActionList& actions,
          const std::vector<OpenWork::Action>& left, LedgerPen& pen);

// The extensions of the list installed (raises when one failed), then the step written off.
void extensions(const OpenWork::Record& entry, const cpkgs_t& list, Repository& repository, LedgerPen& pen);

// The record of installed patches told which releases are installed and which left the system, then
// the step written off the entry; without one (a back end that keeps no entry of its own), off every
// entry whose next step it is.
void record(const std::optional<OpenWork::Record>& entry, const std::vector<MUInstalledDB::Release>& releases,
            LedgerPen& pen);

}  // namespace step_bodies

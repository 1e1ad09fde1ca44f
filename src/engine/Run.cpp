#include "engine/Run.h"

#include <optional>

#include "common/LedgerOpening.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "installer/Installer.h"
#include "installer/OpenWorkFinisher.h"
#include "installer/SystemSpecificConfigurator.h"
#include "inventory/BuildManager.h"
#include "messages/CatalogText.h"
#include "run/MicroUpdateManager.h"
#include "run/StatusServer.h"
#include "run/TimeReport.h"
#include "sources/SourceSysStd.h"

namespace engine {

namespace {

// Before the first step that changes the system: the configuration changes that waited for the
// admin's consent take effect.
void confirm(Session& session) {
    if (session.configurator != nullptr) session.configurator->confirmInstallation();
}

}  // namespace

Outcome run(Session& session, const FrontEnd& frontEnd) {
    // The ledger is open for writing while the run lasts; its pen goes down to each step.
    LedgerOpening ledger;
    LedgerPen& pen = ledger.pen();
    Installer& installer = *checked_pointer(session.installer);
    MicroUpdateManager& patches = *checked_pointer(session.patches);
    std::optional<OpenWorkFinisher> finisher;
    bool finishedOwed = false;
    bool patched = false;
    cpkgs_t* resolved = nullptr;
    Stopwatch stopwatch;
    stopwatch.start();

    std::map<Step, Transaction::Body> bodies;
    if (frontEnd.finishesOwedWork) {
        bodies[Step::FINISH] = [&] {
            confirm(session);
            // What microupdates.xml of an earlier version still owes is finished from the ledger.
            patches.foldOwedMarks(pen);
            finisher.emplace(session.installer, session.repository, session.patches, session.components, &pen);
            finishedOwed = finish_owed_work(*finisher);
            return Next::GO_ON;
        };
    }
    bodies[Step::RESOLVE] = [&] {
        resolved = frontEnd.resolvedAlready ? &installer.getResolvedList() : &installer.resolve();
        // A run that installs packages applies their patches as they come; one without packages
        // keeps a reinstallation of patches that was asked for.
        if (!frontEnd.resolvedAlready && !resolved->empty()) patches.setForceReinstall(false);
        // A new record never replaces an unfinished one that this run does not take over.
        if (finisher) finisher->checkCovered(*resolved);
        if (frontEnd.resolved && !frontEnd.resolved(*resolved)) return Next::STOP;
        return resolved->empty() ? Next::NO_PACKAGES : Next::GO_ON;
    };
    bodies[Step::CHECK] = [&] {
        installer.checkPackageSet(frontEnd.holdPackages);
        // What the front end did not show before its resolution, the log tells.
        if (frontEnd.tellComponents) {
            frontEnd.tellComponents(*resolved);
        } else if (!frontEnd.resolvedAlready && session.components != nullptr) {
            const std::vector<std::string> added = session.components->needAlsoInstall(*resolved);
            if (!added.empty()) Log::Line(0) << catalog_text("added_comps_by_deps") << quoted_list(added);
            const std::vector<QzComponent*> removed =
                session.components->needAlsoRemove(*resolved, session.repository, nullptr);
            if (!removed.empty()) Log::Line(0) << catalog_text("removed_comps_by_deps") << components_list(removed);
        }
        if (frontEnd.beforeChange) frontEnd.beforeChange(*resolved);
        ReportError::install_report_tool();
        return Next::GO_ON;
    };
    bodies[Step::REPAIR] = [&] {
        // From here on the run changes the system: progress queries are answered after its end too.
        keep_status_server();
        confirm(session);
        installer.repairPackageSystem();
        return Next::GO_ON;
    };
    bodies[Step::INSTALL] = [&] {
        TimeReport report;
        try {
            installer.install(frontEnd.systemOnly, pen);
        } catch (...) {
            report.report(session.inventory, session.components, false);
            throw;
        }
        report.report(session.inventory, session.components, true);
        // The details of the installed packages read before the installation are stale now.
        fileops::remove(SourceSysRPM::CACHE_FILE);
        return Next::GO_ON;
    };
    bodies[Step::RECORD] = [&] {
        checked_pointer(session.inventory)->calculateReleasesState(session.repository);
        patches.cleanInstalledMUDB(session.inventory, pen);
        return Next::GO_ON;
    };
    bodies[Step::PATCHES] = [&] {
        // The run that gives the patches up does not apply them.
        if (finisher && (finisher->gaveUp() & OpenWork::PATCHES) != 0) return Next::GO_ON;
        TimeReport report;
        try {
            patched = patches.installPatches(session.installer, session.repository, pen);
        } catch (const interruption&) {
            throw;
        } catch (const error& e) {
            // A failing patch follow-up is owed work: the one refusal names it and the ways out.
            if (e.hasFlag(error::FLAG_LOGGED)) throw;
            OpenWork work;
            throw OpenWorkFinisher::followUpRefusal(e, work);
        }
        if (patched) report.report(session.inventory, nullptr, true);
        return Next::GO_ON;
    };

    const Transaction::Result result = Transaction::run(bodies);
    if (!result.taken.empty() && result.taken.back() != Step::RESOLVE) {
        const double seconds = stopwatch.stop();
        Log::Line(2) << catalog_text("Setwright") << ": installation time " << seconds << " sec.";
    }
    if (frontEnd.finishesOwedWork) {
        const std::string refusal = owed_work_refusal(catalog_text("open_work_left_owed"), session.components);
        if (!refusal.empty()) {
            Log::Line(0) << refusal;
            if (frontEnd.refuse) frontEnd.refuse(refusal);
            error e(4, 0, 2, 2);
            e << refusal;
            e.setFlag(error::FLAG_LOGGED);
            throw e;
        }
    }
    if (result.stopped) return Outcome::STOPPED;
    if (result.installedPackages) {
        Log::Line(0) << catalog_text("install_ok");
        return Outcome::INSTALLED;
    }
    return patched || finishedOwed ? Outcome::FINISHED : Outcome::NOTHING;
}

bool finish_owed_work(OpenWorkFinisher& finisher) {
    for (const OpenWork::Record& begun : finisher.begin()) {
        // As the ledger holds it now: an earlier entry's steps may have written steps of it off.
        const std::optional<OpenWork::Record> entry = finisher.current(begun);
        if (entry) Transaction::finish(*entry, finisher.commandFor(*entry), finisher);
    }
    return finisher.actedOn();
}

std::string owed_work_refusal(const std::string& why, const ComponentManager* components) {
    OpenWork work;
    const std::optional<OpenWork::Record> owed = work.read(false);
    return owed ? OpenWorkFinisher::refusal(*owed, work.path(), why, std::nullopt, components) : std::string();
}

}  // namespace engine

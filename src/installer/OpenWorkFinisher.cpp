#include "installer/OpenWorkFinisher.h"

#include <memory>
#include <string>
#include <vector>

#include "common/Bootstrapper.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/RunState.h"
#include "common/Version.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "installer/Installer.h"
#include "installer/OwedActions.h"
#include "messages/CatalogText.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
#include "run/MUInstalledDB.h"
#include "run/MicroUpdateManager.h"
#include "sources/ExtensionPackagesManager.h"

namespace {

std::string release_name(const OpenWork::Record& record) {
    return record.productId.empty() ? record.command : record.productId + " " + record.version;
}

// The recorded packages that the package system does not hold at their version.
std::vector<std::string> missing_packages(const OpenWork::Record& record, Repository& repository) {
    std::vector<std::string> missing;
    for (const auto& [name, version] : record.packages) {
        const Package* installed = repository.findInstalled(StringPool::intern(name.c_str()));
        if (installed == nullptr || installed->getVersion()->asString() != version)
            missing.push_back(name + " " + version);
    }
    return missing;
}

// The "post" step as the run would have taken it: "execute", then "commit" or "rollback", each
// command taken from the build loaded now. Every action is found before the first one runs.
bool run_post_actions(const OpenWork::Record& record, Installer& installer, const std::string& recordPath) {
    const std::vector<const Bootstrapper::Action_ExecCmd*> actions =
        owed_actions::find(*checked_pointer(installer.getComponentManager()), record.postActions, recordPath);
    const auto run_phase = [&record, &actions](const char* phase) {
        for (std::size_t i = 0; i < actions.size(); ++i) {
            if (record.postActions[i].stage != phase) continue;
            if (!actions[i]->execute() && actions[i]->critical) return false;
        }
        return true;
    };
    const bool passed = run_phase("execute");
    run_phase(passed ? "commit" : "rollback");
    return passed;
}

void install_extensions(const OpenWork::Record& record, Repository& repository) {
    cpkgs_t list;
    for (const std::string& name : record.extensions) {
        const Package* found = nullptr;
        for (const Package* p : repository.findByName(StringPool::intern(name.c_str())))
            if (dynamic_cast<const ExtCatalogPackage*>(p) != nullptr) found = p;
        if (found == nullptr)
            Log::Line(1) << catalog_text("open_work_extension_missing", name);
        else
            list.push_back(found);
    }
    ExtensionPackagesManager(&repository).install(list);
}

}  // namespace

OpenWorkFinisher::OpenWorkFinisher(Installer* installer_, Repository* repository_, MicroUpdateManager* patches_)
    : installer(installer_), repository(repository_), patches(patches_) {}

bool OpenWorkFinisher::finish() {
    OpenWork work;
    const std::optional<OpenWork::Record> record = work.read();
    if (!record) return false;
    Log::Line(0) << catalog_text("open_work_finishing", release_name(*record), OpenWork::stepNames(record->remaining));
    Repository& repo = *checked_pointer(repository);
    if (record->remaining & OpenWork::PACKAGES) {
        // What the package tool left half-way is its own to finish; then each package must be there.
        checked_pointer(installer)->repairPackageSystem();
        const std::vector<std::string> missing = missing_packages(*record, repo);
        if (!missing.empty()) {
            std::string names;
            for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
            // The later steps need the packages: the run's own installation may bring them.
            Log::Line(0) << catalog_text("open_work_packages_missing", names, record->command);
            return true;
        }
        work.writeOff(OpenWork::PACKAGES);
    }
    {
        // The steps that belong with the packages end whole, as in the run that left them.
        InterruptionDeferral deferral;
        if (record->remaining & OpenWork::POST) {
            Log::Line(3) << "installPost: Perform POST actions of the unfinished installation";
            if (!run_post_actions(*record, *checked_pointer(installer), work.path()))
                throw error(4, 0, 2, 2) << catalog_text("err_post_actions_failed");
            work.writeOff(OpenWork::POST);
        }
        if (record->remaining & OpenWork::EXTENSIONS) {
            install_extensions(*record, repo);
            work.writeOff(OpenWork::EXTENSIONS);
        }
    }
    check_interruption();
    if (record->remaining & OpenWork::RECORD) {
        if (!record->productId.empty()) MUInstalledDB::instance().addProduct(record->productId, record->version);
        MUInstalledDB::instance().flush();
        work.writeOff(OpenWork::RECORD);
    }
    // The patch step writes itself off. It is the earlier run's: a stop of this run before its own
    // package step must not be told that the run's packages and patches are complete.
    if ((record->remaining & OpenWork::PATCHES) && patches != nullptr) {
        struct Forget {
            ~Forget() { forget_patch_step_done(); }
        } forget;
        patches->installPatches(installer, repository);
    }
    if (work.remaining() == 0) Log::Line(0) << catalog_text("open_work_finished");
    return true;
}

void OpenWorkFinisher::tellPending() {
    const std::optional<OpenWork::Record> record = OpenWork().read(false);
    if (!record) return;
    Log::Line(0) << catalog_text("open_work_pending", release_name(*record), OpenWork::stepNames(record->remaining));
}

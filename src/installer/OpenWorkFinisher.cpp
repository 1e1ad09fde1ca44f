#include "installer/OpenWorkFinisher.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/Bootstrapper.h"
#include "common/KeptBuilds.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/OptionValues.h"
#include "common/RunState.h"
#include "common/StepReport.h"
#include "common/Version.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "installer/Installer.h"
#include "installer/OwedActions.h"
#include "inventory/Build.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "packages/Dependency.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
#include "run/MUInstalledDB.h"
#include "run/MicroUpdateManager.h"
#include "sources/ExtensionPackagesManager.h"

namespace {

std::string release_name(const OpenWork::Record& record) {
    if (record.kind == OpenWork::Kind::ASIDE) return record.kept;
    return record.productId.empty() ? record.command : record.productId + " " + record.version;
}

// The recorded packages that the package system does not hold at their version. The repository
// was read before the repair: what it misses is asked of the package system itself.
std::vector<std::pair<std::string, std::string>> missing_packages(const OpenWork::Record& record,
                                                                  Repository& repository) {
    std::vector<std::pair<std::string, std::string>> missing;
    for (const auto& [name, version] : record.packages) {
        const Package* installed = repository.findInstalled(StringPool::intern(name.c_str()));
        if (installed != nullptr && installed->getVersion()->asString() == version) continue;
        // dpkg's answer is the version without its revision.
        const std::string now = repository.getPkgVersionFromSystemDirectly(name);
        if (!now.empty() && (now == version || now == version.substr(0, version.rfind('-')))) continue;
        missing.emplace_back(name, version);
    }
    return missing;
}

// The packages that the record's package step removes and that the package system still holds.
std::vector<std::string> present_removals(const OpenWork::Record& record, Repository& repository) {
    std::vector<std::string> present;
    for (const std::string& name : record.removals)
        if (!repository.getPkgVersionFromSystemDirectly(name).empty()) present.push_back(name);
    return present;
}

std::string package_names(const std::vector<std::pair<std::string, std::string>>& packages) {
    std::vector<std::string> names;
    for (const auto& [name, version] : packages) names.push_back(name + " " + version);
    return joined(names);
}

// The "post" step as the run would have taken it: "execute", then "commit" or "rollback", each
// command taken from the build description kept beside the record. Every action is found before the
// first one runs; the run notes each step it took, so that its own post step does not take it again.
bool run_post_actions(const std::vector<OpenWork::Action>& owed, Installer& installer, const std::string& recordPath) {
    const std::vector<owed_actions::Found> actions = owed_actions::find(
        installer.getComponentManager(), owed, recordPath, KeptBuilds(KeptBuilds::besideRecord(recordPath)));
    const auto run_phase = [&actions](const char* phase) {
        for (const owed_actions::Found& action : actions) {
            if (action.owed.stage != phase) continue;
            if (!action.command->execute() && action.command->critical) return false;
        }
        return true;
    };
    const bool passed = run_phase("execute");
    run_phase(passed ? "commit" : "rollback");
    if (passed)
        for (const owed_actions::Found& action : actions) installer.noteTaken(action.key());
    return passed;
}

// A failure of the owed post actions: the refusal that names the ways out; all packages are in.
error post_actions_failed(const OpenWork::Record& record, const std::string& recordPath) {
    error e(4, 0, 0, 0);
    e << OpenWorkFinisher::refusal(
        record, recordPath,
        catalog_text("open_work_step_failed", OpenWork::stepNames(OpenWork::POST), owed_actions::failure_text()));
    return e;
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

OpenWorkFinisher::Verdict OpenWorkFinisher::judge(const OpenWork::Record& record, const RunIntent& intent) {
    if (intent.abandons) return Verdict::ABANDON;
    // A record of removals only belongs to no release: nothing of the run replaces it.
    if (record.productId.empty()) return Verdict::FINISH;
    if (intent.removesProduct) return Verdict::WRITE_OFF;
    if (!intent.installsVersion.empty() && intent.installsVersion != record.version) return Verdict::WRITE_OFF;
    return Verdict::FINISH;
}

OpenWorkFinisher::RunIntent OpenWorkFinisher::intentOf(const ComponentManager& components, const std::string& productId,
                                                       bool abandons) {
    struct Walk : ComponentManager::Visitor {
        explicit Walk(const std::string& id) : product(id) {}
        void visit(QzComponent* component) override {
            if (component->getProductId() != product || component->installMode == QzComponent::NOT_CHECKED) return;
            loaded = true;
            if (component->isInstalled()) {
                anyInstalled = true;
                if (component->isToRemove())
                    removed.insert(component->name);
                else
                    allRemoved = false;
            }
            if (!component->isToInstallOrUpgrade()) return;
            allRemoved = false;
            const std::shared_ptr<Release> release = component->build ? component->build->getParent() : nullptr;
            // Components added from the installed release change no release.
            if (release && !release->isInstalled()) version = std::string(release->version.version());
        }
        const std::string& product;
        bool loaded = false;
        bool anyInstalled = false;
        bool allRemoved = true;
        std::set<std::string> removed;
        std::string version;
    } walk(productId);
    RunIntent intent;
    intent.abandons = abandons;
    if (productId.empty()) return intent;
    components.accept(walk);
    // A run that did not load the product does nothing to it.
    if (!walk.loaded) return intent;
    const QzComponent* base = components.getBaseComponent(productId);
    const bool baseRemoved = base != nullptr && base->installMode != QzComponent::NOT_CHECKED && base->isToRemove();
    intent.removesProduct = baseRemoved || (walk.anyInstalled && walk.allRemoved);
    intent.installsVersion = walk.version;
    intent.removedComponents = walk.removed;
    return intent;
}

namespace {

// The ledger as the running run found it (web mode runs one job after another in one process).
std::mutex runStartMutex;
std::optional<OpenWork::Ledger> runStart;

// The steps the entry owed as the run began; every step when the start of no run is known.
unsigned owed_at_run_start(const OpenWork::Record& record) {
    std::lock_guard<std::mutex> guard(runStartMutex);
    if (!runStart) return ~0u;
    unsigned steps = 0;
    for (const OpenWork::Record& entry : *runStart)
        if (OpenWork::sameEntry(entry, record)) steps |= entry.remaining;
    return steps;
}

bool left_by_earlier_run(const OpenWork::Record& record) { return owed_at_run_start(record) != 0; }

}  // namespace

void OpenWorkFinisher::noteRunStart(std::optional<OpenWork::Ledger> ledger) {
    std::lock_guard<std::mutex> guard(runStartMutex);
    runStart = std::move(ledger);
}

std::string OpenWorkFinisher::refusal(const OpenWork::Record& record, const std::string& file, const std::string& why) {
    if (record.kind == OpenWork::Kind::ASIDE) return catalog_text("open_work_kept_refused", record.kept, file, why);
    return catalog_text(left_by_earlier_run(record) ? "open_work_refused" : "open_work_refused_own", record.command,
                        release_name(record), OpenWork::stepNames(record.remaining), file, why);
}

OpenWorkFinisher::OpenWorkFinisher(Installer* installer_, Repository* repository_, MicroUpdateManager* patches_,
                                   const ComponentManager* components_)
    : installer(installer_), repository(repository_), patches(patches_), components(components_) {}

bool OpenWorkFinisher::finish() {
    OpenWork work;
    record.reset();
    missing.clear();
    present.clear();
    givenUpNow = 0;
    const OptionValues& options = OptionValues::instance();
    if (options.clearAbandoned) {
        const OpenWork::Ledger given = work.givenUp();
        if (!given.empty()) {
            StepReport::cleared();
            for (const OpenWork::Record& entry : given)
                Log::Line(0) << catalog_text("open_work_given_up_cleared", release_name(entry),
                                             OpenWork::stepNames(entry.givenUp), work.path());
        }
    }
    const OpenWork::Ledger ledger = work.entries();
    noteRunStart(ledger);
    tellGivenUp(ledger, work.path());
    bool any = false;
    for (const OpenWork::Record& entry : ledger) {
        if (entry.remaining == 0) continue;
        any = true;
        if (options.abandonUnfinished) {
            // Given up is a state: named until the admin clears it.
            StepReport::givenUp(entry);
            givenUpNow |= entry.remaining;
            Log::Line(0) << catalog_text("open_work_abandoned", release_name(entry),
                                         OpenWork::stepNames(entry.remaining), work.path());
            continue;
        }
        if (entry.kind == OpenWork::Kind::ASIDE)
            throw error(2, 1, 1, 1) << refusal(entry, work.path(), catalog_text("open_work_kept_unknown"));
        if (finishEntry(entry, work)) return true;
    }
    return any;
}

bool OpenWorkFinisher::finishEntry(const OpenWork::Record& entry, OpenWork& work) {
    record = entry;
    RunIntent intent;
    if (components != nullptr) intent = intentOf(*components, record->productId, false);
    switch (judge(*record, intent)) {
        case Verdict::ABANDON:
            break;
        case Verdict::WRITE_OFF:
            // Only the run's own package step replaces the entry: a run refused or failing before it
            // leaves the owed steps owed.
            checked_pointer(installer)->replaceOpenWork(*record);
            Log::Line(0) << catalog_text(
                "open_work_written_off", release_name(*record), OpenWork::stepNames(record->remaining),
                intent.removesProduct ? catalog_text("open_work_written_off_removes")
                                      : catalog_text("open_work_written_off_release", intent.installsVersion));
            record.reset();
            return false;
        case Verdict::FINISH:
            break;
    }
    Log::Line(0) << catalog_text("open_work_finishing", release_name(*record), OpenWork::stepNames(record->remaining));
    Repository& repo = *checked_pointer(repository);
    // What is taken is told by a stop of this run before its own package step.
    unsigned taken = 0;
    const auto took = [this, &taken](OpenWork::Step step) {
        StepReport::happened(*record, step);
        taken |= step;
        note_open_work_taken(OpenWork::stepNames(taken));
    };
    if (record->remaining & OpenWork::PACKAGES) {
        // What the package tool left half-way is its own to finish; then each package must be there.
        checked_pointer(installer)->repairPackageSystem();
        missing = missing_packages(*record, repo);
        present = present_removals(*record, repo);
        // The later steps need the packages (and a removal's actions their absence): the run's own
        // package step must bring them or remove them, and it takes the entry over (checkCovered).
        if (!missing.empty() || !present.empty()) return true;
        took(OpenWork::PACKAGES);
    }
    {
        // The steps that belong with the packages end whole, as in the run that left them.
        InterruptionDeferral deferral;
        if (record->remaining & OpenWork::POST) {
            Log::Line(3) << "installPost: Perform POST actions of the unfinished installation";
            // The actions of a component that the run removes are not taken; they stay owed until the
            // run's own package step has removed it, and are written off then.
            std::vector<OpenWork::Action> taking;
            std::vector<OpenWork::Action> leaving;
            for (const OpenWork::Action& action : record->postActions)
                (!action.component.empty() && intent.removedComponents.count(action.component) != 0 ? leaving : taking)
                    .push_back(action);
            if (!taking.empty() && !run_post_actions(taking, *checked_pointer(installer), work.path()))
                throw post_actions_failed(*record, work.path());
            if (leaving.empty()) {
                took(OpenWork::POST);
            } else if (!taking.empty()) {
                record->postActions = leaving;
                StepReport::opened(*record);
            }
        }
        if (record->remaining & OpenWork::EXTENSIONS) {
            install_extensions(*record, repo);
            took(OpenWork::EXTENSIONS);
        }
    }
    check_interruption();
    if (record->remaining & OpenWork::RECORD) {
        if (!record->productId.empty()) MUInstalledDB::instance().addProduct(record->productId, record->version);
        MUInstalledDB::instance().flush();
        took(OpenWork::RECORD);
    }
    // The patch step writes itself off, and so do the patch follow-ups. It is the earlier run's: a
    // stop of this run before its own package step must not be told that the run's packages and
    // patches are complete.
    if ((record->remaining & (OpenWork::PATCHES | OpenWork::PATCH_FOLLOW_UPS)) && patches != nullptr) {
        try {
            patches->installPatches(installer, repository);
        } catch (const interruption&) {
            // Stopped in it: the patches it applied are told.
            forget_patch_step_done();
            throw;
        } catch (error& e) {
            forget_patch_step_done();
            throw followUpRefusal(e, work);
        }
        forget_patch_step();
        if ((work.remaining() & OpenWork::PATCHES) == 0) {
            taken |= OpenWork::PATCHES;
            note_open_work_taken(OpenWork::stepNames(taken));
        }
    }
    if (work.remaining() == 0) Log::Line(0) << catalog_text("open_work_finished");
    record.reset();
    return false;
}

error OpenWorkFinisher::followUpRefusal(const error& failure, OpenWork& work) {
    // The entry that owes the follow-up that failed names it; the failure's own words are its why.
    for (const OpenWork::Record& entry : work.entries(false)) {
        const unsigned owed = entry.remaining & (OpenWork::PATCHES | OpenWork::PATCH_FOLLOW_UPS);
        if (owed == 0) continue;
        // Its class and flags stay the failure's; its words are the refusal's, which names the ways
        // out: no words about packages not installed, as the package step is over.
        error e(failure);
        e.e_rep = e.e_sys = e.e_supp = 0;
        const std::string why =
            (owed_at_run_start(entry) & owed) != 0
                ? catalog_text("open_work_step_failed", OpenWork::stepNames(owed), failure.getText())
                : catalog_text("open_work_follow_up_failed", failure.getText());
        e.lines.assign(1, refusal(entry, work.path(), why));
        return e;
    }
    return failure;
}

namespace {

// A patch step given up is taken by a run's own patch step, which applies the patches due with their
// follow-ups: told as such, not as left to the admin. Follow-ups given up after their patch was
// applied are not taken again.
std::vector<std::string> given_up_lines(const OpenWork::Ledger& ledger, const std::string& file,
                                        bool runPatches = false) {
    std::vector<std::string> lines;
    for (const OpenWork::Record& entry : ledger) {
        if (entry.givenUp == 0) continue;
        const unsigned taken = runPatches && (entry.givenUp & OpenWork::PATCHES) != 0
                                   ? entry.givenUp & (OpenWork::PATCHES | OpenWork::PATCH_FOLLOW_UPS)
                                   : 0;
        const unsigned left = entry.givenUp & ~taken;
        std::vector<std::string> actions;
        for (const OpenWork::Action& action : entry.givenUpActions)
            actions.push_back((action.component.empty() ? action.build : action.component) + " #" +
                              std::to_string(action.index));
        if (left != 0)
            lines.push_back(catalog_text("open_work_given_up", release_name(entry), OpenWork::stepNames(left), file,
                                         actions.empty() ? std::string("none") : joined(actions)));
        if (taken != 0)
            lines.push_back(
                catalog_text("open_work_given_up_taken_now", release_name(entry), OpenWork::stepNames(taken)));
    }
    return lines;
}

}  // namespace

void OpenWorkFinisher::tellGivenUp(const OpenWork::Ledger& ledger, const std::string& file) {
    // The run applies the patches with its own patch step, unless it skips it or gives up owed
    // patches now.
    const OptionValues& options = OptionValues::instance();
    const bool givesUpPatches =
        options.abandonUnfinished && std::any_of(ledger.begin(), ledger.end(), [](const OpenWork::Record& entry) {
            return (entry.remaining & OpenWork::PATCHES) != 0;
        });
    for (const std::string& line : given_up_lines(ledger, file, !options.skipPatch && !givesUpPatches))
        Log::Line(0) << line;
}

std::vector<std::string> OpenWorkFinisher::ledgerWords() {
    OpenWork work;
    const OpenWork::Ledger ledger = work.entries(false);
    std::vector<std::string> lines;
    for (const OpenWork::Record& entry : ledger)
        if (entry.remaining != 0)
            lines.push_back(
                catalog_text("open_work_pending", release_name(entry), OpenWork::stepNames(entry.remaining)));
    for (std::string& line : given_up_lines(ledger, work.path())) lines.push_back(std::move(line));
    return lines;
}

void OpenWorkFinisher::checkCovered(const cpkgs_t& resolved) const {
    if (!record) return;
    // A removal's actions run only once its packages are gone: a run that does not remove them
    // never finishes it.
    std::vector<std::string> kept;
    for (const std::string& name : present) {
        const bool removes = std::any_of(resolved.begin(), resolved.end(), [&name](const Package* p) {
            if (p->getType() != 'd') return false;
            for (std::size_t i = 0; const DependencyPtr removed = p->getObsolete(i); ++i)
                if (removed->getName() == name) return true;
            return false;
        });
        if (!removes) kept.push_back(name);
    }
    if (!kept.empty()) {
        error e(2, 1, 1, 1);
        e << refusal(*record, OpenWork().path(), catalog_text("open_work_removals_not_covered", joined(kept)));
        throw e;
    }
    if (missing.empty()) return;
    std::vector<std::pair<std::string, std::string>> uncovered;
    for (const auto& owed : missing) {
        const bool installs = std::any_of(resolved.begin(), resolved.end(), [&owed](const Package* p) {
            return p->getType() != 'd' && p->getType() != 's' && owed.first == p->name &&
                   p->getVersion()->asString() == owed.second;
        });
        if (!installs) uncovered.push_back(owed);
    }
    if (uncovered.empty()) {
        Log::Line(0) << catalog_text("open_work_packages_installed_now", package_names(missing));
        // The run takes the record over and carries its owed post actions (but those of the components
        // it removes): each is found before anything changes.
        if ((record->remaining & OpenWork::POST) != 0) {
            const std::set<std::string> removed =
                components != nullptr ? intentOf(*components, record->productId, false).removedComponents
                                      : std::set<std::string>();
            std::vector<OpenWork::Action> carried;
            for (const OpenWork::Action& action : record->postActions)
                if (action.component.empty() || removed.count(action.component) == 0) carried.push_back(action);
            const std::string path = OpenWork().path();
            owed_actions::find(components, carried, path, KeptBuilds(KeptBuilds::besideRecord(path)));
        }
        return;
    }
    error e(2, 1, 1, 1);
    e << refusal(*record, OpenWork().path(), catalog_text("open_work_packages_not_covered", package_names(uncovered)));
    throw e;
}

void OpenWorkFinisher::tellPending() {
    for (const std::string& line : ledgerWords()) Log::Line(0) << line;
}

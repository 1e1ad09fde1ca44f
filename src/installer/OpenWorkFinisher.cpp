#include "installer/OpenWorkFinisher.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Bootstrapper.h"
#include "common/KeptBuilds.h"
#include "common/LedgerPen.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/OptionValues.h"
#include "common/RunState.h"
#include "common/Version.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/ProductPackages.h"
#include "components/QzComponent.h"
#include "installer/Installer.h"
#include "installer/OwedActions.h"
#include "installer/OwedWorkWords.h"
#include "installer/StepBodies.h"
#include "inventory/Build.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "packages/Dependency.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
#include "run/MicroUpdateManager.h"

using owed_steps::Command;
using owed_steps::entry_value;
using owed_steps::Held;
using owed_steps::Transition;
using owed_steps::Way;
using owed_words::entry_name;
using owed_words::held_list;
using owed_words::names_of;
using owed_words::package_names;
using owed_words::refusal;
using owed_words::release_name;
using owed_words::web_mode;

namespace {

bool is_removal(const OpenWork::Record& record) { return record.kind == OpenWork::Kind::REMOVAL; }

// The extensions of the entry, as the repository holds them now.
cpkgs_t extensions_of(const OpenWork::Record& record, Repository& repository) {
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
    return list;
}

// Whether the run loaded a release of the product.
bool product_loaded(const ComponentManager* components, const std::string& productId) {
    return !owed_words::base_component(components, productId).empty();
}

}  // namespace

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

OpenWorkFinisher::OpenWorkFinisher(Installer* installer_, Repository* repository_, MicroUpdateManager* patches_,
                                   const ComponentManager* components_, LedgerPen* pen_, owed_steps::GiveUp giveUp_)
    : writer(pen_),
      installer(installer_),
      repository(repository_),
      patches(patches_),
      components(components_),
      giveUp(std::move(giveUp_)) {}

LedgerPen& OpenWorkFinisher::pen() const {
    // A reader that was handed no pen never takes a step.
    if (writer == nullptr) throw INTERNAL_ERROR;
    return *writer;
}

std::vector<OpenWork::Record> OpenWorkFinisher::begin() {
    OpenWork work;
    covered.clear();
    announced.clear();
    givenUpNow = 0;
    takenNow = 0;
    acted = false;
    const OptionValues& options = OptionValues::instance();
    if (options.clearAbandoned) {
        const OpenWork::Ledger given = work.givenUp();
        if (!given.empty()) {
            pen().cleared();
            acted = true;
            for (const OpenWork::Record& entry : given)
                Log::Line(0) << catalog_text("open_work_given_up_cleared", release_name(entry),
                                             OpenWork::stepNames(entry.givenUp), work.path());
        }
    }
    const OpenWork::Ledger ledger = pen().entries();
    owed_words::note_run_start(ledger);
    owed_words::tell_given_up(ledger, work.path(), giveUp);
    std::vector<OpenWork::Record> owed;
    for (const OpenWork::Record& entry : ledger)
        if (entry.remaining != 0) owed.push_back(entry);
    // A give-up of one entry that names none gives up nothing: the run would take what the admin
    // meant to give up.
    if (giveUp.which == owed_steps::GiveUp::Which::ONE &&
        std::none_of(owed.begin(), owed.end(),
                     [this](const OpenWork::Record& entry) { return owed_steps::names_entry(giveUp.entry, entry); })) {
        std::vector<std::string> named;
        for (const OpenWork::Record& entry : owed) named.push_back(entry_value(entry));
        error e(2, 1, 1, 1);
        e << catalog_text("open_work_abandon_unknown", giveUp.entry, work.path(),
                          named.empty() ? std::string("none") : joined(named));
        throw e;
    }
    // The entry given up goes first: a refusal of another entry does not keep the admin from it.
    std::stable_partition(owed.begin(), owed.end(), [this](const OpenWork::Record& entry) {
        return giveUp.which == owed_steps::GiveUp::Which::ONE && owed_steps::names_entry(giveUp.entry, entry);
    });
    acted = acted || !owed.empty();
    return owed;
}

std::optional<OpenWork::Record> OpenWorkFinisher::current(const OpenWork::Record& entry) const {
    for (OpenWork::Record& now : OpenWork().entries())
        if (OpenWork::sameEntry(now, entry) && now.remaining != 0) return widened(std::move(now));
    return std::nullopt;
}

OpenWork::Record OpenWorkFinisher::widened(OpenWork::Record entry) const {
    // An installation's steps wait on the product, not only on what the run that opened the entry
    // resolved (an add names the component it added, a patch follow-up of an earlier version none).
    if (entry.kind != OpenWork::Kind::INSTALL || components == nullptr) return entry;
    for (const auto& package : product_packages::of_release(*components, entry.productId, entry.version, false))
        if (std::none_of(entry.packages.begin(), entry.packages.end(),
                         [&package](const auto& named) { return named.first == package.first; }))
            entry.packages.push_back(package);
    return entry;
}

Command OpenWorkFinisher::commandFor(const OpenWork::Record& entry) const {
    const OptionValues& options = OptionValues::instance();
    owed_steps::RunCommand run;
    run.name = options.commandName;
    run.productId = options.selectedProductId;
    run.version = options.selectedVersion;
    run.clearsGivenUp = options.clearAbandoned;
    run.giveUp = giveUp;
    owed_steps::ProductWork work;
    work.loaded = product_loaded(components, entry.productId);
    if (components != nullptr && !entry.productId.empty()) {
        const RunIntent intent = intentOf(*components, entry.productId, false);
        work.removesProduct = intent.removesProduct;
        work.installsVersion = intent.installsVersion;
        run.removesBase = run.name == "remove" && intent.removesProduct;
    }
    return owed_steps::command_for(run, entry, work);
}

std::map<std::string, SystemPackageState> OpenWorkFinisher::readStates(const OpenWork::Record& entry) const {
    const std::vector<std::string> names = names_of(entry);
    if (names.empty()) return {};
    return checked_pointer(repository)->getPkgStatesFromSystemDirectly(names);
}

Held OpenWorkFinisher::held(const OpenWork::Record& entry) {
    lastStates.clear();
    if (entry.kind == OpenWork::Kind::ASIDE) return Held::AT_RELEASE;
    lastStates = readStates(entry);
    std::vector<owed_steps::Seen> seen;
    if (is_removal(entry)) {
        for (const std::string& name : entry.removals) seen.push_back({lastStates[name].status, 0});
    } else {
        Repository& repo = *checked_pointer(repository);
        for (const auto& [name, version] : entry.packages) {
            const SystemPackageState& state = lastStates[name];
            int order = 0;
            // Another Debian revision of the same version is the same release.
            // A package named without a version is the product's as it has it.
            if (!state.version.empty() && !version.empty() && !owed_steps::same_release(state.version, version))
                order = repo.compareInstalledVersions(state.version, version);
            seen.push_back({state.status, order});
        }
    }
    return owed_steps::held_of(seen, entry.kind);
}

void OpenWorkFinisher::took(const OpenWork::Record& entry, unsigned steps) {
    pen().happened(entry, steps);
    told(steps);
}

void OpenWorkFinisher::told(unsigned steps) {
    takenNow |= steps;
    note_open_work_taken(OpenWork::stepNames(takenNow));
}

void OpenWorkFinisher::announce(const OpenWork::Record& entry) {
    if (!announced.insert(entry_value(entry) + (is_removal(entry) ? " removal" : "")).second) return;
    Log::Line(0) << catalog_text(is_removal(entry) ? "open_work_finishing_removal" : "open_work_finishing",
                                 release_name(entry), OpenWork::stepNames(entry.remaining));
}

void OpenWorkFinisher::repair(const OpenWork::Record& entry) {
    if (OptionValues::instance().finishOnly) {
        // Without a release of the product loaded, apt would repair without the product's
        // repository, and might take away what only that repository holds.
        std::vector<Way> ways = owed_steps::failure_ways(entry.kind);
        if (OptionValues::instance().commandName == "update")
            ways.erase(std::find(ways.begin(), ways.end(), Way::UPDATE));
        error e(2, 1, 1, 1);
        e << refusal(entry, OpenWork().path(),
                     catalog_text("open_work_repair_needs_product", held_list(entry, readStates(entry))), ways,
                     components);
        throw e;
    }
    announce(entry);
    try {
        checked_pointer(installer)->repairPackageSystem();
    } catch (const interruption&) {
        throw;
    } catch (const error& failure) {
        // Another program at work on the package system is its own refusal.
        if (failure.hasFlag(error::FLAG_EXPECTED)) throw;
        Log::Line(1) << "The repair before the owed steps failed: " << failure.getText();
        error e(failure);
        e.lines.assign(1, refusal(entry, OpenWork().path(),
                                  catalog_text("open_work_repair_failed", held_list(entry, readStates(entry))),
                                  std::nullopt, components));
        throw e;
    }
}

void OpenWorkFinisher::takePost(const OpenWork::Record& entry, OpenWork& work) {
    Log::Line(3) << "installPost: Perform POST actions of the unfinished installation";
    // The actions of a component that the run removes are not taken; they stay owed until the
    // run's own package step has removed it, and are written off then.
    const std::set<std::string> removed = components != nullptr && !is_removal(entry)
                                              ? intentOf(*components, entry.productId, false).removedComponents
                                              : std::set<std::string>();
    std::vector<OpenWork::Action> taking;
    std::vector<OpenWork::Action> leaving;
    for (const OpenWork::Action& action : entry.postActions)
        (!action.component.empty() && removed.count(action.component) != 0 ? leaving : taking).push_back(action);
    // Every action is found before the first one runs, each command taken from the build description
    // kept beside the record; the run notes each step it took, so that its own post step does not
    // take it again.
    std::vector<owed_actions::Found> found;
    try {
        if (!taking.empty())
            found = owed_actions::find(checked_pointer(installer)->getComponentManager(), taking, work.path(),
                                       KeptBuilds(KeptBuilds::besideRecord(work.path())));
    } catch (const owed_actions::not_found& missing) {
        // Nothing of it ran: the copy it needs is gone, so only a give-up or the product's removal
        // gets past it.
        std::vector<Way> ways;
        if (!is_removal(entry)) ways.push_back(Way::REMOVE_PRODUCT);
        ways.push_back(Way::GIVE_UP_ONE);
        ways.push_back(Way::GIVE_UP_ALL);
        error e(missing);
        e.lines.assign(1, refusal(entry, work.path(), missing.getText(), ways, components));
        throw e;
    }
    Bootstrapper::ActionList actions;
    for (const owed_actions::Found& action : found) actions.push_back(action.command.get());
    if (!step_bodies::post(entry, actions, leaving, pen())) {
        error e(4, 0, 0, 0);
        e << refusal(
            entry, work.path(),
            catalog_text("open_work_step_failed", OpenWork::stepNames(OpenWork::POST), owed_actions::failure_text()),
            std::nullopt, components);
        throw e;
    }
    for (const owed_actions::Found& action : found) installer->noteTaken(action.key());
    if (leaving.empty()) told(OpenWork::POST);
}

unsigned OpenWorkFinisher::take(const OpenWork::Record& entry, unsigned steps) {
    announce(entry);
    OpenWork work;
    Repository& repo = *checked_pointer(repository);
    if (steps & OpenWork::PACKAGES) {
        // What the package tool left waiting in its journal is its own to finish first (a run that
        // loads no product leaves that to one that does).
        if (!is_removal(entry) && !OptionValues::instance().finishOnly) repair(entry);
        took(entry, OpenWork::PACKAGES);
    }
    if (steps & OpenWork::POST) takePost(entry, work);
    if (steps & OpenWork::EXTENSIONS) {
        step_bodies::extensions(entry, is_removal(entry) ? cpkgs_t() : extensions_of(entry, repo), repo, pen());
        told(OpenWork::EXTENSIONS);
    }
    if (steps & OpenWork::RECORD) {
        // The record of installed patches names what is installed: a removed release leaves it.
        step_bodies::record(entry, {{entry.productId, entry.version, is_removal(entry)}}, pen());
        told(OpenWork::RECORD);
    }
    const unsigned patchSteps = steps & (OpenWork::PATCHES | OpenWork::PATCH_FOLLOW_UPS);
    if (patchSteps != 0 && is_removal(entry)) {
        // A removed product has no patches to apply.
        took(entry, patchSteps);
    } else if (patchSteps != 0 && patches != nullptr) {
        // The patch step writes itself off, and so do the patch follow-ups. It is the earlier run's:
        // a stop of this run before its own package step must not be told that the run's packages
        // and patches are complete.
        try {
            patches->installPatches(installer, repository, pen());
        } catch (const interruption&) {
            // Stopped in it: the patches it applied are told.
            forget_patch_step_done();
            throw;
        } catch (error& e) {
            forget_patch_step_done();
            throw owed_words::follow_up_refusal(e, work);
        }
        forget_patch_step();
        if ((work.remaining() & OpenWork::PATCHES) == 0) told(OpenWork::PATCHES);
    }
    const std::optional<OpenWork::Record> now = current(entry);
    if (!now) Log::Line(0) << catalog_text(is_removal(entry) ? "open_work_finished_removal" : "open_work_finished");
    return now ? now->remaining : 0;
}

void OpenWorkFinisher::removeWhatIsLeft(const OpenWork::Record& entry, const std::vector<std::string>& present) {
    if (present.empty() || installer == nullptr || product_loaded(components, entry.productId)) return;
    // The product is not loaded, so no component of it asks for the removal: the run's own package
    // step removes what dpkg holds of the entry, as --remove-package would.
    ComponentManager* model = installer->getComponentManager();
    Repository& repo = *checked_pointer(repository);
    for (const std::string& name : present)
        checked_pointer(model)->additionalPackages.push_back(repo.addRemoverFor(name));
    if (is_removal(entry)) installer->takeOver(entry);
    Log::Line(0) << catalog_text("open_work_left_removed_now", entry_name(entry), joined(present));
}

void OpenWorkFinisher::bringToRelease(const std::vector<std::pair<std::string, std::string>>& missing) {
    if (installer == nullptr || missing.empty()) return;
    ComponentManager* model = installer->getComponentManager();
    Repository& repo = *checked_pointer(repository);
    for (const auto& [name, version] : missing)
        for (const Package* p : repo.findByName(StringPool::intern(name.c_str())))
            if (p->getType() != 's' && p->getType() != 'd' && p->getVersion() != nullptr &&
                (version.empty() || owed_steps::same_release(p->getVersion()->asString(), version))) {
                checked_pointer(model)->additionalPackages.push_back(p);
                break;
            }
}

void OpenWorkFinisher::end(const OpenWork::Record& entry, unsigned next, Held held,
                           const owed_steps::Decision& decision) {
    const std::string file = OpenWork().path();
    // What of the entry dpkg still holds.
    std::vector<std::string> present;
    for (const std::string& name : names_of(entry)) {
        const SystemPackageState::Status status = lastStates[name].status;
        if (status == SystemPackageState::INSTALLED || status == SystemPackageState::HALF_WAY) present.push_back(name);
    }
    switch (decision.transition) {
        case Transition::COVER: {
            // The run takes it over with its own package step.
            announce(entry);
            Covered owed{entry, {}, {}};
            if (is_removal(entry)) {
                owed.present = present;
                removeWhatIsLeft(entry, present);
            } else {
                for (const auto& [name, version] : entry.packages) {
                    const SystemPackageState& state = lastStates[name];
                    if (state.status != SystemPackageState::INSTALLED ||
                        (!version.empty() && !owed_steps::same_release(state.version, version)))
                        owed.missing.emplace_back(name, version);
                }
                // The installation of the entry's release brings each of its packages to it, also
                // where the product's key package is installed and no component is installed anew.
                if (commandFor(entry) == Command::INSTALL) bringToRelease(owed.missing);
            }
            covered.push_back(std::move(owed));
            return;
        }
        case Transition::WRITE_OFF:
            // Nothing of it can be done any more, as dpkg shows: no give-up is needed.
            pen().dropped(entry);
            Log::Line(0) << catalog_text(
                held == Held::NEWER_RELEASE ? "open_work_moot_newer" : "open_work_moot_removed", entry_name(entry),
                OpenWork::stepNames(entry.remaining), held_list(entry, lastStates));
            return;
        case Transition::REPLACE: {
            // Only the run's own package step replaces the entry: a run refused or failing before it
            // leaves the owed steps owed.
            checked_pointer(installer)->replaceOpenWork(entry);
            const RunIntent intent =
                components != nullptr ? intentOf(*components, entry.productId, false) : RunIntent();
            const Command command = commandFor(entry);
            std::string how;
            if (command == Command::REMOVE)
                how = catalog_text("open_work_written_off_removes");
            else if (is_removal(entry))
                how = catalog_text("open_work_written_off_installs");
            else
                how = catalog_text("open_work_written_off_release", intent.installsVersion);
            if (command == Command::REMOVE) removeWhatIsLeft(entry, present);
            Log::Line(0) << catalog_text("open_work_written_off", entry_name(entry),
                                         OpenWork::stepNames(entry.remaining), how);
            return;
        }
        case Transition::GIVE_UP:
            // Given up is a state: named until the admin clears it.
            pen().givenUp(entry);
            givenUpNow |= entry.remaining;
            // The run's patch step leaves the patches of this release alone, and only those.
            if (patches != nullptr && (entry.remaining & OpenWork::PATCHES) != 0)
                patches->leaveUnpatched(entry.productId, entry.version);
            Log::Line(0) << catalog_text(web_mode() ? "web_log_abandoned" : "open_work_abandoned", entry_name(entry),
                                         OpenWork::stepNames(entry.remaining), file);
            return;
        case Transition::REFUSE:
            refuseState(entry, next, held, decision.ways);
        case Transition::RUN:
        case Transition::REPAIR:
            break;
    }
    throw INTERNAL_ERROR;
}

void OpenWorkFinisher::refuseState(const OpenWork::Record& entry, unsigned next, Held held,
                                   const std::vector<Way>& ways) const {
    error e(2, 1, 1, 1);
    e << owed_words::refusal(entry, OpenWork().path(), owed_words::state_why(entry, next, held, lastStates), ways,
                             components);
    throw e;
}

void OpenWorkFinisher::checkOwnStep(const OpenWork::Record& entry, unsigned step) {
    const Held now = held(entry);
    const owed_steps::Decision decision = owed_steps::decide(entry, step, now, Command::UPDATE);
    if (decision.transition == Transition::RUN) return;
    Log::Line(1) << "dpkg does not hold what the step " << OpenWork::stepNames(step)
                 << " needs: " << owed_steps::name_of(now);
    refuseState(entry, step, now,
                decision.transition == Transition::REFUSE ? decision.ways : owed_steps::failure_ways(entry.kind));
}

std::vector<std::string> OpenWorkFinisher::ledgerWords(Repository& repository) {
    OpenWork work;
    const OpenWork::Ledger ledger = work.entries();
    std::vector<std::string> lines;
    OpenWorkFinisher reader(nullptr, &repository, nullptr);
    for (const OpenWork::Record& entry : ledger) {
        if (entry.remaining == 0) continue;
        // What an update would do of it now, as dpkg holds its packages: never a promise that the
        // next command takes back.
        unsigned next = entry.remaining & (~entry.remaining + 1);
        const Held held = reader.held(entry);
        const owed_steps::Decision decision = owed_steps::decide(entry, next, held, Command::UPDATE);
        const std::string steps = OpenWork::stepNames(entry.remaining);
        switch (decision.transition) {
            case Transition::RUN:
            case Transition::REPAIR:
            case Transition::COVER:
                lines.push_back(catalog_text(is_removal(entry) ? "open_work_pending_removal" : "open_work_pending",
                                             release_name(entry), steps));
                break;
            case Transition::WRITE_OFF:
                lines.push_back(catalog_text("open_work_pending_moot", entry_name(entry), steps,
                                             held_list(entry, reader.lastStates)));
                break;
            default:
                try {
                    reader.refuseState(entry, next, held, decision.ways);
                } catch (const error& e) {
                    lines.push_back(catalog_text("open_work_pending_refused", e.getText()));
                }
                break;
        }
    }
    for (std::string& line : owed_words::given_up_lines(ledger, work.path())) lines.push_back(std::move(line));
    return lines;
}

void OpenWorkFinisher::checkCovered(const cpkgs_t& resolved) const {
    const std::string path = OpenWork().path();
    for (const Covered& owed : covered) {
        // A removal's actions run only once its packages are gone: a run that does not remove them
        // never finishes it.
        std::vector<std::string> kept;
        for (const std::string& name : owed.present) {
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
            e << refusal(owed.entry, path, catalog_text("open_work_removals_not_covered", joined(kept)),
                         std::vector<Way>{Way::EARLIER_COMMAND, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}, components);
            throw e;
        }
        if (owed.missing.empty()) continue;
        std::vector<std::pair<std::string, std::string>> uncovered;
        for (const auto& package : owed.missing) {
            const bool installs = std::any_of(resolved.begin(), resolved.end(), [&package](const Package* p) {
                return p->getType() != 'd' && p->getType() != 's' && package.first == p->name &&
                       (package.second.empty() ||
                        owed_steps::same_release(p->getVersion()->asString(), package.second));
            });
            if (!installs) uncovered.push_back(package);
        }
        if (!uncovered.empty()) {
            error e(2, 1, 1, 1);
            e << refusal(
                owed.entry, path, catalog_text("open_work_packages_not_covered", package_names(uncovered)),
                std::vector<Way>{Way::EARLIER_COMMAND, Way::REMOVE_PRODUCT, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL},
                components);
            throw e;
        }
        Log::Line(0) << catalog_text("open_work_packages_installed_now", package_names(owed.missing));
        // The run takes the entry over and carries its owed post actions (but those of the components
        // it removes): each is found before anything changes.
        if ((owed.entry.remaining & OpenWork::POST) == 0) continue;
        const std::set<std::string> removed = components != nullptr
                                                  ? intentOf(*components, owed.entry.productId, false).removedComponents
                                                  : std::set<std::string>();
        std::vector<OpenWork::Action> carried;
        for (const OpenWork::Action& action : owed.entry.postActions)
            if (action.component.empty() || removed.count(action.component) == 0) carried.push_back(action);
        try {
            owed_actions::find(components, carried, path, KeptBuilds(KeptBuilds::besideRecord(path)));
        } catch (const owed_actions::not_found& missing) {
            error e(missing);
            e.lines.assign(
                1, refusal(owed.entry, path, missing.getText(),
                           std::vector<Way>{Way::REMOVE_PRODUCT, Way::GIVE_UP_ONE, Way::GIVE_UP_ALL}, components));
            throw e;
        }
    }
}

void OpenWorkFinisher::tellPending(Repository& repository) {
    for (const std::string& line : ledgerWords(repository)) Log::Line(0) << line;
}

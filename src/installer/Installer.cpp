#include "installer/Installer.h"

#include <algorithm>
#include <set>
#include <span>

#include "common/Bootstrapper.h"
#include "common/KeptBuilds.h"
#include "common/LedgerPen.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/OptionValues.h"
#include "common/ProductsProgress.h"
#include "common/Progress.h"
#include "common/Regexp.h"
#include "common/RunState.h"
#include "common/SecretArguments.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/ProductPackages.h"
#include "components/QzComponent.h"
#include "installer/DebianAPTConfigurator.h"
#include "installer/OpenWorkFinisher.h"
#include "installer/OwedActions.h"
#include "installer/OwedWorkWords.h"
#include "installer/StepBodies.h"
#include "installer/SystemSpecificConfigurator.h"
#include "installer/YumConfigurator.h"
#include "inventory/Build.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "packages/DependencyLogical.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
#include "sources/ExtensionPackagesManager.h"

namespace {

std::string printed(const Package& package) {
    std::ostringstream os;
    os << package;
    return os.str();
}

// The APT and yum tools decide downgrades themselves; elsewhere an older package is refused.
// The command that finishes a package step that was ended half-way; empty where running the same
// installation again does it.
std::string package_repair_command(const SystemSpecificConfigurator* configurator) {
    if (dynamic_cast<const DebianAPTConfigurator*>(configurator) != nullptr) return "dpkg --configure -a";
    return std::string();
}

std::string replaced_name(const OpenWork::Record& record) {
    return record.productId.empty() ? record.command : record.productId + " " + record.version;
}

bool is_extension(const Package* p) { return dynamic_cast<const ExtCatalogPackage*>(p) != nullptr; }

// The product whose release the run installs: the first that gets a component installed. A run
// that only removes records the release it removes components of. True when the run installs.
bool record_release(const ComponentManager& components, OpenWork::Record& record) {
    struct Products : ComponentManager::Visitor {
        void visit(QzComponent* component) override {
            if (first.empty() && component->willBeInstalled()) first = component->getProductId();
            if (removed.empty() && component->isToRemove()) removed = component->getProductId();
        }
        std::string first;
        std::string removed;
    } products;
    components.accept(products);
    const std::string& product = products.first.empty() ? products.removed : products.first;
    if (product.empty()) return false;
    const QzComponent* base = components.getBaseComponent(product);
    const std::shared_ptr<Release> release = base && base->build ? base->build->getParent() : nullptr;
    if (!release) return !products.first.empty();
    record.productId = product;
    record.version = std::string(release->version.version());
    return !products.first.empty();
}

// The post actions of the run's own post step, each phase in its order.
std::vector<const Bootstrapper::Action*> own_post_actions(const ComponentManager& components) {
    std::vector<const Bootstrapper::Action*> all;
    for (const char* phase : {"execute", "commit", "rollback"}) {
        Bootstrapper::ActionList list;
        Bootstrapper::getActionsSequence(components, Bootstrapper::SequenceMatch{"post", phase, ""}, list);
        for (const Bootstrapper::Action* action : list)
            if (dynamic_cast<const Bootstrapper::Action_ExecCmd*>(action) != nullptr) all.push_back(action);
    }
    return all;
}

// Each action by where its build holds it, never its command: a later run takes the command from
// the copy of the build description kept beside the record. What this run took already is not owed.
void record_post_actions(const ComponentManager& components, const std::set<owed_actions::StepKey>& taken,
                         OpenWork::Record& record) {
    for (const Bootstrapper::Action* action : own_post_actions(components)) {
        const OpenWork::Action named = owed_actions::name(components, *action);
        if (taken.count(owed_actions::key_of(named, *action)) == 0) record.postActions.push_back(named);
    }
}

// The installed components of the product that the run removes.
std::set<std::string> removed_components(const ComponentManager& components, const std::string& productId) {
    struct Walk : ComponentManager::Visitor {
        explicit Walk(const std::string& id) : product(id) {}
        void visit(QzComponent* component) override {
            if (component->getProductId() == product && component->installMode != QzComponent::NOT_CHECKED &&
                component->isToRemove())
                removed.insert(component->name);
        }
        const std::string& product;
        std::set<std::string> removed;
    } walk(productId);
    components.accept(walk);
    return walk.removed;
}

// The first words of a post step that failed: its packages are in (or, of a removal, gone), and the
// refusal that every later run shows names the ways out.
error post_step_failure(const ComponentManager& components) {
    const std::string failed = owed_actions::failure_text();
    OpenWork work;
    // The entry that owes the post step, not the first entry of another product.
    std::optional<OpenWork::Record> owed;
    for (const OpenWork::Record& entry : work.entries()) {
        if ((entry.remaining & OpenWork::POST) == 0) continue;
        owed = entry;
        break;
    }
    error e(4, 0, 0, 0);
    if (owed)
        e << owed_words::refusal(*owed, work.path(),
                                 catalog_text(owed->kind == OpenWork::Kind::REMOVAL ? "open_work_removal_post_failed"
                                                                                    : "open_work_post_failed",
                                              failed),
                                 std::nullopt, &components);
    else
        e << failed;
    return e;
}

bool checks_downgrades(const SystemSpecificConfigurator* configurator) {
    return configurator == nullptr || (dynamic_cast<const DebianAPTConfigurator*>(configurator) == nullptr &&
                                       dynamic_cast<const YumConfigurator*>(configurator) == nullptr);
}

}  // namespace

PackageWorkWords package_work_words(const cpkgs_t& packages) {
    bool installs = false;
    bool removes = false;
    for (const Package* p : packages) {
        if (p->getType() == 's') continue;
        if (p->getType() != 'd')
            installs = true;
        else if (p->getObsolete(0))
            removes = true;
    }
    if (removes && installs) return {"install_remove_start", "installing_removing_pkgs"};
    if (removes) return {"remove_start", "removing_pkgs"};
    return {"install_start", "installling_pkgs"};
}

Installer::Installer(Repository* repository_, ComponentManager* componentManager_,
                     SystemSpecificConfigurator* configurator_)
    : repository(repository_), componentManager(componentManager_), configurator(configurator_) {
    Log::Line(3) << "Installer::Installer: create ProductsProgress";
    productsProgress = std::make_unique<ProductsProgress>();
}

Installer::~Installer() = default;

void Installer::install(bool systemOnly, LedgerPen& pen, WholeSteps& whole) {
    opened.reset();
    // Before any package changed and before the record of owed work is opened: a failed download
    // owes nothing, and the same command starts over.
    try {
        downloadPackages();
    } catch (const interruption&) {
        throw;
    } catch (error& e) {
        if (!e.hasFlag(error::FLAG_NOTHING_CHANGED)) {
            e.setFlag(error::FLAG_NOTHING_CHANGED);
            // The advice is this line's: nothing was changed, so nothing may be inoperable.
            e.e_sys = 0;
            e.e_supp = 0;
            e.prepend(0, 0, 0, 0).lines.front() =
                catalog_text("download_nothing_changed", pastable_command_line(saved_argc, saved_argv));
        }
        throw;
    }

    Progress progress;
    const PackageWorkWords words = package_work_words(resolvedList);
    progress.stage(Progress::STAGE_INST, 1, words.stage);
    const std::string title = catalog_text(words.step);
    progress.step("install_start", title);
    Log::Line(0) << title;

    ExtensionPackagesManager extensions(repository);
    const bool fullRun = !systemOnly || ignoreSystemOnly;
    // Owed from before the first package tool call until each step is done. The ledger keeps the
    // entries of other releases beside this one; the same release's entry is this run's now.
    OpenWork openWork;
    OpenWork::Record owed = openWorkRecord(fullRun, !systemOnly);
    // A run that takes the same release's unfinished entry over carries the owed actions it does
    // not run itself; the entries of other releases stay beside it.
    std::optional<OpenWork::Record> takenOver;
    for (OpenWork::Record& earlier : openWork.entries())
        if (earlier.remaining != 0 && OpenWork::sameEntry(earlier, owed)) takenOver = std::move(earlier);
    const std::vector<OpenWork::Action> removedWithComponents =
        takenOver ? carryOwedActions(*takenOver, fullRun, openWork.path(), owed) : std::vector<OpenWork::Action>();
    // The descriptions that the owed actions come from are kept before the ledger names them.
    owed_actions::keep(*checked_pointer(componentManager), owed.postActions,
                       KeptBuilds(KeptBuilds::besideRecord(openWork.path())));
    pen.opened(owed);
    // From the first package tool call on, a stop waits for the steps that belong with the package
    // step (WholeSteps). The bootstrapper packages are the first package tool call of it.
    whole.packages(package_repair_command(configurator));
    bool stoppedHalfWay = false;
    try {
        if (fullRun) installPrep();
    } catch (const interruption&) {
        // Stopped before the bootstrapper packages started: nothing owed.
        if (!whole.toolStarted()) pen.dropped(owed);
        throw;
    } catch (const error&) {
        // Its packages ended half-way by whoever stopped the run, as below.
        stoppedHalfWay = whole.toolStarted() && interruption_pending();
        if (!stoppedHalfWay) throw;
    }
    if (!stoppedHalfWay) extensions.remove(resolvedList);
    try {
        if (!stoppedHalfWay) installPackages(resolvedList, systemOnly && !ignoreSystemOnly);
    } catch (const interruption&) {
        // Stopped before the tool started: nothing to roll back, and nothing owed.
        if (!whole.toolStarted()) pen.dropped(owed);
        throw;
    } catch (const error&) {
        // A tool that failed while a stop waited was ended by whoever stopped the run: its
        // packages are half-way, which a rollback of the product cannot mend.
        stoppedHalfWay = whole.toolStarted() && interruption_pending();
        if (!stoppedHalfWay) {
            Log::Line(3) << "DEBUG: Bootstrapper::performPkgsFailureActions";
            Bootstrapper::rollbackPackages(*checked_pointer(componentManager));
            throw;
        }
    }
    if (stoppedHalfWay) {
        // Nothing that belongs with the package step runs on packages left half-way: the stop
        // takes effect now.
        Log::Line(1) << "The package tool ended before it had finished, after the run was asked to stop";
        whole.end();
        return;
    }
    // What this run's packages replace is written off with its own package step, in the same
    // write, never before: no kill leaves both owed.
    std::vector<OpenWork::Record> writtenOff;
    for (const OpenWork::Record& replaced : replacedWork)
        if (!OpenWork::sameEntry(replaced, owed)) writtenOff.push_back(replaced);
    pen.happened(owed, OpenWork::PACKAGES, std::move(writtenOff));
    for (const OpenWork::Record& replaced : replacedWork)
        Log::Line(0) << catalog_text("open_work_written_off_now", replaced_name(replaced),
                                     OpenWork::stepNames(replaced.remaining));
    replacedWork.clear();
    if (!removedWithComponents.empty())
        writeOffRemovedActions(openWork, *takenOver, owed, removedWithComponents, fullRun, pen);
    opened = owed;
    takesPost = fullRun;
    takesExtensions = !systemOnly;
}

void Installer::post(LedgerPen& pen) {
    if (!opened) return;
    // A run that takes no post step leaves the carried actions owed.
    if (!takesPost && !carriedActions.empty()) return;
    Bootstrapper::ActionList actions;
    if (takesPost) {
        // Each step that belongs with the packages runs only on what dpkg holds now, as the
        // finishing of an earlier run's entry does.
        checkOwnStep(*opened, OpenWork::POST);
        actions = postStepActions();
    }
    if (!step_bodies::post(*opened, actions, {}, pen)) throw post_step_failure(*checked_pointer(componentManager));
}

void Installer::extensions(LedgerPen& pen) {
    if (!opened) return;
    cpkgs_t list;
    if (takesExtensions) {
        checkOwnStep(*opened, OpenWork::EXTENSIONS);
        list = resolvedList;
    }
    step_bodies::extensions(*opened, list, *checked_pointer(repository), pen);
    note_package_step(PackageStep::Whole);
    Log::Line(1) << "Install command successfully completed";
    if (interruption_pending()) Log::Line(1) << "The stop takes effect now that the packages are installed";
}

void Installer::installWhole(bool systemOnly, LedgerPen& pen) {
    WholeSteps whole;
    install(systemOnly, pen, whole);
    whole.withPackages();
    post(pen);
    extensions(pen);
    whole.end();
}

OpenWork::Record Installer::openWorkRecord(bool postStep, bool extensionStep) const {
    OpenWork::Record record;
    const ComponentManager& components = *checked_pointer(componentManager);
    const bool installs = record_release(components, record);
    // The next run shows it as the command to run: it pastes as it is, a secret as a placeholder.
    record.command = pastable_command_line(saved_argc, saved_argv);
    record.remaining = OpenWork::PACKAGES | OpenWork::RECORD | OpenWork::PATCHES;
    for (const Package* p : resolvedList) {
        if (is_extension(p)) {
            if (extensionStep) record.extensions.emplace_back(p->name);
        } else if (p->getType() == 'd') {
            // A remover names what it removes by what it obsoletes.
            for (std::size_t i = 0; const DependencyPtr removed = p->getObsolete(i); ++i)
                record.removals.emplace_back(removed->getName());
        } else {
            record.packages.emplace_back(p->name, p->getVersion()->asString());
        }
    }
    // The entry waits on the product as the run leaves it, not only on what this run resolved (an
    // add resolves the component it adds): the base component's packages first.
    if (installs) {
        std::vector<std::pair<std::string, std::string>> product =
            product_packages::of_release(components, record.productId, record.version, true);
        for (auto& [name, version] : product)
            for (const auto& [resolvedName, resolvedVersion] : record.packages)
                if (resolvedName == name) version = resolvedVersion;
        for (const auto& resolved : record.packages)
            if (std::none_of(product.begin(), product.end(),
                             [&resolved](const auto& named) { return named.first == resolved.first; }))
                product.push_back(resolved);
        // What the run removes (a package removed by name) is not waited on.
        std::erase_if(product, [&record](const auto& named) {
            return std::find(record.removals.begin(), record.removals.end(), named.first) != record.removals.end();
        });
        record.packages = std::move(product);
    }
    if (postStep) {
        record.remaining |= OpenWork::POST;
        record_post_actions(components, takenSteps, record);
    }
    if (extensionStep) record.remaining |= OpenWork::EXTENSIONS;
    // A run that only removes packages installs no release: its entry is a removal's, of the
    // release it removes (or of the earlier removal it takes over).
    if (!installs && record.packages.empty() && !record.removals.empty()) {
        record.kind = OpenWork::Kind::REMOVAL;
        if (record.productId.empty() && takenOverRemoval) {
            record.productId = takenOverRemoval->productId;
            record.version = takenOverRemoval->version;
        }
    }
    return record;
}

void Installer::checkOwnStep(const OpenWork::Record& entry, unsigned step) {
    Repository& repo = *checked_pointer(repository);
    // Without a reader of the package system's own database nothing can be asked of it.
    if (!repo.hasInstalledPackageReader()) return;
    OpenWorkFinisher(this, &repo, nullptr, componentManager).checkOwnStep(entry, step);
}

void Installer::installPrep() {
    if (!bootstrapPackages.empty()) installPackages(bootstrapPackages, false);
    Log::Line(3) << "installPrep: Perform PREP actions";
    if (!Bootstrapper::performStage(*checked_pointer(componentManager), "prep")) {
        throw error(4, 0, 2, 2) << catalog_text("err_prep_actions_failed");
    }
}

std::vector<OpenWork::Action> Installer::carryOwedActions(const OpenWork::Record& earlier, bool postStep,
                                                          const std::string& recordPath, OpenWork::Record& owed) {
    carriedActions.clear();
    if ((earlier.remaining & OpenWork::POST) == 0 || earlier.postActions.empty()) return {};
    const ComponentManager& components = *checked_pointer(componentManager);
    const std::set<std::string> removed = removed_components(components, earlier.productId);
    std::vector<OpenWork::Action> carried;
    std::vector<OpenWork::Action> removedWith;
    for (const OpenWork::Action& action : earlier.postActions)
        (!action.component.empty() && removed.count(action.component) != 0 ? removedWith : carried).push_back(action);
    // Once per run: what its own post step takes, or what it has taken already, is not taken again.
    std::set<owed_actions::StepKey> own = takenSteps;
    std::vector<OpenWork::Action> ownNames;
    if (postStep)
        for (const Bootstrapper::Action* action : own_post_actions(components)) {
            ownNames.push_back(owed_actions::name(components, *action));
            own.insert(owed_actions::key_of(ownNames.back(), *action));
        }
    // The same place of the same description is the same step, whatever else is known of it.
    carried.erase(std::remove_if(carried.begin(), carried.end(),
                                 [&ownNames](const OpenWork::Action& action) {
                                     return std::find(ownNames.begin(), ownNames.end(), action) != ownNames.end();
                                 }),
                  carried.end());
    // Every carried action is found before anything changes; one that cannot be found refuses the run
    // for the entry that owes it.
    std::vector<owed_actions::Found> found_actions;
    try {
        found_actions =
            owed_actions::find(&components, carried, recordPath, KeptBuilds(KeptBuilds::besideRecord(recordPath)));
    } catch (const owed_actions::not_found& missing) {
        error e(missing);
        e.lines.assign(1, owed_words::refusal(
                              earlier, recordPath, missing.getText(),
                              std::vector<owed_steps::Way>{owed_steps::Way::REMOVE_PRODUCT,
                                                           owed_steps::Way::GIVE_UP_ONE, owed_steps::Way::GIVE_UP_ALL},
                              &components));
        throw e;
    }
    for (owed_actions::Found& found : found_actions) {
        if (own.count(found.key()) != 0) continue;
        owed.postActions.push_back(found.owed);
        carriedActions.push_back(std::move(found));
    }
    // Until its package step has removed them, the actions of the components it removes stay owed.
    owed.postActions.insert(owed.postActions.end(), removedWith.begin(), removedWith.end());
    if (!carriedActions.empty() || !removedWith.empty()) owed.remaining |= OpenWork::POST;
    return removedWith;
}

void Installer::writeOffRemovedActions(OpenWork& openWork, const OpenWork::Record& earlier,
                                       const OpenWork::Record& owed, const std::vector<OpenWork::Action>& actions,
                                       bool postStep, LedgerPen& pen) {
    std::optional<OpenWork::Record> record;
    for (OpenWork::Record& entry : openWork.entries())
        if (OpenWork::sameEntry(entry, owed)) record = std::move(entry);
    if (!record) return;
    std::set<std::string> components;
    for (const OpenWork::Action& action : actions) {
        components.insert(action.component);
        record->postActions.erase(std::remove(record->postActions.begin(), record->postActions.end(), action),
                                  record->postActions.end());
    }
    if (record->postActions.empty() && !postStep) record->remaining &= ~static_cast<unsigned>(OpenWork::POST);
    if (record->remaining == 0)
        pen.dropped(*record);
    else
        pen.opened(*record);
    Log::Line(0) << catalog_text("open_work_actions_written_off", replaced_name(earlier), joined(components));
}

Bootstrapper::ActionList Installer::postStepActions() {
    Log::Line(3) << "installPost: Perform POST actions";
    // Where a stopped run ended is the post step, not the package step before it.
    Progress().step("install_post", "Running the post-installation actions");
    const ComponentManager& components = *checked_pointer(componentManager);
    // The owed actions carried over, then the run's own; a step this run has taken is not taken again.
    Bootstrapper::ActionList list;
    for (const char* stage : {"execute", "commit", "rollback"}) {
        for (const owed_actions::Found& found : carriedActions)
            if (found.owed.stage == stage) list.push_back(found.command.get());
        Bootstrapper::ActionList own;
        Bootstrapper::getActionsSequence(components, Bootstrapper::SequenceMatch{"post", stage, ""}, own);
        for (const Bootstrapper::Action* action : own) {
            if (!takenSteps.empty() && takenSteps.count(owed_actions::key_of(components, *action)) != 0) {
                Log::Line(3) << "DEBUG: post action already taken in this run: " << action->parent_name;
                continue;
            }
            list.push_back(action);
        }
    }
    return list;
}

void Installer::installPost() {
    if (!Bootstrapper::runTransaction(postStepActions())) throw post_step_failure(*checked_pointer(componentManager));
}

void Installer::downloadPackages() { checked_pointer(repository)->downloadPackages(resolvedList); }

void Installer::checkPackageSet(const std::vector<std::string>& holdList) {
    Log::Line(1) << "Check package set before installation";
    std::vector<Regexp> held;
    held.reserve(holdList.size());
    for (const std::string& pattern : holdList) held.emplace_back(pattern.c_str());
    const auto isHeld = [&held](const std::string& name) { return match_any_regexp(held, name); };

    Repository* repo = &*checked_pointer(repository);
    for (const Package* p : resolvedList) {
        if (p->getType() == 's') continue;
        for (std::size_t i = 0; const DependencyPtr d = p->getObsolete(i); ++i) {
            if (dynamic_cast<const DependencyLogical*>(d.get()) == nullptr) continue;
            const std::string name = d->getName();
            if (isHeld(name)) {
                Log::Line(1) << "Package " << name << " cannot be removed"
                             << " because its name matches with one from holded packages regexpr list";
                throw error(5, 1, 1, 1) << catalog_text("err_rmhold", name);
            }
        }
        const Package* installed = repo->findInstalled(p->name);
        if (installed == nullptr) continue;
        if (checks_downgrades(configurator) && *p->getVersion() < *installed->getVersion()) {
            Log::Line(1) << "Package " << *p << " is within installation list\nbut newer package " << *installed
                         << " is already installed in system.";
            throw error(5, 1, 1, 2) << catalog_text("err_downgrade", installed->name);
        }
        if (isHeld(installed->name) && !(*p->getVersion() == *installed->getVersion())) {
            Log::Line(1) << "Package " << *installed << " can't be upgraded"
                         << "  because installed package " << *p
                         << " is holded (it's name matches with hold list regexpr).";
            throw error(5, 1, 1, 1) << catalog_text("err_hold_replace", printed(*installed));
        }
    }
}

namespace {

bool is_remover(const Package* p) { return p->getType() == 'd' && p->getObsolete(0) != nullptr; }

bool holds(Repository& repo, const Package* p) {
    const std::span<Package* const> sameName = repo.named(p->name);
    return std::find(sameName.begin(), sameName.end(), p) != sameName.end();
}

}  // namespace

std::unique_ptr<Package> Installer::releaseMadePackage(const Package*) { return nullptr; }

void Installer::updateSystemRepository(const cpkgs_t& group) {
    if (Log::writes(3)) Log::Line(3) << "DEBUG: Installer::updateSystemRepository() entry:";
    Repository* repo = &*checked_pointer(repository);
    // Only what this group took out of the system is purged: a purge walks every package, and a
    // walk per group would make a long install list quadratic.
    bool removedAny = false;
    // The type test is a dynamic cast: made once per package rather than once per loop.
    std::vector<const Package*> members;
    members.reserve(group.size());
    for (const Package* p : group) {
        if (!is_extension(p)) members.push_back(p);
    }
    for (const Package* p : members) {
        for (Package* old : repo->findObsoleted(p)) {
            if (old->getType() != 's') continue;
            Log::Line(3) << "DEBUG: The package " << *old
                         << " was removed from the system because it was replaced (obsoleted) with package " << *p;
            old->setType('z');
            removedAny = true;
        }
        if (!is_remover(p)) continue;
        // Packages that provide no capability of their own name (dpkg's) are not linked to the
        // remover's obsoletes: what it removed is found by name as well.
        const std::string arch = p->getProperty(REMOVER_ARCH);
        for (Package* old : repo->named(StringPool::intern(p->getObsolete(0)->getName()))) {
            if (old->getType() != 's' || is_extension(old)) continue;
            if (!arch.empty() && arch != old->arch) continue;
            Log::Line(3) << "DEBUG: The package " << *old << " was removed from the system by " << *p;
            old->setType('z');
            removedAny = true;
        }
    }
    for (const Package* p : members) {
        for (Package* old : repo->named(p->name)) {
            if (old->getType() != 's' || !(*old->getVersion() < *p->getVersion())) continue;
            Log::Line(3) << "DEBUG: The package " << *old
                         << " was removed from the system because it was replaced with the newer package " << *p;
            old->setType('z');
            removedAny = true;
        }
    }
    for (const Package* p : members) {
        if (p->getType() == 'd') continue;
        if (!holds(*repo, p)) {
            std::unique_ptr<Package> owned = releaseMadePackage(p);
            if (!owned && configurator) owned = configurator->releaseMadePackage(p);
            // The repository keeps what it holds to the end of the run.
            if (owned && repo->addPackage(owned.get(), nullptr)) owned.release();
        }
        // The repository owns its packages; the lists only hold them read-only.
        const_cast<Package*>(p)->setType('s');
        if (Log::writes(3)) Log::Line(3) << "DEBUG: The package " << *p << " is now installed in the system";
    }
    if (removedAny) repo->purgeRemoved();
}

bool Installer::hasKernelToInstall() const {
    for (const Package* p : resolvedList) {
        if (p->getType() != 's' && p->isKernel()) return true;
    }
    return false;
}

std::string Installer::reportedErrorText(const error& failure) {
    std::string text = failure.getText();
    strip_trailing_chars(text, '\n');
    return text;
}

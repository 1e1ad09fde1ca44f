/*
 * Turns the patch lists attached to builds into a table of patches per product release, then
 * selects, applies and follows up those that are due. Loading must come first, since selection,
 * the questions about due patches and the patch step all read that table. One traversal compares
 * the table with the database of installed patches and hands its choices to small visitors that
 * mark, ask, check, prepare or apply. Two force flags, shared by these methods, widen the choice.
 * The patch step records in a ledger what is still owed before the system changes and writes it
 * off afterwards, so a later run can resume the follow-ups.
 */
#include "run/MicroUpdateManager.h"

#include "common/Bootstrapper.h"
#include "common/ChildProcess.h"
#include "common/LedgerPen.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/OptionValues.h"
#include "common/ProductsProgress.h"
#include "common/Progress.h"
#include "common/ProgressValueRender.h"
#include "common/RunState.h"
#include "common/SecretArguments.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/tinybind.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/ProductPackages.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "run/MUEntityCmd.h"
#include "run/MUEntityFile.h"
#include "run/MUInstalledDB.h"
#include "run/StatusServer.h"

namespace {

std::string entry_name(const MicroUpdateManager::ProductPatches& entry) {
    return entry.productId + "-" + entry.version;
}

// Yields the directory part with its slash, so a file name can be appended directly:
// "a/b/list.xml" gives "a/b/", and "list.xml" gives an empty string.
std::string base_location(const std::string& location) {
    auto slash = location.rfind('/');
    // A list at the top of the source has its files there too; "/" would make their names absolute,
    // which the fetcher refuses.
    return slash == std::string::npos ? "" : location.substr(0, slash) + "/";
}

// The file name of an item is joined below the list's directory; it must stay there.
bool unsafe_item_name(const std::string& name) {
    if (name.empty() || name[0] == '/') return true;
    std::string::size_type start = 0;
    // Compares whole path segments, so "a/../b" and "a/.." are refused while "..a/b" passes. The
    // bound is <= because a trailing slash leaves start equal to the length: for "a/", start
    // becomes 2, the last segment is empty, and start then moves to 3 and ends the loop. A start
    // beyond the length would make compare throw.
    while (start <= name.size()) {
        auto end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// "true" sets the bit, "false" clears it, anything else leaves it alone.
void flag_bit(const tinybind::Element& element, const char* attr, unsigned bit, unsigned& set, unsigned& clear) {
    const std::string value = tinybind::get_optional_attribute(element, attr);
    if (value == "true")
        set |= bit;
    else if (value == "false")
        clear |= bit;
}

bool options_reinstall_patch() { return OptionValues::instance().reinstallPatch; }

// Whether this run removes the release: it removes a component of it and leaves none installed.
// The release's own state is not read again after the package step.
bool release_removed(const ComponentManager& components, const Release* release) {
    // One component that stays installed settles the answer as false at once. A release with no
    // component among the nodes, or none marked for removal, also gives false, so true needs at
    // least one actual removal.
    bool removing = false;
    for (const auto& node : components.nodes) {
        const auto* component = dynamic_cast<const QzComponent*>(node.get());
        if (!component || !component->build || component->build->getParent().get() != release) continue;
        if (!component->willBeNotInstalled()) return false;
        removing = removing || component->isToRemove();
    }
    return removing;
}

// The ledger's entry of a product release, as the patch step opens it when it has none: it names
// the packages of the product that its follow-ups wait on, as an installation's entry does.
OpenWork::Record release_entry(const std::string& productId, const std::string& version,
                               const ComponentManager* components = nullptr) {
    // Without components the packages stay empty; installPatches and followUp use that short form
    // to name a release whose step has happened. The form with components is for opening owed
    // work, where the packages matter.
    OpenWork::Record entry;
    entry.productId = productId;
    entry.version = version;
    entry.command = pastable_command_line(saved_argc, saved_argv);
    if (components != nullptr) entry.packages = product_packages::of_release(*components, productId, version, true);
    return entry;
}

// The patch follow-ups the ledger holds owed for the release (for every release with an empty id).
unsigned owed_follow_ups(const std::string& productId, const std::string& version) {
    // Merges the remaining steps of the matching INSTALL entries into one mask, reduced to the
    // patch follow-ups. With an empty productId the version is not looked at either, which is how
    // installPatches asks whether some release still waits for the restart.
    unsigned owed = 0;
    for (const OpenWork::Record& entry : OpenWork().entries())
        if (entry.kind == OpenWork::Kind::INSTALL &&
            (productId.empty() || (entry.productId == productId && entry.version == version)))
            owed |= entry.remaining & OpenWork::PATCH_FOLLOW_UPS;
    return owed;
}

// The status record names the step a run is in, and where a stopped run ended.
// Puts the patch manager's flags back as they were when it goes.
struct Restore {
    // Holds references to the live flags and copies of their values at construction, so it must be
    // created before the flags are changed. The destructor also runs when an exception leaves the
    // scope, so a failed step does not leave a forced selection behind.
    Restore(bool& reinstall, bool& old) : reinstall(reinstall), old(old), savedReinstall(reinstall), savedOld(old) {}
    ~Restore() {
        reinstall = savedReinstall;
        old = savedOld;
    }
    bool& reinstall;
    bool& old;
    const bool savedReinstall;
    const bool savedOld;
};

void publish_patch_step() { Progress().step("install_patches", catalog_text("process_install_patches")); }

}  // namespace

// The flags are raised and not lowered here, so the object sums up one traversal; asking a new
// question needs a new object.
void MicroUpdateManager::PatchesCheck::visit(std::weak_ptr<MUPatch>, QzComponent*, int reason) {
    if (reason == REASON_NEW) hasNew = true;
    if (reason == REASON_REINSTALL) hasReinstall = true;
    if (reason == REASON_OLD_REINSTALL) hasOldReinstall = true;
}

// The fetcher must not be null, because it is dereferenced to make the copy in ownFetcher. Patch
// lists are fetched through the original, the files of patches through the copy, whose address the
// file items keep. The manager therefore has to outlive the use of its patches.
MicroUpdateManager::MicroUpdateManager(FileFetcher* fetcher_, ComponentManager* componentManager_)
    : fetcher(fetcher_),
      ownFetcher(*fetcher_),
      patchingCounter(std::make_shared<ProgressValue<unsigned int>>()),
      downloadCounter(std::make_shared<ProgressValue<unsigned int>>()),
      componentManager(componentManager_) {
    // With the option set both flags start true, so installed and older patches are selected
    // throughout, not just in the patch step.
    force_reinstall = force_old = options_reinstall_patch();
}

MicroUpdateManager::~MicroUpdateManager() {
    Log::Line(3) << "MicroUpdateManager::~MicroUpdateManager entry";
    // An exception that left a destructor would end the process, so each failure of this last save
    // ends as a log line, including types unknown here.
    try {
        MUInstalledDB::instance().flush();
    } catch (error& e) {
        Log::Line(1) << "Error: failed to read or save microupdates.xml: " << e.getText();
    } catch (tinybind::err& e) {
        Log::Line(1) << "Error: failed to read or save microupdates.xml: " << e.text;
    } catch (...) {
        Log::Line(1) << "Error: failed to read or save microupdates.xml: unexpected error";
    }
}

// Visits the due patches of one product, or of the whole table when productId is empty. Within a
// release they come in ascending version order, the order of PatchSet. The database is asked patch
// by patch during the walk, so a visitor that changes the record influences the choice for the
// patches after it.
void MicroUpdateManager::accept(Visitor& visitor, const std::string& productId) {
    Log::Line(3) << "DEBUG: MicroUpdateManager::accept entry: iterate patches";
    MUInstalledDB& db = MUInstalledDB::instance();
    for (auto& entry : table) {
        if (!productId.empty() && entry.productId != productId) continue;
        QzComponent* base = componentManager->getBaseComponent(entry.productId);
        auto release = base->build->getParent();
        if (!release) throw INTERNAL_ERROR;
        // The table can hold another version of the product than the one whose components are
        // loaded. Its patches are passed over, since base would then belong to a different
        // release.
        if (!(release->version == Version(entry.version))) {
            Log::Line(2) << "Skip patches for product " << entry_name(entry)
                         << "because loaded components for release version " << release->version.asString();
            continue;
        }
        Log::Line(3) << "DEBUG: MicroUpdateManager::accept: iterate patches for " << entry_name(entry);
        // Must come before the next line, because dereferencing rbegin() of an empty set is
        // undefined. Entries are created just to receive a patch, so an empty one means the table
        // is broken.
        if (entry.patches.empty()) throw INTERNAL_ERROR;
        const auto& last = *entry.patches.rbegin();
        for (const auto& patch : entry.patches) {
            if (patch->getProductId() != entry.productId) throw INTERNAL_ERROR;
            if (patch->getProductVersion() != entry.version) throw INTERNAL_ERROR;
            int reason;
            // Example: version 5 is installed and the lists offer 4, 5 and 6. With no force flag
            // only 6 is visited, as new. With force_reinstall 5 is added as a reinstallation, and
            // with force_old as well 4 is added as an old one. The order of the tests matters:
            // force_old has no effect while force_reinstall is false, because the second branch
            // has already skipped the patch.
            if (!db.isInstalledOrSuperseded(patch)) {
                Log::Line(3) << "DEBUG: patch " << patch->getName() << " not installed, accept.";
                reason = REASON_NEW;
            } else if (!force_reinstall) {
                Log::Line(3) << "DEBUG: patch " << patch->getName() << " is already installed, skip it.";
                continue;
            } else if (db.isInstalled(patch)) {
                Log::Line(3) << "DEBUG: accept patch " << patch->getName() << " because force_reinstall.";
                reason = REASON_REINSTALL;
            } else if (force_old) {
                Log::Line(3) << "DEBUG: accept patch " << patch->getName()
                             << " because --reinstall-patch forces reinstallation of old patches";
                reason = REASON_OLD_REINSTALL;
            } else {
                Log::Line(3) << "DEBUG: patch " << patch->getName() << " is older than already installed, skip it";
                continue;
            }
            // The comparison is between pointers, which is enough because last comes from the same
            // set. An earlier patch that carries items means the newest one does not replace it;
            // it is logged and still visited.
            if (!patch->getItems().empty() && patch != last)
                Log::Line(3) << "DEBUG: Warning: product " << entry_name(entry) << " contains non-empty patch "
                             << patch->getVersion().asStringNoRelease() << " that is not last "
                             << "(among " << entry.patches.size() << " patches). Will process it anyway.";
            visitor.visit(patch, base, reason);
        }
    }
}

// Marks the base component of each product with a selected patch. A component is marked once per
// selected patch, and when reinstallation is forced also for patches that are already installed.
void MicroUpdateManager::markComponentsWithMicroUpdates() {
    struct Mark : Visitor {
        void visit(std::weak_ptr<MUPatch>, QzComponent* base, int) override {
            Log::Line(3) << "DEBUG: MicroUpdateManager::markComponentsWithMicroUpdates: mark " << base->name << " "
                         << base->getDescription();
            base->setMicroUpdateAvailable();
        }
    } mark;
    Log::Line(3) << "DEBUG: MicroUpdateManager::markComponentsWithMicroUpdates entry";
    if (table.empty()) Log::Line(3) << "No any patches";
    accept(mark, "");
    Log::Line(3) << "DEBUG: MicroUpdateManager::markComponentsWithMicroUpdates exit";
}

// Answers with a dry traversal under the current force flags: nothing is fetched or applied. An
// already installed patch therefore counts as needed once force_reinstall is set.
bool MicroUpdateManager::needsPatch(const std::string& productId) {
    Log::Line(3) << "DEBUG: MicroUpdateManager::needsPatch entry";
    PatchesCheck check;
    accept(check, productId);
    const bool result = check.hasNew || check.hasReinstall || check.hasOldReinstall;
    Log::Line(3) << "DEBUG: MicroUpdateManager::needsPatch(" << productId << "): exited with "
                 << (result ? "true" : "false");
    return result;
}

bool MicroUpdateManager::offersOnlyOlderPatches() {
    // Asked as if the reinstallation were forced: no patch to apply then, yet an older one to put
    // back in place of the installed.
    const Restore restore(force_reinstall, force_old);
    force_reinstall = true;
    // If force_old is already set, needsPatch counts older patches itself and the answer is false.
    // Otherwise, with 5 installed and only 4 offered, needsPatch finds nothing, isPatchUnsafe then
    // finds 4, and the answer is true. If 5 is offered too, it counts as a reinstallation and the
    // answer is false.
    return !needsPatch("") && isPatchUnsafe();
}

// Raises force_old for one traversal to find patches older than the installed ones. It leaves
// force_reinstall as it is, and while that is false the traversal skips such patches and the
// answer is false.
bool MicroUpdateManager::isPatchUnsafe() {
    const bool saved = force_old;
    force_old = true;
    PatchesCheck check;
    try {
        accept(check, "");
    } catch (...) {
        // The flag has to be put back on this path too, or a failed question would widen the
        // selections made after it.
        force_old = saved;
        throw;
    }
    force_old = saved;
    Log::Line(3) << "DEBUG: MicroUpdateManager::isPatchUnsafe: exited with "
                 << (check.hasOldReinstall ? "true" : "false");
    return check.hasOldReinstall;
}

void MicroUpdateManager::apply(const Installer* installer, const Repository* repository, const std::string& productId,
                               LedgerPen& pen) {
    for (const auto& entry : table) {
        // Relies on each entry holding at least one patch. The break leaves only the inner loop,
        // so the warning appears once per release, and it covers the whole table rather than just
        // the requested product.
        const auto& last = *entry.patches.rbegin();
        for (const auto& patch : entry.patches) {
            if (!patch->getItems().empty() && patch != last) {
                Log::Line(2) << "Warning: patch for product " << entry_name(entry) << " is not cumulative";
                break;
            }
        }
    }
    // Set on ownFetcher because the file items of the patches download through it; the fetcher
    // used for the lists is not touched.
    ownFetcher.setTotalProgress(downloadCounter);
    auto renderer = PatchingProgressRenderer::create();
    renderer->observe(patchingCounter);

    struct Check : Visitor {
        // The table owns the patches, so the weak pointer can be locked without a test for the
        // duration of the visit.
        void visit(std::weak_ptr<MUPatch> patch, QzComponent*, int) override { patch.lock()->check(); }
    } check;
    struct Prepare : Visitor {
        void visit(std::weak_ptr<MUPatch> patch, QzComponent*, int) override { patch.lock()->prepare(); }
    } prepare;
    struct Apply : Visitor {
        Apply(const Installer* i, const Repository* r, LedgerPen& p, const ComponentManager* c)
            : installer(i), repository(r), pen(p), components(c) {}
        // The order inside a visit is fixed: a pending stop is honoured first, then the debt is
        // written to the ledger, the patch is applied, and the record is saved. Nothing has
        // changed for this patch while a stop can still take effect.
        void visit(std::weak_ptr<MUPatch> weak, QzComponent* base, int) override {
            // Between patches a stop takes effect; a patch begun is applied whole.
            check_interruption();
            const std::string package = base->name + " patches";
            ProductsProgress* progress = ProductsProgress::instance();
            if (progress) progress->add_product_package(base->build->getParent(), package);
            const std::shared_ptr<MUPatch> patch = weak.lock();
            {
                InterruptionDeferral whole;
                // Owed before the patch changes anything (where no ledger can be kept, nothing is
                // changed): a run cut short from here on leaves the product's follow-up and the
                // restart to the next run, and the patch too until it is recorded.
                pen.owed(release_entry(patch->getProductId(), patch->getProductVersion(), components),
                         OpenWork::PATCH_FOLLOW_UPS);
                patch->apply();
                // Saved after each patch rather than at the end, so a failure in a later patch
                // does not lose the record of this one.
                MUInstalledDB::instance().flush();
            }
            note_patch_applied(patch->getName());
            if (progress) progress->set_progress(3, package);
        }
        const Installer* installer;
        const Repository* repository;
        LedgerPen& pen;
        const ComponentManager* components;
    } applyVisitor(installer, repository, pen, componentManager);

    // Three full passes instead of one: a patch that fails its check or preparation throws before
    // the first patch of the product has been applied. Each pass selects anew, so the flags must
    // not change between them.
    accept(check, productId);
    accept(prepare, productId);
    accept(applyVisitor, productId);
    renderer->finish();
}

void MicroUpdateManager::foldOwedMarks(LedgerPen& pen) {
    MUInstalledDB& db = MUInstalledDB::instance();
    // Most of the work is skipped when the database holds neither mark, which also avoids
    // rewriting it.
    if (!db.anyOwed(MUInstalledDB::OWED_POST_PATCH | MUInstalledDB::OWED_RESTART)) return;
    // The ledger first, then the marks go: a kill in between folds them in again, to the same.
    for (const MUInstalledDB::product_t& product : db.products) {
        // Translates the database's own bits into ledger steps. A product that owes both ends with
        // POST_PATCH | RESTART; one that owes neither gets no ledger entry.
        unsigned steps = 0;
        if (product.owed & MUInstalledDB::OWED_POST_PATCH) steps |= OpenWork::POST_PATCH;
        if (product.owed & MUInstalledDB::OWED_RESTART) steps |= OpenWork::RESTART;
        if (steps == 0) continue;
        Log::Line(1) << "The patch follow-ups owed for " << product.id << " " << product.version << " by "
                     << MUInstalledDB::path() << " are kept in " << pen.path()
                     << " now: " << OpenWork::stepNames(steps);
        pen.owed(release_entry(product.id, product.version, componentManager), steps);
    }
    db.clearOwed(MUInstalledDB::OWED_POST_PATCH | MUInstalledDB::OWED_RESTART);
    db.flush();
}

// Handles the releases one after another: patches first, then that release's post-patch actions,
// and a single panel restart after the loop. Old marks are folded into the ledger before the
// option is looked at, so they are kept even when patching is skipped. An error thrown on the way
// leaves the steps not yet written off owed in the ledger.
bool MicroUpdateManager::installPatches(Installer* installer, Repository* repository, LedgerPen& pen,
                                        bool reinstallOld) {
    foldOwedMarks(pen);
    if (OptionValues::instance().skipPatch) {
        // The follow-ups of patches applied earlier stay owed: the run is refused for them.
        Log::Line(1) << "Patches will not be installed since --skip-patch option was specified.";
        pen.happened(OpenWork::PATCHES);
        return false;
    }
    // The admin's answer is this step's alone.
    const Restore restore(force_reinstall, force_old);
    // Must follow the construction of Restore, which saves the values found at that moment. Both
    // flags are needed, since force_old is not consulted without force_reinstall.
    if (reinstallOld) force_reinstall = force_old = true;
    bool patched = false;
    // Owed work of an earlier run done by this step.
    bool followedUp = false;
    for (auto& entry : table) {
        QzComponent* base = componentManager->getBaseComponent(entry.productId);
        auto release = base->build->getParent();
        if (!release) throw INTERNAL_ERROR;
        if (!(release->version == Version(entry.version))) {
            Log::Line(2) << "Skip patches for product " << entry_name(entry)
                         << "because components were loaded for other product version or not loaded at all.";
            continue;
        }
        // Looked up by the exact id and version text, so leaveUnpatched has to be called with the
        // same spelling before this step runs.
        if (givenUp.count({entry.productId, entry.version}) != 0) {
            Log::Line(1) << "Patches for " << entry.productId << " " << entry.version
                         << " will not be installed since the run gave them up.";
            continue;
        }
        const std::string installed = base->getInstalledVersion();
        const std::string available = base->getAvailableVersion();
        // Explains a difference between the two version texts. With 1.0 installed and 1.1
        // available, the release is patched if this run upgrades the component, and refused as not
        // up to date if it does not.
        const bool upgrading = base->isToInstallOrUpgrade();
        Log::Line(3) << "DEBUG: " << base->name << " v." << installed << " was installed, and we "
                     << (upgrading ? "did" : "did not") << " upgrade to v." << available;
        const std::string head = "Patch for " + entry.productId + " " + entry.version;
        // The tests run from the strongest refusal to the weakest, and needsPatch comes last. The
        // removal test is separate because isInstalled() can still report a release that this run
        // has just removed.
        if (!release->isInstalled() || release_removed(*componentManager, release.get())) {
            Log::Line(1) << head << " will not be installed since the product is not installed.";
        } else if (!upgrading && installed != available) {
            Log::Line(1) << head << " will not be installed since the product is not up-to-date.";
        } else if (!needsPatch(entry.productId)) {
            Log::Line(1) << head << " will not be installed since it is already applied.";
            // Only the post-patch actions are caught up on here. A restart left over is handled
            // once after the loop, whatever release owes it.
            if (owed_follow_ups(entry.productId, entry.version) & OpenWork::POST_PATCH) {
                // An earlier run recorded the patch and ended before the product's follow-up.
                Log::Line(1) << "The post-patch actions of " << entry.productId << " " << entry.version
                             << " were left by an earlier run; running them now.";
                keep_status_server();
                publish_patch_step();
                InterruptionDeferral whole;
                followUp(entry, base->build, pen);
                followedUp = true;
            }
        } else {
            Log::Line(1) << head << " will be installed.";
            if (!patched) Log::Line(0) << catalog_text("process_install_patches");
            // Applying a patch changes the system: progress queries are answered after the run too.
            keep_status_server();
            if (!patched) publish_patch_step();
            // Throws if a patch fails, so the write-off and the follow-up below are reached only
            // when the due patches of this product have been applied.
            apply(installer, repository, entry.productId, pen);
            // Its patches are in and recorded: what the release still owes is the follow-ups alone,
            // also when one of them fails now.
            pen.happened(release_entry(entry.productId, entry.version), OpenWork::PATCHES);
            {
                // The product's follow-up belongs with its patches.
                InterruptionDeferral whole;
                followUp(entry, base->build, pen);
            }
            patched = true;
        }
    }
    // The patches are in: what is left of the step is the follow-ups, each owed on its own.
    pen.happened(OpenWork::PATCHES);
    // A restart that an earlier run owes is done here too, once, even when nothing is patched now.
    if (patched || (owed_follow_ups("", "") & OpenWork::RESTART) != 0) {
        InterruptionDeferral whole;
        MUInstalledDB::instance().flush();
        if (!patched) {
            Log::Line(1) << "The control panel's restart after patching was left by an earlier run; restarting it now.";
            keep_status_server();
            followedUp = true;
        }
        // Throws when the restart fails, and the write-off below is then not reached: the restart
        // stays owed and the next run tries it again.
        restartPanelService();
        // Of every entry whose post-patch actions are done: one restart serves them all.
        pen.happened(OpenWork::RESTART);
    }
    note_patch_step_done();
    // A stop that waited for the step takes effect before the run says it succeeded.
    check_interruption();
    if (patched) Log::Line(0) << "\n" << catalog_text("process_patches_installed");
    // Work done for an earlier run counts as well, so true does not mean that a patch was
    // installed now.
    return patched || followedUp;
}

void MicroUpdateManager::leaveUnpatched(const std::string& productId, const std::string& version) {
    // Adding the same release twice changes nothing, since the set keeps one copy of each pair.
    givenUp.emplace(productId, version);
}

void MicroUpdateManager::followUp(const ProductPatches& entry, const std::shared_ptr<Build>& build, LedgerPen& pen) {
    // Runs before the write-off on purpose: a critical action that fails throws here, and
    // POST_PATCH stays owed for a later run.
    applyPostMuActions(entry.productId, build);
    // Written off once they ran; the restart stays owed until it has run.
    pen.happened(release_entry(entry.productId, entry.version), OpenWork::POST_PATCH);
}

// Runs the build's post-patch actions in their listed order and stops at the first critical
// failure. Nothing is noted per action, so when a later run catches up, those that had succeeded
// before the failure run again.
void MicroUpdateManager::applyPostMuActions(const std::string& productId, const std::shared_ptr<Build>& build) {
    auto release = build->getParent();
    if (!release) throw INTERNAL_ERROR;
    // Taken from the database and not from the table, so the actions see the version recorded as
    // installed. It can be null; the actions then still run, with the placeholder left unreplaced.
    const MUInstalledDB::patch_t* last =
        MUInstalledDB::instance().lastPatch(productId, std::string(release->version.version()));
    std::string value;
    if (last)
        value = last->version.asStringNoRelease();
    else
        Log::Line(2) << "Warning: apply post-mu actions for product " << productId << " but patch was not found";
    const std::vector<Bootstrapper::Action*> actions = build->actions;
    for (const Bootstrapper::Action* action : actions) {
        if (action->stage != "post-patch") continue;
        // The substitution writes the version into the action, so it is done on a clone. The
        // build's own action keeps its placeholder and can be used again.
        std::unique_ptr<Bootstrapper::Action> copy(action->clone());
        if (last) copy->substitute("$MICROUPDATE_VERSION", value);
        if (copy->execute()) continue;
        // The patch is in place but its follow-up did not run: the step must not pass as a success.
        if (!copy->critical) {
            // A failure that is not critical is logged and forgotten: followUp still writes the
            // post-patch step off.
            Log::Line(1) << "Warning: post-patch action of " << productId << " failed";
            continue;
        }
        error e(4, 2, 2, 2);
        e << "Post-patch action of " << productId << " failed after its patches were applied";
        throw e;
    }
}

void MicroUpdateManager::restartPanelService() {
    const char* script = "/etc/init.d/vmz";
    // Where the script does not exist this returns normally, and installPatches then writes the
    // restart off like one that ran.
    if (!fileops::exists(script)) return;
    // A restart that fails leaves the panel down or on the old code: the run must say so.
    const int code = check_exit_status(std::string(script) + " restart", false, false);
    if (code != 0) {
        error e(4, 2, 2, 2);
        e << "The control panel service could not be restarted after patching: " << script
          << " restart exited with code " << code;
        throw e;
    }
}

std::vector<MUInstalledDB::Release> MicroUpdateManager::recordedReleases(const BuildManager* buildManager) const {
    struct V : BuildManager::Visitor {
        explicit V(const ComponentManager& c) : components(c) {}
        void visitRelease(std::shared_ptr<Release> release) override {
            if (!release->selected) return;
            const std::string version(release->version.version());
            // Removal is tested first because isInstalled() may still be true for a release this
            // run removed; the other order would record it as installed. A selected release that
            // is neither removed nor installed does not appear in the result.
            if (release_removed(components, release.get()))
                releases.push_back({release->product->id, version, true});
            else if (release->isInstalled())
                releases.push_back({release->product->id, version, false});
        }
        void visitAddon(Addon*) override {}
        void visitBuild(Build*) override {}
        const ComponentManager& components;
        std::vector<MUInstalledDB::Release> releases;
    } v(*componentManager);
    buildManager->accept(v);
    return v.releases;
}

std::shared_ptr<MUPatch> MicroUpdateManager::getLatestPatch(const std::string& productId,
                                                            const std::string& version) const {
    // The last element of the ordered set has the highest version. The release is matched by text,
    // and null is returned when it has no patches.
    for (const auto& entry : table)
        if (entry.productId == productId && entry.version == version && !entry.patches.empty())
            return *entry.patches.rbegin();
    return nullptr;
}

MicroUpdateManager::PatchSet MicroUpdateManager::getPatches(const std::string& productId,
                                                            const std::string& version) const {
    // Returns a new set, so the caller can change it without touching the table, but the patches
    // themselves are shared with it.
    PatchSet result;
    for (const auto& entry : table)
        if (entry.productId == productId && entry.version == version)
            result.insert(entry.patches.begin(), entry.patches.end());
    return result;
}

void MicroUpdateManager::loadReleasePatches(std::weak_ptr<Build> build) {
    auto locked = build.lock();
    // The local pointer keeps the build alive for the whole loop; an expired build is an internal
    // error rather than an empty list.
    if (!locked) throw INTERNAL_ERROR;
    const std::vector<std::string> locations = locked->patchLists;
    for (const auto& location : locations) parseUrl(build, location);
}

// Reads one patch list into the table. An error ends this list alone, so the caller goes on with
// the next one; patches added before the error stay. A stop is passed on instead of being logged
// as a bad list.
void MicroUpdateManager::parseUrl(std::weak_ptr<Build> build, const std::string& location) {
    Log::Line(3) << "MicroUpdateManager::parseUrl: " << location;
    try {
        const std::string local = fetcher->getFile(location, "", "");
        tinybind::Document doc(local);
        tinybind::Element root(doc.root("patches"));
        // Derived from the list's location in the source, not from the local copy, because the
        // patch files are fetched relative to the source.
        const std::string base = base_location(location);
        for (tinybind::child_iterator p(root, "product"); p; ++p) {
            std::string id, version;
            if (!isCompatible(*p, build, id, version)) {
                std::ostringstream buildText;
                buildText << *build.lock();
                Log::Line(2) << "Skipping the patch from " << location << " for " << id << " version " << version
                             << " because it is incompatible with " << buildText.str();
                continue;
            }
            for (tinybind::child_iterator c(tinybind::Element(*p), "patch"); c; ++c) {
                tinybind::Element element(*c);
                auto patch =
                    std::make_shared<MUPatch>(id, version, tinybind::get_optional_attribute(element, "version"),
                                              tinybind::get_optional_attribute(element, "timestamp"),
                                              string_to_bool(tinybind::get_optional_attribute(element, "security")),
                                              string_to_bool(tinybind::get_optional_attribute(element, "forced")),
                                              tinybind::get_optional_attribute(element, "type"));
                parse_patch_items(patch, *c, base);
                // Done after the items have been parsed, so a patch whose items fail does not
                // enter the table. The set treats equal versions as the same patch: if two lists
                // carry one version, the patch read first is kept and the later one is dropped.
                getProductPatches(id, version).patches.insert(patch);
            }
        }
    } catch (const interruption&) {
        throw;
    } catch (error& e) {
        Log::Line(0) << "Unable to process patch config: " << location << ": " << e.getText();
    }
}

bool MicroUpdateManager::isCompatible(TiXmlElement* product, std::weak_ptr<Build> build, std::string& id,
                                      std::string& version) {
    tinybind::Element element(product);
    // Both outputs are filled before the first test, because the caller names them in its message
    // when the answer is false and builds the patches from them when it is true.
    id = tinybind::get_optional_attribute(element, "id");
    version = tinybind::get_optional_attribute(element, "version");
    auto release = build.lock()->getParent();
    if (!release || !release->product) throw INTERNAL_ERROR;
    if (id != release->product->id) return false;
    return Version(version) == release->version;
}

void MicroUpdateManager::parse_patch_items(const std::shared_ptr<MUPatch>& patch, TiXmlElement* element,
                                           const std::string& base) {
    // A patch without children is valid and simply has no items. Once there is a child, a package
    // element is required, and its absence is an internal error.
    if (!element->FirstChild()) return;
    tinybind::Element package(element);
    tinybind::select_child_by_name(package, "package");
    if (!package.element) throw INTERNAL_ERROR;
    for (tinybind::child_iterator it(package, ""); it; ++it) {
        tinybind::Element item(*it);
        try {
            const std::string name = tinybind::get_element_name(item);
            if (name == "file") {
                parse_file_entity(patch, *it, base);
            } else if (name == "shell") {
                patch->addItem(
                    std::make_shared<MUEntityCmd>(patchingCounter, tinybind::get_optional_attribute(item, "cmd")));
            } else {
                error e(1, 1, 1, 3);
                e << "Unsupported item type: " << name << " " << tinybind::get_position_text(item);
                throw e;
            }
        } catch (error& e) {
            // Adds the position to the existing error and rethrows the same object, so the
            // original cause stays in the message. Other exceptions are replaced by an error
            // below, the type that parseUrl logs.
            e.append(1, 1, 1, 3) << "Failed to parse the patch file at " << tinybind::get_position_text(item);
            throw;
        } catch (...) {
            error e(1, 1, 1, 3);
            e << "Failed to parse the patch file at " << tinybind::get_position_text(item);
            throw e;
        }
    }
}

void MicroUpdateManager::parse_file_entity(const std::shared_ptr<MUPatch>& patch, TiXmlElement* element,
                                           const std::string& base) {
    tinybind::Element item(element);
    const std::string md5 = tinybind::get_optional_attribute(item, "md5");
    if (md5.empty()) {
        error e(1, 1, 1, 3);
        e << "parse error: attribute 'md5' is empty at " << tinybind::get_position_text(item);
        throw e;
    }
    const std::string name = tinybind::get_optional_attribute(item, "name");
    if (unsafe_item_name(name)) {
        error e(1, 1, 1, 3);
        e << "parse error: file name '" << name << "' leaves the patch directory at "
          << tinybind::get_position_text(item);
        throw e;
    }
    // The name is appended to the list's directory: for a list at "p/list.xml", the file
    // "f/a.conf" is fetched from "p/f/a.conf". The item receives both counters, one for patching
    // and one for downloading, whereas a shell item gets only the first.
    auto entity = std::make_shared<MUEntityFile>(
        &ownFetcher, base + name, tinybind::get_optional_attribute(item, "target"), md5,
        string_to_bool(tinybind::get_optional_attribute(item, "create_new")), patchingCounter, downloadCounter);
    Log::Line(3) << "DEBUG: parse_file_entity: " << name;
    tinybind::Element permissions(element);
    tinybind::select_child_by_name(permissions, "permissions");
    // The permissions element is optional; without it setPermissions is not called on the item.
    if (permissions.element) parse_permissions(*entity, permissions.element);
    patch->addItem(entity);
}

void MicroUpdateManager::parse_permissions(MUEntityFile& item, TiXmlElement* element) {
    std::string user, group;
    // Two masks are needed because each bit has three states: set, cleared or not mentioned. With
    // user read="true" write="false" and others exec="true", set becomes 0401 and clear 0200, and
    // the remaining bits appear in neither.
    unsigned set = 0, clear = 0;
    tinybind::Element permissions(element);
    flag_bit(permissions, "sticky", 01000, set, clear);
    struct Who {
        const char* name;
        unsigned read, write, exec, suid;
    };
    // Unix mode bits in octal. The last column is set-user-ID for the user and set-group-ID for
    // the group; the 0 for others means no such bit exists, and it also turns off reading an owner
    // name for that row.
    static const Who whos[] = {
        {"user", 0400, 0200, 0100, 04000}, {"group", 040, 020, 010, 02000}, {"others", 04, 02, 01, 0}};
    for (const Who& who : whos) {
        tinybind::Element child(element);
        tinybind::select_child_by_name(child, who.name);
        if (!child.element) continue;
        if (who.suid) {
            const std::string name = tinybind::get_optional_attribute(child, "name");
            (std::string(who.name) == "user" ? user : group) = name;
        }
        flag_bit(child, "read", who.read, set, clear);
        flag_bit(child, "write", who.write, set, clear);
        flag_bit(child, "exec", who.exec, set, clear);
        if (who.suid) flag_bit(child, "suid", who.suid, set, clear);
    }
    item.setPermissions(user, group, set, clear);
}

// Finds the entry of a release or appends an empty one. Use the reference at once: a later call
// can grow the vector and invalidate it. The caller must insert a patch, since accept treats an
// entry without patches as an internal error.
MicroUpdateManager::ProductPatches& MicroUpdateManager::getProductPatches(const std::string& productId,
                                                                          const std::string& version) {
    for (auto& entry : table)
        if (entry.productId == productId && entry.version == version) return entry;
    table.push_back(ProductPatches{productId, version, {}});
    return table.back();
}

#include "webui/WebJobWords.h"

#include <memory>

#include "common/OpenWork.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/BuildManager.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"

namespace {

class Counter : public ComponentManager::Visitor {
public:
    void visit(QzComponent* component) override {
        if (component->isToRemove()) {
            ++counts.removed;
        } else if (component->request == QzComponent::REQ_INSTALL) {
            const int mode = component->getInstallMode();
            if (mode == QzComponent::INSTALL) ++counts.added;
            if (mode == QzComponent::UPGRADE) ++counts.updated;
        }
    }
    WebJobCounts counts;
};

// Per kind: what the admin does on the summary page to make the change, under which tile; what
// "nothing" is; and what the change is once made.
struct KindWords {
    const char* again;
    const char* nothing;
    const char* done;
};

KindWords words_of(WebJobKind kind) {
    switch (kind) {
        case WebJobKind::Install:
            return {"web_job_again_install", "web_job_nothing_install", "web_job_done_install"};
        case WebJobKind::Upgrade:
            return {"web_job_again_upgrade", "web_job_nothing_upgrade", "web_job_done_upgrade"};
        case WebJobKind::Add:
            return {"web_job_again_add", "web_job_nothing_add", "web_job_done_add"};
        case WebJobKind::Remove:
            return {"web_job_again_remove", "web_job_nothing_remove", "web_job_done_remove"};
        case WebJobKind::Change:
            return {"web_job_again_change", "web_job_nothing_change", "web_job_done_change"};
        case WebJobKind::Update:
            break;
    }
    return {"web_job_again_update", "web_job_nothing_update", "web_job_done_update"};
}

// The summary page's tile that leads to the kind's pages, as the page labels it.
std::string tile_of(WebJobKind kind, bool removable) {
    switch (kind) {
        case WebJobKind::Install:
        case WebJobKind::Upgrade:
            return catalog_text("web_ins_upg_product");
        case WebJobKind::Add:
            return catalog_text(removable ? "web_add_remove_components" : "web_add_components");
        case WebJobKind::Remove:
        case WebJobKind::Change:
            return catalog_text("web_add_remove_components");
        case WebJobKind::Update:
            break;
    }
    return catalog_text("web_update_components");
}

}  // namespace

WebJobCounts web_job_counts(const BuildManager& inventory, const ComponentManager& components) {
    Counter counter;
    components.accept(counter);
    WebJobCounts counts = counter.counts;
    for (const auto& release : inventory.releases) {
        if (!release->selected) continue;
        const std::string action = release->getActionName();
        if (action == "install") counts.newProduct = true;
        if (action == "upgrade") counts.upgrade = true;
        for (const auto& build : release->builds)
            if (build && build->uninstallSupport) counts.removable = true;
    }
    return counts;
}

WebJobKind web_job_kind(const WebJobCounts& counts) {
    if (counts.newProduct) return WebJobKind::Install;
    if (counts.upgrade) return WebJobKind::Upgrade;
    if (counts.removed > 0) return counts.added > 0 || counts.updated > 0 ? WebJobKind::Change : WebJobKind::Remove;
    if (counts.added > 0) return WebJobKind::Add;
    // Updated components, or only patches and owed steps.
    return WebJobKind::Update;
}

std::string web_stop_outcome(WebJobKind kind, bool removable, const std::string& signal, const StoppedRun& run) {
    const KindWords words = words_of(kind);
    const bool ends = !signal.empty();
    // What the admin does next: a signal ends the installer, a cancel leaves its page in place.
    const std::string again = catalog_text(words.again, tile_of(kind, removable));
    const std::string way = catalog_text(ends ? "web_stop_way_signal" : "web_stop_way_cancel", again);
    const std::string patchesWay = catalog_text(ends ? "web_stop_patches_way_signal" : "web_stop_patches_way_cancel",
                                                catalog_text("web_update_components"));
    const std::string nothing = catalog_text(words.nothing);
    const std::string done = catalog_text(words.done);
    std::string outcome;
    if (run.patchStepDone) {
        outcome = catalog_text("web_stop_after_patches", done);
        if (ends) outcome += " " + catalog_text("web_stop_ends");
    } else if (!run.patchesApplied.empty()) {
        outcome = catalog_text("web_stop_patches_part", done, run.patchesApplied, patchesWay);
    } else if (run.step == PackageStep::Whole) {
        outcome = catalog_text("web_stop_after_packages", done, patchesWay);
    } else if (run.step == PackageStep::Started) {
        outcome = run.repair.empty() ? catalog_text("web_stop_halfway", done, way)
                                     : catalog_text("web_stop_halfway_repair", done, run.repair);
    } else if (!run.openWorkTaken.empty()) {
        outcome = catalog_text("web_stop_after_open_work", nothing, run.openWorkTaken, way);
    } else if (!run.repairRun.empty() && run.repairFinished.empty()) {
        outcome = catalog_text("web_stop_after_repair_nothing", nothing, run.repairRun, way);
    } else if (!run.repairRun.empty()) {
        outcome = catalog_text("web_stop_after_repair", nothing, run.repairRun, run.repairFinished, way);
    } else {
        outcome = catalog_text("web_stop_nothing", nothing, way);
    }
    return ends ? catalog_text("web_stopped_on_signal", signal, outcome)
                : catalog_text("web_stopped_on_cancel", outcome);
}

std::optional<WebOwedWork> web_owed_work(const std::string& ledger) {
    OpenWork work = ledger.empty() ? OpenWork() : OpenWork(ledger);
    // Only looked at: a ledger that cannot be trusted is the run's to set aside, not the page's.
    // Giving up takes every entry that owes a step, so the page names each of them.
    std::optional<WebOwedWork> owed;
    unsigned steps = 0;
    for (const OpenWork::Record& entry : work.entries(false)) {
        if (entry.remaining == 0) continue;
        if (!owed) owed.emplace();
        if (!owed->release.empty()) owed->release += ", ";
        owed->release += entry.productId.empty() ? entry.command : entry.productId + " " + entry.version;
        steps |= entry.remaining;
    }
    if (owed) owed->steps = OpenWork::stepNames(steps);
    return owed;
}

std::string web_failure_text(const std::string& text) {
    static const std::string flag = "--abandon-unfinished";
    std::string result;
    size_t from = 0;
    // The page's choice gives every owed step up: named once, however many lines named the flag.
    bool named = false;
    while (from <= text.size()) {
        const size_t end = text.find('\n', from);
        const std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        const bool flagged = line.find(flag) != std::string::npos;
        if (flagged && named) {
            from = end == std::string::npos ? text.size() + 1 : end + 1;
            continue;
        }
        result += flagged ? catalog_text("web_open_work_way_give_up") : line;
        named = named || flagged;
        if (end == std::string::npos) break;
        result += '\n';
        from = end + 1;
    }
    return result;
}

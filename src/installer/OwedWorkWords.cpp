#include "installer/OwedWorkWords.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/SecretArguments.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "installer/OwedActions.h"
#include "inventory/Build.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"

using owed_steps::Way;

namespace owed_words {

std::string release_name(const OpenWork::Record& record) {
    if (record.kind == OpenWork::Kind::ASIDE) return record.kept;
    return record.productId.empty() ? record.command : record.productId + " " + record.version;
}

namespace {

bool is_removal(const OpenWork::Record& record) { return record.kind == OpenWork::Kind::REMOVAL; }

}  // namespace

// Web mode's log box: the page's give-up, and no flag that a web user never typed.
bool web_mode() { return OptionValues::instance().workMode == OptionValues::WM_WEB_UI; }

// The names of the packages whose state decides the entry's steps: an installation's, or those a
// removal removes.
std::vector<std::string> names_of(const OpenWork::Record& entry) {
    std::vector<std::string> names;
    if (is_removal(entry)) return entry.removals;
    for (const auto& [name, version] : entry.packages) names.push_back(name);
    return names;
}

std::string package_names(const std::vector<std::pair<std::string, std::string>>& packages) {
    std::vector<std::string> names;
    for (const auto& [name, version] : packages) names.push_back(version.empty() ? name : name + " " + version);
    return joined(names);
}

namespace {

// "velmo-core 18.5.0-1 (half-configured)": one package as dpkg holds it, for the words.
std::string held_words(const std::string& name, const SystemPackageState& state) {
    switch (state.status) {
        case SystemPackageState::INSTALLED:
            return name + " " + state.version;
        case SystemPackageState::HALF_WAY:
            return catalog_text("open_work_held_half", name, state.version);
        case SystemPackageState::CONFIG_FILES:
            return catalog_text("open_work_held_config", name);
        case SystemPackageState::ABSENT:
            break;
    }
    return catalog_text("open_work_held_absent", name);
}

}  // namespace

std::string held_list(const OpenWork::Record& entry, const std::map<std::string, SystemPackageState>& states) {
    std::vector<std::string> words;
    for (const std::string& name : names_of(entry)) {
        const auto found = states.find(name);
        words.push_back(held_words(name, found == states.end() ? SystemPackageState() : found->second));
    }
    return joined(words);
}

// The run's own source goes with it: the source the run was given is the one that serves the
// product.
std::string installer_command(const std::vector<std::string>& words) {
    std::vector<std::string> argv{saved_argc > 0 && saved_argv != nullptr ? saved_argv[0] : "installer"};
    argv.insert(argv.end(), words.begin(), words.end());
    for (int i = 1; i + 1 < saved_argc; ++i)
        if (std::string(saved_argv[i]) == "--source") {
            argv.push_back("--source");
            argv.push_back(saved_argv[i + 1]);
        }
    for (int i = 1; i < saved_argc; ++i)
        if (std::string(saved_argv[i]).rfind("--source=", 0) == 0) argv.push_back(saved_argv[i]);
    std::vector<char*> pointers;
    for (std::string& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pastable_command_line(static_cast<int>(argv.size()), pointers.data());
}

// The product's base component, whose removal is the product's; empty when the run did not load it.
std::string base_component(const ComponentManager* components, const std::string& productId) {
    if (components == nullptr || productId.empty()) return std::string();
    const QzComponent* base = components->findBaseComponent(productId);
    return base != nullptr ? base->name : std::string();
}

namespace {

// The components of the entry's release, but the base one, that the entry's run installed: each of
// their packages is named at a version. Empty when the run did not load the release.
std::vector<std::string> added_components(const ComponentManager* components, const OpenWork::Record& entry) {
    if (components == nullptr || entry.productId.empty()) return {};
    struct Walk : ComponentManager::Visitor {
        Walk(const OpenWork::Record& e, std::string b) : entry(e), base(std::move(b)) {}
        void visit(QzComponent* component) override {
            if (component->getProductId() != entry.productId || component->name == base ||
                component->installMode == QzComponent::NOT_CHECKED)
                return;
            const std::shared_ptr<Release> release = component->build ? component->build->getParent() : nullptr;
            if (!release || std::string(release->version.version()) != entry.version) return;
            bool any = false;
            for (const Package* p : component->packages) {
                if (p == nullptr || p->getType() == 'd') continue;
                const bool versioned =
                    std::any_of(entry.packages.begin(), entry.packages.end(),
                                [p](const auto& named) { return named.first == p->name && !named.second.empty(); });
                if (!versioned) return;
                any = true;
            }
            if (any) added.push_back(component->name);
        }
        const OpenWork::Record& entry;
        const std::string base;
        std::vector<std::string> added;
    } walk(entry, base_component(components, entry.productId));
    components->accept(walk);
    return walk.added;
}

using owed_steps::entry_value;

// The lines of the ways out, each a command to paste. `failed`: a step failed on a state that let
// it run, so the ways begin with mending the cause.
std::string ways_text(const OpenWork::Record& record, const std::vector<Way>& ways, bool failed, bool own,
                      const ComponentManager* components) {
    std::string text;
    for (const Way way : ways) {
        std::string line;
        switch (way) {
            case Way::UPDATE:
                line = catalog_text(failed ? "open_work_way_update_mended" : "open_work_way_update",
                                    installer_command({"update"}));
                break;
            case Way::EARLIER_COMMAND:
                if (record.command.empty()) break;
                line = catalog_text(is_removal(record)
                                        ? (own ? "open_work_way_removal_again_own" : "open_work_way_removal_again")
                                        : (own ? "open_work_way_install_again_own" : "open_work_way_install_again"),
                                    record.command);
                break;
            case Way::REMOVE_PRODUCT: {
                // Named only with its real components, as the admin pastes it.
                const std::string base = base_component(components, record.productId);
                if (base.empty()) break;
                line = catalog_text("open_work_way_remove_product",
                                    installer_command({"remove", record.productId, "--components", base}));
                break;
            }
            case Way::REMOVE_ADDED: {
                const std::vector<std::string> added = added_components(components, record);
                if (added.empty()) break;
                std::vector<std::string> words{"remove", record.productId, "--components"};
                words.insert(words.end(), added.begin(), added.end());
                line = catalog_text("open_work_way_remove_added", installer_command(words));
                break;
            }
            case Way::GIVE_UP_ONE:
                if (record.kind == OpenWork::Kind::ASIDE || record.productId.empty()) break;
                line = catalog_text("open_work_way_give_up_one", entry_name(record),
                                    installer_command({"update", "--abandon-unfinished=" + entry_value(record)}));
                break;
            case Way::GIVE_UP_ALL:
                line = catalog_text(
                    record.kind == OpenWork::Kind::ASIDE ? "open_work_way_give_up_kept" : "open_work_way_give_up_all",
                    installer_command({"update", "--abandon-unfinished"}), record.kept);
                break;
        }
        if (!line.empty()) text += "\n" + line;
    }
    return text;
}

}  // namespace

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

// The entry owed work as the run began under the command it names: an entry this run reopened with
// its own command names this run's.
bool left_by_earlier_run(const OpenWork::Record& record) {
    std::lock_guard<std::mutex> guard(runStartMutex);
    if (!runStart) return true;
    return std::any_of(runStart->begin(), runStart->end(), [&record](const OpenWork::Record& entry) {
        return OpenWork::sameEntry(entry, record) && entry.remaining != 0 && entry.command == record.command;
    });
}

}  // namespace

void note_run_start(std::optional<OpenWork::Ledger> ledger) {
    std::lock_guard<std::mutex> guard(runStartMutex);
    runStart = std::move(ledger);
}

std::string entry_name(const OpenWork::Record& record) {
    if (record.kind == OpenWork::Kind::ASIDE) return catalog_text("open_work_name_kept", record.kept);
    return catalog_text(is_removal(record) ? "open_work_name_removal" : "open_work_name_install", release_name(record));
}

std::string refusal(const OpenWork::Record& record, const std::string& file, const std::string& why,
                    const std::optional<std::vector<Way>>& ways, const ComponentManager* components) {
    const bool failed = !ways.has_value();
    const std::vector<Way> named = ways ? *ways : owed_steps::failure_ways(record);
    if (record.kind == OpenWork::Kind::ASIDE)
        return catalog_text("open_work_kept_refused", record.kept, file, why) +
               ways_text(record, named, failed, false, components);
    const bool earlier = left_by_earlier_run(record);
    return catalog_text(earlier ? "open_work_refused" : "open_work_refused_own", record.command, entry_name(record),
                        OpenWork::stepNames(record.remaining), file, why) +
           ways_text(record, named, failed, !earlier, components);
}

std::string state_why(const OpenWork::Record& entry, unsigned next, owed_steps::Held held,
                      const std::map<std::string, SystemPackageState>& states) {
    if (entry.kind == OpenWork::Kind::ASIDE) return catalog_text("open_work_kept_unknown");
    if (is_removal(entry))
        return catalog_text("open_work_removal_held", held_list(entry, states), OpenWork::stepNames(entry.remaining));
    if (held == owed_steps::Held::REMOVED || held == owed_steps::Held::CONFIG_FILES)
        return catalog_text("open_work_install_not_there", held_list(entry, states), package_names(entry.packages));
    return catalog_text("open_work_install_held", held_list(entry, states), OpenWork::stepNames(next), entry.version,
                        package_names(entry.packages));
}

error follow_up_refusal(const error& failure, OpenWork& work) {
    // The entry that owes the follow-up that failed names it; the failure's own words are its why.
    for (const OpenWork::Record& entry : work.entries()) {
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

// A patch step given up is taken by a run's own patch step, which applies the patches due with their
// follow-ups: told as such, not as left to the admin. Follow-ups given up after their patch was
// applied are not taken again.
std::vector<std::string> given_up_lines(const OpenWork::Ledger& ledger, const std::string& file, bool runPatches) {
    std::vector<std::string> lines;
    for (const OpenWork::Record& entry : ledger) {
        if (entry.givenUp == 0) continue;
        const unsigned taken = runPatches && (entry.givenUp & OpenWork::PATCHES) != 0
                                   ? entry.givenUp & (OpenWork::PATCHES | OpenWork::PATCH_FOLLOW_UPS)
                                   : 0;
        const unsigned left = entry.givenUp & ~taken;
        const std::vector<std::string> actions = owed_actions::commands_of(entry.givenUpActions, file);
        if (left != 0)
            lines.push_back(catalog_text(web_mode() ? "web_log_given_up" : "open_work_given_up", release_name(entry),
                                         OpenWork::stepNames(left), file,
                                         actions.empty() ? std::string("none") : joined(actions),
                                         installer_command({"update", "--clear-abandoned"})));
        if (taken != 0)
            lines.push_back(
                catalog_text("open_work_given_up_taken_now", release_name(entry), OpenWork::stepNames(taken)));
    }
    return lines;
}

void tell_given_up(const OpenWork::Ledger& ledger, const std::string& file, const owed_steps::GiveUp& giveUp) {
    // The run applies the patches with its own patch step, unless it skips it or gives up owed
    // patches now.
    const bool givesUpPatches = std::any_of(ledger.begin(), ledger.end(), [&giveUp](const OpenWork::Record& entry) {
        const bool named =
            giveUp.which == owed_steps::GiveUp::Which::ALL ||
            (giveUp.which == owed_steps::GiveUp::Which::ONE && owed_steps::names_entry(giveUp.entry, entry));
        return named && (entry.remaining & OpenWork::PATCHES) != 0;
    });
    for (const std::string& line : given_up_lines(ledger, file, !OptionValues::instance().skipPatch && !givesUpPatches))
        Log::Line(0) << line;
}

}  // namespace owed_words

#include "webui/WebJobWords.h"

#include <algorithm>
#include <memory>

#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/OptionValues.h"
#include "common/SecretArguments.h"
#include "common/error.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "installer/OpenWorkFinisher.h"
#include "installer/OwedActions.h"
#include "installer/OwedWorkWords.h"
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

WebJobHeading web_job_heading(WebJobKind kind, bool removable) {
    switch (kind) {
        case WebJobKind::Install:
        case WebJobKind::Upgrade:
            return {catalog_text("web_short_or_intro"), catalog_text("web_progress_caption")};
        case WebJobKind::Add:
            return {tile_of(kind, removable), catalog_text("web_progress_caption_add")};
        case WebJobKind::Remove:
            return {tile_of(kind, removable), catalog_text("web_progress_caption_remove")};
        case WebJobKind::Change:
            return {tile_of(kind, removable), catalog_text("web_progress_caption_change")};
        case WebJobKind::Update:
            break;
    }
    return {tile_of(kind, removable), catalog_text("web_progress_caption_update")};
}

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

std::string web_stop_without_job(const std::string& signal, const std::optional<WebJobEnd>& ended) {
    std::string outcome;
    if (!ended)
        outcome = catalog_text("web_stop_idle");
    else if (ended->succeeded)
        outcome = catalog_text("web_stop_after_end_done", catalog_text(words_of(ended->kind).done));
    else
        outcome = catalog_text("web_stop_after_end_failed");
    return signal.empty() ? catalog_text("web_stopped_on_cancel", outcome)
                          : catalog_text("web_stopped_on_signal", signal, outcome);
}

namespace {

// The entry as the pages name its release: a release installed or removed from, or where an
// unreadable record was kept.
std::string release_of(const OpenWork::Record& entry) {
    if (entry.kind == OpenWork::Kind::ASIDE) return entry.kept;
    // A record of the previous format names only its command, which a web user never typed.
    if (entry.productId.empty()) return catalog_text("web_open_work_unnamed");
    return entry.productId + " " + entry.version;
}

// What the entry's steps are of, in a sentence: "velmo 18.5.0", "the removal from velmo 18.0.0".
std::string work_of(const OpenWork::Record& entry) {
    switch (entry.kind) {
        case OpenWork::Kind::INSTALL:
            return release_of(entry);
        case OpenWork::Kind::REMOVAL:
            return catalog_text("web_open_work_removal", release_of(entry));
        case OpenWork::Kind::ASIDE:
            break;
    }
    return catalog_text("web_open_work_aside", release_of(entry));
}

// The unfinished work itself: "the installation of velmo 18.5.0".
std::string unfinished_of(const OpenWork::Record& entry) {
    if (entry.kind == OpenWork::Kind::INSTALL) return catalog_text("web_open_work_installation", release_of(entry));
    return work_of(entry);
}

unsigned first_step(unsigned steps) { return steps & (~steps + 1); }

// The entries that name the chosen steps (those owed, or those given up), gathered.
std::optional<WebOwedWork> gathered(const OpenWork::Ledger& ledger, unsigned OpenWork::Record::*field) {
    std::optional<WebOwedWork> work;
    unsigned steps = 0;
    for (const OpenWork::Record& entry : ledger) {
        const unsigned mine = entry.*field;
        if (mine == 0) continue;
        if (!work) {
            work.emplace();
            const unsigned first = first_step(mine);
            work->firstStep =
                first == OpenWork::PACKAGES ? catalog_text("web_step_packages") : OpenWork::stepNames(first);
            work->firstOf = work_of(entry);
            work->first = entry;
        }
        if (!work->release.empty()) work->release += ", ";
        work->release += release_of(entry);
        steps |= mine;
    }
    if (work) work->steps = OpenWork::stepNames(steps);
    return work;
}

OpenWork::Ledger ledger_at(const std::string& path) {
    // Only looked at: a ledger that cannot be trusted is the run's to set aside, not the page's.
    OpenWork work = path.empty() ? OpenWork() : OpenWork(path);
    return work.entries();
}

}  // namespace

std::optional<WebOwedWork> web_owed_work(const std::string& ledger) {
    // Giving up takes every entry that owes a step, so the page names each of them.
    return gathered(ledger_at(ledger), &OpenWork::Record::remaining);
}

std::optional<WebOwedWork> web_given_up_work(const std::string& ledger) {
    return gathered(ledger_at(ledger), &OpenWork::Record::givenUp);
}

WebWays web_ways_of(const OpenWork::Record& entry, Repository* repository) {
    using owed_steps::Transition;
    if (entry.kind != OpenWork::Kind::ASIDE) {
        try {
            OpenWorkFinisher reader(nullptr, repository, nullptr);
            const owed_steps::Decision decision = owed_steps::decide(entry.kind, first_step(entry.remaining),
                                                                     reader.held(entry), owed_steps::Command::UPDATE);
            if (decision.transition == Transition::REFUSE) return {decision.ways, false};
        } catch (const error& e) {
            Log::Line(2) << "Error: " << e.getText();
        }
        return {owed_steps::failure_ways(entry.kind), true};
    }
    return {owed_steps::decide(entry.kind, first_step(entry.remaining), owed_steps::Held::AT_RELEASE,
                               owed_steps::Command::UPDATE)
                .ways,
            false};
}

namespace {

// Whether the entry's command is web mode's: a job chosen on a page, which nobody pastes.
bool made_by_web_mode(const OpenWork::Record& entry) {
    return !entry.command.empty() && (entry.command.find(" --web-interface") != std::string::npos ||
                                      entry.command == pastable_command_line(saved_argc, saved_argv));
}

}  // namespace

WebWaysWords web_ways_words(const OpenWork::Record& entry, const WebWays& ways, bool failurePage, bool giveUpButton) {
    using owed_steps::Way;
    WebWaysWords words;
    std::vector<std::string> parts;
    const bool aside = entry.kind == OpenWork::Kind::ASIDE;
    for (const Way way : ways.ways) {
        switch (way) {
            case Way::UPDATE:
                words.update = true;
                parts.push_back(catalog_text(failurePage ? "web_way_update_failure" : "web_way_update_summary",
                                             catalog_text("web_update_components")));
                break;
            case Way::EARLIER_COMMAND: {
                const bool removal = entry.kind == OpenWork::Kind::REMOVAL;
                // A web job's own command starts web mode: its page's choice is the way, unless an
                // update already is (the release's choice then offers nothing to install).
                if (made_by_web_mode(entry)) {
                    if (std::find(ways.ways.begin(), ways.ways.end(), Way::UPDATE) == ways.ways.end())
                        parts.push_back(removal ? catalog_text("web_way_removal_again_page",
                                                               catalog_text("web_add_remove_components"))
                                                : catalog_text("web_way_install_again_page", release_of(entry),
                                                               catalog_text("web_ins_upg_product")));
                    break;
                }
                // The command that left the work, as the record keeps it ready to paste.
                if (!entry.command.empty())
                    parts.push_back(
                        catalog_text(removal ? "web_way_removal_again" : "web_way_install_again", entry.command));
                break;
            }
            case Way::REMOVE_PRODUCT:
            case Way::REMOVE_ADDED:
                // Its command names the product's base component, which only a run that loaded it knows.
                break;
            case Way::GIVE_UP_ONE:
            case Way::GIVE_UP_ALL: {
                if (words.giveUp) break;
                words.giveUp = true;
                const bool button = failurePage && giveUpButton;
                const std::string command =
                    button ? std::string() : owed_words::installer_command({"update", "--abandon-unfinished"});
                if (aside)
                    parts.push_back(button ? catalog_text("web_way_give_up_kept_button", entry.kept)
                                           : catalog_text("web_way_give_up_kept_server", entry.kept, command));
                else
                    parts.push_back(button ? catalog_text("web_way_give_up_button")
                                           : catalog_text("web_way_give_up_server", command));
                break;
            }
        }
    }
    if (parts.empty()) return words;
    std::string joined_parts;
    for (const std::string& part : parts) {
        if (!joined_parts.empty()) joined_parts += catalog_text("web_ways_or");
        joined_parts += part;
    }
    words.text = catalog_text(ways.failed ? "web_ways_failed" : "web_ways", joined_parts);
    return words;
}

bool web_update_finishes(const std::vector<WebLedgerLine>& lines) {
    for (const WebLedgerLine& line : lines)
        if (line.update) return true;
    return false;
}

std::vector<WebLedgerLine> web_ledger_lines(Repository* repository, const std::string& ledger) {
    const OpenWork::Ledger entries = ledger_at(ledger);
    const std::string path = ledger.empty() ? OpenWork().path() : ledger;
    std::vector<WebLedgerLine> lines;
    for (const OpenWork::Record& entry : entries) {
        if (entry.remaining == 0) continue;
        // The summary says what the next run on it does, not a step's failure that it did not see.
        WebWays ways = web_ways_of(entry, repository);
        ways.failed = false;
        const WebWaysWords words = web_ways_words(entry, ways, false, false);
        lines.push_back(
            {"owed",
             catalog_text("web_summary_owed", unfinished_of(entry), OpenWork::stepNames(entry.remaining), words.text),
             words.update});
    }
    for (const OpenWork::Record& entry : entries) {
        if (entry.givenUp == 0) continue;
        const std::vector<std::string> actions = owed_actions::commands_of(entry.givenUpActions, path);
        const std::string what = OpenWork::stepNames(entry.givenUp);
        lines.push_back({"given_up", actions.empty() ? catalog_text("web_summary_given_up", work_of(entry), what)
                                                     : catalog_text("web_summary_given_up_actions", work_of(entry),
                                                                    what, joined(actions))});
    }
    return lines;
}

namespace {

// Cuts the installer's own command line out of one line of a failure's text.
std::string without_own_command(std::string line, const std::string& own) {
    if (own.empty()) return line;
    for (std::string::size_type at; (at = line.find(own)) != std::string::npos;) {
        const std::string::size_type end = at + own.size();
        if (at > 0 && line[at - 1] == '(' && end < line.size() && line[end] == ')') {
            // "This run (the command) left ...": the words stand without it.
            std::string::size_type from = at - 1;
            if (from > 0 && line[from - 1] == ' ') --from;
            line.erase(from, end + 1 - from);
            continue;
        }
        // "... To install, run the same command again: the command": the sentence goes.
        const std::string::size_type stop = line.rfind(". ", at);
        std::string::size_type from = stop == std::string::npos ? 0 : stop + 2;
        std::string::size_type to = end;
        if (to < line.size() && (line[to] == '.' || line[to] == ';')) ++to;
        while (to < line.size() && line[to] == ' ') ++to;
        line.erase(from, to - from);
        while (!line.empty() && line.back() == ' ') line.pop_back();
    }
    return line;
}

}  // namespace

std::string web_failure_text(const std::string& text, const std::string& own) {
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
        named = named || flagged;
        // A way out that is web mode's own command line goes whole, its words in parentheses with it.
        if (!flagged && !own.empty() && line.rfind("  - ", 0) == 0 && line.find(own) != std::string::npos) {
            from = end == std::string::npos ? text.size() + 1 : end + 1;
            continue;
        }
        std::string shown = flagged ? catalog_text("web_open_work_way_give_up") : without_own_command(line, own);
        // The commands that follow are the server's, not the page's.
        static const std::string waysOut = "Ways out:";
        if (shown.size() >= waysOut.size() &&
            shown.compare(shown.size() - waysOut.size(), waysOut.size(), waysOut) == 0)
            shown.replace(shown.size() - waysOut.size(), waysOut.size(), catalog_text("web_log_ways_out"));
        // A line that named nothing but the command goes whole.
        if (!(shown.empty() && !line.empty())) {
            result += shown;
            if (end != std::string::npos) result += '\n';
        }
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return result;
}

namespace {

// The words that lead a failure's text, by the error's class: what kind of thing failed. A user's
// error (a choice that cannot be carried out) speaks for itself.
const char* failure_lead(const std::string& errorClass) {
    static const struct {
        const char* name;
        const char* key;
    } leads[] = {
        {"repository", "web_failed_class_repository"}, {"internal", "web_failed_class_internal"},
        {"system", "web_failed_class_system"},         {"dependencies", "web_failed_class_dependencies"},
        {"packages", "web_failed_class_packages"},
    };
    for (const auto& lead : leads)
        if (errorClass == lead.name) return lead.key;
    return nullptr;
}

}  // namespace

WebFailureWords web_failure_words(const WebFailure& failure) {
    WebFailureWords words;
    if (failure.owed) {
        // What failed first, with the failed action's own words when an action failed: the cause.
        words.reason = catalog_text("web_failed_owed", failure.owed->firstStep, failure.owed->firstOf);
        if (failure.cause && failure.ways.failed)
            words.reason +=
                " " + (failure.cause->line.empty()
                           ? catalog_text("web_failed_action", failure.cause->exec_cmd, failure.cause->parent_name)
                           : catalog_text("web_failed_action_said", failure.cause->exec_cmd, failure.cause->parent_name,
                                          failure.cause->line));
        words.state = catalog_text("web_failed_state_owed", failure.owed->release, failure.owed->steps);
        words.way = web_ways_words(failure.owed->first, failure.ways, true, failure.offersGiveUp).text;
        return words;
    }
    // The class says what kind of thing failed; the text says what, in the page's words.
    std::string text = failure.errorText;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    const char* key = failure_lead(failure.errorClass);
    const std::string lead = key ? catalog_text(key) : std::string();
    if (text.empty())
        words.reason = lead.empty() ? catalog_text("web_failed_unknown") : lead;
    else
        words.reason = lead.empty() ? text : lead + " " + text;
    if (failure.givenUp)
        words.state = catalog_text("web_failed_state_given_up", failure.givenUp->release, failure.givenUp->steps);
    else
        words.state = catalog_text(failure.nothingChanged ? "web_failed_state_unchanged" : "web_failed_state_nothing");
    const KindWords kind = words_of(failure.kind);
    words.way = catalog_text("web_stop_way_cancel", catalog_text(kind.again, tile_of(failure.kind, failure.removable)));
    return words;
}

std::string web_given_up_words(const WebOwedWork& givenUp) {
    return catalog_text("web_given_up_done", givenUp.release, givenUp.steps);
}

// The words of owed work, beside the decision that they tell (installer/OwedSteps.h): the refusal of
// a run because of an entry of the ledger (what was left, why this run cannot go on, and the ways
// out, each a command to paste), the names of entries, and the lines of what was given up. What dpkg
// holds is handed in; nothing here reads it or changes anything but the log.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/OpenWork.h"
#include "common/error.h"
#include "installer/OwedSteps.h"
#include "packages/InstalledPackageReader.h"

class ComponentManager;

namespace owed_words {

// "velmo 18.5.0": the release an entry is of (the command of one that names none, the file kept of
// an unreadable ledger).
std::string release_name(const OpenWork::Record& record);
// "installation of velmo 18.5.0", "removal of velmo 18.5.0": what an entry is of.
std::string entry_name(const OpenWork::Record& record);
// Web mode's log box: the page's give-up, and no flag that a web user never typed.
bool web_mode();
// The names of the packages whose state decides the entry's steps: an installation's, or those a
// removal removes.
std::vector<std::string> names_of(const OpenWork::Record& entry);
// "velmo-core 18.5.0-1, velmo-web": packages named with their versions.
std::string package_names(const std::vector<std::pair<std::string, std::string>>& packages);
// Each of the entry's packages as dpkg holds it ("velmo-core 18.5.0-1 (half-configured)").
std::string held_list(const OpenWork::Record& entry, const std::map<std::string, SystemPackageState>& states);
// This program's command line with the words and the run's own source, as the admin pastes it.
std::string installer_command(const std::vector<std::string>& words);
// The product's base component, whose removal is the product's; empty when the run did not load it.
std::string base_component(const ComponentManager* components, const std::string& productId);

// The refusal of a run because of an entry: what was left, why this run cannot go on (`why`, one
// line or more) and the ways out, each a command to paste (by default those of a step that failed).
// An entry that owed nothing when this run began was left by this run: the refusal says so, and not
// that an earlier run left it. The component manager names the product's components where it
// loaded them (may be null).
std::string refusal(const OpenWork::Record& record, const std::string& file, const std::string& why,
                    const std::optional<std::vector<owed_steps::Way>>& ways = std::nullopt,
                    const ComponentManager* components = nullptr);
// The why of a refusal for a state of the entry's packages (`states`, as dpkg holds them) that does
// not let its next step run.
std::string state_why(const OpenWork::Record& entry, unsigned next, owed_steps::Held held,
                      const std::map<std::string, SystemPackageState>& states);
// What the ledger owed when this run began; none (the start of no run known) makes every entry an
// earlier run's.
void note_run_start(std::optional<OpenWork::Ledger> ledger);
// A failing patch follow-up, as the refusal of the entry that owes it.
error follow_up_refusal(const error& failure, OpenWork& work);

// A line for each entry with steps given up: named by every run until the admin clears them. A patch
// step given up is told as taken where the run's own patch step takes it (`runPatches`).
std::vector<std::string> given_up_lines(const OpenWork::Ledger& ledger, const std::string& file,
                                        bool runPatches = false);
// The same in the log, as a run that changes the system begins (the give-up being the run's).
void tell_given_up(const OpenWork::Ledger& ledger, const std::string& file, const owed_steps::GiveUp& giveUp = {});

}  // namespace owed_words

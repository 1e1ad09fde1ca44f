// Where the Back buttons of the later wizard steps lead: the step page the user last saw before
// them. A tab opened straight at a later step has no browser history to go back through.
#pragma once

#include <string>

namespace pages {

enum class BackStep {
    // The product and release choice (iup.html or installation_types.html), before the tree.
    release_choice,
    // The component tree (select, update or add), before the settings.
    component_tree,
};

// Records the page (a URI relative to the interface's root) that was shown for the step.
void remember_back_step(BackStep step, const std::string& page);
// The page last shown for the step; before any, the step's page of a new installation.
std::string back_step_page(BackStep step);

}  // namespace pages

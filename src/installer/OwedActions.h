// The build actions that a record of open work owes, named by where their build holds them, and
// found again in the builds that a later run has loaded: a record holds no command of its own.
#pragma once

#include <string>
#include <vector>

#include "common/Bootstrapper.h"
#include "common/OpenWork.h"

class ComponentManager;

namespace owed_actions {

// Where the component tree's builds hold the action: the build that declared it, the component
// whose list holds it (or the build's own list) and its place there. An action that no loaded
// build or component holds is an internal error.
OpenWork::Action name(const ComponentManager& components, const Bootstrapper::Action& action);

// The actions that the record at recordPath owes, in the record's order, from the builds loaded
// now. Raises error, before anything runs, when a build is not loaded, its description is not
// the one the record was written from, or it holds no such action.
std::vector<const Bootstrapper::Action_ExecCmd*> find(const ComponentManager& components,
                                                      const std::vector<OpenWork::Action>& owed,
                                                      const std::string& recordPath);

}  // namespace owed_actions

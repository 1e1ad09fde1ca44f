// The build actions that a record of open work owes, named by where their build holds them. The
// build descriptions they come from are kept beside the record when it is opened, and a later run
// takes each owed action from that copy: a record holds no command of its own, and what the source
// publishes later changes nothing of it.
#pragma once

#include <compare>
#include <memory>
#include <string>
#include <vector>

#include "common/Bootstrapper.h"
#include "common/OpenWork.h"
#include "common/error.h"

class ComponentManager;
class KeptBuilds;

namespace owed_actions {

// One step of the post actions, whichever copy of its build description it was read from: the same
// command in the same list of the same release's build. A description republished since may move
// places, never this.
struct StepKey {
    std::string productId;
    std::string version;
    std::string build;
    std::string component;
    std::string sequence;
    std::string stage;
    std::string operation;
    std::string command;
    auto operator<=>(const StepKey&) const = default;
};

// An owed action with the command it runs.
struct Found {
    OpenWork::Action owed;
    std::unique_ptr<const Bootstrapper::Action_ExecCmd> command;
    StepKey key() const;
};

// Where the component tree's builds hold the action: the build that declared it, the component
// whose list holds it (or the build's own list) and its place there. An action that no loaded
// build or component holds is an internal error.
OpenWork::Action name(const ComponentManager& components, const Bootstrapper::Action& action);
// The step of an action of the component tree.
StepKey key_of(const ComponentManager& components, const Bootstrapper::Action& action);
StepKey key_of(const OpenWork::Action& owed, const Bootstrapper::Action& command);

// Keeps beside the record the description of each loaded build that the actions come from, under
// its digest. Actions whose build is not loaded were kept by the run that named them. Raises error,
// before the record is written, when a copy cannot be kept.
void keep(const ComponentManager& components, const std::vector<OpenWork::Action>& owed, const KeptBuilds& kept);

// Each action as the admin runs it by hand: the command it runs, from the copy of its build
// description kept beside the record at recordPath; where none is kept, where its build holds it
// ("velmo/18.5.0/build.inf3 #0").
std::vector<std::string> commands_of(const std::vector<OpenWork::Action>& actions, const std::string& recordPath);

// The words of post actions that failed, naming the log that says which and why.
std::string failure_text();

// An owed action found neither in a kept copy of its build description nor in the build loaded now:
// nothing of the post actions runs.
class not_found : public error {
public:
    using error::error;
};

// The actions that the record at recordPath owes, in the record's order: each from the description
// kept under its digest; without such a copy (a record of an earlier version), from the build loaded
// now (components may be null: none is loaded) when its description is still the one the record was
// written from. Raises not_found, before anything runs, when an action is found in neither.
std::vector<Found> find(const ComponentManager* components, const std::vector<OpenWork::Action>& owed,
                        const std::string& recordPath, const KeptBuilds& kept);

}  // namespace owed_actions

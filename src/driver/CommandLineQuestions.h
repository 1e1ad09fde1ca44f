// The command line's way with a plan's questions. It has no page to ask on and none to go back to,
// so whatever its meeting does not let pass is refused, with the words that name the way out.
#pragma once

#include <string>

#include "engine/Plan.h"

namespace driver {

// When the command line meets a question: as the plan is shown, before a dry run lists it, or
// before the first change, so that a dry run still lists a kernel's packages.
enum class Moment { SHOWN, CHANGE };

// The moment the command line meets the question at.
Moment moment_of(engine::Question question);

// The refusal of the first question, in the plan's order, that the meeting does not let pass and
// that is met at this moment: its text, or "" when the run goes on. commandName is the command the
// run was called with, which names the option that forces an old patch.
std::string command_line_refusal(const engine::Plan& plan, const engine::Meeting& meeting, Moment moment,
                                 const std::string& commandName);

}  // namespace driver

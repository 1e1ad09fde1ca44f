// Web mode's way with a plan's questions, in the plan's order, once the admin has confirmed what the
// choice of components implies: an old patch is asked with the components unless the choice came
// with the answer; a question that goes back sends the components page back; one that is refused
// fails the choice with its words.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Plan.h"

class BackendProtocol;

// oldPatchAnswer: the admin's answer that came with the choice, if any; a yes goes into the plan's
// answers. goBack answers with the components page again, given the question's words. True when
// the choice goes on; false when the answer has been given.
bool web_meets_plan(engine::Plan& plan, const engine::Meeting& meeting, std::optional<bool> oldPatchAnswer,
                    BackendProtocol& protocol, const std::function<void(const std::string& words)>& goBack);

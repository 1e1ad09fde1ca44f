// The administrator's choice about sending error reports, kept in marker files under
// /var/quorvatel, with the product and group id that reports are filed under, and the two
// run-time switches that complete the decision.
#pragma once

#include <string>

enum { FEEDBACK_ENABLED = 0, FEEDBACK_DISABLED = 1, FEEDBACK_UNSET = 2 };

// 1 when the disabled marker exists (it wins), 0 when the enabled one does, 2 for no choice.
int get_feedback_state();
bool is_feedback_choice_unset();
// Whether a report may be sent now: the loaded builds allow it, and the administrator enabled
// it or made no choice in a run that takes that as consent.
bool is_feedback_enabled();
// Leaves exactly one of the two markers; failures of the file operations pass.
void set_feedback_enabled(bool enabled);

// The run treats an administrator who made no choice as consenting.
void allow_feedback_when_unset();
// Set by the build loader from the builds' send_feedback attribute.
void set_feedback_allowed(bool allowed);
bool is_feedback_allowed();

// The product under which reports are filed, trimmed; "velmo" when unset. Never fails.
std::string get_feedback_product();
// Write the text exactly, with no line end; a file that cannot be written is not reported.
void set_feedback_product(const std::string& product);
void set_feedback_group_id(const std::string& groupId);

#!/usr/bin/env bash
# A post-patch action that fails leaves the patch's follow-ups owed in the ledger entry of the
# release, and no later run exits 0 while they are: an update that skips the patches is refused as
# well as one that tries the action again, each naming the earlier command, the failed step, the
# ledger and the ways out. --abandon-unfinished gives them up without running them; list and
# --query-status name them from then on, and a plain update exits 0 without the action.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/patch_follow_up_lib.sh"

echo "--- the installation's post-patch action fails" >&2
touch "$POST_PATCH_FAILS"
flow_run 1 "${INSTALL[@]}"
refused_for "The packages are installed, but the patch step failed: Post-patch action of velmo failed after its patches were applied"
# The first failure is this run's own, and its packages are all in.
assert_file_contains "$work/words" "This run ("
assert_file_not_contains "$work/words" "earlier run ("
assert_file_not_contains "$work/words" "Not all packages were installed"
assert_eq "velmo-18.5.0-patch-1" "$(cat "$PATCH_LOG")" "patch commands"
assert_eq 1 "$(runs "$POST_PATCH_LOG")" "post-patch action runs"
assert_eq 0 "$(runs "$RESTART_LOG")" "restarts"
# The patch is applied and recorded: only its follow-ups are owed, and named so.
assert_eq "remains post-patch restart" "$(grep '^remains' "$RECORD")" "steps owed"
assert_file_contains "$work/words" "; still owed: post-patch actions, restart of the control panel."
assert_file_not_contains "$MUDB" "owed="

echo "--- an update that skips the patches is refused for the owed follow-ups" >&2
flow_run 1 "${UPDATE[@]}" --skip-patch
refused_for "This run ended with those steps still owed."
assert_eq 1 "$(runs "$POST_PATCH_LOG")" "post-patch action runs after the update without patches"
assert_eq "remains post-patch restart" "$(grep '^remains' "$RECORD")" "steps owed"

echo "--- a plain update tries the action again and is refused" >&2
flow_run 1 "${UPDATE[@]}"
refused_for "The owed post-patch actions, restart of the control panel failed again: Post-patch action of velmo failed"
assert_eq 2 "$(runs "$POST_PATCH_LOG")" "post-patch action runs after the update"
assert_eq 0 "$(runs "$RESTART_LOG")" "restarts after the update"
assert_eq "velmo-18.5.0-patch-1" "$(cat "$PATCH_LOG")" "patch commands after the update"

echo "--- given up: not run, and named until cleared" >&2
flow_run 0 "${UPDATE[@]}" --abandon-unfinished
assert_file_contains "$work/err" "as --abandon-unfinished asks, those steps are given up and never taken"
assert_eq 2 "$(runs "$POST_PATCH_LOG")" "post-patch action runs after they were given up"
assert_eq 0 "$(runs "$RESTART_LOG")" "restarts after they were given up"
assert_eq "remains" "$(grep '^remains' "$RECORD")" "steps owed after they were given up"
given_up_named "post-patch actions, restart of the control panel"

flow_run 0 "${UPDATE[@]}"
assert_file_contains "$work/err" "$GIVEN_UP post-patch actions, restart of the control panel"
assert_eq 2 "$(runs "$POST_PATCH_LOG")" "post-patch action runs after a further update"
assert_eq 0 "$(runs "$RESTART_LOG")" "restarts after a further update"
echo "flow open work failed post-patch ok"

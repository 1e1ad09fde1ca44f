#!/usr/bin/env bash
# The run that gives up an owed patch step does not apply the patch it says it gives up: an
# installation killed in the patch's first item, then `update --abandon-unfinished` exits 0 with no
# patch command run and no restart, and the ledger names the patch and its follow-ups as given up.
# The mirror case: a later plain update applies the patch that is due, as any update does, and
# says that what was given up is not left to the admin, as it applies it; once applied, nothing
# names it as given up any more.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_lib.sh"

killed_in_patch
assert_no_file "$PATCH_LOG"

flow_run 0 "${UPDATE[@]}" --abandon-unfinished
assert_file_contains "$work/err" "as --abandon-unfinished asks, those steps are given up and never taken"
assert_no_file "$PATCH_LOG"
assert_no_file "$RESTART_LOG"
assert_eq "remains" "$(grep '^remains' "$RECORD")" "steps owed after they were given up"
assert_file_contains "$RECORD" "given-up patches post-patch restart"

flow_run 0 "${UPDATE[@]}"
assert_file_contains "$work/err" "The patches, post-patch actions, restart of the control panel given up for velmo \
18.5.0 are not left to you: this run's own patch step applies what the release lacks."
assert_file_not_contains "$work/err" "never taken"
assert_eq "velmo-18.5.0-patch-1" "$(cat "$PATCH_LOG")" "patch commands of the later update"
assert_eq "restart" "$(cat "$RESTART_LOG")" "restarts of the later update"
assert_no_file "$RECORD"
flow_run 0 list --source "$LOCAL"
assert_file_not_contains "$work/out" "given up"
assert_file_not_contains "$work/err" "given up"
echo "flow open work abandon patch ok"

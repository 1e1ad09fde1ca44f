#!/usr/bin/env bash
# A restart of the panel after patching that fails leaves it owed in the ledger, and no later run
# exits 0 while it is: an update that skips the patches is refused, naming the earlier command, the
# failed step, the ledger and the ways out. With the cause gone, a plain update restarts the panel
# once and the ledger is gone. A restart that microupdates.xml of an earlier version marked as
# owed is owed in the ledger the same way; given up with --abandon-unfinished it is not run, list
# and --query-status name it, and a plain update exits 0 without it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/patch_follow_up_lib.sh"

echo "--- the restart after the installation's patch fails" >&2
touch "$RESTART_FAILS"
flow_run 1 "${INSTALL[@]}"
refused_for "The packages are installed, but the patch step failed: The control panel service could not be restarted after patching"
# The first failure is this run's own, and its packages are all in.
assert_file_contains "$work/words" "This run ("
assert_file_not_contains "$work/words" "earlier run ("
assert_file_not_contains "$work/words" "Not all packages were installed"
assert_eq 1 "$(runs "$POST_PATCH_LOG")" "post-patch action runs"
assert_eq 1 "$(runs "$RESTART_LOG")" "restarts"
assert_eq "remains restart" "$(grep '^remains' "$RECORD")" "steps owed"

echo "--- an update that skips the patches is refused for the owed restart" >&2
flow_run 1 "${UPDATE[@]}" --skip-patch
refused_for "This run ended with those steps still owed."
assert_eq 1 "$(runs "$RESTART_LOG")" "restarts after the update without patches"

echo "--- the cause gone, a plain update restarts the panel once" >&2
rm "$RESTART_FAILS"
flow_run 0 "${UPDATE[@]}"
assert_eq 2 "$(runs "$RESTART_LOG")" "restarts after the mended update"
assert_eq 1 "$(runs "$POST_PATCH_LOG")" "post-patch action runs after the mended update"
assert_no_file "$RECORD"
flow_run 0 "${UPDATE[@]}"
assert_eq 2 "$(runs "$RESTART_LOG")" "restarts after a further update"

echo "--- a restart that an earlier version marked as owed, failing again" >&2
touch "$RESTART_FAILS"
sed -i 's|<product id="velmo" version="18.5.0"|& owed="restart"|' "$MUDB"
assert_file_contains "$MUDB" 'owed="restart"'
flow_run 1 "${UPDATE[@]}"
words
assert_file_contains "$work/words" "The owed restart of the control panel failed again"
assert_file_contains "$work/words" "recorded in $RECORD"
assert_eq 3 "$(runs "$RESTART_LOG")" "restarts after the marked update"
assert_eq "remains restart" "$(grep '^remains' "$RECORD")" "steps owed"
assert_file_not_contains "$MUDB" "owed="

echo "--- given up: not run, and named until cleared" >&2
flow_run 0 "${UPDATE[@]}" --abandon-unfinished
assert_eq 3 "$(runs "$RESTART_LOG")" "restarts after it was given up"
given_up_named "restart of the control panel"
flow_run 0 "${UPDATE[@]}"
assert_file_contains "$work/err" "$GIVEN_UP restart of the control panel"
assert_eq 3 "$(runs "$RESTART_LOG")" "restarts after a further update"
echo "flow open work failed restart ok"

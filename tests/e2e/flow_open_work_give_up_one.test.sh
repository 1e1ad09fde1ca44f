#!/usr/bin/env bash
# Two entries: velmo 18.0.0 owes its post action, and the upgrade to 18.5.0 failed in velmo-core's
# postinst. With the cause mended, a give-up of 18.0.0 alone gives up that entry, finishes 18.5.0's
# steps and applies 18.5.0's patches, and exits 0: the patch step skips only the patches of the entry
# given up. Mirror case: a give-up of every entry applies no patch of them.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly PATCH_LOG=/var/lib/velmo/patches.log
readonly CORE_FAILS=/run/velmo-gate/velmo-core.postinst.exit
flow_setup
mkdir -p /run/velmo-gate
add_counted_post_action 18.0.0

echo "--- 18.0.0's post action owed, then the upgrade fails in velmo-core's postinst" >&2
touch "$POST_FAILS"
flow_run 1 install velmo 18.0.0 --components base --source "$LOCAL"
rm "$POST_FAILS"
echo 1 >"$CORE_FAILS"
flow_run 1 upgrade velmo 18.5.0 --source "$LOCAL"
rm "$CORE_FAILS"
assert_file_contains "$RECORD" "release velmo 18.0.0"
assert_file_contains "$RECORD" "release velmo 18.5.0"
keep_owed

echo "--- 18.0.0 given up alone: 18.5.0 finished and patched, exit 0" >&2
flow_run 0 update --abandon-unfinished=velmo:18.0.0 --source "$LOCAL"
words
assert_file_contains "$PATCH_LOG" "velmo-18.5.0-patch-1"
assert_file_contains "$MUDB" '<patch version="1"'
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
assert_eq 1 "$(runs "$POST_LOG")" "18.0.0's post action runs"
[[ ! -e $RECORD ]] || assert_eq "" "$(grep '^remains [a-z]' "$RECORD" || true)" "steps owed"
audit_clean "the give-up of one entry"
flow_run 0 update --source "$LOCAL"
assert_file_not_contains "$work/err" "still owed:"

echo "--- mirror: every entry given up, no patch of them applied" >&2
restore_owed
rm -f "$PATCH_LOG"
run_any update --abandon-unfinished --source "$LOCAL"
assert_no_file "$PATCH_LOG"
assert_eq 1 "$(runs "$POST_LOG")" "18.0.0's post action runs after the give-up of all"
echo "flow open work give up one ok"

#!/usr/bin/env bash
# A removal of the product whose removal action fails after its packages are gone owes that action
# as a removal: it says so in the removal's words, a listing and a status query say what the next
# command does of it, and every command that finishes or gives up owed work reaches it although no
# product is installed any more: an update tries the action again (and is refused, naming the
# removal and ways out to paste), --abandon-unfinished gives it up without running it, and
# --clear-abandoned forgets it. Mirror case: the removal again, once the cause is gone, runs the
# action once and owes nothing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly REMOVE_LOG=/var/lib/velmo-remove.log
readonly REMOVE_FAILS=/var/lib/velmo-remove-fails
flow_setup

# The build's removal action counts its runs and fails while the mark is there.
printf '#!/bin/sh\nexit 0\n' | add_post_action
counting_script "$REMOVE_LOG" "$REMOVE_FAILS" | add_removal_action
INSTALL=(install velmo 18.5.0 --components base --source "$LOCAL")
REMOVE=(remove --components base --source "$LOCAL")
UPDATE=(update --source "$LOCAL")

echo "--- the removal's action fails once its packages are gone" >&2
flow_run 0 "${INSTALL[@]}"
touch "$REMOVE_FAILS"
flow_run 1 "${REMOVE[@]}"
no_velmo_installed
assert_eq 1 "$(runs "$REMOVE_LOG")" "runs of the removal action"
assert_file_contains "$RECORD" "entry removal"
assert_file_contains "$RECORD" "release velmo 18.5.0"
words
assert_file_contains "$work/words" "The packages are removed, but their removal's post actions failed"
assert_file_contains "$work/words" "left the removal of velmo 18.5.0 unfinished"
assert_file_not_contains "$work/words" "The packages are installed"

echo "--- a listing and a status query tell it as a removal that the next update finishes" >&2
flow_run 0 list --source "$LOCAL"
words
assert_file_contains "$work/words" "An earlier run left the removal of velmo 18.5.0 unfinished (post actions"
assert_file_contains "$work/words" "the next update (or the same removal again) finishes it first"
"$INSTALLER" --query-status >"$work/status" 2>&1 || fail "status query failed: $(cat "$work/status")"
assert_file_contains "$work/status" "An earlier run left the removal of velmo 18.5.0 unfinished"

echo "--- an update reaches it with no product installed, tries it again and is refused" >&2
flow_run 1 "${UPDATE[@]}"
words
assert_file_not_contains "$work/words" "There are no products installed"
assert_file_contains "$work/words" "The owed post actions failed again"
assert_file_contains "$work/words" "left the removal of velmo 18.5.0 unfinished"
# The ways out are the real commands, each ready to paste.
assert_file_contains "$work/words" "give up the steps owed for the removal of velmo 18.5.0 alone: $INSTALLER update --abandon-unfinished=removal:velmo:18.5.0 --source $LOCAL"
assert_file_contains "$work/words" "$INSTALLER remove --components base --source $LOCAL (it removes what is left"
assert_file_not_contains "$work/words" "<its components>"
assert_eq 2 "$(runs "$REMOVE_LOG")" "runs of the removal action after the update"

echo "--- given up, nothing runs; cleared, nothing is named" >&2
flow_run 0 "${UPDATE[@]}" --abandon-unfinished=removal:velmo:18.5.0
assert_file_contains "$work/err" "as --abandon-unfinished asks, those steps are given up and never taken"
assert_eq 2 "$(runs "$REMOVE_LOG")" "runs of the removal action after the give-up"
assert_file_contains "$RECORD" "given-up"
flow_run 0 "${UPDATE[@]}" --clear-abandoned
assert_no_file "$RECORD"
assert_eq 2 "$(runs "$REMOVE_LOG")" "runs of the removal action after the clear"

echo "--- mirror: the removal again, once the cause is gone, runs the action once" >&2
flow_run 0 "${INSTALL[@]}"
flow_run 1 "${REMOVE[@]}"
assert_eq 3 "$(runs "$REMOVE_LOG")" "runs of the removal action of the second removal"
rm "$REMOVE_FAILS"
flow_run 0 "${REMOVE[@]}"
assert_file_contains "$work/err" "An earlier run left the removal of velmo 18.5.0 unfinished; finishing it first: "
assert_eq 4 "$(runs "$REMOVE_LOG")" "runs of the removal action after the removal again"
assert_no_file "$RECORD"
no_velmo_installed
audit_clean "the removal again"
echo "flow open work removal post failed ok"

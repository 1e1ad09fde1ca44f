#!/usr/bin/env bash
# A removal of the product killed in its removal action, once its packages are gone, owes that
# action as a removal of a product that is no longer installed. A listing says so, and the commands
# that finish or give up owed work reach it although nothing is installed: --abandon-unfinished gives
# it up without running it (exit 0) and --clear-abandoned forgets it. Mirror case: killed again, the
# removal again runs the action once and owes nothing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly REMOVE_LOG=/var/lib/velmo-remove.log
readonly HOLD=/run/velmo-remove-hold
flow_setup

# The build's removal action, while a FIFO lies at HOLD, marks that it waits (its pid) and waits
# for a line there; each run that ends adds a line to its log.
printf '#!/bin/sh\nexit 0\n' | add_post_action
held_script "$HOLD" "$REMOVE_LOG" | add_removal_action
REMOVE=(remove --components base --source "$LOCAL")

# killed_in_removal_action: the product installed, then its removal killed in the removal action.
killed_in_removal_action() {
    flow_run 0 install velmo 18.5.0 --components base --source "$LOCAL"
    mkfifo "$HOLD"
    setsid "$INSTALLER" "${REMOVE[@]}" </dev/null >"$work/out" 2>"$work/err" &
    local pid=$!
    wait_until 300 reached "$HOLD.pid" "$pid" "the removal action was held"
    kill -KILL "$pid"
    wait_until 60 bash -c "! kill -0 $pid 2>/dev/null"
    kill -KILL "$(cat "$HOLD.pid")" 2>/dev/null || true
    rm -f "$HOLD" "$HOLD.pid"
    wait "$pid" || true
    no_velmo_installed
    assert_file_contains "$RECORD" "entry removal"
    grep -q '^remains post' "$RECORD" || fail "the removal does not owe its action:"$'\n'"$(cat "$RECORD")"
}

echo "--- killed in its removal action: a listing names the removal, a give-up runs nothing" >&2
killed_in_removal_action
assert_eq 0 "$(runs "$REMOVE_LOG")" "removal actions that ended"
flow_run 0 list --source "$LOCAL"
assert_file_contains "$work/err" "An earlier run left the removal of velmo 18.5.0 unfinished (post actions"
flow_run 0 update --source "$LOCAL" --abandon-unfinished
assert_file_not_contains "$work/out" "There are no products installed"
assert_eq 0 "$(runs "$REMOVE_LOG")" "removal actions after the give-up"
flow_run 0 update --source "$LOCAL" --clear-abandoned
assert_no_file "$RECORD"

echo "--- mirror: killed again, the removal again runs the action once, with nothing installed" >&2
killed_in_removal_action
flow_run 0 "${REMOVE[@]}"
assert_file_not_contains "$work/out" "There are no products installed"
assert_eq 1 "$(runs "$REMOVE_LOG")" "runs of the removal action after the removal again"
assert_no_file "$RECORD"
no_velmo_installed
audit_clean "the removal again"
echo "flow open work removal post killed ok"

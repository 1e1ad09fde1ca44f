# shellcheck shell=bash disable=SC2034,SC2154  # names for the scripts that source this; work, LOG and LOCAL
# come from flow_lib.sh, planted_dir from the caller of directory_row
# The record of open work where it cannot be trusted, or naming what no build holds: no run acts on
# it. Source it after lib.sh, sample_source.sh and flow_lib.sh:
#   trust_setup             # the sample source; velmo 18.5.0's build has a post action that marks
#                           # each of its runs in $POST_LOG
#   killed_in_post          # an installation killed in that post action leaves a genuine record
#   run_bounded <args...>   # one run, which must end within a bound; its code lands in rc
#   untrusted_once <reason> # the last run said once, with the reason (or its start), that the record
#                           # is not used
#   finished_once           # the last run finished the record: the post action ran once

readonly STATE=/root/.setwright
readonly HOLD=/run/velmo-post-hold
readonly NOT_USED="cannot be trusted"
readonly FINISHING="An earlier run left the installation of velmo 18.5.0 unfinished; finishing it first: "
INSTALL=(install velmo 18.5.0 --components base --source "$LOCAL")
UPDATE=(update --source "$LOCAL")
rc=0

trust_setup() {
    flow_setup
    add_held_post_action "$HOLD" "$POST_LOG"
}

killed_in_post() {
    rm -f "$HOLD.pid" && mkfifo "$HOLD"
    setsid "$INSTALLER" "${INSTALL[@]}" </dev/null >"$work/out" 2>"$work/err" &
    local pid=$!
    wait_until 300 reached "$HOLD.pid" "$pid" "the post action was held"
    kill -KILL "$pid"
    wait_until 60 bash -c "! kill -0 $pid 2>/dev/null"
    wait "$pid" || true
    # The action runs in a process group of its own: it outlives the installer, and ends undone.
    kill -KILL "$(cat "$HOLD.pid")" 2>/dev/null || true
    rm -f "$HOLD" "$HOLD.pid"
    assert_file_exists "$RECORD"
    grep -q '^action post execute 0 build velmo 18.5.0 [0-9a-f]\{64\} velmo/18.5.0/build.inf3$' "$RECORD" ||
        fail "the record does not owe the build's post action:"$'\n'"$(cat "$RECORD")"
    assert_file_not_contains "$RECORD" "velmo-post"
    assert_no_file "$POST_LOG"
}

# A bound far above any run here, so that a run waiting for ever fails instead of hanging.
run_bounded() {
    rc=0
    [[ ! -e $LOG ]] || : >"$LOG"
    timeout -k 10 300 "$INSTALLER" "$@" </dev/null >"$work/out" 2>"$work/err" || rc=$?
    [[ $rc != 124 && $rc != 137 ]] || fail "'$*' did not end within 300 s"
    sources_as_found "$*"
}

# The log is emptied before each run that untrusted_once looks at.
untrusted_once() {
    assert_eq 1 "$(cat "$work/out" "$work/err" | grep -c "$NOT_USED" || true)" "lines on the untrusted record"
    assert_eq 1 "$(grep -c "$NOT_USED" "$LOG" || true)" "log lines on the untrusted record"
    grep -qF "$NOT_USED ($1" "$work/err" || fail "the reason '$1' was not given:"$'\n'"$(cat "$work/err")"
}

finished_once() {
    grep -qF "$FINISHING" "$work/err" "$work/out" || fail "the record was not finished: $(cat "$work/err")"
    assert_eq "done" "$(cat "$POST_LOG")" "runs of the post action"
    assert_no_file "$RECORD"
    audit_clean "the finishing run"
}

# directory_row <reason>: with the record's directory made untrusted by the caller's plant (which
# leaves the directory where the record lies in $planted_dir), an update never acts on the record
# and says so once; nothing there is moved or written for it, and the patch it would apply, which
# owes its follow-ups in a ledger there, is not applied: the run is refused naming the directory.
# Once the caller's restore has made the directory root's own again, the next update finishes the
# record.
directory_row() {
    trust_setup
    killed_in_post
    plant
    cp "$planted_dir/open-work" "$work/record"
    run_bounded "${UPDATE[@]}"
    assert_ne 0 "$rc" "exit code of the update beside the untrusted record"
    untrusted_once "$1"
    cat "$work/out" "$work/err" >"$work/words"
    assert_file_contains "$work/words" "The record of what this installation owes cannot be kept at $RECORD"
    [[ ! -e /var/lib/velmo/patches.log ]] || fail "the patch was applied: $(cat /var/lib/velmo/patches.log)"
    assert_no_file "$POST_LOG"
    cmp -s "$work/record" "$planted_dir/open-work" || fail "the untrusted record was changed"
    assert_no_file "$planted_dir/open-work.unreadable"
    restore
    run_bounded "${UPDATE[@]}"
    assert_eq 0 "$rc" "exit code of the update in root's own directory"
    finished_once
}

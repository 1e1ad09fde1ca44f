#!/usr/bin/env bash
# The installer is killed in its post action; the next installation finishes the owed post action
# first and is stopped with Ctrl-C while that action runs. Its last words say which owed steps it
# took (not that nothing was installed), and the update after it takes the rest once: the post
# action done once, the patch applied, the record gone.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly HOLDS=/run/open-work
readonly PATCH_LOG=/var/lib/velmo/patches.log
flow_setup
mkdir -p "$HOLDS"

add_held_post_action "$HOLDS/post" "$POST_LOG"

INSTALL=(install velmo 18.5.0 --components base --source "$LOCAL")

# held_run: the installation runs in a session of its own until the post action waits.
held_run() {
    rm -f "$HOLDS/post.pid"
    mkfifo "$HOLDS/post"
    setsid "$INSTALLER" "${INSTALL[@]}" </dev/null >"$work/out" 2>"$work/err" &
    pid=$!
    wait_until 300 reached "$HOLDS/post.pid" "$pid" "the post action was held"
}

echo "--- SIGKILL in the post action" >&2
held_run
kill -KILL "$pid"
wait "$pid" || true
kill -KILL "$(cat "$HOLDS/post.pid")" 2>/dev/null || true
rm -f "$HOLDS/post"
assert_eq "remains post extensions record patches" "$(grep '^remains' "$RECORD")" "steps owed after the kill"
assert_no_file "$POST_LOG"

echo "--- Ctrl-C while the next installation takes the owed post action" >&2
held_run
grep -qF "finishing it first" "$work/err" || fail "the held post action is not the owed one: $(cat "$work/err")"
kill -INT -- "-$pid"
kill -0 "$pid" 2>/dev/null || fail "the run did not wait for the owed post action after Ctrl-C"
echo go 1<>"$HOLDS/post"
rm -f "$HOLDS/post"
rc=0
wait "$pid" || rc=$?
assert_eq 1 "$rc" "exit code after Ctrl-C in the finishing"
assert_file_contains "$work/out" "Stopped at your request (SIGINT)."
assert_file_contains "$work/out" "first it took these steps that an earlier run had left unfinished: post actions, extensions."
assert_file_not_contains "$work/out" "Nothing was installed"
assert_eq "done" "$(cat "$POST_LOG")" "post action runs"
assert_eq "remains record patches" "$(grep '^remains' "$RECORD")" "steps owed after the stop"

echo "--- an update takes the rest" >&2
flow_run 0 update --source "$LOCAL"
assert_no_file "$RECORD"
assert_eq "done" "$(cat "$POST_LOG")" "post action runs after the update"
assert_eq "velmo-18.5.0-patch-1" "$(cat "$PATCH_LOG")" "patch commands"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
audit_clean "the update"
echo "flow open work stop in finishing ok"

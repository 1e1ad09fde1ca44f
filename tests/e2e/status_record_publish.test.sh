#!/usr/bin/env bash
# One process publishes stages and steps in the shared-memory status record; other processes
# read them. The segment is private to root, the cookie never reaches the log, and an update
# waits while another process holds the record's lock slot.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly STATUS=$SETWRIGHT_BUILD_DIR/test-programs/status_reader
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly SHM_KEY=321456
work=$(mktemp -d)

# field <name>: one field of the record as another process reads it.
field() { "$STATUS" show | sed -n "s/^$1=//p"; }
segments() { awk -v key="$SHM_KEY" 'NR > 1 && $1 == key' /proc/sysvipc/shm; }

# --- a fresh segment reads as zero, and only root can use it --------------------------------
assert_eq "" "$(segments)" "segment before the first access"
"$STATUS" show >"$work/fresh"
assert_file_contains "$work/fresh" "attached=1"
for line in stage=0 stage_n=0 stage_id= step=0 step_n=0 finished=0 failed=0 error= cookie_set=0; do
    grep -qx "$line" "$work/fresh" || fail "fresh record lacks '$line': $(cat "$work/fresh")"
done
# /proc/sysvipc/shm: key shmid perms size cpid lpid nattch uid gid cuid cgid ...
read -r _ _ perms size _ _ nattch uid _ cuid _ _ < <(segments)
assert_eq "600 20564 0 0" "$perms $size $uid $cuid" "permissions, size and owners of the segment"
assert_eq 0 "$nattch" "attachments left after the reader ended"

# --- what one process publishes, another reads ----------------------------------------------
"$STATUS" --log "$work/publisher.log" stage 2 3
"$STATUS" --log "$work/publisher.log" step resolve-1 "Resolving base packages"
assert_eq "2 4 resolv Resolving package" "$(field stage) $(field stage_n) $(field stage_id) $(field stage_title)" \
    "stage seen by another process"
assert_eq "1 3 resolve-1" "$(field step) $(field step_n) $(field step_id)" "step seen by another process"
assert_eq "Resolving base packages" "$(field step_title)" "step title seen by another process"
assert_file_contains "$work/publisher.log" "Progress::stage: --- 2/4 (3 steps) Resolving package"
assert_file_contains "$work/publisher.log" "Progress::step: 1/3 Resolving base packages"

"$STATUS" fail "dpkg: error processing package"
assert_eq "1 1 dpkg: error processing package" "$(field finished) $(field failed) $(field error)" "failed run"
"$STATUS" stage 3 2
assert_eq "0 0 download" "$(field finished) $(field failed) $(field stage_id)" "a new stage after the failure"

# --- the cookie: stored for the status server, never logged -------------------------------
readonly COOKIE="c0ok1e-$RANDOM$RANDOM"
"$STATUS" --log "$work/cookie.log" cookie "$COOKIE"
"$STATUS" cookie-is "$COOKIE" || fail "the record does not hold the cookie that was set"
assert_eq 1 "$(field cookie_set)" "cookie flag"
assert_file_not_contains "$work/cookie.log" "$COOKIE"

# --- an update waits while another process holds slot 2 -----------------------------------
mkfifo "$work/holder.in"
"$LOCK_HOLDER" hold 2 <"$work/holder.in" >"$work/holder.out" &
holder=$!
exec {hold_fd}>"$work/holder.in"
wait_until 10 grep -q "^held $holder\$" "$work/holder.out"
(exec {hold_fd}>&- && exec "$STATUS" step waited "Written after the lock") &
writer=$!
# Settled: blocked in the lock call, or (the fault) already done.
writer_settled() { "$LOCK_HOLDER" waits "$writer" || ! kill -0 "$writer" 2>/dev/null; }
wait_until 20 writer_settled
kill -0 "$writer" 2>/dev/null || fail "the update did not wait for slot 2"
exec {hold_fd}>&-
wait "$holder"
wait "$writer" || fail "the waiting update failed"
assert_eq "waited" "$(field step_id)" "step written after the wait"

# --- removal: the next access finds a fresh, zeroed segment ----------------------------------
"$STATUS" remove
assert_eq "" "$(segments)" "segment after its removal"
assert_eq "0 0" "$(field stage) $(field cookie_set)" "stage and cookie of the new segment"
echo "status record ok"

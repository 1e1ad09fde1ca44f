#!/usr/bin/env bash
# Two processes contend for the installer lock: a slot held by one is busy for the other and
# names its holder; a waiting taker gets the slot as soon as the holder lets it go.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly LOCK_FILE=/tmp/vmz-installer.lock
work=$(mktemp -d)

# start_holder <name> <slot> [wait]: runs "lock_holder hold" in the background with its output in
# $work/<name>.out; it holds the slot until release_holder closes the FIFO on its standard input.
declare -A holder_pid holder_fd
start_holder() {
    local name=$1
    shift
    mkfifo "$work/$name.in"
    # Without the other holders' FIFO ends, or their input would never end.
    (
        for fd in "${holder_fd[@]}"; do exec {fd}>&-; done
        exec "$LOCK_HOLDER" hold "$@" <"$work/$name.in" >"$work/$name.out"
    ) &
    holder_pid[$name]=$!
    local fd
    exec {fd}>"$work/$name.in"
    holder_fd[$name]=$fd
}
release_holder() {
    local fd=${holder_fd[$1]}
    exec {fd}>&-
    wait "${holder_pid[$1]}" || fail "holder $1 exited with $?"
    assert_file_contains "$work/$1.out" "released"
}
holds() { grep -q "^held ${holder_pid[$1]}\$" "$work/$1.out"; }

# --- slot 0 without waiting: busy while another installer runs ---------------------------------
assert_eq "0" "$("$LOCK_HOLDER" holder 0)" "holder of slot 0 before anyone takes it"
start_holder first 0
wait_until 10 holds first
assert_eq "${holder_pid[first]}" "$("$LOCK_HOLDER" holder 0)" "holder of slot 0"
assert_eq "0" "$("$LOCK_HOLDER" holder 1)" "holder of slot 1, which nobody took"

rc=0
out=$("$LOCK_HOLDER" try 0) || rc=$?
assert_eq 3 "$rc" "exit code of a second installer"
assert_eq "error: Velmo Installer is already running." "$out" "message of a second installer"

# The other slots are independent of slot 0.
assert_eq "taken" "$("$LOCK_HOLDER" try 1)" "slot 1 while slot 0 is held"

release_holder first
assert_eq "0" "$("$LOCK_HOLDER" holder 0)" "holder of slot 0 after its release"
assert_eq "taken" "$("$LOCK_HOLDER" try 0)" "slot 0 after its release"

# --- a holder that dies leaves no stale slot ----------------------------------------------------
start_holder crashed 0
wait_until 10 holds crashed
kill -KILL "${holder_pid[crashed]}"
wait "${holder_pid[crashed]}" 2>/dev/null || true
assert_eq "taken" "$("$LOCK_HOLDER" try 0)" "slot 0 after its holder was killed"

# --- slot 2 with waiting: the second taker gets it when the first lets go ---------------------
start_holder owner 2
wait_until 10 holds owner
start_holder waiter 2 wait
# Settled: blocked in the lock call, or (the fault) holding the slot.
waiter_settled() { "$LOCK_HOLDER" waits "${holder_pid[waiter]}" || holds waiter; }
wait_until 20 waiter_settled
! holds waiter || fail "the waiting taker got slot 2 while another process held it"
kill -0 "${holder_pid[waiter]}" || fail "the waiting taker gave up"
release_holder owner
wait_until 10 holds waiter
assert_eq "${holder_pid[waiter]}" "$("$LOCK_HOLDER" holder 2)" "holder of slot 2 after the hand-over"
release_holder waiter

# --- the lock file: created private to root, never written -------------------------------------
assert_eq "600 0 0" "$(stat -c '%a %u %s' "$LOCK_FILE")" "mode, owner and size of the lock file"
echo "lock contention ok"

#!/usr/bin/env bash
# The status server on port 10108, asked from other processes: the cookie rules, loopback only
# without a cookie, an idle client that cannot block others, the end after a finished run and an
# immediate restart, the status segment kept while an installation still holds its lock, a run
# killed with SIGKILL told as ended (not at work), and no server left by a run that changed nothing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly SERVER=$SETWRIGHT_BUILD_DIR/test-programs/status_server
readonly STATUS=$SETWRIGHT_BUILD_DIR/test-programs/status_reader
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly SHM_KEY=321456
segments() { awk -v key="$SHM_KEY" 'NR > 1 && $1 == key' /proc/sysvipc/shm; }
listening() { port_listening 10108; }
stopped() { ! port_listening 10108 && [[ $("$LOCK_HOLDER" holder 1) == 0 ]]; }
ip addr add 10.20.30.40/32 dev lo

# --- without a cookie: answered on loopback only ---------------------------------------------
# The run at work: a process that holds the installer lock, as the installing process does.
coproc RUN { "$LOCK_HOLDER" hold 0; }
run_coproc=$RUN_PID
read -r _ run_pid <&"${RUN[0]}"
"$STATUS" stage 2 3 >/dev/null
"$SERVER" start
wait_until 10 listening
answer=$("$SERVER" ask '<status/>')
assert_eq '<progress><stage stage="2" stage_n="4" id="resolv" title="Resolving package" /><step step="0" step_n="3" id="" title="" /></progress>' \
    "$answer" "progress answer"
[[ $(ss -Hltn 'sport = :10108' | awk '{print $4}') == 127.0.0.1:10108 ]] || fail "not bound to loopback only"
assert_status 3 "$SERVER" ask '<status/>' 10.20.30.40
assert_eq '<error text="error parse request" />' "$("$SERVER" ask '')" "empty request"
assert_eq '<error text="error parse request" />' "$("$SERVER" ask '<a>')" "broken request"
"$SERVER" start
assert_eq 1 "$(pgrep -c -x velmo-status || true)" "a second start runs no second server"

# --- an idle client is dropped after the time limit, others are then served -----------------
"$SERVER" idle 60 &
idle=$!
# The server has taken the idle connection: its end of it belongs to a process (one still in the
# accept queue belongs to none).
idle_accepted() { ss -Htnp state established '( sport = :10108 )' | grep -q 'users:'; }
wait_until 20 idle_accepted
start=$SECONDS
answer=$(timeout 20 "$SERVER" ask '<status/>')
assert_eq "<progress>" "${answer:0:10}" "answer after an idle client"
((SECONDS - start < 15)) || fail "the idle client held the server for $((SECONDS - start)) s"
kill "$idle" 2>/dev/null || true

# --- a run killed with SIGKILL: its record stays unfinished, but it is no longer at work ------
kill -KILL "$run_pid"
run_gone() { [[ $("$LOCK_HOLDER" holder 0) == 0 ]]; }
wait_until 10 run_gone
answer_after_kill=$("$SERVER" ask '<status/>')
assert_eq '<progress finished="true" failed="true"><error>it ended before it had finished (killed, or the machine went down).</error><stage stage="2" stage_n="4" id="resolv" title="Resolving package" /><step step="0" step_n="3" id="" title="" /></progress>' \
    "$answer_after_kill" "answer after the run was killed"
# Nothing else will end the run: the server stays and tells it again.
assert_eq "$answer_after_kill" "$("$SERVER" ask '<status/>')" "second answer after the kill"
wait "$run_coproc" 2>/dev/null || true
kill -TERM "$("$LOCK_HOLDER" holder 1)"
wait_until 10 stopped

# --- a finished run: the answer says so and the server ends; the segment stays while an -----
# --- installation holds its lock, and a new server starts on the port at once ---------------
coproc HOLD { "$LOCK_HOLDER" hold 0; }
read -r _ <&"${HOLD[0]}"
"$STATUS" stage 2 3 >/dev/null
"$SERVER" start
wait_until 10 listening
"$STATUS" fail "disk full"
assert_eq '<progress finished="true" failed="true"><error>disk full</error><stage stage="2" stage_n="4" id="resolv" title="Resolving package" /><step step="0" step_n="3" id="" title="" /></progress>' \
    "$("$SERVER" ask '<status/>')" "answer of a failed run"
wait_until 10 stopped
"$STATUS" stage 3 1 >/dev/null
"$SERVER" start
wait_until 10 listening
kill -TERM "$("$LOCK_HOLDER" holder 1)"
wait_until 10 stopped
[[ -n $(segments) ]] || fail "the segment was removed while the installer lock was held"
exec {HOLD[1]}>&-
wait "$HOLD_PID" || true

# --- with a cookie: every request must carry it; any address may ask ------------------------
coproc HOLD { "$LOCK_HOLDER" hold 0; }
read -r _ <&"${HOLD[0]}"
export SETWRIGHT_STATUS_COOKIE="s3cret-$RANDOM"
"$SERVER" start
wait_until 10 listening
assert_eq '<error text="not specified secure cookie in request" />' "$("$SERVER" ask '<status/>')" "no cookie"
assert_eq '<error text="not specified secure cookie in request" />' "$("$SERVER" ask '<?xml version="1.0"?>')" \
    "no root element"
assert_eq '<error text="secure cookie don'"'"'t match" />' "$("$SERVER" ask '<status cookie="S3CRET"/>')" "wrong cookie"
answer=$("$SERVER" ask "<status cookie=\"$SETWRIGHT_STATUS_COOKIE\"/>" 10.20.30.40)
assert_eq "<progress>" "${answer:0:10}" "right cookie from another address"
# A later run rewrites the record's cookie (here: clears it): the server bound to all addresses
# keeps asking for the one it started with.
first_cookie=$SETWRIGHT_STATUS_COOKIE
SETWRIGHT_STATUS_COOKIE="" "$SERVER" start
assert_eq '<error text="not specified secure cookie in request" />' "$("$SERVER" ask '<status/>' 10.20.30.40)" \
    "no cookie after the record's was cleared"
SETWRIGHT_STATUS_COOKIE="other-$RANDOM" "$SERVER" start
assert_eq '<error text="secure cookie don'"'"'t match" />' \
    "$("$SERVER" ask "<status cookie=\"other-x\"/>" 10.20.30.40)" "a later run's cookie"
answer=$("$SERVER" ask "<status cookie=\"$first_cookie\"/>" 10.20.30.40)
assert_eq "<progress>" "${answer:0:10}" "the start-time cookie still answers"
exec {HOLD[1]}>&-
wait "$HOLD_PID" || true
"$STATUS" finish
"$SERVER" ask "<status cookie=\"$SETWRIGHT_STATUS_COOKIE\"/>" >/dev/null
wait_until 10 stopped
assert_eq "" "$(segments)" "segment removed after the finished run without an installer"

# --- a command-line run that changes nothing leaves no server behind, nor a line about one -----
# (an installation that leaves it is in flow_install_components)
unset SETWRIGHT_STATUS_COOKIE
out=$(mktemp)
for args in "list" "install velmo 18.0.0 --components base"; do
    rc=0
    # shellcheck disable=SC2086
    "$SETWRIGHT_BUILD_DIR/installer" $args --source /srv/nowhere/products.inf3 >"$out" 2>&1 </dev/null || rc=$?
    assert_eq 1 "$rc" "exit code of '$args' on a missing source"
    # Gone when the run has ended, not some time later.
    stopped || fail "'$args' left a status server: $(ps -o pid=,args= -C velmo-status)"
    assert_file_not_contains "$out" "The status server"
done
# A server that an earlier run left is that run's: a run that changes nothing leaves it alone.
"$SERVER" start
wait_until 10 listening
pid=$("$LOCK_HOLDER" holder 1)
"$SETWRIGHT_BUILD_DIR/installer" list --source /srv/nowhere/products.inf3 >"$out" 2>&1 </dev/null || true
assert_eq "$pid" "$("$LOCK_HOLDER" holder 1)" "the earlier run's server"
assert_file_not_contains "$out" "The status server"
kill -TERM "$pid"
wait_until 10 stopped
rm -f "$out"

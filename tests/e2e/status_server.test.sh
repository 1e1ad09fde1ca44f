#!/usr/bin/env bash
# The status server on port 10108, asked from other processes: the cookie rules, loopback only
# without a cookie, an idle client that cannot block others, the end after a finished run and an
# immediate restart, and the status segment kept while an installation still holds its lock.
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

# --- a finished run: the answer says so and the server ends; the segment stays while an -----
# --- installation holds its lock, and a new server starts on the port at once ---------------
coproc HOLD { "$LOCK_HOLDER" hold 0; }
read -r _ <&"${HOLD[0]}"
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
"$STATUS" finish
"$SERVER" ask "<status cookie=\"$SETWRIGHT_STATUS_COOKIE\"/>" >/dev/null
wait_until 10 stopped
assert_eq "" "$(segments)" "segment removed after the finished run without an installer"

# --- a command-line run leaves the server behind: its last line and `ps` say what it is ------
unset SETWRIGHT_STATUS_COOKIE
out=$(mktemp)
rc=0
"$SETWRIGHT_BUILD_DIR/installer" list --source /srv/nowhere/products.inf3 >"$out" 2>&1 </dev/null || rc=$?
assert_eq 1 "$rc" "exit code of the run on a missing source"
wait_until 10 listening
pid=$("$LOCK_HOLDER" holder 1)
assert_eq "The status server (process $pid) stays to answer progress queries on port 10108 (installer --query-status). It ends by itself at most 21 minutes after the start of this run, or once a query has read that the run ended." \
    "$(tail -n 1 "$out")" "last line of the run"
# Its command line (which held the run's arguments) and its name tell it apart from a run.
assert_eq "velmo-installer status server: port 10108, ends within 21 min" \
    "$(ps -o args= -p "$pid" | sed 's/ *$//')" "command line of the status server"
assert_eq "velmo-status" "$(ps -o comm= -p "$pid")" "name of the status server"
# A run that finds the server running reuses it, and says so too.
"$SETWRIGHT_BUILD_DIR/installer" list --source /srv/nowhere/products.inf3 >"$out" 2>&1 </dev/null || true
assert_eq "$pid" "$("$LOCK_HOLDER" holder 1)" "the server reused"
assert_file_contains "$out" "The status server (process $pid) stays"
kill -TERM "$pid"
wait_until 10 stopped
rm -f "$out"

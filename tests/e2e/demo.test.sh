#!/usr/bin/env bash
# The demo's own pieces: arguments given to the demo run the installer against the sample source
# it serves; in the web wizard a Ctrl-C reaches the installer, which stops once its package tool
# has finished, and the demo waits for it; the web wizard's forwarder carries connections from one
# network namespace's loopback into another's, listening on loopback only.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work=$(mktemp -d)
demo_inside=$SETWRIGHT_SOURCE_DIR/tools/demo-inside.sh

demo() {
    rc=0
    "$demo_inside" run "$@" >"$work/out" 2>"$work/err" </dev/null || rc=$?
}
readonly MAKING="Making the sample installation source"

# --- arguments run against the sample source -----------------------------------------------
# The demo keeps the sample source it made in the build tree; here in a directory of this test.
export SETWRIGHT_DEMO_CACHE=$work/kept
mkdir "$SETWRIGHT_DEMO_CACHE"
demo list
assert_eq 0 "$rc" "exit code of the demo's 'list'; stderr: $(tail -n 20 "$work/err")"
assert_file_contains "$work/out" "velmo"
assert_file_contains "$work/err" "The sample source is served at http://127.0.0.1:"
assert_file_contains "$work/err" "$MAKING"
# A source given with the arguments is the one used; the sample source is the one kept.
demo list --source /srv/nowhere/products.inf3
assert_eq 1 "$rc" "exit code of the demo's 'list' on a source that does not exist"
assert_file_contains "$work/out" "The directory /srv/nowhere/ was not found."
assert_file_not_contains "$work/err" "$MAKING"
# Commands that take no source: the command list and a command's help.
demo help
assert_eq 0 "$rc" "exit code of the demo's 'help'; stdout: $(head -c 2000 "$work/out")"
assert_file_contains "$work/out" "list-all"
demo help install -v
assert_eq 0 "$rc" "exit code of the demo's 'help install -v'; stdout: $(head -c 2000 "$work/out")"
assert_file_contains "$work/out" "--preset"
# What was kept from other fixtures is made again, and the kept source is served as made.
echo other >"$SETWRIGHT_DEMO_CACHE/fixtures.sum"
demo list velmo 18.5.0 --presets
assert_eq 0 "$rc" "exit code of the demo's presets listing; stderr: $(tail -n 20 "$work/err")"
assert_file_contains "$work/err" "$MAKING"
assert_file_contains "$work/out" "Web - "
demo list velmo 18.5.0 --presets
assert_eq 0 "$rc" "exit code of the presets listing from the kept source; stderr: $(tail -n 20 "$work/err")"
assert_file_not_contains "$work/err" "$MAKING"
assert_file_contains "$work/out" "Web - "

# --- the web wizard: Ctrl-C reaches the installer, and the demo waits for it ---------------------
# As at a terminal, the signal goes to the process group that the demo's script and the installer
# it starts share. The installer's job is held right before dpkg, which a stop waits for.
demo_work=$work
WEBUI_OWN_SOURCE=1
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/webui_lib.sh"
hold_dpkg "$GATE" once
[[ ! -e $LOG ]] || : >"$LOG"
setsid env --default-signal=INT "$demo_inside" web </dev/null >"$work/out" 2>"$work/err" &
demo_pid=$!
web_address() {
    grep -q '?secret=' "$work/out" && return
    kill -0 "$demo_pid" 2>/dev/null || fail "the web demo ended before it gave the address; stderr: $(cat "$work/err")"
    return 1
}
wait_until 300 web_address
start_job
wait_until 300 reached "$GATE.held" "$demo_pid" "the job's package tool"
installer_pid=$("$LOCK_HOLDER" holder 0)
[[ $installer_pid != 0 ]] || fail "no installer holds the lock while its job runs"
kill -INT -- "-$demo_pid"
wait_until 60 grep -q "SIGINT" "$LOG"
kill -0 "$installer_pid" 2>/dev/null || fail "the installer ended while its package tool ran"
kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended while its installer waits for the package tool"
# The web server is the installer's to end: the browser is answered while the stop waits.
serving || fail "nothing answers the browser while the installer stops"
assert_file_not_contains "$LOG" "starting the web server again"
ask get_progress
grep -q "SIGINT" <<<"$answer" || fail "the progress page does not say that the run stops: $answer"
echo 1<>"$GATE"
wait_gone 300 "$demo_pid"
assert_eq 130 "$EXIT_STATUS" "exit code of the web demo ended by Ctrl-C; stderr: $(tail -n 20 "$work/err")"
! kill -0 "$installer_pid" 2>/dev/null || fail "the web demo ended before its installer"
unhold_dpkg "$GATE"
tool_finished "the demo's Ctrl-C"
left_as_found "the demo's Ctrl-C"
work=$demo_work
unset SETWRIGHT_DEMO_CACHE

# --- the forwarder ---------------------------------------------------------------------------
# A web server in a namespace of its own stands for the sandbox's web wizard.
readonly PORT=8447
mkdir "$work/site"
echo "inside" >"$work/site/page"
unshare --net -- bash -c '
    ip link set lo up
    exec python3 -m http.server --bind 127.0.0.1 --directory "$1" "$2"' _ "$work/site" "$PORT" \
    >"$work/server.out" 2>&1 &
server=$!
trap 'kill "$server" "${forward:-}" "${churn:-}" 2>/dev/null || true' EXIT
inside_listening() { [[ -n $(nsenter --net="/proc/$server/ns/net" ss -Hltn "sport = :$PORT") ]]; }
wait_until 20 inside_listening
# Nothing listens here before the forwarder.
! port_listening "$PORT" || fail "port $PORT is taken before the forwarder starts"
# The forwarder finds the namespace below its parent (here this script, the server's parent), as
# below the demo's sandbox, and says which one it took.
assert_eq "$(readlink "/proc/$server/ns/net")" \
    "$(python3 "$SETWRIGHT_SOURCE_DIR/tools/demo-forward.py" --under $$ --find --wait 10)" "namespace found below this script"
python3 "$SETWRIGHT_SOURCE_DIR/tools/demo-forward.py" --port "$PORT" --under $$ >"$work/forward.out" 2>&1 &
forward=$!
wait_until 20 port_listening "$PORT"
assert_eq "127.0.0.1:$PORT" "$(ss -Hltn "sport = :$PORT" | awk '{ print $4 }')" "address the forwarder listens on"
for attempt in 1 2; do
    assert_eq inside "$(curl -sS --max-time 10 "http://127.0.0.1:$PORT/page")" "page through the forwarder ($attempt)"
done

# Below a parent whose children and grandchildren come and go in this namespace, nothing is taken
# for the sandbox: a process that ended while the lookup looked at it is no namespace of its own.
bash -c 'while :; do /bin/true; bash -c /bin/true; done' &
churn=$!
for attempt in 1 2 3; do
    found=0
    python3 "$SETWRIGHT_SOURCE_DIR/tools/demo-forward.py" --under "$churn" --find --wait 2 \
        >"$work/find.out" 2>"$work/find.err" || found=$?
    assert_eq "1:" "$found:$(cat "$work/find.out")" "lookup below short-lived processes ($attempt)"
    assert_file_contains "$work/find.err" "no process under $churn in a network namespace of its own"
done
kill "$churn"
echo "demo ok"

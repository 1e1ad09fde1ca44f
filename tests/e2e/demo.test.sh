#!/usr/bin/env bash
# The demo's own pieces: arguments given to the demo run the installer against the sample source
# it serves; the web wizard's forwarder carries connections from one network namespace's loopback
# into another's, listening on loopback only.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work=$(mktemp -d)
demo_inside=$SETWRIGHT_SOURCE_DIR/tools/demo-inside.sh

# --- arguments run against the sample source -----------------------------------------------
rc=0
"$demo_inside" run list >"$work/out" 2>"$work/err" </dev/null || rc=$?
assert_eq 0 "$rc" "exit code of the demo's 'list'; stderr: $(tail -n 20 "$work/err")"
assert_file_contains "$work/out" "velmo"
assert_file_contains "$work/err" "The sample source is served at http://127.0.0.1:"
# A source given with the arguments is the one used.
rc=0
"$demo_inside" run list --source /srv/nowhere/products.inf3 >"$work/out" 2>"$work/err" </dev/null || rc=$?
assert_eq 1 "$rc" "exit code of the demo's 'list' on a source that does not exist"
assert_file_contains "$work/out" "from the file /srv/nowhere/products.inf3: "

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
trap 'kill "$server" "${forward:-}" 2>/dev/null || true' EXIT
inside_listening() { [[ -n $(nsenter --net="/proc/$server/ns/net" ss -Hltn "sport = :$PORT") ]]; }
wait_until 20 inside_listening
# Nothing listens here before the forwarder.
! port_listening "$PORT" || fail "port $PORT is taken before the forwarder starts"
python3 "$SETWRIGHT_SOURCE_DIR/tools/demo-forward.py" --port "$PORT" --namespace "/proc/$server/ns/net" \
    >"$work/forward.out" 2>&1 &
forward=$!
wait_until 20 port_listening "$PORT"
assert_eq "127.0.0.1:$PORT" "$(ss -Hltn "sport = :$PORT" | awk '{ print $4 }')" "address the forwarder listens on"
for attempt in 1 2; do
    assert_eq inside "$(curl -sS --max-time 10 "http://127.0.0.1:$PORT/page")" "page through the forwarder ($attempt)"
done
echo "demo ok"

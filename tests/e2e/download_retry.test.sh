#!/usr/bin/env bash
# Retries of a network download: a server error is retried after a wait and then succeeds, a
# retried answer leaves no tail of the broken one, and a lasting error ends with its HTTP code
# once the retry count is used up.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly FETCH=$SETWRIGHT_BUILD_DIR/test-programs/download_fetch
work=$(mktemp -d)
mkdir -p "$work/root"
printf 'retried content\n' >"$work/root/p.rpm"
md5=$(md5sum "$work/root/p.rpm" | cut -d' ' -f1)

python3 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/http_server.py" --root "$work/root" \
    --port-file "$work/port" --log "$work/requests.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
wait_until 20 test -s "$work/port"
base="http://127.0.0.1:$(<"$work/port")"
target=/root/quorvatel

fetch() {
    "$FETCH" --retries 1 "$@" >"$work/out" || true
}
field() {
    sed -n "s/^$1=//p" "$work/out"
}
count() {
    grep -c -- "$1" "$work/requests.log" || true
}

start=$SECONDS
fetch "$base/flaky/1/" "$target" p.rpm "$md5"
assert_eq "$target/p.rpm" "$(field path)" "path after one retry"
assert_eq 2 "$(count 'GET /flaky/1/p.rpm')" "attempts of the flaky file"
((SECONDS - start >= 3)) || fail "the retry did not wait"

fetch "$base/shrink/" "$target" p.rpm "$md5" shrunk.rpm
assert_eq "$target/shrunk.rpm" "$(field path)" "path after a broken answer"
assert_eq "retried content" "$(cat "$target/shrunk.rpm")" "content after a broken answer"

fetch "$base/status/500/" "$target" p.rpm "$md5" failed.rpm
assert_eq 500 "$(field http_code)" "HTTP code of the lasting error"
assert_eq 2 "$(count 'GET /status/500/p.rpm')" "attempts with one retry allowed"
assert_no_file "$target/failed.rpm"

echo "download retry ok"

#!/usr/bin/env bash
# Files fetched from a network source on loopback: checked by MD5 and moved into place, reused
# when the copy matches, kept from the target when the check fails, fetched through a proxy,
# and a missing file reported as a download failure with its HTTP code.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly FETCH=$SETWRIGHT_BUILD_DIR/test-programs/download_fetch
work=$(mktemp -d)
mkdir -p "$work/root/velmo/dists"
printf 'package one\n' >"$work/root/velmo/dists/one.deb"
md5=$(md5sum "$work/root/velmo/dists/one.deb" | cut -d' ' -f1)

python3 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/http_server.py" --root "$work/root" \
    --port-file "$work/port" --log "$work/requests.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
wait_until 20 test -s "$work/port"
port=$(<"$work/port")
source_url="http://127.0.0.1:$port/files/velmo/products.inf3"
target=/root/quorvatel

# fetch <args...>: runs the fetcher; field reads what it printed.
fetch() {
    "$FETCH" "$@" >"$work/out" || true
}
field() {
    sed -n "s/^$1=//p" "$work/out"
}
requests() {
    wc -l <"$work/requests.log"
}

# --- download, check, move into place --------------------------------------------------------
fetch "$source_url" "$target" dists/one.deb "$md5"
assert_eq "$target/dists/one.deb" "$(field path)" "fetched path"
assert_eq "package one" "$(cat "$target/dists/one.deb")" "fetched content"
assert_no_file "$target/dists/one.deb.tmp"
assert_eq 1 "$(requests)" "requests after the first fetch"

# --- a matching copy is reused without a request ----------------------------------------------
fetch "$source_url" "$target" dists/one.deb "$md5"
assert_eq "$target/dists/one.deb" "$(field path)" "reused path"
assert_eq 1 "$(requests)" "requests after the reuse"

# --- a wrong digest keeps the old file and leaves the temporary one ---------------------------
printf 'older\n' >"$target/dists/one.deb"
fetch "$source_url" "$target" dists/one.deb 00000000000000000000000000000000
assert_eq 4 "$(field class)" "class of the digest mismatch"
assert_eq "older" "$(cat "$target/dists/one.deb")" "target after the mismatch"
assert_eq "package one" "$(cat "$target/dists/one.deb.tmp")" "temporary file after the mismatch"

# --- through a proxy: the mirror's host name resolves nowhere ---------------------------------
fetch --proxy 127.0.0.1 "$port" "http://mirror.invalid/files/velmo/products.inf3" "$target" dists/one.deb "" proxied.deb
assert_eq "$target/proxied.deb" "$(field path)" "path fetched through the proxy"
assert_file_contains "$work/requests.log" "GET /files/velmo/dists/one.deb proxied=1"

# --- a missing file is a download failure with its code, after one attempt --------------------
before=$(requests)
fetch "$source_url" "$target" dists/none.deb "$md5"
assert_eq 404 "$(field http_code)" "HTTP code of the missing file"
assert_eq 1 "$(field class)" "class of the missing file"
assert_eq $((before + 1)) "$(requests)" "requests for the missing file"

# --- a stored name that leaves the target directory is refused --------------------------------
fetch "$source_url" "$target" dists/one.deb "" ../escaped.deb
assert_eq 1 "$(field class)" "class of the escaping name"
assert_no_file /root/escaped.deb

echo "download fetch ok"

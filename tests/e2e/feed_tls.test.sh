#!/usr/bin/env bash
# The extension catalog feed over HTTPS: a server whose certificate no trusted authority signed,
# or one signed for another name, is refused before any request; once its authority is in the
# system's store the feed is read. An error status is a download failure, not a feed.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly FETCH=$SETWRIGHT_BUILD_DIR/test-programs/feed_fetch
work=$(mktemp -d)
cd "$work"

# --- an authority and two server certificates it signs -----------------------------------------
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Feed Test Authority" \
    -keyout ca.key -out ca.crt 2>/dev/null
# sign <name> <subjectAltName>
sign() {
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$1" -keyout "$1.key" -out "$1.csr" 2>/dev/null
    printf 'subjectAltName=%s\n' "$2" >"$1.ext"
    openssl x509 -req -in "$1.csr" -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
        -extfile "$1.ext" -out "$1.crt" 2>/dev/null
}
sign loopback IP:127.0.0.1
sign elsewhere DNS:feed.other.example

mkdir root
cat >root/catalog <<'JSON'
{"one": {"code": "zeta", "name": "Zeta", "version": "2.0", "release": "1", "download_url": "https://ext.example/zeta.zip"},
 "two": {"code": "alpha", "name": "Alpha", "version": "1.4", "release": "", "download_url": "https://ext.example/alpha.zip"}}
JSON

servers=()
trap 'for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
# serve <certificate name>: starts a server; its port lands in <name>.port, its requests in <name>.log.
serve() {
    python3 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/https_feed_server.py" --root root \
        --port-file "$1.port" --log "$1.log" --cert "$1.crt" --key "$1.key" &
    servers+=($!)
    wait_until 20 test -s "$1.port"
    touch "$1.log"
}
serve loopback
serve elsewhere
good=https://127.0.0.1:$(<loopback.port)
wrong_name=https://127.0.0.1:$(<elsewhere.port)

fetch() {
    "$FETCH" "$@" >out || true
}
field() {
    sed -n "s/^$1=//p" out
}

# --- nobody vouches for the server yet --------------------------------------------------------
fetch "$good/catalog" unix 17.5.3
assert_eq 4 "$(field class)" "class of an untrusted server"
[[ $(field error) == "Failed to download extension catalog feed by URL $good/catalog?platform=unix&version=17.5.3&qz-compatible:" ]] ||
    fail "error of an untrusted server: $(field error)"
assert_eq "" "$(cat loopback.log)" "requests that reached the untrusted server"

# --- its authority joins the system's store ---------------------------------------------------
cp ca.crt /usr/local/share/ca-certificates/setwright-feed-test.crt
update-ca-certificates >/dev/null 2>&1

fetch "$good/catalog" unix 17.5.3
assert_eq "item=alpha|Alpha|1.4||https://ext.example/alpha.zip
item=zeta|Zeta|2.0|1|https://ext.example/zeta.zip" "$(grep '^item=' out)" "table from the trusted server"
assert_eq "/catalog?platform=unix&version=17.5.3&qz-compatible" "$(cat loopback.log)" "request of the feed"

# --- a trusted authority, but the certificate names another host ------------------------------
fetch "$wrong_name/catalog" unix 17.5.3
assert_eq 4 "$(field class)" "class of a certificate for another name"
assert_eq "" "$(cat elsewhere.log)" "requests that reached the misnamed server"

# --- an error status is a failed download, not a feed to parse --------------------------------
fetch "$good/missing" unix 17.5.3
assert_eq 4 "$(field class)" "class of a missing feed"
[[ $(field error) == "Failed to download extension catalog feed by URL $good/missing?"* ]] ||
    fail "error of a missing feed: $(field error)"
assert_file_contains out "404"

echo "feed over TLS ok"

#!/usr/bin/env bash
# What an APT configuration adds goes with the run: the product's key vouches for the product's
# lines alone (a copy of the OS repository forged with it is refused during and after the run),
# the i386 architecture registered by a run that installed nothing is removed, and a mirror's
# user and password stay out of the list file and the log.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/apt_fixture.sh"

# --- the product's key vouches for the product's lines alone, and only during the run ----------
readonly KEYRING=/etc/apt/keyrings/setwright-products.gpg
export GNUPGHOME=$work/gnupg-product
make_key "$GNUPGHOME" "Velmo Product <product@velmo.example>" "$work/product.asc"
make_deb "$src/prod/3.0/apt/pool/main" velmo-prod 3.0
make_repo "$src/prod/3.0/apt" bookworm 3.0 yes main
# A copy of the operating system's repository forged and signed with the product's key.
make_deb /srv/forged/pool/main forgedpkg 6.6
make_repo /srv/forged bookworm 12 yes main
export GNUPGHOME=$work/gnupg
chmod -R a+rX /srv/forged "$src/prod"
description "$work/prod.inf3" "apt bookworm main" yes "$work/product.asc"
printf 'deb file:///srv/host bookworm main contrib non-free\ndeb file:///srv/forged bookworm main\n' \
    >/etc/apt/sources.list
foreign_before=$(dpkg --print-foreign-architectures)
run "$src/inventory.inf3" /root/target "prod/3.0:$work/prod.inf3" -- velmo-prod forgedpkg ||
    fail "a product with a key of its own: $(cat "$work/out") $(tail -40 "$work/log")"
assert_file_contains "$work/out" "package velmo-prod 3.0"
assert_file_contains "$work/out" "package forgedpkg none"
assert_no_file "$KEYRING"
apt-key list 2>/dev/null | grep -q "product@velmo.example" && fail "the product's key reached APT's trusted keys"
apt-get update >"$work/update" 2>&1 || true
assert_file_contains "$work/update" "NO_PUBKEY"
apt-cache policy forgedpkg | grep -q "6\.6" && fail "the forged repository is used after the run: $(cat "$work/update")"
assert_eq "$foreign_before" "$(dpkg --print-foreign-architectures)" "architectures after a run that installed nothing"
cp "$work/sources.list.orig" /etc/apt/sources.list
apt-get update -qq >/dev/null 2>&1 || true

# --- a mirror's user and password stay out of the list file and the log -------------------------
mkdir -p "$work/state"
python3 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/http_server.py" --root "$src" --port-file "$work/state/port" \
    --log "$work/state/requests" --auth "mirror:pa55word" >"$work/state/server.out" 2>&1 &
wait_until 20 test -s "$work/state/port"
remote="http://mirror:pa55word@127.0.0.1:$(<"$work/state/port")/auth/inventory.inf3"
run "$remote" /root/target "${builds[0]}" -- velmo-core || fail "a mirror with credentials: $(cat "$work/out")"
assert_file_contains "$work/out" "package velmo-core 18.0.1"
assert_file_contains "$work/log" "add line 'deb [signed-by=$KEYRING] http://127.0.0.1:"
assert_file_not_contains "$work/log" "pa55word"
assert_no_file /etc/apt/auth.conf.d/50qx_setwright.conf
assert_no_file "$LIST"

echo ok

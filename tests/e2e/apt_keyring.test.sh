#!/usr/bin/env bash
# What an APT configuration adds goes with the run: the product's key vouches for the product's
# lines alone (a copy of the OS repository forged with it is refused during and after the run),
# the i386 architecture registered by a run that installed nothing is removed, and a mirror's
# user and password stay out of the list file and the log.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"

readonly CONFIGURE=$SETWRIGHT_BUILD_DIR/test-programs/apt_configure
readonly LIST=/etc/apt/sources.list.d/50qx_setwright.list
work=$(mktemp -d)
export GNUPGHOME=$work/gnupg
make_key "$GNUPGHOME" "Velmo Test <test@velmo.example>" "$work/key.asc"

# --- the host's own repositories: signed release 12, and an unsigned one ------------------------
make_deb /srv/host/pool/main hostpkg 12.1
make_deb /srv/host/pool/contrib hostcontrib 1.0
make_deb /srv/host/pool/non-free hostnonfree 1.0
make_repo /srv/host bookworm 12 yes main contrib non-free
make_deb /srv/unsigned/pool/main osunsigned 1.0
make_repo /srv/unsigned bookworm 12 no main
gpg --batch --export "Velmo Test <test@velmo.example>" >/etc/apt/trusted.gpg.d/host-test.gpg
rm -f /etc/apt/sources.list.d/* /var/lib/apt/lists/* 2>/dev/null || true
printf 'deb file:///srv/host bookworm main contrib non-free\ndeb file:///srv/unsigned bookworm main\n' \
    >/etc/apt/sources.list
cp /etc/apt/sources.list "$work/sources.list.orig"

# --- the installation source: a signed product build and an unsigned extra one ----------------
# APT reads file: sources as its own unprivileged user, so the source lies outside the private work dir.
src=/srv/src
make_deb "$src/velmo/18.0/apt/pool/main" velmo-core 18.0.1
make_repo "$src/velmo/18.0/apt" bookworm 18.0 yes main
make_deb "$src/extra/1.0/apt/pool/main" velmo-extra 1.0-2
make_repo "$src/extra/1.0/apt" bookworm 1.0 no main
touch "$src/inventory.inf3"

# description <file> <apt_source> <gpgcheck> [key file]
description() {
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo "<build_1 os_name=\"linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" environment=\"\""
        echo "         os_release_name=\"bookworm\" apt_source=\"$2\" gpgcheck=\"$3\" build_dir=\"apt\">"
        echo '  <product id="velmo"><release id="VELMO_18_0_1"/></product>'
        if [[ -n ${4:-} ]]; then
            echo '  <gpg_public_key>'
            cat "$4"
            echo '  </gpg_public_key>'
        fi
        echo '  <component name="base" description="Velmo core">'
        echo '    <keypackages><keypackage name="velmo-core"/></keypackages>'
        echo '  </component>'
        echo '</build_1>'
    } >"$1"
}
description "$work/velmo.inf3" "apt bookworm main" yes "$work/key.asc"
description "$work/extra.inf3" "apt bookworm main" no
builds=("velmo/18.0:$work/velmo.inf3" "extra/1.0:$work/extra.inf3")
names=(velmo-core velmo-extra hostpkg osunsigned velmo-missing)

run() {
    "$CONFIGURE" "$@" >"$work/out" 2>"$work/log"
}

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

#!/usr/bin/env bash
# Repository signing keys imported for real: into a keyring of the product's own on this Debian
# host, and through rpm --import when the host is taken for a Red Hat-like one, where the
# product's earlier keys are removed first. Keys are made by gpg at test time; a broken key is an error, and no temporary
# key file outlives an import.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly IMPORT=$SETWRIGHT_BUILD_DIR/test-programs/feed_keyimport
work=$(mktemp -d)

# make_key <user id> <file>: a new signing key without passphrase, exported ASCII-armoured.
make_key() {
    local home
    home=$(mktemp -d "$work/gnupg.XXXXXX")
    GNUPGHOME=$home gpg --batch --quiet --pinentry-mode loopback --passphrase '' \
        --quick-gen-key "$1" rsa2048 sign never 2>/dev/null
    GNUPGHOME=$home gpg --batch --armor --export "$1" >"$2"
    gpgconf --homedir "$home" --kill all 2>/dev/null || true
}

# import [--vendor V] <key file>: runs the importer; field reads what it printed.
import() {
    "$IMPORT" "$@" >"$work/out" 2>"$work/log" || true
}
field() {
    sed -n "s/^$1=//p" "$work/out"
}
assert_no_key_files() {
    local left
    left=$(find /tmp -maxdepth 1 -name 'gpg.public.key.*')
    assert_eq "" "$left" "temporary key files left after the import ($1)"
}
# The summaries of the keys in the RPM database, sorted.
rpm_keys() {
    rpm -qa 'gpg-pubkey*' --queryformat '%{Summary}\n' | LC_ALL=C sort
}

make_key "Velmo Release <release@velmo.example>" "$work/new.asc"
printf -- '-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nnot a key\n-----END PGP PUBLIC KEY BLOCK-----\n' >"$work/broken.asc"

# --- a keyring of the product's own on this Debian host ------------------------------------------
# Never APT's trusted keys: there the key would vouch for every repository.
import "$work/new.asc"
assert_eq apt "$(field manager)" "manager of a Debian host"
assert_file_contains "$work/out" "imported"
gpg --show-keys /etc/apt/keyrings/setwright-products.gpg >"$work/product-keys" 2>&1
assert_file_contains "$work/product-keys" "Velmo Release <release@velmo.example>"
assert_eq 644 "$(stat -c %a /etc/apt/keyrings/setwright-products.gpg)" "mode of the product keyring"
apt-key list 2>/dev/null | grep -q "release@velmo.example" && fail "the key reached APT's trusted keys"
assert_no_key_files "apt, good key"

import "$work/broken.asc"
assert_eq "Can not import gpg public key: it is not an ASCII-armoured OpenPGP public key." "$(field error)" \
    "error of a broken key"
assert_eq 4 "$(field class)" "class of a failed import"
assert_no_key_files "apt, broken key"

# --- rpm on a Red Hat-like host: earlier product keys go first ---------------------------------
make_key "Velmo Team <info@velmo.example>" "$work/old1.asc"
make_key "Velmo Team <info@velmo.example>" "$work/old2.asc"
make_key "Velmo <build@velmo.example>" "$work/old3.asc"
make_key "Other Vendor <keys@other.example>" "$work/other.asc"
for key in old1 old2 old3 other; do
    rpm --import "$work/$key.asc"
done
assert_eq 3 "$(rpm -qa 'gpg-pubkey*' --queryformat '%{Summary}\n' | grep -c Velmo)" "earlier product keys installed"

import --vendor CentOS "$work/new.asc"
assert_eq yum "$(field manager)" "manager of a CentOS host"
assert_file_contains "$work/out" "imported"
assert_eq "Other Vendor <keys@other.example> public key
Velmo Release <release@velmo.example> public key" "$(rpm_keys)" "keys after the yum import"
# One removal command names all three earlier keys, in the order of the query.
assert_eq 1 "$(grep -c 'rpm -e --allmatches' "$work/log")" "removal commands"
removal=$(grep -o "rpm -e --allmatches.*" "$work/log" | head -n 1)
assert_eq 3 "$(grep -o "'gpg-pubkey-[0-9a-f]*-[0-9a-f]*'" <<<"$removal" | wc -l)" "keys named by the removal: $removal"
assert_no_key_files "yum, good key"

# Nothing earlier to remove: the query and the import run, no removal.
import --vendor KXLinux "$work/new.asc"
assert_eq yum "$(field manager)" "manager of a KXLinux host"
assert_file_contains "$work/out" "imported"
assert_file_not_contains "$work/log" "rpm -e"

import --vendor RedHat "$work/broken.asc"
assert_eq 4 "$(field class)" "class of a broken key through rpm"
[[ $(field error) == "Can not import gpg public key: /bin/rpm --import exited with status "* ]] ||
    fail "error of a broken key through rpm: $(field error)"
assert_no_key_files "yum, broken key"

# A failed key query removes nothing and the import still happens: an rpm found first on the
# search path fails the query, while the import names /bin/rpm.
cat >/usr/local/sbin/rpm <<'SH'
#!/bin/sh
echo "error: rpmdb open failed" >&2
exit 1
SH
chmod +x /usr/local/sbin/rpm
/bin/rpm --import "$work/old1.asc"
import --vendor CentOS "$work/new.asc"
assert_file_contains "$work/out" "imported"
assert_file_contains "$work/log" "removeInstalledVelmoKeys: rpm -qa 'gpg-pubkey*'"
assert_file_contains "$work/log" "error: rpmdb open failed"
rm /usr/local/sbin/rpm
hash -r
assert_eq 1 "$(rpm_keys | grep -c 'Velmo Team')" "earlier key kept when the query failed"

# --- other hosts ------------------------------------------------------------------------------
import --vendor Apple "$work/new.asc"
assert_eq "GpgKeyManager is not implemented for current OS" "$(field error)" "error on an Apple host"
assert_eq 1 "$(field class)" "class on an Apple host"

echo "key import ok"

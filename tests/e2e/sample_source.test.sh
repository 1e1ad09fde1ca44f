#!/usr/bin/env bash
# The generated sample installation source is what the installer reads: mirrored over HTTP, every
# file that the inventory, the build descriptions and the patch lists name is there and matches its
# MD5; the APT configuration of its builds, from the network and from a directory, makes APT see
# its packages, and apt-get installs one from the product repository with the imported key.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"

readonly CONFIGURE=$SETWRIGHT_BUILD_DIR/test-programs/apt_configure
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly MIRROR=/root/velmo-mirror
work=$(mktemp -d)

started=$SECONDS
sample_source_make /srv/sample
(( SECONDS - started <= 20 )) || fail "making the sample source took $((SECONDS - started)) s"
sample_host_repo
sample_source_serve

# --- mirrored over HTTP: the older release with its add-on -----------------------------------
"$INSTALLER" --target "$MIRROR" --source "$SAMPLE_URL" --select-release-id VELMO_18_0_0 \
    --mirror-os build.inf3 >"$work/out" 2>"$work/err" </dev/null ||
    fail "mirroring failed:"$'\n'"$(cat "$work/out")"$'\n'"$(tail -n 20 "$work/err")"
assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "lock after mirroring"
assert_file_contains "$work/err" "Updating the mirror for velmo/18.0.0/build.inf3"
assert_file_contains "$work/err" "Updating the mirror for addons/backup/1.0.0/build.inf3"
expected_tree="addons/backup/1.0.0/apt/dists/bookworm/main/binary-amd64/Packages.gz
addons/backup/1.0.0/apt/pool/main/velmo-backup_1.0.0-1_all.deb
addons/backup/1.0.0/build.inf3
backup.inf3
products.inf3
velmo.inf3
velmo/18.0.0/apt/dists/bookworm/main/binary-amd64/Packages.gz
velmo/18.0.0/apt/pool/main/velmo-altmail_18.0.0-1_all.deb
velmo/18.0.0/apt/pool/main/velmo-common_18.0.0-1_all.deb
velmo/18.0.0/apt/pool/main/velmo-core_18.0.0-1_all.deb
velmo/18.0.0/apt/pool/main/velmo-dns_18.0.0-1_all.deb
velmo/18.0.0/apt/pool/main/velmo-mail_18.0.0-1_all.deb
velmo/18.0.0/apt/pool/main/velmo-web_18.0.0-1_all.deb
velmo/18.0.0/build.inf3
velmo/18.0.0/files/velmo.conf
velmo/18.0.0/patches.xml"
assert_eq "$expected_tree" "$(cd "$MIRROR" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" "mirrored tree"
while read -r file; do
    cmp -s "$SAMPLE_DIR/$file" "$MIRROR/$file" || fail "$file differs from the source"
done <<<"$expected_tree"
assert_file_contains "$SAMPLE_SERVER_LOG" "GET /files/velmo/18.0.0/apt/pool/main/velmo-core_18.0.0-1_all.deb "

# --- APT configured for each release's build, over HTTP and from the directory ------------------
# configure <location> <build description>... -- <names>: one configured run, restored at its end.
configure() {
    "$CONFIGURE" "$@" >"$work/out" 2>"$work/log" ||
        fail "configuring APT for $1: $(cat "$work/out") $(tail -n 40 "$work/log")"
}
common="velmo-core velmo-common velmo-web velmo-dns velmo-mail velmo-altmail velmo-stats velmo-backup hostpkg"
for location in "$SAMPLE_URL" "$SAMPLE_DIR/products.inf3"; do
    base=${location%products.inf3}
    [[ $base == /* ]] && base=file://$base
    # shellcheck disable=SC2086
    configure "$location" /root/target ":$SAMPLE_DIR/velmo/18.0.0/build.inf3" \
        ":$SAMPLE_DIR/addons/backup/1.0.0/build.inf3" -- $common
    for expected in "package velmo-core 18.0.0-1" "package velmo-altmail 18.0.0-1" "package velmo-stats none" \
        "package velmo-backup 1.0.0-1" "package hostpkg 12.1" "signed=true" "done"; do
        assert_file_contains "$work/out" "$expected"
    done
    assert_file_contains "$work/log" "add line 'deb ${base}velmo/18.0.0/apt bookworm main' to source list"
    assert_file_contains "$work/log" "add line 'deb ${base}addons/backup/1.0.0/apt bookworm main' to source list"

    # shellcheck disable=SC2086
    configure "$location" /root/target ":$SAMPLE_DIR/velmo/18.5.0/build.inf3" -- $common
    for expected in "package velmo-core 18.5.0-1" "package velmo-web 18.5.0-1" "package velmo-dns 18.0.0-1" \
        "package velmo-stats 18.5.0-1" "package velmo-backup none" "signed=true" "done"; do
        assert_file_contains "$work/out" "$expected"
    done
done

# --- apt-get installs from the line the configurator wrote, with the key it imported -----------
configure "$SAMPLE_DIR/products.inf3" /root/target ":$SAMPLE_DIR/velmo/18.0.0/build.inf3" -- velmo-core
line=$(sed -n "s/^.*add line '\([^']*\)' to source list.*$/\1/p" "$work/log" | head -n 1)
assert_eq "deb file://$SAMPLE_DIR/velmo/18.0.0/apt bookworm main" "$line" "the product line"
echo "$line" >/etc/apt/sources.list.d/sample.list
apt-get update >"$work/update" 2>&1 || fail "apt-get update: $(cat "$work/update")"
assert_file_not_contains "$work/update" "NO_PUBKEY"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q velmo-web >"$work/install" 2>&1 ||
    fail "apt-get install: $(tail -n 20 "$work/install")"
assert_eq "velmo-common 18.0.0-1 velmo-core 18.0.0-1 velmo-web 18.0.0-1" \
    "$(dpkg-query -W -f='${Package} ${Version}\n' 'velmo-*' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')" \
    "installed packages"
assert_file_contains /etc/velmo/velmo.conf "listen = 8880"
echo "sample source ok"

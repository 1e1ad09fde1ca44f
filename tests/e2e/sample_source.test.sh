#!/usr/bin/env bash
# The generated sample installation source is what the installer reads: the inventory and the
# builds of each release load into components, groups, settings, installation types, patches and
# package sources; mirrored over HTTP, every file that the descriptions and patch lists name is
# there and matches its MD5; the APT configuration of its builds, from the network and from a
# directory, makes APT see its packages, and apt-get installs them from the product repository with
# the imported key, asks the debconf question and refuses the conflicting mailer.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"

readonly CONFIGURE=$SETWRIGHT_BUILD_DIR/test-programs/apt_configure
readonly LOAD=$SETWRIGHT_BUILD_DIR/test-programs/build_load
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly MIRROR=/root/velmo-mirror
work=$(mktemp -d)

# Only whether the source is right counts here: its time depends on the machine's load.
sample_source_make /srv/sample
sample_host_repo
sample_source_serve

# --- the inventory and the builds of each release, as an installing run loads them -----------
"$LOAD" "$SAMPLE_URL" /root/loaded VELMO_18_0_0 >"$work/out" 2>"$work/err" ||
    fail "loading 18.0.0: $(cat "$work/out") $(tail -n 20 "$work/err")"
assert_eq "product velmo Velmo Panel
release VELMO_18_5_0 18.5.0 from=18.0.0 builds=1
build VELMO_18_5_0 Linux Debian 12 x86_64 velmo/18.5.0/build.inf3 patches=velmo/18.5.0/patches.xml
product velmo Velmo Panel
release VELMO_18_0_0 18.0.0 from=17.0 builds=1
build VELMO_18_0_0 Linux Debian 12 x86_64 velmo/18.0.0/build.inf3 patches=velmo/18.0.0/patches.xml
addon BACKUP_1_0_0 1.0.0 builds=1
tree base backup {services web dns services} [mailers mail altmail mailers]
component base velmo packages=velmo-core=18.0.0-1,velmo-common=18.0.0-1 requires=
component backup velmo packages=velmo-backup=1.0.0-1 requires=
component web velmo packages=velmo-web=18.0.0-1 requires=base
component dns velmo packages=velmo-dns=18.0.0-1 requires=web
component mail velmo packages=velmo-mail=18.0.0-1 requires=
component altmail velmo packages=velmo-altmail=18.0.0-1 requires=
setting web port integer behaviour=0 default=8880
setting web site-name string behaviour=0 default=Velmo
setting web admin-password password behaviour=1 default=none
setting web admin-email email behaviour=0 default=admin@velmo.example
setting web host-name host-name behaviour=0 default=panel.velmo.example
setting web tls boolean behaviour=0 default=true
setting web tls/true/tls-port integer behaviour=0 default=8443
setting web php enum behaviour=0 default=fpm
setting web data-dir path behaviour=0 default=/var/lib/velmo/www
types velmo Web/list[base,web,dns] Full/all[] Custom/custom[]
patch velmo 18.0.0 1 items=command,file
source velmo/18.0.0/apt bookworm main|bookworm|
source addons/backup/1.0.0/apt bookworm main|bookworm|
loaded velmo/18.0.0/build.inf3 release_name=bookworm gpgcheck=true key=yes
loaded addons/backup/1.0.0/build.inf3 release_name= gpgcheck=true key=yes
done" "$(cat "$work/out")" "what loading 18.0.0 over HTTP read"

"$LOAD" "$SAMPLE_DIR/products.inf3" /root/loaded-local VELMO_18_5_0 >"$work/out" 2>"$work/err" ||
    fail "loading 18.5.0: $(cat "$work/out") $(tail -n 20 "$work/err")"
for expected in "tree base stats backup {services web dns services} [mailers mail altmail mailers]" \
    "component base velmo packages=velmo-core=18.5.0-1,velmo-common=18.5.0-1 requires=" \
    "component stats velmo packages=velmo-stats=18.5.0-1 requires=base" \
    "component web velmo packages=velmo-web=18.5.0-1 requires=base" \
    "component dns velmo packages=velmo-dns=18.0.0-1 requires=web" \
    "patch velmo 18.5.0 1 items=command,file" "source velmo/18.5.0/apt bookworm main|bookworm|" "done"; do
    assert_file_contains "$work/out" "$expected"
done
assert_file_not_contains "$work/out" "18.0.0/build.inf3 release_name"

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

# --- APT configured for the builds, over HTTP and from the directory ----------------------------
# configure <location> <build description>... -- <names>: one configured run, restored at its end.
configure() {
    "$CONFIGURE" "$@" >"$work/out" 2>"$work/log" ||
        fail "configuring APT for $1: $(cat "$work/out") $(tail -n 40 "$work/log")"
}
common="velmo-core velmo-common velmo-web velmo-dns velmo-mail velmo-altmail velmo-stats velmo-backup hostpkg"
# The newer release upgrades some packages and adds one.
# shellcheck disable=SC2086
configure "$SAMPLE_URL" /root/target ":$SAMPLE_DIR/velmo/18.5.0/build.inf3" -- $common
for expected in "package velmo-core 18.5.0-1" "package velmo-web 18.5.0-1" "package velmo-dns 18.0.0-1" \
    "package velmo-stats 18.5.0-1" "package velmo-backup none" "signed=true" "done"; do
    assert_file_contains "$work/out" "$expected"
done
readonly SIGNED_BY="[signed-by=/etc/apt/keyrings/setwright-products.gpg]"
assert_file_contains "$work/log" "add line 'deb $SIGNED_BY ${SAMPLE_BASE_URL}velmo/18.5.0/apt bookworm main' to source list"
# The older release with its add-on; the directory comes last, for the installation below.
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
    assert_file_contains "$work/log" "add line 'deb $SIGNED_BY ${base}velmo/18.0.0/apt bookworm main' to source list"
    assert_file_contains "$work/log" "add line 'deb $SIGNED_BY ${base}addons/backup/1.0.0/apt bookworm main' to source list"
done

# logged <file> <command...>: the command with its output in the file.
logged() {
    local file=$1
    shift
    "$@" >"$file" 2>&1
}

# --- apt-get installs from the line the configurator wrote, with the key of the description ----
# The run's keyring went with the run: it is made again from the description's key.
line=$(sed -n "s/^.*add line '\([^']*\)' to source list.*$/\1/p" "$work/log" | head -n 1)
assert_eq "deb $SIGNED_BY file://$SAMPLE_DIR/velmo/18.0.0/apt bookworm main" "$line" "the product line"
assert_no_file /etc/apt/keyrings/setwright-products.gpg
sed -n '/BEGIN PGP PUBLIC KEY BLOCK/,/END PGP PUBLIC KEY BLOCK/p' "$SAMPLE_DIR/velmo/18.0.0/build.inf3" |
    sed 's/^ *//' | gpg --dearmor >/etc/apt/keyrings/setwright-products.gpg
echo "$line" >/etc/apt/sources.list.d/sample.list
apt-get update >"$work/update" 2>&1 || fail "apt-get update: $(cat "$work/update")"
assert_file_not_contains "$work/update" "NO_PUBKEY"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q velmo-web >"$work/install" 2>&1 ||
    fail "apt-get install: $(tail -n 20 "$work/install")"
assert_eq "velmo-common 18.0.0-1 velmo-core 18.0.0-1 velmo-web 18.0.0-1" \
    "$(dpkg-query -W -f='${Package} ${Version}\n' 'velmo-*' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')" \
    "installed packages"
assert_file_contains /etc/velmo/velmo.conf "listen = 8880"

# --- the mail server asks its domain through debconf; the other mailer conflicts with it ------
echo "velmo-mail velmo-mail/mailname string mx.example.net" | debconf-set-selections
DEBIAN_FRONTEND=noninteractive apt-get install -y -q velmo-mail >"$work/install" 2>&1 ||
    fail "apt-get install velmo-mail: $(tail -n 20 "$work/install")"
assert_eq "mx.example.net" "$(cat /etc/velmo/mailname)" "the debconf answer"
assert_status 100 logged "$work/install" apt-get install -y -q --no-remove velmo-altmail
assert_file_contains "$work/install" "velmo-mail"
assert_eq "install ok installed" "$(dpkg-query -W -f='${Status}' velmo-mail)" "velmo-mail after the conflict"
echo "sample source ok"

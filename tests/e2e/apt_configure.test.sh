#!/usr/bin/env bash
# APT configured for real for a run: product repositories built with dpkg-deb and apt-ftparchive
# and signed with a key made here, beside a signed "host" repository of release 12. The product
# line goes into the run's own list file, APT answers which packages it can install, and the list
# file is gone after success and after failure; a leftover sources.list backup is put back. A
# product source without a key has only its own line trusted: an unsigned OS repository stays
# refused.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/apt_fixture.sh"

# --- a whole run: configured, queried, restored -----------------------------------------------
run "$src/inventory.inf3" /root/target "${builds[@]}" -- "${names[@]}" ||
    fail "configuring APT: $(cat "$work/out") $(tail -40 "$work/log")"
for expected in "package velmo-core 18.0.1" "package velmo-extra 1.0-2" "package hostpkg 12.1" \
    "package osunsigned none" "package velmo-missing none" "single velmo-core 18.0.1" "single osunsigned none" \
    "single velmo-missing none" "signed=false" "cdrom=false" "done"; do
    assert_file_contains "$work/out" "$expected"
done
assert_file_contains "$work/log" "add line 'deb [signed-by=/etc/apt/keyrings/setwright-products.gpg] file://$src/velmo/18.0/apt bookworm main' to source list"
assert_file_contains "$work/log" "add line 'deb [trusted=yes] file://$src/extra/1.0/apt bookworm main' to source list"
assert_file_not_contains "$work/log" "Warning: not connected"
assert_no_file "$LIST"
cmp -s /etc/apt/sources.list "$work/sources.list.orig" || fail "sources.list changed"
apt-config dump | grep -qi 'AllowUnauthenticated "1"\|AllowInsecureRepositories "1"' &&
    fail "authentication switched off globally"

# --- a failure after the configuration still removes the list ---------------------------------
assert_status 1 run --fail-after-configure "$src/inventory.inf3" /root/target "${builds[@]}" -- velmo-core
assert_file_contains "$work/out" "configured"
assert_file_contains "$work/out" "error=failing on purpose"
assert_no_file "$LIST"

# --- the list is put in place whole, never written in place ------------------------------------
echo "# an earlier list" >"$LIST"
ln "$LIST" /etc/apt/setwright-list.link
run "$src/inventory.inf3" /root/target "${builds[@]}" -- velmo-core || fail "over a list: $(cat "$work/out")"
assert_eq "# an earlier list" "$(cat /etc/apt/setwright-list.link)" "the earlier list's other name"
rm -f /etc/apt/setwright-list.link

# --- a leftover backup of sources.list is put back ---------------------------------------------
cp /etc/apt/sources.list /etc/apt/sources.list.qz_back
echo "deb file:///nowhere bookworm main" >>/etc/apt/sources.list
run "$src/inventory.inf3" /root/target "${builds[@]}" -- velmo-core || fail "with a backup: $(cat "$work/out")"
assert_no_file /etc/apt/sources.list.qz_back
cmp -s /etc/apt/sources.list "$work/sources.list.orig" || fail "the backup was not put back"

# --- skipping the check trusts only the product lines ------------------------------------------
run --skip-gpg-check "$src/inventory.inf3" /root/target "${builds[@]}" -- velmo-core osunsigned ||
    fail "skipping the check: $(cat "$work/out")"
assert_file_contains "$work/out" "signed=false"
assert_file_contains "$work/out" "package osunsigned none"
assert_file_contains "$work/log" "add line 'deb [trusted=yes] file://$src/velmo/18.0/apt bookworm main'"

# --- a value with a line break never reaches the list -----------------------------------------
description "$work/evil.inf3" "apt bookworm main&#10;deb [trusted=yes] file:///srv/unsigned bookworm main" yes \
    "$work/key.asc"
assert_status 1 run "$src/inventory.inf3" /root/target "velmo/18.0:$work/evil.inf3" -- osunsigned
assert_file_contains "$work/out" "line break"
assert_no_file "$LIST"

# --- a key-package name that looks like an option stays a name for apt-cache ---------------------
odd=-oDir::Etc::sourceparts=/nonexistent
run "$src/inventory.inf3" /root/target "${builds[@]}" -- velmo-core "$odd" || fail "an odd name: $(cat "$work/out")"
assert_file_contains "$work/out" "package velmo-core 18.0.1"
assert_file_contains "$work/out" "package $odd none"
assert_file_contains "$work/out" "single velmo-core 18.0.1"

# --- a signed source without a key of its own relies on the key installed: APT still checks it ---
make_deb "$src/addon/2.0/apt/pool/main" velmo-addon 2.0
make_repo "$src/addon/2.0/apt" bookworm 2.0 yes main
description "$work/addon.inf3" "apt bookworm main" yes
# It claims a signature yet its repository has none.
make_deb "$src/forged/1.0/apt/pool/main" velmo-forged 1.0
make_repo "$src/forged/1.0/apt" bookworm 1.0 no main
description "$work/forged.inf3" "apt bookworm main" yes
run "$src/inventory.inf3" /root/target "${builds[0]}" "addon/2.0:$work/addon.inf3" "forged/1.0:$work/forged.inf3" \
    -- velmo-addon velmo-forged || fail "signed sources without keys: $(cat "$work/out")"
assert_file_contains "$work/out" "signed=true"
assert_file_contains "$work/out" "package velmo-addon 2.0"
assert_file_contains "$work/out" "package velmo-forged none"
assert_file_contains "$work/log" "add line 'deb [signed-by=/etc/apt/keyrings/setwright-products.gpg] file://$src/addon/2.0/apt bookworm main' to source list"
assert_file_contains "$work/log" "add line 'deb [signed-by=/etc/apt/keyrings/setwright-products.gpg] file://$src/forged/1.0/apt bookworm main' to source list"
assert_no_file "$LIST"

# --- i386: registered by a run that found it missing, and said so; a run that finds it registered
# says nothing and leaves it (the restore takes away only what the run added) ---------------------
assert_file_contains "$work/log" "Registering i386 architecture support"
dpkg --add-architecture i386
run "$src/inventory.inf3" /root/target "${builds[@]}" -- velmo-core || fail "with i386 registered: $(cat "$work/out")"
assert_file_not_contains "$work/log" "Registering i386"
dpkg --print-foreign-architectures | grep -qx i386 || fail "the run took away the i386 that it found registered"
dpkg --remove-architecture i386

# --- dpkg refusing the i386 architecture stops the configuration as a system error; the list goes -
mv /usr/bin/dpkg /usr/bin/dpkg.real
printf '#!/bin/sh\n[ "$1" = --add-architecture ] && exit 2\nexec /usr/bin/dpkg.real "$@"\n' >/usr/bin/dpkg
chmod 755 /usr/bin/dpkg
assert_status 1 run "$src/inventory.inf3" /root/target "${builds[@]}" -- velmo-core
mv /usr/bin/dpkg.real /usr/bin/dpkg
assert_file_contains "$work/out" "error=Unable to add i386 architecture"
assert_file_contains "$work/out" "class=system"
assert_no_file "$LIST"

# --- a list file that cannot be written whole is not left behind; the full file system is named --
mount -t tmpfs -o size=4k full-lists /etc/apt/sources.list.d
head -c 4096 /dev/zero >/etc/apt/sources.list.d/filler 2>/dev/null || true
assert_status 1 run "$src/inventory.inf3" /root/target "${builds[@]}" -- velmo-core
assert_file_contains "$work/out" "error=The file system that holds /etc/apt/sources.list.d is full: full-lists (mounted on /etc/apt/sources.list.d)."
assert_no_file "$LIST"
umount /etc/apt/sources.list.d

# --- without a source of the host's release the configuration fails, and the list goes --------
echo "deb file:///srv/unsigned bookworm main" >/etc/apt/sources.list
rm -f /var/lib/apt/lists/*_srv_host_* 2>/dev/null || true
assert_status 1 run "$src/inventory.inf3" /root/target "${builds[@]}" -- velmo-core
assert_file_contains "$work/out" "error=Not found source for system packages (release 12"
assert_no_file "$LIST"
echo ok

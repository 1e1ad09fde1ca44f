#!/usr/bin/env bash
# At start the installer looks into its executable cache and re-executes a verified newer
# executable found there, with the arguments it was started with; an executable that is not
# newer is removed, and an unsafe cache or --disable-self-upgrade keeps the running one.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly CACHE=/var/cache/quorvatel_installer
readonly LOG=/var/log/velmo/install/setwright3.log
# The host as the installer is told to see it, so the cached names are known here.
readonly OS=(--override-os-name Linux --override-os-vendor CentOS --override-os-version 7.4.1708
    --override-os-arch i686)
readonly PLATFORM=quorvatel_installer_CentOS_7_i386
work=$(mktemp -d)

# stand_in <version>: a cached executable of that version with its checksum file, which holds
# the checksum and the file name as md5sum writes them.
stand_in() {
    local path=$CACHE/${PLATFORM}_$1
    cat >"$path" <<EOF
#!/bin/sh
if [ "\$1" = --print-version-of-this-binary ]; then echo $1; exit 0; fi
echo "stand-in $1 as \$0 with: \$*"
exit 7
EOF
    chmod 0500 "$path"
    (cd "$CACHE" && md5sum "${PLATFORM}_$1" >"${PLATFORM}_$1.md5sum")
}

# run <name> <args...>: standard output in $work/<name>.out, errors in .err, code in .rc.
run() {
    local name=$1 rc=0
    shift
    "$INSTALLER" "$@" >"$work/$name.out" 2>"$work/$name.err" || rc=$?
    echo "$rc" >"$work/$name.rc"
}

reset_cache() {
    rm -rf "$CACHE"
    mkdir -m 0700 "$CACHE"
}

# --- the newest verified executable takes over the process ----------------------------------
reset_cache
stand_in 3.19.0
stand_in 3.20.0
cp "$CACHE/${PLATFORM}_3.20.0" "$CACHE/${PLATFORM}_3.20"
cp "$CACHE/${PLATFORM}_3.20.0.md5sum" "$CACHE/${PLATFORM}_3.20.md5sum"
run newest --version "${OS[@]}" --source "/srv/a source"
assert_eq 7 "$(cat "$work/newest.rc")" "exit code of the cached executable"
assert_eq "stand-in 3.20.0 as $CACHE/${PLATFORM}_3.20.0 with: --version ${OS[*]} --source /srv/a source" \
    "$(cat "$work/newest.out")" "what the cached executable was started with"
assert_file_contains "$LOG" "Doing restart of Velmo Installer..."

# --- a cached copy that is not newer is removed, and the run goes on ------------------------
reset_cache
cp "$INSTALLER" "$CACHE/${PLATFORM}_3.20.0"
(cd "$CACHE" && md5sum "${PLATFORM}_3.20.0" >"${PLATFORM}_3.20.0.md5sum")
run older --version "${OS[@]}"
assert_eq 0 "$(cat "$work/older.rc")" "exit code with a cached copy that reports the running version"
grep -q '^Velmo Installer 3\.18\.12 (built on ' "$work/older.out" || fail "no banner: $(cat "$work/older.out")"
assert_no_file "$CACHE/${PLATFORM}_3.20.0"
assert_file_exists "$CACHE/${PLATFORM}_3.20.0.md5sum"

# --- a checksum mismatch, an unsafe cache or the option keep the running executable ----------
reset_cache
stand_in 3.20.0
echo 0123456789abcdef0123456789abcdef >"$CACHE/${PLATFORM}_3.20.0.md5sum"
run mismatch --version "${OS[@]}"
assert_eq 0 "$(cat "$work/mismatch.rc")" "exit code with a checksum mismatch"
grep -q '^Velmo Installer 3\.18\.12 ' "$work/mismatch.out" || fail "no banner: $(cat "$work/mismatch.out")"
assert_file_contains "$LOG" "SelfUpgrade: md5 missmatch, do not execute this file."
assert_file_exists "$CACHE/${PLATFORM}_3.20.0"

reset_cache
stand_in 3.20.0
chmod 0777 "$CACHE"
run unsafe --version "${OS[@]}"
grep -q '^Velmo Installer 3\.18\.12 ' "$work/unsafe.out" || fail "world-writable cache used: $(cat "$work/unsafe.out")"
assert_file_contains "$LOG" "DEBUG: SelfUpgrade: cache directory is unsecure, avoid to using it."

reset_cache
stand_in 3.20.0
run disabled --version "${OS[@]}" --disable-self-upgrade
grep -q '^Velmo Installer 3\.18\.12 ' "$work/disabled.out" || fail "cache used despite the option: $(cat "$work/disabled.out")"
assert_file_exists "$CACHE/${PLATFORM}_3.20.0"

# --- an empty checksum file stops the start-up -----------------------------------------------
reset_cache
stand_in 3.20.0
: >"$CACHE/${PLATFORM}_3.20.0.md5sum"
run empty_sum --version "${OS[@]}"
assert_eq 1 "$(cat "$work/empty_sum.rc")" "exit code with an empty checksum file"
grep -q "Unable to download the MD5 sum of the new Velmo Installer binary." "$work/empty_sum.out" ||
    fail "no checksum error: $(cat "$work/empty_sum.out" "$work/empty_sum.err")"

echo "selfupgrade cached restart: ok"

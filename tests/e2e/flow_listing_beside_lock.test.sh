#!/usr/bin/env bash
# While another run holds the installer lock, the listings that only read (the products, the
# installation types of a release) list over HTTP and change nothing that run uses: its status
# record, its log (also with --truncate-log), the download target, the ledger (a damaged one stays
# where it lies), the installer cache, APT's sources and the lock. The mirror: a command that
# changes the system, and a listing that needs the package tools' configuration, are still refused
# as busy, changing nothing either.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly STATUS=$SETWRIGHT_BUILD_DIR/test-programs/status_reader
readonly TARGET=/root/quorvatel
flow_setup
sample_source_serve /srv/sample

# A damaged ledger that a run changing the system would set aside.
mkdir -p /root/.setwright "$TARGET" /var/log/velmo/install
mkdir -p -m 0700 /var/cache/quorvatel_installer
chmod 0700 /root/.setwright
printf 'setwright open work 3\nentry install\n' >"$RECORD"
chmod 0600 "$RECORD"
echo "a line of the run that holds the lock" >>"$LOG"

mkfifo "$work/holder.in"
"$LOCK_HOLDER" hold 0 <"$work/holder.in" >"$work/holder.out" &
holder=$!
exec {hold_fd}>"$work/holder.in"
wait_until 10 grep -q "^held $holder\$" "$work/holder.out"
# What the holder has published.
"$STATUS" stage 2 3

snapshot() {
    "$STATUS" show
    md5sum "$RECORD"
    ls -A --full-time /root/.setwright "$TARGET" /var/cache/quorvatel_installer 2>&1
    cat /etc/apt/sources.list
    ls -A /etc/apt/sources.list.d
    "$LOCK_HOLDER" holder 0
    find /var/tmp -maxdepth 1 -name 'setwright-*'
}
before=$(snapshot)

# beside CODE ARGS...: one run while the lock is held; afterwards nothing the holder uses changed.
beside() {
    local expected=$1 rc=0
    shift
    "$INSTALLER" "$@" </dev/null >"$work/out" 2>"$work/err" || rc=$?
    [[ $rc == "$expected" ]] || fail "'$*' exited with $rc, expected $expected:"$'\n'"$(cat "$work/out")"$'\n'"$(tail -20 "$work/err")"
    assert_eq "$before" "$(snapshot)" "what the holder uses after '$*'"
    assert_file_contains "$LOG" "a line of the run that holds the lock"
}
readonly BUSY="BUSY: Another Velmo Installer is running (pid $holder): Resolving package."

echo "--- listings that only read" >&2
beside 0 list --source "$SAMPLE_URL" --truncate-log
assert_file_contains "$work/out" "velmo        (Velmo Panel)"
beside 0 list velmo 18.5.0 --presets --source "$SAMPLE_URL"
assert_file_contains "$work/out" "Installation types for Velmo Panel:"
assert_file_contains "$work/out" "    Web - Web hosting without mail"

echo "--- the mirror: what changes the system, or needs the package tools, is busy" >&2
beside 1 install velmo 18.5.0 --components base --source "$SAMPLE_URL"
assert_file_contains "$work/out" "$BUSY"
beside 1 list velmo 18.5.0 --components --source "$SAMPLE_URL"
assert_file_contains "$work/out" "$BUSY"
no_velmo_installed

exec {hold_fd}>&-
wait "$holder"
echo "flow listing beside lock ok"

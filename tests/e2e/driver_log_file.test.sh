#!/usr/bin/env bash
# The run's log: /var/log/velmo/install/setwright3.log in a private directory, a compatibility
# link in /tmp, the banner with secrets masked, appending and truncating, dated separate logs,
# the move of an old log out of /tmp, and files that other users plant in /tmp left alone.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly DIR=/var/log/velmo/install
readonly LOG=$DIR/setwright3.log
readonly LINK=/tmp/setwright3.log
work=$(mktemp -d)

run() { "$INSTALLER" "$@" >"$work/out" 2>"$work/err" || fail "'$*' failed: $(cat "$work/out" "$work/err")"; }
banners() { grep -c '^Command line arguments: ' "$LOG"; }

# --- first run ------------------------------------------------------------------------------
run --query-status --proxy-password hunter2 --set-option db_password=x1y2 --notify-email root@localhost.invalid
assert_eq "700 root" "$(stat -c '%a %U' "$DIR")" "mode and owner of the log directory"
assert_eq "600 root" "$(stat -c '%a %U' "$LOG")" "mode and owner of the log file"
[[ -L $LINK ]] || fail "$LINK is not a symbolic link"
assert_eq "$LOG" "$(readlink "$LINK")" "target of the compatibility link"
assert_file_contains "$LOG" "Velmo Installer 3.18.12 (built on "
assert_file_contains "$LOG" "Command line arguments: $INSTALLER --query-status --proxy-password ****** --set-option db_password=****** --notify-email root@localhost.invalid "
assert_file_not_contains "$LOG" "hunter2"
assert_file_not_contains "$LOG" "x1y2"

# --- later runs append, or start afresh with --truncate-log ----------------------------------
run --query-status
assert_eq 2 "$(banners)" "banners after the second run"
run --query-status --truncate-log
assert_eq 1 "$(banners)" "banners after a truncating run"

# --- an old log that an older version left in /tmp moves into the directory --------------------
rm "$LINK"
printf 'an old log line\n' >"$LINK"
run --query-status
[[ -L $LINK ]] || fail "no link after the old log was moved"
backups=("$DIR"/setwright3.log.backup_*)
assert_eq 1 "${#backups[@]}" "backups of the old log"
[[ ${backups[0]} =~ /setwright3\.log\.backup_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{6}\.[0-9a-f]{8}$ ]] ||
    fail "backup name: ${backups[0]}"
assert_eq "an old log line" "$(cat "${backups[0]}")" "content of the moved log"
rm "${backups[0]}"

# --- what another user plants in /tmp is neither copied, followed nor removed -----------------
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; }
printf 'shadow-like secret\n' >/root/secret
chmod 600 /root/secret
for plant in "file" "symlink"; do
    rm -f "$LINK"
    case $plant in
        file) as_nobody sh -c "printf 'planted line\n' >$LINK" ;;
        symlink) as_nobody ln -s /root/secret "$LINK" ;;
    esac
    before=$(stat -c '%F %U %s' "$LINK")
    run --query-status
    assert_eq "$before" "$(stat -c '%F %U %s' "$LINK")" "the planted $plant after a run"
    assert_file_not_contains "$LOG" "planted line"
    assert_file_not_contains "$LOG" "shadow-like secret"
    assert_eq "" "$(find "$DIR" -name 'setwright3.log.backup_*')" "backups after the planted $plant"
done
assert_eq "shadow-like secret" "$(cat /root/secret)" "the link's target"
rm -f "$LINK"

# --- separate logs are named after the start's minute, each with its own link ----------------
run --query-status --separate-logs
dated=("$DIR"/setwright3_*.log)
assert_eq 1 "${#dated[@]}" "dated logs"
[[ ${dated[0]} =~ /setwright3_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{4}\.log$ ]] || fail "dated log name: ${dated[0]}"
assert_eq "${dated[0]}" "$(readlink "/tmp/$(basename "${dated[0]}")")" "link of the dated log"
assert_file_contains "${dated[0]}" "Command line arguments: $INSTALLER --query-status --separate-logs "
echo "log file ok"

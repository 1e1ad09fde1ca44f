#!/usr/bin/env bash
# The exit notification: with an address, every end of a run mails the collected errors and
# warnings with a success or failure subject; secrets of the command line stay masked and the
# address reaches the mail command as one argument.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# The rc files written here must be writable by their owner alone to be read.
umask 022

export MAIL_STANDIN_DIR=/tmp/mail
install -m 0755 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/mail" /usr/bin/mail
readonly LOG=/var/log/velmo/install/setwright3.log
work=$(mktemp -d)

# The mail command's arguments, one a line.
mail_args() { tr '\0' '\n' <"$MAIL_STANDIN_DIR/args"; }
# The host part is the server's name or address, whatever this sandbox resolves it to.
subject_host() { mail_args | sed -n 2p | sed -n "s/^$1//p"; }

# --- a failing run -----------------------------------------------------------------------------
rc=0
"$INSTALLER" --show-releases --notify-email ops@example.com --proxy-password hunter2 \
    --source /srv/nowhere/products.inf3 >"$work/out" 2>&1 || rc=$?
assert_eq 1 "$rc" "exit code of the failing run"
host=$(subject_host "Failed to update the Panel at ")
[[ $host =~ ^[^[:space:]]+$ ]] || fail "subject of a failure: $(mail_args | sed -n 2p)"
assert_eq "-s
Failed to update the Panel at $host
ops@example.com" "$(mail_args)" "mail command of a failure"
body=$MAIL_STANDIN_DIR/body
assert_file_contains "$body" "Command line arguments: $INSTALLER --show-releases --notify-email ops@example.com --proxy-password ****** "
assert_file_contains "$body" "Error: The directory /srv/nowhere/ was not found."
assert_file_not_contains "$body" "hunter2"
assert_eq $'\n---\nVelmo Installer.' "$(tail -n 3 "$body")" "end of the mail body"
assert_file_contains "$LOG" "A message was sent to ops@example.com"

# --- a successful run, the address from the rc file, the command line's winning -----------------
rm -r "$MAIL_STANDIN_DIR"
printf 'NOTIFY_EMAIL=rc@example.com\n' >/root/.setwrightrc
"$INSTALLER" --query-status >/dev/null 2>&1 || fail "the status query failed"
assert_eq "-s
The Panel was successfully updated at $host
rc@example.com" "$(mail_args)" "mail command of a success"
"$INSTALLER" --query-status --notify-email cli@example.com >/dev/null 2>&1 || fail "the status query failed"
assert_eq "cli@example.com" "$(mail_args | tail -n1)" "address given on the command line"
rm /root/.setwrightrc

# --- a failing mail command does not change the run's end -----------------------------------------
MAIL_STANDIN_EXIT=1 "$INSTALLER" --query-status --notify-email ops@example.com >/dev/null 2>"$work/err" ||
    fail "a failing mail command failed the run"

# --- shell characters in the address stay inside its one argument ----------------------------------
rm -r "$MAIL_STANDIN_DIR"
"$INSTALLER" --query-status --notify-email 'ops@example.com; touch /tmp/injected' >/dev/null 2>&1 || fail "run failed"
assert_eq "ops@example.com; touch /tmp/injected" "$(mail_args | tail -n1)" "address with shell characters"
assert_no_file /tmp/injected

# --- no address, no mail ----------------------------------------------------------------------------
rm -r "$MAIL_STANDIN_DIR"
: >"$LOG"
"$INSTALLER" --query-status >/dev/null 2>&1 || fail "the status query failed"
assert_no_file "$MAIL_STANDIN_DIR/args"
assert_file_not_contains "$LOG" "A message was sent to"
echo "exit notification ok"

#!/usr/bin/env bash
# A failed run's error report: the installer writes the embedded sender to its path, starts it
# detached with the report on its standard input, and the stand-in sender files the report in
# its spool. Secrets are masked; without consent nothing is written or sent; a sender that cannot
# be written whole is neither left behind nor started.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly REPORT_SENDER=$SETWRIGHT_BUILD_DIR/test-programs/report_sender
readonly SENDER=/opt/vmz/admin/bin/send-error-report
readonly SPOOL=/var/quorvatel/error-reports
readonly LOG=/tmp/report.log

rm -rf /var/quorvatel /opt/vmz
mkdir -p /var/quorvatel

filed() { find "$SPOOL" -maxdepth 1 -name 'report-*' 2>/dev/null | wc -l; }
# Counted anew on each try of wait_until.
filed_is() { test "$(filed)" -eq "$1"; }
# The paths are text, not patterns: a dot or a plus in the build directory matches only itself.
literal() { printf '%s' "$1" | sed 's/[][\\.*^$+?(){}|]/\\&/g'; }
readonly RUNNING="^$(literal "$REPORT_SENDER")|$(literal "$SENDER")"
# The run and whatever it started detached have ended (a detached child not yet turned into the
# sender still has the run's command line), so what they would file is there.
all_ended() { ! pgrep -f -- "$RUNNING" >/dev/null; }

# --- consent given: the report is filed with its layout -------------------------------------
touch /var/quorvatel/feedback-enabled
printf 'wvx-mn\n' >/var/quorvatel/feedback-product
"$REPORT_SENDER" --install-tool --builds-allow --source http://bob:pw1@mirror.local/velmo --product wvxmn 18.0.1 \
    --message 'ERROR: ' --message 'package velmo-base failed' --log-message 'PROXY_PASSWORD=hunter2' \
    --log "$LOG" --proxy-password hunter2
wait_until 10 filed_is 1
report=$(find "$SPOOL" -name 'report-*')

assert_eq "755 0" "$(stat -c '%a %u' "$SENDER")" "mode and owner of the sender"
cmp -s "$SENDER" "$SETWRIGHT_BUILD_DIR/sender/send-error-report" || fail "the sender differs from the built one"
assert_eq "600" "$(stat -c '%a' "$report")" "mode of the filed report"

expected=$(mktemp)
cat >"$expected" <<END
Action: install
Product-Version: 18.0.1
Feedback-Product: wvx-mn

Installation failed.
Setwright 3.18.12 (built on 2017-08-22 17:18 revision e2e)
Command line: $REPORT_SENDER --install-tool --builds-allow --source http://bob:***@mirror.local/velmo --product wvxmn 18.0.1 --message ERROR:  --message package velmo-base failed --log-message PROXY_PASSWORD=*** --log $LOG --proxy-password *** 
Source URL:   http://bob:***@mirror.local/velmo
==== Releases ======================
Velmo 18.0.1
==== Components ====================
base
==== Packages ======================
. [I] velmo-base 18.0.1
====================================

ERROR: 
package velmo-base failed
PROXY_PASSWORD=***
END
diff -u "$expected" "$report" || fail "the filed report differs from the expected layout"

assert_file_contains "$LOG" "PROXY_PASSWORD=***"
assert_file_contains "$LOG" "Execute command $SENDER install --version '18.0.1'"
assert_file_not_contains "$LOG" "hunter2"
assert_file_not_contains "$report" "hunter2"
assert_file_not_contains "$report" "pw1"

# --- no consent: nothing is written or sent ---------------------------------------------------
rm -rf /opt/vmz "$SPOOL"
for setup in "touch /var/quorvatel/feedback-disabled" "rm -f /var/quorvatel/feedback-*"; do
    eval "$setup"
    "$REPORT_SENDER" --builds-allow --message 'something'
    # The builds allow feedback but the run does not take a missing choice as consent.
    wait_until 20 all_ended
    assert_no_file /opt/vmz
    assert_eq 0 "$(filed)" "reports filed after '$setup'"
done
# The same run with a missing choice taken as consent sends.
"$REPORT_SENDER" --builds-allow --consent-when-unset --message 'something'
wait_until 10 filed_is 1
assert_file_contains "$(find "$SPOOL" -name 'report-*')" "Feedback-Product: velmo"

# --- the sender does not fit: no partial file, nothing started --------------------------------
rm -rf /opt/vmz "$SPOOL"
touch /var/quorvatel/feedback-enabled
mkdir -p "${SENDER%/*}"
mount -t tmpfs -o size=8k small "${SENDER%/*}"
"$REPORT_SENDER" --install-tool --builds-allow --message 'something' --log "$LOG"
wait_until 20 all_ended
assert_eq "" "$(ls -A "${SENDER%/*}")" "files left beside the sender's path"
assert_eq 0 "$(filed)" "reports filed without a sender"
assert_file_contains "$LOG" "Can't write the error report sender $SENDER: No space left on device"
assert_file_contains "$LOG" "Unknown error occured while trying to install error report utility."
assert_file_contains "$LOG" "Unknown error occured while trying to analyse error report."
umount "${SENDER%/*}"
echo "error report spool ok"

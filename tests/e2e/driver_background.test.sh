#!/usr/bin/env bash
# An installation with XML output goes on in the background: the first process prints only the
# "Installation started" document and exits with 0; the background run holds the lock and its
# end is read with the status query. When the switch to the background fails, the failure is
# reported and the run does not go on in the foreground.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly STATUS=$SETWRIGHT_BUILD_DIR/test-programs/status_reader
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly LOG=/var/log/velmo/install/setwright3.log
readonly DECL='<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>'
work=$(mktemp -d)
# The background run fails in the command-line flow on a source that does not exist.
readonly MISSING_SOURCE=/srv/nowhere/products.inf3
readonly MISSING="The directory ${MISSING_SOURCE%products.inf3} was not found."

record_failed() { "$STATUS" show | grep -qx 'failed=1'; }
lock_free() { [[ $("$LOCK_HOLDER" holder 0) == 0 ]]; }

# --- the switch ------------------------------------------------------------------------------
rc=0
"$INSTALLER" install --xml --source "$MISSING_SOURCE" >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "exit code of the starting process"
assert_eq "$DECL<setwright status=\"install_ok\" error_message=\"Installation started\" />" "$(cat "$work/out")" \
    "document of the starting process"
# The background run ends in its flow; its failure reaches the status record, not this output.
wait_until 60 record_failed
wait_until 30 lock_free
assert_eq "$DECL<setwright status=\"install_ok\" error_message=\"Installation started\" />" "$(cat "$work/out")" \
    "nothing else reached the starting process's output"
assert_file_contains "$LOG" "Installer was successfully started. The packages are being installed in the background mode."
assert_file_contains "$LOG" "Error: $MISSING"
"$INSTALLER" --query-status >"$work/query" 2>&1 || fail "status query failed"
assert_file_contains "$work/query" "The last run of Velmo Installer failed: $MISSING"

# --- no switch with --no-daemon: the run's own status is the document ----------------------------
rc=0
"$INSTALLER" --install-everything --enable-xml-output --no-daemon --source "$MISSING_SOURCE" >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "exit code of the foreground run"
assert_file_not_contains "$work/out" "Installation started"
assert_file_contains "$work/out" 'status="install_error" error_message="The directory /srv/nowhere/ was not found.'
assert_file_contains "$work/out" 'error_class="repository"'

# --- the switch fails: the background process cannot get /dev/null -------------------------------
: >"$LOG"
: >/tmp/not-a-device
# shellcheck disable=SC2016  # $0 is expanded by the inner shell
unshare --mount --propagation private -- sh -c \
    'mount --bind /tmp/not-a-device /dev/null && exec "$0" install --xml --source "$1"' "$INSTALLER" "$MISSING_SOURCE" >"$work/out" 2>"$work/err" || true
two_lines() { [[ $(wc -l <"$work/out") -ge 2 ]]; }
wait_until 60 two_lines
wait_until 30 lock_free
assert_eq "$DECL<setwright status=\"install_ok\" error_message=\"Installation started\" />" "$(sed -n 1p "$work/out")" \
    "first document"
second=$(sed -n 2p "$work/out")
[[ $second == "$DECL<setwright status=\"install_error\" error_message=\"Unable to continue the installation in the background: No such device"*"\" error_class=\"system\" />" ]] ||
    fail "report of the failed switch: $second"
assert_file_contains "$LOG" "Error: Unable to continue the installation in the background: No such device"
assert_file_not_contains "$LOG" "$MISSING"
echo "background switch ok"

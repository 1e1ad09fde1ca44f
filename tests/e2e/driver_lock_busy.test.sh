#!/usr/bin/env bash
# Another process holds the installer lock: the releases listing says "Installer is busy.",
# every other run prints the busy status (which process, what it does, what to do); both end with an error (code 0 with XML output). The
# status query and the service mode report the busy installer and end with success.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly STATUS=$SETWRIGHT_BUILD_DIR/test-programs/status_reader
work=$(mktemp -d)

mkfifo "$work/holder.in"
"$LOCK_HOLDER" hold 0 <"$work/holder.in" >"$work/holder.out" &
holder=$!
exec {hold_fd}>"$work/holder.in"
wait_until 10 grep -q "^held $holder\$" "$work/holder.out"

# check <expected code> <expected standard output> <args...>
check() {
    local code=$1 expected=$2 rc=0
    shift 2
    "$INSTALLER" "$@" >"$work/out" 2>"$work/err" || rc=$?
    assert_eq "$code" "$rc" "exit code of '$*'"
    # The dot keeps the trailing newlines in the comparison.
    assert_eq "$expected." "$(cat "$work/out"; echo .)" "standard output of '$*'"
}

readonly DECL='<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>'
# Programs read the XML form's fixed message; people are told which process runs and what to do.
readonly LOCKED="Update operation was locked by another update process."
readonly RUNNING="Another Velmo Installer is running (pid $holder)."
readonly ADVICE="Wait until it has finished, or follow it with: installer --query-status"

check 1 $'\nERROR: Installer is busy.\n' --show-releases
check 0 "$DECL<setwright status=\"error\" error_message=\"Installer is busy.\" />"$'\n' --show-releases --enable-xml-output
assert_eq "ERROR: Installer is busy." "$(cat "$work/err")" "standard error of the XML form"
check 1 $'\nBUSY: '"$RUNNING $ADVICE"$'\n' --show-components
check 1 $'\nBUSY: '"$RUNNING $ADVICE"$'\n' install
check 0 "$DECL<setwright status=\"busy\" error_message=\"$LOCKED\" />"$'\n' --show-components --enable-xml-output
# An installation with XML output reports the busy lock before it would go to the background.
check 0 "$DECL<setwright status=\"install_busy\" error_message=\"$LOCKED\" />"$'\n' --install-everything --enable-xml-output

# One-shot modes that report the lock end with success.
check 0 $'\nBUSY: '"$RUNNING"$'\n\n' --query-status
check 0 $'\nBUSY: Another instance of Velmo Installer is already running.\n\n' --service-mode

# What the running installer has published says what it is doing; a record of a run that has
# finished says nothing of this one.
"$STATUS" stage 2 3
check 1 $'\nBUSY: Another Velmo Installer is running (pid '"$holder): Resolving package. $ADVICE"$'\n' install
"$STATUS" finish
check 1 $'\nBUSY: '"$RUNNING $ADVICE"$'\n' install

# The run that found the lock held changed nothing of the holder's.
assert_eq "$holder" "$("$LOCK_HOLDER" holder 0)" "holder of slot 0 after the refused runs"
exec {hold_fd}>&-
wait "$holder"

# With the lock free the run gets past the test (and ends in its flow, on a source that is missing).
rc=0
"$INSTALLER" --show-releases --source /srv/nowhere/products.inf3 >"$work/out" 2>"$work/err" || rc=$?
assert_eq 1 "$rc" "exit code once the lock is free"
assert_file_not_contains "$work/out" "Installer is busy."
assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "slot 0 is released at the end of the run"
echo "busy lock ok"

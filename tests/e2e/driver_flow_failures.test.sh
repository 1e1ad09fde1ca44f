#!/usr/bin/env bash
# Each work mode reaches its flow with the lock held, and a failure that leaves the flow is
# logged once, printed once as the error status with its class, and ends the run with code 1
# (0 with XML output). Web mode fails here on a port that another program holds; the command-line
# flow on an installation source that does not exist.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly LOG=/var/log/velmo/install/setwright3.log
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
work=$(mktemp -d)

hold_port 8447
rc=0
[[ ! -e $LOG ]] || : >"$LOG"
timeout 120 "$INSTALLER" --web-interface --without-ssl >"$work/out" 2>"$work/err" </dev/null || rc=$?
release_port
assert_eq 1 "$rc" "exit code of web mode without its port"
assert_eq "ERROR: Can't start build-in web-server" "$(sed -n 2p "$work/out" | cut -d: -f1,2)" \
    "error status of web mode without its port"
assert_eq 1 "$(grep -c "Error: Can't start build-in web-server" "$LOG")" "log lines of the web mode failure"
assert_file_not_contains "$work/out" "Web interface is now started"
assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "lock after web mode"

readonly MISSING="The directory /srv/nowhere/ was not found."
# expect_missing_source <args...>
expect_missing_source() {
    local rc=0
    [[ ! -e $LOG ]] || : >"$LOG"
    "$INSTALLER" "$@" --source /srv/nowhere/products.inf3 >"$work/out" 2>"$work/err" </dev/null || rc=$?
    assert_eq 1 "$rc" "exit code of '$*'"
    assert_eq "" "$(head -n1 "$work/out")" "blank line before the status of '$*'"
    assert_eq "ERROR: $MISSING" "$(sed -n 2p "$work/out")" "error status of '$*'"
    assert_eq 1 "$(grep -cF "] Error: $MISSING" "$LOG")" "log lines of the failure of '$*'"
    assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "lock after '$*'"
}
expect_missing_source --show-releases
expect_missing_source list

# The command-line flow's failure also marks the status record failed.
"$INSTALLER" --query-status >"$work/query" 2>&1
assert_file_contains "$work/query" "The last run of Velmo Installer failed: $MISSING"

# With XML output: one document carrying the report and the class; the report also on stderr.
rc=0
"$INSTALLER" --show-releases --source /srv/nowhere/products.inf3 --enable-xml-output >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "exit code with XML output"
assert_eq 1 "$(wc -l <"$work/out")" "lines of the status document"
python3 - "$work/out" <<'PY' || fail "status document: $(cat "$work/out")"
import sys
import xml.dom.minidom as minidom
root = minidom.parse(sys.argv[1]).documentElement
assert [a for a in root.attributes.keys()] == ["status", "error_message", "error_class"], root.attributes.keys()
assert root.getAttribute("status") == "error"
assert root.getAttribute("error_message").startswith("The directory /srv/nowhere/ was not found.")
PY
assert_file_contains "$work/err" "ERROR: $MISSING"
echo "flow failures ok"

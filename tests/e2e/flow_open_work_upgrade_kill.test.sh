#!/usr/bin/env bash
# An upgrade writes off the entry of the release it replaces (here 18.0.0's, owing its record of
# what is installed) in the same ledger change as its own package step. Killed (under gdb) right
# after that change, the ledger owes 18.5.0 alone, and the next update finishes it: 18.0.0 is
# written nowhere. The mirror: killed right after it opened its own entry, before its package step,
# the upgrade has written nothing off and both entries stay owed, 18.0.0's packages in place.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

command -v gdb >/dev/null || fail "gdb is missing: tools/setup.sh installs it"
flow_setup
flow_run 0 install velmo 18.0.0 --components base --source "$LOCAL"

# 18.0.0's entry, as an installation killed before its record of what is installed left it.
owed_by_18_0() {
    printf '%s\n' "setwright open work 3" "entry install" "release velmo 18.0.0" \
        "command installer install velmo 18.0.0 --components base" "repair dpkg --configure -a" \
        "package velmo-core 18.0.0-1" "package velmo-common 18.0.0-1" "remains record" "end" "ledger end" >"$RECORD"
    chmod 0600 "$RECORD"
}
package_tools_done() { ! pgrep -x apt-get >/dev/null && ! pgrep -x dpkg >/dev/null; }
entries() { grep '^release ' "$RECORD" | sort | tr '\n' ';'; }

# upgrade_killed_after NOTE: the upgrade, killed right after the first ledger change that its
# installation step writes with the pen's NOTE (opened: its entry; happened: its package step).
upgrade_killed_after() {
    local at="LedgerPen::note if \$_any_caller_matches(\"^LedgerPen::$1[(]\", 1)"
    at+=" && \$_any_caller_matches(\"^Installer::install[(]\", 2)"
    gdb -batch -nx -ex 'set pagination off' -ex 'set confirm off' -ex 'handle SIGPIPE nostop noprint pass' \
        -ex "break $at" -ex run -ex finish -ex kill \
        --args "$INSTALLER" upgrade velmo 18.5.0 --source "$LOCAL" </dev/null >"$work/gdb" 2>&1 || true
    grep -q "Breakpoint 1, LedgerPen::note" "$work/gdb" || fail "the upgrade never reached the change:"$'\n'"$(tail -40 "$work/gdb")"
    grep -q "killed" "$work/gdb" || fail "the upgrade was not killed:"$'\n'"$(tail -20 "$work/gdb")"
    wait_until 300 package_tools_done
}

echo "--- killed right after its own entry was opened" >&2
owed_by_18_0
upgrade_killed_after opened
assert_eq "release velmo 18.0.0;release velmo 18.5.0;" "$(entries)" "entries after the kill before the package step"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1"

echo "--- killed right after its package step was written" >&2
owed_by_18_0
upgrade_killed_after happened
assert_eq "release velmo 18.5.0;" "$(entries)" "entries after the kill after the package step"
assert_file_not_contains "$RECORD" "remains packages"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
audit_clean "the killed upgrade"

flow_run 0 update --source "$LOCAL"
assert_file_contains "$work/err" "An earlier run left the installation of velmo 18.5.0 unfinished; finishing it first"
assert_file_not_contains "$work/err" "18.0.0"
assert_file_not_contains "$work/out" "18.0.0"
assert_no_file "$RECORD"
assert_file_contains "$MUDB" '<product id="velmo" version="18.5.0"'
assert_file_not_contains "$MUDB" '18.0.0'
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
audit_clean "the update"
echo "flow open work upgrade kill ok"

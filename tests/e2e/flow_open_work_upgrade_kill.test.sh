#!/usr/bin/env bash
# An upgrade writes off the entry of the release it replaces (here 18.0.0's, owing its record of
# what is installed) in the same ledger change as its own package step. Killed right after that
# change (held in its post action, the first step after it), the ledger owes 18.5.0 alone, and the
# next update finishes it: 18.0.0 is written nowhere. The mirror: killed after it opened its own
# entry, held by an APT hook before dpkg's first call (which then fails, so dpkg changes nothing),
# the upgrade has written nothing off and both entries stay owed, 18.0.0's packages in place. The
# stops are points of the run that any build of it passes, whatever its compiler made of its frames.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly GATE=/run/velmo-dpkg-gate
readonly HELD_POST=/run/velmo-post-held
flow_setup
add_held_post_action "$HELD_POST" "$POST_LOG"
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

# upgrade_killed_at MARK: the upgrade, killed once MARK exists.
upgrade_killed_at() {
    "$INSTALLER" upgrade velmo 18.5.0 --source "$LOCAL" </dev/null >"$work/out" 2>"$work/err" &
    local pid=$!
    wait_until 300 reached "$1" "$pid" "the upgrade reached its stop"
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
}

echo "--- killed right after its own entry was opened" >&2
owed_by_18_0
rm -f "$GATE" "$GATE.held"
mkfifo "$GATE"
echo "DPkg::Pre-Invoke {\"touch $GATE.held; cat $GATE >/dev/null; exit 1\";};" >/etc/apt/apt.conf.d/99-hold-dpkg
upgrade_killed_at "$GATE.held"
echo go 1<>"$GATE"
wait_until 300 package_tools_done
rm -f /etc/apt/apt.conf.d/99-hold-dpkg "$GATE" "$GATE.held"
assert_eq "release velmo 18.0.0;release velmo 18.5.0;" "$(entries)" "entries after the kill before the package step"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1"

echo "--- killed right after its package step was written" >&2
owed_by_18_0
rm -f "$HELD_POST.pid"
mkfifo "$HELD_POST"
upgrade_killed_at "$HELD_POST.pid"
kill -KILL "$(cat "$HELD_POST.pid")" 2>/dev/null || true
rm -f "$HELD_POST" "$HELD_POST.pid"
wait_until 300 package_tools_done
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

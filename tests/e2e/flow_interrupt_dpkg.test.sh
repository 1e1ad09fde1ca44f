#!/usr/bin/env bash
# A stop while dpkg works, sent to the run's process group as a terminal's Ctrl-C is: velmo-common's
# maintainer scripts wait on a gate that the test holds. The package tool is never cut short: the run
# says that it stops once the tool has finished, names the tool and its pid on a further signal, and
# then ends with the interruption, leaving a package system that dpkg's audit finds clean; the next
# run installs. A package system that the admin's own kill of the tool left interrupted is repaired
# by the next run, whose product is not taken as installed while its packages are not configured.
# A killed installer leaves the repair's dpkg running to its end.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly GATE=/run/velmo-gate
readonly DEFERRED="The package tool is installing; stopping when it has finished"
flow_setup

# arm <package>: the package's postinst waits on the gate from now on.
arm() {
    mkdir -p "$GATE"
    rm -f "$GATE/$1.postinst" "$GATE/$1.postinst.reached"
    mkfifo "$GATE/$1.postinst"
}
# release <package>: lets the waiting postinst go on and takes the gate away.
release() {
    echo go >"$GATE/$1.postinst"
    rm -f "$GATE/$1.postinst"
}
# start <installer args...>: a run of its own session and process group, as from a terminal; its
# pid in $run.
start() {
    setsid "$INSTALLER" "$@" --source "$LOCAL" </dev/null >"$work/out" 2>"$work/err" &
    run=$!
}
said() { grep -qF -- "$1" "$work/out" "$work/err"; }
# reach <package>: dpkg runs the armed postinst for the run; a run that ended first fails.
reach() { wait_until 300 reached "$GATE/$1.postinst.reached" "$run" "dpkg reached the postinst of $1"; }
# two_stops: Ctrl-C twice; the first is deferred, the second names the tool, its pid and group
# (in tool_pid and group).
two_stops() {
    kill -INT -- "-$run"
    wait_until 120 said "$DEFERRED"
    kill -INT -- "-$run"
    wait_until 120 said "is still running"
    local named
    named=$(grep -hF "is still running" "$work/out" "$work/err" | head -n1)
    [[ $named =~ "The package tool apt-get (pid "([0-9]+)") is still running".*"kill -- -"([0-9]+) ]] ||
        fail "the text does not name the tool, its pid and group: $named"
    tool_pid=${BASH_REMATCH[1]}
    group=${BASH_REMATCH[2]}
    assert_eq apt-get "$(ps -o comm= -p "$tool_pid")" "the process named"
    assert_eq "$group" "$(ps -o pgid= -p "$tool_pid" | tr -d ' ')" "the group named"
    assert_ne "$run" "$group" "the tool's group"
    kill -0 "$run" 2>/dev/null || fail "the run did not wait for the package tool"
}
# finish: the run's exit code in rc.
finish() {
    wait_until 600 bash -c "! kill -0 $run 2>/dev/null"
    rc=0
    wait "$run" || rc=$?
}

# --- the admin ends the key package's configuration as the run tells; the next run repairs ------------
arm velmo-core
start install velmo 18.0.0 --components base
reach velmo-core
two_stops
# apt-get's group, and the dpkg that apt-get started in a session of its own with the postinst.
kill -KILL -- "-$group"
pkill -KILL -x dpkg || true
pkill -KILL -f "velmo-core.postinst" || true
rm -f "$GATE/velmo-core.postinst"
finish
wait_until 60 bash -c '! pgrep -x dpkg >/dev/null && ! pgrep -x apt-get >/dev/null'
assert_eq 1 "$rc" "exit code of the run whose tool was ended"
# The last words: the signal, that the packages are half-way, and the command that finishes them.
assert_eq "Stopped at your request (SIGINT)." "$(grep '^Stopped at' "$work/out")" "status of the run whose tool was ended"
assert_file_not_contains "$work/out" "ERROR"
assert_file_contains "$work/out" "To finish the installation, run: dpkg --configure -a"
grep -q "^Packages that dpkg left half-way: .*velmo-core (i[UF])" "$work/out" ||
    fail "the packages left half-way are not named: $(cat "$work/out")"
dpkg-query -W -f '${db:Status-Abbrev}${Package}\n' velmo-core >"$work/states" 2>/dev/null || true
grep -q '^i[UF]' "$work/states" || fail "velmo-core is not left unconfigured: $(cat "$work/states")"
[[ -n $(dpkg --audit 2>&1) ]] || fail "ending the tool left dpkg clean; the repair below would prove nothing"
sources_as_found "the run whose tool was ended"
# Its key package unpacked but not configured, the product is not installed: the run repairs and installs.
[[ ! -e $LOG ]] || : >"$LOG"
flow_run 0 install velmo 18.0.0 --components base --source "$LOCAL"
assert_file_contains "$LOG" "The package system was left interrupted by an earlier run; repairing it: dpkg --configure -a"
audit_clean "the repairing run"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1"

# --- the installer killed (SIGKILL, as the OOM killer does) while its repair's dpkg works: dpkg -----
# --- finishes ------------------------------------------------------------------------------------
# velmo-common's postinst waits while the installer is killed; dpkg then still has velmo-core to set
# up, and says so on its output.
debs=$(find /srv/sample -name 'velmo-co*_18.0.0-1_all.deb')
[[ $(wc -l <<<"$debs") == 2 ]] || fail "velmo-common and velmo-core 18.0.0 not found: $debs"
# shellcheck disable=SC2086  # two file names without blanks
dpkg --unpack $debs >/dev/null
arm velmo-common
start install velmo 18.0.0 --components base
reach velmo-common
kill -KILL "$run"
finish
release velmo-common
wait_until 300 bash -c '! pgrep -x dpkg >/dev/null && ! pgrep -x apt-get >/dev/null'
audit_clean "the killed run"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1"
rm -f /etc/apt/sources.list.d/50qx_setwright.list /etc/apt/auth.conf.d/50qx_setwright.conf
rm -rf /tmp/setwright-tool.*

# --- Ctrl-C twice while velmo-common's postinst runs: the tool ends its work, then the run stops --------
arm velmo-common
start upgrade velmo 18.5.0
reach velmo-common
two_stops
release velmo-common
finish
assert_eq 1 "$rc" "exit code of the stopped run"
assert_eq "Stopped at your request (SIGINT)." "$(grep '^Stopped at' "$work/out")" "status of the stopped run"
assert_file_not_contains "$work/out" "ERROR"
# The stop took effect once the installation was whole.
assert_file_contains "$work/out" "The stop came after the packages were installed"
audit_clean "the stopped run"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
sources_as_found "the stopped run"
! pgrep -x apt-get >/dev/null || fail "apt-get outlived the stopped run"
# The next run installs.
flow_run 0 add --components stats --source "$LOCAL"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-stats 18.5.0-1"
echo "flow interrupt dpkg ok"

#!/usr/bin/env bash
# SIGINT to the run's process group (a terminal's Ctrl-C) while the command-line flow has apt-get
# install the packages, with and without XML output: apt-get is never cut short, the run says that
# it stops once the tool has finished, and then ends with the interruption, the failed entry in the
# time statistics, the disk space report where the output allows it, what apt-get installed
# configured, the APT sources as found and the installer lock free.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
flow_run 0 install velmo 18.5.0 --components base web --options admin-password=S3cret-hunter2 --source "$LOCAL"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"

# The build now states the disk space it needs: the report is on standard output as text, and in
# the log with XML output, whose standard output holds the status document alone. A negative need
# is no need.
sed -i 's|^\(  <component name="base".*\)$|  <diskspace><directory_use path="/var" value="3M"/><directory_use path="/srv" value="-5M"/></diskspace>\n\1|' \
    /srv/sample/velmo/18.5.0/build.inf3
grep -q '<diskspace>' /srv/sample/velmo/18.5.0/build.inf3 || fail "the disk space was not added"
readonly DEFERRED="The package tool is installing; stopping when it has finished"
# dpkg is held up before it starts, on a gate the test holds, so that the signal comes while apt-get
# runs. The signal goes to the run's process group, as a Ctrl-C on a terminal does.
# interrupted_run <installer args...>: the run is interrupted while dpkg is held up, and the gate
# opens once the run said that it waits for apt-get; its exit code lands in rc, its output in
# $work/out and $work/err.
readonly DPKG_GATE=/tmp/dpkg-gate
interrupted_run() {
    hold_dpkg "$DPKG_GATE"
    setsid "$INSTALLER" "$@" </dev/null >"$work/out" 2>"$work/err" &
    local pid=$!
    wait_until 120 reached "$DPKG_GATE.held" "$pid" "dpkg started"
    kill -INT -- "-$pid"
    wait_until 120 grep -qF "$DEFERRED" "$LOG"
    kill -0 "$pid" 2>/dev/null || fail "the run did not wait for apt-get"
    echo go >"$DPKG_GATE"
    rc=0
    wait "$pid" || rc=$?
    unhold_dpkg "$DPKG_GATE"
    ! pgrep -x apt-get >/dev/null || fail "apt-get outlived the interrupted run"
    audit_clean "the interrupted run"
}
[[ ! -e $LOG ]] || : >"$LOG"
interrupted_run --install-component dns --select-product-id velmo --select-release-current --source "$LOCAL" \
    --enable-xml-output --no-daemon
assert_eq 0 "$rc" "exit code of the interrupted run with XML output"
python3 - "$work/out" <<'PY' || fail "status document of the interrupted run: $(cat "$work/out")"
import sys
import xml.dom.minidom as minidom
root = minidom.parse(sys.argv[1]).documentElement
assert root.getAttribute("status") == "install_error", root.toxml()
PY
assert_eq 1 "$(wc -l <"$work/out")" "lines of the status document"
assert_file_contains "$LOG" "The following disk space is required in the directories:"
sources_as_found "the interrupted run"
# apt-get finished its work: what it installed is configured.
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-dns 18.0.0-1" "velmo-web 18.5.0-1"
assert_file_contains "$STATS" 'status="failed"'
# The same without XML output ends with code 1, and says that it waits for apt-get.
[[ ! -e $LOG ]] || : >"$LOG"
interrupted_run add --components stats --source "$LOCAL"
assert_eq 1 "$rc" "exit code of the interrupted run"
grep -q "^Stopped at your request (SIGINT)\." "$work/out" || fail "no stop status after the interruption: $(cat "$work/out")"
assert_file_not_contains "$work/out" "ERROR: "
assert_file_contains "$work/out" "The following disk space is required in the directories:"
assert_file_contains "$work/out" "Total required: 3.00 Mb"
assert_file_not_contains "$work/out" "/srv:"
assert_file_contains "$work/err" "$DEFERRED"
sources_as_found "the interrupted run without XML output"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-dns 18.0.0-1" "velmo-stats 18.5.0-1" \
    "velmo-web 18.5.0-1"
echo "flow install interrupt ok"

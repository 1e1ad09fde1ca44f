#!/usr/bin/env bash
# A run stopped by SIGTERM (what timeout and service managers send) while apt-get installs: apt-get
# is not cut short, the run stops once it has finished, and the APT sources, the product's keyring
# and the installer lock are as found. A list file of ours that a killed run left behind is removed by the next run,
# and a listing run leaves the host's architectures and APT's keys as it found them.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly LIST=/etc/apt/sources.list.d/50qx_setwright.list
readonly KEYRING=/etc/apt/keyrings/setwright-products.gpg
readonly DPKG_GATE=/tmp/dpkg-gate

flow_setup
apt-key list >"$work/keys" 2>/dev/null || true

as_found() {
    sources_as_found "$1"
    assert_no_file "$KEYRING"
    assert_eq "$(cat "$work/keys")" "$(apt-key list 2>/dev/null)" "APT's trusted keys after $1"
}

# --- a listing run removes a killed run's list file and changes nothing for good -----------------
printf '## This is temporary appended by Setwright for \ndeb [trusted=yes] file:///nowhere bookworm main\n' >"$LIST"
foreign=$(dpkg --print-foreign-architectures)
"$INSTALLER" list velmo 18.0.0 --components --source "$LOCAL" </dev/null >"$work/out" 2>"$work/err" ||
    fail "listing: $(cat "$work/out") $(tail -n 30 "$work/err")"
assert_file_contains "$LOG" "Removing $LIST left by an earlier run"
as_found "the listing"
assert_eq "$foreign" "$(dpkg --print-foreign-architectures)" "architectures after the listing"

# --- SIGTERM while apt-get runs ---------------------------------------------------------------------
# dpkg is held up before it starts, on a gate the test holds, so that the signal comes while apt-get
# runs. Only the installer gets the signal, as from timeout(1).
hold_dpkg "$DPKG_GATE"
"$INSTALLER" install velmo 18.0.0 --components base --source "$LOCAL" </dev/null >"$work/out" 2>"$work/err" &
pid=$!
wait_until 180 reached "$DPKG_GATE.held" "$pid" "dpkg started"
[[ -e $LIST && -e $KEYRING ]] || fail "the run's list file and keyring are not in place while it installs"
kill -TERM "$pid"
wait_until 120 grep -qF "The package tool is installing; stopping when it has finished" "$LOG"
kill -0 "$pid" 2>/dev/null || fail "the run did not wait for apt-get"
pgrep -x apt-get >/dev/null || fail "apt-get was cut short"
echo go >"$DPKG_GATE"
rc=0
wait "$pid" || rc=$?
unhold_dpkg "$DPKG_GATE"
assert_eq 1 "$rc" "exit code of the terminated run"
assert_file_contains "$LOG" "(signal number 15)"
# A stop that was asked for: told as a stop, not as a failure, and the exit code still says the
# run did not finish.
grep -q "^Stopped at your request (SIGTERM)\." "$work/out" || fail "no stop status after SIGTERM: $(cat "$work/out")"
assert_file_not_contains "$work/out" "ERROR: "
! pgrep -x apt-get >/dev/null || fail "apt-get outlived the terminated run"
audit_clean "the terminated run"
# What apt-get installed before the run stopped.
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1"
as_found "the terminated run"
echo "sigterm ok"

#!/usr/bin/env bash
# A run stopped by SIGTERM (what timeout and service managers send) while apt-get installs: apt-get
# is not cut short, the run stops once it has finished, and the APT sources, the product's keyring
# and the installer lock are as found. A list file of ours that a killed run left behind is removed by the next run,
# and a listing run leaves the host's architectures and APT's keys as it found them.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"

readonly LOG=/var/log/velmo/install/setwright3.log
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly LIST=/etc/apt/sources.list.d/50qx_setwright.list
readonly KEYRING=/etc/apt/keyrings/setwright-products.gpg
work=$(mktemp -d)

sample_source_make /srv/sample
sample_host_repo
readonly SRC=/srv/sample/products.inf3
cp /etc/apt/sources.list "$work/sources.list"
apt-key list >"$work/keys" 2>/dev/null || true

as_found() {
    assert_eq "$(cat "$work/sources.list")" "$(cat /etc/apt/sources.list)" "APT sources after $1"
    assert_eq "" "$(ls /etc/apt/sources.list.d)" "APT source lists after $1"
    assert_no_file "$KEYRING"
    assert_eq "$(cat "$work/keys")" "$(apt-key list 2>/dev/null)" "APT's trusted keys after $1"
    assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "lock after $1"
}

# --- a listing run removes a killed run's list file and changes nothing for good -----------------
printf '## This is temporary appended by Setwright for \ndeb [trusted=yes] file:///nowhere bookworm main\n' >"$LIST"
foreign=$(dpkg --print-foreign-architectures)
"$INSTALLER" list velmo 18.0.0 --components --source "$SRC" </dev/null >"$work/out" 2>"$work/err" ||
    fail "listing: $(cat "$work/out") $(tail -n 30 "$work/err")"
assert_file_contains "$LOG" "Removing $LIST left by an earlier run"
as_found "the listing"
assert_eq "$foreign" "$(dpkg --print-foreign-architectures)" "architectures after the listing"

# --- SIGTERM while apt-get runs ---------------------------------------------------------------------
# dpkg is held up before it starts, on a gate the test holds, so that the signal comes while apt-get
# runs. Only the installer gets the signal, as from timeout(1).
echo 'DPkg::Pre-Invoke {"touch /tmp/dpkg-started; read _ </tmp/dpkg-gate";};' >/etc/apt/apt.conf.d/99-hold-dpkg
mkfifo /tmp/dpkg-gate
"$INSTALLER" install velmo 18.0.0 --components base --source "$SRC" </dev/null >"$work/out" 2>"$work/err" &
pid=$!
deadline=$((SECONDS + 180))
until [[ -e /tmp/dpkg-started ]]; do
    kill -0 "$pid" 2>/dev/null || fail "the run ended before dpkg started: $(cat "$work/out") $(tail -n 30 "$work/err")"
    ((SECONDS < deadline)) || fail "dpkg did not start"
    sleep 0.1
done
[[ -e $LIST && -e $KEYRING ]] || fail "the run's list file and keyring are not in place while it installs"
kill -TERM "$pid"
wait_until 120 grep -qF "the package tool is installing; stopping when it has finished" "$LOG"
kill -0 "$pid" 2>/dev/null || fail "the run did not wait for apt-get"
pgrep -x apt-get >/dev/null || fail "apt-get was cut short"
echo go >/tmp/dpkg-gate
rc=0
wait "$pid" || rc=$?
rm /etc/apt/apt.conf.d/99-hold-dpkg /tmp/dpkg-gate
assert_eq 1 "$rc" "exit code of the terminated run"
assert_file_contains "$LOG" "(signal number 15)"
grep -q "^ERROR: " "$work/out" || fail "no error status after SIGTERM: $(cat "$work/out")"
! pgrep -x apt-get >/dev/null || fail "apt-get outlived the terminated run"
assert_eq "" "$(dpkg --audit 2>&1)" "dpkg's audit after the terminated run"
assert_eq "velmo-common 18.0.0-1 velmo-core 18.0.0-1" \
    "$(dpkg-query -W -f '${db:Status-Abbrev}${Package} ${Version}\n' 'velmo*' | sed -n 's/^ii *//p' | sort | xargs)" \
    "what apt-get installed before the run stopped"
as_found "the terminated run"
echo "sigterm ok"

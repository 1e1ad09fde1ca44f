#!/usr/bin/env bash
# The command-line flow installs for real with apt-get and dpkg from the sample installation
# source: a release with chosen components and settings, its patch applied and recorded, add and
# remove of components, an examination that stops an upgrade and then lets it pass, the upgrade
# to the newer release, an update with nothing to do, a package conflict refused with apt-get's
# report, and SIGINT while the packages are being installed. After every run the APT sources are
# as found and the installer lock is free.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"

readonly LOG=/var/log/velmo/install/setwright3.log
readonly STATS=/var/log/velmo/install/qz_action_time.xml
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly SECRET=S3cret-hunter2
work=$(mktemp -d)

sample_source_make /srv/sample
sample_host_repo
readonly SRC=/srv/sample/products.inf3
cp /etc/apt/sources.list "$work/sources.list"

sources_as_found() {
    assert_eq "$(cat "$work/sources.list")" "$(cat /etc/apt/sources.list)" "APT sources after '$1'"
    assert_eq "" "$(ls /etc/apt/sources.list.d)" "APT source lists after '$1'"
    assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "lock after '$1'"
}

# run <expected exit code> <args...>: stdout and stderr in $work/out and $work/err.
run() {
    local expected=$1 rc=0
    shift
    "$INSTALLER" "$@" --source "$SRC" </dev/null >"$work/out" 2>"$work/err" || rc=$?
    [[ $rc == "$expected" ]] || fail "'$*' exited with $rc, expected $expected; stdout:"$'\n'"$(cat "$work/out")"$'\n'"stderr:"$'\n'"$(tail -n 30 "$work/err")"
    sources_as_found "$*"
}

# installed <package version>...: exactly these velmo packages are installed.
installed() {
    local expected
    expected=$(printf '%s\n' "$@")
    assert_eq "$expected" "$(dpkg-query -W -f '${db:Status-Abbrev}${Package} ${Version}\n' 'velmo*' 2>/dev/null |
        sed -n 's/^ii *//p' | sort)" "installed packages"
}

# --- install a release with chosen components and settings ------------------------------------------
run 0 install velmo 18.0.0 --components base web --options port=8080 "admin-password=$SECRET"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-web 18.0.0-1"
assert_file_contains "$LOG" "The changes were applied successfully."
# The release's patch ran its command and put its file in place, and is recorded.
assert_eq "velmo-18.0.0-patch-1" "$(cat /var/lib/velmo/patches.log)" "patch command"
cmp -s /srv/sample/velmo/18.0.0/files/velmo.conf /etc/velmo/velmo.conf || fail "the patch's file is not in place"
assert_file_contains /root/.setwright/microupdates.xml '<product id="velmo" version="18.0.0"'
assert_file_contains /root/.setwright/microupdates.xml '<patch version="1"'
assert_file_contains "$STATS" 'status="success"'
assert_file_contains "$STATS" '<component name="velmo/web" mode="I"'
assert_file_contains "$STATS" '<release version="VELMO_18_0_0" mode="mu_install"'
for file in "$LOG" "$work/out" "$work/err"; do assert_file_not_contains "$file" "$SECRET"; done

# Requests that do not fit an installed product are refused before anything changes.
run 1 install velmo 18.0.0 --components base
assert_file_contains "$work/out" "Version 18.0.0 of the product 'velmo' is already installed."
run 1 --select-product-id velmo --select-release-current --installation-type Web
assert_file_contains "$work/out" "An installation type can be selected only for a product that is not installed yet."
# A change that would install packages, with major updates forbidden: nothing is installed.
[[ ! -e $LOG ]] || : >"$LOG"
run 0 --select-product-id velmo --select-release-current --install-component mail --disable-major-updates
assert_file_contains "$LOG" "Available updates were not installed because they are major updates"
assert_file_not_contains "$LOG" "The changes were applied successfully."
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-web 18.0.0-1"

# --- add and remove a component ---------------------------------------------------------------------
# With a proxy given: the package tools get it in their environment (the sources here are local, so
# nothing goes through it), and its password shows nowhere.
echo 'DPkg::Pre-Invoke {"env >/tmp/dpkg-env";};' >/etc/apt/apt.conf.d/99-show-env
[[ ! -e $LOG ]] || : >"$LOG"
run 0 add --components mail --proxy-host 127.0.0.1 --proxy-port 3128 --proxy-user bob --proxy-password "pw-$SECRET"
rm /etc/apt/apt.conf.d/99-show-env
assert_file_contains /tmp/dpkg-env "http_proxy=http://bob:pw-$SECRET@127.0.0.1:3128"
assert_file_contains /tmp/dpkg-env "HTTP_PROXY=127.0.0.1:3128"
assert_file_contains /tmp/dpkg-env "HTTP_PROXY_AUTH=bob:pw-$SECRET"
for file in "$LOG" "$work/out" "$work/err"; do assert_file_not_contains "$file" "pw-$SECRET"; done
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-mail 18.0.0-1" "velmo-web 18.0.0-1"
run 0 remove --components mail
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-web 18.0.0-1"

# --- a package conflict: apt-get refuses, its report is shown, nothing changes -----------------------
run 0 add --components mail
apt-mark hold velmo-mail >/dev/null
run 1 add --components altmail
assert_file_contains "$work/out" "velmo-altmail : Conflicts: velmo-mail"
assert_file_contains "$LOG" "velmo-altmail : Conflicts: velmo-mail"
# With XML output the same failure is the status document (the extended options keep the run in
# the foreground).
rc=0
"$INSTALLER" --install-component altmail --select-product-id velmo --select-release-current --source "$SRC" \
    --enable-xml-output --no-daemon </dev/null >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "exit code of the refused installation with XML output"
sources_as_found "conflict with XML output"
python3 - "$work/out" <<'PY' || fail "status document of the conflict: $(cat "$work/out")"
import sys
import xml.dom.minidom as minidom
root = minidom.parse(sys.argv[1]).documentElement
assert root.getAttribute("status") == "install_error", root.toxml()
assert root.getAttribute("error_class") == "dependencies", root.toxml()
assert "velmo-altmail : Conflicts: velmo-mail" in root.getAttribute("error_message"), root.toxml()
PY
apt-mark unhold velmo-mail >/dev/null

# --- a package named for removal goes through a dummy remover: listed, then removed -----------------
run 0 --select-product-id velmo --select-release-current --remove-package velmo-mail --show-packages
grep -qE "^ +1\. \[R\] velmo-mail-18\.0\.0-1\.all$" "$work/out" || fail "removal not listed: $(cat "$work/out")"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-mail 18.0.0-1" "velmo-web 18.0.0-1"
run 0 --select-product-id velmo --select-release-current --remove-package velmo-mail
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-web 18.0.0-1"

# --- an examination before the upgrade: a critical finding stops it, a clean one lets it pass --------
cat >/srv/sample/velmo/18.5.0/check-upgrade.sh <<'EOF'
#!/bin/sh
echo "free space is short" >&2
exit "$(cat /srv/examine-code)"
EOF
sed -i 's|^\(  <component name="base".*\)$|  <examine scope="pre_upgrade" name="Upgrade check" script="check-upgrade.sh"/>\n\1|' \
    /srv/sample/velmo/18.5.0/build.inf3
grep -q 'name="Upgrade check"' /srv/sample/velmo/18.5.0/build.inf3 || fail "the examination was not added"
echo 2 >/srv/examine-code
run 1 upgrade velmo 18.5.0
assert_file_contains "$work/out" "Components validation detected at least one important issue:"
assert_file_contains "$work/out" "Upgrade check"
assert_file_contains "$work/out" "free space is short"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-web 18.0.0-1"

echo 0 >/srv/examine-code
[[ ! -e $LOG ]] || : >"$LOG"
run 0 upgrade velmo 18.5.0
assert_file_contains "$LOG" "Examination executed ["
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"
assert_eq "velmo-18.0.0-patch-1
velmo-18.5.0-patch-1" "$(cat /var/lib/velmo/patches.log)" "patch commands after the upgrade"
assert_file_contains /root/.setwright/microupdates.xml '<product id="velmo" version="18.5.0"'

# --- an update with nothing to do ---------------------------------------------------------------------
[[ ! -e $LOG ]] || : >"$LOG"
run 0 update
assert_file_contains "$LOG" "You already have the latest version of product(s) and all the selected components"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"

# --- SIGINT while the packages are being installed -------------------------------------------------------
# The build now states the disk space it needs: the report is on standard output as text, and in
# the log with XML output, whose standard output holds the status document alone. A negative need
# is no need.
sed -i 's|^\(  <component name="base".*\)$|  <diskspace><directory_use path="/var" value="3M"/><directory_use path="/srv" value="-5M"/></diskspace>\n\1|' \
    /srv/sample/velmo/18.5.0/build.inf3
grep -q '<diskspace>' /srv/sample/velmo/18.5.0/build.inf3 || fail "the disk space was not added"
# wait_for_dpkg <pid>: until dpkg is about to start for the run.
wait_for_dpkg() {
    local deadline=$((SECONDS + 120))
    until [[ -e /tmp/dpkg-started ]]; do
        kill -0 "$1" 2>/dev/null || fail "the run ended before dpkg started; stdout:"$'\n'"$(cat "$work/out")"$'\n'"stderr:"$'\n'"$(tail -n 30 "$work/err")"
        ((SECONDS < deadline)) || fail "dpkg did not start"
        sleep 0.1
    done
}
# dpkg is held up before it starts, so that the signal comes while apt-get runs. The signal goes to
# the run's process group, as a Ctrl-C on a terminal does.
# interrupted_run <installer args...>: the run is interrupted while dpkg is held up; its exit code
# lands in rc, its output in $work/out and $work/err.
interrupted_run() {
    echo 'DPkg::Pre-Invoke {"touch /tmp/dpkg-started; sleep 30";};' >/etc/apt/apt.conf.d/99-hold-dpkg
    rm -f /tmp/dpkg-started
    setsid "$INSTALLER" "$@" </dev/null >"$work/out" 2>"$work/err" &
    local pid=$!
    wait_for_dpkg "$pid"
    kill -INT -- "-$pid"
    rc=0
    wait "$pid" || rc=$?
    rm /etc/apt/apt.conf.d/99-hold-dpkg
    ! pgrep -x apt-get >/dev/null || fail "apt-get outlived the interrupted run"
}
[[ ! -e $LOG ]] || : >"$LOG"
interrupted_run --install-component dns --select-product-id velmo --select-release-current --source "$SRC" \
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
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"
assert_file_contains "$STATS" 'status="failed"'
# The same without XML output ends with code 1.
interrupted_run add --components dns --source "$SRC"
assert_eq 1 "$rc" "exit code of the interrupted run"
grep -q "^ERROR: " "$work/out" || fail "no error status after the interruption: $(cat "$work/out")"
assert_file_contains "$work/out" "The following disk space is required in the directories:"
assert_file_contains "$work/out" "Total required: 3.00 Mb"
assert_file_not_contains "$work/out" "/srv:"
sources_as_found "the interrupted run without XML output"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"
echo "flow install ok"

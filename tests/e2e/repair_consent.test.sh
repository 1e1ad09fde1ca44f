#!/usr/bin/env bash
# The package system changes only when the admin asked for an installation. A package the admin
# unpacked on purpose (dpkg --unpack, state iU) stays so through a dry run, the text wizard's pages
# up to the package list and the web wizard's component pages, each of which tells that an
# installation will repair it; the installation repairs it, and a stop during the repair says what it
# finished. While the admin's own dpkg works (held in a postinst), a run says that the package system
# is busy, names that dpkg, and touches nothing (a dry run too, never that it was left interrupted).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$E2E_DIR/sample_source.sh"
source "$E2E_DIR/webui_lib.sh"

readonly ADMIN_GATE=/run/adminpkg-gate
readonly PENDING="Nothing is changed now; an installation repairs it first: dpkg --configure -a"

# The admin's own package; its postinst waits on the FIFO ADMIN_GATE when a test makes it.
pkg=$work/adminpkg
mkdir -p "$pkg/DEBIAN" "$pkg/usr/share/adminpkg"
printf 'Package: adminpkg\nVersion: 1.0\nArchitecture: all\nMaintainer: Admin <admin@example.org>\n'\
'Description: a package of the admin'"'"'s own\n' >"$pkg/DEBIAN/control"
printf '#!/bin/sh\nif [ -p %s ]; then : >%s.reached; read -r _ <%s; fi\nexit 0\n' \
    "$ADMIN_GATE" "$ADMIN_GATE" "$ADMIN_GATE" >"$pkg/DEBIAN/postinst"
chmod 755 "$pkg/DEBIAN/postinst"
echo 1.0 >"$pkg/usr/share/adminpkg/version"
dpkg-deb --root-owner-group --build "$pkg" "$work/adminpkg.deb" >/dev/null

state() { dpkg-query -W -f '${db:Status-Abbrev}' adminpkg 2>/dev/null | tr -d ' '; }
no_velmo() { ! dpkg-query -W 'velmo*' >/dev/null 2>&1 || fail "velmo packages after $1: $(dpkg-query -W 'velmo*')"; }
unpacked() {
    assert_eq iU "$(state)" "adminpkg after $1"
    no_velmo "$1"
}
# grep reads the files itself: in a pipe, its early exit on a match would fail the cat before it.
said() { grep -qsF -- "$1" "$work/out" "$work/err" "$LOG"; }

dpkg --unpack "$work/adminpkg.deb" >/dev/null
unpacked "the unpacking"

# --- a dry run -----------------------------------------------------------------------------------------
[[ ! -e $LOG ]] || : >"$LOG"
rc=0
"$INSTALLER" install velmo 18.0.0 --components base --source "$SRC" --dry-run </dev/null >"$work/out" 2>"$work/err" ||
    rc=$?
assert_eq 0 "$rc" "exit code of the dry run; stderr: $(tail -n 20 "$work/err")"
said "$PENDING" || fail "the dry run does not tell of the interrupted package system: $(cat "$work/out" "$work/err")"
unpacked "the dry run"

# --- the text wizard up to its package list -------------------------------------------------------------
# The answers of a walk to the package list: no feedback, then the settings' password.
[[ ! -e $LOG ]] || : >"$LOG"
printf '%s\n' "" "" n "" f "" "" longsecret1 longsecret1 "" "" "" "" "" "" "" q >"$work/in"
rc=0
"$INSTALLER" --no-clear --source "$SRC" --target /root/target <"$work/in" >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "exit code of the wizard quit at its package list; screen:"$'\n'"$(tail -n 15 "$work/out")"$'\n'"$(tail -n 10 "$work/err")"
assert_file_contains "$work/out" "Preparing Your System for Product Installation"
said "$PENDING" || fail "the wizard does not tell of the interrupted package system"
unpacked "the text wizard's pages"

# --- the web wizard's component pages -------------------------------------------------------------------
start_web
choose_components '<component id="base" state="install"/><component id="web" state="install"/>'
said "$PENDING" || fail "the component pages do not tell of the interrupted package system"
stop_web
unpacked "the web wizard's component pages"

# --- a stop while the installation repairs it ------------------------------------------------------------
# The repair's dpkg is held in the admin's postinst while the run is stopped: dpkg finishes, and
# the last words say what the repair finished, not that nothing changed.
mkfifo "$ADMIN_GATE"
[[ ! -e $LOG ]] || : >"$LOG"
setsid "$INSTALLER" install velmo 18.0.0 --components base --source "$SRC" </dev/null >"$work/out" 2>"$work/err" &
run=$!
wait_until 300 reached "$ADMIN_GATE.reached" "$run" "the repair's postinst"
kill -INT "$run"
echo go >"$ADMIN_GATE"
rc=0
wait "$run" || rc=$?
rm -f "$ADMIN_GATE" "$ADMIN_GATE.reached"
assert_eq 1 "$rc" "exit code of the run stopped in its repair; stdout: $(tail -n 20 "$work/out")"
assert_file_contains "$work/out" "Stopped at your request (SIGINT)."
assert_file_contains "$work/out" "the package system was repaired first (dpkg --configure -a): it finished these \
packages that an earlier run had left half-way: adminpkg."
assert_file_not_contains "$work/out" "Nothing was installed: no package and no patch was changed."
assert_eq ii "$(state)" "adminpkg after the repair"
no_velmo "the run stopped in its repair"
# Unpacked again for the installation below.
dpkg --unpack "$work/adminpkg.deb" >/dev/null
unpacked "the second unpacking"

# --- the installation repairs it ------------------------------------------------------------------------
[[ ! -e $LOG ]] || : >"$LOG"
rc=0
"$INSTALLER" install velmo 18.0.0 --components base --source "$SRC" </dev/null >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "exit code of the installation; stderr: $(tail -n 20 "$work/err")"
assert_file_contains "$LOG" "The package system was left interrupted by an earlier run; repairing it: dpkg --configure -a"
assert_eq ii "$(state)" "adminpkg after the installation"
audit_clean "the installation"
dpkg -P velmo-core velmo-common adminpkg >/dev/null

# --- the admin's dpkg at work ---------------------------------------------------------------------------
mkfifo "$ADMIN_GATE"
dpkg -i "$work/adminpkg.deb" >"$work/admin.out" 2>&1 &
admin=$!
wait_until 120 reached "$ADMIN_GATE.reached" "$admin" "the admin's postinst"
held=$(state)
[[ $held == i[FU] ]] || fail "adminpkg is not between states while its postinst waits: $held"
# A dry run beside it tells that it is busy, never that it was left interrupted.
[[ ! -e $LOG ]] || : >"$LOG"
rc=0
"$INSTALLER" install velmo 18.0.0 --components base --source "$SRC" --dry-run </dev/null >"$work/out" 2>"$work/err" ||
    rc=$?
assert_eq 0 "$rc" "exit code of the dry run beside the admin's dpkg; stderr: $(tail -n 20 "$work/err")"
said "The package system is busy: process $admin (dpkg) is working on it." ||
    fail "the dry run does not name the admin's dpkg ($admin): $(cat "$work/out") $(tail -n 20 "$work/err")"
! said "left interrupted" || fail "the dry run took the admin's dpkg at work for an interrupted package system"
assert_eq "$held" "$(state)" "adminpkg after the dry run beside the admin's dpkg"
[[ ! -e $LOG ]] || : >"$LOG"
rc=0
"$INSTALLER" install velmo 18.0.0 --components base --source "$SRC" </dev/null >"$work/out" 2>"$work/err" || rc=$?
assert_eq 1 "$rc" "exit code of the run beside the admin's dpkg"
said "the package system is busy: process $admin (dpkg)" ||
    fail "the run does not name the admin's dpkg ($admin): $(cat "$work/out") $(tail -n 20 "$work/err")"
! said "left interrupted" || fail "the run took the admin's dpkg at work for an interrupted package system"
! said "repairing it" || fail "the run repaired beside the admin's dpkg"
! said "could not be repaired" || fail "the run took the busy package system for a broken one"
assert_eq "$held" "$(state)" "adminpkg while the admin's dpkg works"
no_velmo "the run beside the admin's dpkg"
assert_eq "$(cat "$work/sources.list")" "$(cat /etc/apt/sources.list)" "APT sources after the busy run"
assert_eq "" "$(ls /etc/apt/sources.list.d)" "APT source lists after the busy run"
# The admin's dpkg ends its work as it would have.
echo go >"$ADMIN_GATE"
wait "$admin" || fail "the admin's dpkg failed: $(cat "$work/admin.out")"
rm -f "$ADMIN_GATE" "$ADMIN_GATE.reached"
assert_eq ii "$(state)" "adminpkg after the admin's dpkg"
audit_clean "the admin's dpkg"
echo "repair consent ok"

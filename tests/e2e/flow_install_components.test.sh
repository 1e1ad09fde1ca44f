#!/usr/bin/env bash
# The command-line flow installs for real with apt-get and dpkg from the sample installation
# source: a release with chosen components and settings, its patch applied and recorded, requests
# that do not fit refused before anything changes, add and remove of components, a package
# conflict refused with apt-get's report, and a package removed through a dummy remover. After
# every run the APT sources are as found and the installer lock is free.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly SECRET=S3cret-hunter2
flow_setup
# The sandbox's x86_64 Debian gets i386 from the first installation; it starts without it.
dpkg --print-foreign-architectures | grep -qx i386 && dpkg --remove-architecture i386
run() {
    local expected=$1
    shift
    flow_run "$expected" "$@" --source "$LOCAL"
}

# --- install a release with chosen components and settings ------------------------------------------
# A setting that the wizards insist on, missing on the command line: refused before anything is
# installed, naming the option that gives it, and before the package tools are set up (no APT sync).
for request in "install velmo 18.0.0 --components base web --options port=8080" \
    "install velmo 18.0.0 --preset Web"; do
    [[ ! -e $LOG ]] || : >"$LOG"
    # shellcheck disable=SC2086
    run 1 $request
    assert_file_contains "$work/out" "The setting 'admin-password' (Administrator password) of the product 'velmo' \
needs a value. Give it with --options admin-password=<value>. Limits: length at least 8."
    assert_file_not_contains "$LOG" "Synchronizing the Debian APT package index files"
    no_velmo_installed
done
: >"$LOG"
run 1 --select-product-id velmo --select-release-id VELMO_18_0_0 --install-component web
assert_file_contains "$work/out" "Give it with --set-option admin-password=<value>."
assert_file_not_contains "$LOG" "Synchronizing the Debian APT package index files"
no_velmo_installed
# A package that apt would autoremove: apt advises so on every change.
make_deb "$work/debs" leftover-lib 1.0
dpkg -i "$work/debs/leftover-lib_1.0_all.deb" >/dev/null
apt-mark auto leftover-lib >/dev/null
run 0 install velmo 18.0.0 --components base web --options port=8080 "admin-password=$SECRET"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-web 18.0.0-1"
# apt's notes are kept in the log file, not shown; dpkg says its database reading once, on one line.
for note in "Use 'apt autoremove' to remove" "Download complete and in download only mode"; do
    assert_file_contains "$LOG" "$note"
    assert_file_not_contains "$work/err" "$note"
done
assert_file_contains "$work/err" "files and directories currently installed.)"
assert_file_not_contains "$work/err" "Reading database ... 5%"
assert_file_not_contains "$LOG" "Reading database ... 5%"
# The architecture was registered by this run, and said so; a run that finds it registered is silent.
dpkg --print-foreign-architectures | grep -qx i386 || fail "the installation did not register i386"
assert_eq 1 "$(grep -c "Registering i386 architecture support" "$LOG")" "registrations told by the installation"
assert_file_contains "$LOG" "The changes were applied successfully."
# apt's plan is shown once, before the download.
assert_eq 1 "$(cat "$work/out" "$work/err" | grep -c "The following NEW packages will be installed")" \
    "apt's plan in the output"
# The run changed the system: the status server stays to tell how it went, and its last line
# says so; it holds nothing of the run open.
server=$("$LOCK_HOLDER" holder 1)
[[ $server != 0 ]] || fail "no status server after an installation"
assert_eq "The status server (process $server) stays to answer progress queries on port 10108 (installer --query-status). It ends by itself at most 21 minutes after the start of this run, or once a query has read that the run ended." \
    "$(tail -n 1 "$work/out")" "last line of the installation"
assert_eq "velmo-installer status server: port 10108, ends within 21 min" \
    "$(ps -o args= -p "$server" | sed 's/ *$//')" "command line of the status server"
assert_eq "velmo-status" "$(ps -o comm= -p "$server")" "name of the status server"
[[ -z $(find "/proc/$server/fd" -lname "$LOG*" 2>/dev/null) ]] || fail "the status server holds the log open"
last_run_status "The last run of Velmo Installer finished successfully."
# The release's patch ran its command and put its file in place, and is recorded.
assert_eq "velmo-18.0.0-patch-1" "$(cat /var/lib/velmo/patches.log)" "patch command"
cmp -s /srv/sample/velmo/18.0.0/files/velmo.conf /etc/velmo/velmo.conf || fail "the patch's file is not in place"
assert_file_contains /root/.setwright/microupdates.xml '<product id="velmo" version="18.0.0"'
assert_file_contains /root/.setwright/microupdates.xml '<patch version="1"'
assert_file_contains "$STATS" 'status="success"'
assert_file_contains "$STATS" '<component name="velmo/web" mode="I"'
assert_file_contains "$STATS" '<release version="VELMO_18_0_0" mode="mu_install"'
for file in "$LOG" "$work/out" "$work/err"; do assert_file_not_contains "$file" "$SECRET"; done

# The status query that read the finished run has stopped the server.
no_status_server() { [[ $("$LOCK_HOLDER" holder 1) == 0 ]]; }
wait_until 30 no_status_server
# Requests that do not fit an installed product are refused before anything changes, and before
# the package tools are set up; a value that its setting refuses is told, not passed over. Such a
# run leaves no status server.
for request in "install velmo 18.0.0 --components base|Version 18.0.0 of the product 'velmo' is already installed." \
    "install velmo 18.0.0 --components base --options port=notaport|Unable to apply the setting 'port' because of incorrect value ('notaport')" \
    "--select-product-id velmo --select-release-current --installation-type Web|An installation type can be selected only for a product that is not installed yet."; do
    : >"$LOG"
    # shellcheck disable=SC2086
    run 1 ${request%%|*}
    assert_file_contains "$work/out" "${request#*|}"
    assert_file_not_contains "$LOG" "Synchronizing the Debian APT package index files"
    assert_file_not_contains "$work/out" "The status server"
    assert_eq 0 "$("$LOCK_HOLDER" holder 1)" "status server after '${request%%|*}'"
done
# Names that the release does not offer: refused with what it offers, before the package tools
# are configured.
[[ ! -e $LOG ]] || : >"$LOG"
run 1 add --components nosuch,mail
assert_file_contains "$work/out" "The release of the product 'velmo' has no component 'nosuch'. It offers: base,"
assert_file_not_contains "$LOG" "Synchronizing the Debian APT package index files..."
run 1 --select-product-id velmo --select-release-current --install-component mail --set-option nosuch=1
assert_file_contains "$work/out" "The release of the product 'velmo' has no setting 'nosuch'. It offers: port,"
last_run_status "The last run of Velmo Installer failed: "
# A flag after a list option without a value is the flag, never the value.
run 1 add --components --dry-run mail
assert_file_contains "$work/out" "the required argument for option '--components' is missing"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-web 18.0.0-1"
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
# "--dry-run" right after "--components" would otherwise be taken as a component name and the
# removal would be real.
run 1 remove --components --dry-run mail
assert_file_contains "$work/out" "the required argument for option '--components' is missing"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-mail 18.0.0-1" "velmo-web 18.0.0-1"
: >"$LOG"
run 0 remove --components mail
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-web 18.0.0-1"
assert_file_not_contains "$LOG" "Registering i386"

# --- a package conflict: apt-get refuses, its report is shown, nothing changes -----------------------
run 0 add --components mail
apt-mark hold velmo-mail >/dev/null
run 1 add --components altmail
assert_file_contains "$work/out" "velmo-altmail : Conflicts: velmo-mail"
assert_file_contains "$LOG" "velmo-altmail : Conflicts: velmo-mail"
# With XML output the same failure is the status document (the extended options keep the run in
# the foreground).
rc=0
"$INSTALLER" --install-component altmail --select-product-id velmo --select-release-current --source "$LOCAL" \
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

# --- the products listing says which product is installed, and which version ---------------------------
run 0 list
assert_file_contains "$work/out" "velmo        (Velmo Panel)                            [installed 18.0.0]"
# --- removing base takes away what depends on it: said before it goes, in the dry run too -----------------
for dry in --dry-run ""; do
    # shellcheck disable=SC2086
    run 0 remove --components base $dry
    assert_file_contains "$work/err" "These components depend on what this run removes (base) and are removed too: Web server (web)"
done
no_velmo_installed
run 0 list
assert_file_not_contains "$work/out" "[installed"
echo "flow install components ok"

#!/usr/bin/env bash
# Components installed and removed through the yum and up2date back ends on a host taken for
# CentOS or RedHat, against stand-ins of the system's Python, yum's library and the up2date
# client: yum solves the request with the product repositories enabled and performs it in one
# transaction, the removals it decides on join the resolved list, and its failures end the run
# with their reports; up2date installs the product channel packages in a run of their own after
# the others and the removals are done by the real rpm. The repository of installed packages
# follows what was done, and the package tools' configuration is restored afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly PROGRAM=$SETWRIGHT_BUILD_DIR/test-programs/rh_install
readonly STAND_INS=$SETWRIGHT_SOURCE_DIR/tests/stand-ins
work=$(mktemp -d)

install -m 755 "$STAND_INS/yum-command" /usr/bin/yum
install -m 755 "$STAND_INS/python" /usr/bin/python
install -m 755 "$STAND_INS/up2date-nox" /usr/bin/up2date-nox
mkdir -p /usr/share/yum-cli /usr/share/rhn /etc/yum.repos.d /etc/sysconfig/rhn
cp -r "$STAND_INS/yum/yum" /usr/share/yum-cli/
cp -r "$STAND_INS/rhn/up2date_client" /usr/share/rhn/
export YUM_STANDIN_SCENARIO=$work/scenario.json

src=/srv/src
mkdir -p "$src/velmo/18.0/dist" "$src/velmo/18.0/thirdparty"
touch "$src/inventory.inf3"
package() { # name version release arch
    echo "<package name='$1' file='$1-$2-$3.$4.rpm' version='$2' release='$3' arch='$4'" \
        "md5='00112233445566778899aabbccddeeff' size='1' buildtime='100'/>"
}
cat >"$work/velmo.inf3" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<build_1 os_name="linux" os_vendor="CentOS" os_version="7" os_arch="x86_64" environment="" build_dir="dist">
  <product id="velmo"><release id="VELMO_18_0_1"/></product>
  <component name="core" description="Velmo core">$(package velmo-core 18.0.1 1 x86_64)</component>
  <component name="channel" description="Velmo updates">$(package vmz-updates-velmo 1.0 1 x86_64)</component>
  <component name="mta" description="Old mail">$(package old-mta 1.0 1 noarch)</component>
  <thirdparty thirdparty_dir="thirdparty"/>
</build_1>
XML
build="velmo/18.0:$work/velmo.inf3"
record() { # name version release arch
    printf 'N:%s\nV:%s\nL:%s\nA:%s\nP:%s\nX:\n' "$1" "$2" "$3" "$4" "$1"
}
{
    record velmo-core 18.0.1 1 x86_64
    record vmz-updates-velmo 1.0 1 x86_64
} >"$work/offered.cache"

run() { # kind vendor version installed-cache request...
    local kind=$1 vendor=$2 version=$3 installed=$4
    shift 4
    rm -f /tmp/python-standin-calls /tmp/up2date-standin-calls
    "$PROGRAM" "$kind" "$vendor" "$version" "$src/inventory.inf3" /root/target "$build" "$installed" \
        "$work/offered.cache" -- "$@" >"$work/out" 2>"$work/log"
}
calls_of() { # the yum_install runs with one operation
    grep -- " $1 " /tmp/python-standin-calls || true
}

# --- yum -----------------------------------------------------------------------------------------
{
    record old-mta 1.0 1 noarch
    record old-lib 2.0 1 x86_64
} >"$work/installed.cache"
echo '{"enabled": ["base"], "available": ["velmo-core", "vmz-updates-velmo"], "installed": ["old-mta", "old-lib"],
       "conflicts": [["velmo-core", "old-lib"]]}' >"$work/scenario.json"
run yum CentOS 7 "$work/installed.cache" +core +channel -mta ||
    fail "yum: $(cat "$work/out") $(tail -40 "$work/log")"
head=" -e VELMO_18_0_1-dist -e VELMO_18_0_1-thirdparty"
names="-i velmo-core.x86_64 -i vmz-updates-velmo.x86_64"
assert_eq "/opt/vmz/bin/yum_install$head -s -l  $names -r old-mta --tries=3" "$(calls_of -s | grep -- ' -i ')" \
    "the solve"
# The download first, with the transaction's names, before anything is installed; then the transaction.
assert_eq "/opt/vmz/bin/yum_install$head -p -d -l  $names -r old-lib -r old-mta --tries=3
/opt/vmz/bin/yum_install$head -p -l  $names -r old-lib -r old-mta --tries=3" "$(calls_of -p)" \
    "the download, then the transaction"
# yum's removal of the conflicting library joins the resolved list, the requested one is there once
assert_file_contains "$work/out" "resolved dummy_obsoleter_old-lib-0.0"
assert_eq 1 "$(grep -c "resolved dummy_obsoleter_old-mta" "$work/out")" "removers of old-mta"
assert_file_contains "$work/log" "  add to remove list dummy_obsoleter_old-lib-0.0"
for expected in "installed velmo-core-18.0.1-1.x86_64" "installed vmz-updates-velmo-1.0-1.x86_64" "done"; do
    assert_file_contains "$work/out" "$expected"
done
assert_file_not_contains "$work/out" "installed old-mta"
assert_file_not_contains "$work/out" "installed old-lib"
assert_no_file /etc/yum.repos.d/setwright-sources.repo

# failures: no repository, a conflict with what was asked for, a failing transaction, a download
# that fails every try (before anything is installed: no transaction runs)
failing() { # scenario expected-error expected-report-head
    echo "$1" >"$work/scenario.json"
    assert_status 1 run yum CentOS 7 "$work/installed.cache" +core +channel
    assert_file_contains "$work/out" "error=$2"
    assert_file_contains "$work/out" "$3"
    assert_no_file /etc/yum.repos.d/setwright-sources.repo
}
failing '{"enabled": []}' "There are no enabled Yum repositories. Installation is not possible." \
    "report=Yum failed to resolve packages:"
failing '{"enabled": ["base"], "available": ["velmo-core", "vmz-updates-velmo"], "installed": ["vmz-updates-velmo"],
          "conflicts": [["velmo-core", "vmz-updates-velmo"]]}' \
    "The Yum utility failed to install the required packages." "report=Yum failed to resolve packages:"
assert_eq "" "$(calls_of -p)" "a transaction after a failed solve"
failing '{"enabled": ["base"], "available": ["velmo-core", "vmz-updates-velmo"], "transaction_rc": 1}' \
    "Failed to run the Yum utility." "report=Yum failed to install packages:"
assert_file_contains "$work/out" "The Yum utility failed to install the required packages."
failing '{"enabled": ["base"], "available": ["velmo-core", "vmz-updates-velmo"], "download_failures": 9}' \
    "The packages could not be downloaded from yum: " "Nothing was installed and no package was changed."
assert_eq "" "$(calls_of -p | grep -v -- ' -p -d ')" "a transaction after a failed download"

# --- up2date -------------------------------------------------------------------------------------
cat >"$work/old-mta.spec" <<'EOF'
Name: old-mta
Version: 1.0
Release: 1
Summary: Old mail transport
License: MIT
BuildArch: noarch

%description
Test package.

%install
mkdir -p %{buildroot}/usr/share/old-mta
echo 1.0 > %{buildroot}/usr/share/old-mta/version

%files
/usr/share/old-mta/version
EOF
rpmbuild -bb --quiet --define "_topdir $work/top" --define "_rpmdir $work/rpms" \
    --define '_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm' \
    --define '__os_install_post %{nil}' --define 'debug_package %{nil}' \
    "$work/old-mta.spec" >"$work/rpmbuild.log" 2>&1 || fail "rpmbuild: $(cat "$work/rpmbuild.log")"
rpm --initdb
installed_rpms() {
    rpm -qa --queryformat 'N:%{NAME}\nV:%{VERSION}\nL:%{RELEASE}\nA:%{ARCH}\n[P:%{PROVIDENAME}\n]X:\n' \
        >"$work/rpms.cache"
}

touch /etc/sysconfig/rhn/systemid
printf 'noReplaceConfig=0\npkgSkipList=;\n' >/etc/sysconfig/rhn/up2date
printf 'up2date default\n' >/etc/sysconfig/rhn/sources
cp /etc/sysconfig/rhn/sources "$work/sources.orig"

rpm -i "$work/rpms/old-mta-1.0-1.noarch.rpm" || fail "old-mta not installed"
installed_rpms
run up2date RedHat el4 "$work/rpms.cache" +core +channel -mta ||
    fail "up2date: $(cat "$work/out") $(tail -40 "$work/log")"
# the channel packages in a run of their own, after the others; the remover is no install name
assert_eq $'--nosig velmo-core\n--nosig vmz-updates-velmo' "$(cat /tmp/up2date-standin-calls)" "up2date runs"
rpm -q old-mta >/dev/null 2>&1 && fail "old-mta is still installed"
for expected in "installed velmo-core-18.0.1-1.x86_64" "installed vmz-updates-velmo-1.0-1.x86_64" "done"; do
    assert_file_contains "$work/out" "$expected"
done
assert_file_not_contains "$work/out" "installed old-mta"
cmp -s /etc/sysconfig/rhn/sources "$work/sources.orig" || fail "up2date's sources not restored"

# a failing first run: no second run, the report names the first one
rpm -i "$work/rpms/old-mta-1.0-1.noarch.rpm" || fail "old-mta not installed again"
installed_rpms
export UP2DATE_STANDIN_EXITS=1
assert_status 1 run up2date RedHat el4 "$work/rpms.cache" +core +channel
unset UP2DATE_STANDIN_EXITS
assert_eq "--nosig velmo-core" "$(cat /tmp/up2date-standin-calls)" "up2date runs after a failure"
assert_file_contains "$work/out" "error=The up2date utility failed to install the required packages."
assert_file_contains "$work/out" "report=Up2data failed to install packages:"
assert_file_contains "$work/out" "Command line: up2date-nox --nosig 'velmo-core' "
assert_file_contains "$work/out" "Return code: 1"
cmp -s /etc/sysconfig/rhn/sources "$work/sources.orig" || fail "up2date's sources not restored after a failure"

# --- yum: what an interrupted transaction left is found before the solve and ended first ------------
# The last line of the run's error: the command to paste.
hint() { grep -B1 '^report=' "$work/out" | head -n 1; }
pending="Nothing is changed now; an installation repairs it first:"
scenario='{"enabled": ["base"], "available": ["velmo-core", "vmz-updates-velmo"]'
rm -f /tmp/yum-complete-transaction-calls
# A transaction killed half-way leaves its record.
echo "$scenario, \"killed_after\": 1}" >"$work/scenario.json"
assert_status 1 run yum CentOS 7 "$work/installed.cache" +core +channel
compgen -G "/var/lib/yum/transaction-all.*" >/dev/null || fail "the killed transaction left no record"
echo "$scenario}" >"$work/scenario.json"
# Without yum-utils the run stops before yum's transaction, with what to run.
assert_status 1 run yum CentOS 7 "$work/installed.cache" +core +channel
assert_file_contains "$work/log" "$pending yum-complete-transaction -y"
assert_eq "yum install -y yum-utils && yum-complete-transaction -y" "$(hint)" "the command named without yum-utils"
assert_eq "" "$(calls_of -p)" "a transaction over an interrupted one"
compgen -G "/var/lib/yum/transaction-all.*" >/dev/null || fail "the record went without yum-utils"
# rpm's database holds old-mta twice besides, as an update killed between its two halves leaves it.
sed 's/^Version: 1.0/Version: 1.1/' "$work/old-mta.spec" >"$work/old-mta-1.1.spec"
rpmbuild -bb --quiet --define "_topdir $work/top" --define "_rpmdir $work/rpms" \
    --define '_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm' \
    --define '__os_install_post %{nil}' --define 'debug_package %{nil}' \
    "$work/old-mta-1.1.spec" >"$work/rpmbuild.log" 2>&1 || fail "rpmbuild: $(cat "$work/rpmbuild.log")"
twice() {
    rpm -i "$work/rpms/old-mta-1.0-1.noarch.rpm" || fail "old-mta 1.0 not installed"
    rpm -i --force "$work/rpms/old-mta-1.1-1.noarch.rpm" || fail "old-mta 1.1 not installed beside 1.0"
    assert_eq 2 "$(rpm -q old-mta | wc -l)" "entries of old-mta"
}
rpm -e --allmatches old-mta >/dev/null 2>&1 || true
twice
# With yum-utils the installation completes the transaction first, then runs its own.
install -m 755 "$STAND_INS/yum-complete-transaction" /usr/sbin/yum-complete-transaction
run yum CentOS 7 "$work/installed.cache" +core +channel ||
    fail "yum after the repair: $(cat "$work/out") $(tail -40 "$work/log")"
assert_eq "-y" "$(cat /tmp/yum-complete-transaction-calls)" "runs of yum-complete-transaction"
assert_file_contains "$work/log" \
    "The package system was left interrupted by an earlier run; repairing it: yum-complete-transaction -y"
! compgen -G "/var/lib/yum/transaction-all.*" >/dev/null || fail "the record outlived the repair"
assert_eq "old-mta-1.1-1.noarch" "$(rpm -q old-mta)" "old-mta after the repair"
assert_ne "" "$(calls_of -p)" "the transaction after the repair"
assert_file_contains "$work/out" "done"
# Duplicates without a record of a transaction: no tool ends them for sure; the run names the command.
rpm -e --allmatches old-mta
twice
rm -f /tmp/yum-complete-transaction-calls
assert_status 1 run yum CentOS 7 "$work/installed.cache" +core +channel
assert_eq "package-cleanup -y --cleandupes" \
    "$(grep -A1 -F "an installation cannot repair it" "$work/log" | sed -n 2p)" "the command the solve names for duplicates"
assert_file_not_contains "$work/log" "$pending package-cleanup"
assert_eq "package-cleanup -y --cleandupes" "$(hint)" "the command named for duplicates"
assert_eq "" "$(calls_of -p)" "a transaction over duplicates"
assert_no_file /tmp/yum-complete-transaction-calls
assert_eq 2 "$(rpm -q old-mta | wc -l)" "entries of old-mta left to the admin"
echo ok

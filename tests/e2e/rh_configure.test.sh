#!/usr/bin/env bash
# yum and up2date configured for a run on a host taken for CentOS or RedHat, against stand-ins of
# the yum command, the system's Python, yum's library and up2date's configuration module: the
# repository file and up2date's source list hold the product's sources during the run and are
# back as they were after it; single package questions enable the product repositories; the
# configuration check reports a yum without repositories; the up2date script runs from a private
# file by the absolute interpreter path.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly CONFIGURE=$SETWRIGHT_BUILD_DIR/test-programs/rh_configure
readonly STAND_INS=$SETWRIGHT_SOURCE_DIR/tests/stand-ins
work=$(mktemp -d)

install -m 755 "$STAND_INS/yum-command" /usr/bin/yum
install -m 755 "$STAND_INS/python" /usr/bin/python
mkdir -p /usr/share/yum-cli /usr/share/rhn /etc/yum.repos.d /etc/sysconfig/rhn
cp -r "$STAND_INS/yum/yum" /usr/share/yum-cli/
cp -r "$STAND_INS/rhn/up2date_client" /usr/share/rhn/
echo '{"enabled": ["base"]}' >"$work/scenario.json"
export YUM_STANDIN_SCENARIO=$work/scenario.json
printf 'Name        : velmo-core\nVersion     : 18.0.1\nRelease     : 2.el7\n' >"$work/info"
export YUM_STANDIN_INFO=$work/info

src=/srv/src
mkdir -p "$src/velmo/18.0/dist"
touch "$src/inventory.inf3"
cat >"$work/velmo.inf3" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<build_1 os_name="linux" os_vendor="CentOS" os_version="7" os_arch="x86_64" environment="" build_dir="dist">
  <product id="velmo"><release id="VELMO_18_0_1"/></product>
  <component name="base" description="Velmo core">
    <keypackages><keypackage name="velmo-core"/></keypackages>
  </component>
</build_1>
XML
build="velmo/18.0:$work/velmo.inf3"

run() {
    rm -f /tmp/yum-standin-calls /tmp/python-standin-calls
    "$CONFIGURE" "$@" >"$work/out" 2>"$work/log"
}

# --- yum ---------------------------------------------------------------------------------------
run yum CentOS 7 "" "$src/inventory.inf3" /root/target "$build" -- velmo-core velmo-missing ||
    fail "yum: $(cat "$work/out") $(tail -30 "$work/log")"
for expected in "check=" "package velmo-core 18.0.1-2.el7" "package velmo-missing none" \
    "single velmo-core 18.0.1-2.el7" "single velmo-missing none" "done"; do
    assert_file_contains "$work/out" "$expected"
done
ids=$(sed -n 's/^ids=//p' "$work/out")
[[ -n $ids ]] || fail "no product repository written"
first_id=${ids%% *}
assert_no_file /etc/yum.repos.d/setwright-sources.repo
assert_eq 700 "$(stat -c %a /opt/vmz/bin/yum_install)" "mode of yum_install"
assert_file_contains /tmp/python-standin-calls "/opt/vmz/bin/yum_install -l "
assert_file_contains /tmp/python-standin-calls "/opt/vmz/bin/yum_install -s -l "
# the batch and each single question enable the product repositories
assert_file_contains /tmp/yum-standin-calls "info --enablerepo=$first_id"
assert_file_contains /tmp/yum-standin-calls "--enablerepo=$first_id velmo-missing"
[[ $(grep -c "^info " /tmp/yum-standin-calls) == 3 ]] ||
    fail "expected one batch and two single questions: $(cat /tmp/yum-standin-calls)"

echo '{"enabled": []}' >"$work/scenario.json"
run yum CentOS 7 "" "$src/inventory.inf3" /root/target "$build" -- velmo-core || fail "yum without repositories"
assert_file_contains "$work/out" "check=There are no enabled Yum repositories. Installation is not possible."

# --- up2date -----------------------------------------------------------------------------------
touch /etc/sysconfig/rhn/systemid
printf 'noReplaceConfig=1\npkgSkipList=kernel*;\n' >/etc/sysconfig/rhn/up2date
printf 'up2date default\n' >/etc/sysconfig/rhn/sources
cp /etc/sysconfig/rhn/sources "$work/sources.orig"
run up2date RedHat el4 "" "$src/inventory.inf3" /root/target "$build" -- velmo-core ||
    fail "up2date: $(cat "$work/out") $(tail -30 "$work/log")"
for expected in "rhn=true needs=true" "configured" "package velmo-core none" "done"; do
    assert_file_contains "$work/out" "$expected"
done
assert_file_contains "$work/log" "add line 'dir VELMO_18_0_1-dist-rpms "
cmp -s /etc/sysconfig/rhn/sources "$work/sources.orig" || fail "up2date's sources not restored"
assert_no_file /etc/sysconfig/rhn/sources.qzback
assert_file_contains /etc/sysconfig/rhn/up2date "noReplaceConfig=0"
assert_file_contains /etc/sysconfig/rhn/up2date "pkgSkipList=kernel*;dummy-selinux-*;"
assert_file_contains /tmp/python-standin-calls " skip-dummy-selinux"
assert_eq "" "$(find /tmp -maxdepth 1 -name 'setwright_up2date_configure*')" "configure scripts left in /tmp"

# in a container dummy-selinux is no longer skipped; a leftover backup is put back first
cp "$work/sources.orig" /etc/sysconfig/rhn/sources.qzback
echo "dir stale-dist-rpms /old" >>/etc/sysconfig/rhn/sources
run up2date RedHat el4 kx "$src/inventory.inf3" /root/target "$build" -- velmo-core || fail "up2date in a container"
assert_file_contains /etc/sysconfig/rhn/up2date "pkgSkipList=kernel*;"
assert_file_not_contains /etc/sysconfig/rhn/up2date "dummy-selinux"
assert_file_not_contains /tmp/python-standin-calls "skip-dummy-selinux"
cmp -s /etc/sysconfig/rhn/sources "$work/sources.orig" || fail "the leftover backup was not put back"

# a failing configure script fails the configuration with up2date's message and changes nothing
rm -rf /usr/share/rhn/up2date_client
assert_status 1 run up2date RedHat el4 "" "$src/inventory.inf3" /root/target "$build" -- velmo-core
assert_file_contains "$work/out" "Failed to configure the up2date utility."
cmp -s /etc/sysconfig/rhn/sources "$work/sources.orig" || fail "sources changed by a failed configuration"
echo ok

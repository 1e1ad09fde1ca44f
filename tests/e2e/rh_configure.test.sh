#!/usr/bin/env bash
# yum and up2date configured for a run on a host taken for CentOS or RedHat, against stand-ins of
# the yum command, the system's Python, yum's library and up2date's configuration module: the
# repository file and up2date's source list hold the product's sources during the run and are
# back as they were after it; single package questions enable the product repositories; the
# configuration check reports a yum without repositories; the up2date script runs from a private
# directory by the absolute interpreter path, deaf to the caller's Python variables. The files
# that may carry a mirror's password are readable by root alone, and a key the run imported into
# rpm's database goes with the run; a dry run writes neither the system's program nor a key.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly CONFIGURE=$SETWRIGHT_BUILD_DIR/test-programs/rh_configure
readonly STAND_INS=$SETWRIGHT_SOURCE_DIR/tests/stand-ins
work=$(mktemp -d)

mkdir -p /usr/local/libexec
install -m 755 "$STAND_INS/yum-command" /usr/local/libexec/yum-standin
# yum as the run calls it: the mode of the product's repository file is noted on every call.
cat >/usr/bin/yum <<'SH'
#!/bin/sh
stat -c %a /etc/yum.repos.d/setwright-sources.repo >>/tmp/repo-file-modes 2>/dev/null
exec /usr/local/libexec/yum-standin "$@"
SH
chmod 755 /usr/bin/yum
install -m 755 "$STAND_INS/python" /usr/local/libexec/python-standin
# Python as the run calls it: the directory of a script it runs is noted (mode and owner).
cat >/usr/bin/python <<'SH'
#!/bin/sh
for arg; do
    case $arg in *.py) stat -c '%a %U %n' "$(dirname "$arg")" >>/tmp/python-script-dirs ;; esac
done
exec /usr/local/libexec/python-standin "$@"
SH
chmod 755 /usr/bin/python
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
    rm -f /tmp/yum-standin-calls /tmp/python-standin-calls /tmp/repo-file-modes /tmp/python-script-dirs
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
assert_eq 600 "$(sort -u /tmp/repo-file-modes)" "mode of the repository file during the run"

# a key the run imported vouches for every repository: it goes when the run ends
keyhome=$(mktemp -d)
GNUPGHOME=$keyhome gpg --batch --quiet --pinentry-mode loopback --passphrase '' \
    --quick-gen-key "Velmo Product <product@velmo.example>" rsa2048 sign never 2>/dev/null
GNUPGHOME=$keyhome gpg --batch --armor --export product@velmo.example >"$work/product.asc"
python3 - "$work/velmo.inf3" "$work/product.asc" "$work/signed.inf3" <<'PY'
import sys
text, key = open(sys.argv[1]).read(), open(sys.argv[2]).read()
open(sys.argv[3], "w").write(text.replace("</build_1>", "<gpg_public_key>" + key + "</gpg_public_key></build_1>"))
PY
gpgconf --homedir "$keyhome" --kill all 2>/dev/null || true
grep -q "BEGIN PGP PUBLIC KEY BLOCK" "$work/signed.inf3" || fail "no key in the signed description"
rpm -qa 'gpg-pubkey*' | sort >"$work/rpm-keys"
run yum CentOS 7 "" "$src/inventory.inf3" /root/target "velmo/18.0:$work/signed.inf3" -- velmo-core ||
    fail "yum with a product key: $(cat "$work/out") $(tail -30 "$work/log")"
assert_file_contains "$work/log" "rpm --import"
assert_eq "$(cat "$work/rpm-keys")" "$(rpm -qa 'gpg-pubkey*' | sort)" "rpm's keys after the run"

# a dry run asks yum the same questions through a copy of the program of its own, in a private
# directory that goes with the run, and leaves the system's copy and rpm's keys alone
rm -f /opt/vmz/bin/yum_install
RH_CONFIGURE_READ_ONLY=1 run yum CentOS 7 "" "$src/inventory.inf3" /root/target "velmo/18.0:$work/signed.inf3" \
    -- velmo-core || fail "yum in a dry run: $(cat "$work/out") $(tail -30 "$work/log")"
for expected in "package velmo-core 18.0.1-2.el7" "single velmo-core 18.0.1-2.el7" "done"; do
    assert_file_contains "$work/out" "$expected"
done
assert_no_file /opt/vmz/bin/yum_install
assert_file_not_contains "$work/log" "rpm --import"
assert_eq "$(cat "$work/rpm-keys")" "$(rpm -qa 'gpg-pubkey*' | sort)" "rpm's keys after a dry run"
assert_file_contains /tmp/python-standin-calls "/tmp/setwright_yum."
assert_file_not_contains /tmp/python-standin-calls "/opt/vmz/bin/yum_install"
grep -q '^/tmp/setwright_yum\.[^/]*/yum_install -s -l ' /tmp/python-standin-calls ||
    fail "the dry run's refresh did not run its own copy: $(cat /tmp/python-standin-calls)"
assert_eq "" "$(find /tmp -maxdepth 1 -name 'setwright_yum*')" "private copies left in /tmp"
assert_eq 600 "$(sort -u /tmp/repo-file-modes)" "mode of the repository file during a dry run"

echo '{"enabled": []}' >"$work/scenario.json"
run yum CentOS 7 "" "$src/inventory.inf3" /root/target "$build" -- velmo-core || fail "yum without repositories"
assert_file_contains "$work/out" "check=There are no enabled Yum repositories. Installation is not possible."

# --- up2date -----------------------------------------------------------------------------------
touch /etc/sysconfig/rhn/systemid
printf 'noReplaceConfig=1\npkgSkipList=kernel*;\n' >/etc/sysconfig/rhn/up2date
printf 'up2date default\n' >/etc/sysconfig/rhn/sources
cp /etc/sysconfig/rhn/sources "$work/sources.orig"
# A second name of the file: the product's lines go into a new file put in place, never into the
# file itself, which a crash would leave half written.
ln /etc/sysconfig/rhn/sources /etc/sysconfig/rhn/sources.link
run up2date RedHat el4 "" "$src/inventory.inf3" /root/target "$build" -- velmo-core ||
    fail "up2date: $(cat "$work/out") $(tail -30 "$work/log")"
cmp -s /etc/sysconfig/rhn/sources.link "$work/sources.orig" ||
    fail "up2date's sources written in place: $(cat /etc/sysconfig/rhn/sources.link)"
rm -f /etc/sysconfig/rhn/sources.link
for expected in "rhn=true needs=true" "configured" "package velmo-core none" "done"; do
    assert_file_contains "$work/out" "$expected"
done
assert_file_contains "$work/log" "add line 'dir VELMO_18_0_1-dist-rpms "
cmp -s /etc/sysconfig/rhn/sources "$work/sources.orig" || fail "up2date's sources not restored"
assert_no_file /etc/sysconfig/rhn/sources.qzback
assert_file_contains /etc/sysconfig/rhn/up2date "noReplaceConfig=0"
assert_file_contains /etc/sysconfig/rhn/up2date "pkgSkipList=kernel*;dummy-selinux-*;"
assert_file_contains /tmp/python-standin-calls " skip-dummy-selinux"
assert_file_contains /tmp/python-standin-calls "-E -s /tmp/setwright_up2date."
[[ $(tail -n 1 /tmp/python-script-dirs) == "700 root /tmp/setwright_up2date."* ]] ||
    fail "the configure script's directory: $(cat /tmp/python-script-dirs)"
assert_eq "" "$(find /tmp -maxdepth 1 -name 'setwright_up2date*')" "configure scripts left in /tmp"

# the caller's Python variables reach no module of the script
mkdir -p "$work/planted"
echo 'open("/tmp/planted-ran", "w").close()' >"$work/planted/sitecustomize.py"
PYTHONPATH=$work/planted run up2date RedHat el4 "" "$src/inventory.inf3" /root/target "$build" -- velmo-core ||
    fail "up2date with PYTHONPATH set"
assert_no_file /tmp/planted-ran

# in a container dummy-selinux is no longer skipped; a leftover backup is put back first
cp "$work/sources.orig" /etc/sysconfig/rhn/sources.qzback
echo "dir stale-dist-rpms /old" >>/etc/sysconfig/rhn/sources
run up2date RedHat el4 kx "$src/inventory.inf3" /root/target "$build" -- velmo-core || fail "up2date in a container"
assert_file_contains /etc/sysconfig/rhn/up2date "pkgSkipList=kernel*;"
assert_file_not_contains /etc/sysconfig/rhn/up2date "dummy-selinux"
assert_file_not_contains /tmp/python-standin-calls "skip-dummy-selinux"
cmp -s /etc/sysconfig/rhn/sources "$work/sources.orig" || fail "the leftover backup was not put back"

# sources that did not exist before keep the product's lines, readable by root alone
mv /etc/sysconfig/rhn/sources "$work/sources.kept"
run up2date RedHat el4 "" "$src/inventory.inf3" /root/target "$build" -- velmo-core || fail "up2date without sources"
assert_file_contains /etc/sysconfig/rhn/sources "dir VELMO_18_0_1-dist-rpms "
assert_eq 600 "$(stat -c %a /etc/sysconfig/rhn/sources)" "mode of up2date's sources with the product's lines"
mv "$work/sources.kept" /etc/sysconfig/rhn/sources

# a failing configure script fails the configuration with up2date's message and changes nothing
rm -rf /usr/share/rhn/up2date_client
assert_status 1 run up2date RedHat el4 "" "$src/inventory.inf3" /root/target "$build" -- velmo-core
assert_file_contains "$work/out" "Failed to configure the up2date utility."
cmp -s /etc/sysconfig/rhn/sources "$work/sources.orig" || fail "sources changed by a failed configuration"
echo ok

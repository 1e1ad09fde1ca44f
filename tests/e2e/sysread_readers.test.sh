#!/usr/bin/env bash
# The installed-package readers against real package databases: rpm's, filled with packages built
# here from small rpm build recipes, and dpkg's own database of this (sandboxed) machine. Brief and full
# reads, the refresh after yum, single-version questions, the fixed cache path that nobody can
# redirect, and the failures of the tools.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly READERS=$SETWRIGHT_BUILD_DIR/test-programs/sysread_readers
readonly RECIPES=$SETWRIGHT_SOURCE_DIR/tests/fixtures/sysread/rpm
readonly CACHE=/tmp/setwright_system_packages.cache
work=$(mktemp -d)

# --- packages built for the test and recorded in rpm's database ------------------------------
build() {
    rpmbuild --quiet --define "_topdir $work/build" "$@" >/dev/null 2>&1 || fail "rpmbuild $*"
}
build -bb "$RECIPES/sysread-alpha.rpmrecipe"
build -bb "$RECIPES/sysread-beta.rpmrecipe"
build --define "twin_version 1.0" -bb "$RECIPES/sysread-twin.rpmrecipe"
build --define "twin_version 2.0" -bb "$RECIPES/sysread-twin.rpmrecipe"
rpm --initdb
rpm -i --justdb --nodeps "$work"/build/RPMS/noarch/*.rpm

# What the reader printed for one step: from its "== STEP" line to the next one; the second
# argument picks a later run of the same step (1 is the first).
section() {
    awk -v want="== $1" -v nth="${2:-1}" '/^== / { on = ($0 == want && ++seen == nth); next } on' "$work/out"
}
# The lines of one package in a section, its "pkg" line first.
package_lines() {
    section "$1" | awk -v name="$2" '/^pkg / { on = ($2 == name) } on'
}

# A link to a file of root stands at the cache path before the full read.
printf 'precious\n' >/root/precious
ln -s /root/precious "$CACHE"

"$READERS" rpm brief full refresh full version=sysread-alpha version=sysread-beta version=sysread-twin \
    version=sysread-none "version=x; touch $work/planted" "version=--pipe=touch $work/piped" >"$work/out"

# --- brief read: names, versions, times and provides -----------------------------------------
section brief | grep '^pkg ' >"$work/brief"
assert_file_contains "$work/brief" "pkg sysread-alpha 1.0-1 noarch system_installed_brief_sysread-alpha-1.0-1.rpm type=s"
assert_file_contains "$work/brief" "pkg sysread-beta 3:2.5-7 noarch system_installed_brief_sysread-beta-2.5-7.rpm type=s epoch=3"
assert_eq 2 "$(grep -c '^pkg sysread-twin ' "$work/brief")" "instances of the twin in the brief read"
assert_eq "" "$(package_lines brief sysread-alpha | grep '^pkg sysread-alpha' | grep epoch || true)" "epoch of a package without one"
package_lines brief sysread-alpha >"$work/alpha-brief"
assert_file_contains "$work/alpha-brief" "P sysread-virtual = 2.0"
assert_file_not_contains "$work/alpha-brief" "R "
assert_file_not_contains "$work/alpha-brief" "F /opt/sysread/alpha.txt"

# --- full read: every detail, replacing the brief records ------------------------------------
section full | grep '^pkg ' >"$work/full"
assert_eq "" "$(grep system_installed_brief_ "$work/full" || true)" "brief records left after the full read"
assert_eq "$(wc -l <"$work/brief")" "$(wc -l <"$work/full")" "packages after the full read"
assert_file_contains "$work/full" "pkg sysread-alpha 1.0-1 noarch system_installed_sysread-alpha-1.0-1.noarch.rpm type=s"
assert_eq 2 "$(grep -c '^pkg sysread-twin ' "$work/full")" "instances of the twin in the full read"
package_lines full sysread-alpha >"$work/alpha-full"
for line in "R sysread-base >= 1.5" "P sysread-virtual = 2.0" "C sysread-rival < 3" "O sysread-ancient < 0.5" \
    "F /opt/sysread/alpha-link 41471 alpha.txt" "F /opt/sysread/alpha-dir 16877 "; do
    assert_file_contains "$work/alpha-full" "$line"
done
# rpm reports the digest of a regular file in its configured algorithm; the reader keeps its start.
digest=$(rpm -q --queryformat '[%{FILEDIGESTS}\n]' sysread-alpha | grep -v '^$' | head -1)
assert_file_contains "$work/alpha-full" "F /opt/sysread/alpha.txt 33188 ${digest:0:32}"

# --- the cache file is the reader's own, whatever stood at its path --------------------------
assert_eq "precious" "$(cat /root/precious)" "target of the planted link"
[[ -f $CACHE && ! -L $CACHE ]] || fail "the cache is not a regular file"
assert_eq root "$(stat -c %U "$CACHE")" "owner of the cache"
assert_file_contains "$CACHE" "F:system_installed_sysread-alpha-1.0-1.noarch.rpm"
assert_file_contains "$CACHE" "5:alpha.txt"

# --- refresh: brief packages again, and the next full read asks rpm again --------------------
section refresh | grep '^pkg ' >"$work/refresh"
assert_eq "$(cat "$work/brief")" "$(cat "$work/refresh")" "packages after the refresh"
section full 2 | grep '^pkg ' >"$work/full2"
assert_eq "$(cat "$work/full")" "$(cat "$work/full2")" "packages of the full read after the refresh"

# --- single versions --------------------------------------------------------------------------
assert_file_contains "$work/out" "version sysread-alpha=1.0"
assert_file_contains "$work/out" "version sysread-beta=2.5"
assert_eq "version sysread-twin=" "$(grep '^version sysread-twin=' "$work/out")" "version of two instances"
assert_eq "version sysread-none=" "$(grep '^version sysread-none=' "$work/out")" "version of a missing package"
assert_no_file "$work/planted"
# A name that looks like an option of rpm is still only a name.
assert_eq "version --pipe=touch $work/piped=" "$(grep '^version --pipe=' "$work/out")" "version of an option-like name"
assert_no_file "$work/piped"

# --- a cache path that cannot be made the reader's own fails the full read --------------------
rm -f "$CACHE"
mkdir "$CACHE"
"$READERS" rpm full >"$work/out"
assert_eq "error:Unable to retrieve the detailed information about the packages installed in the system:" \
    "$(section full | sed -n 1p)" "full failure without a cache file"
assert_eq "Failed to open output of the rpm utility." "$(section full | sed -n 2p)" "full failure without a cache file"
assert_eq "class=4,1,1,2" "$(section full | grep class=)" "classes of the failure without a cache file"
rmdir "$CACHE"

# --- rpm failing: the brief read and the full read report it ---------------------------------
mkdir "$work/stub"
cat >"$work/stub/rpm" <<'STUB'
#!/bin/sh
# Answers the brief query with nothing and fails every other call.
case "$*" in *system_installed_brief_*) exit 0 ;; esac
exit 1
STUB
mkdir "$work/stub-broken"
printf '#!/bin/sh\nexit 3\n' >"$work/stub-broken/rpm"
chmod +x "$work/stub/rpm" "$work/stub-broken/rpm"

"$READERS" rpm "path=$work/stub-broken" brief >"$work/out"
assert_eq "error:setwright: Error in execution of rpm" "$(section brief | sed -n 1p)" "brief failure"
assert_eq "error:Unable to retrieve the information about the packages installed in the system:" \
    "$(section brief | sed -n 2p)" "brief failure context"
assert_eq "class=4,2,2,2" "$(section brief | grep class=)" "brief failure classes"

"$READERS" rpm "path=$work/stub" full >"$work/out"
assert_eq "error:Command (rpm) exited with non-zero status (1)." "$(section full | sed -n 1p)" "full failure"
assert_eq "error:Unable to retrieve the detailed information about the packages installed in the system:" \
    "$(section full | sed -n 2p)" "full failure context"
assert_eq "class=4,1,1,2" "$(section full | grep class=)" "full failure classes"

# --- dpkg: this machine's own database, with a package on hold -------------------------------
echo "dash hold" | dpkg --set-selections
"$READERS" deb brief version=dpkg version=dash >"$work/out"
expected=$(dpkg-query --show --showformat='${Status}\n' | grep -cE '^(install|hold) ok')
assert_eq "$expected" "$(section brief | grep -c '^pkg ')" "installed packages of this machine"
dash_version=$(dpkg-query --show --showformat='${Version}' dash)
assert_file_contains "$work/out" "pkg dash $dash_version "
dpkg_version=$(dpkg-query --show --showformat='${Version}' dpkg)
assert_eq "version dpkg=${dpkg_version%-*}" "$(grep '^version dpkg=' "$work/out")" "version of dpkg"
assert_eq "version dash=${dash_version%-*}" "$(grep '^version dash=' "$work/out")" "version of a held package"

echo "sysread readers ok"

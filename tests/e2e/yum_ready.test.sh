#!/usr/bin/env bash
# yum made ready before the run's package step, with the real rpm on a fresh database and a
# stand-in of the yum command: a yum older than the builds' minimal version is upgraded by a
# complete installation of the product "yum" from the update source (RPMs built here), after
# which the run's repository sees the new yum; a recent one is left alone; without an update
# source the system's yum must exist, and on CentOS 5 a too old one is updated by yum itself and
# refused when it stays too old. A text wizard set up on such a host and quit before confirming
# changes no package.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly PROGRAM=$SETWRIGHT_BUILD_DIR/test-programs/yum_ready
readonly SESSION=$SETWRIGHT_BUILD_DIR/test-programs/yum_session
readonly STAND_INS=$SETWRIGHT_SOURCE_DIR/tests/stand-ins
work=$(mktemp -d)

install -m 755 "$STAND_INS/yum-command" /usr/bin/yum

recipe() { # version
    cat >"$work/yum-$1.spec" <<EOF
Name: yum
Version: $1
Release: 1
Summary: Stand-in of yum
License: MIT
BuildArch: noarch

%description
Test package.

%install
mkdir -p %{buildroot}/usr/share/yum-version
echo '$1' > %{buildroot}/usr/share/yum-version/version

%files
/usr/share/yum-version/version
EOF
}
for version in 3.2.19 3.2.29 3.4.3; do recipe $version; done
rpmbuild -bb --quiet --define "_topdir $work/top" --define "_rpmdir $work/rpms" \
    --define '_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm' \
    --define '__os_install_post %{nil}' --define 'debug_package %{nil}' \
    "$work"/*.spec >"$work/rpmbuild.log" 2>&1 || fail "rpmbuild: $(cat "$work/rpmbuild.log")"
rpms=$work/rpms

# The update source: the product "yum" with one release whose build offers yum 3.4.3.
source_dir=/srv/yum-updates
dist=$source_dir/yum/3.4.3/dist
mkdir -p "$dist"
cp "$rpms/yum-3.4.3-1.noarch.rpm" "$dist/"
cat >"$source_dir/products.inf3" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<vendors>
  <vendor name="Velmo Inc">
    <products>
      <product id="yum" name="Yum" reference="yum.inf3"/>
    </products>
  </vendor>
</vendors>
XML
cat >"$source_dir/yum.inf3" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<product id="yum">
  <keypackages><keypackage>yum</keypackage></keypackages>
  <release id="YUM_3_4_3" name="Yum 3.4.3" version="3.4.3" upgrade_allowed_from="3.0">
    <build os_name="Linux" os_vendor="CentOS" os_version="7" os_arch="x86_64" config="yum/3.4.3/build.inf3"/>
  </release>
</product>
XML
file=yum-3.4.3-1.noarch.rpm
size=$(stat -c %s "$dist/$file")
md5=$(md5sum "$dist/$file" | cut -d' ' -f1)
cat >"$source_dir/yum/3.4.3/build.inf3" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<build os_name="linux" os_vendor="CentOS" os_version="7" os_arch="x86_64" environment=""
       build_dir="dist" headers_file="headers.gz">
  <product id="yum">
    <keypackages><keypackage>yum</keypackage></keypackages>
    <release id="YUM_3_4_3" name="Yum 3.4.3" version="3.4.3"/>
  </product>
  <component name="yum" description="Yum">
    <keypackages><keypackage name="yum"/></keypackages>
    <package name="yum" file="$file" version="3.4.3" release="1" arch="noarch" md5="$md5" size="$size"
             buildtime="100"/>
  </component>
</build>
XML
printf 'F:%s\nN:yum\nV:3.4.3\nL:1\nA:noarch\ns:%s\nM:%s\nP:yum = 3.4.3-1\nX:\n' "$file" "$size" "$md5" |
    gzip >"$dist/headers.gz"

rpm --initdb
reinstall() { # version
    rpm -e --allmatches yum >/dev/null 2>&1 || true
    rpm -i "$rpms/yum-$1-1.noarch.rpm" 2>/dev/null || fail "yum $1 not installed"
}
run() {
    rm -f /tmp/yum-standin-calls
    "$PROGRAM" "$@" >"$work/out" 2>"$work/log"
}

# --- a dry run changes no yum: it says what an installation would do -----------------------------
reinstall 3.2.29
rpm_before=$(rpm -qa --queryformat '%{NAME}-%{VERSION}-%{RELEASE}\n' | sort)
YUM_READY_DRY_RUN=1 run CentOS 7 /root/target "$source_dir/products.inf3" 3.4.0 ||
    fail "dry run with an update source: $(cat "$work/out") $(tail -40 "$work/log")"
assert_eq $'before 3.2.29-1\nafter 3.2.29-1\ndone' "$(cat "$work/out")" "yum known to a dry run"
assert_eq "$rpm_before" "$(rpm -qa --queryformat '%{NAME}-%{VERSION}-%{RELEASE}\n' | sort)" "rpm database after a dry run"
assert_file_contains "$work/log" "An installation updates the Yum utility first: at least 3.4.0 from $source_dir/products.inf3"
assert_file_not_contains "$work/log" "Trying to update the Yum utility"
reinstall 3.2.19
YUM_READY_DRY_RUN=1 run CentOS 5.11 /root/target || fail "dry run on CentOS 5: $(cat "$work/out")"
assert_no_file /tmp/yum-standin-calls
assert_eq "3.2.19" "$(rpm -q --queryformat '%{VERSION}' yum)" "yum after a dry run on CentOS 5"
assert_file_contains "$work/log" "An installation updates the Yum utility first: yum -y install yum"

# --- a text wizard's session: set up and quit before confirming changes no package ---------------
# Every package command is recorded: the yum stand-in's calls, and rpm's database before and after.
mkdir -p /etc/yum.repos.d
reinstall 3.2.29
rpm_before=$(rpm -qa --queryformat '%{NAME}-%{VERSION}-%{RELEASE}\n' | sort)
rm -f /tmp/yum-standin-calls
"$SESSION" /root/target "$source_dir/products.inf3" 3.4.0 quit >"$work/out" 2>"$work/log" ||
    fail "the quit session: $(cat "$work/out") $(tail -40 "$work/log")"
assert_eq $'before 3.2.29-1\nset up\ndone' "$(cat "$work/out")" "the quit session"
assert_eq "$rpm_before" "$(rpm -qa --queryformat '%{NAME}-%{VERSION}-%{RELEASE}\n' | sort)" "rpm database after the quit"
assert_no_file /tmp/yum-standin-calls
assert_file_not_contains "$work/log" "Trying to update the Yum utility"
# Confirmed, the run readies yum as a step of its own.
"$SESSION" /root/target "$source_dir/products.inf3" 3.4.0 confirm >"$work/out" 2>"$work/log" ||
    fail "the confirmed session: $(cat "$work/out") $(tail -40 "$work/log")"
assert_eq $'before 3.2.29-1\nset up\nready 3.4.3-1\ndone' "$(cat "$work/out")" "the confirmed session"
assert_eq "3.4.3" "$(rpm -q --queryformat '%{VERSION}' yum)" "yum readied by the run"

# --- an update source whose minimal version is above the installed yum ----------------------------
reinstall 3.2.29
run CentOS 7 /root/target "$source_dir/products.inf3" 3.4.0 ||
    fail "install from the source: $(cat "$work/out") $(tail -40 "$work/log")"
assert_eq $'before 3.2.29-1\nafter 3.4.3-1\ndone' "$(cat "$work/out")" "yum known to the run"
assert_eq "3.4.3" "$(rpm -q --queryformat '%{VERSION}' yum)" "installed yum"
assert_file_contains "$work/log" "DEBUG: need install/upgrade yum."
assert_file_contains "$work/log" "Yum was successfully installed/upgraded."
assert_file_contains "$work/log" "Notice: seems yum is ready to use."
assert_no_file /tmp/yum-standin-calls

# a yum that satisfies the minimal version is left alone
run CentOS 7 /root/target "$source_dir/products.inf3" 3.4.0 || fail "a recent yum: $(cat "$work/out")"
assert_eq $'before 3.4.3-1\nafter 3.4.3-1\ndone' "$(cat "$work/out")" "a recent yum"
assert_file_contains "$work/log" "DEBUG: yum version is satisfied to minimal required."
assert_file_not_contains "$work/log" "Yum was successfully installed/upgraded."

# --- no update source: the system's yum ------------------------------------------------------------
run CentOS 7 /root/target || fail "CentOS 7: $(cat "$work/out")"
assert_no_file /tmp/yum-standin-calls
# on CentOS 5 an old yum is updated by yum itself; one that stays too old is refused, and both
# the failed update and the refusal reach the error report
reinstall 3.2.19
export YUM_STANDIN_EXIT=1
assert_status 1 run CentOS 5.11 /root/target
unset YUM_STANDIN_EXIT
assert_eq "-y install yum" "$(cat /tmp/yum-standin-calls)" "yum's own update"
assert_file_contains "$work/out" "error=An unsupported version of Yum detected (at least 3.2.22 is required)."
assert_file_contains "$work/out" "class=system"
assert_file_contains "$work/log" "Yum version 3.2.19 not supported"
assert_file_contains "$work/out" "report=Warning: Attemt to update Yum utility failed."
assert_file_contains "$work/out" "Yum version 3.2.19 not supported"
rm /usr/bin/yum
assert_status 1 run CentOS 7 /root/target
assert_file_contains "$work/out" "error=The Yum utility is not installed in your system."
assert_file_contains "$work/out" "class=system"
echo ok

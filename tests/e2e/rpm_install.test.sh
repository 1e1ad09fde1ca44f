#!/usr/bin/env bash
# The rpm back end's package step with the real rpm on a fresh rpm database: RPMs built by
# rpmbuild here are installed group by group (a dependency before the package that needs it),
# upgraded, erased through a remover, and a failing rpm run is an error whose report carries
# the command line, return code and output, with the group left unrecorded.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly PROGRAM=$SETWRIGHT_BUILD_DIR/test-programs/rpm_install
work=$(mktemp -d)

# --- the packages ------------------------------------------------------------------------------
recipe() { # name version [extra header lines] [file content]
    cat >"$work/$1-$2.spec" <<EOF
Name: $1
Version: $2
Release: 1
Summary: Test package $1
License: MIT
BuildArch: noarch
${3:-}

%description
Test package.

%install
mkdir -p %{buildroot}/usr/share/tiny-rpm
echo '$2' > %{buildroot}/usr/share/tiny-rpm/${4:-$1}.txt

%files
/usr/share/tiny-rpm/${4:-$1}.txt
EOF
}
recipe tiny-lib 1.0
recipe tiny-lib 2.0
recipe tiny-app 1.0 "Requires: tiny-lib >= 1.0"
# Owns the library's file: rpm refuses it while the library is installed.
recipe tiny-clash 1.0 "" tiny-lib
rpmbuild -bb --quiet \
    --define "_topdir $work/top" --define "_rpmdir $work/rpms" \
    --define '_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm' \
    --define '__os_install_post %{nil}' --define 'debug_package %{nil}' \
    "$work"/*.spec >"$work/rpmbuild.log" 2>&1 || fail "rpmbuild: $(cat "$work/rpmbuild.log")"

readonly QF='N:%{NAME}\nV:%{VERSION}\nL:%{RELEASE}\nA:%{ARCH}\n'
readonly DEPS='[R:%{REQUIRENAME} %{REQUIREFLAGS:depflags} %{REQUIREVERSION}\n][P:%{PROVIDENAME} %{PROVIDEFLAGS:depflags} %{PROVIDEVERSION}\n]X:\n'

# installed_cache: what the rpm database holds, as package-cache records.
installed_cache() {
    rpm -qa --queryformat "$QF$DEPS" >"$work/installed.cache"
}
# offered_cache FILE...: the RPM files as offered packages.
offered_cache() {
    local file
    : >"$work/offered.cache"
    for file in "$@"; do
        {
            rpm -qp --queryformat "$QF" "$file" 2>/dev/null
            echo "F:$file"
            rpm -qp --queryformat "$DEPS" "$file" 2>/dev/null
        } >>"$work/offered.cache"
    done
}
run_program() { # output file, arguments
    local out=$1
    shift
    installed_cache
    "$PROGRAM" "$work/installed.cache" "$work/offered.cache" "$@" >"$out" 2>"$out.log"
}
rpm_version() {
    local version
    if version=$(rpm -q --queryformat '%{VERSION}' "$1" 2>/dev/null); then echo "$version"; else echo absent; fi
}

rpm --initdb
assert_eq "" "$(rpm -qa)" "packages in the fresh rpm database"
rpms=$work/rpms

# --- install: the dependency goes in as a group of its own, before the package needing it -------
offered_cache "$rpms/tiny-lib-1.0-1.noarch.rpm" "$rpms/tiny-app-1.0-1.noarch.rpm"
run_program "$work/install" --install tiny-app || fail "install: $(cat "$work/install" "$work/install.log")"
assert_eq 1.0 "$(rpm_version tiny-lib)" "installed library"
assert_eq 1.0 "$(rpm_version tiny-app)" "installed application"
assert_eq 1.0 "$(cat /usr/share/tiny-rpm/tiny-app.txt)" "application file"
assert_file_contains "$work/install" "pkg=s tiny-lib-1.0-1.noarch"
assert_file_contains "$work/install" "pkg=s tiny-app-1.0-1.noarch"
order=$(grep -o 'Installing the package [^ ]*' "$work/install.log" | tr '\n' ' ')
assert_eq "Installing the package tiny-lib-1.0-1.noarch Installing the package tiny-app-1.0-1.noarch " \
    "$order" "install groups"

# --- upgrade: the older installed package is replaced and leaves the repository ------------------
offered_cache "$rpms/tiny-lib-2.0-1.noarch.rpm"
run_program "$work/upgrade" --debug --install tiny-lib || fail "upgrade: $(cat "$work/upgrade" "$work/upgrade.log")"
assert_eq 2.0 "$(rpm_version tiny-lib)" "upgraded library"
assert_eq "tiny-lib-2.0-1.noarch" "$(rpm -q tiny-lib)" "one library left"
assert_file_contains "$work/upgrade" "pkg=s tiny-lib-2.0-1.noarch"
grep -q "pkg=. tiny-lib-1.0" "$work/upgrade" && fail "the replaced library is still listed"
assert_file_contains "$work/upgrade.log" "Installing the package tiny-lib-2.0-1.noarch"
# With the debug option rpm is verbose.
assert_file_contains "$work/upgrade.log" "Preparing packages..."

# --- erase through a remover ---------------------------------------------------------------------
offered_cache
run_program "$work/erase" --remove tiny-app || fail "erase: $(cat "$work/erase" "$work/erase.log")"
assert_eq absent "$(rpm_version tiny-app)" "erased application"
assert_eq 2.0 "$(rpm_version tiny-lib)" "library after the erase"
assert_file_contains "$work/erase.log" "Removing the package tiny-app"
grep -q "pkg=s tiny-app" "$work/erase" && fail "the erased application is still installed in the repository"

# --- a failing rpm run: an error with the command, its status and output; nothing recorded -------
offered_cache "$rpms/tiny-clash-1.0-1.noarch.rpm"
assert_status 1 run_program "$work/clash" --install tiny-clash
assert_eq absent "$(rpm_version tiny-clash)" "conflicting package"
assert_file_contains "$work/clash" "error=An error occurred during installation of the RPM packages."
assert_file_contains "$work/clash" "report=Rpm failed to install packages:"
assert_file_contains "$work/clash" "report=Command line: rpm -U '$rpms/tiny-clash-1.0-1.noarch.rpm' "
grep -qE '^report=Return code: [1-9]' "$work/clash" || fail "no failing return code in: $(cat "$work/clash")"
grep -q '^report=.*conflicts with file from package tiny-lib' "$work/clash" ||
    fail "rpm's output is not in the report: $(cat "$work/clash")"
assert_file_contains "$work/clash" "pkg=b tiny-clash-1.0-1.noarch"

echo "rpm install: ok"

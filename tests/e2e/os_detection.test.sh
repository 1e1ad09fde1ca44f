#!/usr/bin/env bash
# The host detection on the release files of several systems: vendor and version come from
# /etc/lsb-release or the first release file present, name and arch from uname, the partner
# marker gives the environment, and the command-line overrides replace what was detected.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly OS_DETECT=$SETWRIGHT_BUILD_DIR/test-programs/os_detect
readonly RELEASE_FILES=(/etc/lsb-release /etc/debian_version /etc/CloudLinux-release /etc/redhat-release)
readonly UNAME_S=$(uname -s) UNAME_M=$(uname -m)
out=$(mktemp)

# host <file> <content> [<file> <content>]...: the only release files are the given ones.
host() {
    rm -rf -- "${RELEASE_FILES[@]}"
    while (($# >= 2)); do
        printf '%s' "$2" >"$1"
        shift 2
    done
}

# detect [override options...]: runs the detection; field reads what it printed.
detect() {
    "$OS_DETECT" "$@" >"$out" || fail "os_detect $* exited with $?"
}
field() {
    sed -n "s/^$1=//p" "$out"
}

# expect <vendor> <version> <family> <environment> <what>
expect() {
    assert_eq "$1" "$(field vendor)" "vendor of $5"
    assert_eq "$2" "$(field version)" "version of $5"
    assert_eq "$3" "$(field family)" "package family of $5"
    assert_eq "$4" "$(field environment)" "environment of $5"
    assert_eq "$UNAME_S" "$(field name)" "name of $5"
    assert_eq "$UNAME_M" "$(field arch)" "arch of $5"
}

# --- distributions ------------------------------------------------------------------------------
# os-release is not one of the files read: it says Ubuntu here, debian_version decides.
host /etc/os-release $'ID=ubuntu\nVERSION_ID="22.04"\n' /etc/debian_version $'8.9\n'
detect
expect Debian 8.9 debian "" "Debian"
assert_eq "'Debian' '$UNAME_S' '8.9' '$UNAME_M'" "$(field print)" "printed Debian host"
assert_eq "Got OS name $UNAME_S, vendor Debian, version 8.9, arch $UNAME_M, environment ~empty" "$(field log)" \
    "log line of the Debian host"

host /etc/debian_version $'bookworm/sid\n'
detect
expect Debian "" debian "" "Debian testing without a version"

host /etc/lsb-release $'DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=16.04\nDISTRIB_CODENAME=xenial\n' \
    /etc/debian_version $'stretch/sid\n'
detect
expect Ubuntu 16.04 debian "" "Ubuntu"

host /etc/lsb-release $'DISTRIB_ID=Debian\n' /etc/debian_version $'10.13\n'
detect
expect Debian 10.13 debian "" "Debian with an incomplete lsb-release"

host /etc/redhat-release $'CentOS Linux release 7.4.1708 (Core)\n'
detect
expect CentOS 7.4.1708 redhat "" "CentOS"

host /etc/redhat-release $'Red Hat Enterprise Linux Server release 7.4 (Maipo)\n'
detect
expect RedHat el7.4 redhat "" "Red Hat Enterprise Linux"

host /etc/redhat-release $'Red Hat Enterprise Linux ES release 4 (Nahant)\n'
detect
expect RedHat el4 redhat "" "Red Hat Enterprise Linux ES 4"

host /etc/CloudLinux-release $'CloudLinux release 7.4 (Georgy Grechko)\n' \
    /etc/redhat-release $'CloudLinux release 7.4 (Georgy Grechko)\n'
detect
expect CloudLinux 7.4 redhat "" "CloudLinux"

host /etc/redhat-release $'CloudLinux Server release 6.9 (Oleg Makarov)\n'
detect
expect CloudLinux 6.9 redhat "" "CloudLinux known by redhat-release alone"

host
detect
expect "" "" other "" "a host without release files"

# --- the partner marker -------------------------------------------------------------------------
host /etc/redhat-release $'CentOS Linux release 7.4.1708 (Core)\n'
: >/dev/hdv1
detect
expect CentOS 7.4.1708 redhat havik "a partner host"
assert_eq "'CentOS' '$UNAME_S' '7.4.1708' '$UNAME_M' under havik" "$(field print)" "printed partner host"
echo data >/dev/hdv1
detect
expect CentOS 7.4.1708 redhat "" "a host with a non-empty marker"
rm -f /dev/hdv1

# --- overrides ----------------------------------------------------------------------------------
host /etc/debian_version $'8.9\n'
detect --override-os-vendor RedHat --override-os-version el6 --override-os-arch i686 \
    --override-os-name Linux26 --override-environment kx
assert_eq "'RedHat' 'Linux26' 'el6' 'i686' under kx" "$(field print)" "host with every field overridden"
assert_eq redhat "$(field family)" "package family of the overridden host"

detect --override-os-version 9.1
expect Debian 9.1 debian "" "Debian with only the version overridden"

host /etc/debian_version $'buster/sid\n'
detect --override-os-version 10
expect Debian 10 debian "" "Debian testing with a version override"

echo "os detection ok"

# shellcheck shell=bash disable=SC2034  # the names are for the scripts that source this
# The APT fixture of the apt_configure and apt_keyring scripts: a signed host repository of release 12
# with an unsigned one beside it, the product repositories, their descriptions, and run for the test
# program. Source it after lib.sh and sample_source.sh.

readonly CONFIGURE=$SETWRIGHT_BUILD_DIR/test-programs/apt_configure
readonly LIST=/etc/apt/sources.list.d/50qx_setwright.list
work=$(mktemp -d)
export GNUPGHOME=$work/gnupg
make_key "$GNUPGHOME" "Velmo Test <test@velmo.example>" "$work/key.asc"

# --- the host's own repositories: signed release 12, and an unsigned one ------------------------
make_deb /srv/host/pool/main hostpkg 12.1
make_deb /srv/host/pool/contrib hostcontrib 1.0
make_deb /srv/host/pool/non-free hostnonfree 1.0
make_repo /srv/host bookworm 12 yes main contrib non-free
make_deb /srv/unsigned/pool/main osunsigned 1.0
make_repo /srv/unsigned bookworm 12 no main
gpg --batch --export "Velmo Test <test@velmo.example>" >/etc/apt/trusted.gpg.d/host-test.gpg
rm -f /etc/apt/sources.list.d/* /var/lib/apt/lists/* 2>/dev/null || true
printf 'deb file:///srv/host bookworm main contrib non-free\ndeb file:///srv/unsigned bookworm main\n' \
    >/etc/apt/sources.list
cp /etc/apt/sources.list "$work/sources.list.orig"

# --- the installation source: a signed product build and an unsigned extra one ----------------
# APT reads file: sources as its own unprivileged user, so the source lies outside the private work dir.
src=/srv/src
make_deb "$src/velmo/18.0/apt/pool/main" velmo-core 18.0.1
make_repo "$src/velmo/18.0/apt" bookworm 18.0 yes main
make_deb "$src/extra/1.0/apt/pool/main" velmo-extra 1.0-2
make_repo "$src/extra/1.0/apt" bookworm 1.0 no main
touch "$src/inventory.inf3"

# description <file> <apt_source> <gpgcheck> [key file]
description() {
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo "<build_1 os_name=\"linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" environment=\"\""
        echo "         os_release_name=\"bookworm\" apt_source=\"$2\" gpgcheck=\"$3\" build_dir=\"apt\">"
        echo '  <product id="velmo"><release id="VELMO_18_0_1"/></product>'
        if [[ -n ${4:-} ]]; then
            echo '  <gpg_public_key>'
            cat "$4"
            echo '  </gpg_public_key>'
        fi
        echo '  <component name="base" description="Velmo core">'
        echo '    <keypackages><keypackage name="velmo-core"/></keypackages>'
        echo '  </component>'
        echo '</build_1>'
    } >"$1"
}
description "$work/velmo.inf3" "apt bookworm main" yes "$work/key.asc"
description "$work/extra.inf3" "apt bookworm main" no
builds=("velmo/18.0:$work/velmo.inf3" "extra/1.0:$work/extra.inf3")
names=(velmo-core velmo-extra hostpkg osunsigned velmo-missing)

run() {
    "$CONFIGURE" "$@" >"$work/out" 2>"$work/log"
}

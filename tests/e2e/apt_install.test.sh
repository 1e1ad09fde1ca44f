#!/usr/bin/env bash
# Packages installed, upgraded and removed for real with apt-get and dpkg: a signed product
# repository built here beside the host's own release 12. apt-get resolves first (--just-print),
# its own removals meet the hold list, a package gets its licence answer through debconf, the
# repository of installed packages follows each change, and APT's sources are as they were after
# success, after a conflict and after an interruption during apt-get.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"

readonly INSTALL=$SETWRIGHT_BUILD_DIR/test-programs/apt_install
readonly LIST=/etc/apt/sources.list.d/50qx_setwright.list
work=$(mktemp -d)

sample_host_repo /srv/host
cp /etc/apt/sources.list "$work/sources.list.orig"

# --- the product repository: two releases' packages in one signed suite ------------------------
src=/srv/src
repo=$src/velmo/apt
export GNUPGHOME=$work/gnupg
make_key "$GNUPGHOME" "Velmo Test <test@velmo.example>" "$work/key.asc"
pool=$repo/pool/main
make_deb "$pool" velmo-lib 1.0
make_deb "$pool" velmo-old 1.0
make_deb "$pool" velmo-core 18.0.1 "Depends: velmo-lib (>= 1.0)"
# Needs the core but conflicts with the library the core needs: apt finds no way.
make_deb "$pool" velmo-clash 1.0 "Depends: velmo-core" "Conflicts: velmo-lib"

# A licence question that must be answered before the package configures.
java=$work/java
mkdir -p "$java/DEBIAN"
cat >"$java/DEBIAN/templates" <<'EOF'
Template: shared/accepted-sun-dlj-v1-1
Type: boolean
Default: false
Description: Do you accept the licence?
EOF
cat >"$java/DEBIAN/config" <<'EOF'
#!/bin/sh
set -e
. /usr/share/debconf/confmodule
db_input high shared/accepted-sun-dlj-v1-1 || true
db_go || true
EOF
cat >"$java/DEBIAN/postinst" <<'EOF'
#!/bin/sh
set -e
. /usr/share/debconf/confmodule
db_get shared/accepted-sun-dlj-v1-1
[ "$RET" = true ] || { echo "licence not accepted" >&2; exit 1; }
EOF
chmod 755 "$java/DEBIAN/config" "$java/DEBIAN/postinst"
make_deb -p "$java" "$pool" sun-java6-jre 6.26

# A package whose configuration waits until the test lets it go.
slow=$work/slow
mkdir -p "$slow/DEBIAN"
cat >"$slow/DEBIAN/postinst" <<'EOF'
#!/bin/sh
touch /run/slow-started
i=0
while [ ! -e /run/slow-release ] && [ $i -lt 6000 ]; do sleep 0.1; i=$((i + 1)); done
EOF
chmod 755 "$slow/DEBIAN/postinst"
make_deb -p "$slow" "$pool" velmo-slow 1.0
make_repo "$repo" bookworm 18 yes main
chmod -R a+rX "$src"
touch "$src/inventory.inf3"

# description <file> <release version> <component:package=version>...
description() {
    local file=$1 version=$2 entry name package deb
    shift 2
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<build os_name="linux" os_vendor="Debian" os_version="12" os_arch="x86_64" environment=""'
        echo '       os_release_name="bookworm" apt_source="apt bookworm main" gpgcheck="true" build_dir="apt">'
        echo "  <product id=\"velmo\"><release id=\"VELMO_$version\" version=\"$version\"/></product>"
        echo '  <gpg_public_key>'
        cat "$work/key.asc"
        echo '  </gpg_public_key>'
        for entry in "$@"; do
            name=${entry%%:*}
            package=${entry#*:}
            deb=$pool/${package%%=*}_${package#*=}_all.deb
            echo "  <component name=\"$name\" description=\"$name part\">"
            echo "    <keypackages><keypackage name=\"${package%%=*}\"/></keypackages>"
            echo "    <package name=\"${package%%=*}\" file=\"pool/main/${package%%=*}_${package#*=}_all.deb\"" \
                "version=\"${package#*=}\" release=\"\" arch=\"all\" md5=\"$(md5sum "$deb" | cut -d' ' -f1)\"" \
                "size=\"$(stat -c %s "$deb")\" buildtime=\"0\"/>"
            echo '  </component>'
        done
        echo '</build>'
    } >"$file"
}
description "$work/v18.0.inf3" 18.0.1 base:velmo-core=18.0.1 legacy:velmo-old=1.0 java:sun-java6-jre=6.26 \
    clash:velmo-clash=1.0 slow:velmo-slow=1.0

run() {
    "$INSTALL" "$@" >"$work/out" 2>"$work/log"
}
version_of() {
    dpkg-query --show --showformat='${db:Status-Abbrev}${Version}' "$1" 2>/dev/null
}
sources_as_found() {
    assert_no_file "$LIST"
    cmp -s /etc/apt/sources.list "$work/sources.list.orig" || fail "sources.list changed"
}
v18=("$src/inventory.inf3" /root/target "velmo:$work/v18.0.inf3")
v185=("$src/inventory.inf3" /root/target "velmo:$work/v18.5.inf3")

# --- install: apt adds the dependency, debconf answers the licence ----------------------------
run "${v18[@]}" -- +base +legacy +java -- velmo-core velmo-lib velmo-old sun-java6-jre ||
    fail "install: $(cat "$work/out") $(tail -60 "$work/log")"
for expected in "resolved velmo-core-18.0.1.all b" "resolved velmo-lib-1.0 u" "resolved velmo-old-1.0.all b" \
    "resolved sun-java6-jre-6.26.all b" "installed" "repo velmo-core 18.0.1" "repo velmo-lib 1.0" \
    "repo velmo-old 1.0" "repo sun-java6-jre 6.26" "done"; do
    assert_file_contains "$work/out" "$expected"
done
assert_eq "$(version_of velmo-core)" "ii 18.0.1"
assert_eq "$(version_of velmo-lib)" "ii 1.0"
assert_eq "$(version_of velmo-old)" "ii 1.0"
assert_eq "$(version_of sun-java6-jre)" "ii 6.26"
assert_file_contains "$work/log" "Need to install java, set default selections"
assert_file_contains "$work/log" "APT::Get::AllowUnauthenticated=false -o Acquire::Retries=3  -t 'bookworm*'  -qq install -- "
compgen -G "/tmp/setwright3_debconf_answ*" >/dev/null && fail "the debconf answers were left behind"
sources_as_found

# --- the next release comes: its core needs a newer library and conflicts with an old package ---
make_deb "$pool" velmo-lib 1.1
make_deb "$pool" velmo-core 18.5.0 "Depends: velmo-lib (>= 1.1)" "Conflicts: velmo-old" "Replaces: velmo-old"
make_repo "$repo" bookworm 18 yes main
chmod -R a+rX "$src"
description "$work/v18.5.inf3" 18.5.0 base:velmo-core=18.5.0 java:sun-java6-jre=6.26

# --- apt's own removal of a held package is refused before anything changes --------------------
assert_status 1 run --hold '^velmo-old$' "${v185[@]}" -- +base
assert_file_contains "$work/out" "resolved dummy_obsoleter_velmo-old-0.0 d"
assert_file_contains "$work/out" "error=Unable to remove the package velmo-old"
assert_eq "$(version_of velmo-old)" "ii 1.0"
sources_as_found

# --- upgrade: apt removes what the new version conflicts with ----------------------------------
run "${v185[@]}" -- +base -- velmo-core velmo-lib velmo-old || fail "upgrade: $(cat "$work/out") $(tail -60 "$work/log")"
for expected in "resolved velmo-core-18.5.0.all b" "resolved velmo-lib-1.1 u" "resolved dummy_obsoleter_velmo-old-0.0 d" \
    "installed" "repo velmo-core 18.5.0" "repo velmo-lib 1.1" "repo velmo-old none" "done"; do
    assert_file_contains "$work/out" "$expected"
done
assert_eq "$(version_of velmo-core)" "ii 18.5.0"
assert_eq "$(version_of velmo-lib)" "ii 1.1"
[[ $(version_of velmo-old) == ii* ]] && fail "velmo-old is still installed"
sources_as_found

# --- removal of a component ---------------------------------------------------------------------
run "${v185[@]}" -- -java -- sun-java6-jre velmo-core || fail "remove: $(cat "$work/out") $(tail -60 "$work/log")"
for expected in "resolved dummy_obsoleter_sun-java6-jre-0.0 d" "repo sun-java6-jre none" "repo velmo-core 18.5.0"; do
    assert_file_contains "$work/out" "$expected"
done
[[ $(version_of sun-java6-jre) == ii* ]] && fail "sun-java6-jre is still installed"
assert_eq "$(version_of velmo-core)" "ii 18.5.0"
sources_as_found

# --- a conflict apt cannot solve stops the run with apt's answer -------------------------------
assert_status 1 run "${v18[@]}" -- +clash
assert_file_contains "$work/out" "error=Installation will not continue"
assert_file_contains "$work/out" "The following packages have unmet dependencies:"
assert_file_contains "$work/log" "Unable to correct problems"
assert_file_contains "$work/log" "---X--- \`apt-get\` output"
assert_eq "$(version_of velmo-core)" "ii 18.5.0"
[[ $(version_of velmo-clash) == ii* ]] && fail "velmo-clash was installed"
sources_as_found

# --- a product source without a key: only its own line is trusted, authentication stays on; -------
# --- apt-get gets the proxy with its password, which no log line shows ---------------------------
# Its configuration notes the proxy that apt-get passed on.
extra=$work/extra
mkdir -p "$extra/DEBIAN"
printf '#!/bin/sh\nprintf %%s "$http_proxy" >/run/extra-proxy\n' >"$extra/DEBIAN/postinst"
chmod 755 "$extra/DEBIAN/postinst"
make_deb -p "$extra" "$src/extra/apt/pool/main" velmo-extra 1.0-2
make_repo "$src/extra/apt" bookworm 1.0 no main
chmod -R a+rX "$src"
extra_deb=$src/extra/apt/pool/main/velmo-extra_1.0-2_all.deb
cat >"$work/extra.inf3" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<build os_name="linux" os_vendor="Debian" os_version="12" os_arch="x86_64" environment=""
       os_release_name="bookworm" apt_source="apt bookworm main" gpgcheck="false" build_dir="apt">
  <product id="extra"><release id="EXTRA_1" version="1.0"/></product>
  <component name="extra" description="Extra">
    <keypackages><keypackage name="velmo-extra"/></keypackages>
    <package name="velmo-extra" file="pool/main/velmo-extra_1.0-2_all.deb" version="1.0" release="2" arch="all"
             md5="$(md5sum "$extra_deb" | cut -d' ' -f1)" size="$(stat -c %s "$extra_deb")" buildtime="0"/>
  </component>
</build>
XML
run --proxy 127.0.0.1 3999 alice 'Pr0xy-S3cret' "$src/inventory.inf3" /root/target "extra:$work/extra.inf3" \
    -- +extra -- velmo-extra || fail "unsigned source: $(cat "$work/out") $(tail -60 "$work/log")"
assert_eq "$(cat /run/extra-proxy)" "http://alice:Pr0xy-S3cret@127.0.0.1:3999"
assert_file_not_contains "$work/log" "Pr0xy-S3cret"
assert_file_not_contains "$work/out" "Pr0xy-S3cret"
assert_file_contains "$work/out" "repo velmo-extra 1.0-2"
assert_file_contains "$work/log" "add line 'deb [trusted=yes] file://$src/extra/apt bookworm main' to source list"
assert_file_contains "$work/log" "APT::Get::AllowUnauthenticated=false"
assert_eq "$(version_of velmo-extra)" "ii 1.0-2"
sources_as_found

# --- SIGINT while apt-get installs: apt-get finishes, then the run stops and the sources are restored
"$INSTALL" "${v18[@]}" -- +slow >"$work/out" 2>"$work/log" &
pid=$!
wait_until 120 test -e /run/slow-started || fail "apt-get never reached the slow package: $(tail -40 "$work/log")"
assert_file_exists "$LIST"
kill -INT "$pid"
wait_until 120 grep -qF "The package tool is installing; stopping when it has finished" "$work/log" ||
    fail "the stop was not deferred: $(tail -40 "$work/log")"
kill -0 "$pid" 2>/dev/null || fail "the run did not wait for apt-get: $(tail -40 "$work/log")"
touch /run/slow-release
status=0
wait "$pid" || status=$?
assert_eq "$status" 1
assert_eq "$(version_of velmo-slow)" "ii 1.0"
assert_file_contains "$work/out" "error="
assert_file_contains "$work/log" "received termination signal"
sources_as_found
echo ok

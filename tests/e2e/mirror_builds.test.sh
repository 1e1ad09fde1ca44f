#!/usr/bin/env bash
# The mirroring work mode copies the chosen builds of a network source into the target directory
# at the source's relative paths: the inventory files, the build descriptions, their packages,
# headers, package lists and patch files, and the add-on builds that suit them. A second run over
# the tree downloads no package again. A local source, an unknown build and an unknown release
# are refused with their messages and an error status.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly LOG=/var/log/velmo/install/setwright3.log
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly TARGET=/root/velmo-mirror
work=$(mktemp -d)
root=$work/root

# put <relative path> <content>
put() {
    mkdir -p "$(dirname "$root/$1")"
    printf '%s' "$2" >"$root/$1"
}

# package_element <relative path of the file> <file name as the description names it>
package_element() {
    local md5 size
    md5=$(md5sum "$root/$1" | cut -d' ' -f1)
    size=$(stat -c %s "$root/$1")
    echo "<package name=\"${2%%.*}\" version=\"1.0\" release=\"1\" arch=\"amd64\" file=\"$2\" md5=\"$md5\" buildtime=\"0\" size=\"$size\"/>"
}

# --- the source ------------------------------------------------------------------------------
put products.inf3 '<?xml version="1.0"?>
<vendors><vendor name="Velmo"><products>
  <product id="velmo" name="Velmo Panel" reference="velmo/product.inf3"/>
  <addon reference="addons/backup/addon.inf3"/>
</products></vendor></vendors>'
put velmo/product.inf3 '<?xml version="1.0"?>
<product id="velmo">
  <keypackages><keypackage>velmo-core</keypackage></keypackages>
  <release id="VELMO_18" name="Velmo 18" version="18.0.1" upgrade_allowed_from="17.0">
    <build os_name="debian" os_vendor="Debian" os_version="12" os_arch="x86_64"
           config="18.0/debian12.inf3" patches="18.0/patches.xml"/>
    <build os_name="centos" os_vendor="CentOS" os_version="7" os_arch="x86_64" config="18.0/centos7.inf3"/>
  </release>
  <release id="VELMO_17" name="Velmo 17" version="17.0" upgrade_allowed_from="16.0">
    <build os_name="debian" os_vendor="Debian" os_version="12" os_arch="x86_64" config="17.0/debian12.inf3"/>
  </release>
</product>'
put addons/backup/addon.inf3 '<?xml version="1.0"?>
<addon><release id="backup-2" name="Backup" version="2.0">
  <compatibility_info><compatible product_id="velmo" from_version="18.0" to_version="18.9"/></compatibility_info>
  <build os_name="debian" os_vendor="Debian" os_version="12" os_arch="x86_64" config="deb12/build.inf3"/>
  <build os_name="centos" os_vendor="CentOS" os_version="7" os_arch="x86_64" config="el7/build.inf3"/>
</release></addon>'

put velmo/18.0/dist/velmo-core_18.deb "core package"
put velmo/18.0/dist/velmo-boot_18.deb "bootstrapper package"
put velmo/18.0/dist/headers.gz "headers"
put velmo/18.0/updates/velmo-fix_18.deb "update package"
put velmo/18.0/updates/headers.gz "update headers"
put velmo/dists/bookworm/main/binary-amd64/Packages.gz "package list"
put velmo/18.0/debian12.inf3 "<?xml version=\"1.0\"?>
<build os_name=\"debian\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" environment=\"\"
       build_dir=\"dist\" headers_file=\"headers.gz\" apt_source=\"velmo bookworm main\">
  <component name=\"core\" description=\"Core\">
    $(package_element velmo/18.0/dist/velmo-core_18.deb velmo-core_18.deb)
    <package name=\"velmo-doc\" version=\"1.0\" release=\"1\" arch=\"all\" file=\"velmo-doc_18.deb\" md5=\"\" buildtime=\"0\" size=\"0\"/>
  </component>
  <bootstrapper>$(package_element velmo/18.0/dist/velmo-boot_18.deb velmo-boot_18.deb)</bootstrapper>
  <updates updates_dir=\"updates\" headers_file=\"headers.gz\">
    $(package_element velmo/18.0/updates/velmo-fix_18.deb velmo-fix_18.deb)
  </updates>
</build>"
put velmo/18.0/patches.xml '<patches><product id="velmo">
  <patch id="p1"><package><file name="patch-1.tar.gz"/></package></patch>
</product></patches>'
put velmo/18.0/patch-1.tar.gz "patch one"

put addons/backup/deb12/dist/backup_2.deb "backup package"
put addons/backup/deb12/build.inf3 "<?xml version=\"1.0\"?>
<build os_name=\"debian\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" environment=\"\"
       build_dir=\"dist\" apt_repository=\"backup\">
  <component name=\"backup\" description=\"Backup\">
    $(package_element addons/backup/deb12/dist/backup_2.deb backup_2.deb)
  </component>
</build>"
put debian/backup/Packages.gz "backup package list"
# Files of builds that are not chosen: never copied.
put velmo/18.0/centos7.inf3 "not chosen"
put velmo/17.0/debian12.inf3 "not chosen"
put addons/backup/el7/build.inf3 "not chosen"

python3 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/http_server.py" --root "$root" \
    --port-file "$work/port" --log "$work/requests.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
wait_until 20 test -s "$work/port"
source_url="http://127.0.0.1:$(<"$work/port")/files/products.inf3"

# mirror <expected exit code> <args...>: one run with a fresh log.
mirror() {
    local expected=$1 rc=0
    shift
    [[ ! -e $LOG ]] || : >"$LOG"
    "$INSTALLER" --target "$TARGET" "$@" >"$work/out" 2>"$work/err" </dev/null || rc=$?
    [[ $rc == "$expected" ]] ||
        fail "'$*' exited with $rc, expected $expected:"$'\n'"$(cat "$work/out")"$'\n'"$(tail -n 20 "$work/err")"
    assert_file_contains "$work/err" "The mirroring functionality may be removed"
    assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "lock after '$*'"
}

# The files below the target directory, sorted.
tree() {
    (cd "$TARGET" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}

readonly INVENTORY="addons/backup/addon.inf3
products.inf3
velmo/product.inf3"

# --- an unknown build and an unknown release leave only the inventory files ------------------
mirror 1 --source "$source_url" --select-release-id VELMO_18 --mirror-os suse15.inf3
assert_eq $'\nERROR: The specified product build is not available.\nSpecify another build using the --mirror-os option.' \
    "$(cat "$work/out")" "status of an unknown build"
assert_file_contains "$work/err" "Unable to find build suse15.inf3 in release VELMO_18"
assert_eq "$INVENTORY" "$(tree)" "tree after an unknown build"

mirror 1 --source "$source_url" --select-release-id VELMO_99 --mirror-os debian12.inf3
assert_file_contains "$work/out" "ERROR: The release version you specified is not present on the server."
assert_file_contains "$work/err" "Unable to find release with ID(s)  'VELMO_99'"
assert_file_contains "$LOG" "Error: The release version you specified is not present on the server."
assert_eq "$INVENTORY" "$(tree)" "tree after an unknown release"

# --- a local source has nothing to mirror -------------------------------------------------------
rm -rf "$TARGET"
mirror 1 --source "$root/products.inf3" --select-release-id VELMO_18 --mirror-os debian12.inf3
assert_eq $'\nERROR: Specify a remote server that you want to mirror.' "$(cat "$work/out")" "status of a local source"
assert_no_file "$TARGET"

# --- the chosen build with its add-on build ------------------------------------------------------
: >"$work/requests.log"
mirror 0 --source "$source_url" --select-release-id VELMO_18 --mirror-os debian12.inf3
# The success status carries no text; the dot keeps the line ends in the comparison.
assert_eq $'\n\n.' "$(cat "$work/out"; echo .)" "status of the mirror run"
expected_tree="addons/backup/addon.inf3
addons/backup/deb12/build.inf3
addons/backup/deb12/dist/backup_2.deb
debian/backup/Packages.gz
products.inf3
velmo/18.0/debian12.inf3
velmo/18.0/dist/headers.gz
velmo/18.0/dist/velmo-boot_18.deb
velmo/18.0/dist/velmo-core_18.deb
velmo/18.0/patch-1.tar.gz
velmo/18.0/patches.xml
velmo/18.0/updates/headers.gz
velmo/18.0/updates/velmo-fix_18.deb
velmo/dists/bookworm/main/binary-amd64/Packages.gz
velmo/product.inf3"
assert_eq "$expected_tree" "$(tree)" "mirrored tree"
while read -r file; do
    cmp -s "$root/$file" "$TARGET/$file" || fail "$file differs from the source"
done <<<"$expected_tree"
assert_file_contains "$work/err" "Updating the mirror for velmo/18.0/debian12.inf3"
assert_file_contains "$work/err" "Updating the mirror for addons/backup/deb12/build.inf3"
assert_file_contains "$LOG" "Updating the mirror for velmo/18.0/debian12.inf3"

# --- again: the packages whose copies match are not downloaded --------------------------------
: >"$work/requests.log"
echo "changed update headers" >"$root/velmo/18.0/updates/headers.gz"
mirror 0 --source "$source_url" --select-release-id VELMO_18 --mirror-os debian12.inf3
assert_file_not_contains "$work/requests.log" ".deb "
assert_file_contains "$work/requests.log" "GET /files/velmo/18.0/updates/headers.gz "
cmp -s "$root/velmo/18.0/updates/headers.gz" "$TARGET/velmo/18.0/updates/headers.gz" ||
    fail "the changed headers file was not fetched again"
assert_eq "$expected_tree" "$(tree)" "tree after the second run"

# --- a mirrored description that requires another installer version --------------------------
# Mirroring does not upgrade the installer: the request reaches the driver as an unexpected one.
sed -i 's|<component name="core"|<exact_required_setwright version="99.0.0"/>\n  &|' "$root/velmo/18.0/debian12.inf3"
grep -q exact_required_setwright "$root/velmo/18.0/debian12.inf3" || fail "the requirement was not planted"
mirror 1 --source "$source_url" --select-release-id VELMO_18 --mirror-os debian12.inf3
assert_eq $'\nERROR: Unexpected \'NeedSelfUpgrade\' exception caught' "$(cat "$work/out")" "status of a required upgrade"
assert_file_not_contains "$LOG" "NeedSelfUpgrade"
assert_file_not_contains "$work/err" "Getting new version of Velmo Installer"
echo "mirror builds ok"

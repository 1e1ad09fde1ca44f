#!/usr/bin/env bash
# A yum repository made by createrepo_c, served on loopback: every package read with its file
# entries, a package file downloaded into the target directory, the uncompressed metadata copies
# gone from /tmp afterwards; and the zero epochs that old CentOS hosts keep for a few packages.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly LOAD=$SETWRIGHT_BUILD_DIR/test-programs/yum_load
work=$(mktemp -d)
"$SETWRIGHT_SOURCE_DIR/tests/fixtures/yum/make_repo.sh" "$work/build" >/dev/null
mkdir -p "$work/root"
mv "$work/build/repo" "$work/root/repo"

# Hand-written metadata with the epoch-0 packages of old CentOS releases.
mkdir -p "$work/root/centos/repodata"
cat >"$work/root/centos/repodata/repomd.xml" <<'XML'
<repomd><data type="primary"><location href="repodata/primary.xml"/></data></repomd>
XML
{
    echo '<metadata>'
    for name in tomcat5 firefox samba; do
        echo "<package><name>$name</name><arch>noarch</arch><version epoch=\"0\" ver=\"1.2\" rel=\"3\"/>"
        echo "<checksum>c-$name</checksum><time file=\"1\" build=\"1\"/><size package=\"1\"/>"
        echo "<location href=\"$name.rpm\"/><format/></package>"
    done
    echo '</metadata>'
} >"$work/root/centos/repodata/primary.xml"

python3 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/http_server.py" --root "$work/root" \
    --port-file "$work/port" --log "$work/requests.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
wait_until 20 test -s "$work/port"
base="http://127.0.0.1:$(<"$work/port")/files"
target=/root/yum-target

# --- the createrepo_c repository over HTTP ----------------------------------------------------
"$LOAD" Debian 12 "$base/repo" "$target" yum-beta >"$work/out" || fail "loading the repository: $(cat "$work/out")"
assert_file_contains "$work/out" "yum-alpha 1.2-3 noarch yum-alpha-1.2-3.noarch.rpm 4"
assert_file_contains "$work/out" "yum-beta 2:2.0-1 noarch extra/yum-beta-2.0-1.noarch.rpm 1"
assert_file_contains "$work/out" "yum-gamma 1.0-1 noarch yum-gamma-1.0-1.noarch.rpm 0"
assert_file_contains "$work/out" "downloaded=$target/extra/yum-beta-2.0-1.noarch.rpm"
cmp "$work/root/repo/extra/yum-beta-2.0-1.noarch.rpm" "$target/extra/yum-beta-2.0-1.noarch.rpm" ||
    fail "the downloaded package differs from the served one"
assert_eq "yum-beta" "$(rpm -qp --queryformat '%{NAME}' "$target/extra/yum-beta-2.0-1.noarch.rpm")" "downloaded package"
leftovers=$(find /tmp -maxdepth 1 -name 'setwright_tmp_*' | wc -l)
assert_eq 0 "$leftovers" "uncompressed metadata copies left in /tmp"

# --- zero epochs by host ----------------------------------------------------------------------
"$LOAD" CentOS 5.11 "$base/centos" "$target/c5" >"$work/c5" || fail "CentOS 5: $(cat "$work/c5")"
assert_file_contains "$work/c5" "tomcat5 0:1.2-3 "
assert_file_contains "$work/c5" "firefox 1.2-3 "
assert_file_contains "$work/c5" "samba 0:1.2-3 "
"$LOAD" CentOS 4.9 "$base/centos" "$target/c4" >"$work/c4" || fail "CentOS 4: $(cat "$work/c4")"
assert_file_contains "$work/c4" "tomcat5 1.2-3 "
assert_file_contains "$work/c4" "firefox 0:1.2-3 "
"$LOAD" Debian 12 "$base/centos" "$target/d" >"$work/d" || fail "Debian: $(cat "$work/d")"
assert_file_contains "$work/d" "samba 1.2-3 "

# --- a primary list changed after the index was made is refused ------------------------------
cp -r "$work/root/repo" "$work/root/tampered"
primary=$(find "$work/root/tampered/repodata" -name '*primary.xml*')
zcat "$primary" | sed 's#<name>yum-gamma</name>#<name>evil-pkg</name>#' | gzip -n >"$work/changed.gz"
cp "$work/changed.gz" "$primary"
"$LOAD" Debian 12 "$base/tampered" "$target/t" >"$work/t" && fail "a changed primary list was accepted"
assert_file_contains "$work/t" "does not match its checksum"
assert_file_contains "$work/t" "$(basename "$primary")"
assert_file_not_contains "$work/t" evil-pkg
if [[ -e $target/t/repodata/$(basename "$primary") ]]; then fail "the changed list was left in the target directory"; fi

# --- a repository without an index is refused -------------------------------------------------
"$LOAD" Debian 12 "$base/missing" "$target/m" >"$work/m" && fail "a missing index was accepted"
assert_file_contains "$work/m" "error="

echo "yum_repodata: all checks passed"

#!/usr/bin/env bash
# A file missing on the vendor's default installation source (HTTP 404) needs the vendor's
# support; the same answer from another source leaves the advice to resolve it to the user.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly LOG=/var/log/velmo/install/setwright3.log
work=$(mktemp -d)
root=$work/root

# put <relative path> <content>
put() {
    mkdir -p "$(dirname "$root/$1")"
    printf '%s' "$2" >"$root/$1"
}

# An inventory whose one build names files that the server does not have.
put products.inf3 '<?xml version="1.0"?>
<vendors><vendor name="Velmo"><products>
  <product id="velmo" name="Velmo Panel" reference="velmo/product.inf3"/>
</products></vendor></vendors>'
put velmo/product.inf3 '<?xml version="1.0"?>
<product id="velmo">
  <keypackages><keypackage>velmo-core</keypackage></keypackages>
  <release id="VELMO_18" name="Velmo 18" version="18.0.1" upgrade_allowed_from="17.0">
    <build os_name="debian" os_vendor="Debian" os_version="12" os_arch="x86_64" config="18.0/debian12.inf3"/>
  </release>
</product>'
put velmo/18.0/debian12.inf3 '<?xml version="1.0"?>
<build os_name="debian" os_vendor="Debian" os_version="12" os_arch="x86_64" environment="" build_dir="dist">
  <component name="core" description="Core">
    <package name="velmo-core" version="1.0" release="1" arch="amd64" file="velmo-core_18.deb"
             md5="0123456789abcdef0123456789abcdef" buildtime="0" size="4"/>
  </component>
</build>'

# The default source's host is this sandbox's loopback.
echo "127.0.0.1 autoinstall.velmo.example.com" >>/etc/hosts
python3 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/http_server.py" --root "$root" --port 80 \
    --port-file "$work/port" --log "$work/requests.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
wait_until 20 test -s "$work/port"

# The list command without a source reads the default one, which has neither top-level file: the
# error names where it looked and why that failed, in one message of products.inf3 alone (the old
# second name is tried in silence).
rc=0
"$INSTALLER" list >"$work/out" 2>"$work/err" </dev/null || rc=$?
assert_eq 1 "$rc" "exit code of list on the default source"
assert_eq "ERROR: Failed to read product information from the file http://autoinstall.velmo.example.com/products.inf3: Can't process products.inf3: Failed to download the file http://autoinstall.velmo.example.com/products.inf3:" \
    "$(sed -n 2p "$work/out")" "error status of list on the default source"
assert_file_not_contains "$work/out" "versions.inf3"

# missing <host>: the report of the first file missing, the package list of the build's APT
# repository on that host, before its advice (no package step ran: nothing of packages not
# installed).
missing() {
    printf 'ERROR: Failed to download the file http://%s/files/debian//Packages.gz:\n%s' "$1" \
        "The requested URL returned error: 404"
}

# mirror <host> <advice> <args...>: one mirroring run from the host's source, ending with the
# missing package list and the given advice.
mirror() {
    local host=$1 advice=$2 rc=0
    shift 2
    : >"$work/requests.log"
    [[ ! -e $LOG ]] || : >"$LOG"
    "$INSTALLER" --target /root/mirror --select-release-id VELMO_18 --mirror-os debian12.inf3 \
        --source "http://$host/files/products.inf3" "$@" >"$work/out" 2>"$work/err" </dev/null || rc=$?
    assert_eq 1 "$rc" "exit code with the source on $host"
    local nl=$'\n'
    assert_eq "$nl$(missing "$host")${advice:+$nl$advice}" "$(cat "$work/out")" "status with the source on $host"
    assert_file_contains "$work/requests.log" "GET /files/debian//Packages.gz "
    assert_file_contains "$LOG" "Error: Failed to download the file http://$host/files/debian//Packages.gz:"
}

mirror autoinstall.velmo.example.com "Please contact product technical support."
mirror 127.0.0.1 ""
# The wizard's inventory whose product description the default source lacks: the question
# declined, the run fails with the same advice as the command line.
put broken/products.inf3 '<?xml version="1.0"?>
<vendors><vendor name="Velmo"><products>
  <product id="velmo" name="Velmo Panel" reference="missing.inf3"/>
</products></vendor></vendors>'
for host in autoinstall.velmo.example.com 127.0.0.1; do
    rc=0
    printf '\nn\n' | "$INSTALLER" --no-clear --source "http://$host/files/broken/products.inf3" \
        --target /root/target >"$work/out" 2>"$work/err" || rc=$?
    assert_eq 1 "$rc" "exit code of the wizard with the inventory missing on $host"
    assert_file_contains "$work/out" "Would you like to view the current installer settings"
    if [[ $host == autoinstall.* ]]; then
        assert_file_contains "$work/out" "Please contact product technical support."
    else
        assert_file_not_contains "$work/out" "Please contact product technical support."
    fi
done
echo "default source 404 ok"

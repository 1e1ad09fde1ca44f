#!/usr/bin/env bash
# The command-line flow's listings against the sample installation source, read over HTTP and
# from a local directory: products, releases, the OS list, installation types, components with
# their settings and a dry run that lists the packages, as text and as the XML status document;
# the proxy options reach the downloads; and the failures that end a run before anything is
# installed, each with its exit code and status document, the package sources as found and the
# lock free afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"

readonly LOG=/var/log/velmo/install/setwright3.log
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
work=$(mktemp -d)

sample_source_make /srv/sample
sample_host_repo
sample_source_serve /srv/sample
readonly LOCAL=/srv/sample/products.inf3
cp /etc/apt/sources.list "$work/sources.list"

# run <expected exit code> <args...>: stdout in $work/out, stderr in $work/err.
run() {
    local expected=$1 rc=0
    shift
    "$INSTALLER" "$@" </dev/null >"$work/out" 2>"$work/err" || rc=$?
    [[ $rc == "$expected" ]] || fail "'$*' exited with $rc, expected $expected; stdout:"$'\n'"$(cat "$work/out")"$'\n'"stderr:"$'\n'"$(tail -n 20 "$work/err")"
    assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "lock after '$*'"
    assert_eq "$(cat "$work/sources.list")" "$(cat /etc/apt/sources.list)" "APT sources after '$*'"
    assert_eq "" "$(ls /etc/apt/sources.list.d)" "APT source lists after '$*'"
}

# xml_check <python expression over root>: the one-line status document in $work/out.
xml_check() {
    assert_eq 1 "$(wc -l <"$work/out")" "lines of the status document"
    python3 - "$work/out" "$1" <<'PY' || fail "status document: $(cat "$work/out")"
import sys
import xml.dom.minidom as minidom
root = minidom.parse(sys.argv[1]).documentElement
def ids(tag):
    return [e.getAttribute("id") for e in root.getElementsByTagName(tag)]
assert eval(sys.argv[2]), root.toxml()
PY
}

no_velmo_installed() {
    ! dpkg-query -W 'velmo*' >/dev/null 2>&1 || fail "packages were installed: $(dpkg-query -W 'velmo*')"
}

# --- products and releases, over HTTP and locally --------------------------------------------------
for source in "$SAMPLE_URL" "$LOCAL"; do
    run 0 list --source "$source"
    assert_file_contains "$work/out" "velmo        (Velmo Panel)"
    run 0 list-all --source "$source"
    assert_file_contains "$work/out" "VELMO_18_5_0         (Velmo 18.5)"
    assert_file_contains "$work/out" "VELMO_18_0_0         (Velmo 18.0)"
done
# Only the latest release of a product is offered for installation.
run 0 --show-releases --source "$LOCAL"
assert_file_contains "$work/out" "VELMO_18_5_0"
assert_file_not_contains "$work/out" "VELMO_18_0_0"

# A selector that names a release the source lacks: the releases listing is still shown, a
# listing that needs the selected release fails with the selection error.
run 0 --show-releases --select-product-id velmo --select-release-id VELMO_9_9 --source "$LOCAL"
assert_file_contains "$work/out" "VELMO_18_5_0"
run 1 --show-components --select-product-id velmo --select-release-id VELMO_9_9 --source "$LOCAL"
assert_file_contains "$work/out" "ERROR: There is no release with ID 'VELMO_9_9' of product 'velmo'"

run 0 list --source "$SAMPLE_URL" --xml
xml_check 'root.getAttribute("status") == "ok" and ids("product") == ["velmo"]'
run 0 list-all --source "$LOCAL" --xml
xml_check 'root.getAttribute("status") == "ok" and ids("release") == ["VELMO_18_5_0", "VELMO_18_0_0"]'

# --- the OS list of a selected release, installation types and components --------------------------
run 0 --show-os-list --select-product-id velmo --select-release-id VELMO_18_0_0 --source "$LOCAL"
assert_file_contains "$work/out" "Debian12: build.inf3"
run 0 list velmo 18.0.0 --presets --source "$SAMPLE_URL"
assert_file_contains "$work/out" "Installation types for Velmo Panel:"
assert_file_contains "$work/out" "    Web - Web hosting without mail"
assert_file_contains "$work/out" "    Custom - Custom components selection."
run 0 list velmo 18.0.0 --components --options --source "$LOCAL"
for line in "  base              [install] - Velmo core" "  web               [install] - Web server" \
    "    Option: port - Port of the panel's web server." "      Default: 8880" "  altmail           [install]"; do
    assert_file_contains "$work/out" "$line"
done
# The listing configured APT for the product's repositories; run() checked they are gone again.
assert_file_contains "$LOG" "Synchronizing the Debian APT package index files..."

# --- a dry run lists the packages and installs nothing ---------------------------------------------
run 0 install velmo 18.0.0 --preset Web --dry-run --source "$LOCAL"
for package in velmo-common velmo-core velmo-dns velmo-web; do
    grep -qE "^ +[0-9]+\. \[I\] $package-18\.0\.0-1\.all$" "$work/out" || fail "$package not listed: $(cat "$work/out")"
done
assert_eq 4 "$(grep -c '\[I\]' "$work/out")" "packages of the Web preset"
no_velmo_installed
run 0 --show-packages --install-component base --install-component mail --select-product-id velmo \
    --select-release-id VELMO_18_0_0 --source "$LOCAL" --enable-xml-output --no-daemon
xml_check 'root.getAttribute("status") == "install_ok" and len(root.getElementsByTagName("package")) == 3'
assert_file_contains "$work/out" 'velmo-mail'
no_velmo_installed

# --- the proxy options reach every download, credentials included, and are never logged ------------
mkdir -p "$work/proxy"
python3 "$SETWRIGHT_SOURCE_DIR/tests/stand-ins/http_server.py" --root /srv/sample --proxy-auth bob:pw-hunter2 \
    --port-file "$work/proxy/port" --log "$work/proxy/log" >/dev/null 2>&1 &
wait_until 20 test -s "$work/proxy/port"
proxy_port=$(<"$work/proxy/port")
: >"$LOG"
run 0 list --source "http://127.0.0.1:$proxy_port/files/products.inf3" --proxy-host 127.0.0.1 \
    --proxy-port "$proxy_port" --proxy-user bob --proxy-password pw-hunter2
assert_file_contains "$work/out" "velmo        (Velmo Panel)"
assert_eq "" "$(grep -v 'proxied=1' "$work/proxy/log")" "requests that bypassed the proxy"
assert_file_contains "$work/proxy/log" "GET /files/velmo.inf3 proxied=1"
# The environment's proxy of the downloads, when the options give none.
: >"$work/proxy/log"
http_proxy="http://bob:pw-hunter2@127.0.0.1:$proxy_port" run 0 list --source "http://127.0.0.1:$proxy_port/files/products.inf3"
assert_file_contains "$work/out" "velmo        (Velmo Panel)"
assert_eq "" "$(grep -v 'proxied=1' "$work/proxy/log")" "requests that bypassed the environment's proxy"
# The same from the rc file, whose proxy a wrong password makes the proxy refuse.
printf 'PROXY_HOST=127.0.0.1\nPROXY_PORT=%s\nPROXY_USER=bob\nPROXY_PASSWORD=wrong-hunter2\n' "$proxy_port" >/root/.setwrightrc
chmod 0600 /root/.setwrightrc
run 1 list --source "http://127.0.0.1:$proxy_port/files/products.inf3" --tries 1
assert_file_contains "$work/out" "407"
rm /root/.setwrightrc
for secret in pw-hunter2 wrong-hunter2; do
    assert_file_not_contains "$LOG" "$secret"
    assert_file_not_contains "$work/out" "$secret"
done

# --- failures: each ends with one status and a non-zero exit code (0 with its XML document) --------
run 1 install nosuch --source "$LOCAL"
assert_file_contains "$work/out" "ERROR: Selector 'nosuch' does not match any product ID, release ID, release tier, or release version."
run 0 --show-components --select-product-id nosuch --select-release-latest --source "$LOCAL" --enable-xml-output
xml_check 'root.getAttribute("status") == "error" and root.getAttribute("error_class") == "user"'

# An unreachable source.
run 1 list --source http://127.0.0.1:9/products.inf3 --tries 1
assert_file_contains "$work/out" "Failed to download the file http://127.0.0.1:9/products.inf3"
run 0 --show-releases --source http://127.0.0.1:9/products.inf3 --download-retry-count 1 --enable-xml-output
xml_check 'root.getAttribute("status") == "error" and "127.0.0.1:9" in root.getAttribute("error_message")'
run 1 --show-releases --source /srv/nowhere/products.inf3
assert_file_contains "$work/out" "The file /srv/nowhere/products.inf3 was not found."

# The Custom installation type is for the command syntax and the wizard only.
run 1 --select-product-id velmo --select-release-latest --installation-type Custom --source "$LOCAL"
assert_file_contains "$work/out" "ERROR: --installation-type Custom isn't allowed in non interacrive mode."
# A change that resolves to nothing on a server without any installed product: refused, and with
# XML output the refusal is the status document.
run 1 --select-product-id velmo --select-release-latest --install-component nosuch --source "$LOCAL"
assert_file_contains "$LOG" "There are no products installed in the system. Installation will not continue."
run 0 --select-product-id velmo --select-release-latest --install-component nosuch --source "$LOCAL" \
    --enable-xml-output --no-daemon
xml_check 'root.getAttribute("status") != "install_ok" and "There are no products installed" in root.getAttribute("error_message")'
# Updating a product that is not installed.
run 1 upgrade velmo 18.5.0 --source "$LOCAL"
assert_file_contains "$work/out" "The product 'velmo' is not installed yet."

# No release selected for a listing that needs one.
run 1 --show-components --source "$LOCAL"
assert_file_contains "$work/out" "ERROR: No product version was selected."
no_velmo_installed
echo "flow listings ok"

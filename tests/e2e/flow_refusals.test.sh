#!/usr/bin/env bash
# The command-line flow's runs that install nothing: dry runs that list the packages, and the
# failures that end a run before anything is installed, each with its exit code and status
# document, the package sources as found, the lock free and the progress record ended.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
run() { flow_run "$@"; }

# --- a dry run lists the packages and installs nothing ---------------------------------------------
run 0 install velmo 18.0.0 --preset Web --dry-run --source "$LOCAL"
for package in velmo-common velmo-core velmo-dns velmo-web; do
    grep -qE "^ +[0-9]+\. \[I\] $package-18\.0\.0-1\.all$" "$work/out" || fail "$package not listed: $(cat "$work/out")"
done
assert_eq 4 "$(grep -c '\[I\]' "$work/out")" "packages of the Web preset"
assert_file_contains "$work/err" "Dry run: nothing was installed, updated or removed."
last_run_status "The last run of Velmo Installer finished successfully."
no_velmo_installed
run 0 --show-packages --install-component base --install-component mail --select-product-id velmo \
    --select-release-id VELMO_18_0_0 --source "$LOCAL" --enable-xml-output --no-daemon
xml_check 'root.getAttribute("status") == "install_ok" and len(root.getElementsByTagName("package")) == 3'
assert_file_contains "$work/out" 'velmo-mail'
assert_file_contains "$work/err" "Dry run: nothing was installed, updated or removed."
no_velmo_installed
# "--dry-run" is never the value of the option before it: the run stops, nothing is installed.
run 1 install velmo 18.0.0 --components --dry-run base --source "$LOCAL"
assert_file_contains "$work/out" "the required argument for option '--components' is missing"
no_velmo_installed

# --- failures: each ends with one status and a non-zero exit code (0 with its XML document) --------
run 1 install nosuch --source "$LOCAL"
assert_file_contains "$work/out" "ERROR: Selector 'nosuch' does not match any product ID, release ID, release tier, or release version."
run 0 --show-components --select-product-id nosuch --select-release-latest --source "$LOCAL" --enable-xml-output
xml_check 'root.getAttribute("status") == "error" and root.getAttribute("error_class") == "user"'
# Names that the release does not offer are refused with what it offers.
run 1 install velmo --preset Nosuch --source "$LOCAL"
assert_file_contains "$work/out" "The release of the product 'velmo' has no installation type 'Nosuch'. It offers: Web,"
run 1 install velmo --components base nosuch --source "$LOCAL"
assert_file_contains "$work/out" "The release of the product 'velmo' has no component 'nosuch'. It offers: base,"
run 1 install velmo --components base --options nosuch=1 --source "$LOCAL"
assert_file_contains "$work/out" "The release of the product 'velmo' has no setting 'nosuch'. It offers: port,"
no_velmo_installed
# Requests that cannot be installed as asked are told in plain words before the package tools are
# set up: no APT sync, nothing registered. Two alternatives of one group; a value that its setting
# refuses (the reason after a colon, in one message).
for request in "install velmo 18.5.0 --components base mail altmail|The components mail and altmail are alternatives (Mail server): only one of them can be installed. Choose one of them." \
    "install velmo 18.5.0 --components base web --options port=abc admin-password=longsecret1|Unable to apply the setting 'port' because of incorrect value ('abc'): Give a port number."; do
    [[ ! -e $LOG ]] || : >"$LOG"
    # shellcheck disable=SC2086  # the words of the command line
    run 1 ${request%%|*} --source "$LOCAL"
    assert_file_contains "$work/out" "${request#*|}"
    assert_eq "" "$(sed -n '3,$p' "$work/out" | grep -v '^$')" "lines after the refusal of '${request%%|*}'"
    assert_file_not_contains "$work/out" "radiogroup"
    assert_file_not_contains "$LOG" "Synchronizing the Debian APT package index files"
    assert_file_not_contains "$LOG" "Registering"
done
# One of the alternatives alone passes.
run 0 install velmo 18.5.0 --components base altmail --dry-run --source "$LOCAL"
assert_file_contains "$work/out" "velmo-altmail"
no_velmo_installed
# A source directory without products.inf3: one message that names the file once, nothing of other
# names.
mkdir -p /srv/empty
run 1 list --source /srv/empty/
assert_eq "ERROR: The directory /srv/empty/ has no products.inf3." \
    "$(sed -n 2p "$work/out")" "the refusal of a source without products.inf3"
assert_eq "Unable to read the installation source /srv/empty/." "$(sed -n 3p "$work/out")" "the source named after it"
assert_file_not_contains "$work/out" "versions.inf3"

# An unreachable source.
run 1 list --source http://127.0.0.1:9/products.inf3 --tries 1
assert_file_contains "$work/out" "Failed to download the file http://127.0.0.1:9/products.inf3"
run 0 --show-releases --source http://127.0.0.1:9/products.inf3 --download-retry-count 1 --enable-xml-output
xml_check 'root.getAttribute("status") == "error" and "127.0.0.1:9" in root.getAttribute("error_message")'
# A listing installs nothing, and an installation that fails before its package step installed
# nothing either: neither failure says anything of packages not installed.
for listing in "--show-releases" "list velmo 18.5.0 --components" "upgrade velmo 18.5.0 --dry-run" \
    "install velmo 18.5.0"; do
    # shellcheck disable=SC2086  # the words of the command line
    run 1 $listing --source /srv/nowhere/products.inf3
    assert_file_contains "$work/out" "ERROR: The directory /srv/nowhere/ was not found."
    # And which source it was; it was given, so no advice to give one.
    assert_file_contains "$work/out" "Unable to read the installation source /srv/nowhere/products.inf3."
    assert_file_not_contains "$work/out" "Give the source with --source"
    assert_file_not_contains "$work/out" "Not all packages were installed."
    assert_file_not_contains "$work/out" "install the packages again"
done

# A network source that refuses the connection: named at once, without retries or the advice to
# give a source; the second inventory name is not tried on a server that cannot be reached.
run 1 list --source http://127.0.0.1:9/ --tries 3
assert_file_contains "$work/out" "Unable to read the installation source http://127.0.0.1:9/."
assert_file_contains "$work/out" "Failed to connect to 127.0.0.1 port 9"
assert_file_not_contains "$work/out" "Give the source with --source"
assert_file_not_contains "$work/out" "Can't process versions.inf3"
assert_file_not_contains "$work/out" "Will retry"

# The Custom installation type is for the command syntax and the wizard only.
run 1 --select-product-id velmo --select-release-latest --installation-type Custom --source "$LOCAL"
assert_file_contains "$work/out" "ERROR: --installation-type Custom isn't allowed in non interacrive mode."
# Removing from a product that is not installed: refused, and the status query shows the refusal.
run 1 --select-product-id velmo --select-release-latest --remove-component mail --source "$LOCAL"
assert_file_contains "$work/out" "The product 'velmo' is not installed yet."
last_run_status "The last run of Velmo Installer failed: "
# Updating a product that is not installed.
run 1 upgrade velmo 18.5.0 --source "$LOCAL"
assert_file_contains "$work/out" "The product 'velmo' is not installed yet."

# No release selected for a listing that needs one.
run 1 --show-components --source "$LOCAL"
assert_file_contains "$work/out" "ERROR: No product version was selected."
no_velmo_installed
echo "flow refusals ok"

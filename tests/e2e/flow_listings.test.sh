#!/usr/bin/env bash
# The command-line flow's listings against the sample installation source, read over HTTP and
# from a local directory: products, releases, the OS list, installation types and components with
# their settings, as text and as the XML status document; each ends with the package sources as
# found, the lock free and its progress record finished.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
sample_source_serve /srv/sample
run() { flow_run "$@"; }

# --- products and releases, over HTTP and locally --------------------------------------------------
for source in "$SAMPLE_URL" "$LOCAL"; do
    run 0 list --source "$source"
    assert_file_contains "$work/out" "velmo        (Velmo Panel)"
    run 0 list-all --source "$source"
    assert_file_contains "$work/out" "VELMO_18_5_0         (Velmo 18.5)"
    assert_file_contains "$work/out" "VELMO_18_0_0         (Velmo 18.0)"
done
# The listing's run is over: the status query does not show it running.
last_run_status "The last run of Velmo Installer finished successfully."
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
# A listing changes nothing on the machine: APT's own package lists stay as they were (it reads
# its lists in a private directory, gone with the run), and it syncs once.
lists_state() { find /var/lib/apt/lists -maxdepth 1 -type f ! -name lock -printf '%p %s %T@\n' | sort; }
lists_before=$(lists_state)
[[ ! -e $LOG ]] || : >"$LOG"
run 0 list velmo 18.0.0 --components --options --source "$LOCAL"
for line in "  base              [not installed] - Velmo core" "  web               [not installed] - Web server" \
    "    Option: port - Port of the panel's web server." "      Default: 8880" "  altmail           [not installed]" \
    "    Option: site-name - Site name" "      Limits: length from 1 to 64." \
    "    Option: admin-password - Administrator password (required)" "      Limits: length at least 8." \
    "    Option: php - PHP handler"; do
    assert_file_contains "$work/out" "$line"
done
# The listing configured APT for the product's repositories; run() checked they are gone again.
assert_eq 1 "$(grep -c "Synchronizing the Debian APT package index files..." "$LOG")" "APT syncs of the listing"
assert_eq "$lists_before" "$(lists_state)" "APT's package lists after the listing"
assert_eq "" "$(find /var/tmp -maxdepth 1 -name 'setwright-apt.*')" "private APT directories after the listing"
assert_file_not_contains "$LOG" "Registering i386"
last_run_status "The last run of Velmo Installer finished successfully."
no_velmo_installed
echo "flow listings ok"

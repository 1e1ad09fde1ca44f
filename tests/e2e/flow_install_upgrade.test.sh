#!/usr/bin/env bash
# The command-line flow upgrades what it installed from the sample installation source: an
# examination that stops the upgrade and then lets it pass, the upgrade to the newer release with
# its patch, an upgrade to an older release refused as older, and an update with nothing to do.
# After every run the APT sources are as found and the installer lock is free.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
run() {
    local expected=$1
    shift
    flow_run "$expected" "$@" --source "$LOCAL"
}

run 0 install velmo 18.0.0 --components base web --options admin-password=S3cret-hunter2
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-web 18.0.0-1"

# --- an examination before the upgrade: a critical finding stops it, a clean one lets it pass --------
cat >/srv/sample/velmo/18.5.0/check-upgrade.sh <<'SH'
#!/bin/sh
echo "free space is short" >&2
exit "$(cat /srv/examine-code)"
SH
sed -i 's|^\(  <component name="base".*\)$|  <examine scope="pre_upgrade" name="Upgrade check" script="check-upgrade.sh"/>\n\1|' \
    /srv/sample/velmo/18.5.0/build.inf3
grep -q 'name="Upgrade check"' /srv/sample/velmo/18.5.0/build.inf3 || fail "the examination was not added"
echo 2 >/srv/examine-code
run 1 upgrade velmo 18.5.0
assert_file_contains "$work/out" "Components validation detected at least one important issue:"
assert_file_contains "$work/out" "Upgrade check"
assert_file_contains "$work/out" "free space is short"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1" "velmo-web 18.0.0-1"

echo 0 >/srv/examine-code
[[ ! -e $LOG ]] || : >"$LOG"
run 0 upgrade velmo 18.5.0
assert_file_contains "$LOG" "Examination executed ["
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"
assert_eq "velmo-18.0.0-patch-1
velmo-18.5.0-patch-1" "$(cat /var/lib/velmo/patches.log)" "patch commands after the upgrade"
assert_file_contains /root/.setwright/microupdates.xml '<product id="velmo" version="18.5.0"'

# --- an older release is no upgrade ------------------------------------------------------------------
run 1 upgrade velmo 18.0.0
assert_file_contains "$work/out" "Version 18.0.0 of the product 'velmo' is older than the installed version"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"

# --- an update with nothing to do ---------------------------------------------------------------------
[[ ! -e $LOG ]] || : >"$LOG"
run 0 update
assert_file_contains "$LOG" "You already have the latest version of product(s) and all the selected components"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"
echo "flow install upgrade ok"

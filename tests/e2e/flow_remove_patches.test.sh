#!/usr/bin/env bash
# The installed-patch record follows the product: a removal of the product takes its patches off
# the record (and off the summary the panel reads), so that installing the same release again
# applies its patch again; a removal of another component keeps them.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly SUMMARY=/var/quorvatel/installed-patches
readonly PATCH_LOG=/var/lib/velmo/patches.log
flow_setup

flow_run 0 install velmo 18.5.0 --components base web --options admin-password=S3cret-hunter2 --source "$LOCAL"
assert_eq "velmo-18.5.0-patch-1" "$(cat "$PATCH_LOG")" "patch commands of the installation"
assert_file_contains "$MUDB" '<product id="velmo" version="18.5.0"'
assert_eq "velmo-18.5.0-1" "$(cat "$SUMMARY")" "summary of installed patches"

flow_run 0 remove --components web --source "$LOCAL"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
assert_file_contains "$MUDB" '<patch version="1"'
assert_eq "velmo-18.5.0-1" "$(cat "$SUMMARY")" "summary after a component's removal"

flow_run 0 remove --components base --source "$LOCAL"
no_velmo_installed
assert_file_not_contains "$MUDB" 'id="velmo"'
assert_eq "" "$(cat "$SUMMARY")" "summary after the product's removal"

flow_run 0 install velmo 18.5.0 --components base --source "$LOCAL"
assert_eq $'velmo-18.5.0-patch-1\nvelmo-18.5.0-patch-1' "$(cat "$PATCH_LOG")" "patch commands after the new installation"
assert_file_contains "$MUDB" '<patch version="1"'
echo "flow remove patches ok"

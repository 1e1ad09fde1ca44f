#!/usr/bin/env bash
# SIGKILL in the patch's first item, then the product is removed: neither the patch nor the
# product is left on the installed-patch record, and installing the release again applies the
# patch (open_work_lib.sh).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_lib.sh"

killed_in_patch
flow_run 0 remove --components base --source "$LOCAL"
no_velmo_installed
[[ ! -e $MUDB ]] || assert_file_not_contains "$MUDB" 'id="velmo"'
assert_eq "" "$(cat /var/quorvatel/installed-patches 2>/dev/null)" "summary of installed patches after the removal"
rm -f "$PATCH_LOG"
flow_run 0 "${INSTALL[@]}"
assert_eq "velmo-18.5.0-patch-1" "$(cat "$PATCH_LOG")" "patch commands of the new installation"
assert_file_contains "$MUDB" '<patch version="1"'
echo "flow_open_work_remove ok"

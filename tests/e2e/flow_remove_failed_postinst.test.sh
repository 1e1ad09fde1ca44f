#!/usr/bin/env bash
# velmo-core's own postinst fails, so dpkg leaves it half-configured. The next run's repair fails
# in the same script and says so with the ways out: what dpkg holds, the installer commands that
# repair first (never a package tool's command, which outside a run lacks the product's repository)
# and the removal of the product by its real components. That removal goes ahead without a repair first, as "dpkg -r" does: the
# packages are gone and the package system is clean. Mirror case: with the script mended, the
# same installation finishes.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly FAILS=/run/velmo-gate/velmo-core.postinst.exit
flow_setup
mkdir -p /run/velmo-gate

INSTALL=(install velmo 18.0.0 --components base --source "$LOCAL")

echo "--- velmo-core's postinst fails: dpkg leaves it half-configured" >&2
echo 1 >"$FAILS"
flow_run 1 "${INSTALL[@]}"
assert_eq "iF " "$(state_of velmo-core)" "velmo-core's state"
assert_file_exists "$RECORD"

echo "--- the repair fails in the same script and names the ways out" >&2
flow_run 1 update --source "$LOCAL"
# What it holds and the installer commands that get past it: a repair command pasted outside a run
# would miss the product's repository.
assert_file_contains "$work/out" "velmo-core 18.0.0-1 (left half-way by dpkg)"
assert_file_contains "$work/out" "the repair could not finish them"
assert_file_contains "$work/out" "remove the cause and run: $INSTALLER update --source $LOCAL"
assert_file_contains "$work/out" "remove the product: $INSTALLER remove velmo --components base --source $LOCAL"
assert_file_not_contains "$work/out" "apt-get --fix-broken"
assert_file_not_contains "$work/out" "<its components>"
assert_eq "iF " "$(state_of velmo-core)" "velmo-core's state after the failed repair"

echo "--- the removal takes the half-configured product out without a repair" >&2
flow_run 0 remove --components base --source "$LOCAL"
assert_file_not_contains "$work/out" "There are no products installed"
for said in "$work/out" "$work/err"; do assert_file_not_contains "$said" "repairing it: dpkg --configure -a"; done
no_velmo_installed
audit_clean "the removal"

echo "--- mirror case: the script mended, the same installation finishes" >&2
flow_run 1 "${INSTALL[@]}"
rm -f "$FAILS"
flow_run 0 "${INSTALL[@]}"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1"
assert_no_file "$RECORD"
audit_clean "the finished installation"
echo "flow remove failed postinst ok"

#!/usr/bin/env bash
# Root's state directory writable by all (mode 0777), a genuine record in it: an update never acts
# on the record and says so once; once the directory is root's alone again, the next update
# finishes the record. An installation there writes no record and changes nothing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_trust_lib.sh"

planted_dir=$STATE
plant() { chmod 0777 "$STATE"; }
restore() { chmod 0700 "$STATE"; }
directory_row "its directory is writable by others than root"

# An installation in that directory would leave a record no later run trusts: it stops before it
# changes anything.
plant
run_bounded add --components mail --source "$LOCAL"
assert_eq 1 "$rc" "exit code of an installation beside a directory writable by all"
assert_file_contains "$work/out" "The record of what this installation owes cannot be kept at $RECORD"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
assert_no_file "$RECORD"
echo "open work trust: directory writable by all ok"

#!/usr/bin/env bash
# Root's state directory writable by all (mode 0777), a genuine record in it: an update never acts
# on the record and says so once; once the directory is root's alone again, the next update
# finishes the record.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_trust_lib.sh"

planted_dir=$STATE
plant() { chmod 0777 "$STATE"; }
restore() { chmod 0700 "$STATE"; }
directory_row "its directory is writable by others than root"
echo "open work trust: directory writable by all ok"

#!/usr/bin/env bash
# Root's state directory owned by another user (nobody), a genuine record in it: an update never
# acts on the record and says so once; once the directory is root's own again, the next update
# finishes the record.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_trust_lib.sh"

planted_dir=$STATE
plant() { chown nobody:nogroup "$STATE"; }
restore() { chown root:root "$STATE"; }
directory_row "its directory is not root's own"
echo "open work trust: directory of another user ok"

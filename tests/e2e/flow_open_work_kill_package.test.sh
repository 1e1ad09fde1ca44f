#!/usr/bin/env bash
# SIGKILL while dpkg configures a package: the record owes every step from the packages on; a dry
# run in between only says that the next installation finishes it, and changes nothing; `update`
# finishes it (open_work_lib.sh).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_lib.sh"

kill_row package update packages post extensions record patches
echo "flow_open_work_kill_package ok"

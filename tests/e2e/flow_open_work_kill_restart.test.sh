#!/usr/bin/env bash
# SIGKILL while the panel's service script restarts it after the patch: the patch was applied and
# its post actions ran, so only the restart is owed, in the ledger; `update` restarts the panel once
# and the ledger is gone (open_work_lib.sh).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_lib.sh"

kill_row restart update restart
echo "flow_open_work_kill_restart ok"

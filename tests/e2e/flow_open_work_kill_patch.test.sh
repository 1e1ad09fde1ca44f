#!/usr/bin/env bash
# SIGKILL in the patch's first item: the patch is owed, and `update` or the same install applies
# it whole (open_work_lib.sh).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_lib.sh"

kill_row patch update patches
kill_row patch install patches
echo "flow_open_work_kill_patch ok"

#!/usr/bin/env bash
# SIGKILL in the patch's first item: the patch is owed with its follow-ups (owed before the patch
# changed anything), and `update` or the same install applies it whole, then runs the follow-ups
# once (open_work_lib.sh).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_lib.sh"

kill_row patch update patches post-patch restart
kill_row patch install patches post-patch restart
echo "flow_open_work_kill_patch ok"

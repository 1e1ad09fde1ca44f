#!/usr/bin/env bash
# SIGKILL in the build's post action: the same install finishes the post action and what follows
# (open_work_lib.sh).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_lib.sh"

kill_row post install post extensions record patches
echo "flow_open_work_kill_post ok"

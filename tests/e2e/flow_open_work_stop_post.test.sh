#!/usr/bin/env bash
# SIGHUP, SIGTERM and a Ctrl-C in the build's post action: the run waits for the action, then
# stops; the same install finishes what it left (open_work_lib.sh).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_lib.sh"

stop_row post HUP
stop_row post TERM
stop_row post INT
echo "flow_open_work_stop_post ok"

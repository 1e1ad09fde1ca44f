#!/usr/bin/env bash
# SIGTERM and a Ctrl-C while dpkg configures a package: the run waits for the package tool, then
# stops; the same install finishes what it left (open_work_lib.sh).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_lib.sh"

stop_row package TERM
stop_row package INT
echo "flow_open_work_stop_package ok"

#!/usr/bin/env bash
# One short fuzz run: the target starts from the seed directory and writes what it finds to a
# fresh scratch corpus, so the seeds stay untouched and every run starts from the same place.
# A failing input is left in the working directory (crash-*, timeout-*, ...).
# Usage: fuzz-run.sh TARGET SECONDS SEED_DIR [libFuzzer options...]
set -euo pipefail
target=$1
seconds=$2
seeds=$3
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Long inputs reach deep nesting and long lines; a low len_control lets inputs grow early in a
# short run.
"$target" -max_total_time="$seconds" -max_len=262144 -len_control=20 -timeout=60 -rss_limit_mb=2048 \
    -print_final_stats=1 "$@" "$scratch" "$seeds"

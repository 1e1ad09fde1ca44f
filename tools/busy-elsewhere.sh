#!/usr/bin/env bash
# Prints how many cores other work keeps busy now: the median, over a second, of the tasks that
# run or wait for a core, less this script's own. The load average would still count the build
# that just ended.
set -euo pipefail
samples=()
for _ in 1 2 3 4 5 6 7 8 9; do
    samples+=("$(awk '/^procs_running/ {print $2}' /proc/stat)")
    sleep 0.1
done
median=$(printf '%s\n' "${samples[@]}" | sort -n | sed -n 5p)
# awk itself is running while it reads the count.
echo $((median > 1 ? median - 1 : 0))

#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, end-to-end and short fuzz runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/configure.sh"
cmake --build "$root/build"
cd "$root/build"

# Tests start only while the machine has room for them. The cores that other work leaves free now
# decide how many run at once (twice as many as free cores: most tests wait on servers, timers and
# the package tools), and ctest starts no further one while the load is above what those cores take.
# The tests' own waits are bounded in work time, so a busy machine makes the run slower, not red.
cores=$(nproc)
others=$("$root/tools/busy-elsewhere.sh")
free=$((cores - others))
((free >= 1)) || free=1
echo "Running the tests: $cores cores, $others busy with other work: at most $((free * 2)) tests at once."
ctest --output-on-failure -j "$((free * 2))" --test-load "$((others + free * 2))" "$@"

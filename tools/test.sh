#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, end-to-end and short fuzz runs. Arguments select tests
# as ctest's do (-R REGEX, -E REGEX, -L LABEL).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/configure.sh"
cmake --build "$root/build"

# The tests run costliest first, as many at once as the cores that other work leaves free allow,
# looked at again every second, and always at least one; whenever tests wait for room the runner
# says why. The tests' own waits are bounded in work time, so a busy machine makes the run slower,
# not red.
exec /usr/bin/python3 "$root/tools/run_tests.py" "$root/build" "$@"

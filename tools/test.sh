#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, end-to-end and short fuzz runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/configure.sh"
cmake --build "$root/build"
cd "$root/build"
# Many tests wait on servers, timers and the package tools: twice as many tests as cores keep the
# cores busy.
ctest --output-on-failure -j "$(($(nproc) * 2))" "$@"

#!/usr/bin/env bash
# Sets up, builds and runs every test (unit and end-to-end).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSETWRIGHT_SANITIZE=ON
cmake --build "$root/build"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)" "$@"

#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, end-to-end and short fuzz runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
# One clang build serves the tests and the fuzz targets (libFuzzer is clang's), so the library is
# compiled once.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSETWRIGHT_SANITIZE=ON \
    -DSETWRIGHT_FUZZ=ON -DSETWRIGHT_FUZZ_DIR="$root/build"
cmake --build "$root/build"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)" "$@"

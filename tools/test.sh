#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, end-to-end and short fuzz runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
# One clang build serves the tests and the fuzz targets (libFuzzer is clang's), so the library is
# compiled once.
# Line tables are all that the sanitizers' reports need, and compile and link faster than full
# debug information.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSETWRIGHT_SANITIZE=ON \
    -DSETWRIGHT_FUZZ=ON -DSETWRIGHT_FUZZ_DIR="$root/build" \
    -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
cmake --build "$root/build"
cd "$root/build"
# Many tests wait on servers, timers and the package tools: twice as many tests as cores keep the
# cores busy.
ctest --output-on-failure -j "$(($(nproc) * 2))" "$@"

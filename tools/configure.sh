#!/usr/bin/env bash
# Configures build/ as CI tests it. The demo builds its part of the same directory, so what a
# newcomer runs is what CI checked, and the tests afterwards reuse what the demo compiled.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# One clang build serves the tests and the fuzz targets (libFuzzer is clang's), so the library is
# compiled once.
# Line tables are all that the sanitizers' reports need, and compile and link faster than full
# debug information.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSETWRIGHT_SANITIZE=ON \
    -DSETWRIGHT_FUZZ=ON -DSETWRIGHT_FUZZ_DIR="$root/build" \
    -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only

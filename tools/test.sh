#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, end-to-end and short fuzz runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
# The fuzz targets need clang's libFuzzer; they get a build of their own.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSETWRIGHT_SANITIZE=ON -DSETWRIGHT_TESTS=OFF -DSETWRIGHT_FUZZ=ON
cmake --build "$root/build-fuzz"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSETWRIGHT_SANITIZE=ON \
    -DSETWRIGHT_FUZZ_DIR="$root/build-fuzz"
cmake --build "$root/build"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)" "$@"

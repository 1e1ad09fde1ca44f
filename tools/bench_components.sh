#!/usr/bin/env bash
# Builds and runs the component-model benchmark (Release, no sanitizers, in build-bench): the
# installed-state check, the resolution between components and the package lists of a build of 50
# and of 500 components over 50,000 packages. Needs no peer and no network.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"

cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSETWRIGHT_BENCH=ON -DSETWRIGHT_SANITIZE=OFF -DSETWRIGHT_TESTS=OFF >/dev/null
ninja -C "$root/build-bench" components_bench >/dev/null
"$root/build-bench/bench/components_bench"

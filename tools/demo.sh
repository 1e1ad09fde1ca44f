#!/usr/bin/env bash
# Sets up, builds and runs the installer inside the end-to-end sandbox.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build-demo" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSETWRIGHT_SANITIZE=ON -DSETWRIGHT_TESTS=OFF
cmake --build "$root/build-demo"
if [ ! -x "$root/build-demo/installer" ]; then
    echo "The installer executable is not built yet: nothing to run." >&2
    exit 0
fi
export SETWRIGHT_BUILD_DIR="$root/build-demo" SETWRIGHT_SOURCE_DIR="$root"
exec "$root/tests/e2e/sandbox.sh" "$root/tools/demo-inside.sh" "$@"

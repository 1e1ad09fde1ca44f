#!/usr/bin/env bash
# Runs inside the sandbox: the installer as a newcomer would start it. Without arguments it shows
# what the program serves so far: its version, its commands and the installer status.
set -uo pipefail
installer="$SETWRIGHT_BUILD_DIR/installer"
if [ $# -gt 0 ]; then
    exec "$installer" "$@"
fi
for args in "version" "help" "--query-status"; do
    echo "\$ installer $args"
    # shellcheck disable=SC2086
    "$installer" $args
    echo
done

#!/usr/bin/env bash
# Runs inside the sandbox: the installer as a newcomer would start it.
set -euo pipefail
"$SETWRIGHT_BUILD_DIR/installer" "$@"

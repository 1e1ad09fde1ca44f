#!/usr/bin/env bash
# Runs inside the sandbox: the installer as a newcomer would start it. With arguments it runs the
# installer with them. Without, it makes the sample installation source, serves it over HTTP on
# loopback, lists what it offers, installs a Velmo release with the "Web" preset and a setting,
# and lists the result.
set -uo pipefail
installer="$SETWRIGHT_BUILD_DIR/installer"
if [ $# -gt 0 ]; then
    exec "$installer" "$@"
fi
# shellcheck source=../tests/e2e/lib.sh
source "$SETWRIGHT_SOURCE_DIR/tests/e2e/lib.sh"
# shellcheck source=../tests/e2e/sample_source.sh
source "$SETWRIGHT_SOURCE_DIR/tests/e2e/sample_source.sh"
set +e

echo "Making the sample installation source and the host's package repository..."
sample_source_make /srv/sample
sample_host_repo
sample_source_serve /srv/sample
echo "The sample source is served at $SAMPLE_URL"
echo

show() {
    echo "\$ installer $*"
    "$installer" "$@" --source "$SAMPLE_URL" </dev/null
    echo "(exit code $?)"
    echo
}
show list
show list-all
show list velmo 18.5.0 --presets
show list velmo 18.5.0 --components
show install velmo 18.5.0 --preset Web --options port=8080 --dry-run
show install velmo 18.5.0 --preset Web --options port=8080
show list velmo
echo "\$ dpkg-query -W 'velmo*'"
dpkg-query -W -f '${Package} ${Version} ${db:Status-Status}\n' 'velmo*'
echo
echo "\$ cat /var/lib/velmo/patches.log"
cat /var/lib/velmo/patches.log

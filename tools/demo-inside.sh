#!/usr/bin/env bash
# Runs inside the sandbox: the installer as a newcomer would start it, on the sample installation
# source served over HTTP on loopback.
#
#   demo-inside.sh tour            lists what the source offers, installs a Velmo release with the
#                                  "Web" preset and a setting, and lists the result
#   demo-inside.sh text            the text wizard on this terminal
#   demo-inside.sh web             the web wizard through service mode; prints its address and
#                                  one-time secret and lasts until the wizard is left
#   demo-inside.sh run ARGS...     the installer with ARGS (and the sample source unless ARGS name one)
set -uo pipefail
installer="$SETWRIGHT_BUILD_DIR/installer"
mode=${1:-tour}
shift || true
# shellcheck source=../tests/e2e/lib.sh
source "$SETWRIGHT_SOURCE_DIR/tests/e2e/lib.sh"
# shellcheck source=../tests/e2e/sample_source.sh
source "$SETWRIGHT_SOURCE_DIR/tests/e2e/sample_source.sh"
set +e

# What the demo itself says goes to standard error where the installer's own output is the point.
say() {
    if [[ $mode == tour ]]; then echo "$@"; else echo "$@" >&2; fi
}

say "Making the sample installation source and the host's package repository..."
sample_source_make /srv/sample
sample_host_repo
sample_source_serve /srv/sample
say "The sample source is served at $SAMPLE_URL"
say

# The port of the web wizard, as the host's forwarder expects it.
readonly WEB_PORT=8447

case $mode in
    text)
        exec "$installer" --source "$SAMPLE_URL"
        ;;
    web)
        out=$(mktemp)
        "$installer" --service-mode --source "$SAMPLE_URL" </dev/null >"$out" || {
            cat "$out" >&2
            fail "service mode did not start the web wizard"
        }
        [[ $(<"$out") =~ Secret:\ ([a-z]+) ]] || fail "service mode printed no secret: $(<"$out")"
        secret=${BASH_REMATCH[1]}
        rm -f "$out"
        wait_until 60 port_listening "$WEB_PORT"
        echo "The web wizard runs. Open this address in a browser on this machine (it accepts"
        echo "the secret once; the certificate is the installer's own, so the browser asks first):"
        echo
        echo "    https://127.0.0.1:$WEB_PORT/?secret=$secret"
        echo
        echo "The demo ends when you leave the wizard (Exit), or with Ctrl-C."
        # Service mode has left the wizard running detached; the sandbox lasts as long as it does.
        while port_listening "$WEB_PORT"; do sleep 1; done
        exit 0
        ;;
    run)
        source_given=0
        for arg in "$@"; do
            [[ $arg == --source || $arg == --source=* ]] && source_given=1
        done
        if ((source_given)); then
            exec "$installer" "$@"
        fi
        exec "$installer" "$@" --source "$SAMPLE_URL"
        ;;
    tour) ;;
    *) fail "unknown demo mode '$mode'" ;;
esac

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

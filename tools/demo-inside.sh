#!/usr/bin/env bash
# Runs inside the sandbox: the installer as a newcomer would start it, on the sample installation
# source served over HTTP on loopback.
#
#   demo-inside.sh tour            lists what the source offers, installs a Velmo release with the
#                                  "Web" preset and a setting, and lists the result
#   demo-inside.sh text            the text wizard on this terminal
#   demo-inside.sh web             the web wizard through service mode; prints its address and
#                                  one-time secret and lasts as long as the wizard runs
#   demo-inside.sh run ARGS...     the installer with ARGS (and the sample source where the command
#                                  takes one and ARGS name none)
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

# The fixtures that the sample source and the host's repository are made from.
fixtures_sum() {
    (
        cd "$SETWRIGHT_SOURCE_DIR" &&
            find tests/fixtures/sample-source tests/e2e/sample_source.sh -type f -print0 | LC_ALL=C sort -z |
            xargs -0 sha256sum
    ) | sha256sum
}

# Made here, or, with SETWRIGHT_DEMO_CACHE (a directory the sandbox lets this write to), copied
# from what an earlier demo of this build made from the same fixtures.
prepare_sample() {
    local cache=${SETWRIGHT_DEMO_CACHE:-} sum=""
    rm -rf /srv/sample /srv/sample-host
    if [[ -n $cache ]]; then
        sum=$(fixtures_sum)
        if [[ -f $cache/fixtures.sum && $(<"$cache/fixtures.sum") == "$sum" ]]; then
            cp -a "$cache/sample" /srv/sample && cp -a "$cache/sample-host" /srv/sample-host ||
                fail "cannot copy the sample source from $cache"
            sample_host_repo_use /srv/sample-host "$cache/apt-lists"
            return
        fi
    fi
    say "Making the sample installation source and the host's package repository (once per build):"
    SAMPLE_PROGRESS=1
    sample_source_make /srv/sample
    sample_host_repo_make /srv/sample-host
    sample_host_repo_use /srv/sample-host
    [[ -n $cache ]] || return 0
    # Complete or not at all: the sum is written last.
    rm -rf "$cache/fixtures.sum" "$cache/sample" "$cache/sample-host" "$cache/apt-lists"
    cp -a /srv/sample "$cache/sample" && cp -a /srv/sample-host "$cache/sample-host" &&
        mkdir "$cache/apt-lists" && cp /var/lib/apt/lists/*sample-host* "$cache/apt-lists/" &&
        printf '%s\n' "$sum" >"$cache/fixtures.sum" || say "(the sample source could not be kept in $cache)"
}

prepare_sample
sample_source_serve /srv/sample
say "The sample source is served at $SAMPLE_URL"
say

# Whether the process runs (a zombie that nobody reaped has ended). Read by the shell itself: a
# Ctrl-C that killed a helper program here would look like the process's end.
running() {
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    stat=${stat##*) }
    [[ -n $stat && ${stat%% *} != Z ]]
}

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
        echo "The wizard's pages have no way out of it: the demo ends with Ctrl-C, or by itself when"
        echo "the wizard has had no request for 30 minutes."
        # Service mode has left the wizard running detached, in this process group: a Ctrl-C at the
        # terminal reaches it as it reaches this script. The installer stops once a package tool
        # has finished, answering the browser meanwhile; the sandbox lasts as long as it runs.
        installer_pid=$(pgrep -n -x "${installer##*/}")
        [[ -n $installer_pid ]] || fail "the web wizard's installer is not running"
        # The wizard runs detached: its words on how a stop ended are in its log, from here on.
        log=/var/log/velmo/install/setwright3.log
        log_start=$(stat -c %s "$log" 2>/dev/null || echo 0)
        interrupted=0
        trap 'interrupted=1' INT
        while running "$installer_pid"; do sleep 0.5; done
        ((interrupted == 0)) || {
            # The same one line as the progress page's banner, or, with no installation running, that
            # the stop changed nothing: the installer logs it once, as a line of its own (a debug log
            # also quotes it inside the answers to the page).
            outcome=$(tail -c "+$((log_start + 1))" "$log" 2>/dev/null |
                sed -n 's/^\[[^]]*\] #*\(Stopped at your request.*\)$/\1/p' | tail -n 1)
            echo
            echo "${outcome:-Stopped at your request. No installation was running: the stop changed nothing.}"
            exit 130
        }
        exit 0
        ;;
    run)
        # The sample source goes only where the command takes a source and names none: "help"
        # and "version" take no download options.
        add_source=1
        [[ ${1:-} != help && ${1:-} != version ]] || add_source=0
        for arg in "$@"; do
            [[ $arg == --source || $arg == --source=* ]] && add_source=0
        done
        if ((add_source)); then
            exec "$installer" "$@" --source "$SAMPLE_URL"
        fi
        exec "$installer" "$@"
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
show install velmo 18.5.0 --preset Web --options port=8080 admin-password=Demo-pass-1 --dry-run
show install velmo 18.5.0 --preset Web --options port=8080 admin-password=Demo-pass-1
show list velmo
echo "\$ dpkg-query -W 'velmo*'"
dpkg-query -W -f '${Package} ${Version} ${db:Status-Status}\n' 'velmo*'
echo
echo "\$ cat /var/lib/velmo/patches.log"
cat /var/lib/velmo/patches.log

#!/usr/bin/env bash
# Sets up, builds and runs the installer inside the end-to-end sandbox, on the sample installation
# source that the demo makes and serves there. The build is CI's (tools/configure.sh, build/).
#
#   tools/demo.sh            the tour: lists what the source offers, installs a Velmo release
#   tools/demo.sh --text     the text wizard on this terminal
#   tools/demo.sh --web      the web wizard, for a browser on this machine at https://127.0.0.1:8447/
#   tools/demo.sh ARGS...    the installer with ARGS, e.g. tools/demo.sh list; "help" and "version"
#                            run at once, without the sandbox
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
readonly WEB_PORT=8447

case ${1:-} in
    "") mode=(tour) ;;
    --text) mode=(text) ;;
    --web) mode=(web) ;;
    *) mode=(run "$@") ;;
esac

# What is up to date is not done again: the set-up runs when tools/setup.sh changed since it last
# ran for this build, and build/ is configured when it is not yet. tools/test.sh does both always.
setup_stamp=$root/build/.setup-done
setup_sum=$(sha256sum <"$root/tools/setup.sh")
if [[ ! -f $setup_stamp || $(<"$setup_stamp") != "$setup_sum" ]]; then
    "$root/tools/setup.sh"
    mkdir -p "$root/build"
    printf '%s\n' "$setup_sum" >"$setup_stamp"
fi
[[ -f $root/build/build.ninja ]] || "$root/tools/configure.sh"
cmake --build "$root/build" --target installer
export SETWRIGHT_BUILD_DIR="$root/build" SETWRIGHT_SOURCE_DIR="$root"
# The build is the tests' one, with the sanitizers; the demo shows the installer, not the leak
# check at its exit, whose tracer can itself crash now and then ("Tracer caught signal 11") and
# turn a run that succeeded into exit code 1. The tests keep it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# The sample source and the host's repository are made once per build and kept here, the one
# place inside the build tree that the sandbox lets the demo write to (demo-inside.sh).
export SETWRIGHT_OUTPUT_DIR="$root/build/demo-sample" SETWRIGHT_DEMO_CACHE="$root/build/demo-sample"
sandbox=$root/tests/e2e/sandbox.sh
inside=$root/tools/demo-inside.sh

# The command list, a command's help and the version need neither the sandbox nor a source: the
# installer gives them to any user before it sets anything up, so run as nobody it writes nothing
# on this machine. Where nobody cannot reach the build, the sandbox serves them as it serves the rest.
if [[ ${mode[0]} == run && (${mode[1]:-} == help || ${mode[1]:-} == version) ]]; then
    nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    if "${nobody[@]}" test -x "$root/build/installer" 2>/dev/null; then
        exec "${nobody[@]}" "$root/build/installer" "${mode[@]:1}"
    fi
fi

if [[ ${mode[0]} != web ]]; then
    # Ctrl-C is the installer's: it may finish a package tool's run before it stops.
    SETWRIGHT_SANDBOX_SIGNALS=pass exec "$sandbox" "$inside" "${mode[@]}"
fi

# The web wizard listens in the sandbox's own network namespace; a forwarder on this machine's
# loopback (and nowhere else) carries the browser's connections into it.
sandbox_pid=""
forward_pid=""
stop() {
    trap - INT TERM EXIT
    [[ -z $forward_pid ]] || kill "$forward_pid" 2>/dev/null || true
    # TERM ends the sandbox's script, and so everything inside.
    [[ -z $sandbox_pid ]] || kill -TERM "$sandbox_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
# Ctrl-C reaches the installer inside too (the sandbox and the forwarder, started in the
# background, ignore it): the installer stops once a package tool has finished, answering the
# browser meanwhile, and the demo waits for it. TERM ends everything at once.
interrupted=0
on_interrupt() {
    # On a line of its own: the terminal has just echoed the ^C.
    ((interrupted)) ||
        printf '\n%s\n' "demo: the installer stops (once a package tool has finished); the demo ends with it" >&2
    interrupted=1
}
trap on_interrupt INT
trap 'stop; exit 143' TERM
trap stop EXIT

SETWRIGHT_SANDBOX_SIGNALS=pass "$sandbox" "$inside" web </dev/null &
sandbox_pid=$!
# The forwarder enters the network namespace of the sandbox's first process (sandbox.sh, unshare,
# then it): it looks below the sandbox for a namespace that is really another one than this
# machine's and holds it open, so a process that ends while it looks is never taken for it.
python3 "$root/tools/demo-forward.py" --port "$WEB_PORT" --under "$sandbox_pid" &
forward_pid=$!
rc=0
while :; do
    rc=0
    wait -n "$sandbox_pid" "$forward_pid" || rc=$?
    # A Ctrl-C interrupts the wait while both still run.
    kill -0 "$sandbox_pid" 2>/dev/null && kill -0 "$forward_pid" 2>/dev/null || break
done
if ((interrupted)); then
    # The sandbox ends with the installer, if it has not already.
    while kill -0 "$sandbox_pid" 2>/dev/null; do wait "$sandbox_pid" || true; done
    sandbox_pid=""
    exit 130
fi
if ! kill -0 "$forward_pid" 2>/dev/null; then
    forward_pid=""
    echo "demo: the forwarder from 127.0.0.1:$WEB_PORT into the sandbox stopped" >&2
    exit 1
fi
sandbox_pid=""
exit "$rc"

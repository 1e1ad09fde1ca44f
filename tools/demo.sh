#!/usr/bin/env bash
# Sets up, builds and runs the installer inside the end-to-end sandbox, on the sample installation
# source that the demo makes and serves there. The build is CI's (tools/configure.sh, build/).
#
#   tools/demo.sh            the tour: lists what the source offers, installs a Velmo release
#   tools/demo.sh --text     the text wizard on this terminal
#   tools/demo.sh --web      the web wizard, for a browser on this machine at https://127.0.0.1:8447/
#   tools/demo.sh ARGS...    the installer with ARGS, e.g. tools/demo.sh list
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
    # The sandbox ends everything inside it on TERM.
    [[ -z $sandbox_pid ]] || kill -TERM "$sandbox_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM
trap stop EXIT

"$sandbox" "$inside" web </dev/null &
sandbox_pid=$!
# The forwarder enters the network namespace of the sandbox's first process (sandbox.sh, unshare,
# then it): it looks below the sandbox for a namespace that is really another one than this
# machine's and holds it open, so a process that ends while it looks is never taken for it.
python3 "$root/tools/demo-forward.py" --port "$WEB_PORT" --under "$sandbox_pid" &
forward_pid=$!
rc=0
wait -n "$sandbox_pid" "$forward_pid" || rc=$?
if ! kill -0 "$forward_pid" 2>/dev/null; then
    forward_pid=""
    echo "demo: the forwarder from 127.0.0.1:$WEB_PORT into the sandbox stopped" >&2
    exit 1
fi
sandbox_pid=""
exit "$rc"

# shellcheck shell=bash
# Helpers for end-to-end scripts. Source it first:
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# It refuses to go on outside tests/e2e/sandbox.sh, since e2e scripts change the machine they run
# on; a host-side script sets E2E_HOST_SIDE=1 before sourcing to use the helpers alone.

set -euo pipefail

# shellcheck disable=SC2034  # for the scripts that source this
INSTALLER="${SETWRIGHT_BUILD_DIR:-}/installer"
# shellcheck disable=SC2034
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Where the failure happened, as the test script's file:line.
_e2e_caller() {
    local i
    for ((i = 1; i < ${#BASH_SOURCE[@]}; i++)); do
        if [[ ${BASH_SOURCE[i]} != "${BASH_SOURCE[0]}" ]]; then
            echo "$(basename "${BASH_SOURCE[i]}"):${BASH_LINENO[i - 1]}"
            return
        fi
    done
    echo "?"
}

fail() {
    echo "FAIL ($(_e2e_caller)): $*" >&2
    exit 1
}

assert_eq() {
    local expected=$1 actual=$2 what=${3:-value}
    [[ $expected == "$actual" ]] || fail "$what: expected '$expected', got '$actual'"
}

assert_ne() {
    local unexpected=$1 actual=$2 what=${3:-value}
    [[ $unexpected != "$actual" ]] || fail "$what: did not expect '$actual'"
}

# assert_status <expected exit code> <command> [args...]
assert_status() {
    local expected=$1 rc=0
    shift
    "$@" || rc=$?
    [[ $rc == "$expected" ]] || fail "'$*' exited with $rc, expected $expected"
}

assert_file_exists() {
    [[ -e $1 ]] || fail "$1 does not exist"
}

assert_no_file() {
    [[ ! -e $1 && ! -L $1 ]] || fail "$1 exists"
}

# assert_file_contains <file> <text>: the text appears literally in the file.
assert_file_contains() {
    [[ -f $1 ]] || fail "$1 does not exist"
    grep -qF -- "$2" "$1" || fail "$1 does not contain '$2'; it holds:"$'\n'"$(head -c 4000 "$1")"
}

assert_file_not_contains() {
    [[ -f $1 ]] || fail "$1 does not exist"
    ! grep -qF -- "$2" "$1" || fail "$1 contains '$2'"
}

source "$(dirname "${BASH_SOURCE[0]}")/work_clock.sh"

# wait_until <seconds> <command> [args...]: polls until the command succeeds, within a bound of
# work time.
wait_until() {
    local wait_bound
    work_bound_start wait_bound "$1"
    shift
    until "$@"; do
        ! work_bound_spent wait_bound || fail "timed out waiting for: $*"
        sleep 0.1
    done
}

# True if something listens on the TCP port (any address).
port_listening() {
    [[ -n $(ss -Hltn "sport = :$1") ]]
}

# hold_port <port>: another program listens on the TCP port (IPv4 and IPv6) until release_port.
hold_port() {
    local ready
    ready=$(mktemp -d)/listening
    python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
s.bind(("::", int(sys.argv[1]))); s.listen(1)
open(sys.argv[2], "w").close()
time.sleep(600)' "$1" "$ready" &
    PORT_HOLDER=$!
    wait_until 20 test -e "$ready"
}
release_port() {
    kill "$PORT_HOLDER"
    wait "$PORT_HOLDER" 2>/dev/null || true
}

# audit_clean WHEN: dpkg's audit finds nothing left half done.
audit_clean() { assert_eq "" "$(dpkg --audit 2>&1)" "dpkg's audit after $1"; }

# hold_dpkg GATE [once]: an APT hook holds apt-get right before each of its dpkg calls (with once,
# the first only) until a line is written to the FIFO GATE; GATE.held tells that one is held.
# unhold_dpkg GATE takes the hook, the gate and its marks away.
hold_dpkg() {
    local hold="touch $1.held; cat $1 >/dev/null"
    [[ ${2-} != once ]] || hold="[ -e $1.passed ] || { $hold; touch $1.passed; }"
    rm -f "$1" "$1.held" "$1.passed"
    mkfifo "$1"
    echo "DPkg::Pre-Invoke {\"$hold\";};" >/etc/apt/apt.conf.d/99-hold-dpkg
}
unhold_dpkg() { rm -f /etc/apt/apt.conf.d/99-hold-dpkg "$1" "$1.held" "$1.passed"; }

# reached FILE PID WHAT: true once FILE exists; fails at once if the run PID ended first, with the
# run's output in $work/out and $work/err.
# shellcheck disable=SC2154  # work is the script's
reached() {
    [[ -e $1 ]] && return
    kill -0 "$2" 2>/dev/null || fail "the run ended before $3; stdout:"$'\n'"$(cat "$work/out")"$'\n'"stderr:"$'\n'"$(tail -n 30 "$work/err")"
    return 1
}

in_sandbox() {
    [[ -n ${SETWRIGHT_SANDBOX_ID:-} && $(stat -f -c %T /) == overlayfs ]]
}

if [[ ${E2E_HOST_SIDE:-0} != 1 ]] && ! in_sandbox; then
    echo "e2e scripts change the machine they run on: run them as tests/e2e/sandbox.sh <script>" >&2
    exit 2
fi

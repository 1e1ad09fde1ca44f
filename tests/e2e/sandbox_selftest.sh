#!/usr/bin/env bash
# Host-side check of sandbox.sh: starts sandboxes, two of them at once, watches the host from
# outside while they hold the installer's fixed paths, key and ports, and checks that they pass
# exit codes through and leave no mount or process behind, also when interrupted.
# Runs as root on the host, not inside a sandbox. Other tests may use the key and ports on the
# host meanwhile: only what belongs to the sandboxes started here counts as a leak.
E2E_HOST_SIDE=1
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly SANDBOX=$E2E_DIR/sandbox.sh
readonly SHM_KEY=321456
readonly PORTS=(10108 8447)
readonly PROBE=setwright-sandbox-probe
# Files the isolation script makes inside, as the host would see them if they leaked.
readonly PROBE_FILES=(/etc/"$PROBE" /var/log/velmo/install/"$PROBE" /root/.setwright/"$PROBE" /run/"$PROBE"
    /dev/"$PROBE" /dev/shm/"$PROBE" /usr/share/"$PROBE" /var/lib/dpkg/info/"$PROBE".list)
# It also writes its run id into the installer's lock file, which the host may have of its own.
readonly LOCK_FILE=/tmp/vmz-installer.lock

[[ $EUID -eq 0 ]] || fail "must run as root"

work=$(mktemp -d /var/tmp/setwright-selftest.XXXXXX)
readonly work
mkdir "$work/scripts" "$work/out"
started_pids=()
cleanup() {
    local pid i
    for pid in "${started_pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${started_pids[@]}"; do
        for ((i = 0; i < 100; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "$pid" 2>/dev/null || true
    done
    # --one-file-system: should a sandbox's mount ever show here, do not delete through it.
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

# Through the SETWRIGHT_* pass-through, this tags every process of the sandboxes started here.
readonly TAG=SETWRIGHT_SELFTEST_TAG=$work
sandbox() {
    env "$TAG" "$SANDBOX" "$@"
}

tagged_pids() {
    local environ
    for environ in $(grep -lzxF "$TAG" /proc/[0-9]*/environ 2>/dev/null); do
        environ=${environ#/proc/}
        echo "${environ%/environ}"
    done
}

describe_pids() {
    local pid
    for pid in "$@"; do
        echo "$pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    done
}

# The sandbox names its mounts setwright-*; the host must never see one.
sandbox_mounts() {
    findmnt -rn -o TARGET,SOURCE | awk '$2 ~ /^setwright-/' || true
}

# What of the sandboxes started here shows on the host; empty if nothing.
# usage: leaks [run id...]
leaks() {
    local path id port pid host_name
    local -a tagged
    mapfile -t tagged < <(tagged_pids)
    is_tagged() { [[ " ${tagged[*]} " == *" $1 "* ]]; }

    for path in "${PROBE_FILES[@]}"; do
        [[ ! -e $path && ! -L $path ]] || echo "file: $path"
    done
    for id in "$@"; do
        ! grep -qsF "$id" "$LOCK_FILE" || echo "$LOCK_FILE holds $id"
    done
    ! dpkg-query -W "$PROBE" >/dev/null 2>&1 || echo "package installed: $PROBE"
    host_name=$(uname -n)
    [[ $host_name == "$HOST_NAME" ]] || echo "host name: $host_name"
    # A segment or listener leaked from a sandbox belongs to one of its processes.
    for pid in $(awk -v key="$SHM_KEY" 'NR > 1 && $1 == key { print $5 }' /proc/sysvipc/shm); do
        ! is_tagged "$pid" || echo "shared memory: key $SHM_KEY of $(describe_pids "$pid")"
    done
    for port in "${PORTS[@]}"; do
        for pid in $(ss -Hltnp "sport = :$port" | grep -o 'pid=[0-9]*' | cut -d= -f2); do
            ! is_tagged "$pid" || echo "port $port: $(describe_pids "$pid")"
        done
    done
    sandbox_mounts | sed 's/^/mount: /'
}

assert_nothing_left() {
    local what=$1
    assert_eq "" "$(describe_pids $(tagged_pids))" "processes left after $what"
    assert_eq "" "$(leaks)" "leaks after $what"
}

write_script() {
    local name=$1
    shift
    printf '%s\n' "$@" >"$work/scripts/$name"
    echo "$work/scripts/$name"
}

# Waits for a line in a sandbox's output; false if the sandbox ended first. The bounds here are in
# work time: a busy machine makes them longer, only a hang spends them.
wait_for_line() {
    local out=$1 line=$2 pid=$3 bound
    work_bound_start bound 60
    until grep -qs "^$line" "$out"; do
        kill -0 "$pid" 2>/dev/null || return 1
        ! work_bound_spent bound || fail "timed out waiting for '$line' in $out"
        sleep 0.05
    done
}

# wait_ended PID WHAT: the sandbox ends within 20 s of work time after WHAT.
wait_ended() {
    local bound
    work_bound_start bound 20
    while kill -0 "$1" 2>/dev/null; do
        ! work_bound_spent bound || fail "sandbox.sh still runs 20 s of work time after $2"
        sleep 0.05
    done
}

HOST_NAME=$(uname -n)
readonly HOST_NAME
assert_eq "" "$(leaks)" "leaks of earlier runs"

# --- two isolation runs at once; the host sees none of it, during or after --------------------------
# Each holds its claims long enough for the other to reach them on a busy machine.
pids=()
for i in 1 2; do
    SETWRIGHT_SANDBOX_HOLD_SECONDS=12 sandbox "$E2E_DIR/sandbox_isolation.test.sh" >"$work/out/iso$i" 2>&1 &
    pids+=("$!")
    started_pids+=("$!")
done
holding=1
for i in 1 2; do
    wait_for_line "$work/out/iso$i" hold-start "${pids[i - 1]}" || holding=0
done
mapfile -t run_ids < <(awk '$1 == "run" { print $2 }' "$work"/out/iso*)
if ((holding)); then
    assert_eq 2 "${#run_ids[@]}" "run ids announced"
    assert_eq "" "$(leaks "${run_ids[@]}")" "leaks while two sandboxes hold the fixed paths, key and ports"
fi
for i in 1 2; do
    rc=0
    wait "${pids[i - 1]}" || rc=$?
    [[ $rc -eq 0 ]] || fail "isolation run $i exited with $rc:"$'\n'"$(cat "$work/out/iso$i")"
done
started_pids=()
((holding)) || fail "a run ended before both held their claims"
starts=$(awk '$1 == "hold-start" { print $2 }' "$work"/out/iso* | sort -n)
ends=$(awk '$1 == "hold-end" { print $2 }' "$work"/out/iso* | sort -n)
(($(tail -n1 <<<"$starts") < $(head -n1 <<<"$ends"))) || fail "the two runs did not hold their claims at the same time"
assert_eq "" "$(leaks "${run_ids[@]}")" "leaks after two isolation runs"
assert_nothing_left "two isolation runs"

# --- exit codes and arguments pass through -------------------------------------------------------
while IFS='|' read -r body expected; do
    script=$(write_script status.sh "$body")
    rc=0
    sandbox "$script" >/dev/null 2>&1 || rc=$?
    assert_eq "$expected" "$rc" "exit code of a sandboxed '$body'"
done <<'EOF'
exit 0|0
exit 7|7
false|1
kill -TERM $$|143
EOF
assert_nothing_left "the exit-code runs"

script=$(write_script args.sh 'printf "[%s]\n" "$#" "$@"')
assert_eq $'[3]\n[a b]\n[]\n[$x *]' "$(sandbox "$script" 'a b' '' '$x *')" "arguments seen inside"

# sandbox.sh starts the namespaces as a background job, which ignores SIGINT and SIGQUIT; the
# script must not inherit that, or it could not be interrupted nor test the installer's handlers.
script=$(write_script signals.sh 'grep "^SigIgn:" /proc/self/status')
assert_eq $'SigIgn:\t0000000000000000' "$(sandbox "$script")" "signals ignored inside"

# Descriptors the caller has open do not reach inside.
script=$(write_script fds.sh 'for fd in 3 7; do ! { echo leaked >&$fd; } 2>/dev/null || exit 1; done')
sandbox "$script" 3>>"$work/out/fd3" 7>>"$work/out/fd7" || fail "a descriptor of the caller is open inside"
assert_eq "" "$(cat "$work/out/fd3" "$work/out/fd7")" "written through the caller's descriptors"

# --- a missing build directory is no obstacle ------------------------------------------------------
script=$(write_script no-build.sh '[[ ! -e $SETWRIGHT_BUILD_DIR ]]')
SETWRIGHT_BUILD_DIR=$work/no-such-build sandbox "$script" 2>/dev/null || fail "a missing build directory stopped the sandbox"

# --- a daemon the script leaves running dies with the sandbox ---------------------------------------
script=$(write_script daemon.sh 'sleep 300 </dev/null >/dev/null 2>&1 &' 'exit 0')
sandbox "$script" || fail "the daemon script failed"
assert_nothing_left "a script that left a daemon"

# --- interrupting the sandbox ends everything in it ----------------------------------------------
script=$(write_script hang.sh 'sleep 300 &' 'echo started' 'wait')
while read -r signal expected; do
    # env: a background job of a script starts with SIGINT ignored (and SIGHUP too under nohup), and
    # bash cannot trap them then.
    rm -f "$work/out/hang"
    env --default-signal=INT,HUP "$TAG" "$SANDBOX" "$script" >"$work/out/hang" 2>&1 &
    pid=$!
    started_pids=("$pid")
    wait_for_line "$work/out/hang" started "$pid" || fail "hang.sh did not start: $(cat "$work/out/hang")"
    kill "-$signal" "$pid"
    wait_ended "$pid" "SIG$signal"
    rc=0
    wait "$pid" || rc=$?
    started_pids=()
    assert_eq "$expected" "$rc" "exit code of sandbox.sh on SIG$signal"
    assert_nothing_left "SIG$signal"
done <<'EOF'
TERM 143
INT 130
HUP 129
EOF

# --- with SETWRIGHT_SANDBOX_SIGNALS=pass the script handles a signal, and the sandbox waits for it ---
# The script stands for an installer that finishes a package tool's run before it stops: it goes on
# until the test lets it end through the gate, a pipe that the test holds open. It waits for the signal
# in `wait`, which a trapped signal ends at once.
script=$(write_script pass.sh \
    'handle() { kill "$sleeper" 2>/dev/null; echo "handling $1"; read -r _ <"$SETWRIGHT_OUTPUT_DIR/go"; exit "$2"; }' \
    "trap 'handle INT 5' INT" "trap 'handle TERM 6' TERM" 'sleep 600 & sleeper=$!' 'echo started' 'wait "$sleeper"')
while read -r signal target expected; do
    mkdir -p "$work/out/pass"
    rm -f "$work/out/pass/go" "$work/out/pass.log"
    mkfifo "$work/out/pass/go"
    exec {gate}<>"$work/out/pass/go"
    # setsid: a process group of its own, as a terminal's foreground job has.
    SETWRIGHT_SANDBOX_SIGNALS=pass SETWRIGHT_OUTPUT_DIR=$work/out/pass \
        setsid env --default-signal=INT "$TAG" "$SANDBOX" "$script" >"$work/out/pass.log" 2>&1 &
    pid=$!
    started_pids=("$pid")
    wait_for_line "$work/out/pass.log" started "$pid" || fail "pass.sh did not start: $(cat "$work/out/pass.log")"
    # Ctrl-C goes to the whole foreground process group; timeout(1) and kill send TERM to one process.
    if [[ $target == group ]]; then kill "-$signal" -- "-$pid"; else kill "-$signal" "$pid"; fi
    wait_for_line "$work/out/pass.log" "handling $signal" "$pid" ||
        fail "the sandbox ended before its script handled SIG$signal: $(cat "$work/out/pass.log")"
    kill -0 "$pid" 2>/dev/null || fail "sandbox.sh ended while its script handled SIG$signal"
    echo go >&"$gate"
    wait_ended "$pid" "its script could end"
    rc=0
    wait "$pid" || rc=$?
    started_pids=()
    exec {gate}>&-
    assert_eq "$expected" "$rc" "exit code of sandbox.sh passing SIG$signal"
    assert_nothing_left "passed SIG$signal"
done <<'EOF'
INT group 5
TERM one 6
EOF

# --- a separate disk mount below / gets its own copy-on-write layer --------------------------------------
mkdir "$work/data" "$work/mnt"
echo original >"$work/data/file"
echo keep >"$work/data/keep"
script=$(write_script mount.sh "set -e" "cd '$work/mnt'" \
    '[[ $(stat -f -c %T .) == overlayfs ]]' '[[ $(cat file) == original ]]' \
    'echo changed >file' 'echo new >new' 'rm keep')
# In a private mount namespace, so the host's mount table stays as it is.
unshare --mount --propagation private bash -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' \
    bind "$work/data" "$work/mnt" env "$TAG" "$SANDBOX" "$script" ||
    fail "the script could not use the separate mount inside"
assert_eq "original" "$(cat "$work/data/file")" "host copy of a file changed inside"
assert_no_file "$work/data/new"
assert_file_exists "$work/data/keep"
assert_nothing_left "the separate-mount run"

echo "sandbox self-test passed"

#!/usr/bin/env bash
# Runs one end-to-end test script in a throwaway copy of this machine.
#
#   sandbox.sh <script> [args...]
#
# The script runs with bash in private mount, network, IPC, UTS and PID namespaces, on a
# copy-on-write overlay of every disk file system, so the installer's fixed paths, ports and
# shared-memory key are real inside yet private to one test, and nothing written reaches the host.
# The exit code is the script's (125 if the sandbox could not be built). Must run as root.
#
# A signal ends everything inside at once; with SETWRIGHT_SANDBOX_SIGNALS=pass the script handles
# it and the sandbox ends with the script (see pass_signal).
#
# SETWRIGHT_SOURCE_DIR and SETWRIGHT_BUILD_DIR (defaults: this checkout and its build/) are bound
# read-only at the same paths inside, as is the script's directory. SETWRIGHT_OUTPUT_DIR, when set,
# is made on the host and bound writable at its path, for what a test leaves to be looked at
# (screenshots); nothing else reaches the host. Inside, SETWRIGHT_SANDBOX_ID
# names the run, PATH is the standard one, and of the caller's environment only SETWRIGHT_*, the
# sanitizer options, locale and TERM are kept.
#
# Nothing is made on the host: the layers live in a tmpfs of the private mount namespace, so
# they vanish with it, even when the whole process tree is killed.
set -euo pipefail
source "$(dirname "$(realpath -e -- "${BASH_SOURCE[0]}")")/work_clock.sh"

readonly SANDBOX_HOSTNAME=sandbox
readonly SANDBOX_PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# Disk file systems get their own overlay; pseudo and memory file systems are replaced or left out.
readonly OVERLAID_FSTYPES=" ext2 ext3 ext4 xfs btrfs f2fs jfs reiserfs zfs bcachefs overlay "
# Host mounts below these are replaced by fresh ones inside.
readonly REPLACED_TREES=(/proc /sys /dev /run /tmp)
# What the installer and the product keep between runs (log, cache, settings, rc files, download
# target, patches and feedback records, the panel's own trees, the package-tool files it writes):
# whatever the host holds of it, a test starts without it. Taken away in the overlay only.
readonly PRODUCT_STATE=(/var/log/velmo /var/cache/quorvatel_installer /var/quorvatel /var/lib/velmo
    /root/.setwright /root/.setwrightrc /root/.config/.setwrightrc /root/quorvatel
    /etc/velmo /etc/init.d/vmz /opt/vmz /usr/local/vmz
    /etc/apt/sources.list.d/50qx_setwright.list /etc/apt/auth.conf.d/50qx_setwright.conf
    /etc/apt/keyrings/setwright-products.gpg /etc/apt/sources.list.qz_back
    /etc/yum.repos.d/setwright-sources.repo /etc/sysconfig/rhn/sources.qzback)
# Where the layers are kept before the switch: /tmp of the private namespace, covered there only.
readonly STAGING=/tmp

die() {
    echo "sandbox: $*" >&2
    exit 125
}

# ---------------------------------------------------------------------------------------------
# Host side: start the namespaces and wait; on a signal, end everything in them.

unshare_pid=""

# --kill-child turns the death of unshare into SIGKILL for the namespace's init, and the kernel
# then kills everything else in the PID namespace.
kill_sandbox() {
    [[ -n $unshare_pid ]] || return 0
    local init_pid state i
    init_pid=$(pgrep -P "$unshare_pid" || true)
    kill -KILL "$unshare_pid" 2>/dev/null || true
    wait "$unshare_pid" 2>/dev/null || true
    unshare_pid=""
    # Return only once the namespaces are gone: a zombie init has released them.
    for ((i = 0; i < 200; i++)); do
        state=$(awk '{ print $3 }' "/proc/$init_pid/stat" 2>/dev/null || true)
        [[ -z $init_pid || -z $state || $state == Z ]] && break
        sleep 0.05
    done
}

on_signal() {
    trap - INT TERM HUP
    kill_sandbox
    exit "$1"
}

# With SETWRIGHT_SANDBOX_SIGNALS=pass (the demo on a terminal) a signal is the script's to handle,
# and the sandbox lasts until the script ends: the installer may defer a stop until a package
# tool has finished. SIGINT from the terminal reaches the processes inside, which share this
# process group, by itself; TERM and HUP are handed to the script's process.
pass_signal() {
    [[ -n $unshare_pid && $1 != INT ]] || return 0
    local init_pid script_pid
    init_pid=$(pgrep -P "$unshare_pid" || true)
    [[ -n $init_pid ]] || return 0
    # The oldest child of the namespace's init: orphans that init took in came later.
    script_pid=$(pgrep -o -P "$init_pid" || true)
    [[ -z $script_pid ]] || kill "-$1" "$script_pid" 2>/dev/null || true
}

# The guard against a hang, in work time: a script that has had its limit is ended as by TERM, so
# that a busy machine makes a test slower and only a hang ends it.
watcher=""
watch_work() {
    local bound
    work_bound_start bound "$1"
    # Its input is a pipe that only this script writes to: the script's end closes it and ends the
    # watch at once; the second between two looks at the bound is only the wait's pause.
    until work_bound_spent bound; do
        read -r -t 1 _ || (($? > 128)) || return 0
    done
    echo "sandbox: the test had $1 s of work time and did not end: it is ended" >&2
    kill -TERM "$2"
}

end_watcher() {
    [[ -z $watcher ]] || kill "$watcher" 2>/dev/null || true
    watcher=""
}

host_main() {
    (($# >= 1)) || die "usage: $0 <script> [args...]"
    [[ $EUID -eq 0 ]] || die "must run as root"
    local self script
    self=$(realpath -e -- "${BASH_SOURCE[0]}")
    script=$(realpath -e -- "$1" 2>/dev/null) || die "no such script: $1"
    shift

    SETWRIGHT_SOURCE_DIR=$(realpath -m -- "${SETWRIGHT_SOURCE_DIR:-${self%/tests/e2e/sandbox.sh}}")
    SETWRIGHT_BUILD_DIR=$(realpath -m -- "${SETWRIGHT_BUILD_DIR:-$SETWRIGHT_SOURCE_DIR/build}")
    if [[ -n ${SETWRIGHT_OUTPUT_DIR:-} ]]; then
        mkdir -p -- "$SETWRIGHT_OUTPUT_DIR" || die "cannot make $SETWRIGHT_OUTPUT_DIR"
        SETWRIGHT_OUTPUT_DIR=$(realpath -e -- "$SETWRIGHT_OUTPUT_DIR")
        export SETWRIGHT_OUTPUT_DIR
    fi
    local uuid
    read -r uuid </proc/sys/kernel/random/uuid
    export SETWRIGHT_SOURCE_DIR SETWRIGHT_BUILD_DIR SETWRIGHT_SANDBOX_ID=sandbox-${uuid%%-*}

    if [[ ${SETWRIGHT_SANDBOX_SIGNALS:-} == pass ]]; then
        trap 'pass_signal INT' INT
        trap 'pass_signal TERM' TERM
        trap 'pass_signal HUP' HUP
    else
        trap 'on_signal 130' INT
        trap 'on_signal 143' TERM
        trap 'on_signal 129' HUP
    fi
    trap 'end_watcher; kill_sandbox' EXIT
    # In the background so that a signal reaches the trap at once; <&0 keeps stdin, which bash
    # would otherwise replace with /dev/null for a background command.
    unshare --mount --net --ipc --uts --pid --fork --kill-child --propagation private \
        -- /bin/bash "$self" --inner "$PWD" "$script" "$@" <&0 &
    unshare_pid=$!
    if [[ -n ${SETWRIGHT_SANDBOX_WORK_LIMIT:-} ]]; then
        exec {watch_fd}> >(watch_work "$SETWRIGHT_SANDBOX_WORK_LIMIT" $$)
        watcher=$!
    fi
    local rc
    while :; do
        rc=0
        wait "$unshare_pid" || rc=$?
        # A signal handed on interrupts the wait while the sandbox still runs.
        kill -0 "$unshare_pid" 2>/dev/null || break
    done
    unshare_pid=""
    exit "$rc"
}

# ---------------------------------------------------------------------------------------------
# Inside the namespaces, as PID 1: build the root, switch to it, run the script.
# Starting a process is slow on some hosts, so commands here do as much as they can each.

is_replaced_tree() {
    local path=$1 tree
    for tree in "${REPLACED_TREES[@]}"; do
        [[ $path == "$tree" || $path == "$tree"/* ]] && return 0
    done
    return 1
}

# Disk file systems mounted on the host (/, and e.g. a separate /var or /home), parents first.
overlaid_mounts() {
    local target fstype
    findmnt -rn -o TARGET,FSTYPE | while read -r target fstype; do
        [[ $target != *\\* ]] || target=$(printf '%b' "$target")
        [[ $OVERLAID_FSTYPES == *" $fstype "* ]] || continue
        [[ $target == / ]] || ! is_replaced_tree "$target" || continue
        [[ -d $target ]] || continue
        printf '%s\n' "$target"
    done | LC_ALL=C sort -u
}

mount_overlays() {
    local root=$1 n=0 target layer
    local -a targets
    mapfile -t targets < <(overlaid_mounts)
    [[ ${targets[0]:-} == / ]] || die "the root file system is not a disk file system"
    for target in "${targets[@]}"; do
        # The overlay options separate paths with these.
        [[ $target != *[,:]* ]] || die "cannot overlay a mount whose path has ',' or ':': $target"
        layer=$STAGING/layers/$n
        mkdir -p "$layer/upper" "$layer/work" "$root$target"
        mount -t overlay -o "lowerdir=$target,upperdir=$layer/upper,workdir=$layer/work" \
            setwright-sandbox "$root$target" || die "cannot overlay $target"
        n=$((n + 1))
    done
}

make_dev() {
    local dev=$1/dev
    mount -t tmpfs -o mode=0755,nosuid,size=16m setwright-dev "$dev"
    # Copies of the nodes, not the host's /dev: files written there stay inside.
    cp -a /dev/null /dev/zero /dev/full /dev/random /dev/urandom /dev/tty "$dev/"
    mkdir "$dev/pts" "$dev/shm" "$dev/mqueue"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 setwright-devpts "$dev/pts"
    mount -t tmpfs -o mode=1777,nosuid,nodev setwright-shm "$dev/shm"
    mount -t mqueue -o nosuid,nodev,noexec setwright-mqueue "$dev/mqueue"
    ln -s /proc/self/fd pts/ptmx "$dev/"
    ln -s /proc/self/fd/0 "$dev/stdin"
    ln -s /proc/self/fd/1 "$dev/stdout"
    ln -s /proc/self/fd/2 "$dev/stderr"
}

make_proc() {
    local proc=$1/proc entry
    mount -t proc -o nosuid,nodev,noexec setwright-proc "$proc"
    # Kernel settings are read-only except those of the sandbox's own network, IPC and UTS
    # namespaces: the others would change the host. The writable ones are bound first, then carried
    # along by the recursive read-only bind of /proc/sys, which makes only its top read-only. (A
    # sandbox started inside a sandbox names itself through the host name.)
    for entry in net kernel/shmmax kernel/shmall kernel/shmmni kernel/sem \
        kernel/msgmax kernel/msgmnb kernel/msgmni kernel/hostname kernel/domainname; do
        [[ ! -e $proc/sys/$entry ]] || mount --bind "$proc/sys/$entry" "$proc/sys/$entry"
    done
    mount --rbind -o ro "$proc/sys" "$proc/sys"
    [[ ! -e $proc/sysrq-trigger ]] || mount --bind -o ro "$proc/sysrq-trigger" "$proc/sysrq-trigger"
}

make_sys() {
    local sys=$1/sys
    mount -t sysfs -o ro,nosuid,nodev,noexec setwright-sys "$sys"
    mount -t tmpfs -o mode=0755,nosuid,nodev,noexec setwright-cgroup "$sys/fs/cgroup"
}

# The checkout, the script's directory and the build tree, parents first so none hides another.
host_dirs() {
    local script=$1
    {
        echo "$SETWRIGHT_SOURCE_DIR"
        [[ -z ${script%/*} ]] || echo "${script%/*}"
        if [[ -d $SETWRIGHT_BUILD_DIR ]]; then
            echo "$SETWRIGHT_BUILD_DIR"
        else
            echo "sandbox: note: build directory $SETWRIGHT_BUILD_DIR does not exist" >&2
        fi
    } | LC_ALL=C sort -u
}

# The staging tmpfs covers /tmp, where these may be: they are opened before and bound through
# their descriptors after.
host_dir_paths=()
host_dir_fds=()
output_dir_fd=""

open_host_dirs() {
    local dir fd
    mapfile -t host_dir_paths < <(host_dirs "$1")
    for dir in "${host_dir_paths[@]}"; do
        exec {fd}<"$dir"
        host_dir_fds+=("$fd")
    done
    if [[ -n ${SETWRIGHT_OUTPUT_DIR:-} ]]; then
        exec {output_dir_fd}<"$SETWRIGHT_OUTPUT_DIR"
    fi
}

bind_host_dirs() {
    local root=$1 i fd
    mkdir -p "${host_dir_paths[@]/#/$root}"
    for ((i = 0; i < ${#host_dir_paths[@]}; i++)); do
        fd=${host_dir_fds[i]}
        mount --no-canonicalize --bind -o ro "/proc/self/fd/$fd" "$root${host_dir_paths[i]}"
        exec {fd}<&-
    done
    # Last, so that the read-only binds above (the build tree holds it) do not cover it.
    if [[ -n $output_dir_fd ]]; then
        mkdir -p "$root$SETWRIGHT_OUTPUT_DIR"
        mount --no-canonicalize --bind "/proc/self/fd/$output_dir_fd" "$root$SETWRIGHT_OUTPUT_DIR"
        exec {output_dir_fd}<&-
    fi
}

set_identity() {
    local root=$1
    echo "$SANDBOX_HOSTNAME" >/proc/sys/kernel/hostname
    echo "$SANDBOX_HOSTNAME" >"$root/etc/hostname"
    # No DNS here: the host name must resolve from /etc/hosts.
    printf '127.0.1.1\t%s\n' "$SANDBOX_HOSTNAME" >>"$root/etc/hosts"
    ip link set lo up
}

switch_root() {
    local root=$1 old=.setwright-old-root
    cd "$root"
    mkdir "$old"
    pivot_root . "$old"
    cd /
    # Nothing of the host's tree stays reachable, not even through /proc/1/root.
    umount -l "/$old"
    rmdir "/$old"
}

# Descriptors inherited from the caller (ctest passes one to its log) would let the script write
# to host files. Close-on-exec ones, among them the one bash reads this file through, never reach it.
close_inherited_fds() {
    local path fd key value flags
    for path in /proc/"$BASHPID"/fd/*; do
        fd=${path##*/}
        ((fd > 2)) || continue
        flags=""
        while read -r key value; do
            [[ $key != flags: ]] || flags=$value
        done 2>/dev/null <"/proc/$BASHPID/fdinfo/$fd" || continue
        [[ -n $flags ]] && ((8#$flags & 8#2000000)) && continue
        exec {fd}>&-
    done
}

# Fills env_vars with the script's environment.
script_environment() {
    local name
    env_vars=(PATH="$SANDBOX_PATH" HOME=/root USER=root LOGNAME=root SHELL=/bin/bash)
    while read -r name; do
        case $name in
            SETWRIGHT_* | ASAN_OPTIONS | UBSAN_OPTIONS | LSAN_OPTIONS | TERM | LANG | LANGUAGE | LC_* | TZ)
                env_vars+=("$name=${!name}")
                ;;
        esac
    done < <(compgen -e)
}

inner_main() {
    local cwd=$1 script=$2
    shift 2
    trap 'echo "sandbox: setup failed at: $BASH_COMMAND" >&2; exit 125' ERR
    set -E

    mount --make-rprivate /
    open_host_dirs "$script"
    # An overlay's upper layer must not be on an overlay; a tmpfs also frees it with the namespace.
    mount -t tmpfs -o mode=0700 setwright-staging "$STAGING"
    local root=$STAGING/root
    mkdir "$root"
    mount_overlays "$root"
    # In the overlay: the host's files stay, hidden by whiteouts of the upper layer.
    rm -rf --one-file-system "${PRODUCT_STATE[@]/#/$root}"
    make_dev "$root"
    make_proc "$root"
    make_sys "$root"
    mount -t tmpfs -o mode=1777,nosuid,nodev setwright-tmp "$root/tmp"
    mount -t tmpfs -o mode=0755,nosuid,nodev setwright-run "$root/run"
    mkdir -m 1777 "$root/run/lock"
    bind_host_dirs "$root"
    set_identity "$root"
    switch_root "$root"

    local -a env_vars
    script_environment
    close_inherited_fds
    cd -- "$cwd" 2>/dev/null || cd /
    trap - ERR
    set +E
    # Signals ignored by whoever started us would be inherited by the script; give it defaults.
    local rc=0
    env -i --default-signal "${env_vars[@]}" /bin/bash -- "$script" "$@" || rc=$?
    exit "$rc"
}

if [[ ${1:-} == --inner ]]; then
    shift
    inner_main "$@"
else
    host_main "$@"
fi

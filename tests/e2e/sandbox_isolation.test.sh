#!/usr/bin/env bash
# Each sandbox is a private copy of the machine: the installer's fixed paths, ports and
# shared-memory key can be taken exclusively, by several tests at the same time.
# tests/e2e/sandbox_selftest.sh runs two copies at once and watches the host meanwhile.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly SHM_KEY=321456
readonly PORTS=(10108 8447)
readonly PROBE=setwright-sandbox-probe
readonly HOLD_SECONDS=${SETWRIGHT_SANDBOX_HOLD_SECONDS:-2}
readonly CLAIMED=(/etc/"$PROBE" /var/log/velmo/install/"$PROBE" /root/.setwright/"$PROBE" /tmp/vmz-installer.lock
    /run/"$PROBE" /dev/"$PROBE" /dev/shm/"$PROBE")
run_id=$SETWRIGHT_SANDBOX_ID
echo "run $run_id"

# --- namespaces -------------------------------------------------------------------------------
assert_eq sandbox "$(uname -n)" "host name"
[[ $(tr '\0' ' ' </proc/1/cmdline) == *"sandbox.sh --inner "* ]] ||
    fail "PID 1 is '$(tr '\0' ' ' </proc/1/cmdline)', not the sandbox's init: the host's processes are visible"
assert_eq lo "$(ls /sys/class/net)" "network interfaces"
ip -o link show lo | grep -q '[<,]UP[,>]' || fail "loopback is down: $(ip -o link show lo)"
assert_eq "" "$(awk 'NR > 1' /proc/sysvipc/shm)" "shared-memory segments at start"

# --- file systems -----------------------------------------------------------------------------
assert_eq overlayfs "$(stat -f -c %T /)" "file system of /"
for dir in /tmp /run /dev/shm /sys/fs/cgroup; do
    assert_eq "$dir" "$(findmnt -n -o TARGET --target "$dir")" "mount point of $dir"
    assert_eq tmpfs "$(stat -f -c %T "$dir")" "file system of $dir"
done
assert_eq "" "$(ls -A /sys/fs/cgroup)" "contents of /sys/fs/cgroup"
if touch "$SETWRIGHT_SOURCE_DIR/.sandbox-write-probe" 2>/dev/null; then
    rm -f "$SETWRIGHT_SOURCE_DIR/.sandbox-write-probe"
    fail "the source tree is writable from inside the sandbox"
fi
[[ ! -d $SETWRIGHT_BUILD_DIR ]] || ls "$SETWRIGHT_BUILD_DIR" >/dev/null || fail "build directory unreadable"

# --- kernel settings: the sandbox's own namespaces are writable, the host's are not -------------
# Each writes the value back unchanged, so a failure here does no harm to the host.
rewrite_setting() {
    local value
    value=$(<"/proc/sys/$1")
    echo "$value" 2>/dev/null >"/proc/sys/$1"
}
for setting in kernel/shmmax kernel/sem net/ipv4/ip_forward; do
    rewrite_setting "$setting" || fail "cannot write /proc/sys/$setting, which is private to the sandbox"
done
for setting in kernel/pid_max fs/file-max; do
    ! rewrite_setting "$setting" || fail "/proc/sys/$setting of the host is writable from inside"
done

# --- the installer's fixed paths ----------------------------------------------------------------
# noclobber: if another run's files were visible here, creating ours would fail.
set -o noclobber
for path in "${CLAIMED[@]}"; do
    mkdir -p "$(dirname "$path")"
    echo "$run_id" >"$path" 2>/dev/null || fail "$path already exists: it holds '$(cat "$path")'"
done
set +o noclobber

# --- the package database ------------------------------------------------------------------------
! dpkg-query -W "$PROBE" >/dev/null 2>&1 || fail "$PROBE is already installed"
pkg=$(mktemp -d)
mkdir -p "$pkg/DEBIAN" "$pkg/usr/share/$PROBE"
printf 'Package: %s\nVersion: 1.0\nArchitecture: all\nMaintainer: Setwright tests <tests@invalid>\nDescription: sandbox probe\n' \
    "$PROBE" >"$pkg/DEBIAN/control"
echo "$run_id" >"$pkg/usr/share/$PROBE/owner"
dpkg-deb --root-owner-group --build "$pkg" "$pkg.deb" >/dev/null
dpkg -i "$pkg.deb" >/dev/null || fail "dpkg -i failed inside the sandbox"
assert_eq "install ok installed" "$(dpkg-query -W -f '${Status}' "$PROBE")" "status of $PROBE"

# --- the shared-memory key and the ports, held long enough for a parallel run to overlap -------
python3 - "$SHM_KEY" "$HOLD_SECONDS" "${PORTS[@]}" <<'EOF' || fail "could not hold the shared-memory key and ports"
import ctypes, errno, os, socket, sys, time

key, hold, ports = int(sys.argv[1]), float(sys.argv[2]), [int(p) for p in sys.argv[3:]]
IPC_CREAT, IPC_EXCL, IPC_RMID = 0o1000, 0o2000, 0
libc = ctypes.CDLL(None, use_errno=True)
libc.shmget.argtypes = [ctypes.c_int, ctypes.c_size_t, ctypes.c_int]
libc.shmctl.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_void_p]

def exclusive_segment():
    shmid = libc.shmget(key, 4096, IPC_CREAT | IPC_EXCL | 0o600)
    return shmid, ctypes.get_errno()

shmid, err = exclusive_segment()
if shmid < 0:
    sys.exit(f"shmget({key}, IPC_EXCL): {os.strerror(err)}")
# The claim must really be exclusive, or holding it proves nothing.
again, err = exclusive_segment()
if again >= 0 or err != errno.EEXIST:
    sys.exit(f"a second exclusive shmget({key}) did not fail with EEXIST")

listeners = []
for port in ports:
    listener = socket.socket()  # no SO_REUSEADDR: a second listener must fail
    try:
        listener.bind(("0.0.0.0", port))
    except OSError as e:
        sys.exit(f"bind to port {port}: {e}")
    listener.listen()
    listeners.append(listener)
    try:
        socket.socket().bind(("0.0.0.0", port))
        sys.exit(f"a second bind to port {port} succeeded")
    except OSError as e:
        if e.errno != errno.EADDRINUSE:
            raise
    with socket.create_connection(("127.0.0.1", port), timeout=5) as client:
        peer, _ = listener.accept()
        client.sendall(b"x")
        if peer.recv(1) != b"x":
            sys.exit(f"no data over loopback on port {port}")
        peer.close()

print("hold-start", time.time_ns(), flush=True)
time.sleep(hold)
print("hold-end", time.time_ns(), flush=True)
libc.shmctl(shmid, IPC_RMID, None)
EOF

# --- nothing of another run showed up meanwhile ------------------------------------------------
for path in "${CLAIMED[@]}" "/usr/share/$PROBE/owner"; do
    assert_eq "$run_id" "$(cat "$path")" "owner of $path"
done
echo "sandbox $run_id isolated"

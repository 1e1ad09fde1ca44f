#!/usr/bin/env bash
# When the status record's segment cannot be had, or belongs to another user, the installer
# says so, keeps its progress to itself and leaves the foreign segment untouched.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly STATUS=$SETWRIGHT_BUILD_DIR/test-programs/status_reader
readonly SHM_KEY=321456
work=$(mktemp -d)

# plant_segment <size> <user>: a segment under the installer's key, open to all, filled with 'x'.
plant_segment() {
    python3 - "$SHM_KEY" "$1" "$2" <<'PY' || fail "could not plant a segment"
import ctypes, os, pwd, sys
key, size, user = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
os.setuid(pwd.getpwnam(user).pw_uid)
libc = ctypes.CDLL(None, use_errno=True)
libc.shmget.argtypes = [ctypes.c_int, ctypes.c_size_t, ctypes.c_int]
libc.shmat.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
libc.shmat.restype = ctypes.c_void_p
libc.shmdt.argtypes = [ctypes.c_void_p]
shmid = libc.shmget(key, size, 0o1000 | 0o666)
if shmid < 0:
    sys.exit("shmget: " + os.strerror(ctypes.get_errno()))
address = libc.shmat(shmid, None, 0)
ctypes.memset(address, ord("x"), size)
libc.shmdt(address)
PY
}
# The planted segment still holds nothing but 'x', read as its owner would.
segment_untouched() {
    python3 - "$SHM_KEY" <<'PY'
import ctypes, sys
libc = ctypes.CDLL(None, use_errno=True)
libc.shmget.argtypes = [ctypes.c_int, ctypes.c_size_t, ctypes.c_int]
libc.shmat.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
libc.shmat.restype = ctypes.c_void_p
shmid = libc.shmget(int(sys.argv[1]), 0, 0)
address = libc.shmat(shmid, None, 0)
data = ctypes.string_at(address, 100)
sys.exit(0 if data == b"x" * 100 else 1)
PY
}
remove_segment() { ipcrm -M "$SHM_KEY"; }

for case in "too small:100:root" "of another user:20564:nobody"; do
    IFS=: read -r what size user <<<"$case"
    plant_segment "$size" "$user"
    "$STATUS" stage 2 3 2>"$work/stderr" || fail "stage with a segment $what failed"
    assert_file_contains "$work/stderr" "Error: Can't create/access to shm segment: "
    assert_file_contains "$work/stderr" "Remove status reporter feature will unavailable."
    "$STATUS" show >"$work/show" 2>/dev/null
    assert_file_contains "$work/show" "attached=0"
    assert_file_contains "$work/show" "stage=0"
    segment_untouched || fail "the segment $what was written"
    remove_segment
done

# The same user's segment left open to others by an older run is closed to them before use.
plant_segment 20564 root
"$STATUS" stage 1 10
read -r _ _ perms _ < <(awk -v key="$SHM_KEY" 'NR > 1 && $1 == key' /proc/sysvipc/shm)
assert_eq 600 "$perms" "permissions of a reused segment"
assert_eq 1 "$("$STATUS" show | sed -n 's/^stage=//p')" "stage in the reused segment"
echo "unavailable status record ok"

#!/usr/bin/env bash
# /tmp is writable by every user: what another user plants at the lock file's path must not
# become the root installer's lock, must not redirect its open elsewhere and must not hang it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly LOCK_FILE=/tmp/vmz-installer.lock
readonly TARGET=/tmp/lock-target
readonly REFUSED="error: Failed to lock the file $LOCK_FILE due to system error:"

# expect_refused <what>: taking and looking up a slot both fail with the lock-file error.
expect_refused() {
    local out rc=0
    out=$(timeout 10 "$LOCK_HOLDER" try 0) || rc=$?
    assert_eq 4 "$rc" "exit code of a lock with $1"
    [[ $out == "$REFUSED"* ]] || fail "lock with $1 printed '$out'"
    rc=0
    out=$(timeout 10 "$LOCK_HOLDER" holder 0) || rc=$?
    assert_eq 4 "$rc" "exit code of a holder lookup with $1"
}

# A symbolic link, dangling or to an existing file of root: neither is followed.
ln -s "$TARGET" "$LOCK_FILE"
expect_refused "a dangling symbolic link"
assert_no_file "$TARGET"
echo "root data" >"$TARGET"
expect_refused "a symbolic link to a root file"
assert_eq "root data" "$(cat "$TARGET")" "content of the link's target"
rm "$LOCK_FILE"

# A file of another user.
install -o nobody -m 0666 /dev/null "$LOCK_FILE"
expect_refused "a file of another user"
rm "$LOCK_FILE"

# A FIFO of another user, which a blocking open for writing would wait on for ever.
mkfifo -m 0666 "$LOCK_FILE"
chown nobody "$LOCK_FILE"
expect_refused "a FIFO of another user"
rm "$LOCK_FILE"

# With the path free again the lock works and makes its own private file.
assert_eq "taken" "$("$LOCK_HOLDER" try 0)" "slot 0 on a fresh lock file"
assert_eq "600 0" "$(stat -c '%a %u' "$LOCK_FILE")" "mode and owner of the lock file"
echo "lock file safety ok"

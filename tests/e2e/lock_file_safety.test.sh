#!/usr/bin/env bash
# /tmp is writable by every user: what another user plants at the lock file's path must not
# become the root installer's lock, must not redirect its open elsewhere, must not hang it and
# must not keep it from running. The planted thing is moved aside and a private file made anew.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
readonly LOCK_FILE=/tmp/vmz-installer.lock
readonly TARGET=/tmp/lock-target

# expect_replaced <what>: taking a slot works and leaves a private regular file of root.
expect_replaced() {
    local out rc=0
    out=$(timeout 10 "$LOCK_HOLDER" try 0) || rc=$?
    assert_eq 0 "$rc" "exit code of a lock with $1"
    assert_eq "taken" "$out" "lock with $1"
    [[ -f $LOCK_FILE && ! -L $LOCK_FILE ]] || fail "no regular lock file after $1"
    assert_eq "600 0" "$(stat -c '%a %u' "$LOCK_FILE")" "mode and owner of the lock file after $1"
}

# A symbolic link, dangling or to an existing file of root: neither is followed.
setpriv --reuid=nobody --regid=nogroup --clear-groups -- ln -s "$TARGET" "$LOCK_FILE"
expect_replaced "a dangling symbolic link"
assert_no_file "$TARGET"
rm "$LOCK_FILE"
echo "root data" >"$TARGET"
setpriv --reuid=nobody --regid=nogroup --clear-groups -- ln -s "$TARGET" "$LOCK_FILE"
expect_replaced "a symbolic link to a root file"
assert_eq "root data" "$(cat "$TARGET")" "content of the link's target"
rm "$LOCK_FILE"

# A file of another user.
install -o nobody -m 0666 /dev/null "$LOCK_FILE"
expect_replaced "a file of another user"
rm "$LOCK_FILE"

# A FIFO of another user, which a blocking open for writing would wait on for ever.
mkfifo -m 0666 "$LOCK_FILE"
chown nobody "$LOCK_FILE"
expect_replaced "a FIFO of another user"

# A directory with content, which cannot be removed: it is moved aside with what it holds.
rm -f "$LOCK_FILE" "$LOCK_FILE".aside-*
setpriv --reuid=nobody --regid=nogroup --clear-groups -- mkdir -p "$LOCK_FILE/sub"
echo "kept" | setpriv --reuid=nobody --regid=nogroup --clear-groups -- tee "$LOCK_FILE/sub/data" >/dev/null
expect_replaced "a directory with content"
shopt -s nullglob
aside=("$LOCK_FILE".aside-*)
shopt -u nullglob
assert_eq 1 "${#aside[@]}" "moved-aside copies of the directory"
assert_eq "kept" "$(cat "${aside[0]}/sub/data")" "content of the directory moved aside"
rm -r "${aside[@]}"

# A lock file of our own stays as it is.
inode=$(stat -c %i "$LOCK_FILE")
expect_replaced "our own lock file"
assert_eq "$inode" "$(stat -c %i "$LOCK_FILE")" "inode of our own lock file"
echo "lock file safety ok"

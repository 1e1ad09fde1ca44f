#!/usr/bin/env bash
# microupdates.xml may hold work an earlier version owed, so it is trusted only as the ledger is:
# a FIFO there, a file of another owner, one writable by others, a symbolic link or a hard link
# makes an update end promptly, refused with the file named and nothing changed. The mirror case:
# root's own file, readable by all, is read and the update succeeds.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/patch_follow_up_lib.sh"

flow_run 0 "${INSTALL[@]}"
cp "$MUDB" "$work/mudb"
restore() { rm -f "$MUDB" /root/elsewhere.xml && cp "$work/mudb" "$MUDB" && chmod 0644 "$MUDB"; }

declare -A PLANTS=(
    [fifo]="rm -f $MUDB && mkfifo -m 0600 $MUDB"
    [foreign]="chown nobody $MUDB"
    [writable]="chmod 0666 $MUDB"
    [link]="mv $MUDB /root/elsewhere.xml && ln -s /root/elsewhere.xml $MUDB"
    [hard_link]="ln $MUDB /root/elsewhere.xml"
)
declare -A REASONS=([fifo]="it is not a regular file" [foreign]="it is not root's own"
    [writable]="it is writable by others than root" [link]="it is a symbolic link" [hard_link]="it has more than one link")

for plant in fifo foreign writable link hard_link; do
    echo "--- microupdates.xml: $plant" >&2
    restore
    eval "${PLANTS[$plant]}"
    rc=0
    timeout -k 10 300 "$INSTALLER" "${UPDATE[@]}" </dev/null >"$work/out" 2>"$work/err" || rc=$?
    [[ $rc != 124 && $rc != 137 ]] || fail "the update beside the $plant did not end within 300 s"
    assert_ne 0 "$rc" "exit code of the update beside the $plant"
    words
    assert_file_contains "$work/words" "$MUDB may hold work the installer still owes, but it cannot be trusted (${REASONS[$plant]})"
    assert_eq 1 "$(runs "$RESTART_LOG")" "restarts beside the $plant"
    assert_no_file "$RECORD"
done

echo "--- root's own file" >&2
restore
flow_run 0 "${UPDATE[@]}"
assert_file_contains "$MUDB" '<patch version="1"'
echo "flow open work trust microupdates.xml ok"

#!/usr/bin/env bash
# A damaged ledger on a full file system: the entry that stands for it cannot be written, so the
# update ends on the full file system and the ledger stays where it was, whole. Once space is freed
# the next update keeps it aside, with the entry that names it in its place, and is refused naming
# it; so is the update after that.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly STATE=/root/.setwright
flow_setup
flow_run 0 install velmo 18.5.0 --components base --source "$LOCAL"
printf 'setwright open work 3\nentry install\nrelease velmo 18.5.0\ncommand installer install velmo\n' >"$RECORD"
chmod 0600 "$RECORD"
cp "$RECORD" "$work/record"

echo "--- the ledger's file system is full" >&2
fill "$STATE"
chmod 0700 "$STATE"
flow_run 1 update --source "$LOCAL"
assert_file_contains "$work/out" "The file system that holds $STATE"
cmp -s "$work/record" "$RECORD" || fail "the damaged ledger was not left where it was"
assert_no_file "$RECORD.unreadable"
assert_eq "" "$(find "$STATE" -maxdepth 1 -name 'open-work.*')" "files beside the ledger"

echo "--- space freed" >&2
rm "$STATE/.filler"
for run in first second; do
    flow_run 1 update --source "$LOCAL"
    cat "$work/out" "$work/err" >"$work/words"
    assert_file_contains "$work/words" "$RECORD.unreadable"
    assert_file_not_contains "$work/words" "finishing it first"
    cmp -s "$work/record" "$RECORD.unreadable" || fail "the ledger was not kept aside as it was ($run update)"
    assert_file_contains "$RECORD" "kept $RECORD.unreadable"
done
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
umount "$STATE"
echo "flow open work unreadable full disk ok"

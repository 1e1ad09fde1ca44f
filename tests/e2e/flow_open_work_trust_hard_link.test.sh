#!/usr/bin/env bash
# A genuine record with a second hard link: an update never acts on it, says so once and moves it
# aside in root's directory. Once the other link is gone and the record is back, the next update
# finishes it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_trust_lib.sh"
trust_setup
killed_in_post
ln "$RECORD" /root/planted-link
cp "$RECORD" "$work/record"

run_bounded "${UPDATE[@]}"
assert_eq 0 "$rc" "exit code of the update beside the untrusted record"
untrusted_once "it has more than one link"
assert_no_file "$POST_LOG"
assert_no_file "$RECORD"
assert_eq "$(stat -c %i /root/planted-link)" "$(stat -c %i "$RECORD.unreadable")" "the record moved aside"
cmp -s "$work/record" "$RECORD.unreadable" || fail "the record moved aside was changed"

rm /root/planted-link
mv "$RECORD.unreadable" "$RECORD"
run_bounded "${UPDATE[@]}"
assert_eq 0 "$rc" "exit code of the update with the record of one link"
finished_once
echo "open work trust: hard link ok"

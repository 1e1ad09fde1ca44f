#!/usr/bin/env bash
# The installation's post action owed, then dpkg's status file emptied: a package database that
# answers nothing is no answer. An update refuses, runs nothing and writes nothing off. Mirror case:
# the status file put back, the update runs the owed post action once.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
add_counted_post_action

echo "--- the post action owed" >&2
touch "$POST_FAILS"
flow_run 1 install velmo 18.5.0 --components base --source "$LOCAL"
rm "$POST_FAILS"
cp /var/lib/dpkg/status "$work/status"
cp "$RECORD" "$work/record"

echo "--- dpkg's status file empty: refused, nothing written off" >&2
: >/var/lib/dpkg/status
run_any update --source "$LOCAL"
[[ $rc != 0 ]] || fail "the update on an empty dpkg database exited 0: $(cat "$work/words")"
assert_file_not_contains "$work/words" "the product is removed now"
cmp -s "$RECORD" "$work/record" || fail "the record changed:"$'\n'"$(cat "$RECORD")"
assert_eq 1 "$(runs "$POST_LOG")" "post action runs on an empty database"

echo "--- mirror: the status file back, the update runs the post action" >&2
cp "$work/status" /var/lib/dpkg/status
flow_run 0 update --source "$LOCAL"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs after the update"
assert_no_file "$RECORD"
echo "flow open work state empty dpkg ok"

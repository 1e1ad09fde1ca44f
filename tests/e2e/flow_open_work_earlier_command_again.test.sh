#!/usr/bin/env bash
# The installation's post action owed, then velmo-common removed by hand with --force-depends while
# velmo-core stays installed: an update refuses and names the installation again first. That command
# is the way out it names: it installs velmo-common at the release and runs the owed post action
# once, on the product whole, and owes nothing. Mirror case: a further update then runs nothing again.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
add_counted_post_action
INSTALL=(install velmo 18.5.0 --components base --source "$LOCAL")

echo "--- the post action owed, then velmo-common removed by hand" >&2
touch "$POST_FAILS"
flow_run 1 "${INSTALL[@]}"
rm "$POST_FAILS"
dpkg --remove --force-depends velmo-common >"$work/dpkg" 2>&1 || fail "dpkg --remove failed: $(cat "$work/dpkg")"
assert_eq "ii " "$(state_of velmo-core)" "velmo-core's state"

echo "--- an update refuses and names the installation again first" >&2
flow_run 1 update --source "$LOCAL"
words
assert_file_contains "$work/words" "velmo-common (not installed)"
grep -A3 "Ways out" "$work/words" | grep -qF "$INSTALLER install velmo 18.5.0 --components base --source $LOCAL" ||
    fail "the installation again is not the first way out: $(cat "$work/words")"
assert_eq 1 "$(runs "$POST_LOG")" "post action runs after the update"

echo "--- the way out it names: the installation again" >&2
flow_run 0 "${INSTALL[@]}"
words
assert_eq 2 "$(runs "$POST_LOG")" "post action runs after the installation again"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
assert_no_file "$RECORD"
assert_file_contains "$MUDB" 'version="18.5.0"'
audit_clean "the installation again"
flow_run 0 update --source "$LOCAL"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs after a further update"
echo "flow open work earlier command again ok"

#!/usr/bin/env bash
# Every command that the installer prints to be pasted does what it says when pasted as printed, on
# an installation made from a source of its own (--source): the refusal's ways out after a failed
# post action (the update once the cause is gone, the give-up), and the command that forgets what
# was given up, as --query-status prints it, which names no source.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
add_counted_post_action

# way PATTERN: the command of the refusal's way out whose line holds PATTERN, as printed.
way() { sed -n "s/^  - .*$1[^:]*: \(.*\) ([a-z].*$/\1/p" "$work/words" | head -n 1; }
# pasted COMMAND: run through the shell as an admin pastes it; its output in $work/words.
pasted() {
    local rc=0
    bash -c "$1" </dev/null >"$work/words" 2>&1 || rc=$?
    PASTED_STATUS=$rc
}

echo "--- the update that the refusal names, once the cause is gone" >&2
touch "$POST_FAILS"
flow_run 1 install velmo 18.5.0 --components base --source "$LOCAL"
words
update=$(way "remove the cause and run")
[[ $update == *" update --source $LOCAL" ]] || fail "the update way: '$update'; words: $(cat "$work/words")"
rm -f "$POST_FAILS"
pasted "$update"
assert_eq 0 "$PASTED_STATUS" "the pasted update; its words: $(tail -n 20 "$work/words")"
assert_no_file "$RECORD"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs once the update took the owed step"

echo "--- the give-up that the refusal names" >&2
dpkg -P velmo-core velmo-common >/dev/null
touch "$POST_FAILS"
flow_run 1 install velmo 18.5.0 --components base --source "$LOCAL"
words
give_up=$(way "give up the steps owed for the installation of velmo 18.5.0 alone")
[[ $give_up == *"--abandon-unfinished=velmo:18.5.0"* ]] || fail "the give-up way: '$give_up'"
pasted "$give_up"
assert_eq 0 "$PASTED_STATUS" "the pasted give-up; its words: $(tail -n 20 "$work/words")"
assert_file_contains "$RECORD" "given-up post"
assert_eq 3 "$(runs "$POST_LOG")" "the given-up post action did not run again"

echo "--- the forget command that --query-status prints, which names no source" >&2
"$INSTALLER" --query-status >"$work/status" 2>&1 || fail "status query failed: $(cat "$work/status")"
# The given-up action is named by what it runs, so that it can be run by hand.
assert_file_contains "$work/status" "(post actions: /usr/local/sbin/velmo-post)"
forget=$(sed -n 's/.*Once they are done by hand, forget them: \(.*\)$/\1/p' "$work/status" | head -n 1)
[[ $forget == *" update --clear-abandoned" ]] || fail "the forget command: '$forget'; status: $(cat "$work/status")"
pasted "$forget"
assert_eq 0 "$PASTED_STATUS" "the pasted forget command; its words: $(tail -n 20 "$work/words")"
assert_file_contains "$work/words" "is forgotten, as --clear-abandoned asks"
assert_no_file "$RECORD"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
sources_as_found "the forget command"
echo "driver pasted ways out ok"

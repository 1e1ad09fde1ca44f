#!/usr/bin/env bash
# A post action that always fails leaves the record of the unfinished installation open, as dpkg
# keeps a half-configured package, but no command is locked out by it: an update tries the owed step
# again and, failing, says which earlier run left what, which step failed, the record's file and the
# ways out, with a non-zero exit; --abandon-unfinished gives the owed work up on purpose, and the
# ledger, later runs, a listing and a status query name it as given up until --clear-abandoned
# forgets it, and then none of them does; removing
# the product that the post action belongs to goes ahead and writes the record off without running
# the failing action again, and removing the one component whose own post action fails, as the failed
# add's way out prints it, writes off that action and takes the rest.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup

# The build gets a post action that counts its runs and fails.
add_post_action <<EOF
#!/bin/sh
echo ran >>$POST_LOG
exit 1
EOF

INSTALL=(install velmo 18.5.0 --components base --source "$LOCAL")
UPDATE=(update --source "$LOCAL")
post_runs() { [[ -e $POST_LOG ]] && wc -l <"$POST_LOG" || echo 0; }

# The refusal of a run because of the record: what, which step, where, and every way out.
refused_with_ways_out() {
    local what=$1
    assert_file_contains "$work/out" "installer install velmo 18.5.0 --components base --source $LOCAL) left"
    assert_file_contains "$work/out" "left the installation of velmo 18.5.0 unfinished"
    assert_file_contains "$work/out" "recorded in $RECORD"
    assert_file_contains "$work/out" "$what"
    assert_file_contains "$work/out" "remove the product"
    assert_file_contains "$work/out" "--abandon-unfinished"
    assert_file_exists "$RECORD"
}

echo "--- the installation fails in its post action" >&2
flow_run 1 "${INSTALL[@]}"
assert_file_contains "$work/out" "An error occurred during performing of installation POST actions: the log $LOG says \
which action failed and why."
# Its own failure: this run left the entry, and its packages are all in.
assert_file_contains "$work/out" "This run ("
assert_file_not_contains "$work/out" "earlier run ("
assert_file_not_contains "$work/out" "Not all packages were installed"
assert_eq 1 "$(post_runs)" "post action runs of the failed installation"
assert_eq "remains post extensions record patches" "$(grep '^remains' "$RECORD")" "steps owed"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"

echo "--- a plain update tries the owed step again and is refused with the ways out" >&2
flow_run 1 "${UPDATE[@]}"
refused_with_ways_out "The owed post actions failed again"
assert_eq 2 "$(post_runs)" "post action runs after the update"

echo "--- help tells what the option gives up" >&2
"$INSTALLER" help update --verbose >"$work/help" 2>&1 || fail "help failed"
assert_file_contains "$work/help" "--abandon-unfinished"
assert_file_contains "$work/help" "they are never taken"

echo "--- removing the component of the failing post action writes the record off" >&2
flow_run 0 remove --components base --source "$LOCAL"
assert_file_contains "$work/err" "this run removes the product, so those steps are written off and not taken"
assert_no_file "$RECORD"
assert_eq 2 "$(post_runs)" "post action runs after the removal"
no_velmo_installed
audit_clean "the removal"

echo "--- the same with the extended options, and the owed work given up on purpose" >&2
flow_run 1 "${INSTALL[@]}"
assert_eq 3 "$(post_runs)" "post action runs of the second installation"
flow_run 0 --select-product-id velmo --select-release-current --remove-component base --source "$LOCAL"
assert_no_file "$RECORD"
no_velmo_installed
flow_run 1 "${INSTALL[@]}"
flow_run 0 "${UPDATE[@]}" --abandon-unfinished
assert_file_contains "$work/err" "as --abandon-unfinished asks, those steps are given up and never taken"
# Given up is a state: the ledger names it, owing nothing.
assert_eq "remains" "$(grep '^remains' "$RECORD")" "steps owed after they were given up"
assert_file_contains "$RECORD" "given-up post extensions record patches"
assert_file_contains "$RECORD" "given-up-action post execute 0 build velmo 18.5.0"
assert_eq 4 "$(post_runs)" "post action runs after the owed work was given up"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
# Nothing is owed any more: a further update succeeds without the failing step, and says what was
# given up; the patches given up are not among what is left to the admin, as this run applies them.
flow_run 0 "${UPDATE[@]}"
assert_eq 4 "$(post_runs)" "post action runs after a further update"
assert_file_contains "$work/err" "Given up by --abandon-unfinished and never taken: the post actions, extensions, \
record of what is installed that an earlier run owed for velmo 18.5.0 (post actions: /usr/local/sbin/velmo-post)"
assert_file_contains "$work/err" "The patches given up for velmo 18.5.0 are not left to you: this run's own patch step"
assert_file_contains "$work/err" "All patches were applied."
flow_run 0 list --source "$LOCAL"
# The patches it applied are no longer named as given up.
assert_file_contains "$work/err" "Given up by --abandon-unfinished and never taken: the post actions, extensions, \
record of what is installed that an earlier run owed for velmo 18.5.0"
echo "--- a failing post action of one component goes with the removal of that component" >&2
# The build's own action passes from now on; the mail component gets one of its own that fails.
printf '#!/bin/sh\necho ran >>%s\n' "$POST_LOG" >/usr/local/sbin/velmo-post
printf '#!/bin/sh\necho ran >>%s\nexit 1\n' "$POST_LOG.mail" | add_mail_post_action
flow_run 1 add --components mail --source "$LOCAL"
assert_eq "ran" "$(cat "$POST_LOG.mail")" "runs of the mail component's post action"
assert_file_contains "$RECORD" "remains post"
# Its way out is the removal of the component it added, run as printed.
cat "$work/out" "$work/err" >"$work/words"
remove_added=$(sed -n 's/^  - remove the components it added: \(.*\) ([a-z].*$/\1/p' "$work/words" | head -n 1)
[[ $remove_added == *" remove velmo --components mail --source $LOCAL" ]] ||
    fail "the add's way out: '$remove_added'; words: $(cat "$work/words")"
rc=0
bash -c "$remove_added" </dev/null >"$work/out" 2>"$work/err" || rc=$?
assert_eq 0 "$rc" "the printed removal of the component; its words: $(tail -n 20 "$work/err")"
sources_as_found "the printed removal of the component"
assert_file_contains "$work/err" "that belong to the components this run removes (mail) are written off and not taken"
# Nothing is owed; what was given up earlier is still named.
assert_eq "remains" "$(grep '^remains' "$RECORD")" "steps owed after the removal of the component"
assert_file_contains "$RECORD" "given-up post"
assert_eq "ran" "$(cat "$POST_LOG.mail")" "runs of the mail component's post action after its removal"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
audit_clean "the removal of the component"

echo "--- what was given up is named until the admin clears it, and then by nothing" >&2
"$INSTALLER" --query-status >"$work/status" 2>&1 || fail "status query failed: $(cat "$work/status")"
assert_file_contains "$work/status" "Given up by --abandon-unfinished and never taken: the post actions, extensions"
flow_run 0 "${UPDATE[@]}" --clear-abandoned
assert_file_contains "$work/err" "What was given up for velmo 18.5.0 (post actions, extensions"
assert_file_contains "$work/err" "is forgotten, as --clear-abandoned asks"
assert_no_file "$RECORD"
assert_eq "ran" "$(cat "$POST_LOG.mail")" "runs of the mail component's post action after the clearing"
flow_run 0 list --source "$LOCAL"
assert_file_not_contains "$work/err" "Given up"
assert_file_not_contains "$work/out" "Given up"
"$INSTALLER" --query-status >"$work/status" 2>&1 || fail "status query failed: $(cat "$work/status")"
assert_file_not_contains "$work/status" "Given up"
flow_run 0 "${UPDATE[@]}"
assert_file_not_contains "$work/err" "Given up"
echo "flow open work failed post ok"

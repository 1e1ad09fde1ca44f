#!/usr/bin/env bash
# Once per run: the build's post action that an earlier run owes is taken by the finishing step of
# an `add`, and the add's own post step, which holds the same action, does not take it again. A later
# add, with nothing owed, takes it in its own post step. The first failure of the post action says
# that the post actions failed, with the ways out, and not that packages are missing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup

# The build's post action counts its runs and fails while the mark is there.
add_counted_post_action

echo "--- the installation fails in its post action" >&2
touch "$POST_FAILS"
flow_run 1 install velmo 18.5.0 --components base --source "$LOCAL"
assert_eq 1 "$(runs "$POST_LOG")" "post action runs of the failed installation"
assert_file_contains "$RECORD" "remains post"
assert_file_contains "$work/out" "The packages are installed, but their post actions failed"
assert_file_contains "$work/out" "An error occurred during performing of installation POST actions"
assert_file_contains "$work/out" "recorded in $RECORD"
assert_file_contains "$work/out" "--abandon-unfinished"
assert_file_not_contains "$work/out" "Not all packages were installed"

echo "--- an add finishes the owed action and takes it once" >&2
rm "$POST_FAILS"
flow_run 0 add --components mail --source "$LOCAL"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs after the add"
assert_no_file "$RECORD"

echo "--- a later add, with nothing owed, takes it in its own post step" >&2
flow_run 0 add --components stats --source "$LOCAL"
assert_eq 3 "$(runs "$POST_LOG")" "post action runs after a later add"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-mail 18.0.0-1" "velmo-stats 18.5.0-1"
audit_clean "the adds"
echo "flow open work once per run ok"

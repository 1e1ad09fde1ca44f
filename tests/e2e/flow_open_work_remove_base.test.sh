#!/usr/bin/env bash
# After the installation's post action failed, removing the base component is the removal of the
# product: web and dns go with it, the run says it removes the product and writes the owed steps off,
# never runs the failing post action again, and ends with success owing nothing; the next
# installation is not refused. Mirror case: removing one other component keeps the product, so the
# owed post action is taken first, and failing again, refuses the removal.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
add_counted_post_action
INSTALL=(install velmo 18.5.0 --preset Web --options admin-password=S3cret-hunter2 --source "$LOCAL")
touch "$POST_FAILS"

echo "--- mirror: removing dns keeps the product, and the owed post action refuses it" >&2
flow_run 1 "${INSTALL[@]}"
assert_eq 1 "$(runs "$POST_LOG")" "post action runs"
flow_run 1 remove --components dns --source "$LOCAL"
assert_file_contains "$work/out" "The owed post actions failed again"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs after removing dns"
grep -q '^remains post' "$RECORD" || fail "the post action is not owed:"$'\n'"$(cat "$RECORD")"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-dns 18.0.0-1" "velmo-web 18.5.0-1"

echo "--- removing base removes the product and owes nothing" >&2
flow_run 0 remove --components base --source "$LOCAL"
assert_file_contains "$work/err" "this run removes the product, so those steps are written off"
assert_file_not_contains "$work/out" "The packages are installed, but their post actions failed"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs after removing base"
assert_no_file "$RECORD"
no_velmo_installed
audit_clean "the removal"
rm "$POST_FAILS"
flow_run 0 "${INSTALL[@]}"
assert_file_not_contains "$work/out" "earlier run"
assert_no_file "$RECORD"
echo "flow open work remove base ok"

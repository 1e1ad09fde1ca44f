#!/usr/bin/env bash
# A FIFO at the record's path, which no writer ever opens: a listing, a dry run, an installation
# and an update each end within their bound and say once that the record is not used; a listing or
# dry run leaves the FIFO where it is, the others move it aside and go on as without a record.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/open_work_trust_lib.sh"
trust_setup
[[ -d $STATE ]] || mkdir -m 0700 "$STATE"
mkfifo -m 0600 "$RECORD"
readonly REASON="it is not a regular file"

for run in "list --source $LOCAL" "${INSTALL[*]} --dry-run"; do
    # shellcheck disable=SC2086  # the words of the run
    run_bounded $run
    assert_eq 0 "$rc" "exit code of '$run'"
    untrusted_once "$REASON"
    [[ -p $RECORD ]] || fail "'$run' did not leave the FIFO where it was"
done

run_bounded "${INSTALL[@]}"
assert_eq 0 "$rc" "exit code of the installation"
untrusted_once "$REASON"
assert_file_not_contains "$work/err" "$FINISHING"
[[ -p $RECORD.unreadable ]] || fail "the FIFO was not moved aside"
assert_no_file "$RECORD"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
# The installation's own post action, once.
assert_eq "done" "$(cat "$POST_LOG")" "runs of the post action"

# An update of the installed release, with a FIFO planted again.
mkfifo -m 0600 "$RECORD"
run_bounded "${UPDATE[@]}"
assert_eq 0 "$rc" "exit code of the update"
untrusted_once "$REASON"
[[ -p $RECORD.unreadable ]] || fail "the update did not move the FIFO aside"
assert_no_file "$RECORD"
assert_eq "done" "$(cat "$POST_LOG")" "runs of the post action after the update"
echo "open work trust: FIFO ok"

#!/usr/bin/env bash
# 18.0.0's post action owed, then 18.5.0 fully installed over it outside a run (as a kill between an
# upgrade's package step and its write-off leaves it): the entry's work is moot. An add, an
# installation and an update each write it off and say so, run no post action of 18.0.0 on the
# installed 18.5.0 and never record 18.0.0 as installed. Mirror case: the same entry while dpkg
# holds 18.0.0 is finished by the update, its post action run once.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup

# 18.0.0's post action counts its runs and fails while the mark is there.
add_counted_post_action 18.0.0 velmo-post-old

echo "--- 18.0.0's post action owed" >&2
touch "$POST_FAILS"
flow_run 1 install velmo 18.0.0 --components base --source "$LOCAL"
rm "$POST_FAILS"
assert_eq 1 "$(runs "$POST_LOG")" "post action runs"
keep_owed

echo "--- mirror: while dpkg holds 18.0.0, an update finishes the entry" >&2
flow_run 0 update --source "$LOCAL"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs after the update"
assert_no_file "$RECORD"

echo "--- 18.5.0 installed over it outside a run" >&2
dpkg --force-confdef --force-confold -i /srv/sample/velmo/18.5.0/apt/pool/main/velmo-common_18.5.0-1_all.deb \
    /srv/sample/velmo/18.5.0/apt/pool/main/velmo-core_18.5.0-1_all.deb >"$work/dpkg" 2>&1 ||
    fail "dpkg -i failed: $(cat "$work/dpkg")"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
for command in add install update; do
    echo "--- $command: the entry written off, nothing of 18.0.0 run" >&2
    restore_owed
    case $command in
    add) flow_run 0 add --components mail --source "$LOCAL" ;;
    install) flow_run 0 install velmo 18.5.0 --components base --source "$LOCAL" ;;
    update) flow_run 0 update --source "$LOCAL" ;;
    esac
    assert_file_contains "$work/err" "a newer release is installed over it now (dpkg holds"
    assert_file_contains "$work/err" "velmo-core 18.5.0-1"
    assert_eq 2 "$(runs "$POST_LOG")" "post action runs after $command"
    [[ ! -e $RECORD ]] || assert_file_not_contains "$RECORD" "release velmo 18.0.0"
    [[ ! -e $MUDB ]] || assert_file_not_contains "$MUDB" 'version="18.0.0"'
done
audit_clean "the runs"
echo "flow open work state newer ok"

#!/usr/bin/env bash
# The installation's post action owed, then its packages removed by hand (dpkg -r): the product is
# gone and the owed work moot. An update, an add and
# the installation again each reach the entry although no product is installed, write it off and
# say so, never run the owed post action on the removed packages and never record the release. A
# listing says the next update writes it off. Mirror case: with the packages installed, the update
# runs the owed post action.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
add_counted_post_action
INSTALL=(install velmo 18.5.0 --components base --source "$LOCAL")

echo "--- the post action owed" >&2
touch "$POST_FAILS"
flow_run 1 "${INSTALL[@]}"
rm "$POST_FAILS"
keep_owed

echo "--- mirror: with the packages installed, an update runs it" >&2
flow_run 0 update --source "$LOCAL"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs after the update"
assert_no_file "$RECORD"

echo "--- the packages removed by hand" >&2
dpkg -r velmo-core velmo-common >"$work/dpkg" 2>&1 || fail "dpkg -r failed: $(cat "$work/dpkg")"
restore_owed
flow_run 0 list --source "$LOCAL"
assert_file_contains "$work/err" "so the next update writes it off"
assert_file_not_contains "$work/err" "the next installation or update finishes it first"
for command in update add install; do
    echo "--- $command: the entry written off, the post action not run" >&2
    restore_owed
    case $command in
    update) flow_run 0 update --source "$LOCAL" ;;
    add) flow_run 0 add --components mail --source "$LOCAL" ;;
    install) flow_run 0 "${INSTALL[@]}" ;;
    esac
    # dpkg -r leaves what the packages mark as configuration (the sample's mark none).
    assert_file_contains "$work/err" "the product is removed now (dpkg holds velmo-core (not installed)"
    assert_file_not_contains "$work/err" "finishing it first"
    [[ ! -e $RECORD ]] || assert_file_not_contains "$RECORD" "remains post"
    if [[ $command == install ]]; then
        # The installation's own post action, not the owed one.
        assert_eq 3 "$(runs "$POST_LOG")" "post action runs after the installation"
        installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
    else
        assert_eq 2 "$(runs "$POST_LOG")" "post action runs after $command"
        [[ ! -e $MUDB ]] || assert_file_not_contains "$MUDB" '<product id="velmo"'
        no_velmo_installed
    fi
done
audit_clean "the runs"
echo "flow open work state removed by hand ok"

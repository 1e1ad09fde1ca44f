#!/usr/bin/env bash
# The installation's post action owed, then a removal of the product that ends half-way (velmo-core
# purged, velmo-common's prerm fails): the owed post action never runs on that state. An update and
# an add are refused, saying what dpkg holds and the ways out, and write no release into the record
# of installed patches; a listing says so too, not that the next update finishes it. Mirror case:
# the earlier command again (the installation, one of the ways out) installs the release's packages,
# takes the owed post action over and runs it once, and owes nothing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly PRERM_FAILS=/run/velmo-gate/velmo-common.prerm.exit
flow_setup
mkdir -p /run/velmo-gate
add_counted_post_action
INSTALL=(install velmo 18.5.0 --components base --source "$LOCAL")

echo "--- the post action owed, then the removal ends half-way" >&2
touch "$POST_FAILS"
flow_run 1 "${INSTALL[@]}"
echo 1 >"$PRERM_FAILS"
flow_run 1 remove --components base --source "$LOCAL"
rm "$PRERM_FAILS" "$POST_FAILS"
# The installer's removals purge: velmo-core is gone whole.
assert_eq "" "$(state_of velmo-core)" "velmo-core's state"
assert_eq "ii " "$(state_of velmo-common)" "velmo-common's state"
assert_eq 1 "$(runs "$POST_LOG")" "post action runs"

for command in update add; do
    echo "--- $command: refused on what dpkg holds, the post action not run" >&2
    if [[ $command == add ]]; then
        flow_run 1 add --components mail --source "$LOCAL"
    else
        flow_run 1 update --source "$LOCAL"
    fi
    words
    assert_file_contains "$work/words" "velmo-core (not installed)"
    assert_file_contains "$work/words" "velmo-common 18.5.0-1"
    assert_file_contains "$work/words" "run only while its packages are installed at release 18.5.0"
    assert_file_contains "$work/words" "$INSTALLER install velmo 18.5.0 --components base --source $LOCAL (it installs"
    assert_file_contains "$work/words" "--abandon-unfinished=velmo:18.5.0"
    assert_file_not_contains "$work/words" "There are no products installed"
    assert_eq 1 "$(runs "$POST_LOG")" "post action runs after $command"
    no_release_recorded
done

echo "--- a listing says what an update would do" >&2
flow_run 0 list --source "$LOCAL"
assert_file_contains "$work/err" "velmo-core (not installed)"
assert_file_not_contains "$work/err" "the next installation or update finishes it first"

echo "--- mirror: the installation again takes the owed post action over" >&2
flow_run 0 "${INSTALL[@]}"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs after the installation again"
assert_no_file "$RECORD"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
assert_file_contains "$MUDB" 'version="18.5.0"'
audit_clean "the installation again"
echo "flow open work state half removed ok"

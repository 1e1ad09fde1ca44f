#!/usr/bin/env bash
# 18.0.0's post action owed, then the upgrade to 18.5.0 fails in velmo-core's own postinst: dpkg
# holds 18.5.0 half-configured. 18.0.0's post action never runs on it: an update and an
# installation repair the package system first, an add (which loads no release, none being
# installed) does not repair without the product's repository; while the repair cannot be done
# they are refused with what dpkg holds, run no post action and write no release into the record of
# installed patches. Mirror case: the script mended, an update repairs, writes 18.0.0's entry off
# (it installs 18.5.0 in its place) and finishes 18.5.0's.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly POSTINST_FAILS=/run/velmo-gate/velmo-core.postinst.exit
flow_setup
mkdir -p /run/velmo-gate

# Each release's post action logs its release; 18.0.0's fails while the mark is there.
printf '#!/bin/sh\necho 18.0.0 >>%s\n[ ! -e %s ]\n' "$POST_LOG" "$POST_FAILS" | add_post_action 18.0.0 velmo-post-old
printf '#!/bin/sh\necho 18.5.0 >>%s\n' "$POST_LOG" | add_post_action
state_version_of() { dpkg-query -W -f '${db:Status-Abbrev}${Version}' "$1" 2>/dev/null; }

echo "--- 18.0.0's post action owed, then the upgrade fails in velmo-core's postinst" >&2
touch "$POST_FAILS"
flow_run 1 install velmo 18.0.0 --components base --source "$LOCAL"
rm "$POST_FAILS"
echo 1 >"$POSTINST_FAILS"
flow_run 1 upgrade velmo 18.5.0 --source "$LOCAL"
assert_eq "iF 18.5.0-1" "$(state_version_of velmo-core)" "velmo-core's state"
assert_eq "18.0.0" "$(cat "$POST_LOG")" "post actions run"

for command in update add install; do
    echo "--- $command: the repair fails, nothing owed runs" >&2
    case $command in
    update) flow_run 1 update --source "$LOCAL" ;;
    add) flow_run 1 add --components mail --source "$LOCAL" ;;
    install) flow_run 1 install velmo 18.5.0 --components base --source "$LOCAL" ;;
    esac
    words
    assert_file_contains "$work/words" "velmo-core 18.5.0-1 (left half-way by dpkg)"
    # An add loads no release of the product (none is installed), so it does not repair without the
    # product's repository; the others try the repair.
    if [[ $command == add ]]; then
        assert_file_contains "$work/words" "repair needs the product's repository"
    else
        assert_file_contains "$work/words" "the repair could not finish them"
    fi
    assert_file_contains "$work/words" "--abandon-unfinished"
    assert_eq "18.0.0" "$(cat "$POST_LOG")" "post actions run after $command"
    [[ ! -e $MUDB ]] || assert_file_not_contains "$MUDB" '<product id="velmo"'
    assert_eq "iF 18.5.0-1" "$(state_version_of velmo-core)" "velmo-core's state after $command"
done

echo "--- mirror: mended, an update writes 18.0.0 off and finishes 18.5.0" >&2
rm "$POSTINST_FAILS"
flow_run 0 update --source "$LOCAL"
assert_file_contains "$work/err" "An earlier run left the installation of velmo 18.0.0 unfinished (post actions"
assert_file_contains "$work/err" "so those steps are written off"
assert_eq "18.0.0 18.5.0" "$(tr '\n' ' ' <"$POST_LOG" | sed 's/ $//')" "post actions run after the update"
assert_no_file "$RECORD"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
assert_file_contains "$MUDB" '<product id="velmo" version="18.5.0"'
assert_file_not_contains "$MUDB" 'version="18.0.0"'
audit_clean "the update"
echo "flow open work state upgrade half ok"

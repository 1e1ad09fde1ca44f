#!/usr/bin/env bash
# An upgrade whose package step fails (an APT hook refuses every dpkg call) leaves the upgrade owed.
# While the cause stays, an update takes the owed upgrade again and fails with a non-zero exit; a
# run of other work (adding a component of the installed release) does not put its own record in
# place of the owed upgrade but refuses and says so; once the cause is gone, an update completes the
# upgrade.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly HOOK=/etc/apt/apt.conf.d/99-refuse-dpkg
flow_setup

UPDATE=(update --source "$LOCAL")
owes_upgrade() {
    assert_file_exists "$RECORD"
    assert_file_contains "$RECORD" "release velmo 18.5.0"
    assert_eq "remains packages post extensions record patches" "$(grep '^remains' "$RECORD")" "steps owed $1"
}

flow_run 0 install velmo 18.0.0 --components base --source "$LOCAL"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1"

echo "--- the upgrade's package step fails" >&2
echo 'DPkg::Pre-Invoke {"echo the hook refuses dpkg >&2; exit 1";};' >"$HOOK"
flow_run 1 upgrade velmo 18.5.0 --source "$LOCAL"
owes_upgrade "after the failed upgrade"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1"

echo "--- an update takes the owed upgrade again and fails while the cause stays" >&2
flow_run 1 "${UPDATE[@]}"
assert_file_contains "$work/err" "An earlier run left the installation of velmo 18.5.0 unfinished; finishing it first"
owes_upgrade "after the failed update"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1"

echo "--- the same upgrade again takes the owed upgrade, without promising it to a later run" >&2
flow_run 1 upgrade velmo 18.5.0 --source "$LOCAL"
assert_file_contains "$work/err" "finishing it first"
assert_file_not_contains "$work/err" "Nothing is changed now"
owes_upgrade "after the failed upgrade again"

echo "--- adding a component does not replace the owed upgrade" >&2
cp "$RECORD" "$work/record"
flow_run 1 add --components mail --source "$LOCAL"
assert_file_contains "$work/out" "left the installation of velmo 18.5.0 unfinished"
assert_file_contains "$work/out" "this run does not install them"
assert_file_contains "$work/out" "recorded in $RECORD"
cmp -s "$RECORD" "$work/record" || fail "the add changed the record:"$'\n'"$(cat "$RECORD")"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1"
audit_clean "the refused add"

echo "--- once the cause is gone, an update completes the upgrade" >&2
rm "$HOOK"
flow_run 0 "${UPDATE[@]}"
assert_no_file "$RECORD"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
assert_file_contains /root/.setwright/microupdates.xml '<product id="velmo" version="18.5.0"'
audit_clean "the update"
echo "flow open work failed upgrade ok"

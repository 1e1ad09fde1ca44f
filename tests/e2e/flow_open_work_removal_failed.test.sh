#!/usr/bin/env bash
# A removal whose package step fails (an APT hook refuses every dpkg call) is owed as a removal: an
# update never finishes it as an installation and never runs its removal action while the product's
# packages are installed, but refuses, naming the removal; the same removal, once the cause is gone,
# removes the product and runs its removal action once. A way out refused before its package step
# (a hold on the product's packages) leaves an owed post action owed: the next update runs it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly HOOK=/etc/apt/apt.conf.d/99-refuse-dpkg
readonly REMOVE_LOG=/var/lib/velmo-remove.log
flow_setup

# The build's post action fails while a mark file is there; its removal action counts its runs.
add_counted_post_action
printf '#!/bin/sh\necho ran >>%s\n' "$REMOVE_LOG" | add_removal_action
UPDATE=(update --source "$LOCAL")
REMOVE=(remove --components base --source "$LOCAL")

echo "--- the installation fails in its post action; a removal refused by a hold keeps it owed" >&2
touch "$POST_FAILS"
flow_run 1 install velmo 18.5.0 --components base --source "$LOCAL"
assert_file_contains "$RECORD" "remains post"
cp "$RECORD" "$work/record"
printf 'HOLD_PACKAGES="velmo-core"\n' >/root/.setwrightrc
flow_run 1 "${REMOVE[@]}"
rm /root/.setwrightrc
cmp -s "$RECORD" "$work/record" || fail "the refused removal changed the record:"$'\n'"$(cat "$RECORD")"
rm "$POST_FAILS"
flow_run 0 "${UPDATE[@]}"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs once the cause is gone"
assert_no_file "$RECORD"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"

echo "--- the removal's package step fails: it is owed as a removal" >&2
echo 'DPkg::Pre-Invoke {"echo the hook refuses dpkg >&2; exit 1";};' >"$HOOK"
flow_run 1 "${REMOVE[@]}"
assert_file_contains "$RECORD" "removal velmo-core"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
rm "$HOOK"

echo "--- an update does not finish the removal as an installation" >&2
flow_run 1 "${UPDATE[@]}"
assert_file_contains "$work/out" "left the removal of velmo 18.5.0 unfinished"
assert_file_contains "$work/out" "dpkg still holds velmo-"
assert_file_contains "$work/out" "$INSTALLER remove --components base --source $LOCAL (it removes what is left"
assert_file_contains "$work/out" "recorded in $RECORD"
assert_file_contains "$work/out" "--abandon-unfinished"
assert_eq 0 "$(runs "$REMOVE_LOG")" "removal action runs while the product is installed"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"

echo "--- the same removal again removes the product and runs its removal action once" >&2
flow_run 0 "${REMOVE[@]}"
no_velmo_installed
assert_no_file "$RECORD"
assert_eq 1 "$(runs "$REMOVE_LOG")" "removal action runs after the removal"
echo "flow open work removal failed ok"

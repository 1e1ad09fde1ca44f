#!/usr/bin/env bash
# The restart of the panel after patching fails, and only the restart stays owed for velmo 18.5.0.
# Mirror case: with the product installed and the cause gone, an update restarts the panel once.
# With velmo-core and velmo-common purged, or velmo-core half-configured, an update never restarts
# the panel and never says the installation is complete; nor for a restart that an earlier version
# marked as owed in microupdates.xml, whose entry names no package.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/patch_follow_up_lib.sh"

readonly CORE_FAILS=/run/velmo-gate/velmo-core.postinst.exit
readonly COMPLETE="The installation that an earlier run left unfinished is complete."
mkdir -p /run/velmo-gate

echo "--- the restart after the installation's patch fails" >&2
touch "$RESTART_FAILS"
flow_run 1 "${INSTALL[@]}"
rm "$RESTART_FAILS"
assert_eq 1 "$(runs "$RESTART_LOG")" "restarts"
assert_eq "remains restart" "$(grep '^remains' "$RECORD")" "steps owed"
keep_owed

echo "--- mirror: the product installed, an update restarts the panel once" >&2
flow_run 0 "${UPDATE[@]}"
assert_eq 2 "$(runs "$RESTART_LOG")" "restarts after the update"
assert_no_file "$RECORD"
cp "$MUDB" "$work/mudb"

echo "--- velmo-core half-configured" >&2
restore_owed
core_half_configured
run_any "${UPDATE[@]}"
[[ $rc != 0 ]] || fail "the update on a half-configured velmo-core exited 0: $(cat "$work/words")"
assert_file_not_contains "$work/words" "$COMPLETE"
assert_eq 2 "$(runs "$RESTART_LOG")" "restarts on a half-configured velmo-core"
assert_eq "remains restart" "$(grep '^remains' "$RECORD")" "steps owed"
rm "$CORE_FAILS"

echo "--- velmo-core and velmo-common purged" >&2
restore_owed
dpkg --configure -a >/dev/null 2>&1 || true
dpkg -P velmo-core velmo-common >"$work/dpkg" 2>&1 || fail "dpkg -P failed: $(cat "$work/dpkg")"
run_any "${UPDATE[@]}"
assert_file_not_contains "$work/words" "$COMPLETE"
assert_eq 2 "$(runs "$RESTART_LOG")" "restarts on the purged product"
# Moot as dpkg shows: written off, not run.
assert_file_contains "$work/words" "the product is removed now"
[[ ! -e $RECORD ]] || assert_file_not_contains "$RECORD" "remains restart"

echo "--- a restart that an earlier version marked as owed fails, then the product is purged" >&2
# Folded into the ledger by an update of the installed product, its entry is the product's too.
rm -f "$RECORD"
flow_run 0 "${INSTALL[@]}"
sed -i 's|<product id="velmo" version="18.5.0"|& owed="restart"|' "$MUDB"
assert_file_contains "$MUDB" 'owed="restart"'
touch "$RESTART_FAILS"
flow_run 1 "${UPDATE[@]}"
rm "$RESTART_FAILS"
assert_eq "remains restart" "$(grep '^remains' "$RECORD")" "steps owed"
restarts=$(runs "$RESTART_LOG")
dpkg -P velmo-core velmo-common >"$work/dpkg" 2>&1 || fail "dpkg -P failed: $(cat "$work/dpkg")"
run_any "${UPDATE[@]}"
assert_file_not_contains "$work/words" "$COMPLETE"
assert_eq "$restarts" "$(runs "$RESTART_LOG")" "restarts for the marked restart on the purged product"
echo "flow open work state restart purged ok"

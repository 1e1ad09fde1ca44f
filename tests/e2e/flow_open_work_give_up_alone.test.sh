#!/usr/bin/env bash
# The installation of velmo 18.5.0 owes its post action, then the removal of the product ends
# half-way (velmo-common's prerm fails): the ledger holds an installation's entry and a removal's of
# one release. A give-up names one entry, its kind with it: giving up the installation alone leaves
# the removal owed, and the removal again then removes what is left and exits 0. Mirror case: the
# removal given up alone leaves the installation owed.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly PRERM_FAILS=/run/velmo-gate/velmo-common.prerm.exit
flow_setup
mkdir -p /run/velmo-gate
add_counted_post_action
INSTALL=(install velmo 18.5.0 --components base --source "$LOCAL")
entries_owing() { grep -c '^remains [a-z]' "$RECORD" || true; }

echo "--- the post action owed, then the removal ends half-way" >&2
touch "$POST_FAILS"
flow_run 1 "${INSTALL[@]}"
echo 1 >"$PRERM_FAILS"
flow_run 1 remove --components base --source "$LOCAL"
rm "$PRERM_FAILS" "$POST_FAILS"
assert_eq "ii " "$(state_of velmo-common)" "velmo-common's state"
assert_eq 2 "$(entries_owing)" "entries that owe work"
keep_owed

echo "--- an update refuses, naming the installation's entry alone" >&2
flow_run 1 update --source "$LOCAL"
words
assert_file_contains "$work/words" "--abandon-unfinished=velmo:18.5.0 "

echo "--- the installation given up alone: the removal stays owed" >&2
run_any update --abandon-unfinished=velmo:18.5.0 --source "$LOCAL"
assert_eq 1 "$(entries_owing)" "entries that owe work after the give-up"
assert_file_contains "$RECORD" "removal"

echo "--- the removal again removes what is left" >&2
flow_run 0 remove --components base --source "$LOCAL"
no_velmo_installed
assert_eq 1 "$(runs "$POST_LOG")" "post action runs"
[[ ! -e $RECORD ]] || assert_eq 0 "$(entries_owing)" "entries that owe work after the removal"
audit_clean "the removal again"

echo "--- mirror: the removal given up alone, the installation stays owed" >&2
restore_owed
dpkg -i /srv/sample/velmo/18.5.0/apt/pool/main/velmo-common_18.5.0-1_all.deb >/dev/null 2>&1 || true
run_any update --abandon-unfinished=removal:velmo:18.5.0 --source "$LOCAL"
assert_eq 1 "$(entries_owing)" "entries that owe work after the removal's give-up"
assert_file_contains "$RECORD" "remains post"
echo "flow open work give up alone ok"

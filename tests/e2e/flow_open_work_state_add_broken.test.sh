#!/usr/bin/env bash
# An add whose post action fails owes it for velmo 18.5.0, and its entry waits on the product, not
# only on the component it added. Mirror case: with the product whole, an update runs the owed
# action once and says the installation is complete. With velmo-core left half-configured by the
# admin's own dpkg run, or velmo-core and velmo-common removed by hand, an update runs nothing on
# them, never says complete and records no release.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly MAIL_LOG=/var/lib/velmo-mail-post.log
readonly MAIL_FAILS=/var/lib/velmo-mail-post-fails
readonly CORE_FAILS=/run/velmo-gate/velmo-core.postinst.exit
readonly COMPLETE="The installation that an earlier run left unfinished is complete."
flow_setup
mkdir -p /run/velmo-gate
counting_script "$MAIL_LOG" "$MAIL_FAILS" | add_mail_post_action
UPDATE=(update --source "$LOCAL")

echo "--- the add's post action fails" >&2
flow_run 0 install velmo 18.5.0 --components base --source "$LOCAL"
rm -f "$MUDB"
touch "$MAIL_FAILS"
flow_run 1 add --components mail --source "$LOCAL"
rm "$MAIL_FAILS"
assert_eq 1 "$(runs "$MAIL_LOG")" "mail post action runs"
assert_file_contains "$RECORD" "remains post"
keep_owed

echo "--- mirror: the product whole, an update runs the owed action once" >&2
flow_run 0 "${UPDATE[@]}"
words
assert_file_contains "$work/words" "$COMPLETE"
assert_eq 2 "$(runs "$MAIL_LOG")" "mail post action runs after the update"
assert_no_file "$RECORD"

echo "--- velmo-core half-configured by the admin's own dpkg run" >&2
restore_owed
core_half_configured
run_any "${UPDATE[@]}"
[[ $rc != 0 ]] || fail "the update on a half-configured velmo-core exited 0: $(cat "$work/words")"
assert_file_not_contains "$work/words" "$COMPLETE"
assert_eq 2 "$(runs "$MAIL_LOG")" "mail post action runs on a half-configured velmo-core"
assert_file_contains "$RECORD" "remains post"
no_release_recorded
rm "$CORE_FAILS"

echo "--- velmo-core and velmo-common removed by hand" >&2
restore_owed
dpkg --configure -a >/dev/null 2>&1 || true
dpkg -r --force-depends velmo-core velmo-common >"$work/dpkg" 2>&1 || fail "dpkg -r failed: $(cat "$work/dpkg")"
assert_eq "ii " "$(state_of velmo-mail)" "velmo-mail's state"
run_any "${UPDATE[@]}"
assert_file_not_contains "$work/words" "$COMPLETE"
assert_eq 2 "$(runs "$MAIL_LOG")" "mail post action runs on the removed product"
assert_file_contains "$work/words" "velmo-core (not installed)"
[[ $rc != 0 ]] || fail "the update on the removed product exited 0: $(cat "$work/words")"
no_release_recorded
echo "flow open work state add broken ok"

#!/usr/bin/env bash
# A one-component removal that is refused (a hold on its package) keeps that component's owed post
# action owed (the refused run takes the product's other owed steps), and the next update runs it. A
# removal that fails in its package step (an APT hook refuses dpkg) keeps it owed too; once its
# package step has removed the component, the removal writes the action off without running it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly MAIL_LOG=/var/lib/velmo-mail-post.log
readonly MAIL_FAILS=/var/lib/velmo-mail-post-fails
readonly HOOK=/etc/apt/apt.conf.d/99-refuse-dpkg
flow_setup

# The mail component's own post action counts its runs and fails while the mark is there.
counting_script "$MAIL_LOG" "$MAIL_FAILS" | add_mail_post_action
# fails_in_mail_post: base installed, then mail added, whose post action fails.
fails_in_mail_post() {
    flow_run 0 install velmo 18.5.0 --components base --source "$LOCAL"
    touch "$MAIL_FAILS"
    flow_run 1 add --components mail --source "$LOCAL"
    rm "$MAIL_FAILS"
    assert_file_contains "$RECORD" "remains post"
    assert_file_contains "$RECORD" "component:mail"
}

echo "--- mail's post action fails; its removal is refused by a hold" >&2
fails_in_mail_post
assert_eq 1 "$(runs "$MAIL_LOG")" "runs of mail's post action"
grep '^action .* component:mail ' "$RECORD" >"$work/owed"
printf 'HOLD_PACKAGES="velmo-mail"\n' >/root/.setwrightrc
flow_run 1 remove --components mail --source "$LOCAL"
rm /root/.setwrightrc
# The owed steps it took (those of the whole product) are written off; mail's action stays owed.
assert_file_contains "$RECORD" "remains post"
grep -qxF "$(cat "$work/owed")" "$RECORD" || fail "the refused removal dropped mail's action:"$'\n'"$(cat "$RECORD")"
assert_eq 1 "$(runs "$MAIL_LOG")" "runs of mail's post action after the refused removal"

echo "--- the next update runs the owed action" >&2
flow_run 0 update --source "$LOCAL"
assert_eq 2 "$(runs "$MAIL_LOG")" "runs of mail's post action after the update"
assert_no_file "$RECORD"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-mail 18.0.0-1"

echo "--- a removal failing in its package step keeps the action owed; one that removed mail writes it off" >&2
flow_run 0 remove --components mail --source "$LOCAL"
rm -f "$MAIL_LOG"
touch "$MAIL_FAILS"
flow_run 1 add --components mail --source "$LOCAL"
rm "$MAIL_FAILS"
grep '^action .* component:mail ' "$RECORD" >"$work/owed" || fail "mail's action is not owed: $(cat "$RECORD")"
echo 'DPkg::Pre-Invoke {"echo the hook refuses dpkg >&2; exit 1";};' >"$HOOK"
flow_run 1 remove --components mail --source "$LOCAL"
rm "$HOOK"
grep -qxF "$(cat "$work/owed")" "$RECORD" || fail "the failed removal dropped mail's action:"$'\n'"$(cat "$RECORD")"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-mail 18.0.0-1"
flow_run 0 remove --components mail --source "$LOCAL"
assert_file_contains "$work/err" "that belong to the components this run removes (mail) are written off and not taken"
assert_no_file "$RECORD"
assert_eq 1 "$(runs "$MAIL_LOG")" "runs of mail's post action after its removal"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
audit_clean "the removal"
echo "flow open work removal refused ok"

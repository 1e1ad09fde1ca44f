#!/usr/bin/env bash
# A run that takes the record of an unfinished installation over (its own package step installs the
# owed packages) carries every owed post action it does not take itself. After
# `add --components mail stats` failed in its package step once velmo-mail was in (velmo-stats'
# preinst fails), each way of going on runs mail's own post action, once, and leaves nothing owed:
# an update, an add of the missing component alone, and the same add again.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly MAIL_LOG=/var/lib/velmo-mail-post.log
readonly STATS_FAILS=/run/velmo-gate/velmo-stats.preinst.exit
flow_setup

# The mail component's own post action counts its runs.
printf '#!/bin/sh\necho ran >>%s\n' "$MAIL_LOG" | add_mail_post_action
mkdir -p /run/velmo-gate
dpkg_state() { dpkg-query -W -f '${db:Status-Abbrev}' "$1" 2>/dev/null || echo "none"; }

# Each way on: a name and the command that takes the record over.
declare -A WAYS=(
    [update]="update --source $LOCAL"
    [add-stats]="add --components stats --source $LOCAL"
    [same-add]="add --components mail stats --source $LOCAL"
)
for way in update add-stats same-add; do
    echo "--- the failed add, then $way" >&2
    dpkg -P velmo-stats velmo-mail velmo-core velmo-common >/dev/null 2>&1 || true
    rm -f "$RECORD" "$MAIL_LOG"
    flow_run 0 install velmo 18.5.0 --components base --source "$LOCAL"

    echo 1 >"$STATS_FAILS"
    flow_run 1 add --components mail stats --source "$LOCAL"
    rm -f "$STATS_FAILS"
    assert_file_contains "$RECORD" "remains packages post"
    assert_file_contains "$RECORD" "component:mail"
    [[ $(dpkg_state velmo-mail) != none && $(dpkg_state velmo-mail) != "un " ]] ||
        fail "velmo-mail is not in after the failed add: $(dpkg_state velmo-mail)"
    [[ $(dpkg_state velmo-stats) != "ii " ]] || fail "velmo-stats went in although its preinst failed"
    assert_eq 0 "$(runs "$MAIL_LOG")" "runs of mail's post action after the failed add"

    # shellcheck disable=SC2086  # the way's words
    flow_run 0 ${WAYS[$way]}
    assert_eq 1 "$(runs "$MAIL_LOG")" "runs of mail's post action after $way"
    assert_no_file "$RECORD"
    installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-mail 18.0.0-1" "velmo-stats 18.5.0-1"
    audit_clean "$way after the failed add"
done
echo "flow open work take over ok"

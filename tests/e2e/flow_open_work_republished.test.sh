#!/usr/bin/env bash
# The build description that owed post actions come from is kept beside the record, under its digest,
# when the work is opened: a description republished on the source since (one comment line, the same
# actions) changes nothing of the owed work, and an update runs the owed action. Once nothing is
# owed, the kept copy goes with the record.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly KEPT=/root/.setwright/open-work.d
readonly DESCRIPTION=/srv/sample/velmo/18.5.0/build.inf3
flow_setup

# The build's post action counts its runs and fails while the mark is there.
add_counted_post_action

echo "--- the installation fails in its post action: the description is kept by its digest" >&2
touch "$POST_FAILS"
flow_run 1 install velmo 18.5.0 --components base --source "$LOCAL"
assert_eq 1 "$(runs "$POST_LOG")" "post action runs of the failed installation"
assert_file_contains "$RECORD" "remains post"
digest=$(sha256sum "$DESCRIPTION" | cut -d' ' -f1)
assert_file_contains "$RECORD" " $digest "
# Each copy beside the file that binds it to the build it was kept for.
binding='[0-9a-f]\{64\}\.[0-9a-f]\{64\}'
assert_eq "$digest" "$(ls "$KEPT" | grep -vx "$binding")" "the kept descriptions"
assert_eq 1 "$(ls "$KEPT" | grep -cx "$digest\.[0-9a-f]\{64\}")" "the builds the copy is kept for"
assert_file_contains "$KEPT/$(ls "$KEPT" | grep -x "$binding")" "for velmo 18.5.0 velmo/18.5.0/build.inf3"
cmp -s "$DESCRIPTION" "$KEPT/$digest" || fail "the kept copy is not the description that was read"
assert_eq "600 root 1" "$(stat -c '%a %U %h' "$KEPT/$digest")" "mode, owner and links of the kept copy"
assert_eq "700 root" "$(stat -c '%a %U' "$KEPT")" "mode and owner of the kept copies' directory"

echo "--- the source republishes the description with one comment line; an update runs the owed action" >&2
sed -i '1a <!-- republished: the same build -->' "$DESCRIPTION"
[[ $(sha256sum "$DESCRIPTION" | cut -d' ' -f1) != "$digest" ]] || fail "the description was not republished"
rm "$POST_FAILS"
flow_run 0 update --source "$LOCAL"
assert_file_not_contains "$work/out" "has changed since the record was written"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs after the update"
assert_no_file "$RECORD"
assert_eq "" "$(ls "$KEPT" 2>/dev/null)" "kept descriptions once nothing is owed"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
audit_clean "the update"
echo "flow open work republished ok"

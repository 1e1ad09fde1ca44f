#!/usr/bin/env bash
# A record of the previous ledger format that names no release, as the previous version wrote it for
# a removal whose post action failed: an update never reads it as an installation. It is kept aside
# as unreadable and the update is refused naming it; the product's packages stay, and the build's
# post action that the record names does not run. The mirror: the same record naming its release
# is read as that release's entry, and the update finishes it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
printf '#!/bin/sh\necho ran >>%s\n' "$POST_LOG" | add_post_action
flow_run 0 install velmo 18.5.0 --components base --source "$LOCAL"
assert_eq 1 "$(runs "$POST_LOG")" "post action runs of the installation"
digest=$(sha256sum /srv/sample/velmo/18.5.0/build.inf3 | cut -d' ' -f1)

# previous_record RELEASE COMMAND [LINES]: the record of the previous format, owing the build's post
# action and what follows it.
previous_record() {
    {
        printf 'setwright open work 2\nrelease %s\ncommand %s\nrepair dpkg --configure -a\n%s' "$1" "$2" "${3:-}"
        printf 'action post execute 0 build velmo 18.5.0 %s velmo/18.5.0/build.inf3\n' "$digest"
        printf 'remains post record patches\nend\n'
    } >"$RECORD"
    chmod 0600 "$RECORD"
}

echo "--- the record of a removal, naming no release" >&2
previous_record "- -" "installer remove --components base"
cp "$RECORD" "$work/record"
flow_run 1 update --source "$LOCAL"
cat "$work/out" "$work/err" >"$work/words"
assert_file_contains "$work/words" "$RECORD.unreadable"
assert_file_contains "$work/err" "written by the previous version of the installer for work of no release"
assert_file_not_contains "$work/words" "finishing it first"
cmp -s "$work/record" "$RECORD.unreadable" || fail "the record was not kept aside as it was"
assert_file_contains "$RECORD" "kept $RECORD.unreadable"
assert_eq 1 "$(runs "$POST_LOG")" "post action runs after the update beside the removal's record"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
audit_clean "the refused update"

echo "--- the same record naming its release" >&2
rm -f "$RECORD" "$RECORD.unreadable"
previous_record "velmo 18.5.0" "installer install velmo 18.5.0 --components base" \
    $'package velmo-core 18.5.0-1\npackage velmo-common 18.5.0-1\n'
flow_run 0 update --source "$LOCAL"
assert_file_contains "$work/err" "An earlier run left the installation of velmo 18.5.0 unfinished; finishing it first"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs after the update of the installation's record"
assert_no_file "$RECORD"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
echo "flow open work previous removal ok"

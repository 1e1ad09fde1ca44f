#!/usr/bin/env bash
# What an earlier version left owed on a machine is not lost: its record of open work (one record
# of the previous format) and the owed marks of its microupdates.xml are read once into the ledger,
# and the next update finishes them, each step once: the owed post action, the post-patch action
# and the panel's restart. The marks are not written again, and a further update runs nothing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/patch_follow_up_lib.sh"
readonly DESCRIPTION=/srv/sample/velmo/18.5.0/build.inf3
# The build's post action comes first in its list, before the post-patch action.
printf '#!/bin/sh\necho ran >>%s\n' "$POST_LOG" >/usr/local/sbin/velmo-post
chmod +x /usr/local/sbin/velmo-post
sed -i 's|<bootstrapper><action sequence="post" stage="post-patch"|<bootstrapper><action sequence="post" exec-cmd="/usr/local/sbin/velmo-post"/><action sequence="post" stage="post-patch"|' \
    "$DESCRIPTION"
grep -q velmo-post\" "$DESCRIPTION" || fail "the post action was not added"

flow_run 0 "${INSTALL[@]}"
assert_no_file "$RECORD"
assert_eq 1 "$(runs "$POST_LOG")" "post action runs of the installation"
assert_eq 1 "$(runs "$POST_PATCH_LOG")" "post-patch action runs of the installation"
assert_eq 1 "$(runs "$RESTART_LOG")" "restarts of the installation"

echo "--- a record and marks that an earlier version left" >&2
digest=$(sha256sum "$DESCRIPTION" | cut -d' ' -f1)
cat >"$RECORD" <<EOF2
setwright open work 2
release velmo 18.5.0
command installer install velmo 18.5.0 --components base
repair dpkg --configure -a
package velmo-core 18.5.0-1
action post execute 0 build velmo 18.5.0 $digest velmo/18.5.0/build.inf3
remains post record
end
EOF2
chmod 0600 "$RECORD"
sed -i 's|<product id="velmo" version="18.5.0"|& owed="post-patch restart"|' "$MUDB"
assert_file_contains "$MUDB" 'owed="post-patch restart"'

flow_run 0 "${UPDATE[@]}"
assert_file_contains "$work/err" "An earlier run left the installation of velmo 18.5.0 unfinished; finishing it first:"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs after the update"
assert_eq 2 "$(runs "$POST_PATCH_LOG")" "post-patch action runs after the update"
assert_eq 2 "$(runs "$RESTART_LOG")" "restarts after the update"
assert_no_file "$RECORD"
assert_no_file "$RECORD.unreadable"
assert_file_not_contains "$MUDB" "owed="

echo "--- nothing is owed any more" >&2
flow_run 0 "${UPDATE[@]}"
assert_eq 2 "$(runs "$POST_LOG")" "post action runs after a further update"
assert_eq 2 "$(runs "$POST_PATCH_LOG")" "post-patch action runs after a further update"
assert_eq 2 "$(runs "$RESTART_LOG")" "restarts after a further update"
echo "flow open work migration ok"

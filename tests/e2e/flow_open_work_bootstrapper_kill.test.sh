#!/usr/bin/env bash
# The installer is killed while dpkg configures a bootstrapper package, before the product's own
# packages: nothing of the product is installed, yet the installation is owed. A plain update, as
# the listing's words promise, finishes it (repair first, then the owed packages and steps) instead
# of saying that no product is installed: the packages installed, the post action run once, the
# patch applied, the record gone and dpkg's audit clean.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly GATE=/run/velmo-gate
readonly PATCH_LOG=/var/lib/velmo/patches.log
flow_setup
mkdir -p "$GATE"

printf '#!/bin/sh\necho done >>%s\n' "$POST_LOG" >/usr/local/sbin/velmo-post
chmod +x /usr/local/sbin/velmo-post
# The base component installs velmo-common as its bootstrapper package, ahead of its packages; the
# build gets a post action.
python3 - /srv/sample/velmo/18.5.0/build.inf3 <<'PY'
import re, sys
path = sys.argv[1]
text = open(path).read()
common = re.search(r'<component name="base".*?(<package name="velmo-common"[^>]*/>)', text, re.S).group(1)
text = text.replace('  <component name="base" description="Velmo core">\n',
                    '  <bootstrapper><action sequence="post" exec-cmd="/usr/local/sbin/velmo-post"/></bootstrapper>\n'
                    '  <component name="base" description="Velmo core">\n'
                    f'    <bootstrapper>{common}</bootstrapper>\n', 1)
open(path, "w").write(text)
PY
grep -q "<bootstrapper><package" /srv/sample/velmo/18.5.0/build.inf3 || fail "the bootstrapper package was not added"

echo "--- SIGKILL while dpkg configures the bootstrapper package" >&2
mkfifo "$GATE/velmo-common.postinst"
setsid "$INSTALLER" install velmo 18.5.0 --components base --source "$LOCAL" </dev/null >"$work/out" 2>"$work/err" &
pid=$!
wait_until 300 reached "$GATE/velmo-common.postinst.reached" "$pid" "the bootstrapper package's postinst"
! dpkg-query -W velmo-core >/dev/null 2>&1 || fail "velmo-core came before the bootstrapper package"
kill -KILL "$pid"
wait "$pid" || true
# dpkg goes on in a session of its own after the kill; the gate lets it finish its package.
echo go 1<>"$GATE/velmo-common.postinst"
rm -f "$GATE/velmo-common.postinst"
wait_until 300 bash -c '! pgrep -x apt-get >/dev/null && ! pgrep -x dpkg >/dev/null'
assert_eq "remains packages post extensions record patches" "$(grep '^remains' "$RECORD")" "steps owed"
assert_file_contains "$RECORD" "package velmo-core 18.5.0-1"
assert_no_file "$POST_LOG"

echo "--- a plain update finishes it" >&2
flow_run 0 update --source "$LOCAL"
assert_file_contains "$work/err" "An earlier run left the installation of velmo 18.5.0 unfinished; finishing it first"
assert_file_not_contains "$work/out" "no products installed"
assert_no_file "$RECORD"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
assert_eq "done" "$(cat "$POST_LOG")" "post action runs"
assert_eq "velmo-18.5.0-patch-1" "$(cat "$PATCH_LOG")" "patch commands"
assert_file_contains /root/.setwright/microupdates.xml '<patch version="1"'
audit_clean "the update"
echo "flow open work bootstrapper kill ok"

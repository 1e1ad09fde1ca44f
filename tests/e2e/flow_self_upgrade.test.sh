#!/usr/bin/env bash
# When the inventory or a build description that the command-line flow reads demands another
# version of the installer, the flow fetches that executable from the source into the cache and
# runs it in its place with the same arguments; the proxy password goes along in the environment,
# never on the command line. With --disable-self-upgrade the run goes on with this executable.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"

readonly CACHE=/var/cache/quorvatel_installer
work=$(mktemp -d)

sample_source_make /srv/sample
readonly SRC=/srv/sample/products.inf3

# The executable that the source offers: it tells its version, and otherwise what it was given.
mkdir -p /srv/sample/bin
cat >/srv/sample/bin/next-installer <<'EOF'
#!/bin/sh
if [ "$1" = --print-version-of-this-binary ]; then echo 9.9.9; exit 0; fi
printf '%s\n' "$*" >/tmp/restarted.args
printf '%s\n' "${SETWRIGHT_PROXY_PASSWORD:-none}" >/tmp/restarted.password
exit 7
EOF
chmod 0755 /srv/sample/bin/next-installer
md5=$(md5sum /srv/sample/bin/next-installer | cut -d' ' -f1)
readonly REQUIREMENT="<exact_required_setwright version=\"9.9.9\" binary_directory=\"bin\" binary_name=\"next-installer\" md5=\"$md5\"/>"

# demand <file>: the description's root element asks for version 9.9.9.
demand() {
    python3 - "$1" "$REQUIREMENT" <<'PY'
import re, sys
path, element = sys.argv[1], sys.argv[2]
text = open(path).read()
# After the root element's start tag; comments may hold anything.
match = re.search(r"<(vendors|product|build)\b[^>]*>", re.sub(r"<!--.*?-->", lambda m: " " * len(m.group()), text, flags=re.S))
open(path, "w").write(text[:match.end()] + element + text[match.end():])
PY
    grep -q exact_required_setwright "$1" || fail "no requirement in $1"
}

# run <expected exit code> <args...>
run() {
    local expected=$1 rc=0
    shift
    rm -rf "$CACHE" /tmp/restarted.args /tmp/restarted.password
    "$INSTALLER" "$@" </dev/null >"$work/out" 2>"$work/err" || rc=$?
    [[ $rc == "$expected" ]] || fail "'$*' exited with $rc, expected $expected; stdout:"$'\n'"$(cat "$work/out")"$'\n'"stderr:"$'\n'"$(tail -n 20 "$work/err")"
}

# --- a build description demands it: the restart comes once the builds are loaded -------------------
cp /srv/sample/velmo/18.5.0/build.inf3 "$work/build.inf3"
demand /srv/sample/velmo/18.5.0/build.inf3
run 7 list velmo 18.5.0 --components --source "$SRC" --proxy-password pw-hunter2
assert_eq "list velmo 18.5.0 --components --source $SRC" "$(cat /tmp/restarted.args)" "arguments of the new executable"
assert_eq "pw-hunter2" "$(cat /tmp/restarted.password)" "password handed over in the environment"
cmp -s /srv/sample/bin/next-installer "$(ls "$CACHE"/*_9.9.9)" || fail "the cache does not hold the fetched executable"
# Listings that read no build description do not restart.
run 0 list --source "$SRC"
assert_no_file /tmp/restarted.args
cp "$work/build.inf3" /srv/sample/velmo/18.5.0/build.inf3

# --- the top-level inventory demands it: the restart comes before anything else is read -------------
demand "$SRC"
run 7 list --source "$SRC"
assert_eq "list --source $SRC" "$(cat /tmp/restarted.args)" "arguments of the new executable"
assert_eq "none" "$(cat /tmp/restarted.password)" "no password to hand over"

# --- with --disable-self-upgrade this executable goes on ---------------------------------------------
run 0 list --source "$SRC" --disable-self-upgrade
assert_file_contains "$work/out" "velmo        (Velmo Panel)"
assert_no_file /tmp/restarted.args
echo "flow self-upgrade ok"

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
sample_offer_installer /srv/sample <<'EOF'
#!/bin/sh
if [ "$1" = --print-version-of-this-binary ]; then echo 9.9.9; exit 0; fi
printf '%s\n' "$*" >/tmp/restarted.args
printf '%s\n' "${SETWRIGHT_PROXY_PASSWORD:-none}" >/tmp/restarted.password
exit 7
EOF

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
sample_demand /srv/sample/velmo/18.5.0/build.inf3
run 7 list velmo 18.5.0 --components --source "$SRC" --proxy-password pw-hunter2
assert_eq "list velmo 18.5.0 --components --source $SRC" "$(cat /tmp/restarted.args)" "arguments of the new executable"
assert_eq "pw-hunter2" "$(cat /tmp/restarted.password)" "password handed over in the environment"
cmp -s /srv/sample/bin/next-installer "$(ls "$CACHE"/*_9.9.9)" || fail "the cache does not hold the fetched executable"
# Listings that read no build description do not restart.
run 0 list --source "$SRC"
assert_no_file /tmp/restarted.args
cp "$work/build.inf3" /srv/sample/velmo/18.5.0/build.inf3

# --- the top-level inventory demands it: the restart comes before anything else is read -------------
sample_demand "$SRC"
run 7 list --source "$SRC"
assert_eq "list --source $SRC" "$(cat /tmp/restarted.args)" "arguments of the new executable"
assert_eq "none" "$(cat /tmp/restarted.password)" "no password to hand over"

# --- with --disable-self-upgrade this executable goes on ---------------------------------------------
run 0 list --source "$SRC" --disable-self-upgrade
assert_file_contains "$work/out" "velmo        (Velmo Panel)"
assert_no_file /tmp/restarted.args
echo "flow self-upgrade ok"

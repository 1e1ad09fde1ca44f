#!/usr/bin/env bash
# When the inventory or a build description that the text wizard reads demands another version of
# the installer, the wizard fetches it and runs it in text mode, with the selection made so far; a
# run started that way resumes at the loading of the builds, without the welcome page.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"

work=$(mktemp -d)
sample_source_make /srv/sample
sample_host_repo
readonly SRC=/srv/sample/products.inf3

# The executable that the source offers: it tells its version, and otherwise what it was given.
sample_offer_installer /srv/sample <<'EOF2'
#!/bin/sh
if [ "$1" = --print-version-of-this-binary ]; then echo 9.9.9; exit 0; fi
printf '%s\n' "$@" >/tmp/restarted.args
exit 7
EOF2

# wizard <expected exit code> <args> -- <answer>...
wizard() {
    local expected=$1 rc=0 args=()
    shift
    while [[ $1 != -- ]]; do
        args+=("$1")
        shift
    done
    shift
    rm -rf /var/cache/quorvatel_installer /tmp/restarted.args
    printf '%s\n' "$@" >"$work/in"
    "$INSTALLER" "${args[@]}" <"$work/in" >"$work/out" 2>"$work/err" || rc=$?
    [[ $rc == "$expected" ]] ||
        fail "'${args[*]}' exited with $rc, expected $expected:"$'\n'"$(tail -n 20 "$work/out")"$'\n'"$(tail -n 10 "$work/err")"
}

# --- a build description demands it: the restart comes when the builds are loaded ---------------
cp /srv/sample/velmo/18.5.0/build.inf3 "$work/build.inf3"
sample_demand /srv/sample/velmo/18.5.0/build.inf3
wizard 7 --no-clear --source "$SRC" -- "" "" n
assert_file_contains /tmp/restarted.args "textUI"
assert_file_contains /tmp/restarted.args "$SRC"
assert_file_contains /tmp/restarted.args "VELMO_18_5_0"
mapfile -t restart </tmp/restarted.args
cp "$work/build.inf3" /srv/sample/velmo/18.5.0/build.inf3

# --- the resumed run: no welcome page, the builds are loaded at once ------------------------------
wizard 0 "${restart[@]}" -- q
assert_file_not_contains "$work/out" "The Velmo Installation and Upgrade Wizard will guide you through"
assert_file_not_contains "$work/out" "Select the products to install and their versions"
assert_file_contains "$work/out" "Select the installation type for Velmo Panel"

# --- the top-level inventory demands it: the restart comes on the releases step --------------------
sample_demand "$SRC"
wizard 7 --no-clear --source "$SRC" -- ""
assert_file_contains /tmp/restarted.args "textUI"
assert_file_not_contains "$work/out" "Select the products to install and their versions"

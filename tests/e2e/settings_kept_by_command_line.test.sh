#!/usr/bin/env bash
# Values given on the command line with --options and --set-option are kept in the options file
# at the end of the run, and a later run reads them back; runs that change no setting leave the
# file as it is.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"

readonly LOG=/var/log/velmo/install/setwright3.log
readonly FILE=/root/.setwright/options.ini
readonly SECRET=S3cret-hunter2
work=$(mktemp -d)

sample_source_make /srv/sample
sample_host_repo
readonly SRC=/srv/sample/products.inf3

# run <expected exit code> <args...>
run() {
    local expected=$1 rc=0
    shift
    "$INSTALLER" "$@" --source "$SRC" </dev/null >"$work/out" 2>"$work/err" || rc=$?
    [[ $rc == "$expected" ]] || fail "'$*' exited with $rc, expected $expected; stdout:"$'\n'"$(cat "$work/out")"$'\n'"stderr:"$'\n'"$(tail -n 30 "$work/err")"
}

rm -rf /root/.setwright
run 0 --select-product-id velmo --select-release-id VELMO_18_0_0 --install-component base --install-component web \
    --set-option port=8080 --set-option "admin-password=$SECRET" --set-option site-name=Mine
readonly SAVED=$'[velmo]\nport="8080"\nsite-name="Mine"\n\n\n\n.'
assert_eq "$SAVED" "$(cat "$FILE"; echo .)" "options file after the installation"
assert_file_not_contains "$FILE" "$SECRET"

# A later run reads the values back; the installed component's settings are not changed, and
# neither the listing nor the update forgets them.
: >"$LOG"
run 0 update
assert_file_contains "$LOG" "ParamLoader: skip of set read-only option: [velmo][port]=8080"
assert_file_contains "$LOG" "ParamLoader: skip of set read-only option: [velmo][site-name]=Mine"
assert_eq "$SAVED" "$(cat "$FILE"; echo .)" "options file after the update"
run 0 list velmo 18.0.0 --components
assert_eq "$SAVED" "$(cat "$FILE"; echo .)" "options file after a listing"

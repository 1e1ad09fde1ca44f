#!/usr/bin/env bash
# An entry of the ledger for a release older than the installed one (an earlier run's installation
# of 18.0.0, 18.5.0 installed since): an update never goes back to it, and is refused through the
# refusal that names the earlier command, the ledger and the way out, changing nothing. Given up
# with --abandon-unfinished, the update exits 0 and later updates name it as given up. The mirror
# case: the same entry for the installed release is finished by the update.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
readonly RECORD=/root/.setwright/open-work
flow_setup
flow_run 0 install velmo 18.5.0 --components base --source "$LOCAL"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"

# owed_by VERSION: the ledger holds the entry of an earlier run's installation of that release,
# owing only the record of what is installed.
owed_by() {
    cat >"$RECORD" <<EOF
setwright open work 3
entry install
release velmo $1
command installer install velmo $1 --components base
repair dpkg --configure -a
package velmo-core $1-1
remains record
end
ledger end
EOF
    chmod 0600 "$RECORD"
}

echo "--- an entry of an older release" >&2
owed_by 18.0.0
cp "$RECORD" "$work/record"
flow_run 1 update --source "$LOCAL"
cat "$work/out" "$work/err" >"$work/words"
assert_file_contains "$work/words" "An earlier run (installer install velmo 18.0.0 --components base) left"
assert_file_contains "$work/words" "recorded in $RECORD"
assert_file_contains "$work/words" "older than the installed release 18.5.0"
assert_file_contains "$work/words" "installer update --abandon-unfinished"
cmp -s "$RECORD" "$work/record" || fail "the refused update changed the ledger"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"

flow_run 0 update --source "$LOCAL" --abandon-unfinished
assert_file_contains "$work/err" "as --abandon-unfinished asks, those steps are given up and never taken"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
flow_run 0 update --source "$LOCAL"
assert_file_contains "$work/err" "Given up by --abandon-unfinished and never taken: the record of what is installed that an earlier run owed for velmo 18.0.0"

echo "--- the same entry for the installed release" >&2
owed_by 18.5.0
flow_run 0 update --source "$LOCAL"
assert_file_contains "$work/err" "An earlier run left the installation of velmo 18.5.0 unfinished; finishing it first: record of what is installed"
assert_no_file "$RECORD"
echo "flow open work older release ok"

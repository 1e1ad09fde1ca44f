#!/usr/bin/env bash
# An entry of the ledger for a release older than the installed one (an earlier run's installation
# of 18.0.0, 18.5.0 installed over it since): dpkg holds a newer release, so the entry's work is
# moot. An update never goes back to it: it writes the entry off and says so, with what dpkg holds,
# changing nothing of the installation and never recording 18.0.0. The mirror case: the same entry
# for the installed release is finished by the update.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"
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
flow_run 0 update --source "$LOCAL"
assert_file_contains "$work/err" "An earlier run left the installation of velmo 18.0.0 unfinished (record of what is installed)"
assert_file_contains "$work/err" "a newer release is installed over it now (dpkg holds velmo-core 18.5.0-1)"
assert_file_contains "$work/err" "those steps are written off and never taken"
assert_no_file "$RECORD"
installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1"
assert_file_not_contains /root/.setwright/microupdates.xml 'version="18.0.0"'

echo "--- the same entry for the installed release" >&2
owed_by 18.5.0
flow_run 0 update --source "$LOCAL"
assert_file_contains "$work/err" "An earlier run left the installation of velmo 18.5.0 unfinished; finishing it first: record of what is installed"
assert_no_file "$RECORD"
echo "flow open work older release ok"

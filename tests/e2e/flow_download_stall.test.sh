#!/usr/bin/env bash
# A mirror that accepts the package downloads and then sends nothing: the run ends after the
# source's low-speed limit, not after rounds of apt's retries. While it waits it says for what, and
# when a silent server is given up. It names the server and that the download timed out (not a
# failed connection), says that nothing was installed and to run the same command again, without
# the alarm of a broken system, and owes nothing; a status query names the download.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
sample_source_serve /srv/sample
# The same files, but a package gets no answer.
readonly SILENT_BASE=${SAMPLE_BASE_URL%/files/}/silent-debs/
INSTALL=(install velmo 18.0.0 --components base --source "${SILENT_BASE}products.inf3")

deb_asked() { grep -q '^GET /silent-debs/.*\.deb ' "$SAMPLE_SERVER_LOG"; }
"$INSTALLER" "${INSTALL[@]}" </dev/null >"$work/out" 2>"$work/err" &
pid=$!
wait_until 600 deb_asked || fail "apt never asked for a package: $(cat "$SAMPLE_SERVER_LOG")"
# One try, of the low-speed limit, and the run ends.
wait_until 600 bash -c "! kill -0 $pid 2>/dev/null" || fail "the run did not end after the stalled download"
rc=0
wait "$pid" || rc=$?
assert_eq 1 "$rc" "exit code after the stalled download"
sources_as_found "the stalled download"
# One apt-get call: apt's http method asks a failed request once more by itself, nothing more.
requests=$(grep -c '^GET /silent-debs/.*velmo-core.*\.deb ' "$SAMPLE_SERVER_LOG")
((requests <= 2)) || fail "the stalled package was asked for $requests times"
assert_file_contains "$work/out" "The packages could not be downloaded from ${SILENT_BASE%/silent-debs/}: the download timed out"
assert_file_not_contains "$work/out" "Connection failed"
said_nothing_changed "${INSTALL[@]}"
# apt said nothing during the stall; the run did, while it lasted.
assert_file_contains "$work/err" "Waiting for the package download: nothing has arrived for "
assert_file_contains "$work/err" "apt-get ends each try at a server that sends nothing for 30 seconds."
"$INSTALLER" --query-status >"$work/status" 2>&1 || fail "status query failed: $(cat "$work/status")"
assert_file_contains "$work/status" "It stopped at stage 3/4, step 1/1: Downloading packages."
assert_file_not_contains "$work/status" "Downloading packages.."
echo "flow download stall ok"

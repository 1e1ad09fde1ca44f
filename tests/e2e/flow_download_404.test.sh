#!/usr/bin/env bash
# A mirror that answers 404 for a package: the run fails before any package changed. It names the
# server and its answer, says that nothing was installed and to run the same command again, without
# the alarm of a broken system, and leaves no record of owed work (list shows no unfinished
# installation). Mirror case: with the package back, the same command installs.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

flow_setup
sample_source_serve /srv/sample
INSTALL=(install velmo 18.0.0 --components base --source "$SAMPLE_URL")
readonly DEB=/srv/sample/velmo/18.0.0/apt/pool/main/velmo-core_18.0.0-1_all.deb
[[ -f $DEB ]] || fail "no $DEB in the sample source"
mv "$DEB" "$work/kept.deb"

flow_run 1 "${INSTALL[@]}"
host=${SAMPLE_BASE_URL%/files/}
assert_file_contains "$work/out" "The packages could not be downloaded from $host: the server answered 404"
assert_file_contains "$work/out" "velmo-core_18.0.0-1_all.deb"
said_nothing_changed "${INSTALL[@]}"
flow_run 0 list --source "$SAMPLE_URL"
assert_file_not_contains "$work/out" "unfinished"
assert_file_not_contains "$work/err" "unfinished"

echo "--- mirror case: the package back, the same command installs" >&2
mv "$work/kept.deb" "$DEB"
flow_run 0 "${INSTALL[@]}"
installed "velmo-common 18.0.0-1" "velmo-core 18.0.0-1"
assert_no_file "$RECORD"
echo "flow download 404 ok"

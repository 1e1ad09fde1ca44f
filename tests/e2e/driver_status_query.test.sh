#!/usr/bin/env bash
# The status query, as text and as the status document, before any installation published its
# progress, while one does, after one was killed and after one failed; it ends with success
# either way.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly STATUS=$SETWRIGHT_BUILD_DIR/test-programs/status_reader
readonly DECL='<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>'
work=$(mktemp -d)

query() {
    local rc=0
    "$INSTALLER" --query-status "$@" >"$work/out" 2>"$work/err" || rc=$?
    assert_eq 0 "$rc" "exit code of the status query $*"
}

# --- nothing published ----------------------------------------------------------------------
query
# The dot keeps the trailing newlines in the comparison.
assert_eq $'\nVelmo Installer is not running.\n\n.' "$(cat "$work/out"; echo .)" "text status without a record"
query --enable-xml-output
assert_eq "$DECL"'<setwright status="query_ok" error_message="Velmo Installer is not running."><progress><stage stage="0" stage_n="0" id="" title="" /><step step="0" step_n="0" id="" title="" /></progress></setwright>' \
    "$(cat "$work/out")" "status document without a record"
assert_eq 1 "$(wc -l <"$work/out")" "lines of the status document"

# --- a running installation's progress (an installer holds the lock) ----------------------------
readonly LOCK_HOLDER=$SETWRIGHT_BUILD_DIR/test-programs/lock_holder
mkfifo "$work/holder.in"
"$LOCK_HOLDER" hold 0 <"$work/holder.in" >"$work/holder.out" &
holder=$!
exec {hold_fd}>"$work/holder.in"
wait_until 30 grep -q "^held $holder\$" "$work/holder.out"
"$STATUS" stage 3 4
"$STATUS" step pkg-2 'Fetching "libfoo" & <co>'
"$STATUS" step pkg-3 'Fetching libbar'
query
assert_file_contains "$work/out" $'\nOverall progress: 3/4: - Downloading packages\nCurrent step: 2/4: - Fetching libbar\n'
query --enable-xml-output
python3 - "$work/out" <<'PY' || fail "status document with a record: $(cat "$work/out")"
import sys
import xml.dom.minidom as minidom
doc = minidom.parse(sys.argv[1])
root = doc.documentElement
assert root.tagName == "setwright" and root.getAttribute("status") == "query_busy", root.toxml()
progress = root.getElementsByTagName("progress")[0]
assert not progress.hasAttribute("finished") and not progress.hasAttribute("failed")
stage, step = progress.getElementsByTagName("stage")[0], progress.getElementsByTagName("step")[0]
assert (stage.getAttribute("stage"), stage.getAttribute("stage_n"), stage.getAttribute("id")) == ("3", "4", "download")
assert stage.getAttribute("title") == "Downloading packages", stage.getAttribute("title")
assert (step.getAttribute("step"), step.getAttribute("step_n"), step.getAttribute("id")) == ("2", "4", "pkg-3")
assert step.getAttribute("title") == "Fetching libbar"
PY

# --- the same record once its run is gone without a word (killed): not shown as running --------
exec {hold_fd}>&-
wait "$holder"
query
assert_eq $'\nVelmo Installer is not running.\n\nThe last run of Velmo Installer failed: it ended before it had finished (killed, or the machine went down).\nIt stopped at stage 3/4, step 2/4: Fetching libbar.\n.' \
    "$(cat "$work/out"; echo .)" "text status of a killed run"
query --enable-xml-output
python3 - "$work/out" <<'PY' || fail "status document of a killed run: $(cat "$work/out")"
import sys
import xml.dom.minidom as minidom
root = minidom.parse(sys.argv[1]).documentElement
assert root.getAttribute("status") == "query_ok", root.toxml()
progress = root.getElementsByTagName("progress")[0]
assert progress.getAttribute("finished") == "true" and progress.getAttribute("failed") == "true", root.toxml()
assert "ended before it had finished" in progress.getElementsByTagName("error")[0].firstChild.data
assert progress.getElementsByTagName("step")[0].getAttribute("title") == "Fetching libbar"
PY

# --- a failed installation ------------------------------------------------------------------
"$STATUS" step pkg-4 'Fetching "libfoo" & <co>'
"$STATUS" fail 'dpkg: error processing <libfoo> & "co"'
query
assert_eq $'\nVelmo Installer is not running.\n\nThe last run of Velmo Installer failed: dpkg: error processing <libfoo> & "co"\nIt stopped at stage 3/4, step 3/4: Fetching "libfoo" & <co>.\n.' \
    "$(cat "$work/out"; echo .)" "text status of a failed run"
query --enable-xml-output
python3 - "$work/out" <<'PY' || fail "status document of a failed run: $(cat "$work/out")"
import sys
import xml.dom.minidom as minidom
progress = minidom.parse(sys.argv[1]).documentElement.getElementsByTagName("progress")[0]
assert progress.getAttribute("finished") == "true" and progress.getAttribute("failed") == "true"
error = progress.firstChild
assert error.tagName == "error" and error.firstChild.data == 'dpkg: error processing <libfoo> & "co"'
assert progress.getElementsByTagName("step")[0].getAttribute("title") == 'Fetching "libfoo" & <co>'
PY
echo "status query ok"

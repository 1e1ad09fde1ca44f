#!/usr/bin/env bash
# Web mode stopped while the job applies a patch, held on a FIFO that the test opens once the run
# said that it waits: the browser's cancel and SIGTERM each let the patch finish (applied and
# recorded), then end the job as interrupted, never as completed; the last words say that nothing
# is left, not that the patches were not applied.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/webui_lib.sh"

readonly PATCH_GATE=/run/patch-gate
readonly PATCH_LOG=/var/lib/velmo/patches.log
readonly PATCH_DB=/root/.setwright/microupdates.xml
readonly WAITING="The installation step is finishing; stopping when it has ended"

# The patch's command waits on the FIFO when the test made one.
python3 - /srv/sample/velmo/18.5.0/patches.xml "$PATCH_GATE" <<'PY'
import sys
from xml.sax.saxutils import quoteattr
patches, gate = sys.argv[1:3]
text = open(patches).read()
old = 'cmd="echo velmo-18.5.0-patch-1 &gt;&gt;/var/lib/velmo/patches.log"'
assert old in text
held = f"if [ -p {gate} ]; then touch {gate}.held; read _ <{gate}; fi; echo velmo-18.5.0-patch-1 >>/var/lib/velmo/patches.log"
open(patches, "w").write(text.replace(old, "cmd=" + quoteattr(held)))
PY

# job_held_in_patch: a fresh job of base and web, held in its patch's command.
job_held_in_patch() {
    rm -f "$PATCH_GATE" "$PATCH_GATE.held" "$PATCH_DB" "$PATCH_LOG"
    mkfifo "$PATCH_GATE"
    fresh_job
    wait_until 300 test -e "$PATCH_GATE.held"
}

# patch_finished WHAT: the patch ran to its end and is recorded; the job's packages are whole.
patch_finished() {
    assert_eq velmo-18.5.0-patch-1 "$(cat "$PATCH_LOG" 2>/dev/null)" "the patch's command after $1"
    assert_file_contains "$PATCH_DB" '<patch version="1"'
    tool_finished "$1"
    assert_file_not_contains "$LOG" "Patches were installed successfully."
    assert_file_not_contains "$LOG" "The patches were not applied"
    assert_file_not_contains "$LOG" "error during"
}

# --- the browser's cancel ---------------------------------------------------------------------------
echo "--- the browser's cancel while the patch is applied" >&2
job_held_in_patch
"$CLIENT" cancel >"$work/cancel" &
cancel_pid=$!
wait_until 60 grep -qF "$WAITING" "$LOG"
kill -0 "$cancel_pid" 2>/dev/null || fail "the cancel was answered while the patch ran: $(cat "$work/cancel")"
echo go >"$PATCH_GATE"
wait "$cancel_pid" || fail "cancel got no answer"
answer=$(cat "$work/cancel")
# Honoured: answered once the job has stopped, or with the word that it stops after the step.
if [[ $(status) != ok ]]; then
    expect_status error "cancel"
    grep -q "stops as asked once the current step has finished" <<<"$answer" || fail "cancel's answer: $answer"
fi
wait_until 120 job_done
assert_eq failed "$(progress_status)" "final status of the job cancelled in its patch"
assert_file_contains "$LOG" "Interrupted by user"
assert_file_not_contains "$LOG" "Error: Interrupted by user"
assert_file_contains "$LOG" "and the patches are complete; nothing is left to do"
patch_finished "the cancel"
# The job was stopped, even though what it stopped in completed: web mode ends non-zero.
stop_web 1

# --- SIGTERM ------------------------------------------------------------------------------------------
echo "--- SIGTERM while the patch is applied" >&2
job_held_in_patch
kill -TERM "$WEB_PID"
wait_until 60 grep -qF "$WAITING" "$LOG"
wait_until 60 grep -q "Waiting for the current installation step to finish; it is not cut short." "$work/err"
# A further signal does not cut the patch short either, as on the command line.
kill -INT "$WEB_PID"
wait_until 60 grep -q "DEBUG: web_ui: signal 2 while the step is let finish; still waiting" "$LOG"
kill -0 "$WEB_PID" 2>/dev/null || fail "web mode ended while its patch ran; log: $(tail -n 30 "$LOG")"
echo go >"$PATCH_GATE"
rc=0
wait "$WEB_PID" || rc=$?
assert_eq 1 "$rc" "exit code of web mode stopped in its patch"
assert_file_contains "$LOG" "(signal number 15)"
# The stop left nothing undone: told without the error's word.
grep -q "^Stopped at your request (SIGTERM)\." "$work/out" || fail "no stop status: $(cat "$work/out")"
assert_file_not_contains "$work/out" "ERROR"
assert_file_contains "$work/out" "nothing is left to do"
assert_file_not_contains "$LOG" "Stopping at once"
patch_finished "SIGTERM"
assert_eq "$(cat "$work/sources.list")" "$(cat /etc/apt/sources.list)" "APT sources after SIGTERM"
assert_eq 0 "$("$LOCK_HOLDER" holder 0)" "installer lock after SIGTERM"
echo "web stop in the patch ok"

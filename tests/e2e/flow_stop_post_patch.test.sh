#!/usr/bin/env bash
# A stop at the end of an installation, after the package tool: while the build's post action runs
# and while a patch is applied, each held on a FIFO that the test opens once the run said that it
# waits. For a Ctrl-C (SIGINT to the run's process group, the action's included), SIGTERM and SIGHUP
# the action or the patch finishes, the run then ends as interrupted (exit code 1, the signal named)
# and its last words say what it left: after the post action the patches are to be applied with the
# update command; after the only patch nothing is left, and no error is told. No word of a failed
# command or a faulty patch.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_source.sh"
source "$(dirname "${BASH_SOURCE[0]}")/flow_lib.sh"

readonly GATES=/run/stop-gates
readonly PATCH_LOG=/var/lib/velmo/patches.log
readonly PATCH_DB=/root/.setwright/microupdates.xml
readonly WAITING="The installation step is finishing; stopping when it has ended"
flow_setup
mkdir -p "$GATES"

# The 18.5.0 build gets a post action and its patch a command that wait on a FIFO when the test
# made one, and note that they finished.
python3 - /srv/sample/velmo/18.5.0/build.inf3 /srv/sample/velmo/18.5.0/patches.xml "$GATES" <<'PY'
import sys
from xml.sax.saxutils import quoteattr
build, patches, gates = sys.argv[1:4]
def held(name, then):
    return (f"if [ -p {gates}/{name} ]; then touch {gates}/{name}.held; read _ <{gates}/{name}; fi; {then}")
text = open(build).read()
action = held("post", f"echo post-done >>{gates}/post.log")
text = text.replace('  <component name="base"',
                    f'  <bootstrapper><action sequence="post" exec-cmd={quoteattr(action)}/></bootstrapper>\n'
                    '  <component name="base"', 1)
open(build, "w").write(text)
text = open(patches).read()
old = 'cmd="echo velmo-18.5.0-patch-1 &gt;&gt;/var/lib/velmo/patches.log"'
assert old in text
text = text.replace(old, "cmd=" + quoteattr(held("patch", "echo velmo-18.5.0-patch-1 >>/var/lib/velmo/patches.log")))
open(patches, "w").write(text)
PY
grep -q 'sequence="post"' /srv/sample/velmo/18.5.0/build.inf3 || fail "no post action in the build"

# stopped_at GATE SIGNAL: a fresh installation of 18.5.0, stopped by the signal while GATE holds it;
# the gate opens once the run said that it waits. Exit code in rc, output in $work/out and $work/err.
stopped_at() {
    local gate=$GATES/$1 signal=$2 pid
    dpkg -P velmo-web velmo-core velmo-common >/dev/null 2>&1 || true
    rm -rf "$GATES"/* "$PATCH_DB" "$PATCH_LOG"
    mkfifo "$gate"
    [[ ! -e $LOG ]] || : >"$LOG"
    setsid "$INSTALLER" install velmo 18.5.0 --components base web --options admin-password=S3cret-hunter2 \
        --source "$LOCAL" </dev/null >"$work/out" 2>"$work/err" &
    pid=$!
    wait_until 300 reached "$gate.held" "$pid" "$1 was held"
    # SIGINT as a terminal's Ctrl-C sends it: to the whole foreground process group.
    if [[ $signal == INT ]]; then kill -INT -- "-$pid"; else kill "-$signal" "$pid"; fi
    wait_until 120 grep -qF "$WAITING" "$LOG"
    kill -0 "$pid" 2>/dev/null || fail "the run did not wait for the $1"
    echo go >"$gate"
    rc=0
    wait "$pid" || rc=$?
}

# ended_interrupted SIGNAL WHAT: exit code 1, the signal named, no failure of a command or a patch;
# the wait for the step told once.
ended_interrupted() {
    assert_eq 1 "$rc" "exit code of $2"
    assert_file_contains "$work/out" "Stopped at your request (SIG$1)."
    assert_file_not_contains "$work/out" "Interrupted by signal"
    assert_eq 1 "$(grep -c "$WAITING" "$LOG")" "the wait for the step told in $2"
    assert_file_not_contains "$work/out" "An external command was terminated by a signal"
    assert_file_not_contains "$work/out" "contact"
    assert_file_not_contains "$work/out" "error during"
    assert_file_not_contains "$work/out" "was not installed"
    assert_file_not_contains "$LOG" "Patches were installed successfully."
    audit_clean "$2"
    sources_as_found "$2"
    installed "velmo-common 18.5.0-1" "velmo-core 18.5.0-1" "velmo-web 18.5.0-1"
}

for signal in INT TERM HUP; do
    echo "--- $signal while the post action runs" >&2
    stopped_at post "$signal"
    ended_interrupted "$signal" "the run stopped in its post action by $signal"
    # A stop that was asked for is no failure: no error's word.
    assert_file_not_contains "$work/out" "ERROR"
    assert_eq post-done "$(cat "$GATES/post.log" 2>/dev/null)" "the post action after $signal"
    assert_file_contains "$work/out" "The stop came after the packages were installed"
    assert_file_contains "$work/out" "The patches were not applied; to apply them, run: "
    assert_file_contains "$work/out" " update --source "
    assert_no_file "$PATCH_LOG"

    echo "--- $signal while the patch is applied" >&2
    stopped_at patch "$signal"
    ended_interrupted "$signal" "the run stopped in its patch by $signal"
    assert_eq post-done "$(cat "$GATES/post.log" 2>/dev/null)" "the post action before the patch"
    assert_eq velmo-18.5.0-patch-1 "$(cat "$PATCH_LOG" 2>/dev/null)" "the patch's command after $signal"
    assert_file_contains "$PATCH_DB" '<patch version="1"'
    assert_file_contains "$work/out" "the packages and the patches are complete, and nothing is left to do"
    # Nothing failed: no error's word.
    assert_file_not_contains "$work/out" "ERROR"
    assert_file_not_contains "$work/out" "The patches were not applied"
done
echo "stop in the post action and the patch ok"
